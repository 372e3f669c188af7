// The editor's start on the generator's 100 MB program as a user waits for
// it, beside SciTE (a Scintilla editor) where it is installed: each a whole
// process, "<editor> <program>", on an X display (run under xvfb-run), timed
// from its start until it has its window up and has done its work, that is
// until the window is viewable and the process has taken no processor time
// for a while; the time is that of the last processor tick of its work. Once
// the window stands, a tick after half a second without one is the editor at
// rest (its caret blinking), not its start, and counts for nothing.
// Also its processor time to that point and its resident memory then. Each
// editor runs kRuns times, alternating, and the least time stands for each.
// Target: the editor's start at most SciTE's. A figure off its target is
// reported, never an error. CORVELLE_BENCH_FILE names another program.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "editor_process.h"
#include "x11_windows.h"

namespace {

namespace fs = std::filesystem;
using corvelle::bench::CpuTicks;
using corvelle::bench::EditorConfig;
using corvelle::bench::EndProcess;
using corvelle::bench::Fixed;
using corvelle::bench::OnPath;
using corvelle::bench::ResidentBytes;
using corvelle::bench::StartProcess;

constexpr std::size_t kArcProgramLines = 2560000;  // the generator's 100 MB program
constexpr int kRuns = 3;
constexpr auto kPoll = std::chrono::milliseconds(5);
// No processor tick for this long: the start is over.
constexpr auto kQuiet = std::chrono::milliseconds(1500);
// No tick for this long with the window up: later ticks are the editor at rest.
constexpr auto kRestGap = std::chrono::milliseconds(500);
constexpr auto kTimeout = std::chrono::seconds(120);

struct StartFigures {
  bool Ok = false;
  std::string Error;
  double Seconds = 0;
  double CpuSeconds = 0;
  double ResidentBytes = 0;
};

StartFigures RunEditor(const std::vector<std::string>& argv,
                       const std::vector<std::string>& environment) {
  StartFigures f;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = StartProcess(argv, environment);
  if (pid < 0) {
    f.Error = "no process";
    return f;
  }
  long long ticks = 0;
  long long workTicks = 0;
  auto lastTick = start;
  bool viewable = false;
  for (;;) {
    std::this_thread::sleep_for(kPoll);
    const auto now = std::chrono::steady_clock::now();
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      corvelle::bench::ForgetProcess(pid);
      f.Error = argv[0] + " ended before its window stood";
      return f;
    }
    const long long t = CpuTicks(pid);
    if (t != ticks) {
      ticks = t;
      if (!(viewable && now - lastTick >= kRestGap)) {
        lastTick = now;
        workTicks = t;
      }
    }
    if (!viewable) viewable = corvelle::bench::ProcessWindowViewable(pid);
    if (viewable && now - lastTick >= kQuiet) break;
    if (now - start > kTimeout) {
      f.Error = argv[0] + " did not come to rest";
      break;
    }
  }
  f.Ok = f.Error.empty();
  f.Seconds = std::chrono::duration<double>(lastTick - start).count();
  f.CpuSeconds = static_cast<double>(workTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  f.ResidentBytes = ResidentBytes(pid);
  EndProcess(pid);
  return f;
}

StartFigures Least(const StartFigures& a, const StartFigures& b) {
  if (!a.Ok) return b;
  if (!b.Ok) return a;
  return b.Seconds < a.Seconds ? b : a;
}

void BM_EditorStart(benchmark::State& state) {
  const char* named = std::getenv("CORVELLE_BENCH_FILE");
  const std::string file =
      named && *named ? named : corvelle::bench::BenchProgramPath(kArcProgramLines);
  const std::string config = EditorConfig("corvelle-start");
  std::vector<std::string> env = {"CORVELLE_CONFIG_DIR=" + config, "CORVELLE_MESSAGES=stderr",
                                  "QT_QPA_PLATFORM=xcb"};
  // Arg 1: the C library's heap kept on small pages (the caller's own
  // setting, which the editor keeps), to set beside the start as it is.
  const bool smallPages = state.range(0) == 1;
  if (smallPages) env.push_back("GLIBC_TUNABLES=glibc.malloc.hugetlb=0");
  const bool scite = OnPath("SciTE");
  StartFigures ours, theirs;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      ours = Least(ours, RunEditor({CORVELLE_DRAVON, file}, env));
      if (scite) theirs = Least(theirs, RunEditor({"SciTE", file}, {}));
    }
    if (!ours.Ok) {
      state.SkipWithError(ours.Error.c_str());
      return;
    }
    state.SetIterationTime(ours.Seconds);
  }
  fs::remove_all(config);
  state.counters["start_s"] = ours.Seconds;
  state.counters["cpu_s"] = ours.CpuSeconds;
  state.counters["resident_MB"] = ours.ResidentBytes / 1e6;
  std::string label = std::string(smallPages ? "heap on small pages: " : "as started: ") +
                      "start " + Fixed(ours.Seconds) + " s, processor " + Fixed(ours.CpuSeconds) +
                      " s, resident " + Fixed(ours.ResidentBytes / 1e6, "%.0f") + " MB";
  if (theirs.Ok) {
    const double ratio = theirs.Seconds > 0 ? ours.Seconds / theirs.Seconds : 0;
    state.counters["scite_start_s"] = theirs.Seconds;
    state.counters["scite_cpu_s"] = theirs.CpuSeconds;
    state.counters["scite_resident_MB"] = theirs.ResidentBytes / 1e6;
    state.counters["x_scite"] = ratio;
    label += "; SciTE " + Fixed(theirs.Seconds) + " s, processor " + Fixed(theirs.CpuSeconds) +
             " s, resident " + Fixed(theirs.ResidentBytes / 1e6, "%.0f") + " MB; " + Fixed(ratio) +
             " times SciTE's, target <= 1: " + (ratio <= 1.0 ? "pass" : "FAIL");
  } else {
    label += scite ? "; no SciTE figure: " + theirs.Error : "; SciTE is not installed";
  }
  state.SetLabel(label);
}
BENCHMARK(BM_EditorStart)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
