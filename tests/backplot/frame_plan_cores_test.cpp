// The threads the frame plan takes are counted from the cores the process
// may run on (taskset, a container), not from the cores the machine has:
// on two allowed cores of eight, eight threads would take turns on two.
// What the plan finds is the same however many it takes.
#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <filesystem>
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

}  // namespace
}  // namespace corvelle::backplot
