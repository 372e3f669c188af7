// A kept run reads back as it was appended: every field of every step, its
// places within the quantum it keeps them in, a number with no value as
// none, over the megabytes that go to the temporary file.
#include "analysis/run_trace.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace corvelle::analysis {
namespace {

// A step whose every field moves with `i`, each now and then back to where
// it was or to no value.
RunStep StepOf(std::uint32_t i) {
  RunStep s;
  s.Kind = static_cast<StepKind>(i % 10);
  s.Plane = static_cast<std::uint8_t>(17 + i % 3);
  s.FeedMode = static_cast<FeedRateMode>(i / 7 % 3);
  s.SurfaceSpeed = i / 11 % 2 == 1;
  s.Spindle = static_cast<std::int8_t>(static_cast<int>(i / 5 % 3) - 1);
  s.Coolant = static_cast<std::uint8_t>(i / 13 % 4);
  s.Unknown = static_cast<std::uint8_t>(i / 17 % 8);
  s.Inch = i / 19 % 2 == 1;
  s.Framed = i / 23 % 2 == 1;
  s.Line = static_cast<std::int32_t>(i * 3 + 1);
  const double t = static_cast<double>(i);
  s.End[0] = 1000.0 * std::sin(t * 0.001);
  s.End[1] = -250.5 + 0.0001 * (i % 977);
  s.End[2] = i % 29 == 0 ? UnsetValue : -t * 0.0037;
  s.Centre[0] = s.End[0] - 3.25;
  s.Centre[1] = 12345.6789;
  s.Centre[2] = -0.00005;
  s.RLevel = i % 31 == 0 ? 2.0 : UnsetValue;
  s.Bottom = i % 31 == 0 ? -t * 0.01 : UnsetValue;
  s.Return = i % 37 == 0 ? 50.0 : UnsetValue;
  s.Feed = i % 41 == 0 ? UnsetValue : 100.0 + static_cast<double>(i % 5) * 0.25;
  s.Speed = 1000.0 + static_cast<double>(i / 1000);
  s.Clamp = i / 3000 % 2 == 0 ? UnsetValue : 4000.0;
  s.Tool = static_cast<double>(i / 500 % 12);
  return s;
}

// The fields of a step: whole ones, then numbers, each with its name.
constexpr const char* kIntNames[] = {"kind",    "plane",   "feed mode", "surface speed", "spindle",
                                     "coolant", "unknown", "inch",      "framed",        "line"};
std::array<long, std::size(kIntNames)> IntsOf(const RunStep& s) {
  return {static_cast<long>(s.Kind),
          s.Plane,
          static_cast<long>(s.FeedMode),
          s.SurfaceSpeed,
          s.Spindle,
          s.Coolant,
          s.Unknown,
          s.Inch,
          s.Framed,
          s.Line};
}
constexpr const char* kNumberNames[] = {"end X",    "end Y",   "end Z",  "centre X", "centre Y",
                                        "centre Z", "R level", "bottom", "return",   "feed",
                                        "speed",    "clamp",   "tool"};
std::array<double, std::size(kNumberNames)> NumbersOf(const RunStep& s) {
  return {s.End[0], s.End[1], s.End[2], s.Centre[0], s.Centre[1], s.Centre[2], s.RLevel,
          s.Bottom, s.Return, s.Feed,   s.Speed,     s.Clamp,     s.Tool};
}

std::string Differs(const RunStep& want, const RunStep& got, double quantum) {
  std::string d;
  const auto wantInts = IntsOf(want), gotInts = IntsOf(got);
  for (std::size_t f = 0; f < wantInts.size(); ++f)
    if (wantInts[f] != gotInts[f])
      d += std::string(kIntNames[f]) + " " + std::to_string(gotInts[f]) + " for " +
           std::to_string(wantInts[f]) + " ";
  const auto wantNumbers = NumbersOf(want), gotNumbers = NumbersOf(got);
  for (std::size_t f = 0; f < wantNumbers.size(); ++f) {
    const double a = wantNumbers[f], b = gotNumbers[f];
    const bool same = IsUnset(a) ? IsUnset(b) : !IsUnset(b) && std::fabs(a - b) <= quantum / 2;
    if (!same)
      d += std::string(kNumberNames[f]) + " " + std::to_string(b) + " for " + std::to_string(a) +
           " ";
  }
  return d;
}

TEST(RunTrace, EveryFieldOfEveryStepReadsBackOverTheSpilledMegabytes) {
  constexpr std::uint32_t kSteps = 400000;
  constexpr std::size_t kMegabyte = std::size_t{1} << 20;
  RunTrace trace(4);
  for (std::uint32_t i = 0; i < kSteps; ++i) trace.Append(StepOf(i));
  EXPECT_EQ(trace.Count(), kSteps);
  // The packed steps are megabytes; the memory holds about the one being
  // filled.
  ASSERT_GT(trace.Bytes(), 4 * kMegabyte);
  EXPECT_LE(trace.HeldBytes(), 2 * kMegabyte + kMegabyte / 2);
  // Read through twice: a rewind starts over.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    trace.Rewind();
    RunStep got;
    std::uint32_t i = 0;
    for (; trace.Next(got); ++i) {
      ASSERT_LT(i, kSteps);
      const std::string d = Differs(StepOf(i), got, trace.Quantum());
      ASSERT_EQ(d, "") << "step " << i;
    }
    EXPECT_EQ(i, kSteps);
  }
}

TEST(RunTrace, PlacesKeepTwoDecimalsBeyondTheOutputsAndAnOutOfRangeNumberIsNone) {
  struct Row {
    int Decimals;
    double Value;
    double Expected;
  } const rows[] = {
      {4, 12.3456784, 12.345678}, {4, -0.0000004, 0.0},   {3, 1.234566, 1.23457},
      {0, 7.123, 7.12},           {4, 1e300, UnsetValue}, {4, std::nan(""), UnsetValue},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.Decimals) + " decimals, " + std::to_string(row.Value));
    RunTrace trace(row.Decimals);
    RunStep s;
    s.End[0] = row.Value;
    trace.Append(s);
    trace.Rewind();
    RunStep got;
    ASSERT_TRUE(trace.Next(got));
    if (IsUnset(row.Expected)) {
      EXPECT_TRUE(IsUnset(got.End[0])) << got.End[0];
    } else {
      EXPECT_NEAR(got.End[0], row.Expected, 1e-9);
    }
    EXPECT_FALSE(trace.Next(got));
  }
}

}  // namespace
}  // namespace corvelle::analysis
