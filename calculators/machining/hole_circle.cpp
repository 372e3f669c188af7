/*
 * Computes a bolt-hole circle from the page's text boxes. The boxes are checked in a fixed order,
 * and the first one that is empty or not a number becomes the focus. When every box passes and the
 * point count is a positive integer, the points are placed from the start angle. The step between
 * them is the included angle when that option is on, otherwise 360/n, which is then written back.
 * The step is negated for clockwise. Each point is formatted as one "X… Y…" line with the
 * requested decimals.
 */
#include "calculators/machining/hole_circle.h"

#include <cmath>
#include <utility>

#include "calculators/machining/user_number.h"

namespace corvelle {

namespace {

// Used when the decimals box passed the number check but does not read as an integer, e.g. "2.5".
constexpr int kDefaultDecimals = 4;
// printf's precision when a negative one is given.
constexpr int kPrintfDefaultPrecision = 6;

// An empty box fails before ReadUserNumber is asked; the parsed value itself is discarded.
bool IsNumberBox(const std::string& text, char sep) {
  double v = 0.0;
  return !text.empty() && ReadUserNumber(text, sep, v);
}

// A coordinate that rounds to zero is written 0, never -0: a point on an
// axis comes out of the cosine as -1e-16 as often as +1e-16.
std::string Coordinate(double value, int decimals) {
  std::string text = PrintfFixed(value, 0, decimals);
  // Everything after the sign being '0' or '.' means the text rounds to zero, e.g. "-0.0000"
  // becomes "0.0000". The 8-digit degree factor keeps cos(90°) from being exactly 0, so this case
  // is common.
  if (!text.empty() && text.front() == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
    text.erase(0, 1);
  return text;
}

}  // namespace

std::string HoleCircleLine(double x, double y, int decimals) {
  // Negative decimals behave as printf's default precision.
  if (decimals < 0) decimals = kPrintfDefaultPrecision;
  return "X" + Coordinate(x, decimals) + " Y" + Coordinate(y, decimals);
}

HoleCircleResult ComputeHoleCircle(const HoleCircleBoxes& b, char sep) {
  HoleCircleResult result;
  // The array order sets which bad box gets the focus first. A null text pointer skips the
  // included-angle box when its option is off.
  const std::pair<const std::string*, HoleCircleBox> order[] = {
      {&b.startAngle, HoleCircleBox::StartAngle},
      {b.useIncludedAngle ? &b.includedAngle : nullptr, HoleCircleBox::IncludedAngle},
      {&b.centreX, HoleCircleBox::CentreX},
      {&b.centreY, HoleCircleBox::CentreY},
      {&b.radius, HoleCircleBox::Radius},
      {&b.points, HoleCircleBox::Points},
      {&b.decimals, HoleCircleBox::Decimals},
  };
  for (const auto& [text, box] : order) {
    if (text != nullptr && !IsNumberBox(*text, sep)) {
      result.focus = box;
      return result;
    }
  }
  int n = 0;
  // Reached only after every box passed. A non-integer or a count below 1 returns with computed
  // false and no focus, so the memo keeps its lines.
  if (!ReadUserInteger(b.points, n) || n < 1) return result;

  double step = 0.0;
  if (b.useIncludedAngle) {
    step = UserNumberOr(b.includedAngle, sep, 0.0);
  } else {
    // For example, 6 points give a step of 60, shown back in the disabled box.
    step = 360.0 / n;
    result.includedAngleText = ShowShortest(step, sep);
  }
  // For example, centre (10,0), radius 5, start 0 and 4 clockwise points step by -90 and give
  // (15,0), (10,-5), (5,0) and (10,5).
  if (b.clockwise) step = -step;

  const double cx = UserNumberOr(b.centreX, sep, 0.0);
  const double cy = UserNumberOr(b.centreY, sep, 0.0);
  double a = UserNumberOr(b.startAngle, sep, 0.0);
  const double r = UserNumberOr(b.radius, sep, 0.0);
  int decimals = kDefaultDecimals;
  if (!ReadUserInteger(b.decimals, decimals)) decimals = kDefaultDecimals;

  std::vector<std::pair<double, double>> points;
  points.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    points.emplace_back(std::cos(a * kHoleCircleDegToRad) * r + cx,
                        std::sin(a * kHoleCircleDegToRad) * r + cy);
    a += step;
  }
  result.lines.reserve(points.size());
  for (const auto& [x, y] : points) result.lines.push_back(HoleCircleLine(x, y, decimals));
  result.computed = true;
  return result;
}

}  // namespace corvelle
