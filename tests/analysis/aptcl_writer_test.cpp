// The APT CL writer: statements for the records, and output its own reader takes.
#include "analysis/aptcl_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/apt_card_lines.h"
#include "conversion_test_support.h"
#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/nc_chars.h"

namespace corvelle::analysis {
namespace {

using testing::Lines;

const std::string kHead = "PARTNO Converted from: " + std::string(testing::kSourcePath);

ConversionSettings WholeNumbers() {
  ConversionSettings s;
  s.DecimalsAssumed = 0;
  return s;
}

std::vector<std::string> ToApt(const std::string& program, ConversionSettings s = WholeNumbers()) {
  return testing::Convert(FileTypeGCode, OutputAptCl, program, s);
}

// The statements between the head line (and the note on numbers without a
// decimal point, which whole-number programs get) and FINI.
std::vector<std::string> Body(std::vector<std::string> lines) {
  EXPECT_GE(lines.size(), 2u);
  if (lines.size() < 2) return {};
  EXPECT_EQ(lines.front(), kHead);
  EXPECT_EQ(lines.back(), "FINI");
  // The header's notes (numbers without a decimal point, a turning
  // reading), on as many comment lines as the card columns take.
  const auto first = std::find_if(lines.begin() + 1, lines.end() - 1,
                                  [](const std::string& l) { return !l.starts_with("$$ "); });
  std::string note;
  for (auto l = lines.begin() + 1; l != first; ++l)
    note += (note.empty() ? "" : " ") + l->substr(3);
  EXPECT_TRUE(note.empty() || note == DecimalsAssumedRuleText(0) ||
              note.starts_with("Turning program"))
      << note;
  return {first, lines.end() - 1};
}

using Statements = std::vector<std::string>;

TEST(AptClWriter, NoRecordsGiveHeadAndFini) {
  const auto lines = testing::WriteRecords(WriteAptCl, {}, "", 4);
  EXPECT_EQ(lines, (Statements{kHead, "FINI"}));
}

TEST(AptClWriter, StatementsOfSingleBlocks) {
  struct Row {
    const char* Name;
    std::string Program;
    Statements Expected;
  } const rows[] = {
      {"rapid", "G0 X1 Y2 Z3", {"RAPID", "GOTO/  1.0000, 2.0000, 3.0000"}},
      {"clockwise arc",
       Lines({"G90 G17 G1 X0 Y0 Z0", "G2 X2 Y0 I1 J0"}),
       {"GOTO/  0.0000, 0.0000, 0.0000",
        "CIRCLE/  1.0000, 0.0000, 0.0000, 0.0000, 0.0000, -1.0000, 1.0000",
        "GOTO/  2.0000, 0.0000, 0.0000"}},
      {"counter-clockwise arc",
       Lines({"G1 X0 Y0 Z0", "G3 X2 Y0 I1 J0"}),
       {"GOTO/  0.0000, 0.0000, 0.0000",
        "CIRCLE/  1.0000, 0.0000, 0.0000, 0.0000, 0.0000, 1.0000, 1.0000",
        "GOTO/  2.0000, 0.0000, 0.0000"}},
      {"dwell", "G4 P2000", {"DELAY/ 2.000 "}},
      {"tool without change", "T5", {"SELCTL/ 5 "}},
      // Every GOTO holds absolute values: G91 and G90 write no MODE.
      {"modes", Lines({"G91", "G90", "G18"}), {"MODE/ ZXPLAN"}},
      {"start state writes nothing", Lines({"G90", "G17"}), {}},
      {"stop after a move", "G0 X1 Y1 M0", {"RAPID", "GOTO/  1.0000, 1.0000, 0.0000", "STOP"}},
      {"work offset", "G55", {"ORIGIN/ FIXTURE, 55 "}},
      {"cutter compensation left", "G41 D7", {"CUTCOM/ LEFT, 7 "}},
      {"cutter compensation right", "G42 D8", {"CUTCOM/ RIGHT, 8 "}},
      {"cutter compensation off", "G40", {"CUTCOM/ OFF"}},
      {"coolant",
       Lines({"M8", "M9", "M13"}),
       {"COOLNT/ ON", "COOLNT/ OFF", "SPINDL/ ON", "COOLNT/ ON"}},
      {"stops and ends", Lines({"M1", "M5", "M2", "M30"}), {"OPSTOP", "SPINDL/ OFF", "END", "END"}},
      {"units", Lines({"G20", "G21"}), {"UNITS/ INCHES", "UNITS/ MM"}},
      {"planes", Lines({"G19", "G17"}), {"MODE/ YZPLAN", "MODE/ XYPLAN"}},
      // G53 holds for its own block: the offset in force is on again after
      // its move, and a move on fewer axes goes to the control as it stands.
      {"machine coordinates alone", "G53", {}},
      {"machine move on every axis",
       "G53 G0 X1 Y2 Z3",
       {"ORIGIN/ FIXTUR, OFF", "RAPID", "GOTO/  1.0000, 2.0000, 3.0000", "ORIGIN/ FIXTURE, 54 "}},
      {"machine retract",
       Lines({"G55 G0 X1 Y2 Z3", "G53 G0 Z0"}),
       {"ORIGIN/ FIXTURE, 55 ", "RAPID", "GOTO/  1.0000, 2.0000, 3.0000", "INSERT G53 G0 Z0.0000"}},
      // Z in its own place: the Y the program never gives is where it stands.
      {"datum", "G92 X1 Z2", {"ORIGIN/ DATUM , 1.0000 , 0.0000 , 2.0000 "}},
      {"home without axes", "G28", {"GOHOME"}},
      // M98 L counts the runs: CALSUB carries the count (an L1 runs once).
      {"subprogram call", "M98 P100 L2", {"CALSUB/ 100 ,2 "}},
      {"subprogram call without a count", "M98 P100", {"CALSUB/ 100 "}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Body(ToApt(row.Program)), row.Expected);
  }
}

TEST(AptClWriter, ToolChangeTakesTheLengthOffsetOfALaterG43) {
  const auto body = Body(ToApt(Lines({"T5 M6", "G0 X0 Y0", "G43 H5 Z1.", "M30"})));
  EXPECT_EQ(body.front(), "LOADTL/ 5 , OSETNO, 5 ");
  // Not past the next tool change.
  const auto next = Body(ToApt(Lines({"T5 M6", "T6 M6", "G43 H6 Z1.", "M30"})));
  EXPECT_EQ(next.front(), "LOADTL/ 5 ");
}

TEST(AptClWriter, ProgramNumbersBecomePartnoThenDefsub) {
  const auto body = Body(ToApt(Lines({"O1000", "G0 X1", "O2000", "M99"})));
  EXPECT_EQ(body.front(), "PARTNO 1000 ");
  EXPECT_NE(std::find(body.begin(), body.end(), "DEFSUB/ 2000 "), body.end());
  EXPECT_EQ(body.back(), "ENDSUB");
}

TEST(AptClWriter, CycleStatementAndHome) {
  const auto body =
      Body(ToApt(Lines({"G0 X0 Y0 Z0.1", "G99 G81 X1 Y1 Z-1 R0.1 F5", "G80", "G91 G28 Z0"})));
  const Statements expected = {"RAPID", "GOTO/  0.0000, 0.0000, 0.1000",
                               "CYCLE/ DRILL, DEPTH, 1.1000, CLEAR, 0.1000, FEEDR, 5.0000, RETURN",
                               "FEDRAT/ 5.0000 ", "GOTO/  1.0000, 1.0000, 0.1000", "CYCLE/ OFF",
                               // The point G28 passes on its way home, as
                               // the move from where the tool stands it is.
                               "MODE/ INCR", "GOHOME/ ZAXIS, 0.0000 ", "MODE/ ABSOL"};
  EXPECT_EQ(body, expected);
}

// A GOTO names every axis: before the program has given Z, the XY rapid
// waits for it and goes out as one rapid, never as a plunge to Z0; a lathe
// program, which never gives Y, keeps Y at 0.
TEST(AptClWriter, TheFirstMoveInventsNoAxis) {
  // (The length offset no tool change took goes to the control as it
  // stands, before the rapid that waits for its Z.)
  EXPECT_EQ(Body(ToApt(Lines({"G54 G0 X0 Y0", "G43 H1 Z50.", "G1 Z-1. F100."}))),
            (Statements{"ORIGIN/ FIXTURE, 54 ", "INSERT G43 H1", "RAPID",
                        "GOTO/  0.0000, 0.0000, 50.0000", "FEDRAT/ 100.0000 ",
                        "GOTO/  0.0000, 0.0000, -1.0000"}));
  // A turning program (no Y word, G18): its X is a diameter, the GOTO the
  // true position.
  EXPECT_EQ(Body(ToApt(Lines({"G18 G0 X40. Z2.", "G1 X20. F.2"}))),
            (Statements{"MODE/ ZXPLAN", "RAPID", "GOTO/  20.0000, 0.0000, 2.0000",
                        "FEDRAT/ 0.2000 ", "GOTO/  10.0000, 0.0000, 2.0000"}));
}

// G80 G0 Z50.: the cycle ends and the tool rises, not diagonally later.
TEST(AptClWriter, TheBlockThatEndsACycleKeepsItsMove) {
  const auto body =
      Body(ToApt(Lines({"G0 X0 Y0 Z5.", "G81 X1. Y1. Z-1. R1. F50.", "G80 G0 Z50."})));
  ASSERT_GE(body.size(), 3u);
  EXPECT_EQ((Statements{body.end() - 3, body.end()}),
            (Statements{"CYCLE/ OFF", "RAPID", "GOTO/  1.0000, 1.0000, 50.0000"}));
}

// A cycle's L counts its runs: REPEAT only where it is more than one.
// Every hole an L count drills is a GOTO of its own, also on a later hole
// block, at the next increment under G91: no REPEAT drills them again.
TEST(AptClWriter, EveryHoleOfAnLCountIsAGoto) {
  const auto thrice = Body(ToApt(Lines({"G0 X0 Y0 Z5.", "G81 X1. Y1. Z-1. R1. L3 F50.", "G80"})));
  EXPECT_EQ(thrice, (Statements{"RAPID", "GOTO/  0.0000, 0.0000, 5.0000",
                                "CYCLE/ DRILL, DEPTH, 6.0000, CLEAR, 1.0000, FEEDR, 50.0000",
                                "FEDRAT/ 50.0000 ", "GOTO/  1.0000, 1.0000, 5.0000",
                                "GOTO/  1.0000, 1.0000, 5.0000", "GOTO/  1.0000, 1.0000, 5.0000",
                                "CYCLE/ OFF"}));
  // In G91 the R and Z in force count from the initial level (Z10) and from
  // the R plane: the later holes reach R12 and Z7, which the cycle states.
  const auto later =
      Body(ToApt(Lines({"G0 X0 Y0 Z10", "G99 G81 X10 Y10 Z-5 R2 F100", "G91 X10 L3", "G90 G80"})));
  const Statements holes(later.begin() + 4, later.end() - 1);
  EXPECT_EQ(holes,
            (Statements{"GOTO/  10.0000, 10.0000, 10.0000",
                        "CYCLE/ DRILL, DEPTH, 3.0000, CLEAR, 12.0000, RETURN",
                        "GOTO/  20.0000, 10.0000, 10.0000", "GOTO/  30.0000, 10.0000, 10.0000",
                        "GOTO/  40.0000, 10.0000, 10.0000"}));
}

TEST(AptClWriter, SpindleBeforeAnySpeedLeavesTheSpeedOut) {
  EXPECT_EQ(Body(ToApt(Lines({"M3", "S1200 M4", "M3"}))),
            (Statements{"SPINDL/ CLW", "SPINDL/ 1200, CCLW", "SPINDL/ 1200, CLW"}));
}

TEST(AptClWriter, UnconvertedBlocksAreAptComments) {
  const std::string text = "G1 X(1)";
  auto bad = testing::BlankRecord(1);
  bad.Errors = ErrorBits::UnreadableValue;
  const auto lines = testing::WriteRecords(WriteAptCl, {bad}, text, 4);
  EXPECT_EQ(lines, (Statements{kHead, "$$ Not converted: G1 X(1) ***********", "FINI"}));
}

TEST(AptClWriter, OutputReadsBackWithTheSamePath) {
  ConversionSettings s = WholeNumbers();
  s.Comments = true;
  const std::string program =
      Lines({"O1000 (PLATE)", "G21 G17 G90", "T2 M6", "S3000 M3", "G0 X0 Y0 Z5", "G1 Z-1 F100",
             "G1 X20", "G2 X30 Y10 I20 J10", "G3 X20 Y20 I20 J10", "G1 X0 Y20", "/G1 X0 Y0",
             "G0 Z5", "G81 X5 Y5 Z-3 R1 F50", "X15", "G80", "M5", "M30", ""});
  const std::string apt =
      RunConversion(testing::Request(FileTypeGCode, OutputAptCl, program, s)).Text;
  std::vector<CorvelleExportRecMemory> records;
  const AptReadStatus status = ReadAptClProgram(apt, NcContext(), AptReaderOptions{}, records);
  EXPECT_TRUE(status.Complete) << status.FirstErrorMessage << " at line " << status.FirstErrorLine
                               << "\n"
                               << apt;
  // The arcs and the end points come back.
  int arcs = 0;
  double lastX = 0, lastY = 0;
  for (const auto& r : records) {
    if (r.GCodes & (GCodeBits::G2 | GCodeBits::G3)) ++arcs;
    if (IsMotionRecord(r, 1)) {
      lastX = r.X;
      lastY = r.Y;
    }
  }
  EXPECT_EQ(arcs, 2);
  EXPECT_DOUBLE_EQ(lastX, 15.0);
  EXPECT_DOUBLE_EQ(lastY, 5.0);
}

}  // namespace
}  // namespace corvelle::analysis

namespace corvelle::analysis {
namespace {

// A label called twice runs where each call stands: its increments are
// written from there, not once from one walk through the body.
TEST(AptClWriter, ConversationalLabelCallsRunWhereTheyAreCalled) {
  const std::string conv =
      Lines({"BEGIN PGM 9 MM", "L X+0 Y+0 Z+5 R0 FMAX", "L X+50 Y+0 FMAX", "L Z-1 F100",
             "CALL LBL 1", "L Z+5 FMAX", "L X+50 Y+50 FMAX", "L Z-1 F100", "CALL LBL 1",
             "L Z+5 FMAX", "M30", "LBL 1", "L IX+10", "L IY+10", "LBL 0", "END PGM 9 MM"});
  const auto body = Body(testing::Convert(FileTypeConversational, OutputAptCl, conv));
  for (const char* goTo : {"GOTO/  60.0000, 0.0000, -1.0000", "GOTO/  60.0000, 10.0000, -1.0000",
                           "GOTO/  60.0000, 50.0000, -1.0000", "GOTO/  60.0000, 60.0000, -1.0000"})
    EXPECT_EQ(std::count(body.begin(), body.end(), goTo), 1) << goTo;
  for (const Statements::value_type& s : body) {
    EXPECT_FALSE(s.starts_with("CALSUB")) << s;
    EXPECT_FALSE(s.starts_with("DEFSUB")) << s;
  }
}

}  // namespace
}  // namespace corvelle::analysis

namespace corvelle::analysis {
namespace {

// Our statements stay on the 72 card columns an APT reader takes: a longer
// one goes on after "$", and our reader joins it back whole (a CYCLE that
// lost its RETURN past column 72 drilled G98 for G99). So do the texts: an
// INSERT block goes on the same way, whole for the control; a comment, the
// header and its notes go on in lines of their own kind.
TEST(AptClWriter, LongStatementsGoOnInContinuationLines) {
  const std::string comment =
      "(CLAMP THE PLATE ON THE SECOND VISE AND CHECK THE STOP BEFORE THE FIRST HOLE IS DRILLED)";
  const std::string program = testing::Lines(
      {"G21 G17 G90 G54", comment, "G0 X0 Y0 Z100.",
       "G99 G83 X1000. Y1000. Z-125. R52.5 Q12.5 F1500.", "X1200.", "G80", "G0 Z100.",
       "G2 X1300. Y1100. I-100. J-100. F1200.",
       // A chip-breaking cycle has no CYCLE name: its hole goes as INSERT.
       "G99 G73 X1000.12345 Y1000.12345 Z-125.12345 R52.5 Q12.5 F1500.", "G80", "M30"});
  ConversionRequest request = testing::Request(FileTypeGCode, OutputAptCl, program);
  const std::string longPath =
      "/home/user/customers/northfield-precision/parts/2026/bracket-left-hand-rev-c.nc";
  request.SourceName = longPath;
  const std::string text = RunConversion(request).Text;
  const std::vector<std::string> apt = testing::SplitCrLf(text);
  bool continued = false;
  for (const std::string& line : apt) {
    EXPECT_LE(line.size(), kAptCardColumns) << line;
    continued = continued || line.ends_with("$");
  }
  EXPECT_TRUE(continued) << text;
  std::vector<CorvelleExportRecMemory> records;
  AptReaderOptions options;
  options.KeepPrint = true;
  EXPECT_TRUE(ReadAptClProgram(text, NcContext(), options, records).Complete) << text;

  // Read back into G-code: the inserted block is one block, the comment
  // two closed comments of the same words.
  const std::vector<std::string> back = testing::Convert(FileTypeAptCl, OutputGCodeRelative, text);
  const auto has = [&](const std::string& line) {
    return std::find(back.begin(), back.end(), line) != back.end();
  };
  EXPECT_TRUE(has("G99 G73 X1000.1235 Y1000.1235 Z-125.1235 R52.5000 Q12.5000 F1500.0000"))
      << ::testing::PrintToString(back);
  const auto clamp = std::find_if(back.begin(), back.end(),
                                  [](const std::string& l) { return l.starts_with("(CLAMP"); });
  ASSERT_NE(clamp, back.end()) << ::testing::PrintToString(back);
  ASSERT_NE(clamp + 1, back.end());
  EXPECT_EQ(clamp->substr(0, clamp->size() - 1) + " " + (clamp + 1)->substr(1), comment);
  // The header names the whole path over its lines.
  std::string header;
  for (const std::string& line : apt)
    if (line.starts_with("PARTNO ")) header += line.substr(7);
  EXPECT_NE(header.find(longPath), std::string::npos) << header;
}

// An arc that goes to the control as its block (where the tool stands is the
// control's to know) names its centre form on a line before it; after it the
// control is switched back to centres from the start, which the CIRCLEs a
// post writes rely on.
TEST(AptClWriter, AnInsertedAbsoluteCentreArcSwitchesTheModeBack) {
  const Statements body = Body(ToApt(Lines({"G54 G0 X0 Y0 Z5", "G55", "G90.1 G2 X10 Y0 I5 J0 F100",
                                            "G0 X0 Y0 Z5", "G2 X10 Y0 I5 J0", "M30"})));
  const auto arc =
      std::find(body.begin(), body.end(), "INSERT G2 X10.0000 Y0.0000 I5.0000 J0.0000");
  ASSERT_NE(arc, body.end()) << ::testing::PrintToString(body);
  ASSERT_NE(arc, body.begin());
  EXPECT_EQ(*(arc - 1), "INSERT G90.1");
  ASSERT_NE(arc + 1, body.end());
  EXPECT_EQ(*(arc + 1), "INSERT G91.1");
}

// A CIRCLE's centre lies on the arc's own level: an absolute centre (G90.1)
// gives none, and neither 0 nor the level of an arc before it is that level.
TEST(AptClWriter, CircleCentreLiesOnTheArcsLevel) {
  const Statements body =
      Body(ToApt(Lines({"G0 X0 Y0 Z5", "G90.1", "G1 Z-2 F100", "G2 X10 Y0 I5 J0",
                        "G18 G2 X0 Z-2 I5 K-2", "G17 G0 Z7", "G2 X10 Y0 I5 J0", "M30"})));
  Statements circles;
  for (const std::string& s : body)
    if (s.starts_with("CIRCLE/")) circles.push_back(s);
  EXPECT_EQ(circles,
            (Statements{"CIRCLE/  5.0000, 0.0000, -2.0000, 0.0000, 0.0000, -1.0000, 5.0000",
                        "CIRCLE/  5.0000, 0.0000, -2.0000, 0.0000, -1.0000, 0.0000, 5.0000",
                        "CIRCLE/  5.0000, 0.0000, 7.0000, 0.0000, 0.0000, -1.0000, 5.0000"}));
}

}  // namespace
}  // namespace corvelle::analysis

namespace corvelle::analysis {
namespace {

// A conversational block no statement can say is its "Not converted" line
// alone, as the G-code output writes it: no live statement beside it.
TEST(AptClWriter, ConversationalBlocksThatCannotBePlacedAreNamedOnly) {
  struct Row {
    const char* Name;
    std::string Program;
    std::string Named;
    std::string Never;  // the start of no statement of the output
  } const rows[] = {
      // Where the tool stands is unknown before the first move: the shift
      // computed from the reader's guessed start names no real datum.
      {"a datum shift before the tool's place is known",
       Lines({"BEGIN PGM 1 MM", "CYCL DEF 7.0 DATUM SHIFT", "CYCL DEF 7.1 X+50",
              "CYCL DEF 7.2 Y+50", "L X+0 Y+0 Z+5 R0 FMAX", "L X+10 F100", "END PGM 1 MM"}),
       "$$ Not converted: CYCL DEF 7.0 DATUM SHIFT ***********", "ORIGIN/ DATUM"},
      // X+Q1 moves to the parameter's value, not to X1.
      {"a Q parameter's word",
       Lines({"BEGIN PGM 1 MM", "L X+0 Y+0 Z+5 R0 FMAX", "L X+Q1 F100", "L Y+10", "END PGM 1 MM"}),
       "$$ Not converted: L X+Q1 F100 ***********", "GOTO/  1.0000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const Statements body =
        Body(testing::Convert(FileTypeConversational, OutputAptCl, row.Program));
    EXPECT_NE(std::find(body.begin(), body.end(), row.Named), body.end())
        << ::testing::PrintToString(body);
    for (const std::string& s : body) EXPECT_FALSE(s.starts_with(row.Never)) << s;
  }
}

}  // namespace
}  // namespace corvelle::analysis

namespace corvelle::analysis {
namespace {

// A block an older post wrote without blanks goes on over cards broken
// before an address letter, as a statement breaks before a minor word:
// every card within the 72 columns a reader keeps, and the block read back
// whole. So does one with a single blank early in it.
TEST(AptClWriter, ABlockWithoutBlanksBreaksBeforeAnAddressLetter) {
  const std::string block =
      "G65P9810X123.456Y-234.567Z-345.678A1.B2.C3.D4.E5.F6.H7.I8.J9.K10.M11.Q12.R2.";
  for (const std::string& source : {block, "G65 " + block.substr(3)}) {
    SCOPED_TRACE(source);
    const std::string apt = RunConversion(testing::Request(FileTypeGCode, OutputAptCl,
                                                           Lines({"G0 X0 Y0 Z5.", source, "M30"})))
                                .Text;
    int cards = 0;
    for (const std::string& line : testing::SplitCrLf(apt)) {
      EXPECT_LE(line.size(), kAptCardColumns) << line;
      cards += line.starts_with("INSERT G65") || line.starts_with("    ") ? 1 : 0;
      // A continuation card starts with an address letter: no word is cut.
      if (line.starts_with("    ")) {
        EXPECT_TRUE(IsAsciiAlpha(line[4])) << line;
      }
    }
    EXPECT_GE(cards, 2) << apt;
    const std::vector<std::string> back = testing::Convert(FileTypeAptCl, OutputGCodeRelative, apt);
    EXPECT_NE(std::find(back.begin(), back.end(), source), back.end())
        << ::testing::PrintToString(back);
  }
}

// A long path in the head breaks between the names it is made of, never in
// the middle of one.
TEST(AptClWriter, ThePartNumberBreaksBetweenNames) {
  ConversionRequest request = testing::Request(FileTypeGCode, OutputAptCl, "G0 X0 Y0 Z5.\r\nM30");
  request.SourceName =
      "/home/user/customers/northfield_precision_engineers/parts/2026/bracket_left_hand_rev_c.nc";
  const std::string text = RunConversion(request).Text;
  const std::string head = "Converted from: " + request.SourceName;
  std::size_t at = 0;
  for (const std::string& line : testing::SplitCrLf(text)) {
    if (!line.starts_with("PARTNO ")) continue;
    EXPECT_LE(line.size(), kAptCardColumns) << line;
    // Each piece is the head's next piece, ending at a blank or after a
    // separator of the path.
    const std::string piece = line.substr(7);
    ASSERT_EQ(head.compare(at, piece.size(), piece), 0) << piece;
    at += piece.size();
    if (at < head.size()) {
      EXPECT_TRUE(head[at] == ' ' || std::string("/_-.").find(piece.back()) != std::string::npos)
          << piece;
      if (head[at] == ' ') ++at;
    }
  }
  EXPECT_EQ(at, head.size());
}

}  // namespace
}  // namespace corvelle::analysis
