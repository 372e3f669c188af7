// The backplot window on a large program, under a real GL context (Xvfb and
// llvmpipe on the build machines): from the command to the first frame,
// build included, and one frame after a rotation or a zoom at 800 x 600.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QSurfaceFormat>
#include <chrono>

#include "backplot/ui/backplot_view.h"
#include "backplot_window_fixture.h"
#include "bench_support.h"

namespace {

using corvelle::backplot::BackplotView;
using corvelle::backplot::TBPlot;
using corvelle::backplot::ViewState;
using corvelle::backplot::testing::FakeHost;

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

FakeHost& Host() {
  static FakeHost* host = [] {
    auto* h = new FakeHost;
    h->Text = corvelle::bench::LoadBenchProgram();
    return h;
  }();
  return *host;
}

TBPlot* OpenWindow() {
  auto* w = new TBPlot(Host());
  w->Surface()->setFixedSize(kViewWidth, kViewHeight);
  w->show();
  return w;
}

// Command to first frame: construction, show (which builds the path), and
// the first frame drawn with the path in it.
void BM_BackplotFirstFrame(benchmark::State& state) {
  Host();
  std::size_t points = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TBPlot* w = OpenWindow();
    const QImage frame = w->Surface()->grabFramebuffer();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    benchmark::DoNotOptimize(frame.constBits());
    points = w->PathModel().Data().Path.size();
    w->close();
    QApplication::processEvents();
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_BackplotFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame after the view changed, as a mouse drag or a zoom step asks:
// drawn from the coarse copy while the view moves.
void RunFrames(benchmark::State& state, bool zoom) {
  TBPlot* w = OpenWindow();
  w->Surface()->grabFramebuffer();
  int i = 0;
  for (auto _ : state) {
    ViewState v = w->CurrentView();
    if (zoom) {
      const double f = (++i % 2) != 0 ? 0.9 : 1 / 0.9;
      v.ViewLeft *= f;
      v.ViewRight *= f;
      v.ViewBottom *= f;
      v.ViewTop *= f;
    } else {
      v.RotX += w->View().RotationStep;
    }
    w->SetView(v);
    const QImage frame = w->Surface()->grabFramebuffer();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["points"] = static_cast<double>(w->PathModel().Data().Path.size());
  state.counters["segments"] = w->View().LastFrameSegments;
  w->close();
  QApplication::processEvents();
}

void BM_BackplotRotateFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_BackplotRotateFrame)->Unit(benchmark::kMillisecond);

void BM_BackplotZoomFrame(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_BackplotZoomFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// The full picture drawn once the view stands still again, for comparison.
void BM_BackplotSettledFrame(benchmark::State& state) {
  TBPlot* w = OpenWindow();
  w->Surface()->grabFramebuffer();
  for (auto _ : state) {
    ViewState v = w->CurrentView();
    v.RotX += w->View().RotationStep;
    w->SetView(v);
    w->Surface()->grabFramebuffer();
    const auto start = std::chrono::steady_clock::now();
    const QImage frame = w->Surface()->grabFramebuffer();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["segments"] = w->View().LastFrameSegments;
  w->close();
  QApplication::processEvents();
}
BENCHMARK(BM_BackplotSettledFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The GL view needs its format before the application exists.
  QSurfaceFormat::setDefaultFormat(BackplotView::DefaultFormat());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
