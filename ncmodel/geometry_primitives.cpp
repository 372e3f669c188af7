/*
 * Plane geometry helpers on doubles with no shared state. A slope helper turns near-vertical lines
 * into kVerticalSlope for the line and perpendicular routines, and a shoelace area helper drives
 * the inside-triangle test. The circle routines solve the perpendicular-bisector or chord
 * equations directly. The three-point circle and the circle intersection may rewrite the caller's
 * record (rotating the points, nudging X2) before solving, so a caller that reuses the record sees
 * the changed values.
 */
#include "ncmodel/geometry_primitives.h"

#include <cmath>
#include <utility>

#include "ncmodel/arc_geometry.h"

namespace corvelle {

namespace {

// Below this difference in X two points count as one above the other.
constexpr double kVerticalTolerance = 0.000003;

// Slope of the line through the two points, e.g. (0,0),(2,4) gives 2; when the X values differ by
// less than 3e-6 it returns kVerticalSlope instead of dividing by a near-zero difference.
double SlopeOf(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) >= kVerticalTolerance ? (y2 - y1) / (x2 - x1) : kVerticalSlope;
}

// Shoelace formula: half the absolute cross product, 0 for collinear points; (0,0),(1,0),(0,1)
// sums to 1 and gives 0.5.
double TriangleArea(double ux, double uy, double vx, double vy, double wx, double wy) {
  return std::fabs(ux * vy + vx * wy + wx * uy - ux * wy - wx * vy - vx * uy) * 0.5;
}

}  // namespace

void RotateThreePoints(ThreePoints& p) {
  const double x1 = p.X1;
  const double y1 = p.Y1;
  p.X1 = p.X2;
  p.Y1 = p.Y2;
  p.X2 = p.X3;
  p.Y2 = p.Y3;
  p.X3 = x1;
  p.Y3 = y1;
}

bool CircleThroughThreePoints(ThreePoints& p, PlaneCircle& circle) {
  double a = p.X2 - p.X1;
  // Each turn brings another pair to P1/P2; a must be nonzero because circle.X is divided by it
  // below.
  for (int turns = 0; a == 0.0 && turns < 2; ++turns) {
    RotateThreePoints(p);
    a = p.X2 - p.X1;
  }
  if (a == 0.0) return false;
  const double b = p.Y2 - p.Y1;
  // a*x + b*y + c = 0 and d*x + e*y + f = 0 are the perpendicular bisectors of P1P2 and P1P3; the
  // centre is where they cross, and det is 0 when they are parallel (collinear points). Example
  // (0,0),(2,0),(0,2): det -4, centre (1,1), radius sqrt(2).
  const double c = (p.X1 * p.X1 - p.X2 * p.X2 + p.Y1 * p.Y1 - p.Y2 * p.Y2) * 0.5;
  const double d = p.X3 - p.X1;
  const double e = p.Y3 - p.Y1;
  const double f = (p.X1 * p.X1 - p.X3 * p.X3 + p.Y1 * p.Y1 - p.Y3 * p.Y3) * 0.5;
  const double det = d * b - a * e;
  if (det == 0.0) return false;
  circle.Y = (a * f - d * c) / det;
  circle.X = -(b * circle.Y + c) / a;
  // The radius is measured to P1 in the plane, Z 0 on both points.
  circle.Radius = Distance3D({circle.X, circle.Y, 0.0, p.X1, p.Y1, 0.0});
  return true;
}

double Distance3D(const PointPair3D& q) {
  const double dx = q.X2 - q.X1;
  const double dy = q.Y2 - q.Y1;
  const double dz = q.Z2 - q.Z1;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Gives y = A*x + C; e.g. (1,3),(3,7) gives A 2, C 1.
bool LineThroughTwoPoints(double x1, double y1, double x2, double y2, LineRecord& line) {
  const double slope = SlopeOf(x1, y1, x2, y2);
  line.A = slope;
  line.B = 1.0;
  line.C = y1 - slope * x1;
  return true;
}

bool OffsetLineIntersections(const LineRecord& l1, const LineRecord& l2, double d,
                             PlanePoint points[4]) {
  // With B = 1 on both lines this is 0 exactly when the slopes are equal.
  const double denominator = l1.A * l2.B - l2.A * l1.B;
  if (denominator == 0.0) return false;
  const double w = 1.0 / denominator;
  // Adding d*sqrt(A^2+B^2) to C moves a line a distance d sideways. For y=x and y=-x with d 1, the
  // first centre is (0, sqrt(2)), at distance 1 from both lines.
  const double s1 = d * std::sqrt(l1.A * l1.A + l1.B * l1.B);
  const double s2 = d * std::sqrt(l2.A * l2.A + l2.B * l2.B);
  const double k1[4] = {l1.C + s1, l1.C + s1, l1.C - s1, l1.C - s1};
  const double k2[4] = {l2.C + s2, l2.C - s2, l2.C + s2, l2.C - s2};
  for (int i = 0; i < 4; ++i) {
    points[i].X = (k2[i] * l1.B - k1[i] * l2.B) * w;
    points[i].Y = (k2[i] * l1.A - k1[i] * l2.A) * w;
  }
  return true;
}

bool PointNearVertexInTriangle(const ThreePoints& t, double px, double py) {
  // q lies 0.8 of the way from (px, py) to P2. The three sub-triangle areas add up to the whole
  // only when q is inside or on an edge.
  const double qx = px + 0.8 * (t.X2 - px);
  const double qy = py + 0.8 * (t.Y2 - py);
  const double whole = TriangleArea(t.X1, t.Y1, t.X2, t.Y2, t.X3, t.Y3);
  const double parts = TriangleArea(t.X1, t.Y1, t.X2, t.Y2, qx, qy) +
                       TriangleArea(qx, qy, t.X2, t.Y2, t.X3, t.Y3) +
                       TriangleArea(t.X1, t.Y1, qx, qy, t.X3, t.Y3);
  return std::fabs(whole - parts) < 0.001;
}

void FootOfPerpendicular(double x1, double y1, double x2, double y2, double px, double py,
                         PlanePoint& foot) {
  // Line y = m*x + c. E.g. for y = 0 and the point (3,5) the foot is (3,0); a near-vertical line
  // uses kVerticalSlope, so its foot is close but not exact.
  const double m = SlopeOf(x1, y1, x2, y2);
  const double c = y1 - m * x1;
  const double m2 = m * m;
  foot.X = (px + m * py - m * c) / (m2 + 1.0);
  foot.Y = (m2 * py + m * px + c) / (m2 + 1.0);
}

bool CircleCircleIntersection(TwoCircles& k, PlanePoint points[2]) {
  if (k.X1 == k.X2) k.X2 += 0.00000001;
  // Each circle as x^2 + y^2 + a*x + b*y + c = 0. Their difference dA*x + dB*y + dC = 0 is the
  // common chord's line, since equal R cancels in dC.
  const double a1 = -2.0 * k.X1;
  const double b1 = -2.0 * k.Y1;
  const double c1 = k.X1 * k.X1 + k.Y1 * k.Y1 - k.R * k.R;
  const double a2 = -2.0 * k.X2;
  const double b2 = -2.0 * k.Y2;
  const double c2 = k.X2 * k.X2 + k.Y2 * k.Y2 - k.R * k.R;
  const double dA = a1 - a2;
  const double dB = b1 - b2;
  const double dC = c1 - c2;
  if (dA == 0.0 && dB == 0.0) {
    // Equal circles about one centre: every point is common; give the one
    // level with the centres.
    points[0] = points[1] = {k.X2, (k.Y1 + k.Y2) * 0.5};
    return true;
  }
  double r1 = 0.0;
  double r2 = 0.0;
  // Dividing by the larger of dA and dB keeps m at or below 1 in size.
  if (std::fabs(dA) >= std::fabs(dB)) {
    // On the chord x = m*y + q, put into the first circle.
    const double m = -dB / dA;
    const double q = -dC / dA;
    // Circles of R 5 about (0,0) and (6,0): dA 12, m 0, q 3, so y^2 - 16 = 0 and the points are
    // (3, ±4).
    if (SolveQuadratic(m * m + 1.0, 2.0 * m * q + a1 * m + b1, q * q + a1 * q + c1, r1, r2)) {
      points[0] = {m * r1 + q, r1};
      points[1] = {m * r2 + q, r2};
      return true;
    }
  } else {
    // Centres (nearly) one above the other: x = m*y + q would need a huge m
    // and lose every digit, so walk the chord along x instead. The point with
    // the larger Y still comes first, as above.
    const double m = -dA / dB;
    const double q = -dC / dB;
    if (SolveQuadratic(m * m + 1.0, 2.0 * m * q + b1 * m + a1, q * q + b1 * q + c1, r1, r2)) {
      PlanePoint u{r1, m * r1 + q};
      PlanePoint v{r2, m * r2 + q};
      if (v.Y > u.Y) std::swap(u, v);
      points[0] = u;
      points[1] = v;
      return true;
    }
  }
  // Reached when the quadratic has no roots: a radius equal to half the centre distance, within
  // 0.001, still counts as touching at the midpoint.
  const double distance = std::hypot(k.X2 - k.X1, k.Y2 - k.Y1);
  if (std::fabs(std::fabs(k.R) - distance * 0.5) < 0.001) {
    points[0] = points[1] = {(k.X1 + k.X2) * 0.5, (k.Y1 + k.Y2) * 0.5};
    return true;
  }
  return false;
}

}  // namespace corvelle
