#include "analysis/run_window.h"

#include <utility>

namespace corvelle::analysis {

void EndOf(const RunStep& s, double out[3]) {
  for (int a = 0; a < 3; ++a) out[a] = s.End[a];
  if (s.Kind == StepKind::Hole && !IsUnset(s.Return)) out[2] = s.Return;
}

namespace {
// Slots enough for the farthest a comparison looks ahead (and the steps an
// output hands in before it looks): the ring never grows under a reference
// the comparison holds.
constexpr std::size_t kFirstSlots = 8192;
}  // namespace

RunWindow::RunWindow(RunTrace* trace, const MarkChannels& channels, bool output)
    : trace_(trace), channels_(channels), output_(output) {
  items_.resize(kFirstSlots);
  mask_ = kFirstSlots - 1;
  if (trace_ != nullptr) trace_->Rewind();
}

RunItem& RunWindow::Push() {
  if (count_ == items_.size()) {
    // Twice the slots, the items in order from the first.
    std::vector<RunItem> grown(items_.size() * 2);
    for (std::size_t i = 0; i < count_; ++i) grown[i] = std::move(items_[(first_ + i) & mask_]);
    items_ = std::move(grown);
    first_ = 0;
    mask_ = items_.size() - 1;
  }
  return items_[(first_ + count_++) & mask_];
}

void RunWindow::Add(const RunStep& s) {
  RunItem& item = pending_;
  if (item.FirstLine == 0) item.FirstLine = s.Line;
  if (IsMark(s.Kind)) {
    marks_ = true;
    // A named block of the source is none of its run; the source's own
    // marks are the blocks its reading does not look into.
    if (output_ || s.Kind != StepKind::Named)
      item.Channels |= channels_ ? channels_(s.Kind, s.Line, output_) : kEveryChannel;
    item.Named = item.Named || s.Kind == StepKind::Named;
    item.Carried = item.Carried || s.Kind == StepKind::Carried;
    if (s.Kind == StepKind::Carried) item.CarriedLines.push_back(s.Line);
    if (s.Kind == StepKind::Unfollowed && !item.Unfollowed) {
      item.Unfollowed = true;
      item.UnfollowedLine = s.Line;
    }
    item.Move = s;
    return;
  }
  item.Move = s;
  item.After = lastMoveLine_ + 1;
  lastMoveLine_ = s.Line;
  for (int a = 0; a < 3; ++a) item.Start[a] = at_[a];
  EndOf(s, at_);
  TakePending();
}

// The pending item goes into the ring; the next starts without marks.
void RunWindow::TakePending() {
  RunItem& slot = Push();
  std::swap(slot, pending_);
  pending_.End = pending_.Named = pending_.Carried = pending_.Unfollowed = false;
  pending_.UnfollowedLine = pending_.FirstLine = pending_.After = 0;
  pending_.CarriedLines.clear();
  pending_.Channels = 0;
  marks_ = false;
}

void RunWindow::Close() {
  if (closed_) return;
  closed_ = true;
  if (!marks_) return;
  pending_.End = true;
  pending_.After = lastMoveLine_ + 1;
  TakePending();
}

void RunWindow::Read() {
  const std::size_t before = count_;
  RunStep s;
  while (count_ == before) {
    if (!trace_->Next(s)) {
      Close();
      return;
    }
    Add(s);
  }
}

void RunWindow::Pop(std::size_t n) {
  for (std::size_t k = 0; k < n && count_ > 0; ++k) {
    const RunItem& item = items_[first_];
    if (!item.End) lastLine_ = item.Move.Line;
    ++taken_;
    first_ = (first_ + 1) & mask_;
    --count_;
  }
}

}  // namespace corvelle::analysis
