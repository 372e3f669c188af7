// The picking index made on a thread of its own: it counts as made only
// once its task ran to its end for what is drawn, and a task that failed
// never ends the program, not even from the destructor of a window closing.
#include "backplot/ui/pick_index_task.h"

#include <gtest/gtest.h>

#include <future>
#include <new>

namespace corvelle::backplot {
namespace {

TEST(PickIndexTask, MadeOnlyOnceItsTaskRanForWhatIsDrawn) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  bool ran = false;
  PickIndexTask task;
  task.Start([released, &ran] {
    released.wait();
    ran = true;
  });
  // Under way: not made yet.
  EXPECT_TRUE(task.Running());
  EXPECT_FALSE(task.Valid());
  release.set_value();
  task.Finish();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(task.Valid());

  // Made for a path that changed while it ran: not made.
  task.Stale();
  std::promise<void> again;
  std::shared_future<void> goesOn = again.get_future().share();
  task.Start([goesOn] { goesOn.wait(); });
  task.Stale();
  again.set_value();
  task.Finish();
  EXPECT_FALSE(task.Valid());
}

TEST(PickIndexTask, ATaskThatRanOutOfMemoryLeavesTheIndexToThePick) {
  PickIndexTask task;
  task.Start([] { throw std::bad_alloc(); });
  EXPECT_NO_THROW(task.Finish());
  EXPECT_FALSE(task.Valid());
  // The next frame may start it again.
  task.Start([] {});
  task.Finish();
  EXPECT_TRUE(task.Valid());
}

// The window's destructor waits for the task: what it threw stays there.
TEST(PickIndexTask, AFailedTaskWaitedForOnClosingDoesNotEndTheProgram) {
  EXPECT_EXIT(
      {
        {
          PickIndexTask task;
          task.Start([] { throw std::bad_alloc(); });
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace corvelle::backplot
