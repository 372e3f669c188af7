// The conversational writer: lines for the records, and output its own reader takes.
#include "analysis/conv_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "conversion_test_support.h"
#include "ncmodel/conv_reader.h"

namespace corvelle::analysis {
namespace {

using testing::Lines;
using Output = std::vector<std::string>;

const std::string kHead = "; Converted from: " + std::string(testing::kSourcePath);

Output ToConv(const std::string& program, int fileType = FileTypeGCode) {
  ConversionSettings s;
  s.DecimalsAssumed = 0;
  return testing::Convert(fileType, OutputConversational, program, s);
}

// The lines between "BEGIN PGM XXXXXX ..." and "END PGM".
Output Body(const Output& lines) {
  EXPECT_GE(lines.size(), 3u);
  if (lines.size() < 3) return {};
  EXPECT_EQ(lines[0], kHead);
  EXPECT_EQ(lines.back(), "END PGM");
  // Whole-number programs get the note on numbers without a decimal point.
  const bool note = lines.size() > 3 && (lines[2] == "; " + DecimalsAssumedRuleText(0) ||
                                         lines[2].starts_with("; Turning program"));
  return {lines.begin() + (note ? 3 : 2), lines.end() - 1};
}

TEST(ConversationalWriter, NoRecordsGiveHeadAndEnd) {
  EXPECT_EQ(testing::WriteRecords(WriteConversational, {}, "", 7),
            (Output{kHead, "BEGIN PGM XXXXXX ", "END PGM"}));
}

TEST(ConversationalWriter, LinesOfSingleBlocks) {
  struct Row {
    const char* Name;
    std::string Program;
    Output Expected;
  } const rows[] = {
      {"rapid then feed",
       Lines({"G0 X10 Y5", "G1 X20 F200."}),
       {"L X+10.0000  Y+5.0000  FMAX", "L X+20.0000  F200.000 ", ""}},
      // The first move names every axis it gives, 0 or not: nothing is
      // known of where the tool stands before it.
      {"clockwise arc",
       Lines({"G1 X0 Y0 Z0", "G2 X10 Y0 I5 J0"}),
       {"L X+0.0000  Y+0.0000  Z+0.0000 ", "CC X+5.0000  Y+0.0000 ", "C X+10.0000  DR-"}},
      {"first move",
       "G54 G0 X0 Y0",
       {"; Cycle parameters must be completed manually ***********", "CYCL DEF 7.0 DATUM SHIFT",
        "CYCL DEF 7.1 #XXX  ; Input block: G54 G0 X0 Y0", "", "L X+0.0000  Y+0.0000  FMAX"}},
      {"incremental move", Lines({"G1 X10", "G91 G1 X5"}), {"L X+10.0000 ", "L IX+5.0000 "}},
      // Our conversational reader takes "/L" for the block-delete mark alone
      // and reads no move in it: the check names the block (a finding
      // between the writer and the reader, not yet mended).
      {"block delete",
       "/G1 X1",
       {"/L X+1.0000 ",
        ";( Not converted: runs differently: its move is left out: /G1 X1 ***********)"}},
      {"M functions",
       Lines({"M0", "M1", "M3", "M4", "M5", "M8", "M9", "M30"}),
       {"M00", "", "M01", "", "M03", "", "M04", "", "M05", "", "M08", "", "M09", "", "M02", ""}},
      {"compensation right then off",
       Lines({"G42", "G1 X1", "G40", "G1 X2"}),
       {"L X+1.0000  RR", "L X+2.0000  R0"}},
      {"dwell", "G4 P1500", {"CYCL DEF 9.0 DWELL TIME", "CYCL DEF 9.1 DWELL 1.500 ", ""}},
      // A call of a subprogram the program does not hold runs one the
      // control holds: CALL LBL would call a label of the output, which it
      // lacks. The call is named.
      {"call of the control's subprogram",
       "M98 P20 L3",
       {";( Not converted: M98 P20 L3 ***********)", ""}},
      {"call run no times", "M98 P20 L0", {}},
      {"reference return", "G28 Z0", {";( Not converted: G28 Z0 ***********)"}},
      {"tool axis of the plane", Lines({"G18", "T1 M6"}), {"TOOL CALL 1 Y", ""}},
      {"compensation with the next move", Lines({"G41", "G1 X1"}), {"L X+1.0000  RL"}},
      // G92 X0 Y0 where the tool stands at 1, 1: the datum moves by 1, 1.
      {"datum shift",
       Lines({"G1 X1 Y1", "G92 X0 Y0", "G1 X1 Y1"}),
       {"L X+1.0000  Y+1.0000 ", "CYCL DEF 7.0 DATUM SHIFT", "CYCL DEF 7.1 X+1.0000",
        "CYCL DEF 7.2 Y+1.0000", "", "L X+1.0000  Y+1.0000 "}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Body(ToConv(row.Program)), row.Expected);
  }
}

TEST(ConversationalWriter, RapidWithANewFeedKeepsFmaxOnItsLine) {
  const auto body = Body(ToConv(Lines({"G0 X10 F500.", "G1 X20"})));
  EXPECT_EQ(body, (Output{"L X+10.0000  FMAX", "L X+20.0000  F500.000 ", ""}));
}

TEST(ConversationalWriter, IncrementalAfterACycleEndWritesAbsolute) {
  const auto body =
      Body(ToConv(Lines({"G0 X1 Y1 Z1", "G81 X2 Y2 Z-1 R1", "G80", "G91 G0 X1", "G0 X1"})));
  // After G80 nothing was written: the first move names its axes absolute,
  // the next one moves incrementally again.
  EXPECT_NE(std::find(body.begin(), body.end(), "L X+3.0000  Y+2.0000  Z+1.0000  FMAX"), body.end())
      << ::testing::PrintToString(body);
  EXPECT_NE(std::find(body.begin(), body.end(), "L IX+1.0000  FMAX"), body.end())
      << ::testing::PrintToString(body);
  for (const auto& l : body) EXPECT_LT(l.size(), 200u) << l;
}

// G80 G0 Z50.: the cycle ends and the tool rises.
TEST(ConversationalWriter, TheBlockThatEndsACycleKeepsItsMove) {
  const auto lines = ToConv(Lines({"G0 X0 Y0 Z5.", "G81 X1. Y1. Z-1. R1. F50.", "G80 G0 Z50."}));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "L X+1.0000  Y+1.0000  Z+50.0000  FMAX");
}

TEST(ConversationalWriter, ToolCallUnitsAndProgramNumbers) {
  const auto lines = ToConv(Lines({"O1000", "G21", "T3 M6", "S1200 M3", "G20", "M30"}));
  ASSERT_GE(lines.size(), 2u);
  // The program's own number names it in its one BEGIN PGM line.
  EXPECT_EQ(lines[1], "BEGIN PGM 1000 MM");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("BEGIN PGM"); }),
            1);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TOOL CALL 3 Z S1200"), lines.end());
  // The tool change's own speed goes with it; none after it, none is said.
  const auto ownSpeed = ToConv(Lines({"T3 M6 S1200", "M30"}));
  EXPECT_NE(std::find(ownSpeed.begin(), ownSpeed.end(), "TOOL CALL 3 Z S1200"), ownSpeed.end());
  const auto noSpeed = ToConv(Lines({"T3 M6", "M30"}));
  EXPECT_NE(std::find(noSpeed.begin(), noSpeed.end(), "TOOL CALL 3 Z"), noSpeed.end());
}

TEST(ConversationalWriter, AptPrintAndInsertStatements) {
  const auto lines = ToConv(Lines({"PPRINT HELLO", "INSERT G49", "FINI"}), FileTypeAptCl);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "; HELLO"), lines.end())
      << ::testing::PrintToString(lines);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "; Not converted: INSERT G49 ***********)"),
            lines.end());
}

TEST(ConversationalWriter, OutputReadsBackWithTheSamePath) {
  const std::string program =
      Lines({"G21 G17 G90", "T2 M6", "S3000 M3", "G0 X0 Y0 Z5", "G1 Z-1 F100", "G1 X20",
             "G2 X30 Y10 I20 J10", "G3 X20 Y20 I20 J10", "G1 X0 Y20", "G91 G1 X5 Y-5", "G90 G0 Z5",
             "M30"});
  ConversionSettings s;
  s.DecimalsAssumed = 0;
  s.Comments = true;
  const std::string conv =
      RunConversion(testing::Request(FileTypeGCode, OutputConversational, program, s)).Text;
  std::vector<CorvelleExportRecMemory> records;
  ReadConversationalProgram(conv, NcContext(), ConversationalReadOptions{}, records);
  std::vector<std::array<double, 3>> ends;
  int arcs = 0;
  for (const auto& r : records) {
    EXPECT_EQ(r.Errors, 0u) << "line " << r.Line << "\n" << conv;
    if (r.GCodes & (GCodeBits::G2 | GCodeBits::G3)) ++arcs;
    if (r.GCodes & GCodeBits::Motion) ends.push_back({r.X, r.Y, r.Z});
  }
  EXPECT_EQ(arcs, 2);
  ASSERT_FALSE(ends.empty());
  EXPECT_EQ(ends.back(), (std::array<double, 3>{5, 15, 5}));
}

}  // namespace
}  // namespace corvelle::analysis
