#pragma once
// The steps of a program's run (see run_trace.h), taken from the walk of its
// records: each move or hole with the feed, spindle, coolant, tool and plane
// in force, and the marks where the reading stops following the control.
#include <cstddef>
#include <vector>

#include "analysis/run_trace.h"
#include "ncmodel/modal_walker.h"

namespace corvelle::analysis {

class RunTracer {
 public:
  // `namedLines`: the lines the output names blocks on (its writer's "Not
  // converted" lines), ascending; they are marked where they stand among the
  // steps. Empty for a source. A move shorter than `shortest` (what the
  // output's decimals cannot say) is none.
  RunTracer(StepSink& trace, double shortest, std::vector<int> namedLines = {});

  // The next record of the walk.
  void Take(const ResolvedMove& move);
  // After the last record: the named lines after the last step.
  void Finish();

 private:
  void MarkNamedUpTo(int line);
  void Mark(StepKind kind, int line);
  void Follow(const CorvelleExportRecMemory& r);
  // The axes only the control knows the place of, after the move.
  void Place(const ResolvedMove& move);
  bool Short(const RunStep& step, const ResolvedMove& move) const;

  StepSink& trace_;
  double shortest_;
  std::vector<int> namedLines_;
  std::size_t nextNamed_ = 0;
  RunStep state_;  // what is in force, and the last step's end
  bool moved_ = false;
  double workOffset_ = 54;  // the work offset a control starts in
  bool rotated_ = false;    // G68 in force
};

}  // namespace corvelle::analysis
