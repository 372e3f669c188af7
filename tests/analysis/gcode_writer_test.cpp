// The G-code writer: what the converted program says, line by line.
#include "analysis/gcode_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/gcode_arc_words.h"
#include "conversion_test_support.h"

namespace corvelle::analysis {
namespace {

using testing::Convert;
using testing::Lines;

const std::string kHeader = "( Converted from: " + std::string(testing::kSourcePath) + " )";
// Under the header of a program with numbers without a decimal point.
const std::string kWholeNumbersNote = "( " + DecimalsAssumedRuleText(0) + " )";

ConversionSettings Relative(int decimalsOut = 4) {
  ConversionSettings s;
  s.ArcOverride = ArcOverrideRelative;
  s.DecimalsOut = decimalsOut;
  // Whole numbers in the test programs mean whole millimetres.
  s.DecimalsAssumed = 0;
  return s;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool AnyLineHas(const std::vector<std::string>& lines, std::string_view part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(GCodeWriter, QuarterArcInEachCentreForm) {
  const std::string program = Lines({"G0 X0 Y0 Z0", "G2 X10. Y10. I10. J0 F100."});
  struct Row {
    int Kind;
    const char* Arc;
  } const rows[] = {
      // Only the arc words are written anew: the feed stays as programmed.
      {OutputGCodeRelative, "G2 X10.0000 Y10.0000 I10.0000 J0.0000 F100."},
      // The absolute centre X is 10 as well; J is 0 and written all the same.
      {OutputGCodeAbsolute, "G2 X10.0000 Y10.0000 I10.0000 J0.0000 F100."},
      {OutputGCodeRadius, "G2 X10.0000 Y10.0000 R10.0000 F100."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Kind);
    const auto lines = Convert(FileTypeGCode, row.Kind, program, Relative());
    // Every number has its decimal point (a 0 reads alike either way): no note.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(lines[1], "G0 X0 Y0 Z0");
    EXPECT_EQ(lines[2], row.Arc);
  }
  // The same points counter-clockwise sweep 270 degrees: a negative radius.
  const auto ccw = Convert(FileTypeGCode, OutputGCodeRadius,
                           Lines({"G0 X0 Y0 Z0", "G3 X10. Y10. I10. J0 F100."}), Relative());
  EXPECT_EQ(ccw.back(), "G3 X10.0000 Y10.0000 R-10.0000 F100.");
}

TEST(GCodeWriter, AbsoluteCentresDifferFromRelativeOnesAwayFromTheOrigin) {
  const std::string program = Lines({"G0 X5 Y5", "G3 X5 Y15 I0 J5 F50"});
  EXPECT_EQ(Convert(FileTypeGCode, OutputGCodeRelative, program, Relative()).back(),
            "G3 Y15.0000 I0.0000 J5.0000 F50");
  EXPECT_EQ(Convert(FileTypeGCode, OutputGCodeAbsolute, program, Relative()).back(),
            "G3 Y15.0000 I5.0000 J10.0000 F50");
}

// An L is an arc's radius only in a block that names G2 or G3; in a block
// that goes on in the arc mode it is a call's repeat count, and the call must
// still run as often in the converted program.
TEST(GCodeWriter, AnArcBlockThatCallsASubprogramKeepsTheCallsRepeatCount) {
  const std::string program =
      Lines({"G0 X0 Y0 Z5", "G2 X10 Y0 L5 F100", "X20 Y0 I5 J0 M98 P100 L2", "M30"});
  struct Row {
    int Kind;
    const char* RadiusArc;
    const char* CallingArc;
  } const rows[] = {
      {OutputGCodeRelative, "G2 X10.0000 I5.0000 J0.0000 F100",
       "X20.0000 I5.0000 J0.0000 M98 P100 L2"},
      {OutputGCodeAbsolute, "G2 X10.0000 I5.0000 J0.0000 F100",
       "X20.0000 I15.0000 J0.0000 M98 P100 L2"},
      {OutputGCodeRadius, "G2 X10.0000 R5.0000 F100", "X20.0000 R5.0000 M98 P100 L2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Kind);
    const auto lines = Convert(FileTypeGCode, row.Kind, program, Relative());
    EXPECT_TRUE(Contains(lines, row.RadiusArc)) << ::testing::PrintToString(lines);
    EXPECT_TRUE(Contains(lines, row.CallingArc)) << ::testing::PrintToString(lines);
  }
}

// A relative centre word is the centre less where the control stands: where
// that is not known on an axis of the arc's plane, the word is left out,
// never written as a number of some 300 digits no control reads. (No reader
// leaves a start unknown today, each places an axis at 0 until a block gives
// it: hence the arc's words alone.)
TEST(GCodeWriter, NoRelativeCentreWordFromAnUnknownStart) {
  ResolvedMove arc;
  arc.Kind = MotionKind::ArcClockwise;
  arc.ArcValid = true;
  arc.End[0] = 10.0;
  arc.Centre[0] = 5.0;
  arc.Radius = 5.0;
  arc.SweepDegrees = 180.0;
  ArcWordsRequest q;
  q.Move = &arc;
  q.Start[0] = UnsetValue;  // X not known, Y 0
  EXPECT_EQ(GCodeArcWords(q).Words, "X10.0000 J0.0000 ");
  q.RelativeCentre = false;  // an absolute centre needs no start
  EXPECT_EQ(GCodeArcWords(q).Words, "X10.0000 I5.0000 J0.0000 ");
}

TEST(GCodeWriter, FullCircleGetsRelativeCentresInEveryKind) {
  const std::string program = Lines({"G0 X0 Y0", "G2 X0 Y0 I5 J5"});
  for (int kind : {OutputGCodeAbsolute, OutputGCodeRadius}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(Convert(FileTypeGCode, kind, program, Relative()).back(), "G2 I5.0000 J5.0000");
  }
}

TEST(GCodeWriter, FullCircleIsJudgedOnThePlanesAxes) {
  // G18: a semicircle that keeps X (and Y) is no full circle: it gets an R
  // (a half turn has its centre on the chord: either sign names it).
  const auto half = Convert(FileTypeGCode, OutputGCodeRadius,
                            Lines({"G18 G0 X0 Y0 Z0", "G2 X0 Z10 I0 K5"}), Relative());
  EXPECT_EQ(half.back(), "G2 Z10.0000 R5.0000");
  // A helical full circle in G18 moves along Y only: it keeps relative centres.
  const auto helix = Convert(FileTypeGCode, OutputGCodeRadius,
                             Lines({"G18 G0 X0 Y0 Z0", "G2 X0 Y5 Z0 I5 K0"}), Relative());
  EXPECT_EQ(helix.back(), "G2 Y5.0000 I5.0000 K0.0000");
}

TEST(GCodeWriter, RadiusIsTakenInThePlane) {
  // A helical quarter turn: the lead along Z does not lengthen the radius.
  const auto lines = Convert(FileTypeGCode, OutputGCodeRadius,
                             Lines({"G0 X0 Y0 Z0", "G2 X10 Y10 Z5 I10 J0"}), Relative());
  EXPECT_EQ(lines.back(), "G2 X10.0000 Y10.0000 Z5.0000 R10.0000");
}

TEST(GCodeWriter, G18RadiusHasTheOppositeSignOfTheG17Rule) {
  const auto g17 = Convert(FileTypeGCode, OutputGCodeRadius,
                           Lines({"G17 G0 X0 Y0 Z0", "G2 X10 Y10 I10 J0"}), Relative());
  const auto g18 = Convert(FileTypeGCode, OutputGCodeRadius,
                           Lines({"G18 G0 X0 Y0 Z0", "G2 X10 Z10 I10 K0"}), Relative());
  EXPECT_EQ(g17.back(), "G2 X10.0000 Y10.0000 R10.0000");
  EXPECT_EQ(g18.back(), "G2 X10.0000 Z10.0000 R-10.0000");
}

TEST(GCodeWriter, UnsetCentreWritesCentreWordsNotAnR) {
  // A record whose plane centre the reader left unset: no radius can be
  // worked out, and no unset value may reach the text.
  const std::string text = Lines({"G0 X0 Y0", "G2 X10 Y10"});
  auto start = testing::BlankRecord(1);
  start.GCodes = GCodeBits::G0;
  start.Letters = LetterBits::Of('X') | LetterBits::Of('Y');
  auto arc = testing::BlankRecord(2);
  arc.GCodes = GCodeBits::G2;
  arc.Letters = LetterBits::Of('X') | LetterBits::Of('Y');
  arc.X = arc.Y = 10;
  arc.I = UnsetValue;
  arc.J = 0;
  const auto lines = testing::WriteRecords(WriteGCode, {start, arc}, text, 1, OutputGCodeRadius);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "G2 X10.0000 Y10.0000 J0.0000");
  for (const auto& l : lines) {
    EXPECT_EQ(l.find("nan"), std::string::npos) << l;
    EXPECT_EQ(l.find("inf"), std::string::npos) << l;
    EXPECT_EQ(l.find("17976931"), std::string::npos) << l;
  }
}

TEST(GCodeWriter, EqualCentreOffsetsAreWrittenInEveryArcBlock) {
  // A control takes a centre word the block leaves out as 0: the second arc
  // needs its I and J although they repeat, with or without the option.
  const std::string program = Lines({"G0 X0 Y0", "G3 X10 Y10 I5 J5", "X20 Y20 I5 J5"});
  for (bool notModal : {false, true}) {
    ConversionSettings s = Relative();
    s.IJKNotModalOut = notModal;
    EXPECT_EQ(Convert(FileTypeGCode, OutputGCodeRelative, program, s).back(),
              "X20.0000 Y20.0000 I5.0000 J5.0000");
  }
}

TEST(GCodeWriter, ProgramWithoutArcsIsCopiedUnderTheHeader) {
  // The "%" that starts the tape stays the first line (a control refuses a
  // program with anything before it); the header follows it.
  const std::string program = Lines({"%", "O1000", "N10 G0 X1.5 Y2 (START)", "G1 Z-1 F200", "M30"});
  for (int kind : {OutputGCodeRelative, OutputGCodeAbsolute, OutputGCodeRadius}) {
    SCOPED_TRACE(kind);
    const auto lines = Convert(FileTypeGCode, kind, program, Relative());
    const std::vector<std::string> expected = {
        "%", kHeader, kWholeNumbersNote, "O1000", "N10 G0 X1.5 Y2 (START)", "G1 Z-1 F200", "M30"};
    EXPECT_EQ(lines, expected);
  }
}

TEST(GCodeWriter, NoRecordsGiveTheClosedHeaderOnly) {
  const auto lines = testing::WriteRecords(WriteGCode, {}, "G1 X1", 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], kHeader);
}

TEST(GCodeWriter, ParenthesesOfQuotedAndNamedTextBecomeBrackets) {
  ConversionSettings s = Relative();
  s.Comments = true;
  const std::string program = Lines({"G0 X0 Y0 (GO)", "G2 X10 Y10 I10 J0 (CUT)", ""});
  ConversionRequest request = testing::Request(FileTypeGCode, OutputGCodeRelative, program, s);
  request.SourceName = "/tmp/part (copy).nc";
  const auto lines = testing::SplitCrLf(RunConversion(request).Text);
  const std::vector<std::string> expected = {
      "( Converted from: /tmp/part [copy].nc )",   kWholeNumbersNote,
      "  (INPUT BLOCK: G0 X0 Y0 [GO] )",           "G0 X0 Y0 (GO)",
      "  (INPUT BLOCK: G2 X10 Y10 I10 J0 [CUT] )", "G2 X10.0000 Y10.0000 I10.0000 J0.0000 (CUT)",
  };
  EXPECT_EQ(lines, expected);
}

TEST(GCodeWriter, UnconvertedAptStatementsBecomeClosedComments) {
  const std::string text = Lines({"GOTO/ (1), 2, 3", "GOTO/ 1, 2, 3"});
  auto bad = testing::BlankRecord(1);
  bad.Errors = ErrorBits::UnreadableValue;
  auto second = testing::BlankRecord(2);
  second.Errors = ErrorBits::EmptyDatumShift;
  second.GCodes = GCodeBits::G1;
  second.Letters = LetterBits::Of('X');
  second.X = 1;
  const auto lines = testing::WriteRecords(WriteGCode, {bad, second}, text, 2);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "G17 G90");
  EXPECT_EQ(lines[2], "( Not converted: GOTO/ [1], 2, 3 ***********)");
  EXPECT_EQ(lines[3], "G1 X1.0000 ( Not converted: GOTO/ 1, 2, 3 ***********)");
}

TEST(GCodeWriter, AptProgramIsWrittenFromItsRecords) {
  const std::string apt = Lines({"PPRINT SETUP (A)", "LOADTL/5", "FEDRAT/ 250", "RAPID",
                                 "GOTO/ 1, 2, 3", "GOTO/ 4, 2, 3", "FINI"});
  const auto lines = Convert(FileTypeAptCl, OutputGCodeRelative, apt);
  EXPECT_TRUE(Contains(lines, "(SETUP [A])")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(Contains(lines, "T5 M6 ")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(AnyLineHas(lines, "G0 X1.0000 Y2.0000 Z3.0000 ")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(AnyLineHas(lines, "X4.0000 ")) << ::testing::PrintToString(lines);
}

TEST(GCodeWriter, ConversationalProgramIsWrittenFromItsRecords) {
  const std::string conv = Lines({"BEGIN PGM 5 MM", "L X+10 Y+5 FMAX", "L IX+5 F200",
                                  "CC X+15 Y+10", "C X+20 Y+5 DR-", "END PGM 5 MM"});
  const auto lines = Convert(FileTypeConversational, OutputGCodeRelative, conv);
  EXPECT_TRUE(AnyLineHas(lines, "G0 X10.0000 Y5.0000 ")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(AnyLineHas(lines, "G91 ")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(AnyLineHas(lines, "X5.0000 ")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(AnyLineHas(lines, "G2 ")) << ::testing::PrintToString(lines);
}

TEST(GCodeWriter, ZeroDecimalsWriteWholeAxesAndAFeedWithSixDecimals) {
  const auto lines = Convert(FileTypeGCode, OutputGCodeRelative,
                             Lines({"G0 X0 Y0", "G2 X10 Y10 I10 J0 F100"}), Relative(0));
  EXPECT_EQ(lines.back(), "G2 X10 Y10 I10 J0 F100");
  // A feed the writer writes itself takes one decimal fewer than the axes:
  // none left, the six of a precision not given.
  const auto apt =
      Convert(FileTypeAptCl, OutputGCodeRelative,
              Lines({"RAPID", "GOTO/0,0,5", "FEDRAT/100", "GOTO/10,0,5", "FINI"}), Relative(0));
  EXPECT_EQ(apt.back(), "G1 X10 F100.000000 ");
}

}  // namespace
}  // namespace corvelle::analysis

namespace corvelle::analysis {
namespace {

TEST(GCodeWriter, LfAndCrDocumentsConvertLikeCrLfOnes) {
  ConversionSettings s = Relative();
  const std::string crlf = "G0 X0 Y0\r\nG2 X10 Y10 I10 J0\r\nM30";
  const auto expected = Convert(FileTypeGCode, OutputGCodeRadius, crlf, s);
  ASSERT_EQ(expected.size(), 5u);
  EXPECT_EQ(expected[3], "G2 X10.0000 Y10.0000 R10.0000");
  EXPECT_EQ(Convert(FileTypeGCode, OutputGCodeRadius, "G0 X0 Y0\nG2 X10 Y10 I10 J0\nM30", s),
            expected);
  EXPECT_EQ(Convert(FileTypeGCode, OutputGCodeRadius, "G0 X0 Y0\rG2 X10 Y10 I10 J0\rM30", s),
            expected);
}

}  // namespace
}  // namespace corvelle::analysis

namespace corvelle::analysis {
namespace {

TEST(GCodeWriter, AptStatementsBecomeTheirGCodeWords) {
  const std::string apt =
      Lines({"PARTNO TEST", "UNITS/MM", "LOADTL/3", "SPINDL/1500,CCLW", "COOLNT/ON", "RAPID",
             "GOTO/0,0,5", "CUTCOM/LEFT", "FEDRAT/200", "GOTO/10,0,5", "CUTCOM/RIGHT",
             "GOTO/10,10,5", "CUTCOM/OFF", "COOLNT/OFF", "SPINDL/OFF", "FINI"});
  const std::vector<std::string> expected = {
      "( Converted from: " + std::string(testing::kSourcePath) + " )", "G17 G90", "G21 ", "T3 M6 ",
      "M4 S1500", "M8 ",
      // The first move gives every axis: X0 Y0 too (the control stands
      // nowhere known before it).
      "G0 X0.0000 Y0.0000 Z5.0000 ", "G41 D3 ", "G1 X10.0000 F200.000 ", "G42 D3 ", "Y10.0000 ",
      "G40 ", "M9 ", "M5 S1500"};
  EXPECT_EQ(Convert(FileTypeAptCl, OutputGCodeRelative, apt), expected);
}

// A feed given before the spindle goes with its block, apart from the S
// word ("S1500F100.000" reads as one word); a feed of 0 is none.
TEST(GCodeWriter, AptFeedIsAWordOfItsOwnAndAZeroFeedIsNone) {
  const std::string apt =
      Lines({"PARTNO TEST", "LOADTL/ 1", "FEDRAT/ 100.0000", "SPINDL/ 1500, CLW", "GOTO/ 0, 0, 5",
             "FEDRAT/ 0.0000", "GOTO/ 10, 0, 5", "FINI"});
  const std::vector<std::string> expected = {
      "( Converted from: " + std::string(testing::kSourcePath) + " )",
      "G17 G90",
      "T1 M6 ",
      "M3 S1500 F100.000 ",
      "G1 X0.0000 Y0.0000 Z5.0000 ",
      "X10.0000 "};
  EXPECT_EQ(Convert(FileTypeAptCl, OutputGCodeRelative, apt), expected);
}

TEST(GCodeWriter, ConversationalLinesBecomeTheirGCodeWords) {
  const std::string conv =
      Lines({"BEGIN PGM 7 MM", "TOOL CALL 4 Z S2000", "L X+0 Y+0 Z+5 R0 FMAX M3", "L X+10 RL F300",
             "L Y+10 RR", "L X+0 R0 M9", "END PGM 7 MM"});
  const std::vector<std::string> expected = {
      "( Converted from: " + std::string(testing::kSourcePath) + " )",
      "G17 G90",
      "G21 ",
      "T4 M6 M3 S2000",
      "G0 X0.0000 Y0.0000 Z5.0000 G40 M3 ",
      "G1 X10.0000 G41 F300.000 ",
      "Y10.0000 G42 ",
      "X0.0000 G40 M9 "};
  EXPECT_EQ(Convert(FileTypeConversational, OutputGCodeRelative, conv), expected);
}

}  // namespace
}  // namespace corvelle::analysis
