/*
 * Checks the solvers for circle segments, circles through three points, arc centres through two
 * points, and regular polygons. The first three call the free Compute functions on a field struct
 * with '.' as the separator and compare the texts left behind. The polygon tests go through
 * GeometryCalculator, where the page, side count and typed distance must be set and KeyReleased
 * called before Compute is enabled. Typed values come back unchanged, computed lengths with five
 * decimals and angles with three.
 */
#include <gtest/gtest.h>

#include <string>

#include "calculators/geometry/geometry_calculator.h"
#include "calculators/geometry/geometry_solvers.h"

namespace corvelle {
namespace {

// First case traced: R 10 and H 2 give a half chord of sqrt(2·10·2 − 2²) = 6, so chord 12, angle
// 2·asin(6/10) = 73.740° and arc 10 × 1.28700 = 12.87002. From the typed arc 15.70796, the chord
// is 14.14213 because that arc is itself rounded.
TEST(SegmentTest, AnyPairGivesAllFive) {
  struct {
    SegmentFields in;  // R, H, C, A, L as typed
    SegmentFields out;
  } const cases[] = {
      {{"10", "2", "", "", ""}, {"10", "2", "12.00000", "73.740", "12.87002"}},
      {{"10", "", "", "90", ""}, {"10", "2.92893", "14.14214", "90", "15.70796"}},
      {{"10", "", "", "", "15.70796"}, {"10", "2.92893", "14.14213", "90.000", "15.70796"}},
      {{"", "2", "8", "", ""}, {"5.00000", "2", "8", "106.260", "9.27295"}},
      {{"5", "", "8", "", ""}, {"5", "2.00000", "8", "106.260", "9.27295"}},
      // Values that disagree with each other stay as typed.
      {{"10", "2", "5", "", ""}, {"10", "2", "5", "28.955", "5.05361"}},
  };
  for (const auto& c : cases) {
    SegmentFields f = c.in;
    // In the last case the angle 28.955 is 2·asin(2.5/10), so radius and chord set the rest, and
    // the height 2 stays as typed.
    ComputeSegment(f, '.');
    SCOPED_TRACE(c.in.radius + "/" + c.in.height + "/" + c.in.chord + "/" + c.in.angle + "/" +
                 c.in.arcLength);
    EXPECT_EQ(f.radius, c.out.radius);
    EXPECT_EQ(f.height, c.out.height);
    EXPECT_EQ(f.chord, c.out.chord);
    EXPECT_EQ(f.angle, c.out.angle);
    EXPECT_EQ(f.arcLength, c.out.arcLength);
  }
}

TEST(ThreePointsTest, CircleThroughThePoints) {
  struct {
    std::array<std::string, 6> in;
    const char* x;
    const char* y;
    const char* r;
  } const cases[] = {
      {{"0", "0", "10", "0", "0", "10"}, "5.00000", "5.00000", "7.07107"},
      // P1 and P2 on one vertical line: taken in another order, same circle.
      {{"0", "0", "0", "10", "10", "0"}, "5.00000", "5.00000", "7.07107"},
      {{"-1", "0", "1", "0", "0", "1"}, "0.00000", "0.00000", "1.00000"},
      // No circle: the labels are emptied, not filled with stale values.
      {{"0", "0", "1", "1", "2", "2"}, "", "", ""},
      {{"0", "0", "1", "1", "2", ""}, "", "", ""},
  };
  for (const auto& c : cases) {
    ThreePointsFields f;
    f.coordinate = c.in;
    // Outputs are preset so that a case with no circle shows they get emptied, not left as they
    // were.
    f.centreX = f.centreY = f.radius = "stale";
    ComputeThreePoints(f, '.');
    EXPECT_EQ(f.centreX, c.x);
    EXPECT_EQ(f.centreY, c.y);
    EXPECT_EQ(f.radius, c.r);
  }
}

TEST(TwoPointsRadiusTest, CentresOfTheArcsThroughBothPoints) {
  struct {
    std::array<std::string, 4> in;
    const char* radius;
    const char* out[4];
  } const cases[] = {
      {{"0", "0", "6", "0"}, "5", {"3.00000", "4.00000", "3.00000", "-4.00000"}},
      {{"0", "0", "10", "0"}, "5", {"5.00000", "0.00000", "5.00000", "0.00000"}},
      // One above the other: the centres are told apart by a tiny nudge.
      {{"0", "0", "0", "6"}, "5", {"-4.00000", "3.00000", "4.00000", "3.00000"}},
      {{"0", "0", "10", "0"}, "4.999", {"", "", "", ""}},
  };
  // For (0,0), (6,0) and R 5, both centres lie on x = 3 at ±sqrt(5² − 3²) = ±4. R 4.999 is below
  // half of the 10-unit distance, so all four texts are empty.
  for (const auto& c : cases) {
    TwoPointsRadiusFields f;
    f.coordinate = c.in;
    f.radius = c.radius;
    ComputeTwoPointsRadius(f, '.');
    EXPECT_EQ(f.solution1X, c.out[0]);
    EXPECT_EQ(f.solution1Y, c.out[1]);
    EXPECT_EQ(f.solution2X, c.out[2]);
    EXPECT_EQ(f.solution2Y, c.out[3]);
  }
}

// given is the index of the typed D, d or s. For a hexagon with D 10, d = 10·cos 30° = 8.66025 and
// s = 10·sin 30° = 5.00000.
TEST(PolygonTest, FromOneDistance) {
  struct {
    int sides;
    int given;
    const char* value;
    const char* out[4];  // D, d, s, area
  } const cases[] = {
      {6, 0, "10", {"10.00000", "8.66025", "5.00000", "64.95191"}},
      {6, 1, "10", {"11.54701", "10.00000", "5.77350", "86.60254"}},
      {6, 2, "10", {"20.00000", "17.32051", "10.00000", "259.80761"}},
      {8, 0, "10", {"10.00000", "9.23880", "3.82683", "70.71068"}},
  };
  for (const auto& c : cases) {
    GeometryCalculator calc;
    calc.SetPage(GeometryPage::Polygons);
    calc.SpinPolygon(c.sides);
    calc.Polygon().distance[c.given] = c.value;
    calc.KeyReleased();
    ASSERT_TRUE(calc.ComputeEnabled());
    calc.Compute();
    const PolygonFields& f = calc.Polygon();
    EXPECT_EQ(f.distance[0], c.out[0]);
    EXPECT_EQ(f.distance[1], c.out[1]);
    EXPECT_EQ(f.distance[2], c.out[2]);
    EXPECT_EQ(f.area, c.out[3]);
    EXPECT_TRUE(f.dragEnabled);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(f.derived[k], k != c.given);
  }
}

TEST(PolygonTest, SpinnerRecomputesAtOnce) {
  GeometryCalculator calc;
  calc.SetPage(GeometryPage::Polygons);
  calc.Polygon().distance[0] = "10";
  calc.KeyReleased();
  calc.Compute();
  // The spinner alone recomputes from the kept D 10. The centre angle is 360/8 = 45 and its
  // supplement is 135.
  calc.SpinPolygon(8);
  const PolygonFields& f = calc.Polygon();
  EXPECT_EQ(f.sidesText, "8");
  EXPECT_EQ(f.picture, PolygonPicture::Octagon);
  EXPECT_EQ(f.angleA1, "45.000");
  EXPECT_EQ(f.angleA2, "135.000");
  EXPECT_EQ(f.distance[0], "10.00000");
  EXPECT_EQ(f.distance[1], "9.23880");
  EXPECT_EQ(f.distance[2], "3.82683");
  EXPECT_EQ(f.area, "70.71068");
}

TEST(PolygonTest, NothingWrittenWithoutAGivenDistance) {
  PolygonFields f;
  f.area = "old";
  ComputePolygon(f, '.');
  EXPECT_EQ(f.area, "old");
  EXPECT_FALSE(f.dragEnabled);
}

}  // namespace
}  // namespace corvelle
