#pragma once
// FreshProcessMain for window benchmarks: each case's process, given its
// program on the command line, starts as the program does, on large heap
// pages and one heap when the program is big.
#include <functional>
#include <string>

#include "fresh_process_run.h"
#include "platform/large_heap_pages.h"

namespace corvelle::bench {

inline int FreshProcessProgramMain(
    int argc, char** argv,
    const std::function<int(const std::string&, const std::string&)>& measure,
    const std::function<void()>& registerCases, const bool& failed) {
  if (platform::NamesALargeFile(argc, argv)) platform::StartWithBigProgramHeap();
  return FreshProcessMain(argc, argv, measure, registerCases, failed);
}

}  // namespace corvelle::bench
