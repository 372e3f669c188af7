// The frame plan's passes over a large path run on several threads: memory
// that runs out on one of them reaches the caller as std::bad_alloc, as it
// does with one thread, and the plan works again once there is room. This
// test program's own operator new fails every allocation made on a thread
// other than the test's while it is asked to, so the program has a file of
// its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>

#include "backplot/frame_plan.h"
#include "backplot/path_model.h"

namespace {

std::atomic<bool> g_failOffTheTestThread{false};
thread_local bool t_testThread = false;

}  // namespace

void* operator new(std::size_t size) {
  if (g_failOffTheTestThread.load(std::memory_order_relaxed) && !t_testThread)
    throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace corvelle::backplot {
namespace {

constexpr int kPoints = 40000;
constexpr unsigned kThreads = 4;
constexpr std::size_t kPointsEachThread = 1;
constexpr double kPixel = 0.5;

// Memory runs out on every thread but the test's while this lives.
class NoMemoryOnWorkers {
 public:
  NoMemoryOnWorkers() {
    t_testThread = true;
    g_failOffTheTestThread = true;
  }
  ~NoMemoryOnWorkers() { g_failOffTheTestThread = false; }
};

// A zigzag of feed moves with a tool change now and then, a point a block.
PathPoints ZigzagPath() {
  PathPoints path;
  for (int i = 0; i < kPoints; ++i) {
    PointValues p;
    p.X = i % 2 == 0 ? 0.0 : 10.0;
    p.Y = i * 0.01;
    p.Z = std::sin(i * 0.001);
    p.Line = i + 1;
    if (i % 5000 == 2500) p.Flags |= PathFlagBits::ToolChange;
    path.push_back(p);
  }
  return path;
}

FrameColourOptions ByTool() {
  FrameColourOptions o;
  o.Mode = ColorByTool;
  o.ColorBG = 0xFFFFFF;
  o.ColorFeed = 0xFF0000;
  o.ColorRapid = 0x0000FF;
  o.ColorHighlight = 0x008000;
  return o;
}

// The runs, colours and points of the picture, made by four threads.
void MakePicture(FramePlan& plan, const PathPoints& path) {
  plan.SetThreads(kThreads, kPointsEachThread);
  plan.FillAndColour(path, 0, ByTool());
  plan.Decimate(path, kPixel);
}

enum class Pass { Colours, Points };

// Runs `pass` with no memory on the workers; exits 0 when std::bad_alloc
// reached this thread and the same plan then makes the picture a plan that
// never failed makes.
[[noreturn]] void FailOnWorkers(Pass pass) {
  const PathPoints path = ZigzagPath();
  FramePlan expected;
  MakePicture(expected, path);
  FramePlan plan;
  plan.SetThreads(kThreads, kPointsEachThread);
  if (pass == Pass::Points) plan.FillAndColour(path, 0, ByTool());
  bool caught = false;
  try {
    const NoMemoryOnWorkers noMemory;
    if (pass == Pass::Colours)
      plan.FillAndColour(path, 0, ByTool());
    else
      plan.Decimate(path, kPixel);
  } catch (const std::bad_alloc&) {
    caught = true;
  }
  MakePicture(plan, path);
  const bool same = plan.LodIndices() == expected.LodIndices() &&
                    plan.LodColours() == expected.LodColours() &&
                    plan.Runs().size() == expected.Runs().size();
  std::_Exit(caught && same ? 0 : 1);
}

TEST(FramePlanWorkerMemoryDeathTest, NoMemoryOnAWorkerReachesTheCallerAndThePlanGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address checker keeps operator new to itself";
#endif
  ASSERT_GE(static_cast<std::size_t>(kPoints), kThreads * kPointsEachThread);
  for (const Pass pass : {Pass::Colours, Pass::Points}) {
    SCOPED_TRACE(pass == Pass::Colours ? "colours" : "points");
    EXPECT_EXIT(FailOnWorkers(pass), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace corvelle::backplot
