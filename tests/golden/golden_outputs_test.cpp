// Today's outputs of every engine that reads motion records, kept so that a
// change of how the records are read can prove it changed no byte: the
// backplot's tool path, the preview's path and picture, what the analysis
// window shows, and each conversion that applies, for every sample program
// and for a generated program.
//
// To take a new capture: run with CORVELLE_WRITE_GOLDEN=1 (every output is
// written and its case fails), then read what changed before committing it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/conversion_cases.h"
#include "backplot/path_model.h"
#include "engine_text.h"
#include "gen_program_lib.h"
#include "golden_files.h"
#include "preview/preview_entry.h"

namespace corvelle::testing::golden {
namespace {

const std::string kRoot = std::string(CORVELLE_TEST_DATA) + "/../../";
const std::string kGoldenDir = std::string(CORVELLE_TEST_DATA) + "/golden/";
// The source name in every conversion's header: the same on every machine.
constexpr const char* kSourceDir = "/home/user/parts/";
// Bad characters typed into the analysis window's character test.
constexpr const char* kBadCharacters = "$!?";

struct Sample {
  const char* Path;  // from the repository's root
  const char* Name;  // folder of its expected outputs
  int FileType;
  bool Lathe = false;  // plotted in the backplot's lathe mode
};

const Sample kSamples[] = {
    {"examples/mill_pocket_and_drill.nc", "mill_pocket_and_drill", FileTypeGCode},
    {"examples/lathe_shaft.nc", "lathe_shaft", FileTypeGCode, true},
    {"examples/plate_profile.apt", "plate_profile", FileTypeAptCl},
    {"examples/circular_pocket.h", "circular_pocket", FileTypeConversational},
    {"tests/data/ncmodel/small_program.nc", "small_program", FileTypeGCode},
    {"tests/data/ncmodel/apt/bracket.cl", "bracket", FileTypeAptCl},
    {"tests/data/ncmodel/conv/drill_program.txt", "drill_program", FileTypeConversational},
    {"tests/data/ncmodel/conv/labels_program.txt", "labels_program", FileTypeConversational},
    {"tests/data/editing/bench_smoke.nc", "bench_smoke", FileTypeGCode},
    {"tests/data/editing/compare/left.nc", "compare_left", FileTypeGCode},
    {"tests/data/editing/compare/right.nc", "compare_right", FileTypeGCode},
    {"tests/data/analysis/golden/offsets_cycles.nc", "offsets_cycles", FileTypeGCode},
    {"tests/data/analysis/golden/incremental.nc", "incremental", FileTypeGCode},
    {"tests/data/analysis/golden/fixtures_cycles.apt", "fixtures_cycles", FileTypeAptCl},
    {"tests/data/analysis/golden/contour_drill.h", "contour_drill", FileTypeConversational},
};

// The generated program: big enough for every kind of block to recur many
// times, small enough for a Debug build to run it in seconds.
constexpr std::size_t kGeneratedLines = 20000;
constexpr const char* kGeneratedName = "generated_20000";

// The pictures: one size, a top view and a tilted one.
constexpr int kPictureWidth = 240;
constexpr int kPictureHeight = 180;
struct View {
  const char* Name;
  double Angles[3];
};
constexpr View kViews[] = {{"top", {0.0, 0.0, 0.0}}, {"tilted", {-45.0, 0.0, -135.0}}};

struct OutputKindName {
  int Kind;
  const char* File;
};
constexpr OutputKindName kOutputKinds[] = {
    {analysis::OutputGCodeRelative, "convert.relative.nc"},
    {analysis::OutputGCodeAbsolute, "convert.absolute.nc"},
    {analysis::OutputGCodeRadius, "convert.radius.nc"},
    {analysis::OutputConversational, "convert.conversational.txt"},
    {analysis::OutputDxf, "convert.dxf"},
    {analysis::OutputAptCl, "convert.apt"},
};

// The text as a document holds it: every line ended by CR LF.
std::string DocumentText(const std::string& path) {
  std::string text;
  for (const char c : ReadBytes(path)) {
    if (c == '\r') continue;
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

NcContext ContextOf(int fileType) {
  NcContext context;
  context.SetFileType(fileType);
  return context;
}

std::string Backplot(const std::string& text, int fileType, bool lathe) {
  const NcContext context = ContextOf(fileType);
  const backplot::ToolpathDocument document{text, &context};
  backplot::ToolpathRequest request;
  request.Document = &document;
  request.LatheMode = lathe;
  backplot::BackplotPath path;
  path.BuildToolpath(request, backplot::BackplotSettings{});
  return BackplotText(path);
}

std::string PreviewPath(const std::string& text, int fileType, const double* angles) {
  preview::PreviewState state;
  preview::ApplyPreviewSettings(state, nullptr, angles);
  preview::BuildPicturePath(state, text, fileType);
  return PreviewPathText(state);
}

// The conversions that apply to the file type: output file name and text.
std::vector<std::pair<std::string, std::string>> Conversions(const std::string& text, int fileType,
                                                             const std::string& name) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const OutputKindName& k : kOutputKinds) {
    if (analysis::ConversionCaseFor(fileType, k.Kind) == 0) continue;
    analysis::ConversionRequest request;
    request.FileType = fileType;
    request.OutputKind = k.Kind;
    request.Text = text;
    request.Context = ContextOf(fileType);
    request.SourceName = std::string(kSourceDir) + name;
    out.emplace_back(k.File, analysis::RunConversion(request).Text);
  }
  return out;
}

// A private folder for the pictures' program and BMP files.
class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/corvelle-golden-XXXXXX";
    if (::mkdtemp(name) != nullptr) path_ = name;
  }
  ~TempFolder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The picture's BMP bytes, or "" when there is nothing to draw on.
std::string Picture(const TempFolder& folder, const std::string& text, int fileType,
                    const double* angles) {
  const std::string program = folder.Path() + "/program.txt";
  const std::string bmp = folder.Path() + "/program.bmp";
  WriteBytes(program, text);
  std::filesystem::remove(bmp);
  const int result = preview::MakePicture(program.c_str(), bmp.c_str(), kPictureWidth,
                                          kPictureHeight, nullptr, angles, fileType);
  if (result == -3) return {};
  EXPECT_EQ(result, 0);
  return ReadBytes(bmp);
}

HashManifest& Manifest() {
  static HashManifest manifest(kGoldenDir + "hashes.txt");
  return manifest;
}

TEST(GoldenOutputs, SampleProgramsGiveTodaysPathsAnalysisAndConversions) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.Name);
    const std::string text = DocumentText(kRoot + s.Path);
    ASSERT_FALSE(text.empty()) << "missing sample " << s.Path;
    const std::string dir = kGoldenDir + s.Name + "/";
    ExpectMatchesFile(dir + "backplot.txt", Backplot(text, s.FileType, s.Lathe));
    ExpectMatchesFile(dir + "preview_path.txt", PreviewPath(text, s.FileType, kViews[1].Angles));
    ExpectMatchesFile(dir + "analysis.txt",
                      AnalysisText(text, ContextOf(s.FileType), kBadCharacters));
    for (const auto& [file, output] : Conversions(text, s.FileType, s.Name))
      ExpectMatchesFile(dir + file, output);
  }
}

TEST(GoldenOutputs, GeneratedProgramGivesTodaysPathsAnalysisAndConversions) {
  const std::string text = bench::GenerateProgram(kGeneratedLines);
  ASSERT_NE(text.find("\r\n"), std::string::npos);
  const std::string key = std::string(kGeneratedName) + "/";
  Manifest().ExpectMatches(key + "program", text);
  Manifest().ExpectMatches(key + "backplot.txt", Backplot(text, FileTypeGCode, false));
  Manifest().ExpectMatches(key + "preview_path.txt",
                           PreviewPath(text, FileTypeGCode, kViews[1].Angles));
  Manifest().ExpectMatches(key + "analysis.txt",
                           AnalysisText(text, ContextOf(FileTypeGCode), kBadCharacters));
  for (const auto& [file, output] : Conversions(text, FileTypeGCode, kGeneratedName))
    Manifest().ExpectMatches(key + file, output);
}

TEST(GoldenOutputs, PreviewPicturesOfEveryProgramAreTodays) {
  const TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  struct Program {
    std::string Name, Text;
    int FileType;
  };
  std::vector<Program> programs;
  for (const Sample& s : kSamples)
    programs.push_back({s.Name, DocumentText(kRoot + s.Path), s.FileType});
  programs.push_back({kGeneratedName, bench::GenerateProgram(kGeneratedLines), FileTypeGCode});
  for (const Program& p : programs) {
    SCOPED_TRACE(p.Name);
    for (const View& v : kViews) {
      const std::string bmp = Picture(folder, p.Text, p.FileType, v.Angles);
      if (bmp.empty()) GTEST_SKIP() << "no off-screen drawing surface (Mesa EGL) on this machine";
      Manifest().ExpectMatches(p.Name + "/picture." + v.Name + ".bmp", bmp);
    }
  }
}

// The manifest's report of a changed output names the block where it parts
// and the line that block starts in.
TEST(GoldenOutputs, HashMismatchNamesTheFirstDifferingBlockAndLine) {
  std::string before;
  for (int i = 0; i < 20000; ++i) before += "G1 X" + std::to_string(i) + "\r\n";
  std::string after = before;
  const std::size_t changed = 3 * kHashBlockBytes + 17;
  after[changed] = after[changed] == '7' ? '8' : '7';
  const std::string report = HashDifference(HashOf(before), HashOf(after), after);
  const std::size_t line = 1 + std::count(after.begin(), after.begin() + 3 * kHashBlockBytes, '\n');
  EXPECT_NE(report.find("byte " + std::to_string(3 * kHashBlockBytes)), std::string::npos)
      << report;
  EXPECT_NE(report.find("line " + std::to_string(line)), std::string::npos) << report;
  EXPECT_EQ(HashOf(before), HashOf(before));
  EXPECT_NE(HashOf(before).Whole, HashOf(after).Whole);
}

}  // namespace
}  // namespace corvelle::testing::golden
