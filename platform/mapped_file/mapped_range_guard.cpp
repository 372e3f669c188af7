#include "platform/mapped_file/mapped_range_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace corvelle::platform {

namespace {

// Mappings guarded at once: a picture maps one file, a search a few.
constexpr int kSlots = 32;

// Only atomics and plain values here: the handler reads them while any
// thread may be adding or ending a range, and nothing is destroyed at exit
// under a thread that still reads a mapping.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> cut{false};
};

Slot g_slots[kSlots];
std::uintptr_t g_pageSize = 4096;
struct sigaction g_previous {};
std::once_flag g_installOnce;
bool g_installed = false;

// The slot whose range holds `at`, or null.
Slot* SlotHolding(std::uintptr_t at) {
  for (Slot& slot : g_slots) {
    const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
    if (begin != 0 && at >= begin && at < slot.end.load(std::memory_order_acquire)) return &slot;
  }
  return nullptr;
}

// Whatever handled SIGBUS before gets the faults that are not ours. Where
// that was the default action, the default comes back and the faulting
// access, run again, ends the process as it would have without the guard.
void PassOn(int sig, siginfo_t* info, void* context) {
  if (g_previous.sa_flags & SA_SIGINFO) {
    if (g_previous.sa_sigaction != nullptr) {
      g_previous.sa_sigaction(sig, info, context);
      return;
    }
  } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(sig);
    return;
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
}

// Runs in the faulting thread. mmap is a plain system call, safe here.
void OnBusError(int sig, siginfo_t* info, void* context) {
  if (info != nullptr && info->si_code == BUS_ADRERR) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (Slot* slot = SlotHolding(at)) {
      void* page = reinterpret_cast<void*>(at & ~(g_pageSize - 1));
      if (mmap(page, g_pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
               -1, 0) != MAP_FAILED) {
        slot->cut.store(true, std::memory_order_release);
        return;
      }
    }
  }
  PassOn(sig, info, context);
}

void Install() {
  const long page = sysconf(_SC_PAGESIZE);
  if (page > 0) g_pageSize = static_cast<std::uintptr_t>(page);
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&action.sa_mask);
  g_installed = sigaction(SIGBUS, &action, &g_previous) == 0;
}

}  // namespace

int GuardMappedRange(const void* begin, std::size_t bytes) {
  std::call_once(g_installOnce, Install);
  if (!g_installed || begin == nullptr || bytes == 0) return -1;
  const auto from = reinterpret_cast<std::uintptr_t>(begin);
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (!g_slots[i].taken.compare_exchange_strong(expected, true)) continue;
    g_slots[i].cut.store(false, std::memory_order_relaxed);
    // The end first: a range is seen by the handler once its start is set.
    g_slots[i].end.store(from + bytes, std::memory_order_release);
    g_slots[i].begin.store(from, std::memory_order_release);
    return i;
  }
  return -1;
}

void UnguardMappedRange(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  g_slots[slot].begin.store(0, std::memory_order_release);
  g_slots[slot].end.store(0, std::memory_order_release);
  g_slots[slot].taken.store(false, std::memory_order_release);
}

bool MappedRangeWasCut(int slot) {
  return slot >= 0 && slot < kSlots && g_slots[slot].cut.load(std::memory_order_acquire);
}

}  // namespace corvelle::platform
