// Alignment of two programs: rows, marks, padding and outcomes.
#include "editing/engines/compare_align.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle {
namespace {

// The views point into the caller's strings, so the vector must outlive the alignment that reads
// them; every call here passes a vector that does.
std::vector<std::string_view> Lines(const std::vector<std::string>& text) {
  return {text.begin(), text.end()};
}

// A row written as "left|right" with '*' after a marked side and '-' for a
// padding row, e.g. "B*|Y*" or "-*|X*".
std::string Describe(const AlignedRow& row, const std::vector<std::string>& left,
                     const std::vector<std::string>& right) {
  // A negative index means the row has no line on that side, so it prints as '-'.
  std::string s = row.Left >= 0 ? left[static_cast<std::size_t>(row.Left)] : "-";
  if (row.LeftMarked) s += '*';
  s += '|';
  s += row.Right >= 0 ? right[static_cast<std::size_t>(row.Right)] : "-";
  if (row.RightMarked) s += '*';
  return s;
}

// Mode takes CompareNumeric or CompareCharacters, Window becomes the resync window, and Options
// takes flags such as CompareIgnoreSequence. Rows are written in Describe's form.
struct AlignCase {
  const char* Name;
  int Mode;
  int Window;
  int Options;
  std::vector<std::string> Left;
  std::vector<std::string> Right;
  CompareOutcome Outcome;
  std::vector<std::string> Rows;
};

class AlignLinesTable : public ::testing::TestWithParam<AlignCase> {};

TEST_P(AlignLinesTable, RowsAndMarks) {
  const AlignCase& c = GetParam();
  AlignSettings settings;
  settings.Mode = c.Mode;
  settings.ResyncWindow = c.Window;
  settings.Options = c.Options;
  const AlignResult result = AlignLines(Lines(c.Left), Lines(c.Right), settings);
  EXPECT_EQ(result.Outcome, c.Outcome);
  std::vector<std::string> rows;
  for (const AlignedRow& row : result.Rows) rows.push_back(Describe(row, c.Left, c.Right));
  EXPECT_EQ(rows, c.Rows);
}

using S = std::vector<std::string>;

// Each case's Name becomes the test name, so names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignLinesTable,
    ::testing::Values(
        AlignCase{"InsertedRightLine", CompareNumeric, 5, 0, S{"A", "B", "C", "D"},
                  S{"A", "X", "B", "C", "D"}, CompareOutcome::Different,
                  S{"A|A", "-*|X*", "B|B", "C|C", "D|D"}},
        AlignCase{"ChangedLine", CompareNumeric, 5, 0, S{"A", "B", "C", "D"}, S{"A", "Y", "C", "D"},
                  CompareOutcome::Different, S{"A|A", "B*|Y*", "C|C", "D|D"}},
        AlignCase{"DeletedLeftLine", CompareNumeric, 5, 0, S{"A", "B", "X", "C", "D"},
                  S{"A", "B", "C", "D"}, CompareOutcome::Different,
                  S{"A|A", "B|B", "X*|-", "C|C", "D|D"}},
        AlignCase{"Identical", CompareCharacters, 50, 0, S{"G1 X1", "G1 X2"}, S{"G1 X1", "G1 X2"},
                  CompareOutcome::Identical, S{"G1 X1|G1 X1", "G1 X2|G1 X2"}},
        AlignCase{"Unrelated", CompareCharacters, 50, 0, S{"A", "B"}, S{"X", "Y", "Z"},
                  CompareOutcome::NoMatch, S{"A|X", "B|Y", "-|Z"}},
        // A changed block with only one line behind it is not resynchronised.
        AlignCase{"ChangedNearEnd", CompareNumeric, 5, 0, S{"A", "B", "C"}, S{"A", "Y", "C"},
                  CompareOutcome::Different, S{"A|A", "B*|-", "C*|-", "-*|Y*", "-*|C*"}},
        // Lines of the longer program at the end are differences, not blank rows.
        AlignCase{"RightLonger", CompareCharacters, 50, 0, S{"A", "B"}, S{"A", "B", "C", "D"},
                  CompareOutcome::Different, S{"A|A", "B|B", "-*|C*", "-*|D*"}},
        AlignCase{"LeftLonger", CompareCharacters, 50, 0, S{"A", "B", "C"}, S{"A", "B"},
                  CompareOutcome::Different, S{"A|A", "B|B", "C*|-"}},
        // A comment-only block without partner is left unmarked in numeric mode.
        AlignCase{"InsertedComment", CompareNumeric, 5, 0, S{"A", "B", "C", "D"},
                  S{"A", "(NOTE)", "B", "C", "D"}, CompareOutcome::Different,
                  S{"A|A", "-*|(NOTE)", "B|B", "C|C", "D|D"}},
        // Two lines changed in a row line up as two changed pairs.
        AlignCase{"TwoChangedLines", CompareCharacters, 50, 0, S{"A", "B", "C", "D", "E", "F"},
                  S{"A", "X", "Y", "D", "E", "F"}, CompareOutcome::Different,
                  S{"A|A", "B*|X*", "C*|Y*", "D|D", "E|E", "F|F"}},
        AlignCase{"IgnoreSequenceNumbers", CompareCharacters, 50, CompareIgnoreSequence,
                  S{"N10 G1 X5", "N20 G1 X6"}, S{"N0010 G1 X5", "N0020 G1 X6"},
                  CompareOutcome::Identical, S{"N10 G1 X5|N0010 G1 X5", "N20 G1 X6|N0020 G1 X6"}}),
    [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.Name); });

// X2.004 differs from X2 by 0.004, so the programs count as identical within a 0.005 tolerance and
// as different with 0.001. This shows the tolerance reaches the numeric comparison.
TEST(AlignLines, NumericToleranceReachesEveryComparison) {
  const S left{"G1 X1", "G1 X2.004", "G1 X3"};
  const S right{"G1 X1", "G1 X2", "G1 X3"};
  AlignSettings settings;
  settings.Tolerance = 0.005;
  EXPECT_EQ(AlignLines(Lines(left), Lines(right), settings).Outcome, CompareOutcome::Identical);
  settings.Tolerance = 0.001;
  EXPECT_EQ(AlignLines(Lines(left), Lines(right), settings).Outcome, CompareOutcome::Different);
}

// Every seventh line differs, so the run does real work. The callback sees percents that never
// fall and end at 100, and returning false from it cancels the run.
TEST(AlignLines, ProgressCanCancel) {
  S left;
  S right;
  for (int i = 0; i < 5000; ++i) {
    left.push_back("G1 X" + std::to_string(i));
    right.push_back("G1 X" + std::to_string(i % 7 == 0 ? i + 1 : i));
  }
  AlignSettings settings;
  int calls = 0;
  int last = -1;
  const AlignResult done = AlignLines(Lines(left), Lines(right), settings, [&](int percent) {
    ++calls;
    EXPECT_GE(percent, last);
    last = percent;
    return true;
  });
  EXPECT_EQ(done.Outcome, CompareOutcome::Different);
  // More than 20 calls over 5000 lines show that progress is reported as the work goes, not only
  // once at the end.
  EXPECT_GT(calls, 20);
  EXPECT_EQ(last, 100);

  int seen = 0;
  // The third call returns false because seen reaches 3. A cancelled run gives the Cancelled
  // outcome and no rows at all, not a partial list.
  const AlignResult cancelled =
      AlignLines(Lines(left), Lines(right), settings, [&](int) { return ++seen < 3; });
  EXPECT_EQ(cancelled.Outcome, CompareOutcome::Cancelled);
  EXPECT_TRUE(cancelled.Rows.empty());
}

// Every line of both programs appears once, in order, whatever the changes.
TEST(AlignLines, RowsKeepEveryLineInOrder) {
  // Left drops each line where i % 97 == 5. Right gains an extra G0 line where i % 89 == 3 and
  // gets " Y1" appended where i % 61 == 0, so each kind of change occurs many times.
  S left;
  S right;
  for (int i = 0; i < 3000; ++i) {
    const std::string line = "N" + std::to_string(i) + " G1 X" + std::to_string(i % 50);
    if (i % 97 != 5) left.push_back(line);
    if (i % 89 == 3) right.push_back("G0 Z" + std::to_string(i));
    right.push_back(i % 61 == 0 ? line + " Y1" : line);
  }
  for (int mode : {CompareCharacters, CompareNumeric}) {
    AlignSettings settings;
    settings.Mode = mode;
    // Numeric mode is given the smaller window of 5 and character mode 50, as in the table cases.
    settings.ResyncWindow = mode == CompareNumeric ? 5 : 50;
    const AlignResult result = AlignLines(Lines(left), Lines(right), settings);
    ASSERT_EQ(result.Outcome, CompareOutcome::Different);
    int nextLeft = 0;
    int nextRight = 0;
    int marked = 0;
    // For each row: the indices on each side rise by one with no gaps, a left gap is always
    // marked, and an unmarked pair holds the same text on both sides.
    for (const AlignedRow& row : result.Rows) {
      if (row.Left >= 0) {
        EXPECT_EQ(row.Left, nextLeft++);
      } else {
        EXPECT_TRUE(row.LeftMarked);
      }
      if (row.Right >= 0) {
        EXPECT_EQ(row.Right, nextRight++);
      }
      if (row.Left >= 0 && row.Right >= 0 && !row.LeftMarked && !row.RightMarked) {
        EXPECT_EQ(left[static_cast<std::size_t>(row.Left)],
                  right[static_cast<std::size_t>(row.Right)]);
      }
      marked += row.LeftMarked ? 1 : 0;
    }
    EXPECT_EQ(nextLeft, static_cast<int>(left.size()));
    EXPECT_EQ(nextRight, static_cast<int>(right.size()));
    EXPECT_GT(marked, 30);
  }
}

// CR LF, LF and CR each end a line. A final line end adds no empty line, empty text gives no
// lines, and an empty line between two others is kept.
TEST(SplitProgramLines, LineEnds) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(SplitProgramLines(""), V{});
  EXPECT_EQ(SplitProgramLines("A\r\nB\r\n"), (V{"A", "B"}));
  EXPECT_EQ(SplitProgramLines("A\nB\rC"), (V{"A", "B", "C"}));
  EXPECT_EQ(SplitProgramLines("A\r\n\r\nB"), (V{"A", "", "B"}));
}

// NextMarkedRow looks after the given index, so -1 starts at row 0. PreviousMarkedRow looks before
// it, so passing the row count searches from the last row. Both give -1 when no marked row is
// left, and only LeftMarked is set here.
TEST(MarkedRows, FindForwardAndBack) {
  std::vector<AlignedRow> rows(6);
  rows[1].LeftMarked = true;
  rows[4].LeftMarked = true;
  EXPECT_EQ(NextMarkedRow(rows, -1), 1);
  EXPECT_EQ(NextMarkedRow(rows, 1), 4);
  EXPECT_EQ(NextMarkedRow(rows, 4), -1);
  EXPECT_EQ(PreviousMarkedRow(rows, 6), 4);
  EXPECT_EQ(PreviousMarkedRow(rows, 4), 1);
  EXPECT_EQ(PreviousMarkedRow(rows, 1), -1);
}

}  // namespace
}  // namespace corvelle
