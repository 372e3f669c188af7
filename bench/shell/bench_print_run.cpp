// "dravon -p PROGRAM" as a script runs it: the whole process, from its start
// to its end, printing a generated program to the PDF entry with saved
// settings of its own. Wall time per run is what a user waits; the target for
// a 300-line program is under 2 s. The program with CR LF breaks and the same
// program with LF breaks.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gen_program_lib.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A folder of its own for the settings and the program, removed at the end.
struct RunFolder {
  fs::path root;
  RunFolder() {
    std::string pattern = (fs::temp_directory_path() / "corvelle-print-run-XXXXXX").string();
    if (mkdtemp(pattern.data())) root = pattern;
  }
  ~RunFolder() {
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
  }
};

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Settings of a user who prints to the PDF entry: the release notice seen,
// page numbers and the date in the heading.
void WriteSettings(const fs::path& config) {
  WriteText(config / "registry.reg",
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvelle9]\r\n"
            "\"Release\"=dword:00000384\r\n\"PrtMiscOpt\"=dword:00000006\r\n"
            "\"CPrinter\"=dword:ffffffff\r\n\"LeftMargin\"=\".2\"\r\n");
}

// Runs the editor to its end; its exit status (-1 when it could not start).
int RunEditor(const fs::path& config, const fs::path& program) {
  setenv("CORVELLE_CONFIG_DIR", config.c_str(), 1);
  setenv("CORVELLE_MESSAGES", "stderr", 1);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string binary = CORVELLE_DRAVON;
  std::vector<char*> argv = {const_cast<char*>(binary.c_str()), const_cast<char*>("-p"),
                             const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_PrintRunFromCommandLine(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  const bool lf = state.range(1) != 0;
  RunFolder folder;
  if (folder.root.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path config = folder.root / "config";
  fs::create_directories(config);
  std::string text = corvelle::bench::GenerateProgram(lines);
  if (lf) std::erase(text, '\r');
  const fs::path program = folder.root / "part.nc";
  WriteText(program, text);
  for (auto _ : state) {
    // Each run starts from the same settings, as a script's runs do.
    WriteSettings(config);
    if (RunEditor(config, program) != 0 || !fs::exists(folder.root / "part.pdf")) {
      state.SkipWithError("dravon -p did not print");
      return;
    }
    fs::remove(folder.root / "part.pdf");
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetLabel(lf ? "LF" : "CR LF");
}
BENCHMARK(BM_PrintRunFromCommandLine)
    ->Args({1, 0})
    ->Args({300, 0})
    ->Args({300, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
