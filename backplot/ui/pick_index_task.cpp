#include "backplot/ui/pick_index_task.h"

#include <exception>
#include <utility>

namespace corvelle::backplot {

void PickIndexTask::Start(std::function<void()> index) {
  if (task_.valid() || valid_) return;
  startedFor_ = generation_;
  try {
    task_ = std::async(std::launch::async, std::move(index));
  } catch (const std::exception&) {
    // No thread to be had: the first pick makes the index itself.
  }
}

void PickIndexTask::Finish() noexcept {
  if (!task_.valid()) return;
  try {
    task_.get();
    if (startedFor_ == generation_) valid_ = true;
  } catch (...) {
    // Memory ran out in the task: the index is made again by the first
    // pick.
    valid_ = false;
  }
}

}  // namespace corvelle::backplot
