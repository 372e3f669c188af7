#include "ncmodel/arc_geometry.h"

#include <cmath>

namespace corvelle {

namespace {

// Programs written by other systems were checked against this shortened
// factor; keep it rather than the full 180/pi.
constexpr double kDegPerRad = 57.29577951;

// How far |r| may fall short of half the chord and still count as a half
// circle about the chord's midpoint.
constexpr double kHalfChordTolerance = 0.0015;

// Clockwise sweep from the start to the end point about centre (ca, cb);
// false when either point coincides with the centre.
bool ClockwiseSweep(double a1, double b1, double a2, double b2, double ca, double cb,
                    double& sweep) {
  const double s = VectorAngleDeg(a1 - ca, b1 - cb);
  const double t = VectorAngleDeg(a2 - ca, b2 - cb);
  if (s == kNoAngle || t == kNoAngle) return false;
  sweep = std::fabs(t - s);
  if (t > s) sweep = 360.0 - sweep;
  return true;
}

}  // namespace

int CheckArcRadii(const ArcPoint& start, const ArcPoint& end, const ArcPoint& centre, int plane) {
  const PlaneAxes ax = AxesOfPlane(plane);
  const double su = start[ax.First], sv = start[ax.Second];
  const double eu = end[ax.First], ev = end[ax.Second];
  const double cu = centre[ax.First], cv = centre[ax.Second];
  if (su == eu && sv == ev) return ArcStartEqualsEnd;
  const double r1 = std::hypot(su - cu, sv - cv);
  const double r2 = std::hypot(eu - cu, ev - cv);
  return std::fabs(r1 - r2) >= 0.0002 ? ArcRadiiMismatch : ArcRadiiConsistent;
}

bool ArcCenterFromRadius(double a1, double b1, double a2, double b2, double r, double& centreA,
                         double& centreB) {
  if (!std::isfinite(a1) || !std::isfinite(b1) || !std::isfinite(a2) || !std::isfinite(b2) ||
      !std::isfinite(r))
    return false;
  const double d = std::hypot(a2 - a1, b2 - b1);
  const double absR = std::fabs(r);
  const bool halfCircle = std::fabs(d / 2.0 - absR) < kHalfChordTolerance;

  if (a1 == a2 && halfCircle) {
    centreA = (a1 + a2) / 2.0;
    centreB = (b1 + b2) / 2.0;
    return true;
  }
  // A radius shorter than half the chord has no centre. Report it instead of
  // inventing one, so the reader can mark the block.
  if (d / 2.0 - absR >= kHalfChordTolerance) return false;

  double candA[2];
  double candB[2];
  const double e = absR < 0.009 ? absR * 0.1 : 0.003;
  if (std::fabs(a1 - a2) < e && std::fabs(b1 - b2) > 0.00001) {
    // Almost vertical chord: the centres lie level with its midpoint.
    const double half = (b2 - b1) / 2.0;
    const double w = std::sqrt(std::fabs(r * r - half * half));
    const double mid = (b1 + b2) / 2.0;
    candA[0] = a1 - w;
    candA[1] = a1 + w;
    candB[0] = candB[1] = mid;
  } else {
    // Intersect the circles of radius r about the two end points.
    const double A1 = -2.0 * a1, B1 = -2.0 * b1, C1 = a1 * a1 + b1 * b1 - r * r;
    const double A2 = -2.0 * a2, B2 = -2.0 * b2, C2 = a2 * a2 + b2 * b2 - r * r;
    const double dA = A1 - A2, dB = B1 - B2, dC = C1 - C2;
    if (dA == 0.0) {
      centreA = a2;
      centreB = b1 + (b2 - b1) / 2.0;
      return true;
    }
    const double m = -dB / dA;
    const double q = -dC / dA;
    double root0 = 0.0, root1 = 0.0;
    if (!SolveQuadratic(m * m + 1.0, 2.0 * m * q + A1 * m + B1, q * q + A1 * q + C1, root0,
                        root1)) {
      if (!halfCircle) return false;
      centreA = (a1 + a2) / 2.0;
      centreB = (b1 + b2) / 2.0;
      return true;
    }
    candA[0] = m * root0 + q;
    candB[0] = root0;
    candA[1] = m * root1 + q;
    candB[1] = root1;
  }

  double sweep0 = 0.0, sweep1 = 0.0;
  if (!ClockwiseSweep(a1, b1, a2, b2, candA[0], candB[0], sweep0) ||
      !ClockwiseSweep(a1, b1, a2, b2, candA[1], candB[1], sweep1))
    return false;
  // The shorter clockwise arc for a positive radius, the longer one otherwise.
  const int shorter = sweep0 >= sweep1 ? 1 : 0;
  const int chosen = r > 0.0 ? shorter : 1 - shorter;
  centreA = candA[chosen];
  centreB = candB[chosen];
  return true;
}

bool SolveQuadratic(double a, double b, double c, double& root1, double& root2) {
  if (a == 0.0) return false;
  const double D = b * b / (4.0 * a * a) - c / a;
  if (D < 0.0) return false;
  const double vertex = -b / (2.0 * a);
  const double s = std::sqrt(D);
  root1 = vertex + s;
  root2 = vertex - s;
  return true;
}

double VectorAngleDeg(double dx, double dy) {
  if (dx == 0.0) {
    if (dy > 0.0) return 90.0;
    if (dy < 0.0) return 270.0;
    return kNoAngle;
  }
  if (dy == 0.0) return dx > 0.0 ? 0.0 : 180.0;
  double angle = std::atan(dy / dx) * kDegPerRad;
  if (dx < 0.0) angle += 180.0;
  else if (dy < 0.0) angle += 360.0;
  return angle;
}

}  // namespace corvelle
