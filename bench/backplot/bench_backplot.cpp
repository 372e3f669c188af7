// The backplot's build over the generated program: reader and walk together,
// as the window runs them when it is shown. Reports the time, the points and
// the memory the build took beyond its input text. Then the frame plan the
// window makes of the 100 MB program of arcs once it is built: the runs and
// colours, and the points drawn at the zoom that shows the whole path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "backplot/frame_plan.h"
#include "backplot/path_model.h"
#include "bench_line_breaks.h"
#include "bench_support.h"

namespace {

using corvelle::backplot::BackplotPath;
using corvelle::backplot::BackplotSettings;
using corvelle::backplot::CoordVal;
using corvelle::backplot::FrameColourOptions;
using corvelle::backplot::FramePlan;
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

constexpr std::size_t kStraightProgramLines = 1000000;
constexpr int kCamFeeds = 40;  // the feeds a feed-optimised CAM program uses

// The straight program with a feed of its own on every move, as CAM that
// optimises the feed writes it.
std::string WithFeedOnEveryBlock(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t at = 0;
  int move = 0;
  char feed[32];
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string_view line(text.data() + at, end - at);
    std::size_t body = line.size();
    while (body > 0 && (line[body - 1] == '\n' || line[body - 1] == '\r')) --body;
    const std::string_view words = line.substr(0, body);
    out.append(words);
    if (words.find(" X") != std::string_view::npos && words.find('F') == std::string_view::npos) {
      ++move;
      out.append(feed, static_cast<std::size_t>(std::snprintf(feed, sizeof feed, " F%d.",
                                                              600 + 5 * (move * 7 % kCamFeeds))));
    }
    out.append(line.substr(body));
    at = end;
  }
  return out;
}

// Bytes a point of the built path (its points, blocks, step index) for the
// straight program: the feed given once a row (0) and on every block (1).
void BM_BackplotBytesPerPoint(benchmark::State& state) {
  static const std::string straight =
      corvelle::bench::ReadWholeFile(corvelle::bench::StraightProgramPath(kStraightProgramLines));
  static const std::string everyBlock = WithFeedOnEveryBlock(straight);
  const std::string& text = state.range(0) == 0 ? straight : everyBlock;
  const corvelle::NcContext context;
  const ToolpathDocument doc{text, &context};
  ToolpathRequest request;
  request.Document = &doc;
  std::size_t bytes = 0, points = 0, runs = 0;
  for (auto _ : state) {
    BackplotPath model;
    model.BuildToolpath(request, BackplotSettings());
    bytes = model.PathBytes();
    points = model.Data().Path.size();
    runs = model.Data().Path.BlockRunCount();
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["block_runs"] = static_cast<double>(runs);
  state.counters["bytes_per_point"] =
      points > 0 ? static_cast<double>(bytes) / static_cast<double>(points) : 0.0;
}
BENCHMARK(BM_BackplotBytesPerPoint)
    ->ArgName("feed_every_block")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

constexpr std::size_t kArcProgramLines = 2560000;  // the generator's 100 MB program
constexpr double kViewPixels = 600;                // the height of the window's view

// The 100 MB program's path, built once for the frame plan cases.
const BackplotPath& ArcProgramPath() {
  static const BackplotPath* model = [] {
    static const std::string text =
        corvelle::bench::ReadWholeFile(corvelle::bench::BenchProgramPath(kArcProgramLines));
    static const corvelle::NcContext context;
    const ToolpathDocument doc{text, &context};
    ToolpathRequest request;
    request.Document = &doc;
    auto* built = new BackplotPath;
    built->BuildToolpath(request, BackplotSettings());
    return built;
  }();
  return *model;
}

FrameColourOptions PlanOptions(int mode) {
  FrameColourOptions o;
  o.Mode = mode;
  return o;
}

// The runs and colours of the whole path in one pass, by colour mode: the
// plain feed colours (no colour change) and by tool.
void BM_FramePlanFillAndColour(benchmark::State& state) {
  const BackplotPath& model = ArcProgramPath();
  const FrameColourOptions o = PlanOptions(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    FramePlan plan;
    plan.FillAndColour(model.Data().Path, 0, o);
    benchmark::DoNotOptimize(plan.Runs().data());
    state.counters["runs"] = static_cast<double>(plan.Runs().size());
  }
  state.counters["points"] = static_cast<double>(model.Data().Path.size());
}
BENCHMARK(BM_FramePlanFillAndColour)
    ->Arg(corvelle::backplot::ColorNone)
    ->Arg(corvelle::backplot::ColorByTool)
    ->Unit(benchmark::kMillisecond);

// The points drawn at the zoom level that shows the whole path in the
// window's view, segments drawn again left out, as the window's first
// picture asks for them.
void BM_FramePlanDecimate(benchmark::State& state) {
  const BackplotPath& model = ArcProgramPath();
  const auto& data = model.Data();
  double extent = 0;
  for (int a = 0; a < 2; ++a) extent = std::max(extent, data.PathMax[a] - data.PathMin[a]);
  const double pixel = std::ldexp(
      1.0, static_cast<int>(std::floor(std::log2(std::max(extent, 1e-9) / kViewPixels))));
  FramePlan plan;
  plan.FillAndColour(data.Path, 0, PlanOptions(corvelle::backplot::ColorNone));
  for (auto _ : state) {
    plan.Decimate(data.Path, pixel, {}, true);
    benchmark::DoNotOptimize(plan.LodIndices().data());
  }
  state.counters["points"] = static_cast<double>(data.Path.size());
  state.counters["kept"] = static_cast<double>(plan.LodIndices().size());
}
BENCHMARK(BM_FramePlanDecimate)->Unit(benchmark::kMillisecond);

}  // namespace
