#pragma once
// The progress and the way out of a long search: a search that runs past a
// moment shows a progress window, lets the events run (so the window paints
// and takes Esc) and stops when the user cancels.
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include "editing/engines/find_editor.h"

class QWidget;

namespace corvelle {

class SearchProgress {
 public:
  // A search shorter than this shows nothing.
  static constexpr int kShowAfterMs = 300;

  explicit SearchProgress(QWidget* parent, int showAfterMs = kShowAfterMs);
  ~SearchProgress();
  SearchProgress(const SearchProgress&) = delete;
  SearchProgress& operator=(const SearchProgress&) = delete;

  // The monitor to hand to the search, valid while this object lives.
  const SearchMonitor* Monitor() const { return &monitor_; }
  // True when the progress window appeared during the search.
  bool WasShown() const { return shown_; }

 private:
  void Progress(double fraction);
  bool Cancelled();
  void Writing();
  void LetEventsRun();

  QWidget* parent_;
  int showAfterMs_;
  QElapsedTimer clock_;
  QElapsedTimer sinceEvents_;
  QPointer<QProgressDialog> dialog_;
  bool shown_ = false;
  bool cancelled_ = false;
  bool writing_ = false;
  SearchMonitor monitor_;
};

}  // namespace corvelle
