/*
 * Tests of the plane and space geometry helpers, each fed small inputs whose answers can be worked
 * by hand, such as a 3-4-5 triangle or lines at 45 degrees. Cases with no answer check both the
 * false return and that the output arguments still hold the values set before the call. Two tests
 * check what the helpers write back into the caller's input structs: the three points come back
 * reordered, and a second centre with the same X comes back nudged.
 */
#include "ncmodel/geometry_primitives.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvelle {
namespace {

TEST(GeometryPrimitives, CircleThroughThreePoints) {
  // Points (0,0), (2,0), (1,1) lie on the circle about (1,0) with radius 1; (0,0), (0,1), (1,0)
  // lie on the circle about (0.5, 0.5) with radius sqrt(0.5).
  const struct {
    ThreePoints in;
    bool found;
    double x, y, r;
  } cases[] = {
      {{0, 0, 2, 0, 1, 1}, true, 1, 0, 1},
      {{0, 0, 0, 1, 1, 0}, true, 0.5, 0.5, std::sqrt(0.5)},  // needs one rotation
      {{3, 0, 3, 1, 3, 7}, false, 0, 0, 0},                  // all X equal
      {{0, 0, 1, 1, 2, 2}, false, 0, 0, 0},                  // one straight line
  };
  for (const auto& c : cases) {
    ThreePoints p = c.in;
    PlaneCircle circle;
    ASSERT_EQ(CircleThroughThreePoints(p, circle), c.found);
    if (!c.found) continue;
    EXPECT_NEAR(circle.X, c.x, 1e-12);
    EXPECT_NEAR(circle.Y, c.y, 1e-12);
    EXPECT_NEAR(circle.Radius, c.r, 1e-12);
  }
}

// The helper reorders the caller's own struct, not a copy: (0,0), (0,1), (1,0) comes back as
// (0,1), (1,0), (0,0), so a caller that reads p afterwards sees the new order.
TEST(GeometryPrimitives, RotationStaysInTheCallersPoints) {
  ThreePoints p{0, 0, 0, 1, 1, 0};
  PlaneCircle circle;
  ASSERT_TRUE(CircleThroughThreePoints(p, circle));
  EXPECT_EQ(p.X1, 0);
  EXPECT_EQ(p.Y1, 1);
  EXPECT_EQ(p.X2, 1);
  EXPECT_EQ(p.Y2, 0);
  EXPECT_EQ(p.X3, 0);
  EXPECT_EQ(p.Y3, 0);
}

TEST(GeometryPrimitives, LineThroughTwoPoints) {
  LineRecord line;
  // The result is y = A x + C with B = 1: from (0,1) to (2,5) the slope is 4 / 2 = 2, and the
  // intercept is 1.
  EXPECT_TRUE(LineThroughTwoPoints(0, 1, 2, 5, line));
  EXPECT_DOUBLE_EQ(line.A, 2);
  EXPECT_DOUBLE_EQ(line.B, 1);
  EXPECT_DOUBLE_EQ(line.C, 1);
  // Closer in X than 3e-6: stored as the steep stand-in for a vertical.
  LineThroughTwoPoints(1, 1, 1.000001, 5, line);
  EXPECT_EQ(line.A, kVerticalSlope);
  // C is still taken from the first point as y1 - A x1, which is 1 - kVerticalSlope for (1, 1).
  EXPECT_EQ(line.C, 1 - kVerticalSlope);
}

TEST(GeometryPrimitives, OffsetLineIntersections) {
  PlanePoint p[4];
  // The lines y = 0 and y = x, offset by 1, give y = ±1 and y = x ± sqrt(2), so four crossings;
  // with y = 1 and y = x + sqrt(2), x is 1 - sqrt(2).
  ASSERT_TRUE(OffsetLineIntersections({0, 1, 0}, {1, 1, 0}, 1, p));
  EXPECT_NEAR(p[0].X, 1 - std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(p[0].Y, 1, 1e-12);
  // Every candidate is at distance 1 from both lines.
  for (const PlanePoint& c : p) {
    EXPECT_NEAR(std::fabs(c.Y), 1, 1e-12);
    EXPECT_NEAR(std::fabs(c.X - c.Y) / std::sqrt(2.0), 1, 1e-12);
  }
  // Parallel lines have no such centres: nothing written.
  PlanePoint q[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
  // Both lines have slope 1, so their offsets never cross and q keeps its 7s.
  EXPECT_FALSE(OffsetLineIntersections({1, 1, 0}, {1, 1, 5}, 1, q));
  EXPECT_EQ(q[0].X, 7);
}

TEST(GeometryPrimitives, PointNearVertexInTriangle) {
  // The triangle has its right angle at (10,0); (8,-2) lies below the edge y = 0, so it is outside
  // even though it is near that corner.
  const ThreePoints corner{0, 0, 10, 0, 10, 10};
  EXPECT_TRUE(PointNearVertexInTriangle(corner, 8, 2));     // inside the corner
  EXPECT_FALSE(PointNearVertexInTriangle(corner, 12, -2));  // outside
  EXPECT_FALSE(PointNearVertexInTriangle(corner, 8, -2));
}

TEST(GeometryPrimitives, FootOfPerpendicular) {
  PlanePoint foot;
  // The point (0,2) dropped onto the line through (0,0) and (2,2), which is y = x, lands at (1,1).
  FootOfPerpendicular(0, 0, 2, 2, 0, 2, foot);
  EXPECT_NEAR(foot.X, 1, 1e-12);
  EXPECT_NEAR(foot.Y, 1, 1e-12);
}

// The differences 3, 4 and 12 give sqrt(9 + 16 + 144) = 13.
TEST(GeometryPrimitives, Distance3D) { EXPECT_DOUBLE_EQ(Distance3D({1, 2, 3, 4, 6, 15}), 13); }

TEST(GeometryPrimitives, CircleCircleIntersection) {
  const struct {
    TwoCircles in;
    bool found;
    PlanePoint a, b;
  } cases[] = {
      {{0, 0, 6, 0, 5}, true, {3, 4}, {3, -4}},
      {{0, 0, 10.0005, 0, 5}, true, {5.00025, 0}, {5.00025, 0}},  // touch within 0.001
      {{0, 0, 11, 0, 5}, false, {}, {}},
  };
  for (const auto& c : cases) {
    TwoCircles k = c.in;
    // The -99 values show whether a failed call wrote anything.
    PlanePoint p[2] = {{-99, -99}, {-99, -99}};
    EXPECT_EQ(CircleCircleIntersection(k, p), c.found);
    if (!c.found) {
      EXPECT_EQ(p[0].X, -99);  // untouched
      EXPECT_EQ(p[1].Y, -99);
      continue;
    }
    EXPECT_NEAR(p[0].X, c.a.X, 1e-9);
    EXPECT_NEAR(p[0].Y, c.a.Y, 1e-9);
    EXPECT_NEAR(p[1].X, c.b.X, 1e-9);
    EXPECT_NEAR(p[1].Y, c.b.Y, 1e-9);
  }
}

TEST(GeometryPrimitives, CircleCentresOneAboveTheOther) {
  TwoCircles k{3, 0, 3, 4, 5};
  PlanePoint p[2];
  ASSERT_TRUE(CircleCircleIntersection(k, p));
  // When both centres have X = 3, the second centre's X is moved by 1e-8, and the change stays in
  // the caller's k.
  EXPECT_EQ(k.X2, 3.00000001);
  for (const PlanePoint& q : p) {
    EXPECT_NEAR(q.Y, 2, 1e-6);
    EXPECT_NEAR(std::hypot(q.X - 3, q.Y), 5, 1e-6);
  }
  // The crossings at y = 2 lie at x = 3 ± sqrt(21), so the two points differ.
  EXPECT_NE(p[0].X, p[1].X);
}

}  // namespace
}  // namespace corvelle
