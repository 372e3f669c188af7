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

}  // namespace

int CheckArcRadii(const ArcPoint& start, const ArcPoint& end, const ArcPoint& centre, int plane) {
  const PlaneAxes ax = AxesOfPlane(plane);
  const double su = start[ax.First], sv = start[ax.Second];
  const double eu = end[ax.First], ev = end[ax.Second];
  const double cu = centre[ax.First], cv = centre[ax.Second];
  if (ArcEndsMeet(su, sv, eu, ev)) return ArcStartEqualsEnd;
  const double r1 = std::hypot(su - cu, sv - cv);
  const double r2 = std::hypot(eu - cu, ev - cv);
  return std::fabs(r1 - r2) >= 0.0002 ? ArcRadiiMismatch : ArcRadiiConsistent;
}

CentreWordReading JudgeCentreWords(const ArcPoint& start, const ArcPoint& end,
                                   const ArcPoint& absoluteCentre, const ArcPoint& relativeOffset,
                                   int plane) {
  const int absolute = CheckArcRadii(start, end, absoluteCentre, plane);
  if (absolute == ArcStartEqualsEnd) return CentreWordReading::StartIsEnd;
  const ArcPoint relativeCentre{start.X + relativeOffset.X, start.Y + relativeOffset.Y,
                                start.Z + relativeOffset.Z};
  const bool absoluteFits = absolute == ArcRadiiConsistent;
  const bool relativeFits = CheckArcRadii(start, end, relativeCentre, plane) == ArcRadiiConsistent;
  if (absoluteFits && relativeFits) return CentreWordReading::Either;
  if (absoluteFits) return CentreWordReading::Absolute;
  if (relativeFits) return CentreWordReading::Relative;
  return CentreWordReading::Neither;
}

bool ArcCenterFromRadius(double a1, double b1, double a2, double b2, double r, double& centreA,
                         double& centreB) {
  if (!std::isfinite(a1) || !std::isfinite(b1) || !std::isfinite(a2) || !std::isfinite(b2) ||
      !std::isfinite(r) || r == 0.0)
    return false;
  const double da = a2 - a1, db = b2 - b1;
  const double d = std::hypot(da, db);
  if (d == 0.0) {
    // A full circle: no chord to stand on. The reader marks such blocks.
    centreA = a1;
    centreB = b1;
    return true;
  }
  const double half = d / 2.0;
  const double absR = std::fabs(r);
  // A radius shorter than half the chord has no centre. Report it instead of
  // inventing one, so the reader can mark the block.
  if (half - absR >= kHalfChordTolerance) return false;
  // Distance of the centre from the chord's midpoint; (|r| - half)(|r| + half)
  // keeps its precision where the radius is close to half the chord. Just
  // short of half the chord the arc is taken as a half circle.
  const double h2 = (absR - half) * (absR + half);
  const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
  // Travelling from start to end, the centre of the short clockwise arc lies
  // to the right of the chord, that of the long one to the left.
  const double side = r > 0.0 ? h : -h;
  centreA = (a1 + a2) / 2.0 + side * (db / d);
  centreB = (b1 + b2) / 2.0 - side * (da / d);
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
  if (dx < 0.0)
    angle += 180.0;
  else if (dy < 0.0)
    angle += 360.0;
  return angle;
}

}  // namespace corvelle
