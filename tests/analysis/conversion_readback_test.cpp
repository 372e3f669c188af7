// Converted programs read back through this program's own readers, as a
// control would run them (the conversion's own check): every end point, arc
// centre and hole of the source must come out, in order, with the same kind
// of motion.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/writer_words.h"
#include "conversion_test_support.h"
#include "ncmodel/conv_reader.h"
#include "ncmodel/gcode_reader.h"

namespace corvelle::analysis {
namespace {

using testing::Lines;

// The conversion's check found no block running differently.
void ExpectRunsAsItsSource(const ConversionResult& result) {
  EXPECT_TRUE(result.Check.Ran);
  EXPECT_EQ(testing::DifferencesText(result.Check.Differences), "") << result.Text;
}

ConversionSettings RelativeCentres() {
  ConversionSettings s;
  s.ArcOverride = ArcOverrideRelative;
  return s;
}

const std::string kCircles =  // a full circle, a helix about it, the circle again
    Lines({"G17 F900", "G0 X0 Y0 Z0", "G3 X0 Y0 I20 J0", "G3 X0 Y0 Z20 I20 J0", "G3 X0 Y0 I20 J0",
           "M30"});
const std::string kArcAfterStandingRapid =  // the G0 line moves nothing
    Lines({"G17 F100", "G0 X0 Y0", "G2 X10 Y0 I5 J0", "G0 X10 Y0", "G2 X0 Y0 I-5 J0", "M30"});
const std::string kConsecutiveCycleCalls =
    Lines({"0 BEGIN PGM DRILL MM", "1 TOOL CALL 1 Z S2000", "2 L Z+25 R0 FMAX",
           "3 CYCL DEF 200 DRILLING ~", "  Q200=+2 ;SET-UP CLEARANCE ~", "  Q201=-15 ;DEPTH ~",
           "  Q206=+150 ;FEED RATE FOR PLNGNG ~", "  Q202=+5 ;PLUNGING DEPTH ~",
           "  Q210=+0 ;DWELL TIME AT TOP ~", "  Q203=+0 ;SURFACE COORDINATE ~",
           "  Q204=+25 ;2ND SET-UP CLEARANCE ~", "  Q211=+0 ;DWELL TIME AT DEPTH",
           "4 L X+10 Y+10 FMAX M99", "5 L X+20 Y+10 FMAX M99", "6 L X+30 Y+10 FMAX M99",
           "7 L Z+100 FMAX M30", "8 END PGM DRILL MM"});
const std::string kNearHalfCircle =  // the end lies a little inside the start's radius
    Lines({"G17 F100", "G0 X1.4888 Y2.4577", "G02 X1.8597 Y2.4577 I0.1855 J0"});

TEST(ConversionReadBack, ReproducersKeepEveryEndCentreAndHoleInEveryArcKind) {
  struct Row {
    const char* Name;
    int FileType;
    std::string Program;
  } const rows[] = {
      {"circles and a helix", FileTypeGCode, kCircles},
      {"arc after a rapid that stands", FileTypeGCode, kArcAfterStandingRapid},
      {"consecutive cycle calls", FileTypeConversational, kConsecutiveCycleCalls},
      {"near half circle", FileTypeGCode, kNearHalfCircle},
  };
  for (const Row& row : rows) {
    for (int kind : {OutputGCodeRelative, OutputGCodeAbsolute, OutputGCodeRadius}) {
      SCOPED_TRACE(std::string(row.Name) + ", kind " + std::to_string(kind));
      const ConversionSettings s = RelativeCentres();
      ExpectRunsAsItsSource(RunConversion(testing::Request(row.FileType, kind, row.Program, s)));
    }
  }
}

const std::string kHeader = "( Converted from: " + std::string(testing::kSourcePath) + " )";
const std::string kWholeNumbersNote = "( " + DecimalsAssumedRuleText(0) + " )";

TEST(ConversionReadBack, ReproducersComeOutAsAControlRunsThem) {
  struct Row {
    const char* Name;
    int FileType;
    int Kind;
    std::string Program;
    std::vector<std::string> Expected;
  } const rows[] = {
      // Every arc block carries both centre words: the helix and the third
      // circle are no longer without a centre, nor lost.
      {"circles and a helix",
       FileTypeGCode,
       OutputGCodeRelative,
       kCircles,
       {kHeader, kWholeNumbersNote, "G17 F900", "G0 X0 Y0 Z0", "G3 I20.0000 J0.0000",
        "G3 Z20.0000 I20.0000 J0.0000", "G3 I20.0000 J0.0000", "M30"}},
      // The copied G0 line makes G0 the control's motion code: the arc after
      // it names its G2.
      {"arc after a rapid that stands",
       FileTypeGCode,
       OutputGCodeRelative,
       kArcAfterStandingRapid,
       {kHeader, kWholeNumbersNote, "G17 F100", "G0 X0 Y0", "G2 X10.0000 I5.0000 J0.0000",
        "G0 X10 Y0", "G2 X0.0000 I-5.0000 J0.0000", "M30"}},
      // R of 0.1854 falls short of half the 0.3709 chord: centre words.
      {"near half circle",
       FileTypeGCode,
       OutputGCodeRadius,
       kNearHalfCircle,
       {kHeader, "G17 F100", "G0 X1.4888 Y2.4577", "G02 X1.8597 I0.1855 J0.0000"}},
      // Every hole with its position and depth; the positioning move before
      // the first stays; a cycle after G80 names its words again. Each call
      // leaves the tool above its hole at the return level: the next hole is
      // reached from there, not from the call's own position below it.
      {"consecutive cycle calls",
       FileTypeConversational,
       OutputGCodeRelative,
       kConsecutiveCycleCalls,
       {kHeader, "G17 G90", "N0 G21 ", "N1 T1 M6 M3 S2000", "N2 G0 Z25.0000 G40 ",
        "N2 G98 G83 X10.0000 Y10.0000 Z-15.0000 R2.0000 Q5.0000 P0.0000 F150.000 ", "G80 ",
        "N4 G98 G83 X20.0000 Z-15.0000 R2.0000 Q5.0000 P0.0000 ", "G80 ",
        "N5 G98 G83 X30.0000 Z-15.0000 R2.0000 Q5.0000 P0.0000 ", "G80 ", "N7 G0 Z100.0000 M30 "}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(testing::Convert(row.FileType, row.Kind, row.Program, RelativeCentres()),
              row.Expected);
  }
}

TEST(ConversionReadBack, FullCircleKeepsAbsoluteCentresInTheAbsoluteForm) {
  const std::string program = Lines({"G0 X10. Y10.", "G2 X10. Y10. I5. J0"});
  EXPECT_EQ(testing::Convert(FileTypeGCode, OutputGCodeAbsolute, program, RelativeCentres()).back(),
            "G2 I15.0000 J10.0000");
}

TEST(ConversionReadBack, ConversationalRapidKeepsItsMFunction) {
  // "FMAXM03" read back as one unknown word: a feed move without M3.
  const std::string program = Lines({"G0 X10 Y5 M3", "G1 X20 F100 M8", "G2 X30 Y5 I5 J0 M5"});
  ConversionSettings s;
  const ConversionResult result =
      RunConversion(testing::Request(FileTypeGCode, OutputConversational, program, s));
  const std::string& out = result.Text;
  const auto lines = testing::SplitCrLf(out);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[3], "L X+10.0000  Y+5.0000  FMAX M03");
  std::vector<CorvelleExportRecMemory> back;
  NcContext context;
  context.SetFileType(FileTypeConversational);
  ReadConversationalProgram(out, context, ConversationalReadOptions{}, back);
  // Its feed move's M8 goes on a line after it: the coolant comes on a move
  // late, which the conversion's check names (a finding a later change
  // mends).
  EXPECT_EQ(testing::DifferencesText(result.Check.Differences),
            "line 2: coolant off in place of flood\n");
  bool rapidWithM3 = false, arcWithM5 = false;
  for (const CorvelleExportRecMemory& r : back) {
    if ((r.GCodes & GCodeBits::G0) && (r.MCodes & MCodeBits::M3) && r.X == 10.0) rapidWithM3 = true;
    if ((r.GCodes & GCodeBits::G2) && (r.MCodes & MCodeBits::M5)) arcWithM5 = true;
  }
  EXPECT_TRUE(rapidWithM3) << out;
  EXPECT_TRUE(arcWithM5) << out;
}

TEST(ConversionReadBack, WholeNumbersStayWholeByDefaultAndTheRuleIsNamed) {
  // With nothing chosen, "I20" is 20, never 0.0020; the output says so.
  const std::string program = Lines({"G0 X0 Y0", "G2 X40 Y0 I20 J0"});
  const auto lines = testing::Convert(FileTypeGCode, OutputGCodeRelative, program);
  const std::vector<std::string> expected = {
      kHeader, "( Numbers without a decimal point were read with 0 decimals assumed: X20 is 20. )",
      "G0 X0 Y0", "G2 X40.0000 I20.0000 J0.0000"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(ConversionSettings{}.DecimalsAssumed, 0);
  EXPECT_EQ(DecimalsFieldValue("", kDefaultDecimalsAssumed), 0);
  // Programs written with decimal points get no note.
  EXPECT_EQ(testing::Convert(FileTypeGCode, OutputGCodeRelative, Lines({"G0 X1.5 Y0"})).size(), 2u);
}

TEST(ConversionReadBack, LfCrAndCrLfDocumentsGiveTheSameOutput) {
  for (int fileType : {FileTypeGCode, FileTypeConversational}) {
    SCOPED_TRACE(fileType);
    const std::string crLf = fileType == FileTypeGCode ? kCircles : kConsecutiveCycleCalls;
    std::string lf, cr;
    for (std::size_t i = 0; i < crLf.size(); ++i) {
      if (crLf[i] == '\r') continue;
      lf += crLf[i];
      cr += crLf[i] == '\n' ? '\r' : crLf[i];
    }
    const auto expected = testing::Convert(fileType, OutputGCodeRadius, crLf, RelativeCentres());
    EXPECT_EQ(testing::Convert(fileType, OutputGCodeRadius, lf, RelativeCentres()), expected);
    EXPECT_EQ(testing::Convert(fileType, OutputGCodeRadius, cr, RelativeCentres()), expected);
  }
}

std::string Example(const char* name) {
  std::ifstream in(std::string(CORVELLE_TEST_DATA) + "/../../examples/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ConversionReadBack, SampleProgramsReadBackInEveryArcKind) {
  struct Sample {
    const char* Name;
    int FileType;
  } const samples[] = {{"mill_pocket_and_drill.nc", FileTypeGCode},
                       {"lathe_shaft.nc", FileTypeGCode},
                       {"plate_profile.apt", FileTypeAptCl},
                       {"circular_pocket.h", FileTypeConversational}};
  for (const Sample& sample : samples) {
    const std::string program = Example(sample.Name);
    ASSERT_FALSE(program.empty()) << sample.Name;
    const ConversionSettings s = RelativeCentres();
    bool arcs = false;
    for (const RunStep& step :
         testing::StepsOf(testing::SourceReading(sample.FileType, program, s)))
      arcs = arcs || IsArc(step.Kind);
    EXPECT_TRUE(arcs) << sample.Name << " has no arc to check";
    // An absolute centre is a true position (as rs274 reads it) also in a
    // diameter program, where our reader takes an absolute I for a diameter:
    // the conversion differential checks that form against rs274.
    const bool diameter =
        sample.FileType == FileTypeGCode &&
        (ConversionReaderOptionsFor(program, NcContext{}, s) & ReaderOptionBits::DiameterX);
    for (int kind : {OutputGCodeRelative, OutputGCodeAbsolute, OutputGCodeRadius}) {
      if (diameter && kind == OutputGCodeAbsolute) continue;
      SCOPED_TRACE(std::string(sample.Name) + ", kind " + std::to_string(kind));
      ExpectRunsAsItsSource(RunConversion(testing::Request(sample.FileType, kind, program, s)));
    }
  }
}

}  // namespace
}  // namespace corvelle::analysis
