// The backplot window's moves between its states (plot_window_state.h) and
// what each shows: the one place a state changes, and what the window does
// when memory runs out for a frame's arrays.
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"

namespace corvelle::backplot {

bool TBPlot::MoveTo(PlotState to) {
  if (!state_.MoveTo(to)) return false;
  ShowState();
  return true;
}

void TBPlot::ShowState() {
  if (failureNotice_) failureNotice_->setVisible(state_.Is(PlotState::Failed));
}

void TBPlot::FrameArraysFailed() {
  // What the frames were made of goes, so that the memory it held is there
  // for the documents and the rest of the program; a rebuild makes it anew.
  replayChunks_.Drop();
  plan_ = FramePlan();
  planValid_ = coloursValid_ = false;
  lodPending_ = coarsePending_ = false;
  lodLevel_ = kNoLodLevel;
  coarseLimit_ = 0;
  view_.LastFrameSegments = 0;
  view_.LastFrameCoarse = false;
  settleTimer_->stop();
  // Refused only while the window closes (its work stopped by a close): it
  // goes once that work ends, and has nothing to show.
  if (!MoveTo(PlotState::Failed)) return;
  // What showed that work went on goes once the event loop runs: this may
  // be a paint, where no window goes.
  QTimer::singleShot(0, this, [this] {
    if (state_.Is(PlotState::Failed)) EndFrameWait();
  });
  if (Panel1 != nullptr) Panel1->update();
}

void TBPlot::CreateFailureNotice() {
  // Over the picture, where the path would be; shown in the Failed state.
  failureNotice_ = new QLabel(tr(kFrameOutOfMemoryText), Panel1);
  failureNotice_->setObjectName("frameFailure");
  failureNotice_->setAlignment(Qt::AlignCenter);
  failureNotice_->setWordWrap(true);
  failureNotice_->setAutoFillBackground(true);
  failureNotice_->hide();
  auto* layout = new QVBoxLayout(Panel1);
  layout->addWidget(failureNotice_, 0, Qt::AlignCenter);
}

TBPlot::WorkScope::WorkScope(TBPlot& window)
    : window_(window), started_(window.MoveTo(PlotState::Working)) {}

TBPlot::WorkScope::~WorkScope() {
  if (!started_) return;
  window_.Leave<PlotState::Working, PlotState::Ready>();
  window_.CloseIfAsked();
}

bool TBPlot::CloseIfAsked() {
  if (!state_.Is(PlotState::Closing)) return false;
  // Once the work's own events have run out: the window goes from the
  // event loop, not from inside the work. A close asked for meanwhile is
  // refused (the work still runs), so this one goes past the close event.
  QTimer::singleShot(0, this, [this] {
    if (!state_.Is(PlotState::Closing)) return;
    FormClose();
    FormDestroy();
    hide();
    deleteLater();
  });
  return true;
}

}  // namespace corvelle::backplot
