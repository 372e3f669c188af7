#pragma once
// What the converter tests give rs274 and take from it: work offsets set
// apart, so that an axis taken in the wrong offset lands elsewhere, and the
// moves of a run without its dwells.
#include <vector>

#include "tests/support/rs274_canon.h"

namespace corvelle::analysis::rs274 {

// The work offsets G54..G59 (millimetres): every axis of each apart from
// every other.
inline corvelle::testing::Rs274WorkOffsets OffsetsSetApart() {
  return {{{25.4, 50.8, -25.4},
           {101.6, 76.2, -50.8},
           {177.8, 127.0, -76.2},
           {254.0, 177.8, -101.6},
           {330.2, 279.4, -127.0},
           {406.4, 330.2, -152.4}}};
}

inline std::vector<corvelle::testing::CanonMove> Motion(const corvelle::testing::Rs274Run& run) {
  std::vector<corvelle::testing::CanonMove> moves;
  for (const corvelle::testing::CanonMove& m : run.Moves)
    if (m.Type != corvelle::testing::CanonMove::Kind::Dwell) moves.push_back(m);
  return moves;
}

}  // namespace corvelle::analysis::rs274
