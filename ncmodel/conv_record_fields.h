#pragma once
// Record fields by axis and plane, as the conversational reader's contour
// elements and cycles address them.
#include <cstdint>

#include "ncmodel/arc_geometry.h"
#include "ncmodel/motion_record.h"

namespace corvelle {

// The GCodes bit of a working plane (17, 18 or 19).
constexpr std::uint32_t PlaneBit(int plane) {
  return plane == 18 ? GCodeBits::G18 : plane == 19 ? GCodeBits::G19 : GCodeBits::G17;
}

// The record field of an axis (0 X, 1 Y, 2 Z) and of its arc-centre value
// (0 I, 1 J, 2 K).
inline double& AxisField(CorvelleExportRecMemory& r, int axis) {
  return axis == 0 ? r.X : axis == 1 ? r.Y : r.Z;
}
inline double& CentreField(CorvelleExportRecMemory& r, int axis) {
  return axis == 0 ? r.I : axis == 1 ? r.J : r.K;
}

// Letters bits of the X, Y, Z words, absolute and incremental.
inline constexpr std::uint32_t kAxisBits[3] = {LetterBits::Of('X'), LetterBits::Of('Y'),
                                               LetterBits::Of('Z')};
inline constexpr std::uint32_t kIncrementalAxisBits[3] = {
    LetterBits::IncrementalX, LetterBits::IncrementalY, LetterBits::IncrementalZ};

}  // namespace corvelle
