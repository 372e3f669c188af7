// Whole programs as a user meets them: the generated program of 1,000,000
// lines (38 MB) and the 100 MB program of the same generator (2,560,000
// lines), each with CR LF and with LF line breaks, through the G-code
// reader's record sink, the backplot's build, the analysis pass, the
// conversions to G-code and to DXF, the preview picture and the tokenizer.
//
// Each case runs in a process of its own, so its figures include the first
// touch of every page it needs: MB/s of program text, processor time, and
// the memory at its peak beyond the process with the text mapped
// ("peak_MB"). The reader and the preview are also measured as the whole
// processes a user waits for, from start to end: a small reader process
// (bench_reader_process) and cnctobmp. The reader, the backplot's build, the
// preview and the tokenizer run a second time in the process that ran them
// once ("in process"). Every case is set beside LinuxCNC's rs274 reading the
// same file as a whole process ("x_rs274": how many times faster, in
// processor time; cnctobmp also on the clock), where rs274 is installed. The tokenizer, splitting
// every block into words and converting nothing, is set beside `wc -l` instead
// ("x_wc"): as a whole process that reads the file (bench_tokenizer_process)
// and over the text in memory; as processes, each the least of five runs.
//
// The label of each row compares the figures with the targets: the reader
// and the preview as whole processes at least 25 times rs274, the reader
// in process at least 150 MB/s; the tokenizer as a process at least as fast
// as wc -l and in memory twice as fast; the backplot's build in a fresh
// process at least 12 times rs274, at most 40 bytes a point (the path with
// its step index) and at most its path plus 16 MB at its peak; the analysis
// pass and the conversions (G-code, DXF) at most 64 MB above the text. The backplot
// and the preview say whether they drew the program whole or the work budget
// cut it. A figure off its target is reported, never an error: a loaded
// machine is slow, and this is no test. --benchmark_repetitions=N runs each
// case N times, each in a new process.
//
// "Time" is the child's time on the clock for the work alone; the CPU
// column is the parent's, which only waits.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "fresh_process_run.h"
#include "program_work.h"
#include "rs274_process.h"

namespace {

using corvelle::bench::ProcessTimes;
using corvelle::bench::RunFigures;
using corvelle::bench::WorkCase;
using corvelle::bench::WorkKind;

constexpr double kBytesPerMB = 1e6;
constexpr double kReaderTargetMBPerSecond = 150.0;
constexpr double kProcessTargetTimesRs274 = 25.0;
constexpr double kBackplotTargetTimesRs274 = 12.0;
constexpr double kBackplotTargetBytesPerPoint = 40.0;
constexpr double kBackplotAbovePathBytes = 16e6;
constexpr double kAboveTextBytes = 64e6;
constexpr double kTokenizerProcessTimesWc = 1.0;
constexpr double kTokenizerInMemoryTimesWc = 2.0;
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;

// The programs: the generated one of a million lines, the generator's
// 100 MB program of arcs, and a million lines of straight moves (for the
// backplot's bytes a point).
struct Program {
  const char* Name;
  std::size_t Lines;
  bool Lf;
  bool Straight = false;  // a program of straight moves: the backplot's build alone
};
constexpr Program kPrograms[] = {
    {"1M_lines/crlf", 1000000, false},
    {"1M_lines/lf", 1000000, true},
    {"100MB_arcs/crlf", 2560000, false},
    {"100MB_arcs/lf", 2560000, true},
    {"1M_straight_moves/crlf", 1000000, false, true},
};

std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string MB(double bytes) { return OneDecimal(bytes / kBytesPerMB); }

const char* Verdict(bool met) { return met ? "pass" : "FAIL"; }

// rs274 over `file` as a whole process, once per file and run of this
// program.
const ProcessTimes& Rs274On(const std::string& file) {
  static std::map<std::string, ProcessTimes> measured;
  const auto it = measured.find(file);
  if (it != measured.end()) return it->second;
  return measured[file] = corvelle::bench::RunRs274Process(file);
}

// Processes of a tenth of a second vary by half on a machine others build
// on: the tokenizer and its peer each run this many times, and the run of
// least processor time stands for each.
constexpr int kTokenizerRuns = 5;

ProcessTimes LeastOfRuns(const std::vector<std::string>& argv) {
  ProcessTimes least;
  for (int run = 0; run < kTokenizerRuns; ++run) {
    const ProcessTimes times = corvelle::bench::RunProcess(argv);
    if (!times.Ran) return times;
    if (!least.Ran || times.CpuSeconds < least.CpuSeconds) least = times;
  }
  return least;
}

// `wc -l` over `file` as a whole process, once per file and run of this
// program: the tokenizer's peer, the least a program reading the whole file
// does.
const ProcessTimes& WcLinesOn(const std::string& file) {
  static std::map<std::string, ProcessTimes> measured;
  const auto it = measured.find(file);
  if (it != measured.end()) return it->second;
  return measured[file] = LeastOfRuns({"wc", "-l", file});
}

// The whole process a user starts for the case, or none.
ProcessTimes WholeProcess(WorkKind kind, const std::string& file) {
  if (kind == WorkKind::Reader) return corvelle::bench::RunProcess({READER_PROCESS, file});
  if (kind == WorkKind::Tokenizer) return LeastOfRuns({TOKENIZER_PROCESS, file});
  if (kind == WorkKind::Preview) {
    const std::string bmp = (std::filesystem::temp_directory_path() /
                             ("corvelle-whole-program-" + std::to_string(getpid()) + ".bmp"))
                                .string();
    ProcessTimes times = corvelle::bench::RunProcess(
        {CNCTOBMP, file, bmp, std::to_string(kPictureWidth), std::to_string(kPictureHeight)});
    std::remove(bmp.c_str());
    return times;
  }
  return {};
}

// "; <what> N.N times rs274[, target >= T: pass]"; no target where `target`
// is 0.
std::string BesideRs274(benchmark::State& state, const char* what, const char* counter,
                        double cpuSeconds, const ProcessTimes& rs274, double target) {
  const double times = cpuSeconds > 0.0 ? rs274.CpuSeconds / cpuSeconds : 0.0;
  state.counters[counter] = times;
  std::string text = std::string("; ") + what + " " + OneDecimal(times) + " times rs274";
  if (target > 0.0) text += ", target >= " + OneDecimal(target) + ": " + Verdict(times >= target);
  return text;
}

// "; on the clock N.N times rs274": the wait a user has for the whole
// process, where the GL driver starts while the program is read.
std::string OnTheClock(benchmark::State& state, const ProcessTimes& process,
                       const ProcessTimes& rs274) {
  const double times = process.Seconds > 0.0 ? rs274.Seconds / process.Seconds : 0.0;
  state.counters["x_rs274_process_clock"] = times;
  return "; on the clock " + OneDecimal(times) + " times rs274";
}

// "; drawn whole" or "; cut by the work budget".
std::string Whole(const RunFigures& f) {
  return f.Value("whole") != 0 ? "; drawn whole" : "; cut by the work budget";
}

// The counters of the case's own figures, and the label with its targets.
void Report(benchmark::State& state, WorkKind kind, const RunFigures& f,
            const ProcessTimes& process, const ProcessTimes& rs274) {
  const double text = f.Value("text_bytes");
  const double peak = f.Value("peak_bytes");
  const double seconds = f.Value("seconds");
  const double rate = seconds > 0.0 ? text / kBytesPerMB / seconds : 0.0;
  state.counters["MB_per_s"] = rate;
  state.counters["cpu_s"] = f.Value("cpu_seconds");
  state.counters["text_MB"] = text / kBytesPerMB;
  state.counters["peak_MB"] = peak / kBytesPerMB;
  if (rs274.Ran) state.counters["rs274_cpu_s"] = rs274.CpuSeconds;
  std::string label;
  bool met = true;
  switch (kind) {
    case WorkKind::Reader: {
      const double warm = f.Value("warm_seconds");
      met = rate >= kReaderTargetMBPerSecond;
      label = "reader " + OneDecimal(rate) + " MB/s (again in process " +
              OneDecimal(warm > 0.0 ? text / kBytesPerMB / warm : 0.0) +
              " MB/s), target >= 150 MB/s: " + Verdict(met);
      state.counters["records"] = f.Value("records");
      break;
    }
    case WorkKind::Backplot: {
      const double path = f.Value("path_bytes");
      const double points = f.Value("points");
      const double perPoint = points > 0.0 ? path / points : 0.0;
      const bool peakMet = peak <= path + kBackplotAbovePathBytes;
      const bool pointMet = perPoint <= kBackplotTargetBytesPerPoint;
      met = peakMet && pointMet;
      label = OneDecimal(perPoint) + " bytes a point, target <= 40: " + Verdict(pointMet) +
              "; peak " + MB(peak) + " MB, target <= path " + MB(path) +
              " + 16 = " + MB(path + kBackplotAbovePathBytes) + " MB: " + Verdict(peakMet) +
              Whole(f);
      state.counters["path_MB"] = path / kBytesPerMB;
      state.counters["step_index_MB"] = f.Value("step_index_bytes") / kBytesPerMB;
      state.counters["points"] = points;
      state.counters["bytes_per_point"] = perPoint;
      break;
    }
    case WorkKind::Analysis:
    case WorkKind::Conversion:
    case WorkKind::DxfConversion:
      // The meter starts with the text mapped: the peak is what the work
      // takes above it.
      met = peak <= kAboveTextBytes;
      label = "peak " + MB(peak) + " MB above the text (" + MB(text) +
              " MB), target <= 64 MB: " + Verdict(met);
      if (kind != WorkKind::Analysis) {
        state.counters["output_MB"] = f.Value("output_bytes") / kBytesPerMB;
        label += "; output " + MB(f.Value("output_bytes")) + " MB" +
                 (f.Value("written") != 0 ? " written to a file" : ", the file NOT written");
      }
      break;
    case WorkKind::Preview:
      label = "peak " + MB(peak) + " MB with the text the library reads itself" + Whole(f);
      // The process' first picture (a one-line program) brings up the
      // OpenGL driver: measured apart.
      state.counters["driver_s"] = f.Value("driver_seconds");
      state.counters["driver_MB"] = f.Value("driver_peak_bytes") / kBytesPerMB;
      break;
    case WorkKind::Tokenizer:  // set beside wc -l, by ReportTokenizer
      break;
  }
  const bool whole = kind == WorkKind::Reader || kind == WorkKind::Preview;
  const bool again = whole || kind == WorkKind::Backplot;
  if (again) {
    state.counters["in_process_s"] = f.Value("warm_seconds");
    state.counters["in_process_cpu_s"] = f.Value("warm_cpu_seconds");
  }
  if (whole) {
    if (process.Ran) {
      state.counters["process_s"] = process.Seconds;
      state.counters["process_cpu_s"] = process.CpuSeconds;
    } else {
      label += "; no whole process: " + process.Error;
    }
  }
  if (!rs274.Ran) {
    label += "; no rs274 figure: " + rs274.Error;
  } else if (whole) {
    if (process.Ran)
      label += BesideRs274(state, kind == WorkKind::Reader ? "reader process" : "cnctobmp process",
                           "x_rs274_process", process.CpuSeconds, rs274, kProcessTargetTimesRs274);
    if (process.Ran && kind == WorkKind::Preview) label += OnTheClock(state, process, rs274);
    label += BesideRs274(state, "in process", "x_rs274", f.Value("warm_cpu_seconds"), rs274, 0.0);
  } else if (kind == WorkKind::Backplot) {
    // The build a user waits for first: in a process that never built one.
    label += BesideRs274(state, "fresh process", "x_rs274", f.Value("cpu_seconds"), rs274,
                         kBackplotTargetTimesRs274);
    label += BesideRs274(state, "in process", "x_rs274_in_process", f.Value("warm_cpu_seconds"),
                         rs274, 0.0);
  } else {
    label += BesideRs274(state, "first run", "x_rs274", f.Value("cpu_seconds"), rs274, 0.0);
  }
  if (kind != WorkKind::Preview) state.counters["meets_target"] = met ? 1 : 0;
  // Where the high-water mark could not be reset the peak may read high.
  if (f.Value("started_at_mark") == 0) label += " (peak mark not reset)";
  state.SetLabel(label);
}

// "; <what> N.N times wc -l, target >= T: pass", in processor time.
std::string BesideWc(benchmark::State& state, const char* what, const char* counter,
                     double cpuSeconds, const ProcessTimes& wc, double target) {
  const double times = cpuSeconds > 0.0 ? wc.CpuSeconds / cpuSeconds : 0.0;
  state.counters[counter] = times;
  return std::string("; ") + what + " " + OneDecimal(times) +
         " times wc -l, target >= " + OneDecimal(target) + ": " + Verdict(times >= target);
}

// The tokenizer's figures: as a whole process that reads the file, and over
// the text in memory (the second run in the process), each beside `wc -l`
// reading the same file as a whole process.
void ReportTokenizer(benchmark::State& state, const RunFigures& f, const ProcessTimes& process,
                     const ProcessTimes& wc) {
  const double text = f.Value("text_bytes");
  const double warm = f.Value("warm_seconds");
  const double rate = warm > 0.0 ? text / kBytesPerMB / warm : 0.0;
  state.counters["MB_per_s"] = rate;
  state.counters["text_MB"] = text / kBytesPerMB;
  state.counters["words"] = f.Value("words");
  state.counters["in_process_s"] = warm;
  state.counters["in_process_cpu_s"] = f.Value("warm_cpu_seconds");
  std::string label = "tokenizer in memory " + OneDecimal(rate) + " MB/s";
  if (process.Ran) {
    state.counters["process_s"] = process.Seconds;
    state.counters["process_cpu_s"] = process.CpuSeconds;
  } else {
    label += "; no whole process: " + process.Error;
  }
  if (!wc.Ran) {
    label += "; no wc -l figure: " + wc.Error;
  } else {
    state.counters["wc_cpu_s"] = wc.CpuSeconds;
    if (process.Ran)
      label += BesideWc(state, "process", "x_wc_process", process.CpuSeconds, wc,
                        kTokenizerProcessTimesWc);
    label += BesideWc(state, "in memory", "x_wc", f.Value("warm_cpu_seconds"), wc,
                      kTokenizerInMemoryTimesWc);
  }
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

void RunCase(benchmark::State& state, WorkCase work, Program program) {
  // Written (once) by the parent, so that no child's time includes it.
  const std::string file = program.Straight ? corvelle::bench::StraightProgramPath(program.Lines)
                           : program.Lf     ? corvelle::bench::LfProgramPath(program.Lines)
                                            : corvelle::bench::BenchProgramPath(program.Lines);
  RunFigures figures;
  ProcessTimes process;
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
    process = WholeProcess(work.Kind, file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(figures.Value("text_bytes")));
  if (work.Kind == WorkKind::Tokenizer) {
    ReportTokenizer(state, figures, process, WcLinesOn(file));
  } else {
    Report(state, work.Kind, figures, process, Rs274On(file));
  }
}

void RegisterCases() {
  for (const WorkCase& work : corvelle::bench::kWorkCases)
    for (const Program& program : kPrograms) {
      if (program.Straight && work.Kind != WorkKind::Backplot) continue;
      const std::string name = std::string(work.Name) + "/" + program.Name;
      benchmark::RegisterBenchmark(name.c_str(), RunCase, work, program)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
  return corvelle::bench::FreshProcessMain(
      argc, argv,
      [](const std::string& name, const std::string& file) {
        return corvelle::bench::RunWorkCase(name, file);
      },
      RegisterCases, gCaseFailed);
}
