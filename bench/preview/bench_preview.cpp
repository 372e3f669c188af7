// The preview picture as the file search asks for it, in one process: read,
// build passes and off-screen render.
//
// BM_CNCToBMPLaterPicture*: a later picture of a small program, the one
// that Search for Files draws as the user steps through a folder (the
// library's first picture, which brings up the OpenGL driver, is drawn
// before the measuring starts). Target: a program of 50 KB within 20 ms.
//
// BM_CNCToBMPWholeProgram*: the generated program of 1,000,000 lines at 800
// x 600, with CR LF and with LF line breaks.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "gen_program_lib.h"
#include "preview/faskel.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The Search for Files panel.
constexpr int kPanelSide = 200;
// About 38 bytes a generated line: a program of some 50 KB.
constexpr std::size_t kSmallProgramLines = 1320;
constexpr double kLaterPictureTargetSeconds = 0.020;
constexpr double kAngles[3] = {0.0, 0.0, 0.0};

std::string TempFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("corvelle-bench-preview-" + std::to_string(getpid()) + "-" + name))
      .string();
}

// A program file of this process that goes away with it.
class ProgramFile {
 public:
  ProgramFile(const std::string& name, const std::string& text) : path_(TempFile(name)) {
    if (std::FILE* f = std::fopen(path_.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  }
  ~ProgramFile() { std::remove(path_.c_str()); }
  ProgramFile(const ProgramFile&) = delete;
  ProgramFile& operator=(const ProgramFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

bool Draw(const std::string& program, const std::string& bmp, int width, int height) {
  return CNCToBMP(program.c_str(), bmp.c_str(), width, height, nullptr, kAngles, FASKEL_GCODE) ==
         FASKEL_OK;
}

void RunLaterPicture(benchmark::State& state, const std::string& text) {
  const ProgramFile program("later.nc", text);
  const std::string bmp = TempFile("later.bmp");
  // The first picture of the process brings the driver up.
  if (!Draw(program.Path(), bmp, kPanelSide, kPanelSide)) {
    state.SkipWithError("CNCToBMP failed");
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    if (!Draw(program.Path(), bmp, kPanelSide, kPanelSide)) {
      state.SkipWithError("CNCToBMP failed");
      break;
    }
  const double each =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  std::remove(bmp.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["program_KB"] = static_cast<double>(text.size()) / 1e3;
  char label[96];
  std::snprintf(label, sizeof label, "%.1f ms a picture, target <= %.0f ms: %s", each * 1e3,
                kLaterPictureTargetSeconds * 1e3,
                each <= kLaterPictureTargetSeconds ? "pass" : "FAIL");
  state.SetLabel(label);
}

void BM_CNCToBMPLaterPicture50KB(benchmark::State& state) {
  const std::string text = corvelle::bench::GenerateProgram(kSmallProgramLines);
  RunLaterPicture(state, text);
}
BENCHMARK(BM_CNCToBMPLaterPicture50KB)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_CNCToBMPLaterPictureOneLine(benchmark::State& state) {
  RunLaterPicture(state, "G1 X10 Y10 F100\r\n");
}
BENCHMARK(BM_CNCToBMPLaterPictureOneLine)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void RunWholePicture(benchmark::State& state, const std::string& program) {
  const std::string bmp = TempFile("whole.bmp");
  for (auto _ : state) {
    if (!Draw(program, bmp, kWidth, kHeight)) {
      state.SkipWithError("CNCToBMP failed");
      break;
    }
  }
  std::remove(bmp.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(program)));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Peak resident size of the process: one set of records plus the points
  // and the text, at most.
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
  state.counters["text_MB"] = static_cast<double>(std::filesystem::file_size(program)) / 1e6;
}

void BM_CNCToBMPWholeProgramCrLf(benchmark::State& state) {
  RunWholePicture(state, corvelle::bench::BenchProgramPath());
}
BENCHMARK(BM_CNCToBMPWholeProgramCrLf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CNCToBMPWholeProgramLf(benchmark::State& state) {
  RunWholePicture(state, corvelle::bench::LfProgramPath());
}
BENCHMARK(BM_CNCToBMPWholeProgramLf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
