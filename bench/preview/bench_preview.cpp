// The preview picture of the generated program at 800 x 600: read, build
// passes and off-screen render, as the file search asks for it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "preview/faskel.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

void RunPicture(benchmark::State& state, const std::string& program) {
  const std::string bmp =
      (std::filesystem::temp_directory_path() / "corvelle-bench-preview.bmp").string();
  const double angles[3] = {0.0, 0.0, 0.0};
  for (auto _ : state) {
    if (CNCToBMP(program.c_str(), bmp.c_str(), kWidth, kHeight, nullptr, angles, FASKEL_GCODE) !=
        FASKEL_OK) {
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
  RunPicture(state, corvelle::bench::BenchProgramPath());
}
BENCHMARK(BM_CNCToBMPWholeProgramCrLf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CNCToBMPWholeProgramLf(benchmark::State& state) {
  RunPicture(state, corvelle::bench::LfProgramPath());
}
BENCHMARK(BM_CNCToBMPWholeProgramLf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
