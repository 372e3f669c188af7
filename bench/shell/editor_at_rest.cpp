/*
 * Waits from outside for a started editor to be ready for typed keys: ShownWindow polls for its
 * window, WaitForRest watches the process's processor ticks until they stop changing, and
 * NotReadyForKeys turns a missing window, missing X extensions or a failed wait into a reason.
 */
#include "editor_at_rest.h"

#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "editor_process.h"
#include "x11_typing.h"
#include "x11_windows.h"

namespace corvelle::bench {

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kLookMs = 20;
constexpr int kWindowLookMs = 50;
}  // namespace

unsigned long ShownWindow(pid_t pid, int waitMs) {
  unsigned long window = 0;
  const Clock::time_point start = Clock::now();
  // Stops at the first window, at the deadline, or once waitpid reports the child ended; the last
  // two give 0. Each look comes after a 50 ms sleep.
  while (window == 0 && MsSince(start) < waitMs && waitpid(pid, nullptr, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kWindowLookMs));
    window = ProcessWindow(pid);
  }
  return window;
}

bool WaitForRest(pid_t pid, int waitMs, int restMs) {
  const Clock::time_point start = Clock::now();
  long long ticks = CpuTicks(pid);
  // Rest is counted from the start, so a process that takes no time from the first look rests
  // after restMs; with restMs 200 and looks every 20 ms, that is about ten unchanged looks.
  Clock::time_point lastTick = Clock::now();
  while (MsSince(start) < waitMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
    const long long now = CpuTicks(pid);
    // CpuTicks gives -1 once the process is gone, which ends the wait as not at rest.
    if (now < 0) return false;
    if (now != ticks) {
      ticks = now;
      lastTick = Clock::now();
    } else if (MsSince(lastTick) >= restMs) {
      return true;
    }
  }
  return false;
}

std::string NotReadyForKeys(const std::string& program, pid_t pid, unsigned long window,
                            const WindowTyping& typing, int waitMs, int restMs) {
  // The checks run in this order and the first reason found is returned; the wait for rest, which
  // can take up to waitMs, comes last.
  if (window == 0) return program + " showed no window";
  if (!typing.Ok()) return "the display has no XTEST or DAMAGE extension";
  if (!WaitForRest(pid, waitMs, restMs)) return program + " did not come to rest after its start";
  return {};
}

}  // namespace corvelle::bench
