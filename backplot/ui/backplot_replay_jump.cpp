// A replay command that lands far past the chunks of points made so far
// (Next Tool, a tool from the list, the next optional stop, a replay
// started again) makes them before its frame, a slice at a time, under the
// wait cursor and a progress that shows once it takes a while; Stop leaves
// the replay where it stood. A step makes its chunks in its frame: a few
// chunks' walk. The slices and the progress are those of every piece of
// work done before a frame (backplot_plan_ahead.cpp).
#include <QApplication>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"
#include "platform/work_progress.h"

namespace corvelle::backplot {

namespace {

constexpr const char* kJumpText = "Reading the tool path up to the block...";
// Fewer chunks' points past the chunks made than this are made in the
// frame; this many are made between two looks at the progress and its Stop.
constexpr int kJumpFromChunks = 4;
constexpr int kSliceChunks = 2;
constexpr std::size_t kFrameWorkAtOncePoints = std::size_t{8} << 20;

}  // namespace

bool TBPlot::MakeJumpChunks(const ReplayController::Position& from) {
  if (Panel1 == nullptr || !Panel1->isVisible() || state_.LeavesPathOut() ||
      view_.ReplayStep == 0 || path_.Data().Path.empty())
    return true;
  // The events that run while the progress shows leave the replay alone,
  // and a close waits for the jump to end (Working).
  const WorkScope working(*this);
  if (!working.Started()) return true;
  // The wait cursor shows from the start of a long jump or of a new
  // colouring of the path; the progress once it has run a while.
  auto progress = FrameWorkProgress(kJumpText);
  // A close asked for meanwhile comes once the jump has ended, however
  // (WorkScope).
  bool stopped = false;
  try {
    const FrameHeld held(Panel1);
    // A tool chosen from the list: the list is gone from the screen first;
    // the view paints nothing meanwhile (held).
    AnswerOnScreen();
    stopped = CoverJump(*progress);
  } catch (const std::bad_alloc&) {
    // Memory ran out for the chunks: the replay stands where it stood,
    // nothing waits, and the picture says why it shows no path.
    GoBackFromJump(from);
    FrameArraysFailed();
    return false;
  } catch (...) {
    GoBackFromJump(from);
    throw;
  }
  if (stopped)
    GoBackFromJump(from);
  else if (waitCursor_)
    HoldUntilDrawn(std::move(progress));
  return !stopped;
}

bool TBPlot::CoverJump(platform::WorkProgress& progress) {
  // A tool chosen from the list draws from its first point: the plan's runs
  // start there.
  ColourPlan([this, &progress](int) {
    ShowWaitCursor();
    progress.SetPercent(0);
  });
  const double pixel = (view_.ViewTop - view_.ViewBottom) / std::max(1.0, view_.ClientH);
  if (!FrameDrawsReplayChunks(pixel)) return false;
  StartReplayChunks(pixel);
  const auto chunk = static_cast<double>(replayChunks_.ChunkPoints());
  if (LastDrawnEnd() - replayChunks_.Reached() < kJumpFromChunks * chunk) return false;
  ShowWaitCursor();
  return CoverReplayChunks(
      [&progress](double share) {
        progress.SetPercent(static_cast<int>(share * kPictureDrawPercent));
      },
      [this, &progress] { return state_.Is(PlotState::Closing) || progress.StopRequested(); });
}

bool TBPlot::CoverReplayChunks(const std::function<void(double)>& share,
                               const std::function<bool()>& stop) {
  const int target = LastDrawnEnd();
  const int start = replayChunks_.Reached();
  const int slice = static_cast<int>(
      std::min<double>(kSliceChunks * static_cast<double>(replayChunks_.ChunkPoints()),
                       std::max(1, target - start)));
  const PathPoints& path = path_.Data().Path;
  while (replayChunks_.Reached() < target) {
    if (stop && stop()) return true;
    const int before = replayChunks_.Reached();
    replayChunks_.Cover(path, std::min(target, before + slice));
    // The chunks hold all the path: a limit past its end reads no more.
    if (replayChunks_.Reached() == before) break;
    if (share) share(static_cast<double>(replayChunks_.Reached() - start) / (target - start));
  }
  // The last slice ends at the chunk that tells which points up to the
  // limit are kept.
  replayChunks_.Cover(path, target);
  return false;
}

std::unique_ptr<platform::WorkProgress> TBPlot::FrameWorkProgress(const char* text) {
  // On a path this large a colouring or a zoom level's points outlast the
  // progress's wait on one core, and the first part of that work has no
  // way to say how far it has come: the progress shows as it starts.
  const bool large = path_.Data().Path.size() >= kFrameWorkAtOncePoints;
  return std::make_unique<platform::WorkProgress>(this, tr(text),
                                                  large ? 0 : frameWorkProgressAfterMs_);
}

void TBPlot::ShowWaitCursor() {
  if (!waitCursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
  waitCursor_ = true;
}

void TBPlot::AnswerOnScreen() {
  // The display is asked to show the changes and answers once it has, the
  // exposed parts of the windows then drawn again. Only before work on a
  // large path: the events it runs would drop what a replay's timers ask
  // meanwhile (the window is busy), and shorter work answers in its frame.
  if (path_.Data().Path.size() < kFrameWorkAtOncePoints) return;
  QGuiApplication::sync();
}

void TBPlot::GoBackFromJump(const ReplayController::Position& from) {
  // Its runs from its own first point.
  const int landedStart = view_.DrawStartIndex;
  Replay.GoBack(from);
  if (view_.DrawStartIndex != landedStart) DrawStartChanged();
  SyncReplayControls();
  EndFrameWait();
}

}  // namespace corvelle::backplot
