#pragma once
// How many cores this process may run on: the cores its affinity allows
// (taskset, a container's cpuset; a CPU-time quota is not seen), not the
// cores the machine has, which is what std::thread::hardware_concurrency()
// tells. Work shared among threads
// is cut into this many pieces at most: on a machine of eight cores that
// lets the program run on two, eight pieces would take turns on two cores
// and pay for threads that gain nothing. Header only: the engines, which
// link no Qt, count their threads with it too.
#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <thread>

namespace corvelle::platform {

// At least 1.
inline std::size_t UsableCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<std::size_t>(count);
  }
  // A machine of more cores than the set holds: the library counts them.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace corvelle::platform
