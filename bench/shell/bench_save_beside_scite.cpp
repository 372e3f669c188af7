// File > Save of the generator's 100 MB program in the editor and in SciTE
// (a Scintilla editor) where it is installed: each a whole process on the X
// display with its own copy of the program open, a key typed at its start
// (the document changed), then Ctrl+S typed through the X server as a
// keyboard types it. Timed from Ctrl+S to the file on the disk holding the
// changed program whole, with the most the process held above what it held
// before. Target: the editor's save within 1.5 times SciTE's; a figure off
// its target is reported, never an error. Run it under xvfb-run.
// CORVELLE_BENCH_FILE names another program.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "editor_at_rest.h"
#include "editor_process.h"
#include "x11_typing.h"
#include "x11_windows.h"

namespace {

namespace fs = std::filesystem;
using corvelle::bench::CpuTicks;
using corvelle::bench::Fixed;
using corvelle::bench::MsSince;
using corvelle::bench::WindowTyping;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kArcProgramLines = 2560000;  // the generator's 100 MB program
constexpr double kTargetTimesSciTE = 1.5;
constexpr int kStartWaitMs = 180000;
constexpr int kSaveWaitMs = 120000;
constexpr int kRestMs = 600;
constexpr int kLookMs = 2;

bool WaitForRest(pid_t pid, int waitMs) {
  return corvelle::bench::WaitForRest(pid, waitMs, kRestMs);
}

long long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

struct SaveFigures {
  bool Ok = false;
  std::string Error;
  double Ms = 0;
  double PeakMB = 0;  // the most the process held above what it held before
};

// Starts the editor on `file`, types a key at the program's start, then
// Ctrl+S, and times the save until the file holds one byte more.
SaveFigures TimeSave(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment, const std::string& file) {
  SaveFigures f;
  const long long bytes = FileSize(file);
  const pid_t pid = corvelle::bench::StartProcess(argv, environment);
  if (pid < 0) {
    f.Error = "no process";
    return f;
  }
  const unsigned long window = corvelle::bench::ShownWindow(pid, kStartWaitMs);
  WindowTyping typing(window);
  f.Error = corvelle::bench::NotReadyForKeys(argv[0], pid, window, typing, kStartWaitMs, kRestMs);
  if (f.Error.empty()) {
    typing.Type("ctrl+Home");
    typing.Type("X");
    WaitForRest(pid, kStartWaitMs);
    const double before = corvelle::bench::ResidentBytes(pid);
    double peak = before;
    const Clock::time_point saveStart = Clock::now();
    typing.Type("ctrl+s");
    while (FileSize(file) != bytes + 1 && MsSince(saveStart) < kSaveWaitMs) {
      peak = std::max(peak, corvelle::bench::ResidentBytes(pid));
      std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
    }
    f.Ms = MsSince(saveStart);
    f.PeakMB = (peak - before) / 1e6;
    f.Ok = FileSize(file) == bytes + 1;
    if (!f.Ok) f.Error = argv[0] + " did not save within " + Fixed(kSaveWaitMs / 1000.0) + " s";
  }
  corvelle::bench::EndProcess(pid);
  return f;
}

void BM_SaveBesideSciTE(benchmark::State& state) {
  const char* named = std::getenv("CORVELLE_BENCH_FILE");
  const std::string program =
      named && *named ? named : corvelle::bench::BenchProgramPath(kArcProgramLines);
  const fs::path ours = fs::temp_directory_path() / ("corvelle-save-" + std::to_string(getpid()));
  const fs::path theirs = ours.string() + "-scite";
  fs::create_directories(ours);
  fs::create_directories(theirs);
  const fs::path ourFile = ours / "program.nc", theirFile = theirs / "program.nc";
  fs::copy_file(program, ourFile, fs::copy_options::overwrite_existing);
  fs::copy_file(program, theirFile, fs::copy_options::overwrite_existing);
  const std::string config = corvelle::bench::EditorConfig("corvelle-save");
  const bool scite = corvelle::bench::OnPath("SciTE");
  SaveFigures a, b;
  for (auto _ : state) {
    a = TimeSave(
        {CORVELLE_DRAVON, ourFile.string()},
        {"CORVELLE_CONFIG_DIR=" + config, "CORVELLE_MESSAGES=stderr", "QT_QPA_PLATFORM=xcb"},
        ourFile.string());
    if (scite)
      b = TimeSave({"SciTE", "-check.if.already.open=0", "-save.session=0", theirFile.string()}, {},
                   theirFile.string());
    state.SetIterationTime(a.Ms / 1000.0);
  }
  fs::remove_all(ours);
  fs::remove_all(theirs);
  fs::remove_all(config);
  if (!a.Ok) {
    state.SkipWithError(a.Error.c_str());
    return;
  }
  state.counters["save_ms"] = a.Ms;
  state.counters["save_peak_MB"] = a.PeakMB;
  std::string label = "ours " + Fixed(a.Ms, "%.0f") + " ms (+" + Fixed(a.PeakMB, "%.0f") + " MB)";
  if (!scite) {
    label += "; SciTE is not installed";
  } else if (!b.Ok) {
    label += "; SciTE: " + b.Error;
  } else {
    state.counters["scite_save_ms"] = b.Ms;
    state.counters["scite_peak_MB"] = b.PeakMB;
    const double ratio = b.Ms > 0 ? a.Ms / b.Ms : 0;
    state.counters["x_scite"] = ratio;
    label += ", SciTE " + Fixed(b.Ms, "%.0f") + " ms (+" + Fixed(b.PeakMB, "%.0f") +
             " MB) = " + Fixed(ratio) +
             " times SciTE's, target <= 1.5: " + (ratio <= kTargetTimesSciTE ? "pass" : "FAIL");
  }
  state.SetLabel(label);
}
BENCHMARK(BM_SaveBesideSciTE)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
