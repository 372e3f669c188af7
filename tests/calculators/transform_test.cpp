// The transform engine: arithmetic on the numbers of chosen address letters.
#include "calculators/transform.h"

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <string>
#include <vector>

#include "calculator_test_support.h"
#include "platform/message_service.h"

namespace corvelle {
namespace {

using testing::JoinCrLf;
using testing::SplitCrLf;

// Decimals values of the dialog: 0 or more automatic, d - 10 exactly d.
constexpr int kAutomatic = 0;
// Turns a wanted number of decimals into the dialog value meaning exactly that many. The prepared
// row gives the number back, as Exactly(3) returns as 3 in RowsArePreparedInPlace.
constexpr int Exactly(int d) { return d - kFixedDecimalsOffset; }

struct Row {
  std::string letters;
  int op = TransformAdd;
  double amount = 0.0;
  int decimals = kAutomatic;
};

// Arguments of one WriteTransformWorkfile call. minMax bounds each result when clamp is set, and
// fromLine -1 with toLine 0 changes every line in these cases.
struct Call {
  std::vector<Row> rows;
  int fileType = FileTypeGCode;
  int decimalsAssumed = 0;
  int fromLine = -1;
  int toLine = 0;
  std::array<double, 2> minMax{};
  bool clamp = false;
};

// amounts and decimals are handed to WriteTransformWorkfile, which rewrites them with the prepared
// row values.
struct Outcome {
  WorkfileResult result;
  int count = -1;
  std::array<double, kTransformRows> amounts{};
  std::array<int, kTransformRows> decimals{};
};

// Copies up to kTransformRows rows into the fixed arrays. Rows not given keep empty letters and
// operation 0.
Outcome Transform(const std::string& text, const Call& call,
                  const CalculatorRun& run = CalculatorRun()) {
  std::array<std::string, kTransformRows> letters;
  std::array<int, kTransformRows> ops{};
  Outcome o;
  for (std::size_t r = 0; r < call.rows.size(); ++r) {
    letters[r] = call.rows[r].letters;
    ops[r] = call.rows[r].op;
    o.amounts[r] = call.rows[r].amount;
    o.decimals[r] = call.rows[r].decimals;
  }
  const NcContext context;
  WriteTransformWorkfile(o.result, call.fileType, text, letters, o.amounts, ops,
                         call.decimalsAssumed, call.fromLine, call.toLine, o.count, o.decimals,
                         call.minMax, call.clamp, context, run);
  return o;
}

Call OneRow(const std::string& letters, int op, double amount, int decimals = kAutomatic,
            int decimalsAssumed = 0) {
  Call c;
  c.rows.push_back(Row{letters, op, amount, decimals});
  c.decimalsAssumed = decimalsAssumed;
  return c;
}

struct LineCase {
  const char* name;
  Call call;
  std::string in;
  std::string out;
  int count;
};

// Adds CR LF to the input and expects it on the output. count is the number of words the transform
// rewrote.
void ExpectLines(const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    const Outcome o = Transform(c.in + "\r\n", c.call);
    ASSERT_TRUE(o.result.Replaced()) << c.name;
    EXPECT_EQ(o.result.text, c.out + "\r\n") << c.name;
    EXPECT_EQ(o.count, c.count) << c.name;
  }
}

TEST(Transform, GCodeOperationsAndNumberFormats) {
  // With three assumed decimals, the typed 1 becomes 0.001 and X10 is 0.010, so the sum is written
  // as X11. Exactly(0) writes implied units: 10.5 + 0.001 = 10.501, shown as 10501. Dividing by 0
  // and an unknown operation still rewrite the word and count it.
  ExpectLines({
      {"add keeps the point", OneRow("X", TransformAdd, 1), "G1 X10. Y5.", "G1 X11. Y5.", 1},
      {"word decimals kept", OneRow("X", TransformAdd, 1), "X10.25", "X11.25", 1},
      {"implied decimals", OneRow("X", TransformAdd, 1, kAutomatic, 3), "X10", "X11", 1},
      {"subtract", OneRow("Y", TransformSubtract, 2.5, 1), "X1. Y5.", "X1. Y2.5", 1},
      {"multiply", OneRow("XY", TransformMultiply, 2), "X1.5 Y-3.", "X3.0 Y-6.", 2},
      {"divide", OneRow("Z", TransformDivide, 4), "Z-10.00", "Z-2.50", 1},
      {"divide by zero keeps the value", OneRow("Z", TransformDivide, 0), "Z-10.00", "Z-10.00", 1},
      {"unknown operation rewrites", OneRow("Z", 9, 5), "Z7.5", "Z7.5", 1},
      {"row decimals above the word's", OneRow("X", TransformAdd, 0.25, 2), "X1.5", "X1.75", 1},
      {"row decimals on a number without point", OneRow("X", TransformAdd, 0.5, 1), "X10", "X10.5",
       1},
      {"exactly 3 decimals", OneRow("X", TransformAdd, 1, Exactly(3)), "X10.12345", "X11.123", 1},
      {"exactly 0 decimals writes implied units", OneRow("X", TransformAdd, 1, Exactly(0), 3),
       "X10.5", "X10501", 1},
      {"lower-case address", OneRow("X", TransformAdd, 1), "g1 x10.", "g1 x11.", 1},
      {"only the chosen letters", OneRow("Y", TransformAdd, 1), "X10. Z5.", "X10. Z5.", 0},
      {"any length of number", OneRow("X", TransformMultiply, std::ldexp(1.0, 100)), "X10.",
       "X12676506002282294014967032053760.", 1},
      {"sequence number never", OneRow("N", TransformAdd, 1), "10 X1.", "10 X1.", 0},
  });
}

TEST(Transform, FirstRowOwnsALetterListedTwice) {
  Call call;
  // X is in both rows and the first row takes it, so X10. gets 1 added and only Y is doubled.
  call.rows = {Row{"X", TransformAdd, 1}, Row{"XY", TransformMultiply, 2}};
  const Outcome o = Transform("X10. Y3.\r\n", call);
  EXPECT_EQ(o.result.text, "X11. Y6.\r\n");
  EXPECT_EQ(o.count, 2);
}

TEST(Transform, FeedsAndSpeedsClampTheProduct) {
  Call call = OneRow("F", TransformMultiply, 0.5);
  call.minMax = {1.0, 99.0};
  call.clamp = true;
  // Values are halved and kept between 1 and 99. 200 gives 100, cut to 99; 1.5 gives 0.75, raised
  // to 1.0; 1000. gives 500, cut to 99. with its point. Without clamping, 0.75 is written as 0.8
  // with the word's one decimal.
  const Outcome o = Transform("G1 X1. F200\r\nG1 X2. F1.5\r\nF1000.\r\n", call);
  EXPECT_EQ(o.result.text, "G1 X1. F99\r\nG1 X2. F1.0\r\nF99.\r\n");
  EXPECT_EQ(o.count, 3);

  call.clamp = false;
  EXPECT_EQ(Transform("F200\r\nF1.5\r\n", call).result.text, "F100\r\nF0.8\r\n");
}

TEST(Transform, MacroVariablesStopTheBlock) {
  // A # value ends the words that can change. In the first block, P9010 before it becomes P9011,
  // while B2. after it stays.
  ExpectLines({
      {"from a # value on", OneRow("BP", TransformAdd, 1), "G65 P9010 A#1 B2.", "G65 P9011 A#1 B2.",
       1},
      {"the letter after a # value", OneRow("B", TransformAdd, 1), "G65 P9010 A#1 B2.",
       "G65 P9010 A#1 B2.", 0},
      {"# letter", OneRow("X", TransformAdd, 1), "#1=5 X10.", "#1=5 X10.", 0},
      {"words before stay eligible", OneRow("X", TransformAdd, 1), "X10. Y#2 X3.", "X11. Y#2 X3.",
       1},
  });
}

TEST(Transform, ChangedBlocksKeepEveryOtherCharacter) {
  const char nul = kDefaultNullSubstitute;
  const Call call = OneRow("X", TransformAdd, 1);
  ExpectLines({
      {"blanks and comment", call, "N10 G1  X10 (CUT, SLOW)", "N10 G1  X11 (CUT, SLOW)", 1},
      {"NUL substitute", call, std::string("G01") + nul + "X10.", std::string("G01") + nul + "X11.",
       1},
      {"no blanks", call, "G01X10.Y5.", "G01X11.Y5.", 1},
      {"blank after the address", call, "X 10.", "X 11.", 1},
      {"leading blanks and tab", call, "  G1\tX1.", "  G1\tX2.", 1},
      {"number that is no plain number", call, "X1-2 X1.", "X1-2 X2.", 1},
  });
}

TEST(Transform, BlocksBeyondTheTokenizerLimitsStayAsTheyAre) {
  const Call call = OneRow("X", TransformAdd, 1);
  std::string manyWords;
  // Each of the three blocks breaks a tokenizer limit and must pass through untouched, while the
  // X1. on the next line still becomes X2.
  for (int i = 0; i < kMaxBlockWords + 5; ++i) manyWords += "X1 ";
  const std::string longValue = "G1 X1. Y123456789012345678901234";
  const std::string longComment = "G1 X1. (" + std::string(kMaxCommentText + 20, 'c') + ")";
  for (const std::string& block : {manyWords, longValue, longComment}) {
    const Outcome o = Transform(block + "\r\nX1.\r\n", call);
    EXPECT_EQ(o.result.text, block + "\r\nX2.\r\n") << block.substr(0, 20);
    EXPECT_EQ(o.count, 1);
  }
}

// Machine positions (G53), reference returns (G28, G30) and offset data
// (G10) keep their numbers; the blocks that held a word to change are
// counted as left alone.
TEST(Transform, MachinePositionsAndOffsetDataStayAsWritten) {
  const std::array<std::string, kTransformRows> letters = {"XY", "", ""};
  std::array<double, kTransformRows> amounts = {1.5, 0, 0};
  std::array<int, kTransformRows> decimals = {1, 0, 0};
  const std::array<int, kTransformRows> ops = {TransformAdd, 0, 0};
  // PrepareTransform builds the settings from the row arrays directly, so WriteTransformText can
  // be run with its leftAlone output.
  const TransformSettings settings =
      PrepareTransform(letters, amounts, ops, 0, -1, 0, decimals, {0, 0}, false);
  const std::string in =
      "G0 X10. Y0.\r\nG53 X-508.\r\nG10 L2 P1 X-269.39 Y-254.65\r\nG91 G28 Z0.\r\n"
      "G30 X1. Y1.\r\ng53 y2.\r\nG1 X2. (G53)\r\n";
  std::string out;
  int leftAlone = -1;
  const int count = WriteTransformText(FileTypeGCode, in, settings, NcContext(), out,
                                       ProgressCallback(), &leftAlone);
  EXPECT_EQ(out,
            "G0 X11.5 Y1.5\r\nG53 X-508.\r\nG10 L2 P1 X-269.39 Y-254.65\r\nG91 G28 Z0.\r\n"
            "G30 X1. Y1.\r\ng53 y2.\r\nG1 X3.5 (G53)\r\n");
  // Three words change: X and Y in the first block and X in the last. Lower-case g53 is
  // recognised, while (G53) inside a comment is not.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(leftAlone, 4);  // G28 Z0. held no X or Y
}

TEST(Transform, ConversationalWords) {
  Call add5 = OneRow("X", TransformAdd, 5);
  add5.fileType = FileTypeConversational;
  Call addX1 = OneRow("X", TransformAdd, 1);
  addX1.fileType = FileTypeConversational;
  // Changed conversational lines lose the + sign and end in a blank; for example, IX+10 plus 5
  // becomes IX15. Two-letter words such as DX, comment text after ;, and lines with nothing to
  // change stay byte for byte.
  ExpectLines({
      {"incremental word", add5, "15 L IX+10 FMAX", "15 L IX15 FMAX ", 1},
      {"commas and back-quotes survive", addX1, "L X+10 Y+5 `A, B` F100", "L X11 Y+5 `A, B` F100 ",
       1},
      {"comment after ;", addX1, "L X+10 ; X+10, slow", "L X11 ; X+10, slow ", 1},
      {"comment line", addX1, "; X+10", "; X+10", 0},
      {"two letters stay whole", addX1, "TOOL DEF 1 L+0 DX+0.5 R+2", "TOOL DEF 1 L+0 DX+0.5 R+2",
       0},
      {"nothing to change: byte for byte", addX1, "L  Y+5  R0", "L  Y+5  R0", 0},
      {"decimals of the word", addX1, "L X+10.500", "L X11.500 ", 1},
  });
}

// A nine-line program whose lines 5 to 7 are the range.
TEST(Transform, LineRangeChangesExactlyThoseLines) {
  const char nul = kDefaultNullSubstitute;
  const std::vector<std::string> gcode = {"%",
                                          "O1000 (X1)",
                                          "N10 G01  X10. Y1.",
                                          std::string("N20 X10.") + nul + "Y2.",
                                          "N30 X1. (A  B)",
                                          "N40 G0   X2.",
                                          "N50 X3.Y4.",
                                          "N60 X4.  ",
                                          "N70 G01 X5."};
  const std::vector<std::string> conv = {"1 BEGIN PGM A MM", "2 L  X+10 R0", "3 L X+1,Y+2",
                                         "4 ; X+1",          "5 L X+2  Y+0", "6 L IX+1",
                                         "7 CC X+1 Y+1",     "8 L X+1 `A`",  "9 L X+3"};
  struct Case {
    int fileType;
    std::vector<std::string> lines;
    std::vector<std::string> changed;  // lines 5 to 7 after X add 1
  } const cases[] = {
      {FileTypeGCode, gcode, {"N30 X2. (A  B)", "N40 G0   X3.", "N50 X4.Y4."}},
      {FileTypeConversational, conv, {"5 L X3  Y+0 ", "6 L IX2 ", "7 CC X2 Y+1 "}},
  };
  for (const Case& c : cases) {
    Call call = OneRow("X", TransformAdd, 1);
    call.fileType = c.fileType;
    call.fromLine = 5;
    call.toLine = 7;
    const Outcome o = Transform(JoinCrLf(c.lines), call);
    std::vector<std::string> expected = c.lines;
    std::copy(c.changed.begin(), c.changed.end(), expected.begin() + 4);
    EXPECT_EQ(SplitCrLf(o.result.text), expected) << c.fileType;
    EXPECT_EQ(o.count, 3);
  }
}

TEST(Transform, LastLineWithoutBreakGetsCrLf) {
  for (const int fileType : {FileTypeGCode, FileTypeConversational}) {
    Call call = OneRow("X", TransformAdd, 1);
    call.fileType = fileType;
    EXPECT_EQ(Transform("X1.\r\nX2.", call).result.text,
              fileType == FileTypeGCode ? "X2.\r\nX3.\r\n" : "X2. \r\nX3. \r\n");
    call.fromLine = 1;
    call.toLine = 1;
    EXPECT_EQ(Transform("X1.\r\nX2.", call).result.text,
              fileType == FileTypeGCode ? "X2.\r\nX2.\r\n" : "X2. \r\nX2.\r\n");
  }
}

TEST(Transform, RowsArePreparedInPlace) {
  Call call;
  call.rows = {Row{"X", TransformAdd, 1, kAutomatic}, Row{"Y", TransformAdd, 1, Exactly(3)},
               Row{"Z", TransformAdd, 1.5, 1}};
  call.decimalsAssumed = 3;
  // With automatic decimals the row gets 0, and the typed 1 becomes 0.001 because three decimals
  // are assumed. Exactly(3) keeps the amount at 1.0 and gives 3, and an explicit 1 stays 1.
  const Outcome o = Transform("X1\r\n", call);
  EXPECT_DOUBLE_EQ(o.amounts[0], 0.001);  // typed without decimals: implied units
  EXPECT_DOUBLE_EQ(o.amounts[1], 1.0);
  EXPECT_DOUBLE_EQ(o.amounts[2], 1.5);
  EXPECT_EQ(o.decimals[0], 0);
  EXPECT_EQ(o.decimals[1], 3);
  EXPECT_EQ(o.decimals[2], 1);
}

TEST(Transform, ProgressRisesFromZeroToTheEnd) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "G1 X" + std::to_string(i) + ". Y1.\r\n";
  std::vector<double> seen;
  CalculatorRun run;
  run.progress = [&](double f) { seen.push_back(f); };
  const Outcome o = Transform(text, OneRow("X", TransformAdd, 1), run);
  ASSERT_TRUE(o.result.Replaced());
  // The check expects between 10 and 25 reports for 2000 lines. They start at 0, never fall, and
  // end above 0.9 but not beyond 1.
  ASSERT_GE(seen.size(), 10u);
  EXPECT_LE(seen.size(), 25u);  // about every 5 percent, not every line
  EXPECT_EQ(seen.front(), 0.0);
  EXPECT_GT(seen.back(), 0.9);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_LE(seen.back(), 1.0);
}

TEST(Transform, UnusableTemporaryFolderShowsTheMessageOnce) {
  const testing::FailingWorkfileRun failing;
  const std::string document = "G1 X10.\r\n";
  // With the workfile unusable nothing is written and count is 0. The message is shown once with
  // the error icon, and the input text is left as it was.
  const Outcome o = Transform(document, OneRow("X", TransformAdd, 1), failing.Run());
  EXPECT_TRUE(o.result.Failed());
  EXPECT_TRUE(o.result.text.empty());
  EXPECT_EQ(o.count, 0);
  ASSERT_EQ(failing.Shown().size(), 1u);
  EXPECT_EQ(failing.Shown()[0].text, QString(kCannotOpenWorkfileMessage));
  EXPECT_EQ(failing.Shown()[0].icon, platform::MessageIcon::Error);
  EXPECT_EQ(document, "G1 X10.\r\n");
}

}  // namespace
}  // namespace corvelle
