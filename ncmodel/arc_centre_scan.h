#pragma once
// Deciding from a program's geometry whether its I, J, K arc centres are
// relative to the arc start or absolute, and finding R arcs that cannot be
// drawn (radius 0, or a radius too small for the chord).
#include <cmath>
#include <string_view>
#include <vector>

#include "ncmodel/nc_context.h"

namespace corvelle {

// G90.1 and G91.1 name how the centre words are read from there on:
// absolute, or relative to the arc's start. Where one of them is in force
// the program's own reading is not guessed: the arcs there neither follow
// the guess nor count towards it.
enum class NamedCentreReading { None, Absolute, Relative };
inline NamedCentreReading CentreReadingNamedBy(double gValue) {
  if (std::fabs(gValue - 90.1) < 1e-6) return NamedCentreReading::Absolute;
  if (std::fabs(gValue - 91.1) < 1e-6) return NamedCentreReading::Relative;
  return NamedCentreReading::None;
}

// DetectArcCenterMode results.
enum ArcCentreMode : int {
  ArcCentresNone = 0,      // no centre words
  ArcCentresRelative = 1,  // relative to the arc start point
  ArcCentresAbsolute = 2,
};

// ClassifyArcCenters result bits.
namespace ArcCentreClass {
inline constexpr int CentreWords = 0x1;
inline constexpr int Absolute = 0x2;  // with CentreWords: absolute centres win
inline constexpr int Relative = 0x4;  // with CentreWords: relative centres win
inline constexpr int RadiusWords = 0x8;
}  // namespace ArcCentreClass

// At most this many lines go into each list of ClassifyArcCenters.
inline constexpr std::size_t kArcLineListLimit = 21;

// Scans the program (lines ending in CR LF, LF or CR; text after the last
// line break is not read unless `readTail`) and compares at most 16 arcs: ArcCentreMode.
// `diameter`: X and I are diameters (halved) and the plane starts as G18.
// Unless `modalCentreWords`, an arc block without I (J, K) takes 0 for it, as
// the reader then does.
int DetectArcCenterMode(std::string_view text, bool diameter, const NcContext& context,
                        bool readTail = false, bool modalCentreWords = false);

// The finer answer as ArcCentreClass bits. The given lists are emptied, then
// receive the 1-based lines of arcs with radius 0 and of arcs whose radius is
// too small for their chord (at most 21 each).
int ClassifyArcCenters(std::string_view text, bool diameter, const NcContext& context,
                       std::vector<int>* zeroRadiusLines, std::vector<int>* longChordLines,
                       bool readTail = false, bool modalCentreWords = false);

}  // namespace corvelle
