/*
 * Turns the numbers typed on the right and oblique triangle pages into a closed pixel outline for
 * a paint box of the given size. Each sketch reads its fields and takes one scale factor from the
 * longer extent. It places the corners from the lower left, kMargin pixels in from the edges.
 * Triangle then truncates the six coordinates and repeats the first corner at the end. An
 * unreadable field, or a coordinate that is not finite or is out of int range, gives no sketch.
 */
#include "calculators/geometry/geometry_sketch.h"

#include <climits>
#include <cmath>

#include "calculators/machining/user_number.h"

namespace corvelle {

namespace {

// Pixels between the picture and the box's edges.
constexpr int kMargin = 3;
constexpr int kScaleMargin = 2;
constexpr double kRightAngle = 90.0;

// Truncates toward zero; false when the value is no pixel coordinate.
bool Pixel(double v, int& out) {
  // NaN reaches this check when the scale divides by a zero leg: both legs 0 make k infinite and 0
  // * k NaN.
  if (!std::isfinite(v) || v <= static_cast<double>(INT_MIN) || v >= static_cast<double>(INT_MAX))
    return false;
  out = static_cast<int>(v);
  return true;
}

std::optional<SketchPolyline> Triangle(double x0, double y0, double x1, double y1, double x2,
                                       double y2) {
  SketchPolyline p;
  if (!Pixel(x0, p[0].x) || !Pixel(y0, p[0].y) || !Pixel(x1, p[1].x) || !Pixel(y1, p[1].y) ||
      !Pixel(x2, p[2].x) || !Pixel(y2, p[2].y))
    return std::nullopt;
  p[3] = p[0];
  return p;
}

}  // namespace

std::optional<SketchPolyline> DrawRightSketch(const RightTriangleFields& f, int width, int height,
                                              char sep) {
  double a = 0.0, b = 0.0;
  if (!ReadUserNumber(f.side0, sep, a) || !ReadUserNumber(f.side2, sep, b)) return std::nullopt;
  const double W = width, H = height;
  // Example: a box of 200 by 150 with legs 3 and 4 takes k = (150 - 2) / 4 = 37, giving corners
  // (3, 147), (3, 42) and (145, 147).
  const double k = a > b ? (W - kScaleMargin) / a : (H - kScaleMargin) / b;
  return Triangle(kMargin, H - kMargin, kMargin, H - a * k + kMargin, b * k - kMargin, H - kMargin);
}

std::optional<SketchPolyline> DrawObliqueSketch(const ObliqueTriangleFields& f, int width,
                                                int height, char sep) {
  double alpha = 0.0, b = 0.0, c = 0.0;
  if (!ReadUserNumber(f.angle[2], sep, alpha) || !ReadUserNumber(f.side[2], sep, b) ||
      !ReadUserNumber(f.side[0], sep, c))
    return std::nullopt;
  const double W = width, H = height;
  // g is the left side's tilt from the vertical, so h is the apex height and o its horizontal
  // offset from the lower left corner. From 90 degrees up the apex leans left, so the base starts
  // o further right.
  const double g = std::fabs(kRightAngle - alpha) * kGeoDegToRad;
  const double h = b * std::cos(g);
  const double o = b * std::sin(g);
  const bool acute = alpha < kRightAngle;
  double w = c;
  if (!acute)
    w = o + c;
  else if (o > c)
    w = o;
  // Example: alpha 60, left side 2 and base 3 give h 1.732, o 1 and w 3; a box 152 high then takes
  // k = 50 and corners (3, 149), (53, 62) and (153, 149).
  const double k = h > w ? (W - kScaleMargin) / h : (H - kScaleMargin) / w;
  const double x0 = acute ? kMargin : kMargin + o * k;
  const double base = H - kMargin;
  const double apexX = acute ? x0 + o * k : x0 - o * k;
  const double apexY = H - k * h - kMargin;
  return Triangle(x0, base, apexX, apexY, x0 + k * c, base);
}

}  // namespace corvelle
