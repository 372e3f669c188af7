// The fast pairing of facing padding agrees with the step-by-step walk.
#include "editing/engines/compare_pairing.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace corvelle {
namespace {

// Line numbers never go down: a step of 0 gives several entries on the same line. Each entry takes
// a count from `counts`.
std::vector<AlignEntry> RandomEntries(std::mt19937& rng, int size, int lineSpan,
                                      const std::vector<int>& counts) {
  std::vector<AlignEntry> entries;
  int line = 1;
  std::uniform_int_distribution<int> step(0, lineSpan);
  std::uniform_int_distribution<std::size_t> pick(0, counts.size() - 1);
  for (int i = 0; i < size; ++i) {
    line += step(rng);
    entries.push_back({line, counts[pick(rng)]});
  }
  return entries;
}

TEST(PairFacingPadding, SameAsStepwiseWalk) {
  // The fixed seed makes a failing round reproducible from its printed number.
  std::mt19937 rng(12345);
  int paired = 0;
  for (int round = 0; round < 3000; ++round) {
    const int size = 1 + round % 40;
    const int span = 1 + round % 4;
    auto left = RandomEntries(rng, size, span, {-1, -1, 1, 1, 2, 3});
    auto right = RandomEntries(rng, size + round % 7, span, {-2, -2, 0, 1, 1, 2, 4});
    auto leftRef = left;
    auto rightRef = right;
    PairFacingPadding(left, right);
    PairFacingPaddingStepwise(leftRef, rightRef);
    ASSERT_EQ(left, leftRef) << "round " << round;
    ASSERT_EQ(right, rightRef) << "round " << round;
    // The left count list has no 0, so every 0 found in `left` was set by the pairing.
    for (const AlignEntry& e : left) paired += e.Count == 0 ? 1 : 0;
  }
  // This confirms the random cases do reach the pairing, not only the pass-through path.
  EXPECT_GT(paired, 500);  // the cases do pair padding
}

}  // namespace
}  // namespace corvelle
