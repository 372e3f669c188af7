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
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"

namespace corvelle::bench {
// True when a window of process `pid` is viewable on the display.
bool ProcessWindowViewable(long pid);
}  // namespace corvelle::bench

namespace {

namespace fs = std::filesystem;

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

// utime + stime of the process, in clock ticks; -1 once it is gone.
long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

double ResidentBytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
  return 0;
}

StartFigures RunEditor(const std::vector<std::string>& argv,
                       const std::vector<std::string>& environment) {
  StartFigures f;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    f.Error = "no process";
    return f;
  }
  if (pid == 0) {
    for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
    execvp(args[0], args.data());
    _exit(127);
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
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return f;
}

// A settings folder of the editor's own: the release notice seen.
std::string EditorConfig() {
  const fs::path config =
      fs::temp_directory_path() / ("corvelle-start-" + std::to_string(getpid()));
  fs::create_directories(config);
  std::ofstream(config / "registry.reg", std::ios::binary)
      << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvelle9]\r\n"
         "\"Release\"=dword:00000384\r\n";
  return config.string();
}

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
  return false;
}

std::string Fixed(double v, const char* format = "%.2f") {
  char t[32];
  std::snprintf(t, sizeof t, format, v);
  return t;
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
  const std::string config = EditorConfig();
  const std::vector<std::string> env = {"CORVELLE_CONFIG_DIR=" + config, "CORVELLE_MESSAGES=stderr",
                                        "QT_QPA_PLATFORM=xcb"};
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
  std::string label = "start " + Fixed(ours.Seconds) + " s, processor " + Fixed(ours.CpuSeconds) +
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
BENCHMARK(BM_EditorStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
