#pragma once
// FreshProcessMain for window benchmarks: each case's process starts as the
// program does, on large heap pages and one heap.
#include <benchmark/benchmark.h>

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

// A case measured once in fresh processes, its time the one it sets by hand,
// in milliseconds.
inline benchmark::internal::Benchmark* RegisterFreshCase(
    const std::string& name, std::function<void(benchmark::State&)> run) {
  return benchmark::RegisterBenchmark(name.c_str(), std::move(run))
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace corvelle::bench
