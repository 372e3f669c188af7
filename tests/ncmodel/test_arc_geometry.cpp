/*
 * Table-driven checks of the arc helpers: radius agreement of start and end about a centre in a
 * chosen plane, a centre from two points and a signed radius, real quadratic roots, and a 2-D
 * direction angle. Failing calls must leave their outputs as they were.
 */
#include <gtest/gtest.h>

#include "ncmodel/arc_geometry.h"

namespace corvelle {
namespace {

TEST(ArcGeometry, CheckArcRadii) {
  // Plane 17 compares X and Y, 18 X and Z, and 19 Y and Z. So (3,4,0) and (3,4,9) coincide in
  // plane 17, and centre (5,100,0) agrees in plane 18 because Y is ignored.
  const struct {
    ArcPoint start, end, centre;
    int plane;
    int result;
  } cases[] = {
      {{0, 0, 0}, {10, 0, 0}, {5, 5, 0}, 17, ArcRadiiConsistent},
      {{0, 0, 0}, {10, 0, 0}, {5, 5.0003, 0}, 17, ArcRadiiConsistent},
      {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}, 17, ArcRadiiMismatch},
      {{3, 4, 0}, {3, 4, 9}, {0, 0, 0}, 17, ArcStartEqualsEnd},
      {{0, 7, 0}, {10, -3, 0}, {5, 100, 0}, 18, ArcRadiiConsistent},
      {{0, 0, 0}, {0, 10, 0}, {0, 5, 5}, 19, ArcRadiiConsistent},
      {{0, 0, 0}, {0, 10, 0}, {0, 5, 5}, 18, ArcStartEqualsEnd},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckArcRadii(c.start, c.end, c.centre, c.plane), c.result);
}

TEST(ArcGeometry, ArcCenterFromRadius) {
  // For the chord (0,0) to (10,0), r 5.001 puts the centre sqrt(5.001² - 25) = 0.100005 off the
  // midpoint: below it for positive r, above it for negative r.
  const struct {
    double a1, b1, a2, b2, r;
    bool found;
    double ca, cb;
  } cases[] = {
      {10, 0, 0, 10, 10, true, 10, 10},   // clockwise quarter
      {10, 0, 0, 10, -10, true, 0, 0},    // the long way round
      {0, 0, 10, 0, 5, true, 5, 0},
      {0, 0, 10, 0, 5.001, true, 5, -0.100005},
      {0, 0, 10, 0, -5.001, true, 5, 0.100005},
      {0, 0, 10, 0, 4.9995, true, 5, 0},  // just short of half the chord: the midpoint
      {0, 0, 0, 10, 5.001, true, 0, 5},   // vertical chord within tolerance
      {0, 0, 0.001, 10, 6, true, 3.3166248, 5},
      // Radius too small for the chord: no centre, outputs untouched.
      {0, 0, 10, 0, 4, false, 77, 77},
      {0, 0, 0, 10, 4, false, 77, 77},
      {0, 0, 0.001, 10, 4, false, 77, 77},
      {0, 0, 10, 0, 0, false, 77, 77},
      {0, 0, 0, 10, 0, false, 77, 77},
  };
  for (const auto& c : cases) {
    double ca = 77, cb = 77;
    SCOPED_TRACE(testing::Message() << "(" << c.a1 << "," << c.b1 << ")->(" << c.a2 << ","
                                    << c.b2 << ") r=" << c.r);
    EXPECT_EQ(ArcCenterFromRadius(c.a1, c.b1, c.a2, c.b2, c.r, ca, cb), c.found);
    EXPECT_NEAR(ca, c.ca, 1e-6);
    EXPECT_NEAR(cb, c.cb, 1e-6);
  }
}

// x² - 3x + 2 gives the larger root first. A zero leading term or a negative discriminant returns
// false and leaves r1 at 9.
TEST(ArcGeometry, SolveQuadratic) {
  double r1 = 0, r2 = 0;
  ASSERT_TRUE(SolveQuadratic(1, -3, 2, r1, r2));
  EXPECT_DOUBLE_EQ(r1, 2);
  EXPECT_DOUBLE_EQ(r2, 1);
  r1 = r2 = 9;
  EXPECT_FALSE(SolveQuadratic(0, 1, 1, r1, r2));
  EXPECT_FALSE(SolveQuadratic(1, 0, 1, r1, r2));
  EXPECT_EQ(r1, 9);
}

// Angles run counter-clockwise from the positive first axis, so (0,-1) is 270; a zero vector gives
// -999.
TEST(ArcGeometry, VectorAngleDeg) {
  EXPECT_EQ(VectorAngleDeg(1, 0), 0);
  EXPECT_EQ(VectorAngleDeg(0, 1), 90);
  EXPECT_EQ(VectorAngleDeg(-1, 0), 180);
  EXPECT_EQ(VectorAngleDeg(0, -1), 270);
  EXPECT_NEAR(VectorAngleDeg(1, -1), 315.0000000024, 1e-9);
  EXPECT_NEAR(VectorAngleDeg(1, 1), 44.9999999976, 1e-9);
  EXPECT_NEAR(VectorAngleDeg(-1, -1), 224.9999999976, 1e-9);
  EXPECT_EQ(VectorAngleDeg(0, 0), -999);
}

}  // namespace
}  // namespace corvelle
