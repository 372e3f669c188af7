// What a frame draws from is made before the frame is painted when making it
// takes a while: a new colouring (a colour mode, a tool chosen from the
// list), the points of a new zoom level, the replay's chunks at a new zoom
// level late in a replay, for a frame standing still and for a moving one
// (a zoom click, a drag) that has no coarse copy to draw. It is made under
// the wait cursor and a progress that shows once it has run a while, the
// replay's chunks a slice at a time as a replay's jump makes them; the frame
// on the screen stays as it is meanwhile. A paint that finds it not made (an
// expose, a resize) still makes it itself.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"
#include "platform/work_progress.h"

namespace corvelle::backplot {

namespace {

constexpr const char* kPreparingText = "Preparing the picture...";
// The replay's chunks a frame may make itself: a few chunks' walk.
constexpr int kChunksInFrame = 4;

}  // namespace

std::array<double, 12> TBPlot::ViewKey() const {
  return {view_.RotX,       view_.RotY,    view_.RotZ,     view_.PanX,
          view_.PanY,       view_.PanZ,    view_.ViewLeft, view_.ViewRight,
          view_.ViewBottom, view_.ViewTop, view_.ClientW,  view_.ClientH};
}

bool TBPlot::FrameMoves() const {
  // A fast replay, or a held step button, changes the picture with every
  // step: its frames may draw coarse as well, and the full picture follows
  // once it stops.
  const bool replaying =
      (BPTimer != nullptr && BPTimer->isActive() && BPTimer->interval() < kSettleMs) ||
      (RepeatTimer != nullptr && RepeatTimer->isActive());
  return (lastViewValid_ && ViewKey() != lastView_) || replaying;
}

bool TBPlot::FrameTakesAWhile() const {
  if (Panel1 == nullptr || !Panel1->isVisible() || !view_.GLReady || state_.LeavesPathOut() ||
      path_.Data().Path.empty() || buffers_[0] == 0)
    return false;
  if (!(planValid_ && coloursValid_ && PathColourOptions() == colourOptions_)) return true;
  const double pixel = (view_.ViewTop - view_.ViewBottom) / std::max(1.0, view_.ClientH);
  // A moving frame draws the coarse copy in hand, once it is made; without
  // one it makes what a frame standing still makes.
  if (FrameMoves()) {
    if (coarseLimit_ != view_.InteractiveSegmentLimit) return true;
    if (CoarseDrawsMovingFrame(pixel)) return false;
  }
  if (FrameDrawsReplayChunks(pixel)) {
    const int level =
        LodLevelFor(replayChunks_.Started() ? replayChunks_.Level() : lodLevel_, pixel);
    if (!replayChunks_.Started() || replayChunks_.Level() != level) return true;
    return LastDrawnEnd() - replayChunks_.Reached() >=
           kChunksInFrame * static_cast<int>(replayChunks_.ChunkPoints());
  }
  return LodLevelFor(lodLevel_, pixel) != lodLevel_;
}

void TBPlot::PlanAhead() {
  if (state_.Busy() || !FrameTakesAWhile()) {
    planAheadQueued_ = false;
    // The wait cursor shown as the work was asked for goes with the frame.
    if (waitCursor_ && !state_.Busy()) HoldUntilDrawn(nullptr);
    if (Panel1 != nullptr) Panel1->update();
    return;
  }
  // The events that run while the progress shows leave the replay alone,
  // and a close waits for the work to end (Working).
  const WorkScope working(*this);
  if (!working.Started()) {
    planAheadQueued_ = false;
    return;
  }
  ShowWaitCursor();
  auto progress = FrameWorkProgress(kPreparingText);
  try {
    const FrameHeld held(Panel1);
    // The list's popup that asked is gone from the screen, the wait cursor
    // on it, before the work; the view paints nothing meanwhile (held).
    AnswerOnScreen();
    planAheadQueued_ = false;
    const double pixel = (view_.ViewTop - view_.ViewBottom) / std::max(1.0, view_.ClientH);
    // What the frame to come draws from: the coarse copy of a moving one,
    // or the points or chunks at its zoom level.
    PlanFrame(FrameMoves(), pixel, [&progress](int percent) { progress->SetPercent(percent); });
  } catch (const std::bad_alloc&) {
    FrameArraysFailed();
  }
  planAheadQueued_ = false;
  if (!state_.Is(PlotState::Failed)) HoldUntilDrawn(std::move(progress));
  if (Panel1 != nullptr) Panel1->update();
}

}  // namespace corvelle::backplot
