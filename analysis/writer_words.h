#pragma once
// Small pieces the program writers build their words from.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "analysis/nc_number_format.h"
#include "ncmodel/arc_geometry.h"
#include "ncmodel/modal_walker.h"
#include "ncmodel/motion_record.h"

namespace corvelle::analysis {

// letter + value + tail ("X10.0000 "). An unset value is never formatted:
// the whole word is left out, so the line stays readable.
inline void AppendWord(std::string& out, std::string_view letter, double value, int decimals,
                       std::string_view tail = " ") {
  if (IsUnset(value)) return;
  out.append(letter);
  AppendFixed(out, value, decimals);
  out.append(tail);
}

inline bool HasLetter(const CorvelleExportRecMemory& r, char letter) {
  return (r.Letters & LetterBits::Of(letter)) != 0;
}

// The axes (bit 0 X, 1 Y, 2 Z) whose words a record gives.
inline std::uint32_t AxesGiven(const CorvelleExportRecMemory& r) {
  std::uint32_t axes = 0;
  for (int a = 0; a < 3; ++a)
    if (HasLetter(r, static_cast<char>('X' + a))) axes |= 1u << a;
  return axes;
}

// The motion mode once a canned cycle starts: the cycle takes the place of
// an arc mode, its holes are rapid positions, never arcs.
inline double MotionModeInCycle(double mode) { return mode == 2 || mode == 3 ? 0 : mode; }

// The walk a writer reads its input with: the reader's options, and every
// cycle code the program gives (G70..G79, G81..G89) is a drilling cycle,
// written as the program gave it.
inline WalkerOptions WriterWalkerOptions(ReaderOptions readerOptions) {
  constexpr std::uint32_t kEveryCycleCode = 0x7FFFF;
  WalkerOptions o = WalkerOptionsFor(readerOptions);
  o.CycleCodes = kEveryCycleCode;
  // A written program keeps the source's numbers: the offsets it sets go to
  // the control as they stand, and only it knows where they put the tool.
  o.ProgramOffsets = false;
  return o;
}

// The motion code (0..3) a writer writes a block in, from the walker's
// answer: the mode in force after the block; `beforeAny` until the program
// names one (the writer's choice: a move must be written with a code a
// control runs); inside a drilling cycle started in an arc mode, rapid.
inline double WrittenMotionMode(const ResolvedMove& move, double beforeAny) {
  const double mode = move.MotionMode < 0 ? beforeAny : move.MotionMode;
  // A move in machine coordinates is straight: a rapid unless G1 is modal.
  if (move.MachineCoordinates) return mode == 1 && move.Cycle.Code == 0 ? 1 : 0;
  return move.Cycle.Code != 0 ? MotionModeInCycle(mode) : mode;
}

// Does the arc collapse, as written, to a point? Its ends on its plane
// coincide at the written decimals while it turns less than half a circle
// (an arc of 0.0003 mm at three decimals): a reader of the output takes it
// for a full circle. Such an arc is written as a straight move. `start` is
// the start as written.
inline bool ArcCollapsesToLine(const ResolvedMove& move, const double start[3], int decimals) {
  constexpr double kHalfTurn = 180.0;
  const PlaneAxes axes = AxesOfPlane(move.Plane);
  for (const int a : {axes.First, axes.Second})
    if (IsUnset(move.End[a]) || IsUnset(start[a]) ||
        AsWritten(move.End[a], decimals) != AsWritten(start[a], decimals))
      return false;
  return move.SweepDegrees < kHalfTurn;
}

// The length of a move as the walk resolved it: straight from start to
// end, or along its arc (a helix's lead included); 0 where an axis is
// unknown.
inline double MoveLength(const ResolvedMove& move) {
  constexpr double kDegreesPerRadian = 57.29577951308232;
  if (move.ArcValid) {
    const PlaneAxes& ax = move.ArcAxes;
    const double turn = move.Radius * move.SweepDegrees / kDegreesPerRadian;
    const double from = move.Start[ax.Third], to = move.End[ax.Third];
    return IsUnset(from) || IsUnset(to) ? turn : std::hypot(turn, to - from);
  }
  double squares = 0.0;
  for (int a = 0; a < 3; ++a) {
    if (IsUnset(move.Start[a]) || IsUnset(move.End[a])) continue;
    squares += (move.End[a] - move.Start[a]) * (move.End[a] - move.Start[a]);
  }
  return std::sqrt(squares);
}

// A conversational cycle's positioning at its second set-up clearance (the
// reader marks it): a rapid, whatever motion bits the record carries.
inline bool IsConversationalCycleRetract(const CorvelleExportRecMemory& r) {
  constexpr std::uint32_t kRetract =
      ContentFlagBits::Conversational | ContentFlagBits::ConvCycleRetract;
  return (r.ContentFlags & kRetract) == kRetract;
}

// X, Y, Z, I, J, K of a record.
struct AxisSix {
  double V[6] = {0, 0, 0, 0, 0, 0};
  static AxisSix Of(const CorvelleExportRecMemory& r) { return {{r.X, r.Y, r.Z, r.I, r.J, r.K}}; }
  // Where the walk puts the block: its end (an L count's later holes, an
  // axis kept across a change of work offset, a G53 position), and an
  // arc's centre.
  static AxisSix Walked(const ResolvedMove& m) {
    const CorvelleExportRecMemory& r = *m.Record;
    AxisSix v{{m.End[0], m.End[1], m.End[2], r.I, r.J, r.K}};
    if (m.ArcValid)
      for (int a = 0; a < 3; ++a) v.V[3 + a] = m.Centre[a];
    return v;
  }
};

}  // namespace corvelle::analysis
