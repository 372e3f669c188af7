// The rotate engine: X/Y coordinates turned about a centre.
#include "calculators/rotate.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "calculator_test_support.h"
#include "platform/message_service.h"

namespace corvelle {
namespace {

using testing::JoinCrLf;
using testing::SplitCrLf;

// Flags value with no rotate option set.
constexpr int kNoFlags = 0;

// Arguments of one WriteRotateWorkfile call. The default range of fromLine -1 and toLine 0 rotates
// every line in the cases below, and the output defaults to three decimals.
struct Call {
  double angle = 90.0;
  std::array<double, 2> centre{};
  int decimalsOut = 3;
  int decimalsAssumed = 0;
  int flags = kNoFlags;
  int fileType = FileTypeGCode;
  int fromLine = -1;
  int toLine = 0;
};

// count and planeSeen start at -1, so a call that never writes them is noticed.
struct Outcome {
  std::vector<std::string> lines;
  WorkfileResult result;
  int count = -1;
  int planeSeen = -1;
};

// Joins the lines with CR LF, runs WriteRotateWorkfile with a default NcContext, and splits the
// result text back into lines for comparison.
Outcome Rotate(const std::vector<std::string>& lines, const Call& call,
               const CalculatorRun& run = CalculatorRun()) {
  Outcome o;
  const NcContext context;
  WriteRotateWorkfile(o.result, call.fileType, JoinCrLf(lines), call.angle, call.centre,
                      call.fromLine, call.toLine, o.count, o.planeSeen, call.decimalsAssumed,
                      call.decimalsOut, call.flags, context, run);
  o.lines = SplitCrLf(o.result.text);
  return o;
}

Call About(double angle, double x, double y) {
  Call c;
  c.angle = angle;
  c.centre = {x, y};
  return c;
}

Call ConversationalAbout(double angle, double x, double y) {
  Call c = About(angle, x, y);
  c.fileType = FileTypeConversational;
  return c;
}

struct ProgramCase {
  const char* name;
  Call call;
  std::vector<std::string> in;
  std::vector<std::string> out;
  int count;
};

void ExpectPrograms(const std::vector<ProgramCase>& cases) {
  for (const ProgramCase& c : cases) {
    const Outcome o = Rotate(c.in, c.call);
    ASSERT_TRUE(o.result.Replaced()) << c.name;
    EXPECT_EQ(o.lines, c.out) << c.name;
    EXPECT_EQ(o.count, c.count) << c.name;
  }
}

TEST(Rotate, GCodeCoordinates) {
  Call decimals0 = About(90, 0, 0);
  decimals0.decimalsOut = 0;
  // With three assumed decimals, X10000 reads as 10.000, and the output still gets three decimals
  // even though decimalsOut is 0.
  Call assumed3 = About(90, 0, 0);
  assumed3.decimalsOut = 0;
  assumed3.decimalsAssumed = 3;
  // A quarter turn about X10 Y0 takes X20 Y0 to X10 Y10. The lone Y0. and X20. blocks leave the
  // point where it was, so every word is dropped and the line is emptied. X10. is the centre
  // itself, so only Y changes.
  ExpectPrograms({
      // The G1 repeating the modal code stays: only coordinates change.
      {"45 degrees",
       About(45, 0, 0),
       {"G1 F100", "G1 X10. Y0."},
       {"G1 F100", "G1 X7.071 Y7.071"},
       2},
      {"about a centre, unchanged axes not written",
       About(90, 10, 0),
       {"G1 F100", "X20. Y0.", "Y0.", "X20.", "X10."},
       {"G1 F100", "X10.000 Y10.000", "", "", "Y0.000"},
       3},
      {"incremental zero move",
       About(90, 0, 0),
       {"G91 G1 X0. Y0.", "X5. Y0."},
       {"G91 G1", "Y5.000"},
       1},
      {"decimals 0 keep a point", decimals0, {"G1 X10 Y0"}, {"G1 X0. Y10."}, 2},
      {"decimals assumed", assumed3, {"G1 X10000 Y0"}, {"G1 X0.000 Y10.000"}, 2},
      {"word decimals raise the output",
       About(90, 0, 0),
       {"G1 X1.23456 Y0."},
       {"G1 X0.00000 Y1.23456"},
       2},
      {"output decimals capped at 9",
       About(90, 0, 0),
       {"G1 X1.123456789012 Y0."},
       {"G1 X0.000000000 Y1.123456789"},
       2},
      {"no blanks between words", About(90, 0, 0), {"G1X10.Y0."}, {"G1X0.000Y10.000"}, 2},
      {"words around the coordinates kept",
       About(90, 0, 0),
       {"N10  G01  X10. Y0. F100 (CUT  X)"},
       {"N10  G01  X0.000 Y10.000 F100 (CUT  X)"},
       2},
      {"lower-case words", About(90, 0, 0), {"g1 x10. y0."}, {"g1 X0.000 Y10.000"}, 2},
  });
}

TEST(Rotate, AMoveOfOneWrittenDigitIsKept) {
  // With three decimals out, 0.002 is four times the half digit that counts
  // as no change: a tolerance ten times too wide would drop these words.
  ExpectPrograms({
      {"absolute",
       About(90, 0, 0),
       {"G1 X10. Y0.", "X10. Y0.002"},
       {"G1 X0.000 Y10.000", "X-0.002"},
       3},
      {"incremental", About(90, 0, 0), {"G91 G1 X0. Y0.", "X0.002 Y0."}, {"G91 G1", "Y0.002"}, 1},
  });
}

TEST(Rotate, ArcCentres) {
  Call nonModal = About(0, 0, 0);
  nonModal.flags = kRotateNonModalCentres;
  // The relative I-10 J0 turns as a vector to I0 J-10. In the second case, I0 J0 is turned as the
  // point (0, 0) about X10 Y0 and lands at I10 J-10.
  ExpectPrograms({
      {"relative centres turn as vectors",
       About(90, 0, 0),
       {"G1 X10. Y0.", "G3 X0. Y10. I-10. J0."},
       {"G1 X0.000 Y10.000", "G3 X-10.000 Y0.000 I0.000 J-10.000"},
       6},
      {"absolute centres turn about the centre",
       About(90, 10, 0),
       {"G1 X10. Y0.", "G3 X0. Y10. I0. J0."},
       {"G1 X10.000 Y0.000", "G3 X0.000 Y-10.000 I10.000 J-10.000"},
       6},
      {"radius arcs keep R and get no centre",
       About(90, 0, 0),
       {"G1 X0. Y0.", "G2 X5. Y5. I5. J0.", "G2 X10. Y10. R5."},
       {"G1 X0.000 Y0.000", "G2 X-5.000 Y5.000 I0.000 J5.000", "G2 X-10.000 Y10.000 R5."},
       8},
      {"R first: coordinates go in front of it",
       About(90, 0, 0),
       {"G1 X0. Y0.", "G2 R5. X5. Y5."},
       {"G1 X0.000 Y0.000", "G2 X-5.000 Y5.000 R5."},
       4},
      {"modal centres unchanged are not repeated",
       About(0, 0, 0),
       {"G1 X0 Y0", "G2 X10. Y0. I5. J0", "G2 X20. Y0. I5."},
       {"G1 X0.000 Y0.000", "G2 X10.000 I5.000 J0.000", "G2 X20.000"},
       6},
      {"centres that are not modal are always written",
       nonModal,
       {"G1 X0 Y0", "G2 X10. Y0. I5. J0", "G2 X20. Y0. I5."},
       {"G1 X0.000 Y0.000", "G2 X10.000 I5.000 J0.000", "G2 X20.000 I5.000 J0.000"},
       8},
  });
}

TEST(Rotate, WordsThatCannotBeRotatedStayAsWritten) {
  // After a block that was left as written, the next move writes both axes, even when a value
  // equals the last one written.
  ExpectPrograms({
      {"before any motion code",
       About(90, 0, 0),
       {"X10. Y0.", "G1 X10. Y0."},
       {"X10. Y0.", "G1 X0.000 Y10.000"},
       2},
      {"reference return, then both axes again",
       About(90, 0, 0),
       {"G1 X10. Y0.", "G28 X0. Y0.", "G1 X10. Y0."},
       {"G1 X0.000 Y10.000", "G28 X0. Y0.", "G1 X0.000 Y10.000"},
       4},
      {"beyond the tokenizer's limits",
       About(90, 0, 0),
       {"G1 X10. Y0.", "X20. (" + std::string(kMaxCommentText + 5, 'c') + ")", "X10. Y0."},
       {"G1 X0.000 Y10.000", "X20. (" + std::string(kMaxCommentText + 5, 'c') + ")",
        "X0.000 Y10.000"},
       4},
      {"macro variable",
       About(90, 0, 0),
       {"G1 X10. Y0.", "X#1 Y5.", "X10. Y0."},
       {"G1 X0.000 Y10.000", "X#1 Y5.", "X0.000 Y10.000"},
       4},
  });
}

// After moves by increments the machine stands where no written value shows:
// the next absolute block writes both axes, even one equal to an increment.
// A machine-coordinate move, a reference return and offset data are no
// points of the path: rotating them could drive the machine into its
// fixture. They stay as written, count as left alone, and the next move is
// written in full.
TEST(Rotate, MachinePositionsAndOffsetDataStayAsWritten) {
  const std::vector<std::string> in = {
      "G0 X10. Y0.", "G53 X-508.", "G10 L2 P1 X-269.39 Y-254.65",  "G91 G28 X0. Y0.", "G90",
      "G0 X0. Y10.", "X0. Y10.",   "G10 L2 P1 X1. (OUT OF RANGE)",
  };
  Call call = About(90, 0, 0);
  call.fromLine = 1;
  call.toLine = 7;
  Outcome o;
  const NcContext context;
  int leftAlone = -1;
  WriteRotateWorkfile(o.result, call.fileType, JoinCrLf(in), call.angle, call.centre, call.fromLine,
                      call.toLine, o.count, o.planeSeen, call.decimalsAssumed, call.decimalsOut,
                      call.flags, context, CalculatorRun(), &leftAlone);
  ASSERT_TRUE(o.result.Replaced());
  EXPECT_EQ(SplitCrLf(o.result.text),
            (std::vector<std::string>{"G0 X0.000 Y10.000", "G53 X-508.",
                                      "G10 L2 P1 X-269.39 Y-254.65", "G91 G28 X0. Y0.", "G90",
                                      "G0 X-10.000 Y0.000", "", "G10 L2 P1 X1. (OUT OF RANGE)"}));
  EXPECT_EQ(o.count, 4);
  EXPECT_EQ(leftAlone, 3);
}

TEST(Rotate, AbsoluteBlockAfterIncrementsWritesBothAxes) {
  // At angle 0 the values only gain three decimals. After the G91 step, the G90 block writes
  // Y0.000 even though Y is unchanged.
  const Outcome o = Rotate({"G1 X5. Y0.", "G91 X10.", "G90 X10. Y0."}, About(0, 0, 0));
  EXPECT_EQ(o.lines,
            (std::vector<std::string>{"G1 X5.000 Y0.000", "G91 X10.000", "G90 X10.000 Y0.000"}));
  EXPECT_EQ(o.count, 5);
}

TEST(Rotate, ToolChangeWritesBothAxesAgain) {
  const Outcome with = Rotate({"G1 X10. Y0.", "T2 M6", "G1 X10. Y0."}, About(0, 0, 0));
  EXPECT_EQ(with.lines,
            (std::vector<std::string>{"G1 X10.000 Y0.000", "T2 M6", "G1 X10.000 Y0.000"}));
  EXPECT_EQ(with.count, 4);
  // M8 does not reset the written position, so the repeated X10. Y0. loses both words and only G1
  // is left.
  const Outcome without = Rotate({"G1 X10. Y0.", "M8", "G1 X10. Y0."}, About(0, 0, 0));
  EXPECT_EQ(without.lines, (std::vector<std::string>{"G1 X10.000 Y0.000", "M8", "G1"}));
  EXPECT_EQ(without.count, 2);
}

TEST(Rotate, PlaneSelectionIsReportedFromAnyLine) {
  struct Case {
    std::vector<std::string> program;
    int planeSeen;
  } const cases[] = {
      {{"G18", "G1 X1. Y1.", "G1 X2. Y2."}, 1},
      {{"G19 G1 X1.", "G1 X1. Y1.", "G1 X2. Y2."}, 1},
      {{"G17", "G1 X1. Y1.", "G1 X2. Y2. (G18)"}, 0},
  };
  for (const Case& c : cases) {
    Call call = About(90, 0, 0);
    call.fromLine = 3;
    call.toLine = 3;
    EXPECT_EQ(Rotate(c.program, call).planeSeen, c.planeSeen) << c.program[0];
  }
}

TEST(Rotate, ConversationalContours) {
  Call aboutFifty = ConversationalAbout(90, 50, 50);
  // Conversational lines that are changed end in a blank and carry signed values with three
  // decimals. In the mixed line, IX+10 from X10 gives X20 Y0, which turns to X0 Y20; X equals the
  // last written 0, so it is dropped.
  ExpectPrograms({
      {"circle centre and line",
       aboutFifty,
       {"CC X+50 Y+50", "L X+60 Y+50 R0 F100"},
       {"CC X+50.000 Y+50.000 ", "L X+50.000 Y+60.000 R0 F100 "},
       4},
      {"incremental line turns as a vector",
       ConversationalAbout(90, 0, 0),
       {"L X+0 Y+0 R0 FMAX", "L IX+10 F100"},
       {"L X+0.000 Y+0.000 R0 FMAX ", "L IY+10.000 F100 "},
       3},
      {"mixed line written absolute",
       ConversationalAbout(90, 0, 0),
       {"L X+10 Y+0", "L IX+10 Y+0"},
       {"L X+0.000 Y+10.000 ", "L Y+20.000 "},
       3},
      {"unchanged axis dropped, commas and quotes kept",
       ConversationalAbout(90, 0, 0),
       {"L X+10 Y+0", "L X+10 Y+5 `A, B` ;X+1"},
       {"L X+0.000 Y+10.000 ", "L X-5.000 `A, B` ;X+1 "},
       3},
      {"not rotated: polar, comment and other lines",
       ConversationalAbout(90, 0, 0),
       {"LP PR+10 PA+30", "; L X+1 Y+1", "TOOL CALL 1 Z S1000", "CYCL DEF 200 X+1"},
       {"LP PR+10 PA+30", "; L X+1 Y+1", "TOOL CALL 1 Z S1000", "CYCL DEF 200 X+1"},
       0},
      {"tool call writes both axes again",
       ConversationalAbout(0, 0, 0),
       {"L X+10 Y+0", "TOOL CALL 2 Z", "L X+10 Y+0", "L X+10 Y+0"},
       {"L X+10.000 Y+0.000 ", "TOOL CALL 2 Z", "L X+10.000 Y+0.000 ", "L "},
       4},
  });
}

// Nine lines; lines 5 to 7 are the range. The lines before set the position.
TEST(Rotate, LineRangeChangesExactlyThoseLines) {
  const char nul = kDefaultNullSubstitute;
  const std::vector<std::string> gcode = {"%",
                                          "O1000",
                                          "N10 G01  X10. Y0.",
                                          std::string("N20 X10.") + nul + "Y5.",
                                          "N30 Y10.",
                                          "N40 G01 X0.",
                                          "N50 X5. (X1)",
                                          "N60 G01 X4.  ",
                                          "N70 G01 X5. Y5."};
  const std::vector<std::string> conv = {"1 BEGIN PGM A MM", "2 L  X+10 Y+0 R0", "3 L X+1,Y+2",
                                         "4 L X+10 Y+5",     "5 L Y+10",         "6 L X+0",
                                         "7 L X+5 ;X+1",     "8 L X+1 `A`",      "9 L X+3"};
  struct Case {
    int fileType;
    std::vector<std::string> lines;
    std::vector<std::string> changed;  // lines 5 to 7 turned by 90 degrees
  } const cases[] = {
      {FileTypeGCode, gcode, {"N30 X-10.000 Y10.000", "N40 G01 Y0.000", "N50 Y5.000 (X1)"}},
      {FileTypeConversational,
       conv,
       {"5 L X-10.000 Y+10.000 ", "6 L Y+0.000 ", "7 L Y+5.000 ;X+1 "}},
  };
  for (const Case& c : cases) {
    Call call = About(90, 0, 0);
    call.fileType = c.fileType;
    call.fromLine = 5;
    call.toLine = 7;
    const Outcome o = Rotate(c.lines, call);
    std::vector<std::string> expected = c.lines;
    std::copy(c.changed.begin(), c.changed.end(), expected.begin() + 4);
    EXPECT_EQ(o.lines, expected) << c.fileType;
    EXPECT_EQ(o.count, 4) << c.fileType;
  }
}

TEST(Rotate, LastLineWithoutBreakGetsCrLf) {
  WorkfileResult result;
  int count = 0, plane = 0;
  // G1 X1., with Y never set, turns as the point (1, 0) into X0 Y1, and a CR LF is added after the
  // last line.
  WriteRotateWorkfile(result, FileTypeGCode, "M3\r\nG1 X1.", 90, {0, 0}, -1, 0, count, plane, 0, 3,
                      kNoFlags, NcContext());
  EXPECT_EQ(result.text, "M3\r\nG1 X0.000 Y1.000\r\n");
}

TEST(Rotate, UnusableTemporaryFolderShowsTheMessageOnce) {
  const testing::FailingWorkfileRun failing;
  // With the workfile unusable no line is read: count and planeSeen are 0 even though the text
  // selects G18.
  const Outcome o = Rotate({"G18", "G1 X10. Y0."}, About(90, 0, 0), failing.Run());
  EXPECT_TRUE(o.result.Failed());
  EXPECT_TRUE(o.result.text.empty());
  EXPECT_EQ(o.count, 0);
  EXPECT_EQ(o.planeSeen, 0);
  ASSERT_EQ(failing.Shown().size(), 1u);
  EXPECT_EQ(failing.Shown()[0].text, QString(kCannotOpenWorkfileMessage));
}

}  // namespace
}  // namespace corvelle
