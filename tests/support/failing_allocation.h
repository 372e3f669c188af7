#pragma once
// Memory made to run out at one chosen allocation, by the test program's own
// operator new: a program using this links failing_allocation.cpp, once.

#include <cstddef>

namespace corvelle::test_support {

enum class AllocationFailure {
  BadAlloc,  // memory runs out
  Other,     // another exception, no memory problem
};

// Fails the allocation that follows `allocations` successful ones, once, on
// this thread. With `minimumSize`, only blocks of at least that many bytes
// count (and fail): memory runs out for a text's blocks, not for the small
// bookkeeping around them.
class FailingAllocation {
 public:
  explicit FailingAllocation(long allocations,
                             AllocationFailure failure = AllocationFailure::BadAlloc,
                             std::size_t minimumSize = 0);
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;
  // The chosen allocation came (and failed).
  bool Happened() const;
};

// Refuses every block of `from` bytes or more, on every thread, for its
// lifetime: memory "runs out" for large texts while the windows around them
// still get their small blocks.
class RefusingLargeBlocks {
 public:
  explicit RefusingLargeBlocks(std::size_t from);
  ~RefusingLargeBlocks();
  RefusingLargeBlocks(const RefusingLargeBlocks&) = delete;
  RefusingLargeBlocks& operator=(const RefusingLargeBlocks&) = delete;
};

}  // namespace corvelle::test_support
