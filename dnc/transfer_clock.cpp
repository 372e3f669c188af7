/*
 * Provides two clocks for DNC transfers. The real one reads one process-wide monotonic timer and
 * arms single-shot Qt timers. The fake one only moves time when Advance is called. Each fake timer
 * is an entry in a list the clock holds, and each FakeTimer frees its own entry. Advance moves
 * time in steps of kStepUs, through the link when one is given so the link advances with it, and
 * fires due timers after each step.
 */
#include "dnc/transfer_clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "platform/serial/simulated_link.h"

namespace corvelle::dnc {

namespace {

class RealTimer : public TransferTimer {
 public:
  explicit RealTimer(std::function<void()> fire) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [fire = std::move(fire)] { fire(); });
  }
  void Start(int64_t us) override {
    // Rounds up to whole milliseconds so the timer never fires early: 1500 us becomes 2 ms.
    // Negative times become 0, and the value is capped to fit QTimer's int.
    const int64_t ms = std::max<int64_t>(0, (us + 999) / 1000);
    timer_.start(static_cast<int>(std::min<int64_t>(ms, INT32_MAX)));
  }
  void Stop() override { timer_.stop(); }
  bool IsActive() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

QElapsedTimer& Monotonic() {
  // Started once on first use and shared, so each RealTransferClock measures from its own origin
  // against the same base.
  static QElapsedTimer t = [] {
    QElapsedTimer e;
    e.start();
    return e;
  }();
  return t;
}

}  // namespace

RealTransferClock::RealTransferClock() : originNs_(Monotonic().nsecsElapsed()) {}

int64_t RealTransferClock::NowUs() const { return (Monotonic().nsecsElapsed() - originNs_) / 1000; }

std::unique_ptr<TransferTimer> RealTransferClock::CreateTimer(std::function<void()> fire) {
  return std::make_unique<RealTimer>(std::move(fire));
}

struct FakeTransferClock::Entry {
  std::function<void()> fire;
  int64_t dueUs = 0;
  bool active = false;
};

class FakeTimer : public TransferTimer {
 public:
  FakeTimer(FakeTransferClock* owner, FakeTransferClock::Entry* entry)
      : owner_(owner), entry_(entry) {}
  ~FakeTimer() override {
    auto& list = owner_->timers_;
    // Leaves the clock's list before it is freed, so FireDue never reaches a deleted entry; the
    // clock must outlive its timers.
    list.erase(std::remove(list.begin(), list.end(), entry_), list.end());
    delete entry_;
  }
  void Start(int64_t us) override {
    entry_->dueUs = owner_->NowUs() + std::max<int64_t>(0, us);
    entry_->active = true;
  }
  void Stop() override { entry_->active = false; }
  bool IsActive() const override { return entry_->active; }

 private:
  FakeTransferClock* owner_;
  FakeTransferClock::Entry* entry_;
};

FakeTransferClock::FakeTransferClock(platform::SimulatedClock& clock, platform::SimulatedLink* link)
    : clock_(clock), link_(link) {}

FakeTransferClock::~FakeTransferClock() = default;

int64_t FakeTransferClock::NowUs() const { return clock_.NowUs(); }

std::unique_ptr<TransferTimer> FakeTransferClock::CreateTimer(std::function<void()> fire) {
  auto* entry = new Entry{std::move(fire)};
  timers_.push_back(entry);
  return std::make_unique<FakeTimer>(this, entry);
}

void FakeTransferClock::FireDue() {
  // A fired timer may start, stop or delete timers: look again after each.
  for (bool fired = true; fired;) {
    fired = false;
    for (Entry* e : timers_) {
      if (e->active && e->dueUs <= clock_.NowUs()) {
        // Cleared before the call, so a callback that restarts this timer leaves it active.
        e->active = false;
        e->fire();
        fired = true;
        // The scan restarts because the callback may have changed timers_.
        break;
      }
    }
  }
}

void FakeTransferClock::Advance(int64_t microseconds) {
  const int64_t end = clock_.NowUs() + microseconds;
  FireDue();
  while (clock_.NowUs() < end) {
    // The last step is shortened so time stops exactly at end.
    const int64_t step = std::min(platform::SimulatedLink::kStepUs, end - clock_.NowUs());
    if (link_)
      link_->Advance(step);
    else
      clock_.AdvanceUs(step);
    FireDue();
  }
}

bool FakeTransferClock::AdvanceUntil(const std::function<bool()>& done, int64_t limitUs) {
  const int64_t end = clock_.NowUs() + limitUs;
  while (!done() && clock_.NowUs() < end) Advance(platform::SimulatedLink::kStepUs);
  return done();
}

DncTimeouts DncTimeouts::Scaled(double factor) const {
  DncTimeouts t = *this;
  const auto scale = [factor](int64_t ms) {
    // Clamped so no timeout becomes 0: 3 ms scaled by 0.1 gives 0.3, which becomes 1.
    return std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(ms) * factor));
  };
  t.handshakeWaitMs = scale(handshakeWaitMs);
  t.blockWaitMs = scale(blockWaitMs);
  t.statusIntervalMs = scale(statusIntervalMs);
  t.asciiEofMs = scale(asciiEofMs);
  return t;
}

}  // namespace corvelle::dnc
