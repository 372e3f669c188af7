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

class QProgressDialog;
class QWidget;

namespace corvelle::platform {

class WorkProgress {
 public:
  static constexpr int kShowAfterMs = 500;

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
