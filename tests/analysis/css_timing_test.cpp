// Constant-surface-speed timing of straight segments and of arcs cut into
// chords.
#include "analysis/css_timing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis_test_support.h"

namespace corvelle::analysis {
namespace {

using testing::ReferenceArcMinutes;

constexpr double kFacingMinutes = 0.115331;
constexpr double kMaxRpm = 3000.0;

CorvelleExportRecMemory Record(double feed, double speed) {
  CorvelleExportRecMemory r;
  r.Feed = feed;
  r.Speed = speed;
  return r;
}

TEST(CssSegmentTime, FacingToTheCentreReachesTheLimit) {
  unsigned errors = 0;
  SpeedRange range;
  const double t =
      CssSegmentTime(Record(0.01, 500), {2, 0, 0, 0, 0, 0}, {kMaxRpm, true, false}, errors, range);
  EXPECT_NEAR(t, kFacingMinutes, 1e-6);
  EXPECT_EQ(errors, 0u);
  // Only the outer end gives a speed: 3.8197 * 500 / 2.
  EXPECT_NEAR(range.Low, 954.925, 1e-3);
  EXPECT_NEAR(range.High, 954.925, 1e-3);
}

TEST(CssSegmentTime, SpeedsAndTimesOfOneSegment) {
  struct Case {
    const char* what;
    CssSegment seg;
    double feed, speed;
    CssMode mode;
    double minutes, low, high;
  } cases[] = {
      // Along Z at X100, metric S200: 318.31 * 200 / 100 = 636.62 rpm.
      {"metric turning",
       {100, 0, 10, 100, 0, 0},
       0.1,
       200,
       {kMaxRpm, true, true},
       10.0 / (0.1 * 636.62),
       636.62,
       636.62},
      // Along Z at X0.5 the speed would be 3819.7: clamped to the limit.
      {"clamped turning",
       {0.5, 0, 1, 0.5, 0, 0},
       0.01,
       500,
       {kMaxRpm, true, false},
       1.0 / (0.01 * kMaxRpm),
       kMaxRpm,
       kMaxRpm},
      // Per minute the time is length / F; the speeds are still reported.
      {"feed per minute",
       {4, 0, 0, 2, 0, 0},
       5.0,
       500,
       {kMaxRpm, false, false},
       2.0 / 5.0,
       3.8197 * 500 / 4,
       3.8197 * 500 / 2},
      {"no length", {3, 0, 1, 3, 0, 1}, 0.1, 500, {kMaxRpm, true, false}, 0.0, -1.0, -1.0},
  };
  for (const Case& c : cases) {
    unsigned errors = 0;
    SpeedRange range;
    const double t = CssSegmentTime(Record(c.feed, c.speed), c.seg, c.mode, errors, range);
    EXPECT_NEAR(t, c.minutes, 1e-6) << c.what;
    EXPECT_NEAR(range.Low, c.low, 1e-2) << c.what;
    EXPECT_NEAR(range.High, c.high, 1e-2) << c.what;
    EXPECT_EQ(errors, 0u) << c.what;
  }
}

TEST(CssSegmentTime, DirectionDoesNotChangeTheTime) {
  // The speed depends on X alone, so a cut away from the centre takes as long
  // as the same cut towards it, and the part below the limit is measured
  // along the segment, not from the axis.
  struct Case {
    const char* what;
    CssSegment inward, outward;
    double minutes;
  } cases[] = {
      {"facing to the axis", {2, 0, 0, 0, 0, 0}, {0, 0, 0, 2, 0, 0}, kFacingMinutes},
      // X2 to X0.5 at S500, limit 3000: the limit is reached at
      // X 0.63662; 1.36338 of 1.5 runs at constant surface speed about
      // X 1.31831 (1448.72 rpm), the remaining 0.13662 at 3000 rpm.
      {"facing short of the axis",
       {2, 0, 0, 0.5, 0, 0},
       {0.5, 0, 0, 2, 0, 0},
       1.36338 / (0.01 * 1448.72) + 0.13662 / (0.01 * kMaxRpm)},
      {"on the minus side", {-2, 0, 0, 0, 0, 0}, {0, 0, 0, -2, 0, 0}, kFacingMinutes},
      // Facing past the centre (a facing cut leaves no pip): from X2 at
      // constant surface speed down to X0.63662, (2^2 - 0.63662^2) / (2 F K
      // S), then at the limit to the axis and 0.5 beyond it.
      {"facing across the axis",
       {2, 0, 0, -0.5, 0, 0},
       {-0.5, 0, 0, 2, 0, 0},
       (4.0 - 0.63662 * 0.63662) / (2 * 0.01 * kSpeedFactorEnglish * 500) +
           (0.63662 + 0.5) / (0.01 * kMaxRpm)},
      // From one side to the other, never reaching the limit near the ends:
      // both outer parts at constant surface speed, the middle at the limit.
      {"from minus to plus",
       {-2, 0, 0, 1, 0, 0},
       {1, 0, 0, -2, 0, 0},
       (4.0 - 0.63662 * 0.63662) / (2 * 0.01 * kSpeedFactorEnglish * 500) +
           (1.0 - 0.63662 * 0.63662) / (2 * 0.01 * kSpeedFactorEnglish * 500) +
           2 * 0.63662 / (0.01 * kMaxRpm)},
  };
  for (const Case& c : cases) {
    unsigned errors = 0;
    SpeedRange range;
    const CssMode mode{kMaxRpm, true, false};
    EXPECT_NEAR(CssSegmentTime(Record(0.01, 500), c.inward, mode, errors, range), c.minutes, 1e-5)
        << c.what;
    EXPECT_NEAR(CssSegmentTime(Record(0.01, 500), c.outward, mode, errors, range), c.minutes, 1e-5)
        << c.what;
    EXPECT_EQ(errors, 0u) << c.what;
  }
}

TEST(CssSegmentTime, FailuresRaiseFlagsAndAddNothing) {
  struct Case {
    const char* what;
    double feed, speed, maxRpm;
    bool perRev;
    unsigned flags;
  } cases[] = {
      {"no maximum speed", 0.1, 500, UnsetValue, true, kErrorNoMaxRpm},
      {"zero feed", 0.0, 500, kMaxRpm, true, kErrorFeedRate},
      {"no feed", UnsetValue, 500, kMaxRpm, false, kErrorFeedRate},
      {"no surface speed per revolution", 0.1, UnsetValue, kMaxRpm, true, kErrorFeedRate},
      {"limit of 0 per revolution", 0.1, 500, 0.0, true, kErrorFeedRate},
  };
  for (const Case& c : cases) {
    unsigned errors = 0;
    SpeedRange range;
    const double t = CssSegmentTime(Record(c.feed, c.speed), {2, 0, 0, 1, 0, 0},
                                    {c.maxRpm, c.perRev, false}, errors, range);
    EXPECT_EQ(t, 0.0) << c.what;
    EXPECT_EQ(errors, c.flags) << c.what;
    EXPECT_TRUE(std::isfinite(range.Low) && std::isfinite(range.High)) << c.what;
  }
}

TEST(CssArcTime, ChordsFollowTheMoveOverItsWholeSweep) {
  // Centre X20 Z0, radius 10: X runs from 10 to 30, so the speed never
  // reaches the limit and the time depends on which side the arc runs.
  const CorvelleExportRecMemory r = Record(0.01, 300);
  struct Case {
    const char* what;
    double start, sweep;
    int direction;
  } cases[] = {
      {"20 degrees clockwise from 10 (through 0)", 10, 20, -1},
      {"340 degrees counterclockwise from 10", 10, 340, 1},
      {"90 degrees counterclockwise from 90 (the low X side)", 90, 90, 1},
      {"90 degrees clockwise from 90 (the high X side)", 90, 90, -1},
      {"half a degree", 45, 0.5, 1},
      {"a degree and a half", 45, 1.5, -1},
  };
  for (const Case& c : cases) {
    unsigned errors = 0;
    SpeedRange range;
    const double t = CssArcTime(r, {20, 0, 10, c.start, c.sweep, c.direction}, {1e9, true, false},
                                errors, range);
    const double expected = ReferenceArcMinutes(20, 10, c.start, c.sweep, c.direction, 0.01, 300);
    EXPECT_NEAR(t, expected, expected * 1e-4) << c.what;
    EXPECT_EQ(errors, 0u) << c.what;
    EXPECT_FALSE(range.Empty()) << c.what;
  }
}

TEST(CssArcTime, SpeedRangeCoversTheDiametersPassed) {
  const CorvelleExportRecMemory r = Record(0.01, 300);
  unsigned errors = 0;
  SpeedRange range;
  // From X30 (angle 0) counterclockwise half way round to X10.
  CssArcTime(r, {20, 0, 10, 0, 180, 1}, {1e9, true, false}, errors, range);
  EXPECT_NEAR(range.Low, kSpeedFactorEnglish * 300 / 30, 0.5);
  EXPECT_NEAR(range.High, kSpeedFactorEnglish * 300 / 10, 0.5);
  // Once the feed flag is up the range no longer widens.
  SpeedRange untouched;
  errors = kErrorFeedRate;
  CssArcTime(r, {20, 0, 10, 0, 180, 1}, {1e9, true, false}, errors, untouched);
  EXPECT_TRUE(untouched.Empty());
}

}  // namespace
}  // namespace corvelle::analysis
