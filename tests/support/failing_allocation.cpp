#include "tests/support/failing_allocation.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

// Allocations to let through before the chosen one fails; -1: none fails.
thread_local long g_allocationsBeforeFailure = -1;
thread_local corvelle::test_support::AllocationFailure g_failure =
    corvelle::test_support::AllocationFailure::BadAlloc;

}  // namespace

void* operator new(std::size_t size) {
  if (g_allocationsBeforeFailure == 0) {
    g_allocationsBeforeFailure = -1;  // only this one allocation fails
    if (g_failure == corvelle::test_support::AllocationFailure::Other)
      throw std::runtime_error("not a memory problem");
    throw std::bad_alloc();
  }
  if (g_allocationsBeforeFailure > 0) --g_allocationsBeforeFailure;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace corvelle::test_support {

FailingAllocation::FailingAllocation(long allocations, AllocationFailure failure) {
  g_failure = failure;
  g_allocationsBeforeFailure = allocations;
}

FailingAllocation::~FailingAllocation() { g_allocationsBeforeFailure = -1; }

bool FailingAllocation::Happened() const { return g_allocationsBeforeFailure == -1; }

}  // namespace corvelle::test_support
