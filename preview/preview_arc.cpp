/*
 * Adds one arc of a resolved move to the preview path. It picks an angular step, then stores the
 * arc's parameters as a PreviewArc instead of its inner points. It widens the path extents by the
 * arc's bounding corners and appends the end point.
 */
#include <cmath>

#include "ncmodel/modal_walker.h"
#include "preview/preview_path.h"

namespace corvelle::preview {

namespace {

// Degrees per step along an arc; short arcs get five steps instead.
constexpr double kArcStepDegrees = 2.125;
constexpr double kShortArcDegrees = 3.0;
constexpr int kShortArcSteps = 5;

}  // namespace

int AddArcPoints(PreviewState& state, const ArcRequest& arc) {
  const ResolvedMove& m = *arc.move;
  // An invalid arc adds nothing and returns -1.
  if (!m.ArcValid) return -1;
  const PlaneAxes& ax = m.ArcAxes;
  const double sweep = std::fabs(m.SignedSweepDegrees);
  // A 90 degree sweep steps 2.125 degrees and gives 42 - 1 = 41 inner points; a 2 degree sweep
  // steps 0.4 degrees and gives 4.
  const double step = sweep < kShortArcDegrees ? sweep / kShortArcSteps : kArcStepDegrees;
  int count = static_cast<int>(sweep / step) - 1;
  if (count < 1) count = 1;

  PreviewArc inner;
  inner.Count = static_cast<std::uint32_t>(count);
  inner.Axis[0] = static_cast<std::uint8_t>(ax.First);
  inner.Axis[1] = static_cast<std::uint8_t>(ax.Second);
  inner.Axis[2] = static_cast<std::uint8_t>(ax.Third);
  inner.Centre[0] = m.Centre[ax.First];
  inner.Centre[1] = m.Centre[ax.Second];
  inner.Radius = m.Radius;
  inner.StartDegrees = m.StartAngleDegrees;
  const double direction = m.SignedSweepDegrees < 0.0 ? -1.0 : 1.0;
  inner.DirectionStep = direction * step;
  inner.Step = step;
  inner.Sweep = sweep;
  inner.Start = m.Start[ax.Third];
  // Without an end on the third axis the arc stays flat at its start level.
  inner.Rise = IsUnset(m.End[ax.Third]) ? 0.0 : m.End[ax.Third] - inner.Start;
  for (int a = 0; a < 3; ++a) inner.Shift[a] = arc.shift[a];

  // The inner points are made again when the path is read; the extents
  // take their extremes now.
  PreviewPoint point = arc.base;
  point.flags |= PointFlags::ArcPoint;
  double lo[3], hi[3];
  PreviewArcBounds(inner, lo, hi, arc.turns);
  for (const double* corner : {lo, hi}) {
    point.x = corner[0];
    point.y = corner[1];
    point.z = corner[2];
    UpdatePathExtents(state, point);
  }
  state.points.AddArc(inner);

  double end[3] = {m.End[0], m.End[1], m.End[2]};
  if (IsUnset(end[ax.Third])) end[ax.Third] = inner.Start;
  point.x = end[0] + arc.shift[0];
  point.y = end[1] + arc.shift[1];
  point.z = end[2] + arc.shift[2];
  state.points.push_back(point);
  UpdatePathExtents(state, point);
  // The inner points plus the end point.
  return count + 1;
}

}  // namespace corvelle::preview
