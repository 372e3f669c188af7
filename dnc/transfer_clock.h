#pragma once
// Time for a DNC transfer: a clock and one-shot timers that the transfer's
// waits and delays are built on, and the time-outs of the protocols. The
// real clock runs on Qt timers; tests drive a fake one together with a
// simulated line, and scale the time-outs down.

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace corvelle::platform {
class SimulatedLink;
class SimulatedClock;
}  // namespace corvelle::platform

namespace corvelle::dnc {

// A one-shot timer: calls its function once when the time has passed.
class TransferTimer {
 public:
  virtual ~TransferTimer() = default;
  virtual void Start(int64_t microseconds) = 0;  // restarts a running timer
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
};

class TransferClock {
 public:
  virtual ~TransferClock() = default;
  virtual int64_t NowUs() const = 0;
  // A timer owned by the caller; `fire` runs on the GUI thread.
  virtual std::unique_ptr<TransferTimer> CreateTimer(std::function<void()> fire) = 0;
};

// Monotonic time and QTimer timers (millisecond resolution, rounded up).
class RealTransferClock : public TransferClock {
 public:
  RealTransferClock();
  int64_t NowUs() const override;
  std::unique_ptr<TransferTimer> CreateTimer(std::function<void()> fire) override;

 private:
  int64_t originNs_;
};

// A clock that moves only when a test advances it. It also runs a simulated
// line, so characters and timers interleave in time order.
class FakeTransferClock : public TransferClock {
 public:
  FakeTransferClock(platform::SimulatedClock& clock, platform::SimulatedLink* link = nullptr);
  ~FakeTransferClock() override;
  int64_t NowUs() const override;
  std::unique_ptr<TransferTimer> CreateTimer(std::function<void()> fire) override;
  // Moves time on in small steps, running the line and every timer due.
  void Advance(int64_t microseconds);
  // Advances until `done` or until `limitUs` have passed; returns done().
  bool AdvanceUntil(const std::function<bool()>& done, int64_t limitUs);

  struct Entry;

 private:
  void FireDue();
  platform::SimulatedClock& clock_;
  platform::SimulatedLink* link_;
  std::vector<Entry*> timers_;
  friend class FakeTimer;
};

// The time-outs of a transfer. The defaults are the program's; tests scale
// them down.
struct DncTimeouts {
  int64_t handshakeWaitMs = 60000;  // waiting for the receiver's start character
  int handshakeRetry = 120;         // attempts before a fatal time-out
  // Waiting for a block's answer (once the block has left): with the retries
  // a peer that goes quiet is reported within a minute.
  int64_t blockWaitMs = 5000;
  int blockRetry = 10;         // resends of one block before giving up
  int64_t asciiEofMs = 10000;  // silence that ends an ASCII receive
  // How long a possible end mark waits for the byte that tells whether it
  // is one (M30 or M300, a "%" alone or heading a tape) before it counts;
  // never less than two characters take on the line (kHeldMarkChars).
  int64_t heldMarkMs = 100;
  // Silence after bytes that came before Start: what came before it is
  // what Start asks about.
  int64_t earlyQuietMs = 1000;
  // The longest Start reads before it asks, for a line that never goes
  // quiet (a control streaming status, or drip-feeding a program).
  int64_t earlyLimitMs = 5000;
  int64_t statusIntervalMs = 2000;  // status events while a protocol runs
  int64_t drainPollMs = 1;          // how often an emptying output queue is looked at
  int64_t flowStatusMs = 250;       // how often the own loop's status shows the flow state
  int64_t timesIntervalMs = 1000;   // the time display
  int64_t closeAfterSendMs = 500;   // -x: time between a successful send and closing

  // Every protocol time-out multiplied by `factor`.
  DncTimeouts Scaled(double factor) const;
};

}  // namespace corvelle::dnc
