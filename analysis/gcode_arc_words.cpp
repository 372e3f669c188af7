#include "analysis/gcode_arc_words.h"

#include <cmath>

#include "analysis/writer_words.h"
#include "ncmodel/arc_geometry.h"

namespace corvelle::analysis {
namespace {

constexpr double kHalfTurn = 180.0;
constexpr std::string_view kAxisLetter[3] = {"X", "Y", "Z"};
constexpr std::string_view kCentreLetter[3] = {"I", "J", "K"};

// Does the radius, as written, reach half the chord between the written
// ends? (A tolerance far below the last written digit keeps an exact half
// circle.) A control refuses a radius that falls short.
bool RadiusSpansChord(double radius, const double start[3], const double end[3],
                      const PlaneAxes& axes, int decimals) {
  const double d1 = end[axes.First] - start[axes.First];
  const double d2 = end[axes.Second] - start[axes.Second];
  constexpr double kSlack = 1e-9;
  return 2.0 * std::fabs(AsWritten(radius, decimals)) + kSlack >= std::hypot(d1, d2);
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
    if (!(in.Axes & (1u << a)) || IsUnset(end) || end == start) {
      out.End[a] = start;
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
    if (RadiusSpansChord(radius, in.Start, out.End, axes, d)) {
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
