// The generated program of 1,000,000 lines, with CR LF and with LF line
// breaks: the G-code reader handing its records to a sink, the backplot's
// build, the analysis pass, the conversion to G-code and the preview picture.
// Each case runs once in a process of its own, so its figures include the
// first touch of every page it needs: MB/s of program text and the memory
// at its peak beyond the process with the text read ("peak_MB").
//
// The label of each row compares the figures with the targets for a program
// of this size: the reader at least 150 MB/s; the backplot's build at most
// its path plus 16 MB; the analysis pass and the G-code conversion at most
// 64 MB above the text. A figure off its target is reported, never an error:
// a loaded machine is slow, and this is no test. --benchmark_repetitions=N
// runs each case N times, each in a new process.
//
// "Time" is the child's time on the clock for the work alone, "cpu_s" its
// processor time for it (steadier on a busy machine); the CPU column is the
// parent's, which only waits.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "bench_support.h"
#include "fresh_process_run.h"
#include "program_work.h"

namespace {

using corvelle::bench::RunFigures;
using corvelle::bench::WorkCase;
using corvelle::bench::WorkKind;

constexpr double kBytesPerMB = 1e6;
constexpr double kReaderTargetMBPerSecond = 150.0;
constexpr double kBackplotAbovePathBytes = 16e6;
constexpr double kAboveTextBytes = 64e6;

std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string MB(double bytes) { return OneDecimal(bytes / kBytesPerMB); }

const char* Verdict(bool met) { return met ? "pass" : "FAIL"; }

// The counters of the case's own figures, and the label with its target.
void Report(benchmark::State& state, WorkKind kind, const RunFigures& f) {
  const double text = f.Value("text_bytes");
  const double peak = f.Value("peak_bytes");
  const double seconds = f.Value("seconds");
  const double rate = seconds > 0.0 ? text / kBytesPerMB / seconds : 0.0;
  state.counters["MB_per_s"] = rate;
  state.counters["cpu_s"] = f.Value("cpu_seconds");
  state.counters["text_MB"] = text / kBytesPerMB;
  state.counters["peak_MB"] = peak / kBytesPerMB;
  std::string label;
  bool met = true;
  switch (kind) {
    case WorkKind::Reader: {
      met = rate >= kReaderTargetMBPerSecond;
      label = "reader " + OneDecimal(rate) + " MB/s, target >= 150 MB/s: " + Verdict(met);
      state.counters["records"] = f.Value("records");
      break;
    }
    case WorkKind::Backplot: {
      const double path = f.Value("path_bytes");
      met = peak <= path + kBackplotAbovePathBytes;
      label = "peak " + MB(peak) + " MB, target <= path " + MB(path) +
              " + 16 = " + MB(path + kBackplotAbovePathBytes) + " MB: " + Verdict(met);
      state.counters["path_MB"] = path / kBytesPerMB;
      state.counters["step_index_MB"] = f.Value("step_index_bytes") / kBytesPerMB;
      state.counters["points"] = f.Value("points");
      break;
    }
    case WorkKind::Analysis:
    case WorkKind::Conversion:
      met = peak <= kAboveTextBytes;
      label = "peak " + MB(peak) + " MB above the text, target <= text " + MB(text) +
              " + 64 MB: " + Verdict(met);
      if (kind == WorkKind::Conversion)
        state.counters["output_MB"] = f.Value("output_bytes") / kBytesPerMB;
      break;
    case WorkKind::Preview:
      label = "peak " + MB(peak) + " MB with the text the library reads itself; no target";
      // The process' first picture (a one-line program) brings up the
      // OpenGL driver: measured apart.
      state.counters["driver_s"] = f.Value("driver_seconds");
      state.counters["driver_MB"] = f.Value("driver_peak_bytes") / kBytesPerMB;
      break;
  }
  if (kind != WorkKind::Preview) state.counters["meets_target"] = met ? 1 : 0;
  // Where the high-water mark could not be reset the peak may read high.
  if (f.Value("started_at_mark") == 0) label += " (peak mark not reset)";
  state.SetLabel(label);
}

// Set when a case gave no figures (its process failed, or the picture was
// not drawn): the program then exits with 1, while a figure off its target
// never changes the exit code.
bool gCaseFailed = false;

void Fail(benchmark::State& state, const std::string& why) {
  gCaseFailed = true;
  state.SkipWithError(why.c_str());
}

void RunCase(benchmark::State& state, WorkCase work, bool lf) {
  // Written (once) by the parent, so that no child's time includes it.
  const std::string file =
      lf ? corvelle::bench::LfProgramPath() : corvelle::bench::BenchProgramPath();
  RunFigures figures;
  for (auto _ : state) {
    figures = corvelle::bench::RunInFreshProcess(work.Name, file);
    if (!figures.Ok) {
      Fail(state, figures.Error);
      return;
    }
    if (figures.Value("result") != 0) {
      Fail(state, "CNCToBMP gave " + std::to_string(static_cast<int>(figures.Value("result"))));
      return;
    }
    state.SetIterationTime(figures.Value("seconds"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(figures.Value("text_bytes")));
  Report(state, work.Kind, figures);
}

void RegisterCases() {
  for (const WorkCase& work : corvelle::bench::kWorkCases)
    for (const bool lf : {false, true}) {
      const std::string name = std::string(work.Name) + (lf ? "/lf" : "/crlf");
      benchmark::RegisterBenchmark(name.c_str(), RunCase, work, lf)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t prefix = std::strlen(corvelle::bench::kMeasureCaseArgument);
  if (argc == 3 && std::strncmp(argv[1], corvelle::bench::kMeasureCaseArgument, prefix) == 0)
    return corvelle::bench::RunWorkCase(argv[1] + prefix, argv[2]);
  RegisterCases();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return gCaseFailed ? 1 : 0;
}
