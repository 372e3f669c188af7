// The fixture-offset table of the Setup dialog: which tables may be stored,
// what a stored table reads back as, and the two buttons that reset it.
#include "backplot/fixture_grid.h"

#include <gtest/gtest.h>

#include "backplot/path_model.h"

namespace corvelle::backplot {
namespace {

// One row to validate and the answer expected for it.
struct GridCase {
  const char* Name;
  FixtureRow Row;  // put in row 3 of the first-use table
  // The decimal separator handed to ValidateFixtureGrid: with ',' the offset "1,5" passes and
  // "1.5" fails.
  char Separator;
  bool Valid;
};

TEST(FixtureGrid, ChecksCommandsAndOffsets) {
  const GridCase cases[] = {
      {"letter and number", {"G54", "1.5", "-2", "+3"}, '.', true},
      {"decimal command", {"G54.1", "0", "0", "0"}, '.', true},
      {"lower-case letter", {"h1", "0", "0", "0"}, '.', true},
      {"empty command", {"", "0", "0", "0"}, '.', true},
      {"blanks around", {"  G55 ", " 2.5 ", "0", "0"}, '.', true},
      {"empty offsets", {"G56", "", "  ", ""}, '.', true},
      {"number alone", {"54", "0", "0", "0"}, '.', false},
      {"letter alone", {"G", "0", "0", "0"}, '.', false},
      {"letter inside number", {"G5A", "0", "0", "0"}, '.', false},
      {"two points", {"G54", "1.2.3", "0", "0"}, '.', false},
      {"sign only", {"G54", "0", "-", "0"}, '.', false},
      {"letters in offset", {"G54", "0", "0", "1e"}, '.', false},
      {"comma offset, comma user", {"G54", "1,5", "0", "0"}, ',', true},
      {"point offset, comma user", {"G54", "1.5", "0", "0"}, ',', false},
  };
  for (const GridCase& c : cases) {
    // A fresh default table for each case: validation rewrites the grid in place (see the next
    // test), so one case's row must not carry into the next.
    FixtureGrid grid = FixtureGridFromEntries(BackplotSettings::DefaultOffStrg());
    // Only row 3 differs from the defaults, so the verdict rests on that row alone.
    grid[3] = c.Row;
    EXPECT_EQ(ValidateFixtureGrid(grid, c.Separator), c.Valid) << c.Name;
  }
}

TEST(FixtureGrid, TrimsAndFillsEmptyOffsetsWithZero) {
  FixtureGrid grid = FixtureGridFromEntries(BackplotSettings::DefaultOffStrg());
  // Blanks around the command and offsets, and two empty offsets: validation trims the cells and
  // writes "0" into the empty ones.
  grid[2] = {" G54 ", "", " 2.5 ", ""};
  ASSERT_TRUE(ValidateFixtureGrid(grid, '.'));
  EXPECT_EQ(grid[2], (FixtureRow{"G54", "0", "2.5", "0"}));
  // A stored entry joins a row's four cells with commas.
  EXPECT_EQ(FixtureEntriesFromGrid(grid)[2], "G54,0,2.5,0");
  // A row without a command stays without one.
  EXPECT_EQ(FixtureEntriesFromGrid(grid)[10], ",0,0,0");
}

TEST(FixtureGrid, StoredTableReadsBackAsTheBuilderReadsIt) {
  for (const char separator : {'.', ','}) {
    FixtureGrid grid = FixtureGridFromEntries(BackplotSettings::DefaultOffStrg());
    // The X offset in the user's own separator; both spellings must come back as 1.5 from the
    // builder below.
    const std::string x = separator == ',' ? "1,5" : "1.5";
    grid[0] = {"G54", x, "-2", "0"};
    ASSERT_TRUE(ValidateFixtureGrid(grid, separator));
    // The table as stored, which must give back the same grid.
    const auto entries = FixtureEntriesFromGrid(grid);
    // The stored entries give the grid back, and the path builder the values.
    EXPECT_EQ(FixtureGridFromEntries(entries), grid) << separator;
    BackplotPath path;
    // Parsed with the same separator the grid was checked with; the command splits into a letter
    // and a number.
    EXPECT_TRUE(path.ParseFixtureOffsets(entries, separator));
    EXPECT_EQ(path.Data().FixtureLetter[0], 'G');
    EXPECT_DOUBLE_EQ(path.Data().FixtureNumber[0], 54.0);
    EXPECT_DOUBLE_EQ(path.Data().FixtureOffset[0][0], 1.5) << separator;
    EXPECT_DOUBLE_EQ(path.Data().FixtureOffset[0][1], -2.0);
  }
}

TEST(FixtureGrid, ClearAndRestoreDefaults) {
  FixtureGrid grid;
  // Distinct commands and nonzero offsets in every row, so both reset buttons show what they
  // change and what they keep.
  for (int r = 0; r < kFixtureEntries; ++r) grid[r] = {"H" + std::to_string(r), "1", "2", "3"};
  FixtureGrid cleared = grid;
  ClearFixtureOffsets(cleared);
  for (int r = 0; r < kFixtureEntries; ++r)
    EXPECT_EQ(cleared[r], (FixtureRow{grid[r][0], "0", "0", "0"})) << r;

  // Restoring zeroes the offsets of every row, not only of the seven default rows.
  RestoreDefaultFixtureOffsets(grid);
  const char* defaults[7] = {"G53", "G54", "G55", "G56", "G57", "G58", "G59"};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(grid[r], (FixtureRow{defaults[r], "0", "0", "0"}));
  // Rows 7 on keep their commands.
  for (int r = 7; r < kFixtureEntries; ++r)
    EXPECT_EQ(grid[r], (FixtureRow{"H" + std::to_string(r), "0", "0", "0"}));
}

}  // namespace
}  // namespace corvelle::backplot
