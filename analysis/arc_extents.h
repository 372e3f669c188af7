#pragma once
// How far arcs reach beyond their end points. A circular move bulges past
// both ends whenever it crosses one of the plane's axis directions through
// its centre; the points of the circle in those directions extend the
// travel that the Min/Max table reports.
#include <array>

namespace corvelle::analysis {

// Slots of the six extremes, in the order X min, X max, Y min, Y max,
// Z min, Z max.
enum ArcExtremeSlot : int { XMin = 0, XMax, YMin, YMax, ZMin, ZMax };

struct ArcExtents {
  // Per axis X, Y, Z. "No extreme" is the largest double as minimum and the
  // lowest as maximum, so that any real value wins a comparison.
  std::array<double, 3> Min{};
  std::array<double, 3> Max{};
  // Source line of each extreme (ArcExtremeSlot order); written only when an
  // arc improves that extreme and never cleared by ResetValues.
  std::array<int, 6> Line{};

  ArcExtents() { ResetValues(); }
  void ResetValues();
  bool HasMin(int axis) const;
  bool HasMax(int axis) const;
};

struct PlanePointAB {
  double A = 0.0;
  double B = 0.0;
};

// Direction class 0..7 of `point` seen from `centre`: even classes are the
// axis directions +a, +b, -a, -b, odd classes the open quadrants between
// them, counted counterclockwise from +a. `point` equal to `centre` gives 6.
int MoveOctant(PlanePointAB centre, PlanePointAB point);

// One arc on the axes it turns on (0 X, 1 Y, 2 Z), in turning order as the
// modal walker gives them (ResolvedMove::ArcAxes): a = First, b = Second.
struct ArcExtremeMove {
  int First = 0;
  int Second = 1;
  bool CounterClockwise = false;  // from First towards Second (the walker's sweep > 0)
  PlanePointAB Centre;
  double Radius = 0.0;
  PlanePointAB Start;
  PlanePointAB End;
  double Sweep = 0.0;  // degrees
  bool Incremental = false;
  int Line = 0;
};

// Extends `extents` by the axis directions the arc passes. Nothing changes
// while the program is incremental (G91): the plane coordinates are then not
// machine positions.
void UpdateArcExtremes(const ArcExtremeMove& move, ArcExtents& extents);

}  // namespace corvelle::analysis
