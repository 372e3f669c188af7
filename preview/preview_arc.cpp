#include <cmath>

#include "ncmodel/modal_walker.h"
#include "preview/preview_path.h"

namespace corvelle::preview {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Degrees per step along an arc; short arcs get five steps instead.
constexpr double kArcStepDegrees = 2.125;
constexpr double kShortArcDegrees = 3.0;
constexpr int kShortArcSteps = 5;

}  // namespace

int AddArcPoints(PreviewState& state, const ArcRequest& arc) {
  const ResolvedMove& m = *arc.move;
  if (!m.ArcValid) return -1;
  const PlaneAxes& ax = m.ArcAxes;
  const double sweep = std::fabs(m.SignedSweepDegrees);
  const double step = sweep < kShortArcDegrees ? sweep / kShortArcSteps : kArcStepDegrees;
  int count = static_cast<int>(sweep / step) - 1;
  if (count < 1) count = 1;

  const double start = m.Start[ax.Third];
  const double thirdRise = IsUnset(m.End[ax.Third]) ? 0.0 : m.End[ax.Third] - start;
  const double direction = m.SignedSweepDegrees < 0.0 ? -1.0 : 1.0;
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
    const double angle = (m.StartAngleDegrees + direction * step * k) * kPi / 180.0;
    double at[3];
    at[ax.First] = m.Centre[ax.First] + m.Radius * std::cos(angle);
    at[ax.Second] = m.Centre[ax.Second] + m.Radius * std::sin(angle);
    at[ax.Third] = start + thirdRise * (step * k / sweep);
    add(at);
  }
  double end[3] = {m.End[0], m.End[1], m.End[2]};
  if (IsUnset(end[ax.Third])) end[ax.Third] = start;
  add(end);
  return count + 1;
}

}  // namespace corvelle::preview
