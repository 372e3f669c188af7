#include <cmath>
#include <utility>

#include "ncmodel/arc_geometry.h"
#include "ncmodel/motion_record.h"
#include "preview/preview_path.h"

namespace corvelle::preview {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Degrees per step along an arc; short arcs get five steps instead.
constexpr double kArcStepDegrees = 2.125;
constexpr double kShortArcDegrees = 3.0;
constexpr int kShortArcSteps = 5;

double AngleDeg(double a, double b) { return std::atan2(b, a) * 180.0 / kPi; }

}  // namespace

int AddArcPoints(PreviewState& state, const ArcRequest& arc) {
  const PlaneAxes axes = AxesOfPlane(arc.plane);
  // The plane's axes as the backplot takes them: in G18 Z first and X
  // second, so that G2 and G3 turn as the backplot draws them.
  int p = axes.First, q = axes.Second;
  const int t = axes.Third;
  if (arc.plane == 18) std::swap(p, q);
  if (IsUnset(arc.end[p]) || IsUnset(arc.end[q]) || IsUnset(arc.centre[p]) ||
      IsUnset(arc.centre[q]))
    return -1;

  const double startAngle = AngleDeg(arc.start[p] - arc.centre[p], arc.start[q] - arc.centre[q]);
  const double endAngle = AngleDeg(arc.end[p] - arc.centre[p], arc.end[q] - arc.centre[q]);
  const bool clockwise = arc.mode == 2;
  double sweep = clockwise ? startAngle - endAngle : endAngle - startAngle;
  if (sweep <= 0.0) sweep += 360.0;  // start = end: a full circle
  const double step = sweep < kShortArcDegrees ? sweep / kShortArcSteps : kArcStepDegrees;
  int count = static_cast<int>(sweep / step) - 1;
  if (count < 1) count = 1;

  // The radius from the end point, as the backplot takes it.
  const double radius = std::hypot(arc.end[p] - arc.centre[p], arc.end[q] - arc.centre[q]);
  const double thirdRise = IsUnset(arc.end[t]) ? 0.0 : arc.end[t] - arc.start[t];
  const double direction = clockwise ? -1.0 : 1.0;
  const auto add = [&](const double at[3]) {
    PreviewPoint point = arc.base;
    point.flags |= PointFlags::ArcPoint;
    point.x = at[0] + arc.shift[0];
    point.y = at[1] + arc.shift[1];
    point.z = at[2] + arc.shift[2];
    state.points.push_back(point);
    UpdatePathExtents(state, point);
  };
  for (int k = 1; k <= count; ++k) {
    const double angle = (startAngle + direction * step * k) * kPi / 180.0;
    double at[3];
    at[p] = arc.centre[p] + radius * std::cos(angle);
    at[q] = arc.centre[q] + radius * std::sin(angle);
    at[t] = arc.start[t] + thirdRise * (step * k / sweep);
    add(at);
  }
  double end[3] = {arc.end[0], arc.end[1], arc.end[2]};
  if (IsUnset(end[t])) end[t] = arc.start[t];
  add(end);
  return count + 1;
}

}  // namespace corvelle::preview
