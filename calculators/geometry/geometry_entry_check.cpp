/*
 * Decides for each geometry page whether its entries form a case Compute can solve, reading every
 * text with the user's decimal separator. Most checks read through UserNumberOr with 0 as the
 * default, so an unreadable or empty text counts as not given, while Points, ThreePoints and
 * TwoPointsRadius require every coordinate to be readable. The oblique check also turns the texts
 * into ObliqueEntries and picks the triangle case the solver will take. The polygon check rewrites
 * the derived flags, and SetPolygonSides fills the texts driven by the spinner.
 */
#include "calculators/geometry/geometry_entry_check.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calculators/geometry/geometry_solvers.h"
#include "calculators/machining/user_number.h"
#include "ncmodel/geometry_primitives.h"

namespace corvelle {

namespace {

constexpr double kRightAngle = 90.0;
constexpr double kStraightAngle = 180.0;
// 2 pi to eight digits: an arc longer than its full circle is no segment.
constexpr double kTwoPi8 = 6.2831853;
constexpr int kHexagon = 6;
constexpr int kOctagon = 8;

bool Readable(const std::string& text, char sep) {
  double v = 0.0;
  return ReadUserNumber(text, sep, v);
}

template <std::size_t N>
bool AllReadable(const std::array<std::string, N>& texts, char sep, double* values) {
  for (std::size_t i = 0; i < N; ++i)
    if (!ReadUserNumber(texts[i], sep, values[i])) return false;
  return true;
}

}  // namespace

bool IsGeometryEntryKey(char key, char sep, bool signedField) {
  return IsNumberKey(key, sep, signedField);
}

void ComplementRightAngle(RightTriangleFields& f, int typedAngle, char sep) {
  std::string& typed = typedAngle == 0 ? f.angle0 : f.angle1;
  std::string& other = typedAngle == 0 ? f.angle1 : f.angle0;
  // An unreadable text gives 0 and so takes the else branch, emptying both fields; typing 30 puts
  // the text for 60 into the other field.
  const double v = UserNumberOr(typed, sep, 0.0);
  if (v > 0.0 && v < kRightAngle) {
    other = GeometryAngleText(kRightAngle - v, sep);
  } else {
    typed.clear();
    other.clear();
  }
}

bool RightComputeEnabled(const RightTriangleFields& f, char sep) {
  const double vertical = UserNumberOr(f.side0, sep, 0.0);
  const double hypotenuse = UserNumberOr(f.side1, sep, 0.0);
  const double horizontal = UserNumberOr(f.side2, sep, 0.0);
  // Counts the sides given (any nonzero value). With two or three, a hypotenuse, if given, must
  // exceed both legs: legs 3 and 4 with hypotenuse 4 fail, while two legs with no hypotenuse pass.
  const int n = (vertical != 0.0) + (hypotenuse != 0.0) + (horizontal != 0.0);
  if (n >= 2) return hypotenuse == 0.0 || (hypotenuse > vertical && hypotenuse > horizontal);
  // A single side is enough only together with a nonzero top angle; angle1 is not read here.
  return n == 1 && UserNumberOr(f.angle0, sep, 0.0) != 0.0;
}

ObliqueEntries StoreObliqueEntries(const ObliqueTriangleFields& f, char sep) {
  ObliqueEntries e;
  for (int k = 0; k < 3; ++k) {
    const double a = UserNumberOr(f.angle[k], sep, 0.0);
    // An angle of 180 or −5 stores 0, exactly like an empty field.
    e.angle[k] = a > 0.0 && a < kStraightAngle ? a : 0.0;
    const double s = UserNumberOr(f.side[k], sep, 0.0);
    e.side[k] = s > 0.0 ? s : 0.0;
  }
  const auto& s = e.side;
  const auto& a = e.angle;
  const int nS = (s[0] != 0.0) + (s[1] != 0.0) + (s[2] != 0.0);
  const int nA = (a[0] != 0.0) + (a[1] != 0.0) + (a[2] != 0.0);
  e.triangleCase = ObliqueNone;
  // Angles summing to 180 or more leave the case None, whatever the sides are.
  if (a[0] + a[1] + a[2] >= kStraightAngle) return e;
  // Strict triangle inequality on all three sides: 3, 4, 7 fails because 7 is not less than 3 + 4.
  if (nS == 3 && s[0] < s[1] + s[2] && s[1] < s[0] + s[2] && s[2] < s[0] + s[1])
    e.triangleCase = ObliqueThreeSides;
  // Each pair of sides with the angle between them, matching the layout in which side 0 faces
  // angle 0, side 1 faces angle 2 and side 2 faces angle 1. This runs after the three-sides test,
  // so three valid sides plus an angle end up as TwoSidesIncluded.
  if ((s[0] != 0.0 && s[1] != 0.0 && a[1] != 0.0) || (s[1] != 0.0 && s[2] != 0.0 && a[0] != 0.0) ||
      (s[2] != 0.0 && s[0] != 0.0 && a[2] != 0.0))
    e.triangleCase = ObliqueTwoSidesIncluded;
  // Two angles and one side are taken only when no earlier case matched.
  if (e.triangleCase == ObliqueNone && nS == 1 && nA == 2) e.triangleCase = ObliqueTwoAnglesSide;
  if (e.triangleCase == ObliqueNone) {
    // The last given angle in the order 2, 1, 0 chooses the side opposite it
    // and a side next to it.
    double angle = 0.0, opposite = 0.0, adjacent = 0.0;
    if (a[2] != 0.0) {
      angle = a[2];
      opposite = s[1];
      adjacent = s[0] != 0.0 ? s[0] : s[2];
    }
    if (a[1] != 0.0) {
      angle = a[1];
      opposite = s[2];
      adjacent = s[0] != 0.0 ? s[0] : s[1];
    }
    if (a[0] != 0.0) {
      angle = a[0];
      opposite = s[0];
      adjacent = s[2] != 0.0 ? s[2] : s[1];
    }
    // A right or obtuse angle needs its opposite side longer than the adjacent one; setting −1
    // makes the test below fail.
    if (angle >= kRightAngle && opposite <= adjacent) opposite = -1.0;
    // The opposite side must exceed the height adjacent·sin(angle): at 30 degrees with an adjacent
    // side of 10 it must be above 5.
    if (std::sin(angle * kGeoDegToRad) * adjacent < opposite)
      e.triangleCase = ObliqueTwoSidesOpposite;
  }
  return e;
}

bool ObliqueComputeEnabled(const ObliqueEntries& e) {
  const int nS = (e.side[0] != 0.0) + (e.side[1] != 0.0) + (e.side[2] != 0.0);
  const int nA = (e.angle[0] != 0.0) + (e.angle[1] != 0.0) + (e.angle[2] != 0.0);
  // At least one side and exactly three values given in all, so three angles alone never enable
  // Compute.
  return nS >= 1 && nS + nA == 3 && e.triangleCase != ObliqueNone;
}

bool PointsComputeEnabled(const PointsFields& f, char sep) {
  double v[3];
  return AllReadable(f.p1, sep, v) && AllReadable(f.p2, sep, v);
}

bool SegmentComputeEnabled(const SegmentFields& f, char sep) {
  const double R = UserNumberOr(f.radius, sep, 0.0);
  const double H = UserNumberOr(f.height, sep, 0.0);
  const double C = UserNumberOr(f.chord, sep, 0.0);
  const double A = UserNumberOr(f.angle, sep, 0.0);
  const double L = UserNumberOr(f.arcLength, sep, 0.0);
  const bool pair = (R != 0.0 && H != 0.0) || (L != 0.0 && R != 0.0) || (R != 0.0 && A != 0.0) ||
                    (C != 0.0 && H != 0.0) || (R != 0.0 && C != 0.0);
  if (!pair || !(A < kStraightAngle)) return false;
  // With a radius, the height must be below it, the chord below the diameter and the arc below 2π
  // times the radius. Without a radius, only the chord-and-height pair can pass.
  return R == 0.0 || (R > H && 2.0 * R > C && kTwoPi8 * R > L);
}

bool ThreePointsComputeEnabled(const ThreePointsFields& f, char sep) {
  double v[6];
  if (!AllReadable(f.coordinate, sep, v)) return false;
  const double x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3], x3 = v[4], y3 = v[5];
  // Twice the signed area of the triangle the three points form; it is zero when they lie on one
  // line, where no circle passes through all three.
  return x1 * y2 + x2 * y3 + x3 * y1 - y2 * x3 - x2 * y1 - x1 * y3 != 0.0;
}

bool TwoPointsRadiusComputeEnabled(const TwoPointsRadiusFields& f, char sep) {
  double v[4];
  double r = 0.0;
  if (!AllReadable(f.coordinate, sep, v) || !ReadUserNumber(f.radius, sep, r)) return false;
  // The points, taken in the XY plane, may be at most a diameter apart; when they are farther
  // apart, no circle of that radius passes through both.
  return Distance3D({v[0], v[1], 0.0, v[2], v[3], 0.0}) <= 2.0 * r;
}

bool CheckPolygonEntries(PolygonFields& f, char sep) {
  std::array<bool, 3> given{};
  bool any = false;
  for (int k = 0; k < 3; ++k) {
    // A distance marked derived by the last check does not count as an entry even though it holds
    // a readable number, so computed values are not taken for typed ones.
    given[k] = !f.derived[k] && Readable(f.distance[k], sep);
    any = any || given[k];
  }
  // With no entry every flag clears; otherwise each distance that is not an entry is marked
  // derived.
  for (int k = 0; k < 3; ++k) f.derived[k] = any && !given[k];
  return any;
}

void SetPolygonSides(PolygonFields& f, int sides, char sep) {
  // Out-of-range counts are clamped, so 40 becomes 36; for 6 sides the angles are 60 and 120.
  const int n = std::clamp(sides, PolygonFields::kMinSides, PolygonFields::kMaxSides);
  f.sides = n;
  f.sidesText = std::to_string(n);
  f.angleA1 = GeometryAngleText(360.0 / n, sep);
  f.angleA2 = GeometryAngleText(kStraightAngle - 360.0 / n, sep);
  f.picture = n == kHexagon   ? PolygonPicture::Hexagon
              : n == kOctagon ? PolygonPicture::Octagon
                              : PolygonPicture::Other;
}

}  // namespace corvelle
