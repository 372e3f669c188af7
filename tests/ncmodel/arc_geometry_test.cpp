#include "ncmodel/arc_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvelle {
namespace {

TEST(ArcGeometry, CheckArcRadii) {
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
  for (const auto& c : cases) EXPECT_EQ(CheckArcRadii(c.start, c.end, c.centre, c.plane), c.result);
}

TEST(ArcGeometry, ArcCenterFromRadius) {
  const struct {
    double a1, b1, a2, b2, r;
    bool found;
    double ca, cb;
  } cases[] = {
      {10, 0, 0, 10, 10, true, 10, 10},  // clockwise quarter
      {10, 0, 0, 10, -10, true, 0, 0},   // the long way round
      {0, 0, 10, 0, 5, true, 5, 0},
      {0, 0, 10, 0, 5.001, true, 5, -0.100005},
      {0, 0, 10, 0, -5.001, true, 5, 0.100005},
      {0, 0, 10, 0, 4.9995, true, 5, 0},  // just short of half the chord: the midpoint
      {0, 0, 0, 10, 4.9995, true, 0, 5},
      // A vertical chord is no special case: the same radius, the same offset.
      {0, 0, 0, 10, 5.001, true, 0.100005, 5},
      {0, 0, 0, 10, -5.001, true, -0.100005, 5},
      {0, 0, 0.001, 10, 6, true, 3.317124736, 4.999668338},
      // A short, nearly horizontal chord of a CAM arc (G3, so r negated).
      {114.1338, 15.8363, 114.1317, 15.8359, -0.500005, true, 114.226306776, 15.344926927},
      // Start equal to end: the point itself.
      {3, 4, 3, 4, 5, true, 3, 4},
      // Radius too small for the chord: no centre, outputs untouched.
      {0, 0, 10, 0, 4, false, 77, 77},
      {0, 0, 0, 10, 4, false, 77, 77},
      {0, 0, 0.001, 10, 4, false, 77, 77},
      {0, 0, 10, 0, 0, false, 77, 77},
      {0, 0, 0, 10, 0, false, 77, 77},
      {0, 0, 0.001, 0.0005, 0, false, 77, 77},
  };
  for (const auto& c : cases) {
    double ca = 77, cb = 77;
    SCOPED_TRACE(testing::Message()
                 << "(" << c.a1 << "," << c.b1 << ")->(" << c.a2 << "," << c.b2 << ") r=" << c.r);
    EXPECT_EQ(ArcCenterFromRadius(c.a1, c.b1, c.a2, c.b2, c.r, ca, cb), c.found);
    EXPECT_NEAR(ca, c.ca, 1e-6);
    EXPECT_NEAR(cb, c.cb, 1e-6);
  }
}

// Every chord direction, short and long chords: the centre is |r| from both
// end points, on the right of the chord for r > 0 (the short clockwise arc)
// and on the left for r < 0.
TEST(ArcGeometry, ArcCenterFromRadiusInEveryDirection) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kStart[2] = {114.1338, -15.8363};
  for (const double chord : {0.0005, 0.002138, 0.05, 3.0, 120.0}) {
    for (int step = 0; step < 72; ++step) {
      const double angle = step * 5.0 * kPi / 180.0 + 0.001;
      const double a2 = kStart[0] + chord * std::cos(angle);
      const double b2 = kStart[1] + chord * std::sin(angle);
      for (const double r : {chord * 0.5 + 0.01, chord * 0.75, chord * 4.0 + 0.5}) {
        for (const double sign : {1.0, -1.0}) {
          SCOPED_TRACE(testing::Message()
                       << "chord " << chord << " at " << step * 5 << " deg, r " << sign * r);
          double ca = 0, cb = 0;
          ASSERT_TRUE(ArcCenterFromRadius(kStart[0], kStart[1], a2, b2, sign * r, ca, cb));
          EXPECT_NEAR(std::hypot(ca - kStart[0], cb - kStart[1]), r, 1e-9);
          EXPECT_NEAR(std::hypot(ca - a2, cb - b2), r, 1e-9);
          // Cross product of the chord and the way to the centre: negative
          // when the centre lies on the right.
          const double cross =
              (a2 - kStart[0]) * (cb - kStart[1]) - (b2 - kStart[1]) * (ca - kStart[0]);
          EXPECT_LT(sign * cross, 0.0);
        }
      }
    }
  }
}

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
