#include "platform/work_progress.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QWindow>
#include <utility>

#include "platform/message_service.h"

namespace corvelle::platform {

namespace {

// The events run at most this often: often enough to paint and hear Esc,
// rarely enough not to slow the work.
constexpr int kEventsEveryMs = 50;
// The longest the progress waits for the display to show it.
constexpr int kExposedWithinMs = 200;

}  // namespace

WorkProgress::WorkProgress(QWidget* parent, QString text, int showAfterMs)
    : parent_(parent), text_(std::move(text)), showAfterMs_(showAfterMs) {
  running_.start();
  sinceEvents_.start();
}

// The window goes from the screen now and is deleted once the events run
// again: the end of the work may come from inside another window's loop (a
// box asked for while the progress stood), whose windows it must not free
// under it.
WorkProgress::~WorkProgress() {
  if (!window_) return;
  QObject::disconnect(window_, nullptr, nullptr, nullptr);
  window_->hide();
  window_->deleteLater();
}

void WorkProgress::SetPercent(int percent) {
  percent_ = percent;
  ShowWhenDue();
  if (window_) window_->setValue(percent_);
  RunEvents();
}

bool WorkProgress::StopRequested() {
  ShowWhenDue();
  RunEvents();
  return stop_;
}

void WorkProgress::ShowWhenDue() {
  if (window_ || stop_ || running_.elapsed() < showAfterMs_) return;
  window_ = new QProgressDialog(text_, QStringLiteral("Stop"), 0, 100, parent_);
  window_->setObjectName(QStringLiteral("workProgress"));
  window_->setProperty(kPassingWindowProperty, true);
  window_->setWindowModality(Qt::ApplicationModal);
  window_->setMinimumDuration(0);
  window_->setAutoReset(false);
  window_->setAutoClose(false);
  // The Stop button and Esc both end the work.
  QObject::connect(window_, &QProgressDialog::canceled, [this] { stop_ = true; });
  QObject::connect(window_, &QDialog::rejected, [this] { stop_ = true; });
  window_->setValue(percent_);
  window_->show();
  shown_ = true;
  // Painted at once: the display shows the window a moment after it is
  // asked to, and the work would hold the events until its next look.
  QElapsedTimer waited;
  waited.start();
  QGuiApplication::sync();
  while (window_ && window_->windowHandle() && !window_->windowHandle()->isExposed() &&
         waited.elapsed() < kExposedWithinMs)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kExposedWithinMs);
  if (window_) window_->repaint();
  // The display has drawn it before the work takes the processor again: on
  // one core it would otherwise wait there, mapped and empty.
  QGuiApplication::sync();
  sinceEvents_.restart();
}

void WorkProgress::RunEvents() {
  if (!window_ || sinceEvents_.elapsed() < kEventsEveryMs) return;
  sinceEvents_.restart();
  QCoreApplication::processEvents();
}

}  // namespace corvelle::platform
