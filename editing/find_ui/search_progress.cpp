#include "editing/find_ui/search_progress.h"

#include <QCoreApplication>
#include <QWidget>

namespace corvelle {
namespace {

constexpr int kSteps = 1000;
// Events run this often while the window shows: it paints and hears Esc
// without slowing the search.
constexpr int kEventsEveryMs = 50;

}  // namespace

SearchProgress::SearchProgress(QWidget* parent, int showAfterMs)
    : parent_(parent), showAfterMs_(showAfterMs) {
  clock_.start();
  sinceEvents_.start();
  monitor_.progress = [this](double fraction) { Progress(fraction); };
  monitor_.cancelled = [this] { return Cancelled(); };
  monitor_.writing = [this] { Writing(); };
}

void SearchProgress::Writing() {
  // From here the replacements are built and written: Stop (or Esc) takes
  // the whole run back, so the window says what it does now at once.
  writing_ = true;
  if (dialog_) {
    dialog_->setLabelText(QStringLiteral("Replacing..."));
    dialog_->setCancelButtonText(QStringLiteral("Stop"));
    QCoreApplication::processEvents();
    sinceEvents_.restart();
  }
}

SearchProgress::~SearchProgress() { delete dialog_.data(); }

void SearchProgress::Progress(double fraction) {
  if (cancelled_ || clock_.elapsed() < showAfterMs_) return;
  if (!dialog_) {
    // Modal: while the search runs, the events that run are the window's own
    // (Esc, the Cancel button), never an edit of the document searched.
    dialog_ = new QProgressDialog(
        writing_ ? QStringLiteral("Replacing...") : QStringLiteral("Searching..."),
        writing_ ? QStringLiteral("Stop") : QStringLiteral("Cancel"), 0, kSteps, parent_);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    // Esc and the Cancel button both end the search.
    QObject::connect(dialog_, &QProgressDialog::canceled, [this] { cancelled_ = true; });
    QObject::connect(dialog_, &QDialog::rejected, [this] { cancelled_ = true; });
    dialog_->show();
    shown_ = true;
    dialog_->setValue(static_cast<int>(fraction * kSteps));
    QCoreApplication::processEvents();  // paints the window at once
    sinceEvents_.restart();
    return;
  }
  dialog_->setValue(static_cast<int>(fraction * kSteps));
  LetEventsRun();
}

bool SearchProgress::Cancelled() {
  if (dialog_) LetEventsRun();
  return cancelled_;
}

void SearchProgress::LetEventsRun() {
  if (sinceEvents_.elapsed() < kEventsEveryMs) return;
  sinceEvents_.restart();
  QCoreApplication::processEvents();
}

}  // namespace corvelle
