#include "tests/support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

// Allocations to let through before the chosen one fails; -1: none fails.
thread_local long g_allocationsBeforeFailure = -1;
thread_local corvelle::test_support::AllocationFailure g_failure =
    corvelle::test_support::AllocationFailure::BadAlloc;
// Blocks smaller than this neither count nor fail.
thread_local std::size_t g_minimumSize = 0;
// 0: blocks of every size are served; else those of this size or more fail.
std::atomic<std::size_t> g_refuseFrom{0};

}  // namespace

void* operator new(std::size_t size) {
  if (size < g_minimumSize) {
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
  }
  if (g_allocationsBeforeFailure == 0) {
    g_allocationsBeforeFailure = -1;  // only this one allocation fails
    if (g_failure == corvelle::test_support::AllocationFailure::Other)
      throw std::runtime_error("not a memory problem");
    throw std::bad_alloc();
  }
  if (g_allocationsBeforeFailure > 0) --g_allocationsBeforeFailure;
  const std::size_t from = g_refuseFrom.load(std::memory_order_relaxed);
  if (from != 0 && size >= from) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace corvelle::test_support {

FailingAllocation::FailingAllocation(long allocations, AllocationFailure failure,
                                     std::size_t minimumSize) {
  g_failure = failure;
  g_minimumSize = minimumSize;
  g_allocationsBeforeFailure = allocations;
}

FailingAllocation::~FailingAllocation() {
  g_allocationsBeforeFailure = -1;
  g_minimumSize = 0;
}

bool FailingAllocation::Happened() const { return g_allocationsBeforeFailure == -1; }

RefusingLargeBlocks::RefusingLargeBlocks(std::size_t from) { g_refuseFrom = from; }

RefusingLargeBlocks::~RefusingLargeBlocks() { g_refuseFrom = 0; }

}  // namespace corvelle::test_support
