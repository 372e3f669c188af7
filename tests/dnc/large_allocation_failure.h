#pragma once
// Test support: memory runs out for large blocks. While one of these
// stands, allocations through operator new of at least `bytes` on the
// thread that made it succeed `skip` times, then fail with std::bad_alloc
// (as when the address space is used up: small ones still succeed). A
// program using this links large_allocation_failure.cpp, once.
#include <cstddef>

namespace corvelle::dnc::testing {

class LargeAllocationsFail {
 public:
  LargeAllocationsFail(std::size_t bytes, int skip);
  ~LargeAllocationsFail();
  LargeAllocationsFail(const LargeAllocationsFail&) = delete;
  LargeAllocationsFail& operator=(const LargeAllocationsFail&) = delete;
  // How many allocations failed.
  int Failed() const;
};

}  // namespace corvelle::dnc::testing
