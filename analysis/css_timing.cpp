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

  // The speed depends on the distance from the axis: a segment on the minus
  // side is timed as its mirror image.
  double x1 = seg.X1, x2 = seg.X2;
  if (x2 < 0.0 || (x2 == 0.0 && x1 < 0.0)) {
    x1 = -x1;
    x2 = -x2;
  }
  const double xhi = x1 >= x2 ? x1 : x2;
  const double xlo = x1 >= x2 ? x2 : x1;
  const double maxRpm = std::fabs(mode.MaxRpm);

  // Below xc the spindle would turn faster than the limit and runs at the
  // limit; above it the speed follows the surface speed. This holds whichever
  // way the tool moves: a cut away from the centre takes as long as the same
  // cut towards it.
  double xc = 0.0;
  if (!CheckedDivide(std::fabs(surface), maxRpm, xc)) xc = std::numeric_limits<double>::infinity();
  if (std::fabs(xlo - xc) < kNearAxisX) xc = xlo;

  double fraction = 0.0;  // of the length that runs below the limit
  if (xlo >= xc) {
    fraction = 1.0;
  } else if (xhi <= xc) {
    fraction = 0.0;
  } else if (!CheckedDivide(xhi - xc, xhi - xlo, fraction)) {
    fraction = 0.0;
  }
  const double lenCss = len * fraction;
  const double lenMax = len - lenCss;

  double time = 0.0;
  if (lenCss != 0.0) {
    // X falls linearly along the segment, so the time at constant surface
    // speed is the time at the speed of the part's middle X.
    double rpmMid = 0.0;
    const double xm = (xhi + (xlo >= xc ? xlo : xc)) * 0.5;
    if (!CheckedDivide(surface, xm, rpmMid) || std::fabs(rpmMid) > maxRpm) rpmMid = maxRpm;
    time += TimeAtFeed(lenCss, FeedAt(record.Feed, rpmMid, mode.FeedPerRevolution), errors);
  }
  if (lenMax != 0.0)
    time += TimeAtFeed(lenMax, FeedAt(record.Feed, maxRpm, mode.FeedPerRevolution), errors);

  for (const double x : {xhi, xlo}) {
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
