// A turning program's arcs in the preview picture lie where the backplot
// draws them: the picture is drawn off-screen and its path pixels counted
// along the backplot's arc and along the rest of that arc's circle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backplot/path_model.h"
#include "bmp_picture.h"
#include "preview/offscreen_render.h"
#include "preview/preview_entry.h"
#include "preview/preview_view.h"

namespace corvelle::preview {
namespace {

constexpr int kWidth = 400, kHeight = 300;
// The arc of a turning program: G18, X words diameters, I (a radius) and K
// relative to the start, about 48 degrees counter-clockwise seen with Z
// across and X up. The feed moves after it stay outside its circle and bring
// the whole circle into view.
const std::string kLatheArc =
    testing::CrLf({"G18 G8", "G0 X11.37 Z2", "G1 Z-8.784 F50",
                   "G03 X14.146 Z-10.296 I-0.98513 K-2.29772", "G1 X15.", "Z-14.", "X3.8"});

struct Pixel {
  double x, y;
};

class LatheArcPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    static constexpr double kAsked[3] = {0.0, 0.0, 0.0};
    ApplyPreviewSettings(state_, nullptr, kAsked);
    BuildPicturePath(state_, kLatheArc, FileTypeGCode);
    ASSERT_TRUE(state_.lathe);
    if (!DrawPreviewPicture(state_, kWidth, kHeight, pixels_))
      GTEST_SKIP() << "no off-screen drawing surface";
    double projection[16], modelView[16];
    PictureProjection(state_, kWidth, kHeight, projection);
    PictureModelView(state_, modelView);
    MultiplyMatrix(projection, modelView, toScreen_);
  }

  // Where a world point lands in the picture, y counted from the top.
  Pixel At(double x, double y, double z) const {
    double p[3] = {x, y, z};
    TransformPoint(p, toScreen_);
    return {(p[0] + 1.0) / 2.0 * kWidth, (1.0 - p[1]) / 2.0 * kHeight};
  }

  bool Inside(const Pixel& p) const {
    return p.x >= 1 && p.y >= 1 && p.x < kWidth - 1 && p.y < kHeight - 1;
  }

  // A path pixel (the default path colour) at the position or next to it.
  bool PathNear(const Pixel& at) const {
    const int stride = ((kWidth * 24 + 31) / 32) * 4;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        const std::size_t row = static_cast<std::size_t>(kHeight - 1 - y);
        const std::uint8_t* bgr = &pixels_[row * stride + 3 * static_cast<std::size_t>(x)];
        if (testing::Bgr{bgr[0], bgr[1], bgr[2]} == testing::kBlue) return true;
      }
    return false;
  }

  PreviewState state_;
  std::vector<std::uint8_t> pixels_;
  double toScreen_[16] = {};
};

// The backplot's arc points of the same program in its lathe view with its
// settings as installed (X words are diameters), as the preview reads it.
std::vector<backplot::CoordVal> BackplotArc() {
  backplot::BackplotSettings settings;
  settings.StartCond |= backplot::StartCondBits::LathePlane;
  NcContext context;
  context.SetFileType(FileTypeGCode);
  const backplot::ToolpathDocument document{kLatheArc, &context};
  backplot::ToolpathRequest request;
  request.Document = &document;
  request.LatheMode = true;
  backplot::BackplotPath model;
  model.BuildToolpath(request, settings);
  std::vector<backplot::CoordVal> arc;
  for (const backplot::CoordVal& p : model.Data().Path)
    if (p.Flags & backplot::PathFlagBits::Arc) arc.push_back(p);
  return arc;
}

TEST_F(LatheArcPicture, ArcIsDrawnWhereTheBackplotDrawsItAndNowhereElseOnItsCircle) {
  const std::vector<backplot::CoordVal> arc = BackplotArc();
  ASSERT_GE(arc.size(), 10u);
  int onArc = 0;
  for (const backplot::CoordVal& p : arc) {
    const Pixel at = At(p.X, p.Y, p.Z);
    ASSERT_TRUE(Inside(at)) << p.X << " " << p.Z;
    if (PathNear(at)) ++onArc;
  }
  EXPECT_EQ(onArc, static_cast<int>(arc.size()));

  // The rest of the circle, 15 degrees clear of the arc's ends (the feed
  // move runs into its start).
  // X words are diameters; the centre word I is a radius.
  constexpr double kStartX = 11.37 / 2, kEndX = 14.146 / 2;
  const double centreX = kStartX - 0.98513, centreZ = -8.784 - 2.29772;
  const double radius = std::hypot(kEndX - centreX, -10.296 - centreZ);
  const double startDeg = std::atan2(kStartX - centreX, -8.784 - centreZ) * 180.0 / M_PI;
  const double endDeg = std::atan2(kEndX - centreX, -10.296 - centreZ) * 180.0 / M_PI;
  const double sweep = endDeg - startDeg;  // counter-clockwise in (Z, X)
  ASSERT_GT(sweep, 0.0);
  ASSERT_LT(sweep, 90.0);
  constexpr double kClear = 15.0, kStepDeg = 0.5;
  int inView = 0, onRest = 0;
  for (double a = endDeg + kClear; a <= startDeg + 360.0 - kClear; a += kStepDeg) {
    const double rad = a * M_PI / 180.0;
    const Pixel at = At(centreX + radius * std::sin(rad), 0.0, centreZ + radius * std::cos(rad));
    if (!Inside(at)) continue;
    ++inView;
    if (PathNear(at)) ++onRest;
  }
  EXPECT_GT(inView, 20);
  EXPECT_EQ(onRest, 0);
}

}  // namespace
}  // namespace corvelle::preview
