#pragma once
// Arc geometry shared by the readers, the backplot, the analysis and the
// writers. The tolerances are part of the behaviour: programs that read
// consistently today must keep reading the same way.

namespace corvelle {

struct ArcPoint {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  // Coordinate by axis index: 0 X, 1 Y, 2 Z.
  double& operator[](int axis) { return axis == 0 ? X : axis == 1 ? Y : Z; }
  double operator[](int axis) const { return axis == 0 ? X : axis == 1 ? Y : Z; }
};

// The axes of a plane as indices 0 X, 1 Y, 2 Z: G18 is X/Z, G19 Y/Z, any
// other plane X/Y; `Third` is the remaining axis.
struct PlaneAxes {
  int First;
  int Second;
  int Third;
};
constexpr PlaneAxes AxesOfPlane(int plane) {
  return plane == 18 ? PlaneAxes{0, 2, 1} : plane == 19 ? PlaneAxes{1, 2, 0} : PlaneAxes{0, 1, 2};
}

// The axes of a plane in the order an arc turns in them: `First` x `Second`
// points along the plane's positive normal, so that in every plane G3 turns
// counter-clockwise from First towards Second and G2 the other way, seen
// from the normal's positive side. G17 is X/Y, G18 Z/X (not X/Z: seen from
// +Y, Z runs to the right and X up), G19 Y/Z. Every consumer of arcs takes
// this order from the modal walker; nothing else knows the G18 rule.
constexpr PlaneAxes TurnAxesOfPlane(int plane) {
  return plane == 18 ? PlaneAxes{2, 0, 1} : plane == 19 ? PlaneAxes{1, 2, 0} : PlaneAxes{0, 1, 2};
}

// Start and end of an arc closer than this on each axis of its plane are
// one point: the arc is a full circle. Sums of increments leave the tool a
// few millionths off the end a program writes for it (5e-6 after a few
// calls of a G91 body), far below it; one step of a program written to four
// decimals (0.0001) lies above it and stays an arc of its own.
inline constexpr double kArcEndsMeetTolerance = 0.00005;
constexpr bool ArcEndsMeet(double a1, double b1, double a2, double b2) {
  return a2 - a1 < kArcEndsMeetTolerance && a1 - a2 < kArcEndsMeetTolerance &&
         b2 - b1 < kArcEndsMeetTolerance && b1 - b2 < kArcEndsMeetTolerance;
}

// Result of CheckArcRadii.
enum ArcRadiiCheck : int {
  ArcRadiiConsistent = 0,  // the centre is equidistant (within 0.0002)
  ArcRadiiMismatch = 1,    // it is not
  ArcStartEqualsEnd = 2,   // start and end coincide in the plane (ArcEndsMeet)
};

// Is `centre` equidistant from `start` and `end` in the plane (17: X/Y,
// 18: X/Z, 19: Y/Z; anything else X/Y)?
int CheckArcRadii(const ArcPoint& start, const ArcPoint& end, const ArcPoint& centre, int plane);

// What an arc's geometry says of its centre words.
enum class CentreWordReading : int {
  StartIsEnd,  // start and end coincide in the plane: nothing can be told
  Relative,    // only the reading relative to the start fits
  Absolute,    // only the absolute reading fits
  Either,      // both fit (the start lies on the arc's own axis line)
  Neither,     // neither fits
};
// Judges one arc from `start` to `end`: the centre words read as an absolute
// centre (`absoluteCentre`) and read as an offset from the start
// (`relativeOffset`), each checked as CheckArcRadii does. A program's centre
// words are taken as absolute only where the absolute reading fits and the
// relative one does not: a reading that fits both ways tells nothing.
CentreWordReading JudgeCentreWords(const ArcPoint& start, const ArcPoint& end,
                                   const ArcPoint& absoluteCentre, const ArcPoint& relativeOffset,
                                   int plane);

// The centre of the arc from (a1, b1) to (a2, b2) with the signed radius r:
// r > 0 gives the arc of at most 180 degrees clockwise from start to end in
// these coordinates, r < 0 the other one. The centre lies on the chord's
// perpendicular bisector, |r| from both end points, whatever the chord's
// direction or length. A radius up to 0.0015 short of half the chord gives
// the chord's midpoint; start equal to end gives that point. Returns false,
// leaving the outputs as they were, when no centre exists (r is 0, or a
// radius too small for its chord) or a value is not finite.
bool ArcCenterFromRadius(double a1, double b1, double a2, double b2, double r, double& centreA,
                         double& centreB);

// Real roots of a*y^2 + b*y + c = 0; false (outputs untouched) when a is 0 or
// there are none.
bool SolveQuadratic(double a, double b, double c, double& root1, double& root2);

// Direction of (dx, dy) in degrees, in [0, 360); -999 for the zero vector.
double VectorAngleDeg(double dx, double dy);

inline constexpr double kNoAngle = -999.0;

}  // namespace corvelle
