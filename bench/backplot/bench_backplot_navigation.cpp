// The backplot window's interactive commands on a large program, under a
// real GL context (run under xvfb-run with QT_QPA_PLATFORM=xcb): a Shift-click
// pick, Show all and one replay step, each with and without the frame that
// follows. The window is opened once; its path is built before the timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QSpinBox>
#include <QSurfaceFormat>
#include <chrono>

#include "backplot/ui/backplot_view.h"
#include "backplot/view_math.h"
#include "backplot_window_fixture.h"
#include "bench_support.h"

namespace {

using corvelle::backplot::BackplotView;
using corvelle::backplot::PlotViewState;
using corvelle::backplot::Point3;
using corvelle::backplot::TBPlot;
using corvelle::backplot::ViewState;
using corvelle::backplot::testing::ChangeView;
using corvelle::backplot::testing::Child;
using corvelle::backplot::testing::FakeHost;

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

TBPlot& Window() {
  static TBPlot* window = [] {
    auto* host = new FakeHost;
    host->Text = corvelle::bench::LoadBenchProgram();
    auto* w = new TBPlot(*host);
    w->Surface()->setFixedSize(kViewWidth, kViewHeight);
    w->show();
    w->Surface()->grabFramebuffer();
    return w;
  }();
  return *window;
}

// The panel pixel of path point `i` in the current view.
QPoint PixelOfPoint(const TBPlot& w, std::size_t i) {
  using namespace corvelle::backplot;
  const ViewState v = w.CurrentView();
  const CoordVal& p = w.PathModel().Data().Path[i];
  const Point3 ndc =
      TransformPoint({p.X, p.Y, p.Z}, Multiply(ProjectionMatrix(v), ModelViewMatrix(v)));
  return QPoint(static_cast<int>((ndc.X + 1) / 2 * v.ClientW),
                static_cast<int>(v.ClientH - (ndc.Y + 1) / 2 * v.ClientH));
}

// One rotation step about Y, as a drag of the mouse turns the view.
void Turn(TBPlot& w) {
  ViewState v = w.CurrentView();
  v.RotY += w.View().RotationStep;
  w.SetView(v);
}

void Counters(benchmark::State& state, const TBPlot& w) {
  state.counters["points"] = static_cast<double>(w.PathModel().Data().Path.size());
}

// A click on the middle of the path: the popup is filled and shown.
void BM_BackplotPickHit(benchmark::State& state) {
  TBPlot& w = Window();
  ChangeView(&w, [](PlotViewState& v) { v.ReplayStep = 0; });
  w.butZoom100Click();
  w.Surface()->grabFramebuffer();
  const QPoint at = PixelOfPoint(w, w.PathModel().Data().Path.size() / 2);
  w.PickSegment(at.x(), at.y());  // the run boxes are made at the first pick
  for (auto _ : state) w.PickSegment(at.x(), at.y());
  state.counters["popup"] = w.BlockDataPopup() == nullptr ? 0 : 1;
  Counters(state, w);
}
BENCHMARK(BM_BackplotPickHit)->Unit(benchmark::kMillisecond);

// A click beside the drawing: every run box is looked at, nothing is hit.
void BM_BackplotPickMiss(benchmark::State& state) {
  TBPlot& w = Window();
  w.butZoom100Click();
  for (auto _ : state) w.PickSegment(1, 1);
  Counters(state, w);
}
BENCHMARK(BM_BackplotPickMiss)->Unit(benchmark::kMillisecond);

// The run boxes picking needs, made once with every build (part of the
// build's time, not of a pick's).
void BM_BackplotPickIndexAtBuild(benchmark::State& state) {
  TBPlot& w = Window();
  for (auto _ : state) w.IndexForPicking();
  Counters(state, w);
}
BENCHMARK(BM_BackplotPickIndexAtBuild)->Unit(benchmark::kMillisecond);

// Show all: the fit itself, and the fit with the frame it asks for.
void BM_BackplotShowAll(benchmark::State& state) {
  TBPlot& w = Window();
  for (auto _ : state) {
    Turn(w);
    w.butZoom100Click();
  }
  Counters(state, w);
}
BENCHMARK(BM_BackplotShowAll)->Unit(benchmark::kMillisecond);

void BM_BackplotShowAllWithFrame(benchmark::State& state) {
  TBPlot& w = Window();
  for (auto _ : state) {
    Turn(w);
    w.butZoom100Click();
    const QImage frame = w.Surface()->grabFramebuffer();
    benchmark::DoNotOptimize(frame.constBits());
  }
  Counters(state, w);
}
BENCHMARK(BM_BackplotShowAllWithFrame)->Unit(benchmark::kMillisecond);

// One "Forward one block": the step, its panels and lights.
void BM_BackplotReplayStep(benchmark::State& state) {
  TBPlot& w = Window();
  w.butRewindClick();
  for (auto _ : state) {
    if (w.View().ReplayStep >= w.PathModel().Data().StepCount) w.butRewindClick();
    w.butNextBlockClick();
  }
  Counters(state, w);
  state.counters["steps"] = w.PathModel().Data().StepCount;
}
BENCHMARK(BM_BackplotReplayStep)->Unit(benchmark::kMillisecond);

// The same step with the frame that shows it: far into the program, where
// a frame draws most of the path.
void BM_BackplotReplayStepWithFrame(benchmark::State& state) {
  TBPlot& w = Window();
  w.butRewindClick();
  ChangeView(&w, [&w](PlotViewState& v) { v.ReplayStep = w.PathModel().Data().StepCount * 3 / 4; });
  for (auto _ : state) {
    w.butNextBlockClick();
    const QImage frame = w.Surface()->grabFramebuffer();
    benchmark::DoNotOptimize(frame.constBits());
  }
  Counters(state, w);
  state.counters["segments"] = w.View().LastFrameSegments;
}
BENCHMARK(BM_BackplotReplayStepWithFrame)->Unit(benchmark::kMillisecond);

// A frame of a fast replay while its timer runs (60 %): no events are let
// through here, so the steps are the benchmark's own, one a frame.
void BM_BackplotRunningReplayFrame(benchmark::State& state) {
  TBPlot& w = Window();
  w.butRewindClick();
  ChangeView(&w, [&w](PlotViewState& v) { v.ReplayStep = w.PathModel().Data().StepCount * 3 / 4; });
  Child<QSpinBox>(&w, "spinReplaySpeed")->setValue(60);
  w.butStartReplayClick();
  for (auto _ : state) {
    w.StepReplayFast();
    const QImage frame = w.Surface()->grabFramebuffer();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["segments"] = w.View().LastFrameSegments;
  state.counters["coarse"] = w.View().LastFrameCoarse ? 1 : 0;
  w.butPauseClick();
  Counters(state, w);
}
BENCHMARK(BM_BackplotRunningReplayFrame)->Unit(benchmark::kMillisecond);

// A fast replay (80 %) run by its timer for a while: the steps it makes in
// a second, frames coalesced.
void BM_BackplotFastReplaySteps(benchmark::State& state) {
  TBPlot& w = Window();
  double steps = 0, seconds = 0;
  for (auto _ : state) {
    w.butRewindClick();
    Child<QSpinBox>(&w, "spinReplaySpeed")->setValue(80);
    const int before = w.View().ReplayStep;
    const auto start = std::chrono::steady_clock::now();
    w.butStartReplayClick();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500))
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    w.butPauseClick();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    steps += w.View().ReplayStep - before;
  }
  state.counters["steps_per_s"] = seconds > 0 ? steps / seconds : 0;
  Counters(state, w);
}
BENCHMARK(BM_BackplotFastReplaySteps)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  QSurfaceFormat::setDefaultFormat(BackplotView::DefaultFormat());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
