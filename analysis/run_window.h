#pragma once
// The moves of one run that a comparison holds at a time: each with the
// marks that stand before it, read on from a kept run (RunTrace) as far as
// the comparison looks, or handed in as they are read (an output read back
// while it is compared). Taken moves go.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/run_compare.h"
#include "analysis/run_trace.h"

namespace corvelle::analysis {

// One move of a run with the marks before it (since the move before), or at
// the run's end the marks after its last move.
struct RunItem {
  RunStep Move;
  double Start[3] = {0.0, 0.0, 0.0};
  bool End = false;  // no move: only the marks after the last one
  bool Named = false;
  bool Carried = false;
  bool Unfollowed = false;
  int UnfollowedLine = 0;
  int FirstLine = 0;
  int After = 0;  // the line after the move before
  // The lines of the blocks carried as they stand before the move (not yet
  // found to be a block of the other side).
  std::vector<int> CarriedLines;
  // The channels its marks speak of (see MarkChannels).
  std::uint8_t Channels = 0;
  bool Marked() const { return Named || Carried || Unfollowed; }
};

// Where the tool stands after a step: a hole leaves it at its return level.
void EndOf(const RunStep& s, double out[3]);

class RunWindow {
 public:
  // Read on from `trace` (from its first step), or, with none, handed in
  // by Add and Close. `output`: the output's run (its named blocks speak).
  RunWindow(RunTrace* trace, const MarkChannels& channels, bool output);

  // The next step of a run handed in, and its end.
  void Add(const RunStep& step);
  void Close();

  // Is item `i` there (reading on from the trace as far as needed)?
  bool Has(std::size_t i) {
    while (Held() <= i && trace_ != nullptr && !closed_) Read();
    return i < Held();
  }
  // Is item `i` a move?
  bool HasMove(std::size_t i) { return Has(i) && !At(i).End; }
  const RunItem& At(std::size_t i) const { return items_[(first_ + i) & mask_]; }
  RunItem& Front() { return items_[first_]; }
  // Takes the first `n` items (each there).
  void Pop(std::size_t n);
  // Items held, and whether the run has no more.
  std::size_t Held() const { return count_; }
  bool Closed() const { return closed_; }
  // The line of the last move taken, and how many steps were taken.
  int LastLine() const { return lastLine_; }
  std::size_t Taken() const { return taken_; }

 private:
  void Read();
  // The slot the next item goes into (the ring grows as it must).
  RunItem& Push();
  void TakePending();

  RunTrace* trace_;
  const MarkChannels& channels_;
  bool output_;
  // The items held: a ring of slots used again, so that a step costs no
  // allocation.
  std::vector<RunItem> items_;
  std::size_t first_ = 0, count_ = 0, mask_ = 0;
  RunItem pending_;  // the marks gathered for the next move
  bool marks_ = false;
  double at_[3] = {0.0, 0.0, 0.0};
  int lastMoveLine_ = 0;
  bool closed_ = false;
  int lastLine_ = 0;
  std::size_t taken_ = 0;
};

}  // namespace corvelle::analysis
