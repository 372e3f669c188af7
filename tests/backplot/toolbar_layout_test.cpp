// The bar layout values: POS texts both ways, HIDE masks, and where they are
// stored.
#include "backplot/toolbar_layout.h"

#include <gtest/gtest.h>

namespace corvelle::backplot {
namespace {

// Base registry key for these tests; stores.BackplotKey() gives the subkey where the numbered POS
// and HIDE values are kept.
constexpr char kKey[] = "\\Software\\Corvelle9";

// A docked text has seven fields: side, left, top, two zeros, row and the one-on-row flag. A
// floating text (side 0) has five: left, top, height and width after the side.
TEST(ToolbarPos, ReadsTheStoredForms) {
  struct Case {
    const char* Text;
    std::optional<ToolbarPlacement> Expected;
  };
  ToolbarPlacement floating;
  floating.Side = SideFloating;
  floating.FloatLeft = 300;
  floating.FloatTop = 200;
  floating.FloatHeight = 24;
  floating.FloatWidth = 120;
  ToolbarPlacement ownRow;
  ownRow.Side = SideBottom;
  ownRow.Left = 11;
  ownRow.Top = 22;
  ownRow.Row = 2;
  ownRow.OneOnRow = true;
  // A five-field text with a docked side is accepted, with row 0 and OneOnRow false.
  ToolbarPlacement fiveDocked;  // five fields, docked: row 0, shared
  fiveDocked.Side = SideLeft;
  fiveDocked.Left = 5;
  fiveDocked.Top = 6;
  // The text is rejected when it is empty, has non-numbers or decimals, has six fields, names side
  // 9 or has an empty field.
  const Case cases[] = {
      {"0,300,200,24,120", floating},  {"4,11,22,0,0,2,1", ownRow},
      {"1,5,6,7,8", fiveDocked},       {"", std::nullopt},
      {"2,a,0,0,0,0,0", std::nullopt}, {"2,1.5,0,0,0,0,0", std::nullopt},
      {"2,1,0,0,0,0", std::nullopt},   {"9,0,0,0,0,0,0", std::nullopt},
      {"2,,0,0,0,0,0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseToolbarPos(c.Text), c.Expected) << c.Text;
}

TEST(ToolbarPos, WritesSevenFieldsDockedAndFiveFloating) {
  ToolbarPlacement docked;
  docked.Side = SideRight;
  docked.Left = 3;
  docked.Top = 40;
  docked.Row = 1;
  docked.OneOnRow = false;
  // Side 3 (right), left 3, top 40, two zeros, row 1, and 0 for the shared row.
  EXPECT_EQ(FormatToolbarPos(docked), "3,3,40,0,0,1,0");
  ToolbarPlacement floating;
  floating.Side = SideFloating;
  floating.FloatLeft = 300;
  floating.FloatTop = 200;
  floating.FloatHeight = 24;
  floating.FloatWidth = 120;
  EXPECT_EQ(FormatToolbarPos(floating), "0,300,200,24,120");
  EXPECT_EQ(ParseToolbarPos(FormatToolbarPos(docked)), docked);
}

TEST(ToolbarHide, MaskOfHiddenLinksAndBack) {
  // A bit is set for each hidden link at its index: false at 0 and 2 gives 1 + 4 = 5, and no
  // hidden links gives 0.
  EXPECT_EQ(HiddenLinksMask({false, true, false, true}), 5u);
  EXPECT_EQ(HiddenLinksMask({true, true}), 0u);
  const auto visible = LinkVisibility(5, 4);
  ASSERT_TRUE(visible);
  EXPECT_EQ(*visible, (std::vector<bool>{false, true, false, true}));
  EXPECT_FALSE(LinkVisibility(0, 4)) << "a HIDE of 0 leaves the links alone";
}

TEST(ToolbarStore, SectionOverridesRegistryAndTakesTheWrites) {
  platform::RegistryStore registry;
  platform::IniFile ini;
  SettingsStores stores;
  stores.Registry = &registry;
  stores.RegistryKey = kKey;
  // The Backplot key does not exist yet, so no values come back.
  EXPECT_FALSE(ReadToolbarValues(stores, 2)) << "no key: every bar stays";

  // POS is stored as the string "2POS" and HIDE as the DWORD "2HIDE", both prefixed with the bar
  // number.
  WriteToolbarValues(stores, 2, {"0,1,2,3,4", 6});
  EXPECT_EQ(registry.ReadString(stores.BackplotKey(), "2POS"), "0,1,2,3,4");
  EXPECT_EQ(registry.ReadDword(stores.BackplotKey(), "2HIDE"), 6u);

  stores.FileTypeSection = &ini.EnsureSection("NC");
  auto read = ReadToolbarValues(stores, 2);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Pos, "0,1,2,3,4") << "the registry is the section's default";
  // Once a section is set, writes go there: the registry keeps the old POS, and ToolbarSwB lands
  // only in the section.
  WriteToolbarValues(stores, 2, {"2,0,0,0,0,1,1", 1});
  WriteToolbarSwB(stores, 9);
  EXPECT_EQ(registry.ReadString(stores.BackplotKey(), "2POS"), "0,1,2,3,4");
  EXPECT_FALSE(registry.HasValue(stores.BackplotKey(), "ToolbarSwB"));
  EXPECT_EQ(stores.FileTypeSection->ReadInteger("ToolbarSwB", 0), 9);
  read = ReadToolbarValues(stores, 2);
  EXPECT_EQ(read->Pos, "2,0,0,0,0,1,1");
  EXPECT_EQ(read->Hide, 1u);
}

}  // namespace
}  // namespace corvelle::backplot
