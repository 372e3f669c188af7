#pragma once
// The run boxes picking uses, made on a thread of their own beside the
// picture where a frame made none. The index counts as made only once its
// task has run to its end for the path (and first point drawn) it was
// started on. A task that failed leaves the index not made, and its failure
// never leaves this class: the first pick then makes the index itself,
// where a failure reaches the command that asked.
#include <functional>
#include <future>

namespace corvelle::backplot {

class PickIndexTask {
 public:
  PickIndexTask() = default;
  // Waits for a task under way; what it threw stays here.
  ~PickIndexTask() { Finish(); }
  PickIndexTask(const PickIndexTask&) = delete;
  PickIndexTask& operator=(const PickIndexTask&) = delete;

  // The index in hand, or the one under way, no longer serves: the path or
  // its first point drawn changed.
  void Stale() {
    valid_ = false;
    ++generation_;
  }
  // The caller made the index itself (a frame's boxes adopted, a pick), with
  // no task under way.
  void MadeHere() { valid_ = true; }
  bool Valid() const { return valid_; }
  bool Running() const { return task_.valid(); }
  // Runs `index` on a thread of its own, unless one runs already or the
  // index is made. Where no thread can be had, nothing runs and the first
  // pick makes the index.
  void Start(std::function<void()> index);
  // Waits for the task under way, if any: the index is made when it ran to
  // its end for what is drawn now. Never throws.
  void Finish() noexcept;

 private:
  std::future<void> task_;
  bool valid_ = false;
  // Counted up whenever the index is to be made anew, and what the task
  // under way was started for.
  unsigned generation_ = 0;
  unsigned startedFor_ = 0;
};

}  // namespace corvelle::backplot
