// Small programs whose work is out of all proportion to their size, run
// through every reading made to draw, analyse or preview: the backplot's
// build, the analysis pass with its time estimate, and the preview picture.
// Each must stop at the work budget within seconds and well under a
// gigabyte; the counters report the seconds and the peak memory of each run.
// The generated program of a million lines runs too: it must draw whole.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/analysis_pass.h"
#include "backplot/path_model.h"
#include "bench_support.h"
#include "preview/faskel.h"

namespace {

using corvelle::NcContext;

// Nine lines: two nested calls of 9999 repeats around a full circle.
constexpr const char* kCircleProgram =
    "O1\r\nM98 P2 L9999\r\nM30\r\nO2\r\nG2 X10 Y0 I-10 J0 M98 P3 L9999\r\nM99\r\n"
    "O3\r\nG2 X10 Y0 I-10 J0\r\nM99\r\n";
// A conversational section repeated inside a label called 65000 times.
constexpr const char* kConversationalRepeat =
    "BEGIN PGM 1 MM\r\nLBL 1\r\nL IZ+1 F100\r\nLBL 3\r\nL X+1\r\nCALL LBL 3 REP 20/20\r\n"
    "LBL 2\r\nCALL LBL 1 REP 65000\r\nEND PGM 1 MM\r\n";

// Nested calls around one comment line of 5000 characters.
std::string NestedCommentProgram() {
  return "O1\r\nM98 P2 L9999\r\nM30\r\nO2\r\nM98 P3 L9999\r\nM99\r\nO3\r\n(" +
         std::string(5000, 'X') + ")\r\nG1 X1 Y1\r\nM99\r\n";
}

// Runs `work` once per iteration and reports its seconds and the memory it
// held at its peak beyond what the process held before.
template <typename Work>
void Measure(benchmark::State& state, Work work) {
  double seconds = 0.0, peak = 0.0;
  for (auto _ : state) {
    const double before = corvelle::bench::StatusBytes("VmRSS");
    corvelle::bench::ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    work();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peak = std::max(peak, corvelle::bench::StatusBytes("VmHWM") - before);
  }
  state.counters["seconds"] = seconds;
  state.counters["peak_MB"] = peak / 1e6;
}

int FileTypeOf(int program) { return program == 1 ? corvelle::FileTypeConversational : 0; }

std::string ProgramText(int program) {
  switch (program) {
    case 0:
      return kCircleProgram;
    case 1:
      return kConversationalRepeat;
    case 2:
      return NestedCommentProgram();
    default:
      return corvelle::bench::LoadBenchProgram();
  }
}

const char* ProgramName(int program) {
  static const char* const kNames[] = {"circles", "conversational_repeat", "nested_comment",
                                       "generated_1M_lines"};
  return kNames[program];
}

void BM_BoundedBackplotBuild(benchmark::State& state) {
  const int program = static_cast<int>(state.range(0));
  const std::string text = ProgramText(program);
  NcContext context;
  context.SetFileType(FileTypeOf(program));
  const corvelle::backplot::ToolpathDocument doc{text, &context};
  corvelle::backplot::ToolpathRequest request;
  request.Document = &doc;
  const corvelle::backplot::BackplotSettings settings;
  std::size_t points = 0;
  std::string status;
  Measure(state, [&] {
    corvelle::backplot::BackplotPath model;
    model.BuildToolpath(request, settings);
    points = model.Data().Path.size();
    status = model.Data().BuildStatusText;
  });
  state.counters["points"] = static_cast<double>(points);
  state.SetLabel(std::string(ProgramName(program)) + ": " + status);
}

void BM_BoundedAnalysisPass(benchmark::State& state) {
  const int program = static_cast<int>(state.range(0));
  const std::string text = ProgramText(program);
  NcContext context;
  context.SetFileType(FileTypeOf(program));
  std::string status;
  const corvelle::analysis::EstimateRequest request;
  Measure(state, [&] {
    const corvelle::analysis::ProgramScan scan = corvelle::analysis::ScanProgram(text, context);
    corvelle::analysis::RecordCache cache;
    const corvelle::analysis::EstimatePass pass =
        corvelle::analysis::RunEstimate(scan, text, context, request, cache);
    status = pass.WorkMessage;
    benchmark::DoNotOptimize(pass.Estimate.Totals);
  });
  state.SetLabel(std::string(ProgramName(program)) + ": " + status);
}

void BM_BoundedPreview(benchmark::State& state) {
  const int program = static_cast<int>(state.range(0));
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::string source =
      program == 3 ? corvelle::bench::BenchProgramPath()
                   : (folder / ("corvelle-bounded-" + std::to_string(program) + ".nc")).string();
  if (program != 3) std::ofstream(source, std::ios::binary) << ProgramText(program);
  const std::string bmp = (folder / "corvelle-bounded.bmp").string();
  const double angles[3] = {0.0, 0.0, 0.0};
  int result = 0;
  Measure(state, [&] {
    result = CNCToBMP(source.c_str(), bmp.c_str(), 200, 150, nullptr, angles,
                      program == 1 ? FASKEL_CONVERSATIONAL : FASKEL_GCODE);
  });
  std::remove(bmp.c_str());
  if (program != 3) std::remove(source.c_str());
  state.SetLabel(std::string(ProgramName(program)) + ": result " + std::to_string(result));
}

// One run each: the figures are the point, not a mean.
BENCHMARK(BM_BoundedBackplotBuild)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundedAnalysisPass)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundedPreview)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
