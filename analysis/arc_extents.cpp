/*
 * Marks which axis directions an arc passes, then pushes the circle points in those directions
 * into the running Min/Max table with their source line. MoveOctant sorts the start and end points
 * around the centre, and UpdateArcExtremes walks the classes between them in turning order. The
 * table only widens until ResetValues refills it.
 */
#include "analysis/arc_extents.h"

#include <cfloat>

namespace corvelle::analysis {

void ArcExtents::ResetValues() {
  Min.fill(DBL_MAX);
  Max.fill(-DBL_MAX);
}

bool ArcExtents::HasMin(int axis) const { return Min[axis] != DBL_MAX; }
bool ArcExtents::HasMax(int axis) const { return Max[axis] != -DBL_MAX; }

int MoveOctant(PlanePointAB c, PlanePointAB p) {
  if (p.A == c.A) return p.B > c.B ? 2 : 6;
  if (p.B == c.B) return p.A > c.A ? 0 : 4;
  if (p.A > c.A) return p.B > c.B ? 1 : 7;
  return p.B > c.B ? 3 : 5;
}

namespace {

int Wrap(int octant) { return (octant + 8) % 8; }

}  // namespace

void UpdateArcExtremes(const ArcExtremeMove& m, ArcExtents& extents) {
  const bool full = m.Sweep >= 360.0;
  bool passed[8];
  for (bool& p : passed) p = full;
  int cs = MoveOctant(m.Centre, m.Start);
  int ce = MoveOctant(m.Centre, m.End);
  if (!full && cs == ce && (cs % 2) == 1) {
    // Start and end in one open quadrant: a short arc crosses no axis
    // direction, while one that turns the long way round crosses all four.
    if (m.Sweep <= 180.0) return;
    for (bool& p : passed) p = true;
  } else if (!full) {
    const int step = m.CounterClockwise ? 1 : -1;
    // Odd classes are rounded inward to the axis directions the arc actually crosses: a
    // counterclockwise arc from class 1 to class 3 becomes 2 to 2, so only +b is marked.
    if (cs % 2) cs = Wrap(cs + step);
    if (ce % 2) ce = Wrap(ce - step);
    passed[cs] = passed[ce] = true;
    for (int o = cs; o != ce; o = Wrap(o + step)) passed[o] = true;
  }
  if (m.Incremental) return;

  struct Candidate {
    int octant, coordinate;
    bool isMax;
    double value;
  };
  const Candidate candidates[4] = {
      {0, 0, true, m.Centre.A + m.Radius},
      {2, 1, true, m.Centre.B + m.Radius},
      {4, 0, false, m.Centre.A - m.Radius},
      {6, 1, false, m.Centre.B - m.Radius},
  };
  for (const Candidate& c : candidates) {
    if (!passed[c.octant]) continue;
    const int axis = c.coordinate == 0 ? m.First : m.Second;
    // Strict comparisons keep the line of the first arc that reached a tied extreme; odd slots of
    // Line hold maxima and even slots minima.
    if (c.isMax && c.value > extents.Max[axis]) {
      extents.Max[axis] = c.value;
      extents.Line[2 * axis + 1] = m.Line;
    } else if (!c.isMax && c.value < extents.Min[axis]) {
      extents.Min[axis] = c.value;
      extents.Line[2 * axis] = m.Line;
    }
  }
}

}  // namespace corvelle::analysis
