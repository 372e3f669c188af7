/*
 * Solves each geometry page from its texts: every Compute function parses the fields with the
 * user's separator and derives the missing values with plane trigonometry. It writes them back
 * through GeometryLengthText and GeometryAngleText, so results carry fixed formats. The triangle
 * solvers end with WriteDia, which reads the side texts just written and shows the inscribed
 * circle's diameter. Where a field reads with a default of 0, zero means not given;
 * ComputeObliqueTriangle instead takes numbers and a case already classified by its caller. The
 * point and circle pages pass their numbers to the geometry primitives and only format or clear
 * what comes back.
 */
#include "calculators/geometry/geometry_solvers.h"

#include <array>
#include <cmath>

#include "calculators/machining/user_number.h"
#include "ncmodel/geometry_primitives.h"

namespace corvelle {

namespace {

constexpr int kFieldWidth = 2;
constexpr int kLengthDecimals = 5;
constexpr int kAngleDecimals = 3;
constexpr double kStraightAngle = 180.0;
// WriteDia keeps the old DIA text when the inradius equals this or is not finite.
constexpr double kDiaLimit = 0.0;
// Passes of the segment iteration: every pair of given values is solved in
// three.
constexpr int kSegmentPasses = 6;

double SinDeg(double a) { return std::sin(a * kGeoDegToRad); }
double CosDeg(double a) { return std::cos(a * kGeoDegToRad); }

// A value that is 0 or not a number stands for "no result".
bool IsResult(double v) { return v != 0.0 && !std::isnan(v); }

std::string DiaText(double inradius, char sep) {
  return "DIA = " + ShowFixed(2.0 * inradius, kFieldWidth, kLengthDecimals, sep);
}

void WriteDia(const std::string& a, const std::string& b, const std::string& c, char sep,
              std::string& dia) {
  // The sides are read back from the formatted texts, so the diameter follows the rounded figures
  // shown; lengths that close no triangle make the root NaN and leave the old text.
  const double r = TriangleInradius(a, b, c, sep);
  if (r != kDiaLimit && std::isfinite(r)) dia = DiaText(r, sep);
}

}  // namespace

std::string GeometryLengthText(double value, char sep) {
  return ShowFixed(value, kFieldWidth, kLengthDecimals, sep);
}

std::string GeometryAngleText(double value, char sep) {
  return ShowFixed(value, kFieldWidth, kAngleDecimals, sep);
}

double VectorAngle(double x, double y) {
  // fabs also catches -0, so a zero component of either sign takes the axis branches.
  if (std::fabs(x) == 0.0) {
    if (y > 0.0) return 90.0;
    if (y < 0.0) return 270.0;
    return kNoDirection;
  }
  if (std::fabs(y) == 0.0) return x > 0.0 ? 0.0 : kStraightAngle;
  // atan gives (-90, 90); adding 180 moves x < 0 into the second and third quadrants and adding
  // 360 lifts the fourth: (-1, -1) gives 45 + 180 = 225, (1, -1) gives -45 + 360 = 315.
  double a = std::atan(y / x) * kGeoRadToDeg;
  if (x < 0.0) a += kStraightAngle;
  if (x > 0.0 && y < 0.0) a += 360.0;
  return a;
}

double TriangleInradius(const std::string& ta, const std::string& tb, const std::string& tc,
                        char sep) {
  double a = 0.0, b = 0.0, c = 0.0;
  if (!ReadUserNumber(ta, sep, a) || !ReadUserNumber(tb, sep, b) || !ReadUserNumber(tc, sep, c))
    return 0.0;
  const double s = (a + b + c) / 2.0;
  // Area over the half perimeter: sides 3, 4, 5 give s = 6 and sqrt(3 * 2 * 1 / 6) = 1; a negative
  // product gives NaN.
  return std::sqrt((s - a) * (s - b) * (s - c) / s);
}

bool ComputeRightTriangle(RightTriangleFields& f, char sep) {
  double angle[2] = {UserNumberOr(f.angle0, sep, 0.0), UserNumberOr(f.angle1, sep, 0.0)};
  double vertical = UserNumberOr(f.side0, sep, 0.0);
  double hypotenuse = UserNumberOr(f.side1, sep, 0.0);
  double horizontal = UserNumberOr(f.side2, sep, 0.0);

  enum { None, DeriveVertical, DeriveHorizontal, DeriveHypotenuse } derive = None;
  // Later tests win: with all three sides given, the legs are kept and the hypotenuse is computed
  // again from them.
  if (hypotenuse != 0.0 && horizontal != 0.0) derive = DeriveVertical;
  if (hypotenuse != 0.0 && vertical != 0.0) derive = DeriveHorizontal;
  if (vertical != 0.0 && horizontal != 0.0) derive = DeriveHypotenuse;

  if (derive != None) {
    switch (derive) {
      case DeriveVertical:
        // A leg longer than the hypotenuse puts a negative number under the root and yields NaN.
        vertical = std::sqrt(hypotenuse * hypotenuse - horizontal * horizontal);
        break;
      case DeriveHorizontal:
        horizontal = std::sqrt(hypotenuse * hypotenuse - vertical * vertical);
        break;
      default:
        hypotenuse = std::sqrt(vertical * vertical + horizontal * horizontal);
        break;
    }
    // angle0 lies at the top, opposite the horizontal leg; angle1 at the lower right, opposite the
    // vertical leg.
    angle[0] = std::atan(horizontal / vertical) * kGeoRadToDeg;
    angle[1] = std::atan(vertical / horizontal) * kGeoRadToDeg;
  } else {
    enum { Vertical, Hypotenuse, Horizontal } known;
    double side = 0.0;
    // At most one side is nonzero here; the first of vertical, hypotenuse and horizontal is taken
    // as known.
    if (vertical != 0.0) {
      known = Vertical;
      side = vertical;
    } else if (hypotenuse != 0.0) {
      known = Hypotenuse;
      side = hypotenuse;
    } else {
      known = Horizontal;
      side = horizontal;
    }
    // The lower right angle is used when given, else the top angle; a missing side or angle
    // returns before any field is written.
    const int k = angle[1] != 0.0 ? 1 : 0;
    if (side == 0.0 || angle[k] == 0.0) return false;
    const double theta = angle[k] * kGeoDegToRad;
    // The top angle lies between the vertical leg and the hypotenuse, the
    // lower right angle between the horizontal leg and the hypotenuse.
    const bool knownIsAdjacent = (k == 0 && known == Vertical) || (k == 1 && known == Horizontal);
    double adjacent = 0.0, opposite = 0.0;
    // Example: vertical 3 with top angle 30 is adjacent, so the hypotenuse is 3 / cos 30 = 3.46410
    // and the horizontal leg tan 30 * 3 = 1.73205.
    if (knownIsAdjacent) {
      adjacent = side;
      hypotenuse = adjacent / std::cos(theta);
      opposite = std::tan(theta) * adjacent;
    } else if (known == Hypotenuse) {
      adjacent = std::cos(theta) * hypotenuse;
      opposite = std::sin(theta) * hypotenuse;
    } else {
      opposite = side;
      adjacent = opposite / std::tan(theta);
      hypotenuse = opposite / std::sin(theta);
    }
    vertical = k == 0 ? adjacent : opposite;
    horizontal = k == 0 ? opposite : adjacent;
  }
  // Both angles go out as held here: derived in the two-side case, as read in the one-side case.
  f.angle0 = GeometryAngleText(angle[0], sep);
  f.angle1 = GeometryAngleText(angle[1], sep);
  f.side0 = GeometryLengthText(vertical, sep);
  f.side1 = GeometryLengthText(hypotenuse, sep);
  f.side2 = GeometryLengthText(horizontal, sep);
  WriteDia(f.side0, f.side1, f.side2, sep, f.dia);
  return true;
}

void ComputeObliqueTriangle(ObliqueTriangleFields& f, const ObliqueEntries& e, char sep) {
  // Side 0 lies opposite angle 0, side 1 opposite angle 2 and side 2 opposite angle 1. A and S
  // start at zero, and any entry still zero at the end leaves its text as it was.
  const double s0 = e.side[0], s1 = e.side[1], s2 = e.side[2];
  double a0 = e.angle[0], a1 = e.angle[1], a2 = e.angle[2];
  std::array<double, 3> A{}, S{};
  switch (e.triangleCase) {
    case ObliqueThreeSides:
      // Law of cosines for the angles opposite side 0 and side 2; the third angle closes the sum
      // to 180.
      A[0] = std::acos((s1 * s1 + s2 * s2 - s0 * s0) / (2.0 * s2 * s1)) * kGeoRadToDeg;
      A[1] = std::acos((s1 * s1 + s0 * s0 - s2 * s2) / (2.0 * s0 * s1)) * kGeoRadToDeg;
      A[2] = kStraightAngle - A[0] - A[1];
      S = {s0, s1, s2};
      break;
    case ObliqueTwoSidesIncluded:
      // Each branch takes its angle as lying between the two sides not opposite it; when more than
      // one angle is nonzero, the last branch run (order a1, a2, a0) overwrites the results.
      if (a1 != 0.0) {
        S[2] = std::sqrt(s0 * s0 + s1 * s1 - 2.0 * s1 * s0 * CosDeg(a1));
        A[2] = std::acos((S[2] * S[2] + s0 * s0 - s1 * s1) / (2.0 * s0 * S[2])) * kGeoRadToDeg;
        A[0] = kStraightAngle - A[2] - a1;
        A[1] = a1;
        S[0] = s0;
        S[1] = s1;
      }
      if (a2 != 0.0) {
        S[1] = std::sqrt(s0 * s0 + s2 * s2 - 2.0 * s2 * s0 * CosDeg(a2));
        A[0] = std::acos((S[1] * S[1] + s2 * s2 - s0 * s0) / (2.0 * s2 * S[1])) * kGeoRadToDeg;
        A[1] = kStraightAngle - a2 - A[0];
        A[2] = a2;
        S[0] = s0;
        S[2] = s2;
      }
      if (a0 != 0.0) {
        S[0] = std::sqrt(s1 * s1 + s2 * s2 - 2.0 * s2 * s1 * CosDeg(a0));
        A[1] = std::acos((S[0] * S[0] + s1 * s1 - s2 * s2) / (2.0 * s1 * S[0])) * kGeoRadToDeg;
        A[2] = kStraightAngle - a0 - A[1];
        A[0] = a0;
        S[1] = s1;
        S[2] = s2;
      }
      break;
    case ObliqueTwoSidesOpposite: {
      // One branch per given angle: opp is the side opposite it, adj the
      // other given side; beta lies opposite adj, gamma is the third angle
      // and `third` the side opposite gamma.
      struct Branch {
        double angle;
        int angleIndex;  // result index of the given angle
        int oppIndex;    // side opposite the given angle
        int adjFirst;    // preferred adjacent side
        int adjSecond;   // adjacent side when the preferred one is not given
      };
      const Branch branches[] = {{a1, 1, 2, 0, 1}, {a2, 2, 1, 2, 0}, {a0, 0, 0, 1, 2}};
      for (const Branch& b : branches) {
        if (b.angle == 0.0) continue;
        const double opp = e.side[b.oppIndex];
        const int adjIndex = e.side[b.adjFirst] != 0.0 ? b.adjFirst : b.adjSecond;
        const double adj = e.side[adjIndex];
        // The law of sines gives only the acute beta, and a ratio above 1 makes it NaN, which is
        // then not written. Example: angle1 30, opposite side 2 of 5 and adjacent side 0 of 8 give
        // beta = asin(0.8) = 53.130 and gamma 96.870. The third side, about 9.928, is stored as
        // side 1.
        const double beta = std::asin(adj / opp * SinDeg(b.angle)) * kGeoRadToDeg;
        const double gamma = kStraightAngle - b.angle - beta;
        const double third = SinDeg(gamma) / SinDeg(b.angle) * opp;
        // Side k lies opposite angle k for k = 0; sides 1 and 2 lie opposite
        // angles 2 and 1.
        const int betaIndex = adjIndex == 0 ? 0 : 3 - adjIndex;
        const int gammaIndex = 3 - b.angleIndex - betaIndex;
        const int thirdIndex = gammaIndex == 0 ? 0 : 3 - gammaIndex;
        A[betaIndex] = beta;
        A[gammaIndex] = gamma;
        S[thirdIndex] = third;
        // When the second adjacent side had to be used, the given angle's text is left as typed.
        if (adjIndex == b.adjFirst) A[b.angleIndex] = b.angle;
        // In the example 5 < 8 and 8 * sin 30 = 4 < 5, so a second triangle with an obtuse beta
        // also fits; the flag is only ever set here, never cleared.
        if (opp < adj && SinDeg(b.angle) * adj < opp) f.multipleSolutions = true;
      }
      break;
    }
    case ObliqueTwoAnglesSide:
      // Only the first zero angle is filled from the 180 degree sum.
      if (a0 == 0.0)
        a0 = kStraightAngle - a1 - a2;
      else if (a1 == 0.0)
        a1 = kStraightAngle - a0 - a2;
      else if (a2 == 0.0)
        a2 = kStraightAngle - a0 - a1;
      A = {a0, a1, a2};
      // The first nonzero side fixes the scale: angles 30, 60, 90 with side 0 of 1 give side 1 = 1
      // / 0.5 = 2 and side 2 = 0.866 / 0.5 = 1.73205. With no side given, only the angles are
      // written.
      if (s0 != 0.0) {
        S = {s0, SinDeg(a2) / SinDeg(a0) * s0, SinDeg(a1) / SinDeg(a0) * s0};
      } else if (s1 != 0.0) {
        S = {SinDeg(a0) / SinDeg(a2) * s1, s1, SinDeg(a1) / SinDeg(a2) * s1};
      } else if (s2 != 0.0) {
        S = {SinDeg(a0) / SinDeg(a1) * s2, SinDeg(a2) / SinDeg(a1) * s2, s2};
      }
      break;
    default:
      break;
  }
  for (int k = 0; k < 3; ++k) {
    if (IsResult(A[k])) f.angle[k] = GeometryAngleText(A[k], sep);
    if (IsResult(S[k])) f.side[k] = GeometryLengthText(S[k], sep);
  }
  // Runs for every case, unhandled ones included, over the side texts now on the page.
  WriteDia(f.side[0], f.side[1], f.side[2], sep, f.dia);
}

void ComputePoints(PointsFields& f, char sep) {
  PointPair3D pair;
  // Unreadable coordinates count as 0.
  pair.X1 = UserNumberOr(f.p1[0], sep, 0.0);
  pair.Y1 = UserNumberOr(f.p1[1], sep, 0.0);
  pair.Z1 = UserNumberOr(f.p1[2], sep, 0.0);
  pair.X2 = UserNumberOr(f.p2[0], sep, 0.0);
  pair.Y2 = UserNumberOr(f.p2[1], sep, 0.0);
  pair.Z2 = UserNumberOr(f.p2[2], sep, 0.0);
  const double dx = pair.X2 - pair.X1;
  const double dy = pair.Y2 - pair.Y1;
  const double dz = pair.Z2 - pair.Z1;
  f.distance = GeometryLengthText(Distance3D(pair), sep);
  f.dx = GeometryLengthText(dx, sep);
  f.dy = GeometryLengthText(dy, sep);
  f.dz = GeometryLengthText(dz, sep);
  const auto angleText = [sep](double a) {
    return a == kNoDirection ? std::string() : GeometryAngleText(a, sep);
  };
  // Each plane angle takes the differences in cyclic order, so ZX is measured from the Z axis
  // toward X; two zero differences show an empty angle.
  f.angleXY = angleText(VectorAngle(dx, dy));
  f.angleYZ = angleText(VectorAngle(dy, dz));
  f.angleZX = angleText(VectorAngle(dz, dx));
}

void ComputeSegment(SegmentFields& f, char sep) {
  double R = UserNumberOr(f.radius, sep, 0.0);
  double H = UserNumberOr(f.height, sep, 0.0);
  double C = UserNumberOr(f.chord, sep, 0.0);
  double A = UserNumberOr(f.angle, sep, 0.0);
  double L = UserNumberOr(f.arcLength, sep, 0.0);
  bool knownR = false, knownH = false, knownC = false, knownA = false, knownL = false;
  // Relates radius R, height H, chord C, central angle A in degrees and arc length L, with zero
  // meaning unknown. The known flags are taken afresh each pass, so a value derived late in one
  // pass feeds the next. The loop stops once all five are nonzero, or after six passes. A NaN
  // result is nonzero and so counts as known.
  for (int pass = 0; pass < kSegmentPasses; ++pass) {
    const bool RH = R != 0.0 && H != 0.0;
    const bool LR = L != 0.0 && R != 0.0;
    bool RA = R != 0.0 && A != 0.0;
    const bool CH = C != 0.0 && H != 0.0;
    bool RC = R != 0.0 && C != 0.0;
    knownR = R != 0.0;
    knownH = H != 0.0;
    knownC = C != 0.0;
    knownA = A != 0.0;
    knownL = L != 0.0;
    if (RH && !knownC) {
      C = 2.0 * std::sqrt((2.0 * R - H) * H);
      f.chord = GeometryLengthText(C, sep);
    }
    // This is 2R sin(A/2); setting knownC and RC lets the angle and height steps below use the new
    // chord in the same pass.
    if (!knownC && !RH && R != 0.0 && A != 0.0) {
      C = std::sqrt(2.0 * R * R - 2.0 * R * R * CosDeg(A));
      f.chord = GeometryLengthText(C, sep);
      knownC = true;
      RC = true;
    }
    if (LR && !knownA) {
      A = L / R * kGeoRadToDeg;
      f.angle = GeometryAngleText(A, sep);
      knownA = true;
    }
    // Example: R 10 and H 2 give C = 2 * sqrt(18 * 2) = 12 above, then A = acos(56 / 200) = 73.740
    // here and L = 12.870 below, all in the first pass; the second pass only finds everything
    // known.
    if (!knownA && !LR && R != 0.0 && C != 0.0) {
      A = std::acos((2.0 * R * R - C * C) / (2.0 * R * R)) * kGeoRadToDeg;
      f.angle = GeometryAngleText(A, sep);
      knownA = true;
      RA = true;
    }
    if (RA && !knownL) {
      L = kGeoDegToRad * R * A;
      f.arcLength = GeometryLengthText(L, sep);
    }
    if (CH && !knownR) {
      // Solves (R - H)^2 + (C / 2)^2 = R^2 for R.
      R = (4.0 * H * H + C * C) / (8.0 * H);
      f.radius = GeometryLengthText(R, sep);
    }
    if (RC && !knownH) {
      H = R - std::sqrt(4.0 * R * R - C * C) / 2.0;
      f.height = GeometryLengthText(H, sep);
    }
    if (knownR && knownH && knownC && knownA && knownL) break;
  }
}

namespace {

// Returns false at the first text that is no number; values read before it stay in the array.
bool ReadAll(const std::string* texts, int n, char sep, double* values) {
  for (int i = 0; i < n; ++i)
    if (!ReadUserNumber(texts[i], sep, values[i])) return false;
  return true;
}

}  // namespace

void ComputeThreePoints(ThreePointsFields& f, char sep) {
  double v[6];
  ThreePoints points;
  PlaneCircle circle;
  // The assignment inside the condition runs only after all six coordinates were read, so the
  // circle is sought only for complete input.
  if (!ReadAll(f.coordinate.data(), 6, sep, v) ||
      !CircleThroughThreePoints(points = {v[0], v[1], v[2], v[3], v[4], v[5]}, circle)) {
    f.centreX.clear();
    f.centreY.clear();
    f.radius.clear();
    return;
  }
  // 0 and NaN both show as 0, so -0 also comes out without a sign.
  const auto shown = [sep](double x) { return GeometryLengthText(IsResult(x) ? x : 0.0, sep); };
  f.centreX = shown(circle.X);
  f.centreY = shown(circle.Y);
  f.radius = shown(circle.Radius);
}

void ComputeTwoPointsRadius(TwoPointsRadiusFields& f, char sep) {
  double v[4];
  double r = 0.0;
  PlanePoint centres[2];
  TwoCircles circles;
  // Short-circuit order: the intersection is computed only after all four coordinates and the
  // radius have been read.
  if (!ReadAll(f.coordinate.data(), 4, sep, v) || !ReadUserNumber(f.radius, sep, r) ||
      !CircleCircleIntersection(circles = {v[0], v[1], v[2], v[3], r}, centres)) {
    f.solution1X.clear();
    f.solution1Y.clear();
    f.solution2X.clear();
    f.solution2Y.clear();
    return;
  }
  // A touching pair can come back as -0: shown as the 0 it is.
  const auto shown = [sep](double x) { return GeometryLengthText(x == 0.0 ? 0.0 : x, sep); };
  f.solution1X = shown(centres[0].X);
  f.solution1Y = shown(centres[0].Y);
  f.solution2X = shown(centres[1].X);
  f.solution2Y = shown(centres[1].Y);
}

void ComputePolygon(PolygonFields& f, char sep) {
  const int n = f.sides;
  // A count below 1 returns before the division by n.
  if (n < 1) return;
  const double step = 360.0 / n;
  // phi is half the central angle; with D the circumscribed diameter, s = D sin phi and d = D cos
  // phi is the inscribed diameter.
  const double phi = step * kGeoDegToRad * 0.5;
  std::array<double, 3> value{};
  int given = -1;
  for (int k = 0; k < 3; ++k) {
    const bool readable = ReadUserNumber(f.distance[k], sep, value[k]);
    // Every text is read, but only the first readable one not marked derived is taken as given.
    if (given < 0 && readable && !f.derived[k]) given = k;
  }
  double D = 0.0, d = 0.0, s = 0.0;
  switch (given) {
    case 0:
      D = value[0];
      s = std::sin(phi) * D;
      d = std::cos(phi) * D;
      break;
    case 1:
      d = value[1];
      s = std::tan(phi) * d;
      D = d / std::cos(phi);
      break;
    case 2:
      s = value[2];
      D = (s * 0.5 / std::sin(phi)) * 2.0;
      d = (s * 0.5 / std::tan(phi)) * 2.0;
      break;
    default:
      return;
  }
  // Sums n triangles of base s and height d / 2: a hexagon with D 10 has phi 30, s 5, d 8.66025
  // and area 2.5 * 6 * 4.33013 = 64.95191.
  const double area = (s * 0.5) * n * (d * 0.5);
  f.area = GeometryLengthText(area, sep);
  f.distance = {GeometryLengthText(D, sep), GeometryLengthText(d, sep), GeometryLengthText(s, sep)};
  // Set only after a computation; the early returns leave it as it was.
  f.dragEnabled = true;
}

}  // namespace corvelle
