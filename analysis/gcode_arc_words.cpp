#include "analysis/gcode_arc_words.h"

#include <cmath>

#include "analysis/writer_words.h"
#include "ncmodel/arc_geometry.h"

namespace corvelle::analysis {
namespace {

constexpr double kHalfTurn = 180.0;
constexpr std::string_view kAxisLetter[3] = {"X", "Y", "Z"};
constexpr std::string_view kCentreLetter[3] = {"I", "J", "K"};

// Can a control find the arc's centre from the radius as written? It must
// reach half the chord between the written ends (a control refuses one that
// falls short; a tolerance far below the last written digit keeps an exact
// half circle), and the centre it puts on the written chord's bisector must
// lie within two written units of the arc's own: on a chord of a few units
// the rounding of the ends turns the bisector, and the centre with it.
bool RadiusFindsTheCentre(double radius, const double start[3], const double end[3],
                          const double centre[3], const PlaneAxes& axes, int decimals) {
  const double s1 = start[axes.First], s2 = start[axes.Second];
  const double e1 = end[axes.First], e2 = end[axes.Second];
  const double r = AsWritten(radius, decimals);
  constexpr double kSlack = 1e-9;
  if (2.0 * std::fabs(r) + kSlack < std::hypot(e1 - s1, e2 - s2)) return false;
  const double unit = std::pow(10.0, -decimals);
  const double c1 = AsWritten(centre[axes.First], decimals);
  const double c2 = AsWritten(centre[axes.Second], decimals);
  // Either centre of a circle of this radius through both ends; the sign
  // of the written radius picks the one the arc's own sweep names.
  for (const double signedRadius : {r, -r}) {
    double a = 0.0, b = 0.0;
    if (ArcCenterFromRadius(s1, s2, e1, e2, signedRadius, a, b) &&
        std::hypot(a - c1, b - c2) <= 2.0 * unit + kSlack)
      return true;
  }
  return false;
}

}  // namespace

ArcWords GCodeArcWords(const ArcWordsRequest& in) {
  const ResolvedMove& move = *in.Move;
  const int d = in.Decimals;
  const PlaneAxes axes = AxesOfPlane(move.Plane);
  ArcWords out;
  for (int a = 0; a < 3; ++a) {
    const double start = in.Start[a];
    const double end = IsUnset(move.End[a]) ? start : AsWritten(move.End[a], d);
    out.End[a] = end;
    const bool unplaced = (in.Unplaced & (1u << a)) != 0;
    if (!(in.Axes & (1u << a)) || IsUnset(end) || (end == start && !unplaced)) {
      out.End[a] = start;
      continue;
    }
    if (a == 0 && in.DiameterX) {
      // The diameter as written, and the move between written diameters.
      const double endDiameter = AsWritten(2.0 * move.End[a], d);
      const double startDiameter = IsUnset(start) ? start : AsWritten(2.0 * start, d);
      AppendWord(out.Words, kAxisLetter[a],
                 in.Incremental && !IsUnset(start)
                     ? WrittenDifference(endDiameter, startDiameter, d)
                     : endDiameter,
                 d);
      continue;
    }
    AppendWord(out.Words, kAxisLetter[a],
               in.Incremental && !IsUnset(start) ? WrittenDifference(end, start, d) : end, d);
  }
  if (ArcCollapsesToLine(move, in.Start, d)) {
    out.Line = true;
    return out;
  }
  // A full circle ends where it starts on the plane's two axes (a helix's
  // lead does not matter); no R word can give it.
  const bool fullCircle =
      out.End[axes.First] == in.Start[axes.First] && out.End[axes.Second] == in.Start[axes.Second];
  if (in.RadiusForm && !fullCircle && move.ArcValid) {
    // The walker's sweep is in the plane's own sense (G18 turns about Y as
    // seen from +Y): more than half a turn is a negative radius.
    const double radius = move.SweepDegrees > kHalfTurn ? -move.Radius : move.Radius;
    if (RadiusFindsTheCentre(radius, in.Start, out.End, move.Centre, axes, d)) {
      AppendWord(out.Words, "R", radius, d);
      return out;
    }
  }
  // A control takes a centre word the block leaves out as 0: both centre
  // words of the plane, always (in I, J, K order). An unset centre (the
  // reader could not place it) is left out rather than written as a number.
  for (int a = 0; a < 3; ++a) {
    if (a != axes.First && a != axes.Second) continue;
    const double centre = move.Centre[a];
    if (IsUnset(centre) || (in.RelativeCentre && IsUnset(in.Start[a]))) continue;
    AppendWord(out.Words, kCentreLetter[a],
               in.RelativeCentre ? WrittenDifference(AsWritten(centre, d), in.Start[a], d)
                                 : AsWritten(centre, d),
               d);
  }
  return out;
}

}  // namespace corvelle::analysis
