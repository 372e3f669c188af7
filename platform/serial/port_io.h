#pragma once
// The reading and writing of a real serial device on a thread of its own.
// Output leaves at the line's rate with a few milliseconds of it kept in the
// device ahead of the line, so the line never idles between writes; a far
// end's XOFF holds the output the moment it is read, not when a busy window
// gets round to it. Received bytes wait here until the link takes them.
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/serial/serial_link.h"

namespace corvelle::platform {

class PortIo {
 public:
  // Both are called on the I/O thread.
  struct Events {
    std::function<void()> inputArrived;  // bytes wait for TakeInput (once until taken)
    std::function<void()> hungUp;        // the device went away; nothing is read after
  };

  // `fd` is an open, non-blocking descriptor that the caller keeps open for
  // this object's life. `charsPerSecond` is what the line carries. What the
  // device already holds is read before this returns (TakeInput has it).
  PortIo(int fd, double charsPerSecond, bool softwareFlow, Events events);
  ~PortIo();
  PortIo(const PortIo&) = delete;
  PortIo& operator=(const PortIo&) = delete;

  // Queues `data` behind what waits.
  void Write(const char* data, int length);
  // kXon or kXoff of this side: before every queued byte, never held.
  void WriteFlowChar(char c);
  // Bytes not yet on the line: queued here, and what the device holds ahead
  // of the line (its own count, or what the line's rate says is left of the
  // bytes written, whichever is more; a pseudo-terminal reports none).
  int Queued() const;
  void FlushOutput();

  QByteArray TakeInput();
  void FlushInput();

  // Data bytes from now on leave one at a time, each onto an idle line and
  // no sooner after the one before than the pacing says.
  void SetPacing(const OutputPacing& pacing);
  // Data bytes written to the device since it opened (flow characters aside).
  int64_t DataWritten() const;

  // With software flow on, a received XOFF holds the output until XON.
  void SetSoftwareFlow(bool on);
  bool HeldByXoff() const;

  // How far ahead of the line the device is kept, in line time; the next
  // write comes once half of it is left, so the thread may be kept from
  // running that long on a loaded computer before the line idles. (A real
  // port's driver is stopped at the far end's XOFF, so its queue does not
  // run on; a pseudo-terminal has passed the lead on already.)
  static constexpr int64_t kLeadUs = 20000;
  static constexpr int kMinLeadBytes = 16;

 private:
  void Run();
  void Wake();
  // With the lock held.
  void WriteDue(int64_t nowUs);
  int64_t WaitUs(int64_t nowUs) const;
  int LineQueued(int64_t nowUs) const;
  int64_t LineUs(int64_t bytes) const;
  void Written(int64_t nowUs, int64_t bytes);
  // With the lock held: when the next paced byte may go (now when it may).
  int64_t PacedDueUs() const;
  void WritePaced(int64_t nowUs);
  void Gone();
  // Stops or restarts the device's own transmission (what it has queued).
  void HoldDevice(bool hold);
  // True when it read bytes.
  bool ReadAvailable(bool hangUpSeen);

  const int fd_;
  const double charsPerSecond_;
  const int leadBytes_;
  // The device is a pseudo-terminal (a port made by socat, a serial
  // server's driver): what is written to it is already its peer's.
  const bool pseudoTerminal_;
  Events events_;
  int wake_ = -1;  // eventfd that ends the thread's wait
  mutable std::mutex mutex_;
  QByteArray out_;
  QByteArray flowChars_;
  QByteArray input_;
  bool software_ = false;
  bool held_ = false;
  bool notified_ = false;  // inputArrived was called and input_ not yet taken
  bool blocked_ = false;   // the device took no more: wait until it can
  bool stop_ = false;
  bool reading_ = true;
  int64_t lineFreeUs_ = 0;  // when the bytes written so far will have left the line
  OutputPacing pacing_;
  int64_t lastPacedUs_ = 0;  // when the last paced byte was written
  char lastPacedChar_ = 0;
  bool pacedBefore_ = false;
  int64_t dataWritten_ = 0;
  std::thread thread_;
};

}  // namespace corvelle::platform
