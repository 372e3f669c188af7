/*
 * Expands a G-code program's subprogram calls, builds its motion records and walks them, recording
 * for each source line how its arc block ran. Gather clears any earlier result and then steps
 * every record through ModalWalker and PlacedAxes, handing each resolved move to Run. Of looks
 * results up by source line. When expansion fails, nothing is gathered and Of returns nullptr for
 * every line.
 */
#include "analysis/writer_called_arcs.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/placed_axes.h"
#include "analysis/writer_words.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/subprogram_expansion.h"

namespace corvelle::analysis {
namespace {

// Runs whose points differ by less than this are the same run of the
// block: the rounding of the sums that bring each call there.
constexpr double kSamePoint = 1e-9;
// The subprogramOfLine entry of an expanded line that belongs to the main program.
constexpr int kMainProgram = -1;

bool SamePoint(const double a[3], const double b[3]) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a[i] - b[i]) > kSamePoint) return false;
  return true;
}

}  // namespace

void WriterCalledArcs::Gather(std::string_view text, ReaderOptions options, int decimalsAssumed,
                              const NcContext& context) {
  arcs_.clear();
  std::string expanded;
  std::vector<std::int32_t> lineMap;
  std::vector<std::int32_t> subprogramOfLine;
  if (!ExpandSubprograms(text, expanded, lineMap, options, context, kDefaultMaxExpandedLines, false,
                         &subprogramOfLine))
    return;
  GCodeReadRequest read;
  read.Text = expanded;
  // The expanded text is read in conversion mode with the file type forced to G-code, whatever the
  // caller's context holds.
  read.Options = options | ReaderOptionBits::ConversionMode;
  read.DecimalsAxis = decimalsAssumed;
  read.DecimalsFeed = 0;
  std::vector<CorvelleExportRecMemory> records;
  NcContext gcode = context;
  gcode.SetFileType(FileTypeGCode);
  BuildMotionRecords(gcode, read, records);
  ModalWalker walker(WriterWalkerOptions(options));
  PlacedAxes placed;
  for (const CorvelleExportRecMemory& r : records) {
    const ResolvedMove& m = walker.Step(r);
    // PlanePlaced is asked between Enter and Leave of the same move.
    placed.Enter(m);
    Run(m, lineMap, subprogramOfLine, placed.PlanePlaced(m.Plane));
    placed.Leave(m);
  }
}

void WriterCalledArcs::Run(const ResolvedMove& m, const std::vector<std::int32_t>& lineMap,
                           const std::vector<std::int32_t>& subprogramOfLine, bool placed) {
  const bool arc = m.Kind == MotionKind::ArcClockwise || m.Kind == MotionKind::ArcCounterClockwise;
  const std::size_t at = static_cast<std::size_t>(m.Record->Line) - 1;
  if (!arc || !m.Moves || at >= lineMap.size()) return;
  const auto [it, first] = arcs_.try_emplace(lineMap[at]);
  CalledArc& c = it->second;
  // Placed stays true only while every run, the first included, was placed.
  c.Placed = c.Placed && placed;
  if (first) {
    c.First = m;
    // Record points into records, which is local to Gather, so it is cleared before the copy
    // outlives them.
    c.First.Record = nullptr;
    c.Called = subprogramOfLine[at] != kMainProgram;
    return;
  }
  // Later runs can only clear these flags, never set them again.
  c.SamePlane = c.SamePlane && m.Plane == c.First.Plane;
  c.SameStart = c.SameStart && SamePoint(m.Start, c.First.Start);
  c.SameCentre = c.SameCentre && SamePoint(m.Centre, c.First.Centre);
}

const CalledArc* WriterCalledArcs::Of(int line) const {
  const auto it = arcs_.find(line);
  return it == arcs_.end() ? nullptr : &it->second;
}

}  // namespace corvelle::analysis
