// The view sums behind the backplot's mouse and view commands.
#include "backplot/view_math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace corvelle::backplot;

namespace {

constexpr double kTolerance = 1e-9;

ViewState Panel(double w, double h, double half = 10) {
  ViewState v;
  v.ClientW = w;
  v.ClientH = h;
  v.ViewLeft = v.ViewBottom = -half;
  v.ViewRight = v.ViewTop = half;
  return v;
}

// Where a model point lands on the panel, in pixels (y downward): the
// frame's matrices, as GL would place it.
void PixelOf(const ViewState& v, const Point3& p, double* x, double* y) {
  const Point3 ndc = TransformPoint(p, Multiply(ProjectionMatrix(v), ModelViewMatrix(v)));
  *x = (ndc.X + 1) / 2 * v.ClientW;
  *y = v.ClientH - (ndc.Y + 1) / 2 * v.ClientH;
}

}  // namespace

TEST(ViewMath, RotationsTurnTheAxesAsTheViewButtonsShowThem) {
  struct Case {
    const char* name;
    ViewAngles view;
    Point3 axis;
    Point3 onScreen;
  };
  const Case cases[] = {
      {"XY: X to the right", kXYView, {1, 0, 0}, {1, 0, 0}},
      {"ZX: Z upward", kZXView, {0, 0, 1}, {0, 1, 0}},
      {"ZX: X to the right", kZXView, {1, 0, 0}, {1, 0, 0}},
      {"YZ: Y to the right", kYZView, {0, 1, 0}, {1, 0, 0}},
      {"YZ: Z upward", kYZView, {0, 0, 1}, {0, 1, 0}},
      {"lathe: Z to the right", kLatheView, {0, 0, 1}, {1, 0, 0}},
      {"lathe: X upward", kLatheView, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    const Point3 t = TransformPoint(c.axis, RotationMatrix(c.view.RotX, c.view.RotY, c.view.RotZ));
    EXPECT_NEAR(t.X, c.onScreen.X, kTolerance) << c.name;
    EXPECT_NEAR(t.Y, c.onScreen.Y, kTolerance) << c.name;
  }
}

TEST(ViewMath, ZoomBoxFactorAndCentre) {
  constexpr double kPanelW = 600, kPanelH = 300;
  // 100 x 50 pixels, widened by 2 a side: 104 / 600 against 54 / 300.
  const ZoomBoxResult box = ZoomBoxFromDrag({100, 100, 200, 150, 200, 150}, kPanelW, kPanelH);
  EXPECT_TRUE(box.IsBox);
  EXPECT_NEAR(box.Factor, 0.18, kTolerance);
  EXPECT_EQ(box.CentreX, 150);
  EXPECT_EQ(box.CentreY, 125);

  // A drag of 3 pixels or less in either direction is a click at the release.
  for (const ZoomBoxDrag& d :
       {ZoomBoxDrag{100, 100, 150, 102, 150, 102}, ZoomBoxDrag{100, 100, 103, 180, 103, 180}}) {
    const ZoomBoxResult click = ZoomBoxFromDrag(d, kPanelW, kPanelH);
    EXPECT_FALSE(click.IsBox);
    EXPECT_EQ(click.CentreX, d.UpX);
    EXPECT_EQ(click.CentreY, d.UpY);
  }

  // Centring on the box's centre brings that model point to the panel centre.
  ViewState v = Panel(kPanelW, kPanelH);
  const Point3 target = UnprojectPoint(v, box.CentreX, box.CentreY);
  ApplyZoomBox(v, box, {});
  // With no pan before, the model point under the box centre was `target`.
  double x = 0, y = 0;
  PixelOf(v, {target.X, target.Y, 0}, &x, &y);
  EXPECT_NEAR(x, kPanelW / 2, 1.0);
  EXPECT_NEAR(y, kPanelH / 2, 1.0);
  EXPECT_NEAR(v.ViewRight, 10 * 0.18, kTolerance);

  // A click moves the clicked world point to the centre and keeps the box.
  ViewState clicked = Panel(kPanelW, kPanelH);
  ApplyZoomBox(clicked, ZoomBoxResult{}, {4, -3, 0});
  PixelOf(clicked, {4, -3, 0}, &x, &y);
  EXPECT_NEAR(x, kPanelW / 2, 1.0);
  EXPECT_NEAR(y, kPanelH / 2, 1.0);
  EXPECT_EQ(clicked.ViewRight, 10);
}

TEST(ViewMath, MouseRotatesOneStepPerEventPastTwoPixels) {
  constexpr int kStep = 3;
  struct Case {
    int dx, dy;
    double rotX, rotY;
  } cases[] = {{10, 0, 0, kStep},
               {2, -2, 0, 0},
               {-3, 0, 0, -kStep},
               {0, -40, -kStep, 0},
               {5, 5, kStep, kStep}};
  for (const Case& c : cases) {
    const RotationChange r = MouseRotation(c.dx, c.dy, kStep);
    EXPECT_EQ(r.RotX, c.rotX) << c.dx << "," << c.dy;
    EXPECT_EQ(r.RotY, c.rotY) << c.dx << "," << c.dy;
  }
}

TEST(ViewMath, CursorTextByPlane) {
  struct Case {
    ViewAngles view;
    const char* text;
  } cases[] = {
      {kXYView, " X: 1.000,  Y: 2.000"},
      {kZXView, " Z: 2.000,  X: 1.000"},
      {kYZView, " Y: 1.000,  Z: 2.000"},
      {kLatheView, " Z: 1.000,  X: 2.000"},
      {{3, 0, 0}, ""},
  };
  // World (11, -3) with the pan (10, -5): model (1, 2).
  for (const Case& c : cases)
    EXPECT_EQ(CursorText(PlaneViewFor(c.view.RotX, c.view.RotY, c.view.RotZ), 11, -3, 10, -5),
              c.text);
}

TEST(ViewMath, ShowAllFitsAPathAwayFromTheOrigin) {
  ViewState v = Panel(600, 300);
  const double min[3] = {-120, -80, -5}, max[3] = {-100, -70, 0};
  ASSERT_TRUE(ShowAllFit(v, min, max));
  // Every corner on the panel, and the path's middle in the panel's middle.
  double x = 0, y = 0;
  for (int corner = 0; corner < 8; ++corner) {
    PixelOf(v, {(corner & 1) ? max[0] : min[0], (corner & 2) ? max[1] : min[1], 0}, &x, &y);
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 600);
    EXPECT_GE(y, 0);
    EXPECT_LE(y, 300);
  }
  PixelOf(v, {-110, -75, 0}, &x, &y);
  EXPECT_NEAR(x, 300, 1.5);
  EXPECT_NEAR(y, 150, 1.5);
  // The limiting direction (20 wide on 600, 10 high on 300 at aspect 2)
  // fills the panel but for the margin.
  PixelOf(v, {-120, -75, 0}, &x, &y);
  const double leftGap = x;
  EXPECT_GT(leftGap, 600 * 0.03);
  EXPECT_LT(leftGap, 600 * 0.07);
}

TEST(ViewMath, ShowAllOfNoSizeKeepsAFiniteBoxOnThePath) {
  struct Case {
    const char* name;
    ViewAngles view;
    double min[3], max[3];
  } cases[] = {
      {"one point", kXYView, {3, 4, 1}, {3, 4, 1}},
      {"a Z line seen end-on", kXYView, {3, 4, -10}, {3, 4, 10}},
  };
  for (const Case& c : cases) {
    ViewState v = Panel(600, 300, 7);
    v.RotX = c.view.RotX;
    v.RotY = c.view.RotY;
    v.RotZ = c.view.RotZ;
    ASSERT_TRUE(ShowAllFit(v, c.min, c.max));
    EXPECT_EQ(v.ViewRight, 7) << c.name;
    EXPECT_EQ(v.ViewTop, 7) << c.name;
    double x = 0, y = 0;
    PixelOf(v, {c.min[0], c.min[1], 0}, &x, &y);
    EXPECT_NEAR(x, 300, 1.5) << c.name;
    EXPECT_NEAR(y, 150, 1.5) << c.name;
  }
  // Before any point the extents hold the largest doubles: they become 0.
  double min[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, max[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  EXPECT_TRUE(SanitiseExtents(min, max));
  for (int a = 0; a < 3; ++a) EXPECT_EQ(min[a] + max[a], 0);
  ViewState v = Panel(600, 300);
  ASSERT_TRUE(ShowAllFit(v, min, max));
  EXPECT_TRUE(std::isfinite(v.PanX) && std::isfinite(v.PanY) && std::isfinite(v.ViewLeft));
  double nan[3] = {NAN, 1, 2}, ok[3] = {1, 2, 3};
  EXPECT_TRUE(SanitiseExtents(nan, ok));
  EXPECT_EQ(nan[0], 0);
  EXPECT_FALSE(SanitiseExtents(ok, ok));
  // A panel not laid out yet is left alone.
  ViewState none;
  EXPECT_FALSE(ShowAllFit(none, ok, ok));
}

TEST(ViewMath, WheelZoomsInAwayFromTheUser) {
  EXPECT_EQ(WheelZoomFactor(120), kZoomInFactor);
  EXPECT_EQ(WheelZoomFactor(-120), kZoomOutFactor);
  EXPECT_EQ(WheelZoomFactor(0), 1.0);
  EXPECT_EQ(kZoomOutFactor, 1.1);
}

TEST(ViewMath, BoxLimits) {
  struct Case {
    const char* name;
    bool down;
    const char *low, *high;
    char separator;
    double expectLow, expectHigh;
  } cases[] = {
      {"swapped", true, "5", "1", '.', 1, 5},
      {"as typed", true, "-2.5", "4", '.', -2.5, 4},
      {"user's comma", true, "-2,5", "4,25", ',', -2.5, 4.25},
      {"button up", false, "1", "2", '.', -DBL_MAX, DBL_MAX},
      {"empty low", true, "", "2", '.', -DBL_MAX, 2},
      {"malformed high", true, "1", "1.2.3", '.', 1, DBL_MAX},
      {"point with a comma separator", true, "1.5", "3", ',', -DBL_MAX, 3},
  };
  for (const Case& c : cases) {
    const BoxRange r = ReadBoxRange(c.down, c.low, c.high, c.separator);
    EXPECT_EQ(r.Low, c.expectLow) << c.name;
    EXPECT_EQ(r.High, c.expectHigh) << c.name;
  }
  EXPECT_TRUE(BoxEditAccepts('7', '.'));
  EXPECT_TRUE(BoxEditAccepts('-', '.'));
  EXPECT_TRUE(BoxEditAccepts('\b', '.'));
  EXPECT_TRUE(BoxEditAccepts(',', ','));
  EXPECT_FALSE(BoxEditAccepts('.', ','));
  EXPECT_FALSE(BoxEditAccepts('e', '.'));
}
