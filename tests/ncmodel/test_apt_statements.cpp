// Statements of an APT CL program that do not move the tool.
#include <gtest/gtest.h>

#include "apt_test_support.h"

namespace corvelle::apt_test {
namespace {

using namespace GCodeBits;
using namespace MCodeBits;
namespace CF = ContentFlagBits;
// Expected error bit for values that cannot be read. A case with .errors = 0 asserts that a
// statement is accepted without it.
constexpr std::uint32_t kErr = ErrorBits::UnreadableValue;
// Short name for UnsetValue, used to assert that a field stays unset, as for the offset after a
// plain LOADTL.
constexpr double kUnset = UnsetValue;

// Tool, offset, dwell, cutter compensation, machine function and subprogram statements.
std::vector<RecordCase> ToolAndFunctionCases() {
  // LOADTL states M6 with T. OSETNO adds H, with offset 0 when no number follows; in
  // LOADTL/5,LENGTH,4,OSETNO,12 the offset is 12 and LENGTH,4 is skipped. SELCTL sets only T.
  // DELAY/2.5 becomes G4 P2500, seconds times 1000. CUTCOM/RIGHT with no number takes D from the
  // loaded tool, 7; with neither, G41 is kept but marked. Minor words must be upper case, unlike
  // major words. AUXFUN and PREFUN put their number in OffsetNumber. CALSUB, ENDSUB and DEFSUB
  // need kept print statements, while INSERT always becomes a print record and expects 2 in
  // OffsetNumber.
  return {
      {.name = "LOADTL sets the tool and M6",
       .lines = {"LOADTL/5"}, .records = 1,
       .letters = L("MT"), .mcodes = M6, .content = 0, .errors = 0,
       .values = {APT_FIELD(Tool, 5), APT_FIELD(OffsetNumber, kUnset)}},
      {.name = "LOADTL with OSETNO and no number",
       .lines = {"LOADTL/5,OSETNO"}, .records = 1,
       .letters = L("MTH"), .content = CF::HValue,
       .values = {APT_FIELD(Tool, 5), APT_FIELD(OffsetNumber, 0)}},
      {.name = "LOADTL with OSETNO and a number",
       .lines = {"LOADTL/5,LENGTH,4,OSETNO,12"}, .records = 1,
       .letters = L("MTH"), .content = CF::HValue,
       .values = {APT_FIELD(OffsetNumber, 12)}},
      {.name = "SELCTL with a number",
       .lines = {"SELCTL/3"}, .records = 1, .letters = L("T"), .errors = 0,
       .values = {APT_FIELD(Tool, 3)}},
      {.name = "SELCTL/A is marked and sets no tool",
       .lines = {"SELCTL/A"}, .records = 1, .letters = 0, .errors = kErr,
       .values = {APT_FIELD(Tool, kUnset)}},
      {.name = "DELAY in seconds becomes P in milliseconds",
       .lines = {"DELAY/2.5"}, .records = 1, .letters = L("GP"), .gcodes = G4,
       .values = {APT_FIELD(P, 2500)}},
      {.name = "DELAY without a value is marked",
       .lines = {"DELAY"}, .records = 1, .letters = 0, .gcodes = 0, .errors = kErr},
      {.name = "CUTCOM/LEFT with an offset number",
       .lines = {"CUTCOM/LEFT,5"}, .records = 1, .letters = L("GD"), .gcodes = G41,
       .content = CF::DValue, .errors = 0, .values = {APT_FIELD(OffsetNumber, 5)}},
      {.name = "CUTCOM/RIGHT takes the tool number",
       .lines = {"LOADTL/7", "CUTCOM/RIGHT"}, .records = 2, .letters = L("GD"), .gcodes = G42,
       .errors = 0, .values = {APT_FIELD(OffsetNumber, 7)}},
      {.name = "CUTCOM/LEFT without number or tool is marked",
       .lines = {"CUTCOM/LEFT"}, .records = 1, .gcodes = G41, .errors = kErr},
      {.name = "CUTCOM/OFF",
       .lines = {"CUTCOM/OFF"}, .records = 1, .letters = L("G"), .gcodes = G40},
      {.name = "minor words keep their case: CUTCOM/left matches nothing",
       .lines = {"CUTCOM/left,5"}, .records = 0},
      {.name = "CUTCOM with a plane only", .lines = {"CUTCOM/XYPLAN"}, .records = 0},
      {.name = "OPSTOP", .lines = {"OPSTOP"}, .records = 1, .letters = L("M"), .mcodes = M1},
      {.name = "STOP", .lines = {"STOP"}, .records = 1, .letters = L("M"), .mcodes = M0},
      {.name = "END", .lines = {"END"}, .records = 1, .letters = L("M"), .mcodes = M30},
      {.name = "AUXFUN with a number",
       .lines = {"AUXFUN/8"}, .records = 1, .letters = 0, .content = CF::AuxFunction,
       .values = {APT_FIELD(OffsetNumber, 8)}},
      {.name = "AUXFUN without a number appends nothing", .lines = {"AUXFUN"}, .records = 0},
      {.name = "PREFUN with a number",
       .lines = {"PREFUN/17"}, .records = 1, .content = CF::PrepFunction,
       .values = {APT_FIELD(OffsetNumber, 17)}},
      {.name = "CALSUB with number and repeat",
       .lines = {"CALSUB/5,2"}, .records = 1, .keepPrint = true, .letters = L("MPL"),
       .mcodes = M98, .values = {APT_FIELD(P, 5), APT_FIELD(CycleL, 2)}},
      {.name = "CALSUB is passed over without print statements",
       .lines = {"CALSUB/5,2", "ENDSUB", "DEFSUB/7"}, .records = 0},
      {.name = "CALSUB without a number is marked",
       .lines = {"CALSUB/A"}, .records = 1, .keepPrint = true, .letters = 0, .errors = kErr},
      {.name = "ENDSUB",
       .lines = {"ENDSUB"}, .records = 1, .keepPrint = true, .letters = L("M"), .mcodes = M99},
      {.name = "DEFSUB",
       .lines = {"DEFSUB/7"}, .records = 1, .keepPrint = true, .letters = L("O"),
       .values = {APT_FIELD(Subprogram, 7)}},
      {.name = "INSERT is a print record even without print statements",
       .lines = {"INSERT/G4 P1"}, .records = 1, .content = CF::PrintRecord,
       .values = {APT_FIELD(OffsetNumber, 2)}},
      {.name = "a major word outside the table is passed over",
       .lines = {"PARTNO/TEST", "REMARK", "MACHIN/MILL,1"}, .records = 0},
  };
}

// Spindle, coolant, units, mode and work origin statements.
std::vector<RecordCase> SpindleCoolantUnitsCases() {
  // After SPINDL/1200,CCLW, SPINDL/OFF gives M5 and the record still holds S 1200; SPINDL/ON with
  // no earlier speed has no S. UNITS goes to the second G-code word as G20 or G21, with the first
  // word left at 0. ORIGIN/FIXTUR takes 1 as G54 and 57 as itself, and rejects 10 or no value. It
  // treats 0 or OFF as G53 with the work offset unset. ORIGIN/DATUM,1,A keeps X 1 and sets the
  // error bit.
  return {
      {.name = "SPINDL counter-clockwise",
       .lines = {"SPINDL/1200,CCLW"}, .records = 1, .letters = L("MS"), .mcodes = M4,
       .values = {APT_FIELD(Speed, 1200)}},
      {.name = "SPINDL/OFF keeps the speed letter",
       .lines = {"SPINDL/1200,CCLW", "SPINDL/OFF"}, .records = 2, .letters = L("MS"),
       .mcodes = M5, .values = {APT_FIELD(Speed, 1200)}},
      {.name = "SPINDL with RPM and CLW",
       .lines = {"SPINDL/RPM,1500,CLW"}, .records = 1, .letters = L("MS"), .mcodes = M3,
       .values = {APT_FIELD(Speed, 1500)}},
      {.name = "SPINDL/ON before any speed has no S",
       .lines = {"SPINDL/ON"}, .records = 1, .letters = L("M"), .mcodes = M3},
      {.name = "SPINDL without items appends nothing", .lines = {"SPINDL"}, .records = 0},
      {.name = "COOLNT/ON", .lines = {"COOLNT/ON"}, .records = 1, .letters = L("M"), .mcodes = M8},
      {.name = "COOLNT/FLOOD", .lines = {"COOLNT/FLOOD"}, .records = 1, .mcodes = M8},
      {.name = "COOLNT/OFF", .lines = {"COOLNT/OFF"}, .records = 1, .mcodes = M9},
      {.name = "COOLNT/MIST matches nothing", .lines = {"COOLNT/MIST"}, .records = 0},
      {.name = "UNITS/INCHES",
       .lines = {"UNITS/INCHES"}, .records = 1, .letters = L("G"), .gcodes = 0,
       .gcodes2 = GCode2Bits::G20},
      {.name = "UNITS/MM", .lines = {"UNITS/MM"}, .records = 1, .gcodes2 = GCode2Bits::G21},
      {.name = "UNITS/FEET", .lines = {"UNITS/FEET"}, .records = 0},
      {.name = "MODE/INCR sets only G91",
       .lines = {"MODE/INCR"}, .records = 1, .letters = L("G"), .gcodes = G91},
      {.name = "MODE with plane and units",
       .lines = {"MODE/ZXPLAN,MM"}, .records = 1, .gcodes = G18,
       .gcodes2 = GCode2Bits::G21},
      {.name = "ORIGIN/FIXTUR,1 is G54",
       .lines = {"ORIGIN/FIXTUR,1"}, .records = 1, .letters = L("G"), .gcodes = G54to59,
       .values = {APT_FIELD(WorkOffset, 54)}},
      {.name = "ORIGIN/FIXTUR,57",
       .lines = {"ORIGIN/FIXTUR,57"}, .records = 1, .gcodes = G54to59,
       .values = {APT_FIELD(WorkOffset, 57)}},
      {.name = "ORIGIN/FIXTUR,10 appends nothing", .lines = {"ORIGIN/FIXTUR,10"}, .records = 0},
      {.name = "ORIGIN/FIXTUR,0 is G53",
       .lines = {"ORIGIN/FIXTUR,0"}, .records = 1, .gcodes = G53 | G54to59,
       .values = {APT_FIELD(WorkOffset, kUnset)}},
      {.name = "ORIGIN/FIXTUR,OFF is G53",
       .lines = {"ORIGIN/FIXTUR,OFF"}, .records = 1, .gcodes = G53 | G54to59},
      {.name = "ORIGIN/FIXTUR without a value appends nothing",
       .lines = {"ORIGIN/FIXTUR"}, .records = 0},
      {.name = "ORIGIN/DATUM alone",
       .lines = {"ORIGIN/DATUM"}, .records = 1, .letters = L("G"), .gcodes = G92},
      {.name = "ORIGIN/DATUM with a shift",
       .lines = {"ORIGIN/DATUM,1,2,3"}, .records = 1, .letters = L("GXYZ"), .gcodes = G92,
       .values = {APT_FIELD(X, 1), APT_FIELD(Y, 2), APT_FIELD(Z, 3)}},
      {.name = "ORIGIN/DATUM with a word among the values",
       .lines = {"ORIGIN/DATUM,1,A"}, .records = 1, .letters = L("GX"), .errors = kErr},
  };
}

// Feed, optional skip and print statements, whose effect lands on later records or on print
// records.
std::vector<RecordCase> FeedSkipAndPrintCases() {
  // FEDRAT makes no record of its own; its value goes with F on the next record, whether the unit
  // word comes before or after it. An unreadable or missing feed is dropped without setting the
  // error bit. OPSKIP/ON adds the BlockDelete bit to later records until OPSKIP/OFF. Print text
  // needs at least one non-blank character, so PPRINT alone and $$ with only blanks give nothing.
  // Print records appear only when print statements are kept.
  return {
      {.name = "FEDRAT alone appends nothing", .lines = {"FEDRAT/IPM,20"}, .records = 0},
      {.name = "the feed goes with the next record",
       .lines = {"FEDRAT/20", "STOP"}, .records = 1, .letters = L("MF"),
       .values = {APT_FIELD(Feed, 20)}},
      {.name = "the feed may follow its unit word",
       .lines = {"FEDRAT/20,IPM", "STOP"}, .records = 1, .letters = L("MF"),
       .values = {APT_FIELD(Feed, 20)}},
      {.name = "an unreadable feed changes nothing",
       .lines = {"FEDRAT/ABC", "FEDRAT", "FEDRAT/IPM", "STOP"}, .records = 1,
       .letters = L("M"), .errors = 0, .values = {APT_FIELD(Feed, kUnset)}},
      {.name = "OPSKIP/ON marks the records",
       .lines = {"OPSKIP/ON", "GOTO/1,2,3"}, .records = 1,
       .letters = L("GXYZ") | LetterBits::BlockDelete},
      {.name = "OPSKIP/OFF ends the marks",
       .lines = {"OPSKIP/ON", "OPSKIP/OFF", "GOTO/1,2,3"}, .records = 1,
       .letters = L("GXYZ")},
      {.name = "PPRINT with text",
       .lines = {"PPRINT  HELLO "}, .records = 1, .keepPrint = true, .letters = 0,
       .content = CF::PrintRecord, .values = {APT_FIELD(OffsetNumber, 1)}},
      {.name = "lower-case pprint",
       .lines = {"pprint x"}, .records = 1, .keepPrint = true, .content = CF::PrintRecord},
      {.name = "$$ with one character",
       .lines = {"$$X"}, .records = 1, .keepPrint = true, .content = CF::PrintRecord,
       .values = {APT_FIELD(OffsetNumber, 1)}, .line = 1},
      {.name = "PPRINT without text makes no record",
       .lines = {"PPRINT", "$$  "}, .records = 0, .keepPrint = true},
      {.name = "print statements are passed over unless kept",
       .lines = {"PPRINT HELLO", "$$ comment"}, .records = 0},
  };
}

TEST(AptStatements, ToolsAndFunctions) {
  for (const RecordCase& c : ToolAndFunctionCases()) CheckCase(c);
}

TEST(AptStatements, SpindleCoolantUnitsOrigin) {
  for (const RecordCase& c : SpindleCoolantUnitsCases()) CheckCase(c);
}

TEST(AptStatements, FeedOptionalSkipAndPrint) {
  for (const RecordCase& c : FeedSkipAndPrintCases()) CheckCase(c);
}

// Marks made by statements that complete no record reach the vector only in
// the record of a pending arc.
TEST(AptStatements, MarkWithoutRecordTravelsWithPendingArc) {
  // The AUXFUN is met while the CIRCLE is held, so the only record is the arc closed by
  // GOTO/5,0,0.
  const Reading r = Read({"CIRCLE/0,0,0,0,0,1,5", "AUXFUN", "GOTO/5,0,0"});
  ASSERT_EQ(r.records.size(), 1u);
  // The arc record holds the AUXFUN's error bit alongside its own G3 and G17.
  EXPECT_EQ(r.records[0].Errors, kErr);
  EXPECT_EQ(r.records[0].GCodes, G3 | G17);
  // An error mark does not stop reading: the status still reports the program as complete.
  EXPECT_TRUE(r.status.Complete);
}

}  // namespace
}  // namespace corvelle::apt_test
