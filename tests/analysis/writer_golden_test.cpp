// The writers against golden files: for each case one input program and the
// exact output a control is given, compared byte for byte. The G-code outputs
// are also read back and must hold every move and hole of the input.
//
// To make a new case: add its row, run with CORVELLE_WRITE_GOLDEN=1 (the
// output is written and the case fails), then read the written file line by
// line before committing it.
#include <gtest/gtest.h>

#include <string>

#include "conversion_test_support.h"
#include "golden_files.h"
#include "readback_path.h"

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
  // Left out of the read-back where our own G-code reader, not the control,
  // reads the output differently (see the row).
  bool ReadBack = true;
};

// Centres of G-code input read as relative; numbers without a point are whole.
ConversionSettings GoldenSettings() {
  ConversionSettings s;
  s.ArcOverride = ArcOverrideRelative;
  return s;
}

const GoldenCase kCases[] = {
    // Work offsets G54..G59, cycles with G98/G99 and arcs between them.
    {"offsets_cycles.nc", FileTypeGCode, OutputGCodeRelative, "offsets_cycles.relative.nc"},
    {"offsets_cycles.nc", FileTypeGCode, OutputGCodeAbsolute, "offsets_cycles.absolute.nc"},
    {"offsets_cycles.nc", FileTypeGCode, OutputGCodeRadius, "offsets_cycles.radius.nc"},
    {"offsets_cycles.nc", FileTypeGCode, OutputAptCl, "offsets_cycles.apt"},
    {"offsets_cycles.nc", FileTypeGCode, OutputConversational, "offsets_cycles.conversational.txt"},
    {"offsets_cycles.nc", FileTypeGCode, OutputDxf, "offsets_cycles.dxf"},
    // G91 input: lines and arcs given as moves from the last point.
    {"incremental.nc", FileTypeGCode, OutputGCodeRelative, "incremental.relative.nc"},
    // Absolute centres are positions whatever G91 says; the reader adds the
    // start to them under G91.
    {"incremental.nc", FileTypeGCode, OutputGCodeAbsolute, "incremental.absolute.nc", false},
    // The full circle after an R arc carries I and J; the reader keeps the R
    // of the block before.
    {"incremental.nc", FileTypeGCode, OutputGCodeRadius, "incremental.radius.nc", false},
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
};

std::string Convert(const GoldenCase& c, const std::string& input) {
  ConversionRequest request = testing::Request(c.FileType, c.Kind, input, GoldenSettings());
  request.SourceName = std::string(kSourceDir) + c.Input;
  return RunConversion(request).Text;
}

bool IsGCodeKind(int kind) {
  return kind == OutputGCodeRelative || kind == OutputGCodeAbsolute || kind == OutputGCodeRadius;
}

TEST(WriterGolden, EveryCaseWritesItsExpectedFileByteForByte) {
  for (const GoldenCase& c : kCases) {
    SCOPED_TRACE(std::string(c.Input) + " -> " + c.Expected);
    const std::string input = ReadBytes(kGoldenDir + c.Input);
    ASSERT_FALSE(input.empty()) << "missing input " << kGoldenDir << c.Input;
    golden::ExpectMatchesFile(kGoldenDir + c.Expected, Convert(c, input));
  }
}

TEST(WriterGolden, GCodeOutputsReadBackWithEveryMoveAndHoleOfTheInput) {
  for (const GoldenCase& c : kCases) {
    if (!IsGCodeKind(c.Kind) || !c.ReadBack) continue;
    SCOPED_TRACE(std::string(c.Input) + " -> " + c.Expected);
    const std::string input = ReadBytes(kGoldenDir + c.Input);
    const std::string expected = ReadBytes(kGoldenDir + c.Expected);
    ASSERT_FALSE(expected.empty());
    readback::ExpectFoundInOrder(
        readback::PathOf(readback::ReadSource(c.FileType, input, GoldenSettings())),
        readback::PathOf(readback::ReadOutput(c.Kind, expected)));
  }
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
