// The machining-time estimate over the records of the generated program (the
// reader's time is not part of it), and the tool-change scan over the text
// with CR LF and with LF line breaks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analysis/analysis_pass.h"
#include "analysis/time_estimate.h"
#include "analysis/tool_changes.h"
#include "bench_support.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/line_break_form.h"

namespace {

using corvelle::CorvelleExportRecMemory;

// A function-local static, so the program is loaded once on first use and shared by every
// benchmark. Callers take it before their timed loop, so loading is never timed.
const std::string& ProgramText() {
  static const std::string text = corvelle::bench::LoadBenchProgram();
  return text;
}

const std::vector<CorvelleExportRecMemory>& ProgramRecords() {
  // Built once by an immediately invoked lambda, so the reader's cost stays out of every timed
  // loop.
  static const std::vector<CorvelleExportRecMemory> records = [] {
    std::vector<CorvelleExportRecMemory> out;
    corvelle::GCodeReadRequest request;
    request.Text = ProgramText();
    corvelle::BuildMotionRecords(corvelle::NcContext(), request, out);
    return out;
  }();
  return records;
}

void BM_EstimateTimeWholeProgram(benchmark::State& state) {
  const auto& records = ProgramRecords();
  corvelle::analysis::EstimateInput in;
  in.Records = records;
  // The tool-change count is given directly rather than taken from a scan.
  in.ToolChanges = 1;
  corvelle::analysis::ArcExtents extents;
  in.Extents = &extents;
  double total = 0.0;
  for (auto _ : state) {
    const corvelle::analysis::EstimateResult r = corvelle::analysis::EstimateTime(in);
    // Only the last iteration's total survives; DoNotOptimize keeps each estimate from being
    // optimised away.
    total = r.Totals.LinearTime + r.Totals.ArcTime;
    benchmark::DoNotOptimize(total);
  }
  // Records times iterations, so the reported rate is records per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(records.size()));
  state.counters["records"] = static_cast<double>(records.size());
  state.counters["feed_min"] = total;
}
BENCHMARK(BM_EstimateTimeWholeProgram)->Unit(benchmark::kMillisecond);

void ScanToolChanges(benchmark::State& state, const std::string& text) {
  const corvelle::NcContext context;
  int count = 0;
  for (auto _ : state) {
    const auto list = corvelle::analysis::ScanToolChanges(text, context);
    // The count from the last scan is reported as a counter.
    count = list.Count;
    benchmark::DoNotOptimize(list.Entries.data());
  }
  // Bytes times iterations gives throughput in bytes per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["tool_changes"] = count;
}

void BM_ToolChangeScanCrLf(benchmark::State& state) { ScanToolChanges(state, ProgramText()); }
BENCHMARK(BM_ToolChangeScanCrLf)->Unit(benchmark::kMillisecond);

void BM_ToolChangeScanLf(benchmark::State& state) {
  // The LF copy is made once in a static before the loop, so the conversion is not timed. The CR
  // LF variant uses the text as loaded.
  static const std::string lf =
      corvelle::WithLineBreaks(ProgramText(), corvelle::LineBreakForm::Lf);
  ScanToolChanges(state, lf);
}
BENCHMARK(BM_ToolChangeScanLf)->Unit(benchmark::kMillisecond);

// Opening the analysis window: the one scan of the text, the reading of the
// records and the first estimate (target: 3 s on the 1,000,000-line program).
void OpenAnalysis(benchmark::State& state, const std::string& text) {
  const corvelle::NcContext context;
  std::size_t rows = 0;
  for (auto _ : state) {
    const corvelle::analysis::ProgramScan scan = corvelle::analysis::ScanProgram(text, context);
    // A fresh cache on each iteration makes every pass read the records anew, as opening the
    // window does.
    corvelle::analysis::RecordCache cache;
    const auto pass = corvelle::analysis::RunEstimate(scan, text, context, {}, cache);
    rows = pass.Rows.size();
    benchmark::DoNotOptimize(pass.Estimate.Totals.LinearTime);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_AnalysisOpenCrLf(benchmark::State& state) { OpenAnalysis(state, ProgramText()); }
BENCHMARK(BM_AnalysisOpenCrLf)->Unit(benchmark::kMillisecond);

void BM_AnalysisOpenLf(benchmark::State& state) {
  static const std::string lf =
      corvelle::WithLineBreaks(ProgramText(), corvelle::LineBreakForm::Lf);
  OpenAnalysis(state, lf);
}
BENCHMARK(BM_AnalysisOpenLf)->Unit(benchmark::kMillisecond);

// The scan alone (Min/Max, codes, checks, tool list, file facts).
void BM_AnalysisScanCrLf(benchmark::State& state) {
  const corvelle::NcContext context;
  for (auto _ : state) {
    const auto scan = corvelle::analysis::ScanProgram(ProgramText(), context);
    benchmark::DoNotOptimize(scan.Rows.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(ProgramText().size()));
}
BENCHMARK(BM_AnalysisScanCrLf)->Unit(benchmark::kMillisecond);

// A Recalc with unchanged reading settings: the estimate and the arc merge
// over the kept records (target: 0.5 s).
void BM_AnalysisRecalc(benchmark::State& state) {
  const corvelle::NcContext context;
  const std::string& text = ProgramText();
  // The scan and a first RunEstimate run outside the loop to fill the cache. The request is then
  // switched to RecalcMill, so the loop times only the recalculation over kept records.
  const corvelle::analysis::ProgramScan scan = corvelle::analysis::ScanProgram(text, context);
  corvelle::analysis::RecordCache cache;
  corvelle::analysis::EstimateRequest request;
  corvelle::analysis::RunEstimate(scan, text, context, request, cache);
  request.RecalcMode = corvelle::analysis::RecalcMill;
  for (auto _ : state) {
    const auto pass = corvelle::analysis::RunEstimate(scan, text, context, request, cache);
    benchmark::DoNotOptimize(pass.Estimate.Totals.LinearTime);
  }
  // Read after the loop, so it covers the setup pass and every timed pass.
  state.counters["reads"] = cache.Reads();
}
BENCHMARK(BM_AnalysisRecalc)->Unit(benchmark::kMillisecond);

}  // namespace
