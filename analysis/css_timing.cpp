#include "analysis/css_timing.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "analysis/estimate_arithmetic.h"

namespace corvelle::analysis {

void SpeedRange::Widen(const SpeedRange& other) {
  if (other.Low > 0.0 && (Low < 0.0 || other.Low < Low)) Low = other.Low;
  if (other.High > 0.0 && other.High > High) High = other.High;
}

namespace {

// Minutes for `length` at `feed`; a feed that is not above 0 (or no feed at
// all) raises the feed-rate flag and the part adds nothing.
double TimeAtFeed(double length, double feed, unsigned& errors) {
  double t = 0.0;
  if (!(feed > 0.0) || IsUnset(feed) || !CheckedDivide(length, feed, t)) {
    errors |= kErrorFeedRate;
    return 0.0;
  }
  return t;
}

// Feed in length per minute at `rpm`: F itself per minute, |F * rpm| per
// revolution. Unset or unusable products give 0, which the caller reports.
double FeedAt(double feedWord, double rpm, bool perRevolution) {
  if (IsUnset(feedWord)) return 0.0;
  if (!perRevolution) return feedWord;
  double product = 0.0;
  if (!CheckedMultiply(feedWord, rpm, product)) return 0.0;
  return std::fabs(product);
}

// Minutes for a straight move of `len` whose X runs evenly from x1 to x2,
// worked out over the whole move: the speed follows |X| (either side of the
// axis alike) at `surface` / |X| down to `xc`, and runs at `maxRpm` nearer
// the axis. The move is cut where it crosses the axis and where it crosses
// xc; on each piece at constant surface speed the time per length is
// proportional to |X|, which changes evenly, so the speed at the piece's
// middle X times it exactly.
double TimeAlongX(double x1, double x2, double len, double surface, double xc, double maxRpm,
                  double feedWord, bool perRevolution, unsigned& errors) {
  const auto rpmAt = [&](double r) {
    double rpm = 0.0;
    if (r < xc || !CheckedDivide(surface, r, rpm) || rpm > maxRpm) return maxRpm;
    return rpm;
  };
  if (x1 == x2)
    return TimeAtFeed(len, FeedAt(feedWord, rpmAt(std::fabs(x1)), perRevolution), errors);
  const double lo = std::fmin(x1, x2), hi = std::fmax(x1, x2);
  double cuts[5] = {lo, 0.0, 0.0, 0.0, 0.0};
  int n = 1;
  for (const double c : {-xc, 0.0, xc})
    if (c > lo && c < hi) cuts[n++] = c;
  cuts[n++] = hi;
  double time = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    const double a = cuts[i], b = cuts[i + 1];
    const double piece = len * (b - a) / (hi - lo);
    if (piece == 0.0) continue;
    // Within a piece |X| stays on one side of xc: all of it at the limit or
    // none of it.
    const double mid = std::fabs(a + b) * 0.5;
    const double rpm = std::fmin(std::fabs(a), std::fabs(b)) >= xc ? rpmAt(mid) : maxRpm;
    time += TimeAtFeed(piece, FeedAt(feedWord, rpm, perRevolution), errors);
  }
  return time;
}

}  // namespace

double CssSegmentTime(const CorvelleExportRecMemory& record, const CssSegment& seg,
                      const CssMode& mode, unsigned& errors, SpeedRange& range) {
  range = SpeedRange{};
  if (IsUnset(mode.MaxRpm)) {
    errors |= kErrorNoMaxRpm;
    return 0.0;
  }
  if (IsUnset(seg.X1) || IsUnset(seg.Z1) || IsUnset(seg.X2) || IsUnset(seg.Z2)) return 0.0;
  const double len = std::hypot(seg.X2 - seg.X1, seg.Z2 - seg.Z1);
  if (!std::isfinite(len) || len == 0.0) return 0.0;

  const double k =
      (mode.Metric ? kSpeedFactorMetric : kSpeedFactorEnglish) * (mode.RadiusX ? 0.5 : 1.0);
  const double s = record.Speed;
  double surface = 0.0;
  if (!CheckedMultiply(k, s, surface) || surface == 0.0) {
    // No surface speed: no spindle speed can be worked out. Per minute the
    // time is still known; per revolution it is not.
    if (mode.FeedPerRevolution) {
      errors |= kErrorFeedRate;
      return 0.0;
    }
    return TimeAtFeed(len, record.Feed, errors);
  }

  // Below xc from the axis the spindle would turn faster than the limit and
  // runs at the limit; further out the speed follows the surface speed.
  const double maxRpm = std::fabs(mode.MaxRpm);
  double xc = 0.0;
  if (!CheckedDivide(std::fabs(surface), maxRpm, xc)) xc = std::numeric_limits<double>::infinity();
  const double time = TimeAlongX(seg.X1, seg.X2, len, std::fabs(surface), xc, maxRpm, record.Feed,
                                 mode.FeedPerRevolution, errors);

  // The speed range is that of the two ends.
  for (const double x : {std::fabs(seg.X1), std::fabs(seg.X2)}) {
    if (x == 0.0) continue;
    double rpm = 0.0;
    if (!CheckedDivide(surface, x, rpm)) continue;
    rpm = std::fmin(std::fabs(rpm), maxRpm);
    SpeedRange one{rpm, rpm};
    range.Widen(one);
  }
  return time;
}

double CssArcTime(const CorvelleExportRecMemory& record, const CssArc& arc, const CssMode& mode,
                  unsigned& errors, SpeedRange& estimateRange) {
  if (!(arc.Sweep > 0.0) || !std::isfinite(arc.Sweep) || !std::isfinite(arc.Radius) ||
      !std::isfinite(arc.CentreA) || !std::isfinite(arc.CentreB) || !std::isfinite(arc.StartAngle))
    return 0.0;
  const double step = arc.Sweep < 1.0 ? 0.2 * arc.Sweep : 1.0;
  // Chords of `step` from the start angle; the last one ends on the end angle.
  const int chords = static_cast<int>(std::ceil(arc.Sweep / step - 1e-9));
  const double dir = arc.Direction < 0 ? -1.0 : 1.0;
  // X and Z of the chord point i.
  auto pointAt = [&](int i, double& x, double& z) {
    const double angle = (arc.StartAngle + dir * std::fmin(i * step, arc.Sweep)) * kDegToRad;
    double p[3] = {arc.Third, arc.Third, arc.Third};
    p[arc.First] = arc.CentreA + arc.Radius * std::cos(angle);
    p[arc.Second] = arc.CentreB + arc.Radius * std::sin(angle);
    x = p[0];
    z = p[2];
  };
  if (arc.First < 0 || arc.First > 2 || arc.Second < 0 || arc.Second > 2) return 0.0;
  double time = 0.0;
  CssSegment seg;
  pointAt(0, seg.X1, seg.Z1);
  for (int i = 1; i <= chords; ++i) {
    pointAt(i, seg.X2, seg.Z2);
    SpeedRange range;
    time += CssSegmentTime(record, seg, mode, errors, range);
    if (!(errors & kErrorFeedRate)) estimateRange.Widen(range);
    seg.X1 = seg.X2;
    seg.Z1 = seg.Z2;
  }
  return time;
}

}  // namespace corvelle::analysis
