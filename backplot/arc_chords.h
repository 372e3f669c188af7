#pragma once
// The chords of one arc as the path draws them, kept as the arc itself: the
// path keeps an arc's numbers instead of its sixty or so inner points and
// makes each point again, to the bit, whenever it is read. Every reader and
// the builder go through NextChord, so they all see the same numbers.
#include <cmath>
#include <cstdint>

namespace corvelle::backplot {

// The degree-to-radian factor the chords were always computed with.
inline constexpr double kChordDegToRad = 0.01745329;

struct ArcChords {
  std::uint64_t First = 0;           // path index of the first inner point
  std::uint64_t Before = 0;          // inner points of the arcs before it in the path
  std::uint32_t Count = 0;           // inner points; the end point is kept as a point
  std::uint8_t Axis[3] = {0, 1, 2};  // the plane's first and second axis, and the third
  double Centre[2] = {0.0, 0.0};     // on the first and second axis
  double Radius = 0.0;
  double Angle = 0.0;      // radians, where the arc starts
  double AngleStep = 0.0;  // radians per chord, signed
  double Depth = 0.0;      // the third axis where the arc starts
  double DepthStep = 0.0;  // per chord
  // Added to every point, in this order: the fixture offset, then the shift.
  double Fixture[3] = {0.0, 0.0, 0.0};
  double Shift[3] = {0.0, 0.0, 0.0};
};

// Where a walk along the chords of one arc stands.
struct ChordState {
  double Angle = 0.0;
  double Depth = 0.0;
};

inline ChordState ChordStart(const ArcChords& arc) { return {arc.Angle, arc.Depth}; }

// Moves the walk on to the next inner point.
inline void AdvanceChord(const ArcChords& arc, ChordState& s) {
  constexpr double kFullTurn = 360.0 * kChordDegToRad;
  s.Angle += arc.AngleStep;
  if (s.Angle < 0.0) s.Angle += kFullTurn;
  if (s.Angle >= kFullTurn) s.Angle -= kFullTurn;
  s.Depth += arc.DepthStep;
}

// The position where the walk stands.
inline void ChordPoint(const ArcChords& arc, const ChordState& s, double out[3]) {
  double axes[3];
  axes[arc.Axis[0]] = arc.Centre[0] + arc.Radius * std::cos(s.Angle);
  axes[arc.Axis[1]] = arc.Centre[1] + arc.Radius * std::sin(s.Angle);
  axes[arc.Axis[2]] = s.Depth;
  for (int a = 0; a < 3; ++a) out[a] = axes[a] + arc.Fixture[a] + arc.Shift[a];
}

// The smallest and the largest value of each axis over the inner points of
// the arc, exactly as reading them would give them, without making every
// point: a coordinate grows with the cosine or sine of the chord's angle, so
// its extremes lie at the angles nearest the quarter turns, and the depth
// moves one way, so its extremes lie at the first and the last inner point.
void ChordBounds(const ArcChords& arc, double lo[3], double hi[3]);

}  // namespace corvelle::backplot
