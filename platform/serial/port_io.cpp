#include "platform/serial/port_io.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/serial/serial_link.h"

namespace corvelle::platform {

namespace {

constexpr int kReadChunk = 64 * 1024;
constexpr int kReadsAtOpen = 4;
// Shortest wait between looks at the device while it holds data of ours.
constexpr int64_t kMinWaitUs = 500;
// How often a device that takes nothing is looked at again.
constexpr int64_t kBlockedWaitUs = 2000;
constexpr int64_t kNoWakeLookUs = 20000;

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool Transient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// The slave ends of the system's pseudo-terminals have these device majors.
constexpr unsigned kFirstPtySlaveMajor = 136;
constexpr unsigned kLastPtySlaveMajor = 143;

bool IsPseudoTerminal(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned m = major(st.st_rdev);
  return m >= kFirstPtySlaveMajor && m <= kLastPtySlaveMajor;
}

}  // namespace

PortIo::PortIo(int fd, double charsPerSecond, bool softwareFlow, Events events)
    : fd_(fd),
      charsPerSecond_(charsPerSecond > 0 ? charsPerSecond : 1.0),
      leadBytes_(std::max(kMinLeadBytes,
                          static_cast<int>(charsPerSecond_ * static_cast<double>(kLeadUs) / 1e6))),
      pseudoTerminal_(IsPseudoTerminal(fd)),
      events_(std::move(events)),
      wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      software_(softwareFlow),
      lineFreeUs_(NowUs()) {
  // What came while the device was closed is there at once: a receive's
  // Start right after the open asks about it instead of taking it unseen.
  // (A few reads take all a terminal's own buffer holds; a peer that goes
  // on sending is the thread's to read.)
  for (int read = 0; read < kReadsAtOpen && ReadAvailable(false); ++read) {
  }
  thread_ = std::thread([this] { Run(); });
}

PortIo::~PortIo() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  Wake();
  thread_.join();
  // The device is left sending, as the next open expects it.
  if (held_) HoldDevice(false);
  if (wake_ >= 0) ::close(wake_);
}

void PortIo::Wake() {
  const uint64_t one = 1;
  if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
}

int64_t PortIo::LineUs(int64_t bytes) const {
  return static_cast<int64_t>(static_cast<double>(bytes) * 1e6 / charsPerSecond_);
}

int PortIo::LineQueued(int64_t nowUs) const {
  // The device's own count is the truth on a real port (it also holds what
  // a dropped CTS keeps back); a pseudo-terminal passes everything on at
  // once and counts nothing, so the line's rate tells what a line would
  // still be carrying.
  const int64_t left = std::max<int64_t>(0, lineFreeUs_ - nowUs);
  const int byRate = static_cast<int>(static_cast<double>(left) * charsPerSecond_ / 1e6 + 0.5);
  int kernel = 0;
  if (::ioctl(fd_, TIOCOUTQ, &kernel) != 0 || kernel < 0) kernel = 0;
  return std::max(byRate, kernel);
}

void PortIo::Written(int64_t nowUs, int64_t bytes) {
  lineFreeUs_ = std::max(lineFreeUs_, nowUs) + LineUs(bytes);
}

void PortIo::Write(const char* data, int length) {
  if (length <= 0) return;
  {
    std::lock_guard lock(mutex_);
    out_.append(data, length);
  }
  Wake();
}

void PortIo::WriteFlowChar(char c) {
  {
    std::lock_guard lock(mutex_);
    flowChars_.append(c);
  }
  Wake();
}

int PortIo::Queued() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(out_.size() + flowChars_.size()) + LineQueued(NowUs());
}

void PortIo::FlushOutput() {
  std::lock_guard lock(mutex_);
  out_.clear();
  // What the device still holds never reaches the line: not counted as sent.
  int kernel = 0;
  if (::ioctl(fd_, TIOCOUTQ, &kernel) == 0 && kernel > 0)
    dataWritten_ = std::max<int64_t>(0, dataWritten_ - kernel);
  // A pseudo-terminal holds nothing of its own to throw away: its flush
  // would drop what its peer has not read yet, bytes that already left us
  // and are counted as got (a restart point taken from the count would
  // then skip them).
  if (!pseudoTerminal_) ::tcflush(fd_, TCOFLUSH);
  lineFreeUs_ = NowUs();
}

QByteArray PortIo::TakeInput() {
  std::lock_guard lock(mutex_);
  notified_ = false;
  return std::exchange(input_, QByteArray());
}

void PortIo::FlushInput() {
  std::lock_guard lock(mutex_);
  input_.clear();
  ::tcflush(fd_, TCIFLUSH);
}

void PortIo::SetSoftwareFlow(bool on) {
  {
    std::lock_guard lock(mutex_);
    software_ = on;
    if (!on && held_) {
      held_ = false;
      HoldDevice(false);
    }
  }
  Wake();
}

void PortIo::HoldDevice(bool hold) {
  // What the device has queued would otherwise still go out after the far
  // end's XOFF. A device that cannot be held (a pseudo-terminal passes data
  // on at once) refuses; that is no error.
  ::tcflow(fd_, hold ? TCOOFF : TCOON);
}

void PortIo::SetPacing(const OutputPacing& pacing) {
  {
    std::lock_guard lock(mutex_);
    pacing_ = pacing;
    pacedBefore_ = false;
  }
  Wake();
}

int64_t PortIo::DataWritten() const {
  std::lock_guard lock(mutex_);
  return dataWritten_;
}

int64_t PortIo::PacedDueUs() const {
  if (!pacedBefore_ || out_.isEmpty()) return 0;
  return lastPacedUs_ + PacedGapUs(pacing_, lastPacedChar_, out_.at(0));
}

void PortIo::WritePaced(int64_t nowUs) {
  // The gap counts from the previous byte's write, and the byte goes only
  // onto an idle line: the far end sees the two at least the gap apart.
  if (LineQueued(nowUs) > 0 || nowUs < PacedDueUs()) return;
  const char c = out_.at(0);
  const ssize_t n = ::write(fd_, &c, 1);
  if (n == 1) {
    out_.remove(0, 1);
    ++dataWritten_;
    Written(nowUs, 1);
    // Timed after the write: a thread held up before it must not shorten
    // the gap to the next byte.
    lastPacedUs_ = NowUs();
    lastPacedChar_ = c;
    pacedBefore_ = true;
  } else if (n == 0 || Transient(errno)) {
    blocked_ = true;
  } else {
    Gone();
  }
}

bool PortIo::HeldByXoff() const {
  std::lock_guard lock(mutex_);
  return held_;
}

void PortIo::WriteDue(int64_t nowUs) {
  blocked_ = false;
  while (!flowChars_.isEmpty()) {
    // The driver sends them ahead of what it has queued, also while the far
    // end's XOFF holds it; a plain write is the fallback.
    const char c = flowChars_.at(0);
    if (::tcflow(fd_, c == kXoff ? TCIOFF : TCION) == 0) {
      flowChars_.remove(0, 1);
      continue;
    }
    const ssize_t n = ::write(fd_, &c, 1);
    if (n < 0 && !Transient(errno)) {
      Gone();
      return;
    }
    if (n <= 0) {
      blocked_ = true;
      return;
    }
    flowChars_.remove(0, 1);
    Written(nowUs, n);
  }
  if (held_ || out_.isEmpty()) return;
  if (pacing_.On()) {
    WritePaced(nowUs);
    return;
  }
  const int room = leadBytes_ - LineQueued(nowUs);
  if (room <= 0) return;
  const int want = std::min(room, static_cast<int>(out_.size()));
  const ssize_t n = ::write(fd_, out_.constData(), static_cast<size_t>(want));
  if (n > 0) {
    out_.remove(0, n);
    dataWritten_ += n;
    Written(nowUs, n);
  } else if (n == 0 || Transient(errno)) {
    blocked_ = true;
  } else {
    Gone();  // the read side reports it
  }
}

void PortIo::Gone() {
  out_.clear();
  flowChars_.clear();
}

int64_t PortIo::WaitUs(int64_t nowUs) const {
  if (!flowChars_.isEmpty() || (blocked_ && !held_ && !out_.isEmpty())) return kBlockedWaitUs;
  if (held_ || out_.isEmpty()) return -1;  // until something changes
  const int queued = LineQueued(nowUs);
  if (pacing_.On()) {
    // Back when the line is idle and the next byte's gap has passed.
    const int64_t lineIdleUs = queued > 0 ? LineUs(queued) : 0;
    return std::max<int64_t>({1, lineIdleUs, PacedDueUs() - nowUs});
  }
  // Back when half the lead is left on the line.
  return std::max(kMinWaitUs, LineUs(queued - leadBytes_ / 2));
}

bool PortIo::ReadAvailable(bool hangUpSeen) {
  static thread_local char buffer[kReadChunk];
  const ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    bool notify = false;
    {
      std::lock_guard lock(mutex_);
      if (software_) {
        // The last flow character of the read decides, as it would have
        // had the bytes come one by one.
        const bool wasHeld = held_;
        for (ssize_t i = 0; i < n; ++i) {
          if (buffer[i] == kXoff) held_ = true;
          if (buffer[i] == kXon) held_ = false;
        }
        if (held_ != wasHeld) HoldDevice(held_);
      }
      input_.append(buffer, n);
      notify = !notified_;
      notified_ = true;
    }
    if (notify && events_.inputArrived) events_.inputArrived();
    return true;
  }
  // A terminal without data reads 0 bytes; only with a hang-up seen by the
  // wait, or an error, is the device gone.
  if ((n < 0 && !Transient(errno)) || (n == 0 && hangUpSeen)) {
    reading_ = false;
    if (events_.hungUp) events_.hungUp();
  }
  return false;
}

void PortIo::Run() {
  for (;;) {
    int64_t waitUs = -1;
    bool blocked = false;
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      const int64_t now = NowUs();
      WriteDue(now);
      waitUs = WaitUs(now);
      blocked = blocked_;
    }
    pollfd fds[2] = {{wake_, POLLIN, 0}, {fd_, 0, 0}};
    if (reading_) fds[1].events |= POLLIN;
    if (blocked) fds[1].events |= POLLOUT;
    if (fds[1].events == 0) fds[1].fd = -1;
    // Without its wake-up descriptor the thread looks round now and then.
    if (wake_ < 0 && (waitUs < 0 || waitUs > kNoWakeLookUs)) waitUs = kNoWakeLookUs;
    timespec timeout{};
    timespec* wait = nullptr;
    if (waitUs >= 0) {
      timeout.tv_sec = static_cast<time_t>(waitUs / 1000000);
      timeout.tv_nsec = static_cast<long>((waitUs % 1000000) * 1000);
      wait = &timeout;
    }
    if (::ppoll(fds, 2, wait, nullptr) < 0) continue;
    if (fds[0].revents & POLLIN) {
      uint64_t count = 0;
      (void)!::read(wake_, &count, sizeof count);
    }
    if (reading_ && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
      ReadAvailable((fds[1].revents & (POLLHUP | POLLERR)) != 0);
  }
}

}  // namespace corvelle::platform
