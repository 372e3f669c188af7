#pragma once
// A progress window with a Stop button for work that holds the GUI thread
// (building a tool path, reading a program for its analysis). It appears
// only once the work has run for a moment; while it shows, the events run
// now and then so that it paints and hears its Stop button and Esc. It is
// application-modal: the events that run meanwhile cannot start other work
// on the document being read.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <cstddef>

class QProgressDialog;
class QWidget;

namespace corvelle::platform {

class WorkProgress {
 public:
  static constexpr int kShowAfterMs = 500;
  // Work over a text this large outlasts the wait before the progress
  // shows, even on a fast core, and its first part (a scan, a reading) may
  // have no way to say how far it has come: its progress shows at once.
  static constexpr std::size_t kAtOnceFromBytes = std::size_t{8} << 20;
  static int ShowAfterMsFor(std::size_t textBytes) {
    return textBytes >= kAtOnceFromBytes ? 0 : kShowAfterMs;
  }

  WorkProgress(QWidget* parent, QString text, int showAfterMs = kShowAfterMs);
  ~WorkProgress();
  WorkProgress(const WorkProgress&) = delete;
  WorkProgress& operator=(const WorkProgress&) = delete;

  // How far the work has come, 0..100.
  void SetPercent(int percent);
  // True once the user pressed Stop or Esc; lets the events run first.
  bool StopRequested();
  bool WasShown() const { return shown_; }

 private:
  void ShowWhenDue();
  void RunEvents();

  QWidget* parent_;
  QString text_;
  int showAfterMs_;
  int percent_ = 0;
  QElapsedTimer running_;
  QElapsedTimer sinceEvents_;
  QPointer<QProgressDialog> window_;
  bool shown_ = false;
  bool stop_ = false;
};

}  // namespace corvelle::platform
