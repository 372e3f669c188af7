#pragma once
// FreshProcessMain for window benchmarks: each case's process starts as the
// program does, on large heap pages and one heap.
#include <functional>
#include <string>

#include "fresh_process_run.h"
#include "platform/large_heap_pages.h"

namespace corvelle::bench {

inline int FreshProcessProgramMain(
    int argc, char** argv,
    const std::function<int(const std::string&, const std::string&)>& measure,
    const std::function<void()>& registerCases, const bool& failed) {
  platform::StartWithBigProgramHeap();
  return FreshProcessMain(argc, argv, measure, registerCases, failed);
}

}  // namespace corvelle::bench
