#pragma once
// A program's run (see run_trace.h) from its text or from its records as a
// reader hands them over: the one reading the conversion's check and the
// tests share, so that what is compared is what this program's readers see.
#include <functional>
#include <string_view>
#include <vector>

#include "analysis/run_compare.h"
#include "analysis/run_trace.h"
#include "analysis/run_tracer.h"
#include "ncmodel/modal_walker.h"
#include "ncmodel/motion_record_sink.h"
#include "ncmodel/nc_context.h"

namespace corvelle::analysis {

// The walk of a run's records: a change of units keeps the tool where it
// stands, as on the control.
WalkerOptions RunWalkerOptions(ReaderOptions readerOptions);

// Records as a reader hands them over, walked and made into steps; with
// `PassTo`, handed on to another sink after that.
class RecordRun final : public MotionRecordSink {
 public:
  // See RunTracer for `shortest` and `namedLines`.
  RecordRun(StepSink& steps, const WalkerOptions& options, double shortest,
            std::vector<int> namedLines = {});
  void PassTo(MotionRecordSink* inner) { inner_ = inner; }
  // Asked after each chunk: true ends the reading.
  void StopWhen(std::function<bool()> stop) { stop_ = std::move(stop); }
  bool TakeRecords(const CorvelleExportRecMemory* records, std::size_t count) override;
  bool StillWanted() override;
  // After the last record.
  void Finish() { tracer_.Finish(); }

 private:
  ModalWalker walker_;
  RunTracer tracer_;
  MotionRecordSink* inner_ = nullptr;
  std::function<bool()> stop_;
};

// A program's text as a control runs it, read by this program's reader of
// its format (the context's file type): G-code with `Options` (its calls
// followed unless ConversionMode is among them), APT CL with its INSERT and
// print cards kept, conversational with its label calls expanded.
struct ProgramReading {
  std::string_view Text;
  NcContext Context;
  ReaderOptions Options = 0;
  // G-code: the decimals a number without a point has.
  int DecimalsAxis = 0;
};

// Hands the program's records to `sink`. False where the file type has no
// reader here; memory running out throws std::bad_alloc.
bool ReadProgram(const ProgramReading& program, MotionRecordSink& sink);

// The differences between two programs' runs, compared within `decimals`
// (tests, small programs). No block of either is named or carried.
std::vector<RunDifference> CompareProgramRuns(const ProgramReading& source,
                                              const ProgramReading& output, int decimals);

}  // namespace corvelle::analysis
