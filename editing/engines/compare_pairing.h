#pragma once
// The step of the alignment that drops padding facing padding of the same
// size, so that the unmatched lines of both programs stand on the same rows
// (a changed line shows as a marked left line opposite a marked right line).
//
// Each left padding entry looks for the right entry it faces by walking the
// right entries from the first; done literally that is quadratic in the
// number of differences, which two long, heavily edited programs make
// minutes. PairFacingPadding gives the same result in O(n log^2 n): the part
// of each walk where nothing can pair is skipped with prefix sums, and the
// entries that cannot take part are jumped over. The stepwise form is kept as
// the reference the fast one is tested against.
#include <vector>

namespace corvelle {

// A 1-based line and what happens at it. Count -1 (left) or -2 (right): the
// line has no partner; count >= 1: that many padding rows go before the line;
// 0: nothing (cleared). Lines never decrease along a list.
struct AlignEntry {
  int Line;
  int Count;

  friend bool operator==(const AlignEntry&, const AlignEntry&) = default;
};

void PairFacingPadding(std::vector<AlignEntry>& left, std::vector<AlignEntry>& right);
void PairFacingPaddingStepwise(std::vector<AlignEntry>& left, std::vector<AlignEntry>& right);

}  // namespace corvelle
