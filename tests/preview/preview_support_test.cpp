// Reading a program file, line breaks, the default picture name and the fit
// of the view.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bmp_picture.h"
#include "preview/nc_file_text.h"
#include "preview/preview_entry.h"
#include "preview/preview_view.h"

namespace corvelle::preview {
namespace {

// The system's page: what a mapping copies or misses at a time.
const std::size_t kPageBytes = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/faskel-test-XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The rules run on the mapped file: what they change is this reading's own
// copy, and the program file keeps every byte.
TEST(NcFileText, ReadsTheFileAsTheReadersNeedIt) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string file;
    std::string text;
    bool upperCase = false;
  };
  const std::string filler(20, 'x');
  // Past the first page, so that a change there copies a later page only.
  const std::string page(kPageBytes + 3, 'g');
  const Case cases[] = {
      {"final CR LF cut", "G1 X1\r\nG1 X2\r\n", "G1 X1\r\nG1 X2"},
      {"short file keeps its break", "X\r\n", "X\r\n"},
      {"doubled breaks become LF", "G1\n\r\rX1\r\n", "G1\n\n\nX1\n\n"},
      {"NUL inside becomes ~", "G1\0X1"s + filler, "G1~X1" + filler},
      {"NUL near the end ends the text", filler + "G1\0X1"s, filler + "G1"},
      {"upper case", "g1 x1\r\n(a)\r\n", "G1 X1\r\n(A)", true},
      {"NUL on a later page", page + "G1\0X1"s + filler, page + "G1~X1" + filler},
      {"doubled breaks on a later page", page + "\n\r\rX", page + "\n\n\nX"},
      {"upper case on a later page", page + "x1\r\n", std::string(page.size(), 'G') + "X1", true},
      {"empty file", "", ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteText(dir.File("p.nc"), c.file);
    NcFileText text;
    EXPECT_EQ(ReadNcFileText(text, dir.File("p.nc").c_str(), c.upperCase), kReadOk);
    EXPECT_EQ(text.View(), c.text);
    EXPECT_FALSE(text.Cut());
    EXPECT_EQ(ReadFile(dir.File("p.nc")), c.file);
  }
  NcFileText text;
  EXPECT_EQ(ReadNcFileText(text, dir.File("missing.nc").c_str(), false), kReadCannotOpen);
  EXPECT_EQ(text.View(), "");
  EXPECT_EQ(ReadNcFileText(text, dir.Path().c_str(), false), kReadCannotOpen);
}

// Another program rewrites the file while the preview reads it: the pages
// past its new end read as NUL bytes instead of ending the process (and the
// editor with it), and the reading knows it was cut.
TEST(NcFileText, FileCutWhileReadIsNoticedWithoutACrash) {
  TempDir dir;
  const std::string program = dir.File("p.nc");
  constexpr std::size_t kPages = 4;
  testing::WriteText(program, std::string(kPages * kPageBytes, 'G'));
  NcFileText text;
  ASSERT_EQ(ReadNcFileText(text, program.c_str(), false), kReadOk);
  ASSERT_EQ(text.View().size(), kPages * kPageBytes);
  ASSERT_EQ(::truncate(program.c_str(), 10), 0);
  const std::string_view view = text.View();
  EXPECT_EQ(view[5], 'G');
  EXPECT_EQ(view[(kPages - 1) * kPageBytes + 7], '\0');
  EXPECT_TRUE(text.Cut());

  // The next reading of the file is whole again.
  NcFileText again;
  ASSERT_EQ(ReadNcFileText(again, program.c_str(), false), kReadOk);
  EXPECT_EQ(again.View(), std::string(10, 'G'));
  EXPECT_FALSE(again.Cut());
}

TEST(PreviewEntry, DefaultPictureNameIsTheProgramsInTheTemporaryFolder) {
  struct Case {
    const char* program;
    const char* picture;
  };
  const Case cases[] = {
      {"/home/u/progs/part1.nc", "/t/part1.bmp"},
      {"O1234", "/t/O1234.bmp"},
      {"jobs.v2/prog", "/t/prog.bmp"},
      {"a.b.tap", "/t/a.b.bmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultBmpName(c.program, "/t"), c.picture);
}

// Where a world point lands in the picture, y from the top.
void ToPixel(const PreviewState& s, int width, int height, double x, double y, double z, double& px,
             double& py) {
  double projection[16], modelView[16], both[16];
  PictureProjection(s, width, height, projection);
  PictureModelView(s, modelView);
  MultiplyMatrix(projection, modelView, both);
  double p[3] = {x, y, z};
  TransformPoint(p, both);
  px = (p[0] + 1.0) / 2.0 * width;
  py = height - (p[1] + 1.0) / 2.0 * height;
}

TEST(PreviewView, ExtentsAreCentredAndFillThePictureWithAMargin) {
  constexpr int kWidth = 200, kHeight = 100;
  struct Case {
    const char* name;
    double min[3], max[3];
  };
  const Case cases[] = {
      {"positive", {0, 0, 0}, {40, 10, 0}},
      {"negative", {-30, -20, 0}, {-10, -10, 0}},
      {"tall", {5, 5, 0}, {6, 100, 0}},
      {"short upright line", {510, 500, 0}, {510, 510, 0}},
      {"short level line", {-3, 2, 0}, {3, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewState s;
    ApplyPreviewSettings(s, nullptr, s.rotation);
    for (int a = 0; a < 3; ++a) {
      s.extents.min[a] = c.min[a];
      s.extents.max[a] = c.max[a];
    }
    FitPreviewView(s, kWidth, kHeight);
    double x0, y0, x1, y1;
    ToPixel(s, kWidth, kHeight, c.min[0], c.min[1], 0, x0, y0);
    ToPixel(s, kWidth, kHeight, c.max[0], c.max[1], 0, x1, y1);
    EXPECT_NEAR((x0 + x1) / 2.0, kWidth / 2.0, 1.5);
    EXPECT_NEAR((y0 + y1) / 2.0, kHeight / 2.0, 1.5);
    // The side that is larger for the picture's shape spans 1 / 1.1 of it.
    const double share = std::max((x1 - x0) / kWidth, (y0 - y1) / kHeight);
    EXPECT_NEAR(share, 1.0 / 1.1, 0.02);
  }
}

TEST(PreviewView, SinglePointKeepsTheScaleWithTheMargin) {
  PreviewState s;
  ApplyPreviewSettings(s, nullptr, s.rotation);
  for (int a = 0; a < 3; ++a) s.extents.min[a] = s.extents.max[a] = 3.0;
  FitPreviewView(s, 100, 100);
  EXPECT_NEAR(s.view.top, 11.0, 1e-9);
  EXPECT_NEAR(s.view.left, -11.0, 1e-9);

  PreviewState empty;
  ApplyPreviewSettings(empty, nullptr, empty.rotation);
  FitPreviewView(empty, 100, 100);
  EXPECT_EQ(empty.view.top, 10.0);
  EXPECT_EQ(empty.pan[0], 0.0);
  EXPECT_EQ(empty.pan[1], 0.0);
}

}  // namespace
}  // namespace corvelle::preview
