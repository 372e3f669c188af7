/*
 * Reads a program's text with the reader of its file type and turns its records into run steps, so
 * that two programs' runs can be compared. RecordRun passes each record chunk through the modal
 * walker to the tracer, then asks the stop callback and hands the chunk on to an optional inner
 * sink. CompareProgramRuns traces the source into a RunTrace first, then checks the output's steps
 * against it.
 */
#include "analysis/program_run.h"

#include <new>

namespace corvelle::analysis {

WalkerOptions RunWalkerOptions(ReaderOptions readerOptions) {
  WalkerOptions o = WalkerOptionsFor(readerOptions);
  o.FollowUnits = true;
  return o;
}

RecordRun::RecordRun(StepSink& steps, const WalkerOptions& options, double shortest,
                     std::vector<int> namedLines)
    : walker_(options), tracer_(steps, shortest, std::move(namedLines)) {}

bool RecordRun::TakeRecords(const CorvelleExportRecMemory* records, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) tracer_.Take(walker_.Step(records[i]));
  // The test comes after the chunk is traced, so a stopping chunk still reaches the tracer but not
  // the inner sink.
  if (stop_ && stop_()) return false;
  return inner_ == nullptr || inner_->TakeRecords(records, count);
}

bool RecordRun::StillWanted() {
  if (stop_ && stop_()) return false;
  return inner_ == nullptr || inner_->StillWanted();
}

bool ReadProgram(const ProgramReading& program, MotionRecordSink& sink) {
  switch (program.Context.FileType()) {
    case FileTypeGCode: {
      GCodeReadRequest read;
      read.Text = program.Text;
      read.Options = program.Options;
      read.DecimalsAxis = program.DecimalsAxis;
      // Feed words are read with no implied decimals, whatever the axis setting.
      read.DecimalsFeed = 0;
      if (BuildMotionRecords(program.Context, read, sink) == GCodeReadResult::OutOfMemory)
        throw std::bad_alloc();
      return true;
    }
    case FileTypeAptCl: {
      AptReaderOptions options;
      options.KeepPrint = true;
      const AptReadStatus status = ReadAptClProgram(program.Text, program.Context, options, sink);
      // The APT reader reports running out of memory only through its first error text, so that
      // text is matched.
      if (!status.Complete && status.FirstErrorMessage == kAptOutOfMemoryText)
        throw std::bad_alloc();
      return true;
    }
    case FileTypeConversational: {
      ConversationalReadOptions options;
      options.Labels = ConversationalLabels::Expand;
      options.MarkParameterFunctions = true;
      if (ReadConversationalProgram(program.Text, program.Context, options, sink) ==
          ConversationalReadStatus::OutOfMemory)
        throw std::bad_alloc();
      return true;
    }
    default:
      return false;
  }
}

std::vector<RunDifference> CompareProgramRuns(const ProgramReading& source,
                                              const ProgramReading& output, int decimals) {
  const RunTolerance tolerance = ToleranceForDecimals(decimals);
  RunTrace run(decimals);
  RecordRun sourceRun(run, RunWalkerOptions(source.Options), tolerance.Position);
  ReadProgram(source, sourceRun);
  sourceRun.Finish();
  RunComparer comparer(run, tolerance);
  RecordRun outputRun(comparer, RunWalkerOptions(output.Options), tolerance.Position);
  ReadProgram(output, outputRun);
  outputRun.Finish();
  return comparer.Finish();
}

}  // namespace corvelle::analysis
