// A key at the end of a line of megabytes in the editor and in SciTE (a
// Scintilla editor) where it is installed: each a whole process on the X
// display with the same program open (LongLineProgram, a surface finish of
// distinct blocks). The caret is brought to the line's end by keys, the keys
// are typed through the X server as a keyboard types them, and a key is
// timed from the moment it is typed to the window's first drawing after it.
// The editor types kOurKeys keys; SciTE types kSciteKeys, each waited for
// kSciteWaitMs at most. Target: the editor's key within 50 ms; a figure off
// its target is reported, never an error. Run it under xvfb-run. Args: the
// line in kilobytes.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "editor_at_rest.h"
#include "editor_process.h"
#include "long_line_text.h"
#include "x11_typing.h"
#include "x11_windows.h"

namespace {

namespace fs = std::filesystem;
using corvelle::bench::CpuTicks;
using corvelle::bench::Fixed;
using corvelle::bench::MsSince;
using corvelle::bench::WindowTyping;
using Clock = std::chrono::steady_clock;

constexpr int kKeyTargetMs = 50;
constexpr int kReportedLineKb = 3440;  // the longest line a user reported measuring
constexpr int kOurKeys = 10;
constexpr int kSciteKeys = 2;
constexpr int kOurWaitMs = 20000;
constexpr int kSciteWaitMs = 60000;
constexpr int kStartWaitMs = 120000;
// No processor tick for this long: the editor is at rest.
constexpr int kRestMs = 600;
// The caret blinks at most this far apart: a key typed just after a blink
// meets no other blink before it is drawn.
constexpr int kBlinkMs = 1200;
// The keys that bring the caret to the end of the long line (the third) in
// either editor, and the key typed there.
const std::vector<std::string> kToLineEnd = {"ctrl+Home", "Down", "Down", "End"};
constexpr char kTypedKey[] = "X";

// Waits until the process has taken no processor time for kRestMs; false
// when it did not come to rest within `waitMs` or ended.
bool WaitForRest(pid_t pid, int waitMs) {
  return corvelle::bench::WaitForRest(pid, waitMs, kRestMs);
}

struct KeyFigures {
  bool Ok = false;
  std::string Error;
  int Keys = 0;             // keys drawn
  bool Unfinished = false;  // a key not drawn within the wait
  double MeanMs = 0, WorstMs = 0;
  double CpuMsPerKey = 0;
};

// Starts the editor, brings the caret to the end of the long line, types
// `keys` keys there and times each; the process ends afterwards.
KeyFigures TypeAtLineEnd(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, int keys, int waitMs) {
  KeyFigures f;
  const pid_t pid = corvelle::bench::StartProcess(argv, environment);
  if (pid < 0) {
    f.Error = "no process";
    return f;
  }
  const unsigned long window = corvelle::bench::ShownWindow(pid, kStartWaitMs);
  WindowTyping typing(window);
  f.Error = corvelle::bench::NotReadyForKeys(argv[0], pid, window, typing, kStartWaitMs, kRestMs);
  if (f.Error.empty()) {
    for (const std::string& key : kToLineEnd) {
      typing.Type(key);
      WaitForRest(pid, waitMs);
    }
    const long long ticksBefore = CpuTicks(pid);
    double totalMs = 0;
    for (int k = 0; k < keys; ++k) {
      const double ms = typing.MsToDrawing(kTypedKey, kBlinkMs, waitMs);
      if (ms < 0) {
        f.Unfinished = true;
        break;
      }
      ++f.Keys;
      totalMs += ms;
      f.WorstMs = std::max(f.WorstMs, ms);
      WaitForRest(pid, waitMs);
    }
    const long long ticks = CpuTicks(pid) - ticksBefore;
    f.Ok = f.Keys > 0 || f.Unfinished;
    if (f.Keys > 0) {
      f.MeanMs = totalMs / f.Keys;
      f.CpuMsPerKey =
          1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / f.Keys;
    }
  }
  corvelle::bench::EndProcess(pid);
  return f;
}

std::string Describe(const KeyFigures& f, int waitMs) {
  if (!f.Ok) return f.Error;
  if (f.Keys == 0) return "a key not drawn within " + Fixed(waitMs / 1000.0, "%.0f") + " s";
  std::string text = Fixed(f.MeanMs, "%.1f") + " ms a key (worst " + Fixed(f.WorstMs, "%.1f") +
                     ", processor " + Fixed(f.CpuMsPerKey, "%.1f") + ")";
  if (f.Unfinished)
    text += ", then a key not drawn within " + Fixed(waitMs / 1000.0, "%.0f") + " s";
  return text;
}

void BM_KeyAtEndOfLongLineBesideSciTE(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 10;
  const fs::path file =
      fs::temp_directory_path() / ("corvelle-long-line-" + std::to_string(getpid()) + ".nc");
  std::ofstream(file, std::ios::binary)
      << corvelle::bench::LongLineProgram(bytes, corvelle::bench::kDistinctBlocks);
  const std::string config = corvelle::bench::EditorConfig("corvelle-long-line");
  const bool scite = corvelle::bench::OnPath("SciTE");
  KeyFigures ours, theirs;
  for (auto _ : state) {
    ours = TypeAtLineEnd(
        {corvelle::bench::EditorProgram(CORVELLE_DRAVON), file.string()},
        {"CORVELLE_CONFIG_DIR=" + config, "CORVELLE_MESSAGES=stderr", "QT_QPA_PLATFORM=xcb"},
        kOurKeys, kOurWaitMs);
    // SciTE's caret stands still: its blinking would keep it from ever
    // coming to rest between keys.
    if (scite)
      theirs =
          TypeAtLineEnd({"SciTE", "-caret.period=0", "-check.if.already.open=0", file.string()}, {},
                        kSciteKeys, kSciteWaitMs);
    state.SetIterationTime(ours.MeanMs / 1000.0);
  }
  fs::remove(file);
  fs::remove_all(config);
  if (!ours.Ok || ours.Keys == 0) {
    state.SkipWithError(Describe(ours, kOurWaitMs).c_str());
    return;
  }
  state.counters["key_to_drawn_ms"] = ours.MeanMs;
  state.counters["worst_ms"] = ours.WorstMs;
  state.counters["processor_ms"] = ours.CpuMsPerKey;
  std::string label = "ours " + Describe(ours, kOurWaitMs) + ", target " +
                      std::to_string(kKeyTargetMs) +
                      " ms: " + (ours.MeanMs <= kKeyTargetMs ? "pass" : "FAIL");
  if (!scite) {
    label += "; SciTE is not installed";
  } else {
    label += "; SciTE " + Describe(theirs, kSciteWaitMs);
    if (theirs.Keys > 0) {
      state.counters["scite_key_to_drawn_ms"] = theirs.MeanMs;
      state.counters["scite_processor_ms"] = theirs.CpuMsPerKey;
      label += ", " + Fixed(theirs.MeanMs / ours.MeanMs, "%.0f") + " times ours";
    }
  }
  state.SetLabel(label);
}
BENCHMARK(BM_KeyAtEndOfLongLineBesideSciTE)
    ->Arg(1024)
    ->Arg(kReportedLineKb)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
