#pragma once
// What the converter tests give rs274 and take from it: work offsets set
// apart, so that an axis taken in the wrong offset lands elsewhere, and the
// moves of a run without its dwells.
#include <string>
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

// The text a control set for absolute arc centres runs: G90.1 after the
// tape start.
inline std::string WithAbsoluteCentres(const std::string& program) {
  const std::size_t lineEnd = program.find('\n');
  if (program.starts_with("%") && lineEnd != std::string::npos)
    return program.substr(0, lineEnd + 1) + "G90.1\r\n" + program.substr(lineEnd + 1);
  return "G90.1\r\n" + program;
}

}  // namespace corvelle::analysis::rs274
