/*
 * Replaces the global operator new and delete so that each thread can make large requests fail on
 * demand. The thread-local limit, skip count and failure count are set by the LargeAllocationsFail
 * constructor, read by Allocate on every new and reset by the destructor. A limit of 0 turns the
 * check off.
 */
#include "large_allocation_failure.h"

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t g_limit = 0;  // 0: nothing fails
thread_local int g_skip = 0;
thread_local int g_failed = 0;

// A request at or above the limit first uses up the skips. With skip 2, the first two large
// requests succeed and the third returns nullptr and counts as failed.
void* Allocate(std::size_t size) {
  if (g_limit != 0 && size >= g_limit) {
    if (g_skip == 0) {
      ++g_failed;
      return nullptr;
    }
    --g_skip;
  }
  // A zero-size new asks malloc for 1 byte, so it still gets a non-null pointer of its own.
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// Blocks from these operator new forms come from malloc, so every matching delete form hands them
// to std::free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace corvelle::dnc::testing {

LargeAllocationsFail::LargeAllocationsFail(std::size_t bytes, int skip) {
  g_limit = bytes;
  g_skip = skip;
  g_failed = 0;
}

LargeAllocationsFail::~LargeAllocationsFail() { g_limit = 0; }

int LargeAllocationsFail::Failed() const { return g_failed; }

}  // namespace corvelle::dnc::testing
