// Direction classes and the extremes arcs reach beyond their end points.
#include "analysis/arc_extents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvelle::analysis {
namespace {

constexpr double kNone = 0.0;  // marker in the tables below: no extreme expected

TEST(MoveOctant, ClassesCountCounterclockwiseFromPlusA) {
  const PlanePointAB c{1, 1};
  struct Case {
    PlanePointAB p;
    int octant;
  } cases[] = {
      {{2, 1}, 0}, {{2, 2}, 1}, {{1, 2}, 2}, {{0, 2}, 3}, {{0, 1}, 4},
      {{0, 0}, 5}, {{1, 0}, 6}, {{2, 0}, 7}, {{1, 1}, 6},  // the centre itself
  };
  for (const Case& k : cases) EXPECT_EQ(MoveOctant(c, k.p), k.octant) << k.p.A << "," << k.p.B;
}

PlanePointAB AtAngle(double degrees, double r = 10.0) {
  const double rad = degrees * 3.14159265358979323846 / 180.0;
  return {r * std::cos(rad), r * std::sin(rad)};
}

// Axis indices, and the planes' axes in the order arcs turn in them.
constexpr int kX = 0, kY = 1, kZ = 2;

TEST(UpdateArcExtremes, AxisDirectionsPassed) {
  struct Case {
    const char* what;
    int first, second;  // the plane's axes in turning order
    bool ccw;
    PlanePointAB start, end;
    double sweep;
    // Expected X min/max, Y min/max, Z min/max; kNone: stays without extreme.
    double xmin, xmax, ymin, ymax, zmin, zmax;
  } cases[] = {
      {"G3 from +X to +Y", kX, kY, true, {10, 0}, {0, 10}, 90, kNone, 10, kNone, 10, kNone, kNone},
      {"G2 from +Y to +X", kX, kY, false, {0, 10}, {10, 0}, 90, kNone, 10, kNone, 10, kNone, kNone},
      {"G3 from 30 to 60 degrees", kX, kY, true, AtAngle(30), AtAngle(60), 30, kNone, kNone, kNone,
       kNone, kNone, kNone},
      {"full circle from 45 degrees", kX, kY, false, AtAngle(45), AtAngle(45), 360, -10, 10, -10,
       10, kNone, kNone},
      {"G3 from 60 the long way to 30 degrees", kX, kY, true, AtAngle(60), AtAngle(30), 330, -10,
       10, -10, 10, kNone, kNone},
      // G18 turns on Z then X: G2 from (Z7, X7) clockwise to (Z7, X-7) passes +Z.
      {"G2 in plane 18 from 45 to -45 degrees passes +Z", kZ, kX, false, AtAngle(45), AtAngle(-45),
       90, kNone, kNone, kNone, kNone, kNone, 10},
      {"G2 in plane 19 from -Y to +Z",
       kY,
       kZ,
       false,
       {-10, 0},
       {0, 10},
       90,
       kNone,
       kNone,
       -10,
       kNone,
       kNone,
       10},
  };
  for (const Case& c : cases) {
    ArcExtents e;
    ArcExtremeMove m;
    m.First = c.first;
    m.Second = c.second;
    m.CounterClockwise = c.ccw;
    m.Centre = {0, 0};
    m.Radius = 10;
    m.Start = c.start;
    m.End = c.end;
    m.Sweep = c.sweep;
    m.Line = 7;
    UpdateArcExtremes(m, e);
    const double expected[6] = {c.xmin, c.xmax, c.ymin, c.ymax, c.zmin, c.zmax};
    for (int axis = 0; axis < 3; ++axis) {
      if (expected[2 * axis] == kNone) {
        EXPECT_FALSE(e.HasMin(axis)) << c.what << " axis " << axis;
        EXPECT_EQ(e.Line[2 * axis], 0) << c.what;
      } else {
        EXPECT_DOUBLE_EQ(e.Min[axis], expected[2 * axis]) << c.what << " axis " << axis;
        EXPECT_EQ(e.Line[2 * axis], 7) << c.what;
      }
      if (expected[2 * axis + 1] == kNone) {
        EXPECT_FALSE(e.HasMax(axis)) << c.what << " axis " << axis;
      } else {
        EXPECT_DOUBLE_EQ(e.Max[axis], expected[2 * axis + 1]) << c.what << " axis " << axis;
        EXPECT_EQ(e.Line[2 * axis + 1], 7) << c.what;
      }
    }
  }
}

TEST(UpdateArcExtremes, OnlyBetterExtremesReplaceAndIncrementalChangesNothing) {
  ArcExtents e;
  ArcExtremeMove m;
  m.CounterClockwise = true;
  m.Radius = 10;
  m.Start = {10, 0};
  m.End = {0, 10};
  m.Sweep = 90;
  m.Line = 3;
  UpdateArcExtremes(m, e);
  // A smaller arc later does not take the extreme or its line.
  m.Radius = 5;
  m.Start = {5, 0};
  m.End = {0, 5};
  m.Line = 9;
  UpdateArcExtremes(m, e);
  EXPECT_DOUBLE_EQ(e.Max[0], 10);
  EXPECT_EQ(e.Line[XMax], 3);
  // Incremental coordinates are no positions.
  ArcExtents inc;
  m.Incremental = true;
  m.Sweep = 360;
  UpdateArcExtremes(m, inc);
  EXPECT_FALSE(inc.HasMax(0));
  EXPECT_FALSE(inc.HasMin(1));
  // Resetting the values keeps the lines.
  e.ResetValues();
  EXPECT_FALSE(e.HasMax(0));
  EXPECT_EQ(e.Line[XMax], 3);
}

}  // namespace
}  // namespace corvelle::analysis
