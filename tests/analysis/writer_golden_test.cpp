// The writers against golden files: for each case one input program and the
// exact output a control is given, compared byte for byte. The G-code outputs
// are also read back and must hold every move and hole of the input.
//
// To make a new case: add its row, run with CORVELLE_WRITE_GOLDEN=1 (the
// output is written and the case fails), then read the written file line by
// line before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conversion_test_support.h"
#include "readback_path.h"

namespace corvelle::analysis {
namespace {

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
    {"offsets_cycles.nc", FileTypeGCode, OutputConversational, "offsets_cycles.h"},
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
    {"incremental.nc", FileTypeGCode, OutputConversational, "incremental.h"},
    {"incremental.nc", FileTypeGCode, OutputDxf, "incremental.dxf"},
    // APT input: fixtures, a drill cycle with and without RETURN, an arc.
    {"fixtures_cycles.apt", FileTypeAptCl, OutputGCodeRelative, "fixtures_cycles.relative.nc"},
    {"fixtures_cycles.apt", FileTypeAptCl, OutputGCodeRadius, "fixtures_cycles.radius.nc"},
    {"fixtures_cycles.apt", FileTypeAptCl, OutputConversational, "fixtures_cycles.h"},
    // Conversational input: incremental lines, circles about a centre, a
    // drilling cycle called twice.
    {"contour_drill.h", FileTypeConversational, OutputGCodeRelative, "contour_drill.relative.nc"},
    {"contour_drill.h", FileTypeConversational, OutputGCodeAbsolute, "contour_drill.absolute.nc"},
    {"contour_drill.h", FileTypeConversational, OutputAptCl, "contour_drill.apt"},
    {"contour_drill.h", FileTypeConversational, OutputDxf, "contour_drill.dxf"},
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Convert(const GoldenCase& c, const std::string& input) {
  ConversionRequest request = testing::Request(c.FileType, c.Kind, input, GoldenSettings());
  request.SourceName = std::string(kSourceDir) + c.Input;
  return RunConversion(request).Text;
}

// Lines cut after each LF, the breaks kept so that a lost CR shows.
std::vector<std::string> LinesKeepingBreaks(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string Visible(const std::string& line) {
  std::string out;
  for (const char ch : line) {
    if (ch == '\r')
      out += "\\r";
    else if (ch == '\n')
      out += "\\n";
    else
      out += ch;
  }
  return out;
}

// A line diff by longest common subsequence: "-" expected only, "+" actual
// only, with two lines of context about each change.
std::string ReadableDiff(const std::string& expected, const std::string& actual) {
  const auto a = LinesKeepingBreaks(expected);
  const auto b = LinesKeepingBreaks(actual);
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  struct Op {
    char Mark;
    std::size_t Line;  // 1-based in the file the mark names (expected for ' ')
    std::string Text;
  };
  std::vector<Op> ops;
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      ops.push_back({' ', i + 1, a[i]});
      ++i, ++j;
    } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
      ops.push_back({'-', i + 1, a[i]});
      ++i;
    } else {
      ops.push_back({'+', j + 1, b[j]});
      ++j;
    }
  }
  constexpr std::size_t kContext = 2;
  std::ostringstream out;
  out << "--- expected\n+++ actual\n";
  std::size_t shownUpTo = 0;
  for (std::size_t k = 0; k < ops.size(); ++k) {
    if (ops[k].Mark == ' ') continue;
    const std::size_t from = std::max(shownUpTo, k >= kContext ? k - kContext : 0);
    if (from > shownUpTo || shownUpTo == 0) out << "@@\n";
    for (std::size_t c = from; c < k; ++c)
      out << "  " << ops[c].Line << ": " << Visible(ops[c].Text) << '\n';
    out << ops[k].Mark << ' ' << ops[k].Line << ": " << Visible(ops[k].Text) << '\n';
    std::size_t last = k;
    for (std::size_t c = k + 1; c < ops.size() && c <= last + kContext; ++c) {
      if (ops[c].Mark != ' ') last = c;
      out << (ops[c].Mark == ' ' ? ' ' : ops[c].Mark) << ' ' << ops[c].Line << ": "
          << Visible(ops[c].Text) << '\n';
      k = c;
    }
    shownUpTo = k + 1;
  }
  return out.str();
}

bool IsGCodeKind(int kind) {
  return kind == OutputGCodeRelative || kind == OutputGCodeAbsolute || kind == OutputGCodeRadius;
}

TEST(WriterGolden, EveryCaseWritesItsExpectedFileByteForByte) {
  const bool write = std::getenv("CORVELLE_WRITE_GOLDEN") != nullptr;
  for (const GoldenCase& c : kCases) {
    SCOPED_TRACE(std::string(c.Input) + " -> " + c.Expected);
    const std::string input = ReadBytes(kGoldenDir + c.Input);
    ASSERT_FALSE(input.empty()) << "missing input " << kGoldenDir << c.Input;
    const std::string actual = Convert(c, input);
    const std::string expectedPath = kGoldenDir + c.Expected;
    if (write) {
      std::ofstream(expectedPath, std::ios::binary) << actual;
      ADD_FAILURE() << "written " << expectedPath << ": read it before committing";
      continue;
    }
    const std::string expected = ReadBytes(expectedPath);
    ASSERT_FALSE(expected.empty()) << "missing expected output " << expectedPath;
    EXPECT_TRUE(actual == expected) << ReadableDiff(expected, actual);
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
