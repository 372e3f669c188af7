#pragma once
// The arcs of a G-code program's subprograms as the calls run them: the
// G-code writer copies a subprogram's blocks once, and each runs at every
// call, in the plane in force there and from wherever the call left the
// tool. The program is read once more with its calls replaced by the called
// blocks, and each arc block of a subprogram keeps its first run and whether
// the runs agree on what its words depend on.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ncmodel/modal_walker.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/nc_context.h"

namespace corvelle::analysis {

struct CalledArc {
  ResolvedMove First;  // the first run (its Record is not kept)
  // The block is one of a subprogram's (else of the main program, run
  // where the calls before it left the tool).
  bool Called = true;
  // Every run agrees with the first on the plane, the start point and the
  // absolute centre.
  bool SamePlane = true;
  bool SameStart = true;
  bool SameCentre = true;
  // Every run starts where the program's numbers place the tool on the
  // plane's axes (no change of frame or units before it left that to the
  // control).
  bool Placed = true;
};

class WriterCalledArcs {
 public:
  // Reads `text` (a G-code program; nothing when it calls nothing) with the
  // reader's `options` and `decimalsAssumed`, as the converter reads it.
  void Gather(std::string_view text, ReaderOptions options, int decimalsAssumed,
              const NcContext& context);
  // The runs of the arc block on source line `line` (1-based), in a called
  // subprogram or in the main program; nullptr when none runs there.
  const CalledArc* Of(int line) const;

 private:
  // One block of the expanded run; `placed`: see CalledArc::Placed.
  void Run(const ResolvedMove& m, const std::vector<std::int32_t>& lineMap,
           const std::vector<std::int32_t>& subprogramOfLine, bool placed);

  std::unordered_map<int, CalledArc> arcs_;
};

}  // namespace corvelle::analysis
