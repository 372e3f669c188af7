// The threads the frame plan takes are counted from the cores the process
// may run on (taskset, a container), not from the cores the machine has:
// on two allowed cores of eight, eight threads would take turns on two.
// What the plan finds is the same however many it takes.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backplot/frame_plan.h"
#include "platform/usable_cores.h"

namespace corvelle::backplot {
namespace {

// Runs the calling thread on the first `cores` cores it may run on until
// the end of the scope; the threads it starts meanwhile inherit that.
class PinnedCores {
 public:
  explicit PinnedCores(int cores) {
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    int taken = 0;
    for (int c = 0; c < CPU_SETSIZE && taken < cores; ++c)
      if (CPU_ISSET(c, &before_)) {
        CPU_SET(c, &pinned);
        ++taken;
      }
    pinned_ = taken == cores && sched_setaffinity(0, sizeof pinned, &pinned) == 0;
  }
  ~PinnedCores() { sched_setaffinity(0, sizeof before_, &before_); }
  PinnedCores(const PinnedCores&) = delete;
  PinnedCores& operator=(const PinnedCores&) = delete;
  bool Pinned() const { return pinned_; }

 private:
  cpu_set_t before_;
  bool pinned_ = false;
};

std::size_t ThreadsNow() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    ++n;
  return n;
}

// A spiral of many small steps with a tool change now and then: the
// decimation tells how far it has come several times on the way.
PathPoints Spiral(int points) {
  PathPoints path;
  for (int i = 0; i < points; ++i) {
    PointValues p;
    p.X = std::cos(i * 0.003) * (10 + i * 1e-4);
    p.Y = std::sin(i * 0.003) * (10 + i * 1e-4);
    p.Line = i / 7 + 1;
    if (i % 20000 == 7) p.Flags |= PathFlagBits::ToolChange;
    path.push_back(p);
  }
  return path;
}

constexpr int kSpiralPoints = 600000;
constexpr double kPixel = 0.05;

FrameColourOptions ByTool() {
  FrameColourOptions o;
  o.Mode = ColorByTool;
  return o;
}

TEST(UsableCores, CountsTheCoresTheProcessMayRunOn) {
  const std::size_t all = platform::UsableCores();
  EXPECT_GE(all, 1u);
  for (const int cores : {1, 2}) {
    const PinnedCores pinned(cores);
    if (!pinned.Pinned()) continue;  // a machine of one core
    EXPECT_EQ(platform::UsableCores(), static_cast<std::size_t>(cores));
  }
  EXPECT_EQ(platform::UsableCores(), all);
}

TEST(FramePlanCores, TakesNoMoreThreadsThanCoresAndFindsTheSame) {
  const PathPoints path = Spiral(kSpiralPoints);
  FramePlan one;
  one.SetThreads(1);
  one.FillAndColour(path, 0, ByTool());
  one.Decimate(path, kPixel, {}, true);
  ASSERT_GT(one.LodIndices().size(), 1000u);
  // The threads this process had before: the test's own.
  const std::size_t own = ThreadsNow();
  for (const int cores : {1, 2}) {
    const PinnedCores pinned(cores);
    if (!pinned.Pinned()) continue;
    SCOPED_TRACE(std::to_string(cores) + " cores");
    FramePlan counted;
    // The default count, a thread for as few points as it likes.
    counted.SetThreads(0, 1);
    counted.FillAndColour(path, 0, ByTool());
    std::size_t most = 0;
    counted.Decimate(
        path, kPixel, [&most](double) { most = std::max(most, ThreadsNow()); }, true);
    ASSERT_GT(most, 0u) << "the walk never told how far it had come";
    EXPECT_LE(most - own, static_cast<std::size_t>(cores) - 1);
    EXPECT_EQ(counted.Runs().size(), one.Runs().size());
    EXPECT_EQ(counted.Colours(), one.Colours());
    EXPECT_EQ(counted.LodIndices(), one.LodIndices());
    EXPECT_EQ(counted.LodVertices(), one.LodVertices());
    EXPECT_EQ(counted.LodColours(), one.LodColours());
  }
  // Eight threads whatever the cores find the same.
  FramePlan eight;
  eight.SetThreads(8, 1);
  eight.FillAndColour(path, 0, ByTool());
  eight.Decimate(path, kPixel, {}, true);
  EXPECT_EQ(eight.Colours(), one.Colours());
  EXPECT_EQ(eight.LodIndices(), one.LodIndices());
  EXPECT_EQ(eight.LodVertices(), one.LodVertices());
}

// A segment as the arrays draw it: its two vertices and its colour.
using DrawnSegment = std::array<float, 7>;

DrawnSegment SegmentOf(const FramePlan& plan, std::size_t a, std::size_t b) {
  const std::vector<float>& v = plan.LodVertices();
  DrawnSegment s;
  for (int k = 0; k < 3; ++k) {
    s[static_cast<std::size_t>(k)] = v[3 * a + static_cast<std::size_t>(k)];
    s[static_cast<std::size_t>(k) + 3] = v[3 * b + static_cast<std::size_t>(k)];
  }
  const Rgba c = plan.LodColours()[b];
  s[6] = static_cast<float>(c.R << 16 | c.G << 8 | c.B);
  return s;
}

// The segments the runs of the zoom level draw, in order, and whether each
// is a rapid.
std::vector<std::pair<DrawnSegment, bool>> DrawnSegments(const FramePlan& plan) {
  std::vector<std::pair<DrawnSegment, bool>> out;
  for (const FramePlan::Run& run : plan.LodRuns())
    for (int k = run.First + 1; k < run.First + run.Count; ++k)
      out.emplace_back(
          SegmentOf(plan, static_cast<std::size_t>(k) - 1, static_cast<std::size_t>(k)), run.Rapid);
  return out;
}

// Thousands of distinct segments (more than the search's first table
// holds) gone over again and again, a part shorter each time, in two
// colours, with rapids between: the picture draws every segment but those a
// later one draws again, to the bit and in the same colour, whatever the
// threads.
TEST(FramePlanCores, SegmentsDrawnAgainAreLeftOutAsAPlainSearchFindsThem) {
  constexpr int kLoop = 6000;        // distinct points of the first round
  constexpr int kShorter = 500;      // each round ends this much before the last
  constexpr int kRounds = 6;         //
  constexpr int kToolChangeAt = 3;   // the rounds from here on in another colour
  constexpr int kTrial = 2 * kLoop;  // the search's trial: the last two rounds
  PathPoints path;
  int line = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int points = kLoop - round * kShorter;
    for (int j = 0; j < points; ++j) {
      PointValues p;
      p.X = std::cos(j * 0.001) * (10 + j * 1e-3);
      p.Y = std::sin(j * 0.001) * (10 + j * 1e-3);
      p.Line = ++line;
      if (j == 0 && round > 0) p.Flags |= PathFlagBits::Rapid;
      if (j == 1 && round == kToolChangeAt) p.Flags |= PathFlagBits::ToolChange;
      path.push_back(p);
    }
  }
  constexpr double kEveryPoint = 1e-6;
  FramePlan all;
  all.SetThreads(1);
  all.FillAndColour(path, 0, ByTool());
  all.Decimate(path, kEveryPoint, {}, false);
  // The plain search: a segment not rapid is left out when one drawn after
  // it is the same.
  const std::vector<std::pair<DrawnSegment, bool>> every = DrawnSegments(all);
  std::vector<std::pair<DrawnSegment, bool>> expected;
  std::set<DrawnSegment> later;
  for (std::size_t k = every.size(); k-- > 0;) {
    const auto& [segment, rapid] = every[k];
    if (rapid || later.insert(segment).second) expected.push_back(every[k]);
  }
  std::reverse(expected.begin(), expected.end());
  ASSERT_GT(every.size() - expected.size(), static_cast<std::size_t>(2 * kLoop));
  for (const unsigned threads : {1u, 2u, 8u, 0u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    FramePlan plan;
    plan.SetThreads(threads, threads == 0 ? 0 : 1);
    plan.SetRepeatTrial(kTrial);
    plan.FillAndColour(path, 0, ByTool());
    plan.Decimate(path, kEveryPoint, {}, true);
    EXPECT_TRUE(plan.LodDropsRepeats());
    EXPECT_TRUE(DrawnSegments(plan) == expected);
  }
}

}  // namespace
}  // namespace corvelle::backplot
