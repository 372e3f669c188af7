#pragma once
// The positions a drawing shows, block end by block end, in one form for the
// backplot's path, the preview's points and rs274's canon: where each move
// ends and, for an arc, the circle its points lie on and which way round
// they run. The chords of an arc are taken as the drawing's own: its centre
// is the centre of the circle through them, its turn the sense they run in
// seen from the plane's positive normal, its sweep the angle they cover.
#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "backplot/path_model.h"
#include "preview/preview_path.h"
#include "tests/support/rs274_canon.h"

namespace corvelle::backplot::testing {

using P3 = std::array<double, 3>;

// Positions within this are one place (rs274 prints four decimals).
inline constexpr double kSamePlace = 1e-4;
inline constexpr double kSweepTolerance = 0.01;  // degrees
inline constexpr double kLengthTolerance = 1e-4;

struct Drawn {
  P3 At{0.0, 0.0, 0.0};
  bool IsArc = false;
  P3 Centre{0.0, 0.0, 0.0};
  int Turn = 0;               // +1 counter-clockwise seen from the plane's positive normal
  double SweepDegrees = 0.0;  // 0: not known (rs274 does not say; a start off the circle)
  Drawn() = default;
  Drawn(double x, double y, double z) : At{x, y, z} {}
};

inline Drawn Arc(P3 end, P3 centre, int turn, double sweepDegrees) {
  Drawn d(end[0], end[1], end[2]);
  d.IsArc = true;
  d.Centre = centre;
  d.Turn = turn;
  d.SweepDegrees = sweepDegrees;
  return d;
}

inline bool SamePlace(const P3& a, const P3& b) {
  for (int k = 0; k < 3; ++k)
    if (std::fabs(a[k] - b[k]) > kSamePlace) return false;
  return true;
}

// The circle through the chord points of an arc from `start`: its plane is
// the one across the axis along which the points move least. The start may
// lie off the circle (its radius is taken at the end), or be unknown (an arc
// drawn first starts where nothing is drawn): it counts, for the plane as
// for the circle, only when the chords alone are too few.
inline Drawn ArcOf(const P3& start, const std::vector<P3>& chords) {
  std::vector<P3> all{start};
  all.insert(all.end(), chords.begin(), chords.end());
  const P3& end = all.back();
  const std::vector<P3>& onCircle = chords.size() >= 3 ? chords : all;
  // Points all at one place (an arc of no radius, as a block read as an arc
  // about its own start is drawn) lie on no circle but that place itself.
  if (std::all_of(onCircle.begin(), onCircle.end(),
                  [&](const P3& p) { return SamePlace(p, end); })) {
    Drawn point(end[0], end[1], end[2]);
    point.IsArc = true;
    point.Centre = end;
    point.Turn = -1;  // no turn to see: the same for either drawing
    return point;
  }
  int normal = 0;
  double least = 1e300;
  for (int k = 0; k < 3; ++k) {
    double lo = 1e300, hi = -1e300;
    for (const P3& p : onCircle) lo = std::fmin(lo, p[k]), hi = std::fmax(hi, p[k]);
    if (hi - lo < least) least = hi - lo, normal = k;
  }
  // The other two axes, in right-handed order about the normal.
  const int u = (normal + 1) % 3, v = (normal + 2) % 3;
  const std::size_t m = onCircle.size();
  const P3& a = onCircle[0];
  const P3& b = onCircle[m / 3];
  const P3& c = onCircle[(2 * m) / 3];
  const double d = 2.0 * (a[u] * (b[v] - c[v]) + b[u] * (c[v] - a[v]) + c[u] * (a[v] - b[v]));
  const double a2 = a[u] * a[u] + a[v] * a[v], b2 = b[u] * b[u] + b[v] * b[v],
               c2 = c[u] * c[u] + c[v] * c[v];
  Drawn arc(end[0], end[1], end[2]);
  arc.IsArc = true;
  arc.Centre[u] = (a2 * (b[v] - c[v]) + b2 * (c[v] - a[v]) + c2 * (a[v] - b[v])) / d;
  arc.Centre[v] = (a2 * (c[u] - b[u]) + b2 * (a[u] - c[u]) + c2 * (b[u] - a[u])) / d;
  arc.Centre[normal] = end[normal];
  double turn = 0.0, sweep = 0.0;
  for (std::size_t i = 0; i + 1 < all.size(); ++i) {
    const double pu = all[i][u] - arc.Centre[u], pv = all[i][v] - arc.Centre[v];
    const double qu = all[i + 1][u] - arc.Centre[u], qv = all[i + 1][v] - arc.Centre[v];
    const double cross = pu * qv - pv * qu;
    turn += cross;
    sweep += std::fabs(std::atan2(cross, pu * qu + pv * qv));
  }
  arc.Turn = turn > 0.0 ? 1 : -1;
  // A start off the circle (on the centre, or at another radius) gives the
  // first chord no angle to measure: the sweep is then not known.
  const double radius = std::hypot(end[u] - arc.Centre[u], end[v] - arc.Centre[v]);
  const double startRadius = std::hypot(start[u] - arc.Centre[u], start[v] - arc.Centre[v]);
  if (std::fabs(startRadius - radius) < kSamePlace) arc.SweepDegrees = sweep * 180.0 / M_PI;
  return arc;
}

// Appends a position unless the drawing already stands there.
inline void Take(std::vector<Drawn>& out, const Drawn& d) {
  if (!d.IsArc && !out.empty() && SamePlace(out.back().At, d.At)) return;
  out.push_back(d);
}

// Where a list of positions starts: at the start point the program moves
// to first, or at the first point a line is drawn to (the backplot lifts its
// start point above the path; the preview leaves it where it is).
enum class From { StartPoint, FirstDrawn };

// `point(i)` gives position, arc flag, block (line and step) and pen-up flag
// of point i of `count`.
template <class PointAt>
std::vector<Drawn> Positions(std::size_t count, From from, PointAt point) {
  std::vector<Drawn> out;
  std::vector<P3> chords;
  P3 arcStart{0.0, 0.0, 0.0};
  bool drawnSeen = from == From::StartPoint;
  for (std::size_t i = 0; i < count; ++i) {
    P3 at;
    bool arc = false, penUp = false;
    long long block = 0;
    point(i, at, arc, block, penUp);
    if (!drawnSeen && penUp) continue;
    drawnSeen = true;
    if (!arc) {
      Take(out, Drawn(at[0], at[1], at[2]));
      continue;
    }
    if (chords.empty()) arcStart = out.empty() ? P3{0.0, 0.0, 0.0} : out.back().At;
    chords.push_back(at);
    P3 next;
    bool nextArc = false, nextPenUp = false;
    long long nextBlock = -1;
    if (i + 1 < count) point(i + 1, next, nextArc, nextBlock, nextPenUp);
    if (nextArc && nextBlock == block) continue;
    Take(out, ArcOf(arcStart, chords));
    chords.clear();
  }
  return out;
}

inline std::vector<Drawn> DrawnPositions(const BackplotPath& path, From from = From::StartPoint) {
  std::size_t count = path.Data().Path.size();
  if (count > 0 && path.Data().Path[count - 1].Flags == PathFlagBits::EndMarker) --count;
  return Positions(count, from, [&](std::size_t i, P3& at, bool& arc, long long& block, bool& up) {
    const PointValues p = path.Data().Path.Values(i);
    at = {p.X, p.Y, p.Z};
    arc = (p.Flags & PathFlagBits::Arc) != 0;
    block = static_cast<long long>(p.Line) << 32 | static_cast<unsigned>(p.Step);
    up = (p.Flags & PathFlagBits::PenUp) != 0;
  });
}

inline std::vector<Drawn> DrawnPositions(const preview::PreviewState& state,
                                         From from = From::StartPoint) {
  std::size_t count = state.points.size();
  if (count > 0 && (state.points[count - 1].flags & preview::PointFlags::EndOfPath)) --count;
  return Positions(count, from, [&](std::size_t i, P3& at, bool& arc, long long& block, bool& up) {
    const preview::PreviewPoint& p = state.points[i];
    at = {p.x, p.y, p.z};
    arc = (p.flags & preview::PointFlags::ArcPoint) != 0;
    block = static_cast<long long>(p.line) << 32 | static_cast<unsigned>(p.step);
    up = (p.flags & preview::PointFlags::NoLine) != 0;
  });
}

inline std::vector<Drawn> DrawnPositions(const corvelle::testing::Rs274Run& run) {
  std::vector<Drawn> out;
  for (const corvelle::testing::CanonMove& m : run.Moves) {
    if (m.Type == corvelle::testing::CanonMove::Kind::Dwell) continue;
    Drawn d(m.End[0], m.End[1], m.End[2]);
    if (m.Type == corvelle::testing::CanonMove::Kind::Arc) {
      d.IsArc = true;
      d.Centre = {m.Centre[0], m.Centre[1], m.Centre[2]};
      d.Turn = m.Turn > 0 ? 1 : -1;
    }
    Take(out, d);
  }
  return out;
}

inline std::string Describe(const std::vector<Drawn>& drawn) {
  std::ostringstream s;
  for (const Drawn& d : drawn) {
    s << "(" << d.At[0] << ", " << d.At[1] << ", " << d.At[2] << ")";
    if (d.IsArc)
      s << " arc about (" << d.Centre[0] << ", " << d.Centre[1] << ", " << d.Centre[2] << ") turn "
        << d.Turn << " sweep " << d.SweepDegrees;
    s << "\n";
  }
  return s.str();
}

}  // namespace corvelle::backplot::testing
