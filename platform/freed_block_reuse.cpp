/*
 * Raises glibc malloc's mmap and trim thresholds once, unless the user already set them.
 * GiveFreedBlocksBack trims the heap to hand freed pages back to the system.
 */
#include "platform/freed_block_reuse.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace corvelle::platform {
namespace {

// The caller's own choice of the thresholds, by environment or tunable.
bool CallerChoseThresholds() {
  if (std::getenv("MALLOC_MMAP_THRESHOLD_") != nullptr ||
      std::getenv("MALLOC_TRIM_THRESHOLD_") != nullptr)
    return true;
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  return tunables != nullptr && (std::strstr(tunables, "mmap_threshold") != nullptr ||
                                 std::strstr(tunables, "trim_threshold") != nullptr);
}

}  // namespace

void KeepLargeFreedBlocks() {
  static const bool kept = [] {
    // If the caller set either threshold, by variable or tunable, both library defaults stay
    // untouched.
    if (CallerChoseThresholds()) return false;
    return mallopt(M_MMAP_THRESHOLD, kMostKeptBlock) == 1 &&
           mallopt(M_TRIM_THRESHOLD, 2 * kMostKeptBlock) == 1;
  }();
  static_cast<void>(kept);
}

// A pad of 0 leaves no extra free space untrimmed at the heap's top.
void GiveFreedBlocksBack() { malloc_trim(0); }

}  // namespace corvelle::platform
