#include "analysis/placed_axes.h"

#include "analysis/writer_words.h"
#include "ncmodel/arc_geometry.h"
#include "ncmodel/motion_record.h"

namespace corvelle::analysis {
namespace {

constexpr std::uint32_t kEveryAxis = 0x7;

}  // namespace

void PlacedAxes::Enter(const ResolvedMove& move) {
  const CorvelleExportRecMemory& r = *move.Record;
  const std::uint32_t g = r.GCodes;
  const bool offsetChange = (g & GCodeBits::G54to59) && !(g & GCodeBits::G53) &&
                            !IsUnset(r.WorkOffset) && r.WorkOffset != workOffset_;
  if (offsetChange) {
    workOffset_ = r.WorkOffset;
    unplaced_ = kEveryAxis;
  }
  // Offset values the program sets (G10) may be those of the frame in
  // force: the tool then stands at other numbers in it, which the control
  // alone works out.
  if (g & GCodeBits::G10) unplaced_ = kEveryAxis;
  // A control converts where the tool stands into the new unit; the
  // converter's numbers for it stay those of the old one.
  const std::uint32_t units = r.GCodes2 & (GCode2Bits::G20 | GCode2Bits::G21);
  if (units != 0 && units != (GCode2Bits::G20 | GCode2Bits::G21)) {
    if (units_ != 0 && units != units_) unplaced_ = kEveryAxis;
    units_ = units;
  }
}

void PlacedAxes::Leave(const ResolvedMove& move) {
  const CorvelleExportRecMemory& r = *move.Record;
  const std::uint32_t given = AxesGiven(r);
  // A reference return leaves the axes it sends away at a point no program
  // coordinate names; a code no output models (a macro call) may have
  // moved every axis anywhere.
  if ((r.GCodes & GCodeBits::G28) || (r.GCodes2 & GCode2Bits::G30))
    unplaced_ |= given == 0 ? kEveryAxis : given;
  if (r.GCodes2 & GCode2Bits::Unmodelled) unplaced_ = kEveryAxis;
  if (move.MachineCoordinates) {
    unplaced_ |= given;
    return;
  }
  if (move.Moves && !move.Incremental) unplaced_ &= ~given;
}

bool PlacedAxes::PlanePlaced(int plane) const {
  const PlaneAxes axes = AxesOfPlane(plane);
  return !(unplaced_ & ((1u << axes.First) | (1u << axes.Second)));
}

}  // namespace corvelle::analysis
