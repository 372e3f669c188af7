// The backplot's build over the generated program: reader and walk together,
// as the window runs them when it is shown. Reports the time, the points and
// the memory the build took beyond its input text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "backplot/path_model.h"
#include "bench_line_breaks.h"
#include "bench_support.h"

namespace {

using corvelle::backplot::BackplotPath;
using corvelle::backplot::BackplotSettings;
using corvelle::backplot::CoordVal;
using corvelle::backplot::ToolpathDocument;
using corvelle::backplot::ToolpathRequest;

void RunBuild(benchmark::State& state, const std::string& text) {
  const corvelle::NcContext context;
  const ToolpathDocument doc{text, &context};
  ToolpathRequest request;
  request.Document = &doc;
  const BackplotSettings settings;
  std::size_t points = 0;
  double peak = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const double before = corvelle::bench::StatusBytes("VmRSS");
    corvelle::bench::ResetPeak();
    state.ResumeTiming();
    {
      BackplotPath model;
      model.BuildToolpath(request, settings);
      points = model.Data().Path.size();
      benchmark::DoNotOptimize(model.Data().Path.data());
      state.PauseTiming();
      const double grown = corvelle::bench::StatusBytes("VmHWM") - before;
      if (grown > peak) peak = grown;
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  const double pathBytes = static_cast<double>(points) * sizeof(CoordVal);
  state.counters["points"] = static_cast<double>(points);
  state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["path_MB"] = pathBytes / 1e6;
  // Memory the build held at its peak beyond the text: the path, its step
  // index, the reader's chunk of records and whatever else it needed.
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["peak_per_path"] = pathBytes > 0 ? peak / pathBytes : 0.0;
}

void BM_BackplotBuild(benchmark::State& state) {
  static const std::string text = corvelle::bench::LoadBenchProgram();
  RunBuild(state, text);
}
BENCHMARK(BM_BackplotBuild)->Unit(benchmark::kMillisecond);

// The same program with LF line breaks.
void BM_BackplotBuildLF(benchmark::State& state) {
  static const std::string text = corvelle::bench::WithLineBreaks(
      corvelle::bench::LoadBenchProgram(), corvelle::bench::LineBreaks::Lf);
  RunBuild(state, text);
}
BENCHMARK(BM_BackplotBuildLF)->Unit(benchmark::kMillisecond);

}  // namespace
