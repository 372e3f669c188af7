// The drawing leaves out segments that can change no pixel: on programs
// where many segments fall into one pixel, its picture is the picture with
// every segment drawn, pixel for pixel, in a top view and in turned ones.
#include "preview/covered_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "preview/offscreen_render.h"
#include "preview/preview_entry.h"
#include "preview/preview_view.h"

namespace corvelle::preview::covered_test {
namespace {

constexpr double kTopView[3] = {0.0, 0.0, 0.0};
constexpr double kTurned[3] = {30.0, 20.0, 10.0};
constexpr double kSteep[3] = {-75.0, 5.0, 40.0};

// Numbers that fall anywhere in a pixel, the same on every run.
class Scatter {
 public:
  double Next(double lo, double hi) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

std::string Line(const char* format, double a, double b, double c = 0.0, double d = 0.0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return std::string(text) + "\r\n";
}

// Full circles of radius down to a thousandth of a millimetre, a pixel being
// some tenths of one: dozens of points in a pixel, some on its diamond's
// edge.
std::string TinyArcs() {
  Scatter s;
  std::string p = "G0 X0 Y0\r\nG1 X60 F100\r\nG1 Y45\r\n";
  for (int k = 0; k < 400; ++k) {
    const double x = s.Next(1, 59), y = s.Next(1, 44), r = s.Next(0.001, 0.4);
    p += Line("G1 X%.4f Y%.4f Z%.3f", x + r, y, s.Next(-3, 0));
    p += Line("G2 X%.4f Y%.4f I%.4f J0", x + r, y, -r);
  }
  return p;
}

// A walk of short steps over a small square, then the same walk a level
// deeper: most steps are shorter than a pixel, and the second pass goes over
// the first.
std::string DenseShortLines() {
  std::string p = "G0 X0 Y0\r\nG1 X8 F100\r\nG1 Y6\r\n";
  for (int pass = 0; pass < 2; ++pass) {
    Scatter s;
    double x = 4.0, y = 3.0;
    for (int k = 0; k < 3000; ++k) {
      x = std::fmin(7.9, std::fmax(0.1, x + s.Next(-0.06, 0.06)));
      y = std::fmin(5.9, std::fmax(0.1, y + s.Next(-0.06, 0.06)));
      p += Line("G1 X%.4f Y%.4f Z%.2f", x, y, -1.0 - pass);
    }
  }
  return p;
}

// Rapid and feed moves taking turns inside one pixel and across a few, over
// feed lines drawn before: what the rapids cover no longer shows the feed
// colour.
std::string RapidsAndFeeds() {
  Scatter s;
  std::string p = "G0 X0 Y0\r\nG1 X20 F100\r\nG1 Y15\r\nG1 X0 Y0\r\n";
  for (int k = 0; k < 2000; ++k) {
    const double x = 10.0 + s.Next(-0.3, 0.3), y = 7.5 + s.Next(-0.3, 0.3);
    p += Line(k % 10 == 0 ? "G0 X%.4f Y%.4f" : "G1 X%.4f Y%.4f", x, y);
  }
  p += "G1 X20 Y15\r\nG1 X0 Y0\r\n";
  return p;
}

// A pocket cut at ten depths: the same lines again and again, deeper.
std::string RepeatedPasses() {
  std::string p = "G0 X0 Y0\r\n";
  for (int level = 1; level <= 10; ++level) {
    p += Line("G1 Z%.1f F100", -0.5 * level, 0);
    for (int k = 0; k < 40; ++k) {
      const double r = 0.5 + 0.25 * k;
      p += Line("G1 X%.3f Y%.3f", r, 0.0);
      p += Line("G3 X%.3f Y%.3f I%.3f J0", r, 0.0, -r);
    }
  }
  return p;
}

// A raster fill with rows closer than a pixel, crossed by lines at 45
// degrees, which the rasteriser may draw along either axis.
std::string FillAndDiagonals() {
  std::string p = "G0 X0 Y0\r\nG1 F100\r\n";
  for (int row = 0; row <= 120; ++row)
    p += Line("G1 X%.3f Y%.3f\r\nG1 Y%.3f", row % 2 ? 0.0 : 12.0, row * 0.075, (row + 1) * 0.075);
  for (int k = 0; k < 40; ++k) {
    const double at = 0.13 * k;
    p += Line("G1 X%.4f Y%.4f\r\nG1 X%.4f Y%.4f", at, 0.0, at + 9.0, 9.0);
  }
  return p;
}

struct Drawn {
  std::vector<std::uint8_t> pixels;
  std::size_t leftOut = 0;
};

Drawn Draw(const std::string& program, const double angles[3], int width, int height, bool thin) {
  PreviewState state;
  ApplyPreviewSettings(state, nullptr, angles);
  BuildPicturePath(state, program, FileTypeGCode);
  state.thinDrawing = thin;
  Drawn d;
  if (!DrawPreviewPicture(state, width, height, d.pixels)) d.pixels.clear();
  d.leftOut = state.segmentsLeftOut;
  return d;
}

// Where two pictures first differ, for the failure message.
std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                            int width) {
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  std::size_t count = 0, first = a.size();
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) {
      if (first == a.size()) first = i;
      ++count;
    }
  if (count == 0) return "none";
  return std::to_string(count) + " bytes, the first at column " +
         std::to_string(first % stride / 3) + ", row " + std::to_string(first / stride);
}

TEST(CoveredPixels, ThinnedPictureIsThePictureWithEverySegmentDrawn) {
  struct Case {
    const char* what;
    std::string program;
    int width, height;
  };
  const Case cases[] = {
      {"tiny arcs", TinyArcs(), 320, 240},
      {"dense short lines", DenseShortLines(), 200, 150},
      {"rapids and feeds in one pixel", RapidsAndFeeds(), 200, 150},
      {"passes repeated deeper", RepeatedPasses(), 240, 180},
      {"a fill crossed at 45 degrees", FillAndDiagonals(), 200, 150},
  };
  for (const Case& c : cases) {
    for (const double* angles : {kTopView, kTurned, kSteep}) {
      SCOPED_TRACE(std::string(c.what) + ", view " + std::to_string(angles[0]) + " " +
                   std::to_string(angles[1]) + " " + std::to_string(angles[2]));
      const Drawn full = Draw(c.program, angles, c.width, c.height, false);
      if (full.pixels.empty()) GTEST_SKIP() << "no off-screen drawing surface (Mesa EGL)";
      EXPECT_EQ(full.leftOut, 0u);
      const Drawn thinned = Draw(c.program, angles, c.width, c.height, true);
      EXPECT_EQ(FirstDifference(full.pixels, thinned.pixels, c.width), "none");
      EXPECT_TRUE(thinned.pixels == full.pixels);
      if (angles == kTopView) {
        EXPECT_GT(thinned.leftOut, 0u);
      }
    }
  }
}

TEST(CoveredPixels, FlattenedStripsThinAsTheStripsThemselves) {
  // A walk of short steps at changing depths, some of it outside the
  // picture, seen from above and turned.
  constexpr int kWidth = 200, kHeight = 150;
  LineStrips walk;
  walk.firsts.push_back(0);
  Scatter s;
  constexpr int kSteps = 4000;
  for (int k = 0; k < kSteps; ++k) {
    walk.vertices.push_back(static_cast<float>(s.Next(-16.0, 16.0)));
    walk.vertices.push_back(static_cast<float>(s.Next(-12.0, 12.0)));
    walk.vertices.push_back(static_cast<float>(s.Next(-3.0, 0.0)));
  }
  walk.counts.push_back(kSteps);
  double projection[16], modelView[16];
  OrthoMatrix(-10.0 * kWidth / kHeight, 10.0 * kWidth / kHeight, -10.0, 10.0, -100.0, 100.0,
              projection);
  for (const double* angles : {kTopView, kTurned}) {
    SCOPED_TRACE(angles == kTopView ? "top view" : "turned");
    RotationMatrix(angles, modelView);
    TranslateMatrix(modelView, 0.0, 0.0, -8.0);
    CoveredPixels alone, flattened;
    alone.Start(kWidth, kHeight, projection, modelView);
    flattened.Start(kWidth, kHeight, projection, modelView);
    EXPECT_EQ(flattened.Flattens(), angles == kTopView);
    LineStrips flat = walk;
    flattened.Flatten(flat);
    std::size_t atZero = 0;
    for (std::size_t i = 2; i < flat.vertices.size(); i += 3) atZero += flat.vertices[i] == 0.0f;
    // Seen from above the vertices in the picture are flattened, those
    // outside it keep their depth; turned, none moves.
    if (angles == kTopView) {
      EXPECT_GT(atZero, static_cast<std::size_t>(kSteps) / 2);
      EXPECT_LT(atZero, static_cast<std::size_t>(kSteps));
    } else {
      EXPECT_TRUE(flat.vertices == walk.vertices);
    }
    LineStrips thinAlone, thinFlat;
    alone.Thin(walk, thinAlone);
    flattened.Thin(flat, thinFlat);
    EXPECT_TRUE(thinFlat.vertices == thinAlone.vertices);
    EXPECT_EQ(thinFlat.firsts, thinAlone.firsts);
    EXPECT_EQ(thinFlat.counts, thinAlone.counts);
    EXPECT_EQ(flattened.Dropped(), alone.Dropped());
  }
}

}  // namespace
}  // namespace corvelle::preview::covered_test
