/*
 * Keeps one 32-bit linear congruential state shared by all callers: reset to zero, seeded from the
 * day's milliseconds, and advanced on each draw into a value in [0, 1).
 */
#include "macro/bc_random.h"

#include <chrono>

namespace {
uint32_t g_randomState = 0;
}

void ResetRandomGenerator() { g_randomState = 0; }

void RandomizeRandomGenerator() {
  using namespace std::chrono;
  const auto now = system_clock::now().time_since_epoch();
  const auto msOfDay = duration_cast<milliseconds>(now).count() % (24LL * 60 * 60 * 1000);
  g_randomState = static_cast<uint32_t>(msOfDay);
}

long double NextRandomNumber() {
  // Unsigned multiplication wraps modulo 2^32, so the state stays 32-bit without masking.
  g_randomState = g_randomState * 134775813u + 1u;
  return static_cast<long double>(g_randomState) / 4294967296.0L;
}

uint32_t RandomGeneratorState() { return g_randomState; }
