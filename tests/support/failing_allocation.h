#pragma once
// Memory made to run out at one chosen allocation, by the test program's own
// operator new: a program using this links failing_allocation.cpp, once.

namespace corvelle::test_support {

enum class AllocationFailure {
  BadAlloc,  // memory runs out
  Other,     // another exception, no memory problem
};

// Fails the allocation that follows `allocations` successful ones, once, on
// this thread.
class FailingAllocation {
 public:
  explicit FailingAllocation(long allocations,
                             AllocationFailure failure = AllocationFailure::BadAlloc);
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;
  // The chosen allocation came (and failed).
  bool Happened() const;
};

}  // namespace corvelle::test_support
