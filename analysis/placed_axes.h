#pragma once
// Which axes of a G-code program the converter can place in program
// coordinates. After a move in machine coordinates, a change of work offset
// (or of its values, G10), a reference return or a change of units only the
// control knows where the tool stands in the program's numbers, until a
// block gives the axis in G90. An absolute arc centre needs the start in
// those numbers: where an axis of the arc's plane is not placed, none may be
// guessed.
#include <cstdint>

#include "ncmodel/modal_walker.h"

namespace corvelle::analysis {

class PlacedAxes {
 public:
  // One block of the walk (in the order the control runs them): `Enter`
  // before its move (a change of frame on the block holds for its own
  // move), `Leave` after it.
  void Enter(const ResolvedMove& move);
  void Leave(const ResolvedMove& move);
  // Bit 0 X, 1 Y, 2 Z: the axes whose program position is the control's.
  std::uint32_t Unplaced() const { return unplaced_; }
  // Both axes of `plane` (17, 18, 19) are placed.
  bool PlanePlaced(int plane) const;

 private:
  static constexpr double kFirstWorkOffset = 54;  // the work offset a control starts in
  std::uint32_t unplaced_ = 0;
  double workOffset_ = kFirstWorkOffset;
  std::uint32_t units_ = 0;  // the G20/G21 bit in force, 0 before any
};

}  // namespace corvelle::analysis
