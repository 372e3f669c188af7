#pragma once
// What the converter tests give rs274 and take from it: work offsets set
// apart, so that an axis taken in the wrong offset lands elsewhere, and the
// moves of a run without its dwells.
#include <cmath>
#include <cstdlib>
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

// How far an arc turns may differ by what the written decimals move its ends.
inline constexpr double kSweepTolerance = 0.5;
inline constexpr double kHalfTurn = 180.0;

// Moves that end where the move before them ended and turn less than half a
// circle: an arc shorter than the written decimals, which the output leaves
// out as no move. A full circle stays.
template <class M, class Ends, class Short>
std::vector<M> WithoutStandingMoves(const std::vector<M>& moves, double tolerance, Ends&& end,
                                    Short&& isShort) {
  std::vector<M> kept;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    bool stands = i > 0 && isShort(moves[i], moves[i - 1]);
    for (int a = 0; a < 3 && stands; ++a)
      stands = std::fabs(end(moves[i])[a] - end(moves[i - 1])[a]) <= tolerance;
    if (!stands) kept.push_back(moves[i]);
  }
  return kept;
}

// Degrees an rs274 arc turns from `from` (the end of the move before it).
inline double SweepOf(const corvelle::testing::CanonMove& arc, const double from[3]) {
  const int first = arc.Plane == 17 ? 0 : arc.Plane == 18 ? 2 : 1;
  const int second = arc.Plane == 17 ? 1 : arc.Plane == 18 ? 0 : 2;
  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  const double a = std::atan2(from[second] - arc.Centre[second], from[first] - arc.Centre[first]);
  const double b =
      std::atan2(arc.End[second] - arc.Centre[second], arc.End[first] - arc.Centre[first]);
  double sweep = (arc.Turn > 0 ? b - a : a - b) * kDegrees;
  while (sweep <= 1e-9) sweep += 360.0;
  return sweep + 360.0 * (std::abs(arc.Turn) - 1);
}

inline std::vector<corvelle::testing::CanonMove> Moving(
    const std::vector<corvelle::testing::CanonMove>& moves, double tolerance) {
  return WithoutStandingMoves(
      moves, tolerance, [](const corvelle::testing::CanonMove& m) { return m.End; },
      [](const corvelle::testing::CanonMove& m, const corvelle::testing::CanonMove& before) {
        return m.Type != corvelle::testing::CanonMove::Kind::Arc ||
               SweepOf(m, before.End) < kHalfTurn;
      });
}

}  // namespace corvelle::analysis::rs274
