#pragma once
// When anything of the program was first drawn after the user's command: the
// first paint of any widget (the window, or a progress window over it), as
// the screen first changes for the user.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <chrono>

namespace corvelle::bench {

class FirstDrawingClock : public QObject {
 public:
  FirstDrawingClock() : start_(std::chrono::steady_clock::now()) {
    QApplication::instance()->installEventFilter(this);
  }
  // Seconds from the clock's start to the first paint; -1 while none came.
  double Seconds() const { return seconds_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (seconds_ < 0 && event->type() == QEvent::Paint)
      seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    return false;
  }

 private:
  std::chrono::steady_clock::time_point start_;
  double seconds_ = -1;
};

}  // namespace corvelle::bench
