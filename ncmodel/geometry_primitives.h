#pragma once
// Plane geometry on doubles: circles through three points, lines through two
// points and their offset intersections, feet of perpendiculars and circle
// intersections. The conversational reader builds rounding corners and
// tangential arcs from them; the geometry calculator intersects circles and
// fits circles through points. Free functions without state. Comparisons with
// 0 are exact unless a tolerance is named: programs that computed a corner one
// way must keep computing it the same way.

namespace corvelle {

struct PlanePoint {
  double X = 0.0;
  double Y = 0.0;
};

// Three points P1, P2, P3. Some routines reorder them in the caller's record.
struct ThreePoints {
  double X1 = 0.0, Y1 = 0.0;
  double X2 = 0.0, Y2 = 0.0;
  double X3 = 0.0, Y3 = 0.0;
};

// Two points in space.
struct PointPair3D {
  double X1 = 0.0, Y1 = 0.0, Z1 = 0.0;
  double X2 = 0.0, Y2 = 0.0, Z2 = 0.0;
};

struct PlaneCircle {
  double X = 0.0;  // centre
  double Y = 0.0;
  double Radius = 0.0;
};

// The line A*x - B*y + C = 0. LineThroughTwoPoints always gives B = 1, so A
// is the slope and C the Y intercept; a (nearly) vertical line is stored with
// the slope kVerticalSlope instead of as a true vertical.
struct LineRecord {
  double A = 0.0;
  double B = 1.0;
  double C = 0.0;
};

// Two circles of the same radius R about (X1, Y1) and (X2, Y2).
struct TwoCircles {
  double X1 = 0.0, Y1 = 0.0;
  double X2 = 0.0, Y2 = 0.0;
  double R = 0.0;
};

inline constexpr double kVerticalSlope = 50000000.0;

// P1 takes the old P2, P2 the old P3, P3 the old P1.
void RotateThreePoints(ThreePoints& points);

// The circle through the three points. When P1 and P2 share their X, the
// points are rotated (at most twice) until they do not; that rotation stays
// in `points`. False for three equal X or three points on one straight line.
bool CircleThroughThreePoints(ThreePoints& points, PlaneCircle& circle);

double Distance3D(const PointPair3D& pair);

// The line through the two points as slope and intercept. Always true.
bool LineThroughTwoPoints(double x1, double y1, double x2, double y2, LineRecord& line);

// The centres of the four circles of radius d that touch both lines, in the
// order (+d, +d), (+d, -d), (-d, +d), (-d, -d) of the two offsets. False, with
// `points` untouched, for parallel lines (no such centres).
bool OffsetLineIntersections(const LineRecord& line1, const LineRecord& line2, double d,
                             PlanePoint points[4]);

// Does the point 0.8 of the way from (px, py) towards the triangle's second
// point lie inside the triangle (area test, tolerance 0.001)? With the corner
// as the second point and a candidate rounding centre as (px, py): is the
// candidate on the inner side of the corner?
bool PointNearVertexInTriangle(const ThreePoints& triangle, double px, double py);

// The foot of the perpendicular from (px, py) on the line through the two
// points.
void FootOfPerpendicular(double x1, double y1, double x2, double y2, double px, double py,
                         PlanePoint& foot);

// The points where the two circles meet, the one with the larger Y first.
// Circles that touch within 0.001 give the midpoint of the centres twice.
// Centres with exactly equal X are first told apart by nudging X2 by 1e-8 in
// the caller's record. Returns false, with `points` untouched, when the
// circles neither cut nor touch.
bool CircleCircleIntersection(TwoCircles& circles, PlanePoint points[2]);

}  // namespace corvelle
