// The writers against golden files: for each case one input program and the
// exact output a control is given, compared byte for byte. The outputs are
// also read back: the G-code outputs must hold every move and hole of the
// input, the APT CL and conversational outputs make no move the input does
// not.
//
// To make a new case: add its row, run with CORVELLE_WRITE_GOLDEN=1 (the
// output is written and the case fails), then read the written file line by
// line before committing it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "conversion_test_support.h"
#include "golden_files.h"

namespace corvelle::analysis {
namespace {

namespace golden = corvelle::testing::golden;
using golden::ReadableDiff;
using golden::ReadBytes;

const std::string kGoldenDir = std::string(CORVELLE_TEST_DATA) + "/analysis/golden/";
// The source name in every output's header: the same on every machine.
constexpr const char* kSourceDir = "/home/user/parts/";

struct GoldenCase {
  const char* Input;
  int FileType;
  int Kind;
  const char* Expected;
  // Decimals of the output.
  int Decimals = 4;
  // Left out of the read-back where our own reader, not the control, reads
  // the output differently (see the row).
  bool ReadBack = true;
};

// Centres of G-code input read as relative; numbers without a point are whole.
ConversionSettings GoldenSettings(int decimals = 4) {
  ConversionSettings s;
  s.ArcOverride = ArcOverrideRelative;
  s.DecimalsOut = decimals;
  return s;
}

const GoldenCase kCases[] = {
    // Work offsets G54..G59, cycles with G98/G99 and arcs between them.
    {"offsets_cycles.nc", FileTypeGCode, OutputGCodeRelative, "offsets_cycles.relative.nc"},
    {"offsets_cycles.nc", FileTypeGCode, OutputGCodeAbsolute, "offsets_cycles.absolute.nc"},
    {"offsets_cycles.nc", FileTypeGCode, OutputGCodeRadius, "offsets_cycles.radius.nc"},
    // (Holes drilled from a level only the control knows go to it as
    // INSERT blocks, which our APT reader does not drill: the conversion
    // differential runs them through rs274.)
    {"offsets_cycles.nc", FileTypeGCode, OutputAptCl, "offsets_cycles.apt", 4, false},
    {"offsets_cycles.nc", FileTypeGCode, OutputConversational, "offsets_cycles.conversational.txt"},
    {"offsets_cycles.nc", FileTypeGCode, OutputDxf, "offsets_cycles.dxf"},
    // G91 input: lines and arcs given as moves from the last point.
    {"incremental.nc", FileTypeGCode, OutputGCodeRelative, "incremental.relative.nc"},
    // Absolute centres are positions whatever G91 says.
    {"incremental.nc", FileTypeGCode, OutputGCodeAbsolute, "incremental.absolute.nc"},
    // The full circle after an R arc carries I and J.
    {"incremental.nc", FileTypeGCode, OutputGCodeRadius, "incremental.radius.nc"},
    {"incremental.nc", FileTypeGCode, OutputAptCl, "incremental.apt"},
    {"incremental.nc", FileTypeGCode, OutputConversational, "incremental.conversational.txt"},
    {"incremental.nc", FileTypeGCode, OutputDxf, "incremental.dxf"},
    // APT input: fixtures, a drill cycle with and without RETURN, an arc.
    {"fixtures_cycles.apt", FileTypeAptCl, OutputGCodeRelative, "fixtures_cycles.relative.nc"},
    {"fixtures_cycles.apt", FileTypeAptCl, OutputGCodeRadius, "fixtures_cycles.radius.nc"},
    {"fixtures_cycles.apt", FileTypeAptCl, OutputConversational,
     "fixtures_cycles.conversational.txt"},
    // Conversational input: incremental lines, circles about a centre, a
    // drilling cycle called twice.
    {"contour_drill.h", FileTypeConversational, OutputGCodeRelative, "contour_drill.relative.nc"},
    {"contour_drill.h", FileTypeConversational, OutputGCodeAbsolute, "contour_drill.absolute.nc"},
    {"contour_drill.h", FileTypeConversational, OutputAptCl, "contour_drill.apt"},
    {"contour_drill.h", FileTypeConversational, OutputDxf, "contour_drill.dxf"},

    // The tape start stays the first line. G91 arcs after G92, G52, a
    // drilling cycle and G53 move from where the tool stands; arcs whose
    // ends round add up to the written ends.
    {"g91_arcs.nc", FileTypeGCode, OutputGCodeRelative, "g91_arcs.relative.nc"},
    {"g91_arcs.nc", FileTypeGCode, OutputGCodeAbsolute, "g91_arcs.absolute.nc"},
    {"g91_arcs.nc", FileTypeGCode, OutputGCodeRadius, "g91_arcs.radius.nc"},
    // At three decimals an arc of 0.0003 mm is no move; the G91 arcs of a
    // subprogram, whose absolute centres differ between calls, are R arcs
    // in the absolute form.
    {"centre_forms.nc", FileTypeGCode, OutputGCodeRelative, "centre_forms.relative.nc", 3},
    {"centre_forms.nc", FileTypeGCode, OutputGCodeAbsolute, "centre_forms.absolute.nc", 3},
    {"centre_forms.nc", FileTypeGCode, OutputGCodeRadius, "centre_forms.radius.nc", 3},
    {"centre_forms.nc", FileTypeGCode, OutputAptCl, "centre_forms.apt", 3},
    {"centre_forms.nc", FileTypeGCode, OutputConversational, "centre_forms.conversational.txt", 3},
    // I and J after an R arc: a circle about its centre, radius 5.
    {"centre_after_radius.nc", FileTypeGCode, OutputGCodeRelative,
     "centre_after_radius.relative.nc"},
    {"centre_after_radius.nc", FileTypeGCode, OutputGCodeAbsolute,
     "centre_after_radius.absolute.nc"},
    {"centre_after_radius.nc", FileTypeGCode, OutputGCodeRadius, "centre_after_radius.radius.nc"},
    {"centre_after_radius.nc", FileTypeGCode, OutputAptCl, "centre_after_radius.apt"},
    {"centre_after_radius.nc", FileTypeGCode, OutputConversational,
     "centre_after_radius.conversational.txt"},
    {"centre_after_radius.nc", FileTypeGCode, OutputDxf, "centre_after_radius.dxf"},
    // The first move writes the axes the program gives, no others.
    {"first_goto.apt", FileTypeAptCl, OutputGCodeRelative, "first_goto.relative.nc"},
    {"first_goto.apt", FileTypeAptCl, OutputConversational, "first_goto.conversational.txt"},
    {"first_move.nc", FileTypeGCode, OutputAptCl, "first_move.apt"},
    {"first_move.nc", FileTypeGCode, OutputConversational, "first_move.conversational.txt"},
    // The retract that ends a cycle, a move in machine coordinates, one
    // BEGIN PGM, G81 as the drilling cycle.
    {"cycle_retracts.nc", FileTypeGCode, OutputAptCl, "cycle_retracts.apt"},
    {"cycle_retracts.nc", FileTypeGCode, OutputConversational, "cycle_retracts.conversational.txt"},
    // A conversational cycle with its second set-up clearance above the tool:
    // every hole is reached from that height.
    {"cycle_clearance.h", FileTypeConversational, OutputGCodeRelative,
     "cycle_clearance.relative.nc"},
    {"cycle_clearance.h", FileTypeConversational, OutputAptCl, "cycle_clearance.apt"},
    // Repeated calls, reference returns through their point, a datum set
    // where the tool stands, dwells in seconds and milliseconds.
    {"calls_home_datum_dwell.nc", FileTypeGCode, OutputAptCl, "calls_home_datum_dwell.apt"},
    {"calls_home_datum_dwell.nc", FileTypeGCode, OutputConversational,
     "calls_home_datum_dwell.conversational.txt"},
    // Block delete, rotary axes, H, M functions and comments stay in a
    // rewritten arc block; a block with parameters is copied as it stands.
    {"kept_words.nc", FileTypeGCode, OutputGCodeRelative, "kept_words.relative.nc"},
    // The copied block with parameters reads as another arc when its centre
    // words are taken as absolute; the control evaluates them itself.
    {"kept_words.nc", FileTypeGCode, OutputGCodeAbsolute, "kept_words.absolute.nc", 4, false},
    {"kept_words.nc", FileTypeGCode, OutputGCodeRadius, "kept_words.radius.nc"},

    // A subprogram body runs right from every call: APT CL and
    // conversational output write each call's moves where they run (a G91
    // body, nested calls with a repeat).
    {"sub_body_g91.ngc", FileTypeGCode, OutputAptCl, "sub_body_g91.apt"},
    {"sub_body_g91.ngc", FileTypeGCode, OutputConversational, "sub_body_g91.conversational.txt"},
    {"sub_body_g91.ngc", FileTypeGCode, OutputDxf, "sub_body_g91.dxf"},
    // An arc of a subprogram in the plane of its calls; its absolute centre
    // differs between calls: R in the absolute form.
    {"sub_arcs.ngc", FileTypeGCode, OutputGCodeRelative, "sub_arcs.relative.ngc"},
    {"sub_arcs.ngc", FileTypeGCode, OutputGCodeAbsolute, "sub_arcs.absolute.ngc"},
    {"sub_arcs.ngc", FileTypeGCode, OutputGCodeRadius, "sub_arcs.radius.ngc"},
    {"sub_arcs.ngc", FileTypeGCode, OutputAptCl, "sub_arcs.apt"},
    // A G91 arc called ten times keeps the source's digits at three decimals.
    {"sub_arc_rounding.ngc", FileTypeGCode, OutputGCodeRelative, "sub_arc_rounding.relative.ngc",
     3},
    {"sub_arc_rounding.ngc", FileTypeGCode, OutputGCodeAbsolute, "sub_arc_rounding.absolute.ngc",
     3},
    {"sub_arc_rounding.ngc", FileTypeGCode, OutputGCodeRadius, "sub_arc_rounding.radius.ngc", 3},
    // A main program ending in M99 keeps absolute centres.
    {"main_loops.ngc", FileTypeGCode, OutputGCodeAbsolute, "main_loops.absolute.ngc"},
    // A change of work offset: every axis the block gives is written, one it
    // does not give is left where the machine holds it.
    {"offset_change.ngc", FileTypeGCode, OutputAptCl, "offset_change.apt"},
    {"offset_change.ngc", FileTypeGCode, OutputConversational, "offset_change.conversational.txt"},
    // G53 moves in machine coordinates; the offset in force stays.
    {"machine_retract.ngc", FileTypeGCode, OutputAptCl, "machine_retract.apt"},
    // (Our conversational reader takes an M91 position for a program one.)
    {"machine_retract.ngc", FileTypeGCode, OutputConversational,
     "machine_retract.conversational.txt", 4, false},
    {"machine_retract.apt", FileTypeAptCl, OutputGCodeRelative, "machine_retract.relative.ngc"},
    // The first rapid is never merged into a feed; G91 writes no MODE/ INCR.
    {"first_rapid.ngc", FileTypeGCode, OutputAptCl, "first_rapid.apt"},
    {"g91_home.ngc", FileTypeGCode, OutputAptCl, "g91_home.apt"},
    // Every hole of an L count, G73 by its own name, G30 with its return.
    {"cycle_repeats.ngc", FileTypeGCode, OutputAptCl, "cycle_repeats.apt"},
    {"cycle_repeats.ngc", FileTypeGCode, OutputConversational, "cycle_repeats.conversational.txt"},
    // A turned part in diameter notation: diameters in G-code, true
    // coordinates in APT CL, conversational and DXF. (Our reader takes an
    // absolute I of a diameter program for a diameter; rs274 does not.)
    {"turning.ngc", FileTypeGCode, OutputGCodeRelative, "turning.relative.ngc"},
    {"turning.ngc", FileTypeGCode, OutputGCodeAbsolute, "turning.absolute.ngc", 4, false},
    {"turning.ngc", FileTypeGCode, OutputGCodeRadius, "turning.radius.ngc"},
    {"turning.ngc", FileTypeGCode, OutputAptCl, "turning.apt"},
    {"turning.ngc", FileTypeGCode, OutputConversational, "turning.conversational.txt"},
    {"turning.ngc", FileTypeGCode, OutputDxf, "turning.dxf"},
    // Conversational increments between written positions; block delete on
    // both lines of an arc; a helix named on a line of its own.
    {"increments.ngc", FileTypeGCode, OutputConversational, "increments.conversational.txt"},
    {"block_delete_arc.ngc", FileTypeGCode, OutputConversational,
     "block_delete_arc.conversational.txt"},
    // A rewritten arc block ends as the source's; an arc whose end meets its
    // start (1e-5 off) is the full circle a control cuts; a zero feed is no
    // F word.
    {"small_arcs.ngc", FileTypeGCode, OutputGCodeRelative, "small_arcs.relative.ngc"},
    {"feed_zero.apt", FileTypeAptCl, OutputGCodeRelative, "feed_zero.relative.ngc"},
};

std::string Convert(const GoldenCase& c, const std::string& input) {
  ConversionRequest request =
      testing::Request(c.FileType, c.Kind, input, GoldenSettings(c.Decimals));
  request.SourceName = std::string(kSourceDir) + c.Input;
  return RunConversion(request).Text;
}

TEST(WriterGolden, EveryCaseWritesItsExpectedFileByteForByte) {
  for (const GoldenCase& c : kCases) {
    SCOPED_TRACE(std::string(c.Input) + " -> " + c.Expected);
    const std::string input = ReadBytes(kGoldenDir + c.Input);
    ASSERT_FALSE(input.empty()) << "missing input " << kGoldenDir << c.Input;
    golden::ExpectMatchesFile(kGoldenDir + c.Expected, Convert(c, input));
  }
}

// Every expected file, read back by our reader of its format, runs as its
// input does: the conversion's check of it names no block (the findings a
// file names already stand in it).
TEST(WriterGolden, EveryExpectedOutputRunsAsItsInput) {
  int checked = 0;
  for (const GoldenCase& c : kCases) {
    if (!c.ReadBack || c.Kind == OutputDxf) continue;
    SCOPED_TRACE(std::string(c.Input) + " -> " + c.Expected);
    const std::string input = ReadBytes(kGoldenDir + c.Input);
    std::string expected = ReadBytes(kGoldenDir + c.Expected);
    ASSERT_FALSE(expected.empty());
    const ConversionCheckResult check = CheckConversionOutput(
        testing::Request(c.FileType, c.Kind, input, GoldenSettings(c.Decimals)), expected);
    EXPECT_TRUE(check.Ran);
    EXPECT_EQ(testing::DifferencesText(check.Differences, c.Decimals), "") << expected;
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

TEST(WriterGolden, DiffNamesTheChangedLineAndALostCarriageReturn) {
  const std::string diff =
      ReadableDiff("G0 X0\r\nG98 G81 Z-5.\r\nM30\r\n", "G0 X0\r\nG99 G81 Z-5.\nM30\r\n");
  EXPECT_NE(diff.find("- 2: G98 G81 Z-5.\\r\\n"), std::string::npos) << diff;
  EXPECT_NE(diff.find("+ 2: G99 G81 Z-5.\\n"), std::string::npos) << diff;
  EXPECT_NE(diff.find("  1: G0 X0"), std::string::npos) << diff;
}

}  // namespace
}  // namespace corvelle::analysis
