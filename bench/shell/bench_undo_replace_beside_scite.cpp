// Two commands on the generator's 100 MB program in the editor and in SciTE
// (a Scintilla editor) where it is installed, each a whole process on the X
// display with its own copy of the program open, keys typed through the X
// server as a keyboard types them:
// - Ctrl+Z after a word of five keys typed at the program's start: from the
//   key to the window's first drawing after it, the processor the process
//   took, the most it held above what it held before (the kernel's peak of
//   its resident memory, reset before the key) and what it still held once
//   at rest.
// - Replace All of every F400 by F450 (640,000 in the generator's program):
//   in the editor through its Find/Replace window (Ctrl+F, the two texts,
//   Find Next, Replace All, "No" to start at the beginning), timed from "No"
//   to the box that says how many were replaced; in SciTE by its director
//   interface's replaceall command, timed to the process at rest. The same
//   memory figures, and what reached the screen meanwhile: when a progress
//   was first drawn, how often it was drawn, the longest the screen stood
//   still while it stood, and how long before the end it was drawn last.
// - A key typed at the program's start: the first (which moves the editor's
//   gap to the caret) and the next, each timed from the key to the window's
//   first drawing after it, with the processor and the memory it took.
// A figure off a target is reported, never an error. Run it under xvfb-run;
// CORVELLE_BENCH_FILE names another program, CORVELLE_BENCH_DRAVON another
// build of the editor (to measure one before and after a change); pin the
// processors with taskset to measure on one or two of them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "editor_at_rest.h"
#include "editor_process.h"
#include "x11_screen_watch.h"
#include "x11_typing.h"
#include "x11_windows.h"

namespace {

namespace fs = std::filesystem;
using corvelle::bench::CpuTicks;
using corvelle::bench::Fixed;
using corvelle::bench::MsSince;
using corvelle::bench::ScreenWatch;
using corvelle::bench::WindowTyping;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kArcProgramLines = 2560000;  // the generator's 100 MB program
constexpr int kStartWaitMs = 180000;
constexpr int kCommandWaitMs = 120000;
constexpr int kRestMs = 600;
// The editor's caret blinks at most this far apart.
constexpr int kBlinkMs = 1200;
// Keys typed one after the other this far apart.
constexpr int kKeyGapMs = 60;
const std::vector<std::string> kWord = {"G", "1", "X", "2", "Y"};
constexpr char kFind[] = "F400";
constexpr char kReplace[] = "F450";

bool WaitForRest(pid_t pid, int waitMs) {
  return corvelle::bench::WaitForRest(pid, waitMs, kRestMs);
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The process's peak of resident memory, reset now and read later.
class PeakMemory {
 public:
  explicit PeakMemory(pid_t pid) : pid_(pid) {
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
  }
  double Bytes() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
    return 0;
  }

 private:
  pid_t pid_;
};

struct Figures {
  bool Ok = false;
  std::string Error;
  double Ms = 0;      // to the first drawing (Ctrl+Z) or to the end (Replace All)
  double CpuMs = 0;   // the processor the process took for it
  double PeakMB = 0;  // the most it held above what it held before
  double HeldMB = 0;  // what it still held above that at rest
  // Replace All in the editor: what reached the screen.
  double ProgressFirstDrawnS = -1;
  int ProgressDrawings = 0;
  double LongestStillS = 0;
  double LastProgressBeforeEndS = -1;
};

double CpuMsSince(pid_t pid, long long ticks) {
  return 1000.0 * static_cast<double>(CpuTicks(pid) - ticks) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The editor on `file`, ready for keys; `error` says why not.
struct Started {
  pid_t pid = -1;
  unsigned long window = 0;
  std::unique_ptr<WindowTyping> typing;
  std::string error;
};

Started Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  Started s;
  s.pid = corvelle::bench::StartProcess(argv, environment);
  if (s.pid < 0) {
    s.error = "no process";
    return s;
  }
  s.window = corvelle::bench::ShownWindow(s.pid, kStartWaitMs);
  s.typing = std::make_unique<WindowTyping>(s.window);
  s.error =
      corvelle::bench::NotReadyForKeys(argv[0], s.pid, s.window, *s.typing, kStartWaitMs, kRestMs);
  return s;
}

Figures UndoAfterTypedWord(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment) {
  Figures f;
  Started s = Start(argv, environment);
  f.Error = s.error;
  if (f.Error.empty()) {
    s.typing->Type("ctrl+Home");
    WaitForRest(s.pid, kCommandWaitMs);
    for (const std::string& key : kWord) {
      s.typing->Type(key);
      Pause(kKeyGapMs);
    }
    WaitForRest(s.pid, kCommandWaitMs);
    const double before = corvelle::bench::ResidentBytes(s.pid);
    const PeakMemory peak(s.pid);
    const long long ticks = CpuTicks(s.pid);
    f.Ms = s.typing->MsToDrawing("ctrl+z", kBlinkMs, kCommandWaitMs);
    WaitForRest(s.pid, kCommandWaitMs);
    f.CpuMs = CpuMsSince(s.pid, ticks);
    f.PeakMB = std::max(0.0, peak.Bytes() - before) / 1e6;
    f.HeldMB = (corvelle::bench::ResidentBytes(s.pid) - before) / 1e6;
    f.Ok = f.Ms >= 0;
    if (!f.Ok) f.Error = argv[0] + " drew nothing after Ctrl+Z";
  }
  corvelle::bench::EndProcess(s.pid);
  return f;
}

// The first two keys of a word typed at the program's start, each measured
// from the key to the window's first drawing after it.
struct KeyFigures {
  Figures First, Next;
};

KeyFigures KeysTypedAtTheStart(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment) {
  KeyFigures k;
  Started s = Start(argv, environment);
  k.First.Error = k.Next.Error = s.error;
  if (s.error.empty()) {
    s.typing->Type("ctrl+Home");
    WaitForRest(s.pid, kCommandWaitMs);
    for (Figures* f : {&k.First, &k.Next}) {
      const double before = corvelle::bench::ResidentBytes(s.pid);
      const PeakMemory peak(s.pid);
      const long long ticks = CpuTicks(s.pid);
      f->Ms = s.typing->MsToDrawing(f == &k.First ? kWord[0] : kWord[1], kBlinkMs, kCommandWaitMs);
      WaitForRest(s.pid, kCommandWaitMs);
      f->CpuMs = CpuMsSince(s.pid, ticks);
      f->PeakMB = std::max(0.0, peak.Bytes() - before) / 1e6;
      f->HeldMB = (corvelle::bench::ResidentBytes(s.pid) - before) / 1e6;
      f->Ok = f->Ms >= 0;
      if (!f->Ok) f->Error = argv[0] + " drew nothing after a key";
    }
  }
  corvelle::bench::EndProcess(s.pid);
  return k;
}

// The editor's Replace All through its window, typed as a user types it.
Figures ReplaceAllInTheEditor(const std::vector<std::string>& argv,
                              const std::vector<std::string>& environment) {
  Figures f;
  Started s = Start(argv, environment);
  f.Error = s.error;
  ScreenWatch watch;
  if (f.Error.empty() && !watch.Ok()) f.Error = "the display has no damage extension";
  if (f.Error.empty()) {
    WindowTyping& typing = *s.typing;
    // Ctrl+F opens Find/Replace with its Find box holding the keyboard.
    typing.Type("ctrl+f");
    WaitForRest(s.pid, kCommandWaitMs);
    for (const char* key : {"F", "4", "0", "0", "Tab", "F", "4", "5", "0", "Return"}) {
      typing.TypeHere(key);
      Pause(kKeyGapMs);
    }
    // Find Next found the first; Tab goes on over Find Next and Replace,
    // then Find to Replace All.
    WaitForRest(s.pid, kCommandWaitMs);
    for (const char* key : {"Tab", "Tab", "Tab", "space"}) {
      typing.TypeHere(key);
      Pause(kKeyGapMs);
    }
    WaitForRest(s.pid, kCommandWaitMs);
    const double before = corvelle::bench::ResidentBytes(s.pid);
    const PeakMemory peak(s.pid);
    const long long ticks = CpuTicks(s.pid);
    const Clock::time_point start = Clock::now();
    // No: from the beginning.
    typing.TypeHere("n");
    WaitForRest(s.pid, kCommandWaitMs);
    f.CpuMs = CpuMsSince(s.pid, ticks);
    f.PeakMB = std::max(0.0, peak.Bytes() - before) / 1e6;
    const std::vector<ScreenWatch::Mark> marks = watch.Since(start);
    // The windows mapped meanwhile: the progress first, the box that ends
    // the command last.
    std::vector<const ScreenWatch::Mark*> mapped;
    for (const ScreenWatch::Mark& m : marks)
      if (m.What == ScreenWatch::Kind::Mapped) mapped.push_back(&m);
    if (mapped.empty()) {
      f.Error = "no box came after Replace All";
    } else {
      const Clock::time_point end = mapped.back()->At;
      f.Ms = std::chrono::duration<double, std::milli>(end - start).count();
      std::vector<unsigned long> progress;
      if (mapped.size() > 1) progress.push_back(mapped.front()->Window);
      const corvelle::bench::ScreenFigures screen =
          corvelle::bench::ReadScreen(marks, start, end, progress, false);
      f.ProgressFirstDrawnS = screen.ProgressDrawnSeconds;
      f.LongestStillS = screen.LongestStillSeconds;
      for (const ScreenWatch::Mark& m : marks)
        if (m.What == ScreenWatch::Kind::Drawn && m.At <= end && !progress.empty() &&
            m.Window == progress.front()) {
          ++f.ProgressDrawings;
          f.LastProgressBeforeEndS = std::chrono::duration<double>(end - m.At).count();
        }
      typing.TypeHere("Return");
      WaitForRest(s.pid, kCommandWaitMs);
      f.HeldMB = (corvelle::bench::ResidentBytes(s.pid) - before) / 1e6;
      f.Ok = true;
    }
  }
  corvelle::bench::EndProcess(s.pid);
  return f;
}

// SciTE's own Replace All, asked through its director interface.
Figures ReplaceAllInSciTE(const std::string& file) {
  Figures f;
  Started s =
      Start({"SciTE", "-caret.period=0", "-check.if.already.open=0", "-save.session=0", file}, {});
  f.Error = s.error;
  const std::string fifo = "/tmp/SciTE." + std::to_string(s.pid) + ".in";
  if (f.Error.empty() && !fs::exists(fifo)) f.Error = "SciTE offers no director interface";
  if (f.Error.empty()) {
    const double before = corvelle::bench::ResidentBytes(s.pid);
    const PeakMemory peak(s.pid);
    const long long ticks = CpuTicks(s.pid);
    const Clock::time_point start = Clock::now();
    {
      const int out = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      const std::string command = std::string("replaceall:") + kFind + "\\000" + kReplace + "\n";
      if (out < 0 || write(out, command.data(), command.size()) < 0)
        f.Error = "the director interface took no command";
      if (out >= 0) close(out);
    }
    if (f.Error.empty()) {
      // At rest: the rest itself is no part of the time.
      WaitForRest(s.pid, kCommandWaitMs);
      f.Ms = MsSince(start) - kRestMs;
      f.CpuMs = CpuMsSince(s.pid, ticks);
      f.PeakMB = std::max(0.0, peak.Bytes() - before) / 1e6;
      f.HeldMB = (corvelle::bench::ResidentBytes(s.pid) - before) / 1e6;
      f.Ok = true;
    }
  }
  corvelle::bench::EndProcess(s.pid);
  return f;
}

std::string Program() {
  const char* named = std::getenv("CORVELLE_BENCH_FILE");
  return named && *named ? named : corvelle::bench::BenchProgramPath(kArcProgramLines);
}

std::string Dravon() { return corvelle::bench::EditorProgram(CORVELLE_DRAVON); }

// A copy of the program of its own for each editor.
struct Copies {
  fs::path folder;
  fs::path ours, theirs;
  explicit Copies(const std::string& name) {
    folder = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    fs::create_directories(folder / "ours");
    fs::create_directories(folder / "theirs");
    ours = folder / "ours" / "program.nc";
    theirs = folder / "theirs" / "program.nc";
    fs::copy_file(Program(), ours, fs::copy_options::overwrite_existing);
    fs::copy_file(Program(), theirs, fs::copy_options::overwrite_existing);
  }
  ~Copies() { fs::remove_all(folder); }
};

std::string Describe(const Figures& f) {
  if (!f.Ok) return f.Error;
  return Fixed(f.Ms, "%.0f") + " ms, processor " + Fixed(f.CpuMs, "%.0f") + " ms, peak +" +
         Fixed(f.PeakMB, "%.0f") + " MB, held +" + Fixed(f.HeldMB, "%.0f") + " MB";
}

void Report(benchmark::State& state, const char* name, const Figures& ours, const Figures& theirs,
            bool scite) {
  state.counters["ms"] = ours.Ms;
  state.counters["processor_ms"] = ours.CpuMs;
  state.counters["peak_MB"] = ours.PeakMB;
  state.counters["held_MB"] = ours.HeldMB;
  std::string label = std::string(name) + ": ours " + Describe(ours);
  if (ours.ProgressDrawings > 0 || ours.ProgressFirstDrawnS >= 0) {
    state.counters["progress_drawn_s"] = ours.ProgressFirstDrawnS;
    state.counters["progress_drawings"] = ours.ProgressDrawings;
    state.counters["longest_still_s"] = ours.LongestStillS;
    state.counters["last_progress_before_end_s"] = ours.LastProgressBeforeEndS;
    label += "; progress drawn at " + Fixed(ours.ProgressFirstDrawnS) + " s, " +
             std::to_string(ours.ProgressDrawings) + " times, last " +
             Fixed(ours.LastProgressBeforeEndS) + " s before the end; screen still at most " +
             Fixed(ours.LongestStillS) + " s";
  }
  if (!scite) {
    label += "; SciTE is not installed";
  } else {
    label += "; SciTE " + Describe(theirs);
    if (theirs.Ok) {
      state.counters["scite_ms"] = theirs.Ms;
      state.counters["scite_processor_ms"] = theirs.CpuMs;
      state.counters["scite_peak_MB"] = theirs.PeakMB;
      state.counters["scite_held_MB"] = theirs.HeldMB;
    }
  }
  state.SetLabel(label);
}

void BM_UndoTypedWordBesideSciTE(benchmark::State& state) {
  const Copies copies("corvelle-undo");
  const std::string config = corvelle::bench::EditorConfig("corvelle-undo");
  const bool scite = corvelle::bench::OnPath("SciTE");
  Figures ours, theirs;
  for (auto _ : state) {
    ours = UndoAfterTypedWord(
        {Dravon(), copies.ours.string()},
        {"CORVELLE_CONFIG_DIR=" + config, "CORVELLE_MESSAGES=stderr", "QT_QPA_PLATFORM=xcb"});
    if (scite)
      theirs = UndoAfterTypedWord({"SciTE", "-caret.period=0", "-check.if.already.open=0",
                                   "-save.session=0", copies.theirs.string()},
                                  {});
    state.SetIterationTime(std::max(ours.Ms, 0.0) / 1000.0);
  }
  fs::remove_all(config);
  if (!ours.Ok) {
    state.SkipWithError(ours.Error.c_str());
    return;
  }
  Report(state, "Ctrl+Z after a typed word", ours, theirs, scite);
}
BENCHMARK(BM_UndoTypedWordBesideSciTE)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_KeyTypedBesideSciTE(benchmark::State& state) {
  const Copies copies("corvelle-key");
  const std::string config = corvelle::bench::EditorConfig("corvelle-key");
  const bool scite = corvelle::bench::OnPath("SciTE");
  const bool next = state.range(0) != 0;
  KeyFigures ours, theirs;
  for (auto _ : state) {
    ours = KeysTypedAtTheStart(
        {Dravon(), copies.ours.string()},
        {"CORVELLE_CONFIG_DIR=" + config, "CORVELLE_MESSAGES=stderr", "QT_QPA_PLATFORM=xcb"});
    if (scite)
      theirs = KeysTypedAtTheStart({"SciTE", "-caret.period=0", "-check.if.already.open=0",
                                    "-save.session=0", copies.theirs.string()},
                                   {});
    state.SetIterationTime(std::max((next ? ours.Next : ours.First).Ms, 0.0) / 1000.0);
  }
  fs::remove_all(config);
  const Figures& mine = next ? ours.Next : ours.First;
  if (!mine.Ok) {
    state.SkipWithError(mine.Error.c_str());
    return;
  }
  Report(state, next ? "The next key" : "The first key at the start", mine,
         next ? theirs.Next : theirs.First, scite);
}
BENCHMARK(BM_KeyTypedBesideSciTE)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ReplaceAllBesideSciTE(benchmark::State& state) {
  const Copies copies("corvelle-replace-all");
  const std::string config = corvelle::bench::EditorConfig("corvelle-replace-all");
  const bool scite = corvelle::bench::OnPath("SciTE");
  Figures ours, theirs;
  for (auto _ : state) {
    // The question and the closing box are the program's own boxes.
    ours = ReplaceAllInTheEditor({Dravon(), copies.ours.string()},
                                 {"CORVELLE_CONFIG_DIR=" + config, "QT_QPA_PLATFORM=xcb"});
    if (scite) theirs = ReplaceAllInSciTE(copies.theirs.string());
    state.SetIterationTime(std::max(ours.Ms, 0.0) / 1000.0);
  }
  fs::remove_all(config);
  if (!ours.Ok) {
    state.SkipWithError(ours.Error.c_str());
    return;
  }
  Report(state, "Replace All", ours, theirs, scite);
}
BENCHMARK(BM_ReplaceAllBesideSciTE)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
