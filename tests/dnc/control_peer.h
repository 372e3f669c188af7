#pragma once
// Test support: a control on the far end of a pseudo-terminal, writing its
// program in one burst or punching it at its own pace with Xon/Xoff, or
// reading what it is sent and noting when each byte came.
#include <poll.h>
#include <unistd.h>

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/serial/serial_link.h"

namespace corvelle::dnc::testing {

// A tape as a control punches it: "%", the program number O`number` when
// it is not 0, numbered blocks, "%"; `bytes` long.
inline QByteArray Tape(int bytes, int number = 0) {
  QByteArray tape = "%\r\n";
  if (number != 0) tape += "O" + QByteArray::number(number) + "\r\n";
  for (int n = 10; tape.size() + 30 < bytes; n += 10)
    tape += "N" + QByteArray::number(n) + " G1 X" + QByteArray::number(n % 89) + ".5 Z-3.25\r\n";
  while (tape.size() + 3 < bytes) tape.append(' ');
  return tape + "%\r\n";
}

// Writes all of `data` to the far end as fast as the terminal takes it,
// paying no heed to Xon/Xoff.
inline void WriteBurst(int fd, const QByteArray& data) {
  qsizetype done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
    if (n > 0) {
      done += n;
    } else {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    }
  }
}

// A control that punches its tape at its own pace and stops at our XOFF
// until our XON, as a real one does (an XOFF inside anything we send holds
// it as well). A `cutAfter` byte also ends a chunk (a CR: every pause falls
// inside a CR LF line end). It notes all it hears.
class PacedControl {
 public:
  PacedControl(int fd, QByteArray tape, int chunk, char cutAfter = 0)
      : fd_(fd), tape_(std::move(tape)), chunk_(chunk), cutAfter_(cutAfter) {
    thread_ = std::thread([this] { Run(); });
  }
  ~PacedControl() {
    quit_ = true;
    thread_.join();
  }
  bool WasHeld() const { return wasHeld_; }
  qsizetype Written() const { return written_; }
  QByteArray Heard() {
    std::lock_guard lock(mutex_);
    return heard_;
  }

 private:
  void Run() {
    bool held = false;
    while (!quit_ && written_ < tape_.size()) {
      char heard[256];
      for (ssize_t n; (n = ::read(fd_, heard, sizeof heard)) > 0;) {
        {
          std::lock_guard lock(mutex_);
          heard_.append(heard, n);
        }
        for (ssize_t i = 0; i < n; ++i) {
          if (heard[i] == corvelle::platform::kXoff) held = wasHeld_ = true;
          if (heard[i] == corvelle::platform::kXon) held = false;
        }
      }
      if (!held) {
        auto n = std::min<qsizetype>(chunk_, tape_.size() - written_);
        if (cutAfter_ != 0) {
          const qsizetype cut = tape_.indexOf(cutAfter_, written_);
          if (cut >= 0) n = std::min(n, cut + 1 - written_);
        }
        const ssize_t w = ::write(fd_, tape_.constData() + written_, static_cast<size_t>(n));
        if (w > 0) written_ += w;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  int fd_;
  QByteArray tape_;
  int chunk_;
  char cutAfter_;
  std::thread thread_;
  std::atomic<bool> quit_{false};
  std::atomic<bool> wasHeld_{false};
  std::atomic<qsizetype> written_{0};
  std::mutex mutex_;
  QByteArray heard_;
};

// Reads the far end one byte at a time, noting when each came; after the
// byte counts in `pauseAfter` it sends XOFF, and XON `pauseMs` later,
// reading on meanwhile. A byte's arrival is known to lie after `quietUs`
// (a look at the line that found nothing) and no later than `readUs`, so
// a late reader widens the bounds instead of shortening a gap.
class TimingControl {
 public:
  struct Byte {
    char c;
    int64_t quietUs;
    int64_t readUs;
  };
  TimingControl(int fd, std::vector<int> pauseAfter, int pauseMs)
      : fd_(fd), pauses_(std::move(pauseAfter)), pauseUs_(int64_t{pauseMs} * 1000) {
    thread_ = std::thread([this] { Run(); });
  }
  ~TimingControl() {
    quit_ = true;
    thread_.join();
  }
  std::vector<Byte> Bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }
  // The longest the gap between bytes i - 1 and i can have been.
  static int64_t LongestGapUs(const std::vector<Byte>& bytes, size_t i) {
    return bytes[i].readUs - bytes[i - 1].quietUs;
  }
  static int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

 private:
  void Say(char c) { (void)!::write(fd_, &c, 1); }
  void Run() {
    int64_t resumeAt = 0;
    size_t nextPause = 0;
    int64_t quiet = NowUs();
    while (!quit_) {
      if (resumeAt != 0 && NowUs() >= resumeAt) {
        Say(corvelle::platform::kXon);
        resumeAt = 0;
      }
      // Data there before the look began would end it at once: a look that
      // finds nothing proves that nothing had come when it began.
      const int64_t lookedAt = NowUs();
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, 1);
      if (ready == 0) quiet = lookedAt;
      char c = 0;
      if (ready <= 0 || ::read(fd_, &c, 1) != 1) continue;
      const int64_t at = NowUs();
      size_t count = 0;
      {
        std::lock_guard lock(mutex_);
        bytes_.push_back({c, quiet, at});
        count = bytes_.size();
      }
      if (nextPause < pauses_.size() && count == static_cast<size_t>(pauses_[nextPause])) {
        ++nextPause;
        Say(corvelle::platform::kXoff);
        resumeAt = at + pauseUs_;
      }
    }
  }

  int fd_;
  std::vector<int> pauses_;
  int64_t pauseUs_;
  std::thread thread_;
  std::atomic<bool> quit_{false};
  std::mutex mutex_;
  std::vector<Byte> bytes_;
};

}  // namespace corvelle::dnc::testing
