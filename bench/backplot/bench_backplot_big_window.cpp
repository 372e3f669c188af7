// The backplot window on the generator's 100 MB program of arcs as a user
// opens it, each figure in a fresh process: the process starts as the program
// does (on the big program's heap), its main window opens the program named
// on the command line, and the backplot is opened by its menu command in the
// main window, at the size it takes there. Timed from the command to the
// first drawing and to the picture drawn whole (the first frame that is not
// the coarse copy, finished by the GL driver), set beside the build of the
// path alone in a fresh process of its own (target: the picture within 2.5
// times the build), and the resident memory the window holds once the
// picture stands beyond the process with the program open, set beside the
// path's own bytes. It also says how long the window stood empty after the
// progress window closed ("gap"), and how long the replay's first two steps
// take, pressed at once and, in a window of their own, after a look at the
// picture, and what the window holds after them; then a jump to the next
// tool, with the time until its progress shows, and a step at the end of
// the program and one back.
//
// Run it under xvfb-run with QT_QPA_PLATFORM=xcb. A figure off its target is
// reported, never an error. CORVELLE_BENCH_FILE names another program. Pin
// it to one, two or more cores (taskset -c 0, taskset -c 0,1) for the
// figures of a smaller machine: the window counts its threads from them.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "appcore/exception_handler.h"
#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"
#include "bench_support.h"
#include "first_drawing_clock.h"
#include "fresh_process_program_main.h"
#include "fresh_process_run.h"
#include "platform/usable_cores.h"
#include "shown_main_window.h"

namespace {

using corvelle::backplot::BackplotView;
using corvelle::backplot::TBPlot;
using corvelle::bench::RunFigures;

constexpr double kTargetTimesBuild = 2.5;
constexpr double kBytesPerMB = 1e6;
constexpr std::size_t kArcProgramLines = 2560000;  // the generator's 100 MB program

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using corvelle::bench::ProcessCpuSeconds;

int MeasureBuild(const std::string& file) {
  std::map<std::string, double> out;
  const std::string text = corvelle::bench::ReadWholeFile(file);
  const corvelle::bench::PeakMeter meter;
  const double cpu = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const corvelle::NcContext context;
  const corvelle::backplot::ToolpathDocument doc{text, &context};
  corvelle::backplot::ToolpathRequest request;
  request.Document = &doc;
  corvelle::backplot::BackplotPath model;
  model.BuildToolpath(request, corvelle::backplot::BackplotSettings());
  out["seconds"] = Since(start);
  out["cpu_seconds"] = ProcessCpuSeconds() - cpu;
  out["peak_bytes"] = meter.GrowthBytes();
  out["points"] = static_cast<double>(model.Data().Path.size());
  out["path_bytes"] = static_cast<double>(model.PathBytes());
  corvelle::bench::PrintFigures(out);
  return 0;
}

// How long a user looks at the picture before the first step in the
// second window case.
constexpr double kLookSeconds = 1.5;

// The backplot window as the main window's command shows it, found at its
// show, before its build runs (the build's progress runs the events).
class ShownBackplot : public QObject {
 public:
  explicit ShownBackplot(std::function<void(TBPlot*)> shown) : shown_(std::move(shown)) {
    QApplication::instance()->installEventFilter(this);
  }
  TBPlot* Window() const { return window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (window_ == nullptr && event->type() == QEvent::Show)
      if (auto* w = qobject_cast<TBPlot*>(watched)) {
        window_ = w;
        shown_(w);
      }
    return false;
  }

 private:
  std::function<void(TBPlot*)> shown_;
  TBPlot* window_ = nullptr;
};

// A profile of the window alone: where CORVELLE_BENCH_PERF_CONTROL names
// the control fifo of `perf record --control=fifo:<fifo> -D -1`, the
// profile runs from the command to the picture.
void TellProfiler(const char* command) {
  const char* fifo = std::getenv("CORVELLE_BENCH_PERF_CONTROL");
  if (fifo == nullptr || *fifo == 0) return;
  if (std::FILE* control = std::fopen(fifo, "w")) {
    std::fputs(command, control);
    std::fclose(control);
  }
}

// The process starts as the program does (the big program's heap), its main
// window with the program open; the backplot is opened by its menu command.
int MeasureWindow(const std::string& file, bool look, int argc, char** argv) {
  QSurfaceFormat::setDefaultFormat(BackplotView::DefaultFormat());
  corvelle::CorvelleApplication app(argc, argv);
  app.setApplicationName("Corvelle");
  std::map<std::string, double> out;
  const QTemporaryDir config;
  const auto form = corvelle::bench::ShownMainWindow(config, file);
  if (!form || !form->ActiveChild()) return 1;
  out["program_open_bytes"] = corvelle::bench::StatusBytes("VmRSS");
  const double before = corvelle::bench::StatusBytes("VmRSS");
  const corvelle::bench::PeakMeter meter;
  const double cpu = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const corvelle::bench::FirstDrawingClock firstDrawing;
  bool pictured = false;
  const ShownBackplot shown([&pictured](TBPlot* plot) {
    QObject::connect(plot, &TBPlot::FrameDrawn, [plot, &pictured] {
      if (plot->View().LastFrameSegments > 0 && !plot->View().LastFrameCoarse) pictured = true;
    });
  });
  TellProfiler("enable\n");
  form->Action(QStringLiteral("mnuABPlot"))->trigger();
  TBPlot* const w = shown.Window();
  if (w == nullptr) return 1;
  double progressClosedAt = -1;
  auto progressUp = [w] {
    const auto* dialog = w->findChild<QProgressDialog*>();
    return dialog != nullptr && dialog->isVisible();
  };
  w->show();
  while (!pictured) {
    // The first moment with the path built and no progress window up.
    if (progressClosedAt < 0 && !w->PathModel().Data().Path.empty() && !progressUp())
      progressClosedAt = Since(start);
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  w->Surface()->makeCurrent();
  glFinish();
  w->Surface()->doneCurrent();
  out["seconds"] = Since(start);
  TellProfiler("disable\n");
  out["cpu_seconds"] = ProcessCpuSeconds() - cpu;
  out["first_drawing_seconds"] = firstDrawing.Seconds();
  out["gap_seconds"] = progressClosedAt < 0 ? 0.0 : out["seconds"] - progressClosedAt;
  QApplication::processEvents();
  out["resident_bytes"] = corvelle::bench::StatusBytes("VmRSS") - before;
  out["peak_bytes"] = meter.GrowthBytes();
  out["points"] = static_cast<double>(w->PathModel().Data().Path.size());
  out["path_bytes"] = static_cast<double>(w->PathModel().PathBytes());
  out["segments"] = w->View().LastFrameSegments;
  out["cores"] = static_cast<double>(corvelle::platform::UsableCores());
  out["view_width"] = w->Surface()->width();
  out["view_height"] = w->Surface()->height();
  // The replay's first steps (Next Block) once the picture stands, each
  // until its frame is drawn: the first from the whole picture, the second
  // from the first. The first comes at once, or after a look at the picture.
  if (look) {
    const auto lookStart = std::chrono::steady_clock::now();
    while (Since(lookStart) < kLookSeconds)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // What the window holds while the picture stands.
    out["resident_bytes"] = corvelle::bench::StatusBytes("VmRSS") - before;
  }
  // Each until its last frame is drawn and finished by the GL driver: the
  // frames that follow the first (the full picture after a coarse one) are
  // part of the wait, until none has come for longer than the window waits
  // before it draws the full picture.
  auto timed = [w](const std::function<void()>& command) {
    constexpr double kQuietSeconds = 2.0 * corvelle::backplot::kSettleMs / 1000.0;
    bool drawn = false, frame = false;
    const QMetaObject::Connection frames =
        QObject::connect(w, &TBPlot::FrameDrawn, [&frame] { frame = true; });
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    command();
    while (!drawn || Since(last) < kQuietSeconds) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
      if (!frame) continue;
      // The frame is on the screen once the events that drew it are done.
      frame = false;
      drawn = true;
      w->Surface()->makeCurrent();
      glFinish();
      w->Surface()->doneCurrent();
      last = std::chrono::steady_clock::now();
    }
    QObject::disconnect(frames);
    return std::chrono::duration<double>(last - start).count();
  };

  for (const char* figure : {"first_step_seconds", "second_step_seconds"})
    out[figure] = timed([w] { w->butNextBlockClick(); });
  // What the window holds with the replay under way.
  out["stepped_resident_bytes"] = corvelle::bench::StatusBytes("VmRSS") - before;
  if (!look) {
    // A jump as a user makes it: Next Tool, its progress shown once it has
    // run for a moment (on a program whose tools change seldom, a long one).
    double progressAt = -1;
    auto jumpStart = std::chrono::steady_clock::now();
    QTimer lookForProgress;  // runs whenever the events do
    QObject::connect(&lookForProgress, &QTimer::timeout, [&] {
      auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (progressAt < 0 && progress != nullptr && progress->isVisible())
        progressAt = Since(jumpStart);
    });
    lookForProgress.start(0);
    const int stepBefore = w->View().ReplayStep;
    out["jump_seconds"] = timed([w, &jumpStart] {
      jumpStart = std::chrono::steady_clock::now();
      w->butNextToolClick();
    });
    lookForProgress.stop();
    out["jump_progress_seconds"] = progressAt;
    out["jump_steps"] = w->View().ReplayStep - stepBefore;
    // A step at the end of the program and one back, after the replay was
    // taken there.
    out["to_end_seconds"] = timed([w] {
      corvelle::backplot::PlotViewState view = w->View();
      view.ReplayStep = std::max(1, w->PathModel().Data().StepCount - 1);
      w->SetViewState(view);
    });
    out["end_step_seconds"] = timed([w] { w->butNextBlockClick(); });
    out["end_step_chunks_drawn"] = static_cast<double>(w->ReplayChunksDrawn());
    out["end_step_segments"] = w->View().LastFrameSegments;
    out["end_back_step_seconds"] = timed([w] { w->butPrevBlockClick(); });
    out["end_resident_bytes"] = corvelle::bench::StatusBytes("VmRSS") - before;
  }
  // The window closed as the user closes it: what the process still holds.
  const QPointer<TBPlot> closing(w);
  w->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  out["closed"] = closing.isNull() ? 1.0 : 0.0;
  out["closed_resident_bytes"] = corvelle::bench::StatusBytes("VmRSS") - before;
  out["closed_process_bytes"] = corvelle::bench::StatusBytes("VmRSS");
  corvelle::bench::PrintFigures(out);
  std::fflush(nullptr);
  std::_Exit(0);  // the window's teardown is no part of the figures
}

std::string Fixed(double v, const char* format = "%.2f") {
  char t[32];
  std::snprintf(t, sizeof t, format, v);
  return t;
}

bool gCaseFailed = false;

void BackplotWindowPicture(benchmark::State& state) {
  const char* named = std::getenv("CORVELLE_BENCH_FILE");
  const std::string file =
      named && *named ? named : corvelle::bench::BenchProgramPath(kArcProgramLines);
  RunFigures window, looked, build;
  for (auto _ : state) {
    build = corvelle::bench::RunInFreshProcess("build", file);
    window = corvelle::bench::RunInFreshProcess("window", file);
    looked = corvelle::bench::RunInFreshProcess("window-looked", file);
    for (const RunFigures* run : {&build, &window, &looked})
      if (!run->Ok) {
        gCaseFailed = true;
        state.SkipWithError(run->Error.c_str());
        return;
      }
    state.SetIterationTime(window.Value("seconds"));
  }
  const double picture = window.Value("seconds");
  const double buildSeconds = build.Value("seconds");
  const double ratio = buildSeconds > 0 ? picture / buildSeconds : 0;
  const double points = window.Value("points");
  const double resident = window.Value("resident_bytes");
  const double path = window.Value("path_bytes");
  state.counters["points"] = points;
  state.counters["picture_s"] = picture;
  state.counters["build_s"] = buildSeconds;
  state.counters["x_build"] = ratio;
  state.counters["gap_s"] = window.Value("gap_seconds");
  state.counters["first_drawing_s"] = window.Value("first_drawing_seconds");
  state.counters["first_step_s"] = window.Value("first_step_seconds");
  state.counters["second_step_s"] = window.Value("second_step_seconds");
  state.counters["looked_first_step_s"] = looked.Value("first_step_seconds");
  state.counters["looked_second_step_s"] = looked.Value("second_step_seconds");
  state.counters["looked_resident_MB"] = looked.Value("resident_bytes") / kBytesPerMB;
  state.counters["stepped_resident_MB"] = window.Value("stepped_resident_bytes") / kBytesPerMB;
  state.counters["jump_s"] = window.Value("jump_seconds");
  // -1: no progress showed.
  state.counters["jump_progress_s"] = window.Value("jump_progress_seconds");
  state.counters["jump_steps"] = window.Value("jump_steps");
  state.counters["to_end_s"] = window.Value("to_end_seconds");
  state.counters["end_step_s"] = window.Value("end_step_seconds");
  state.counters["end_step_chunks_drawn"] = window.Value("end_step_chunks_drawn");
  state.counters["end_step_segments"] = window.Value("end_step_segments");
  state.counters["end_back_step_s"] = window.Value("end_back_step_seconds");
  state.counters["end_resident_MB"] = window.Value("end_resident_bytes") / kBytesPerMB;
  state.counters["looked_stepped_resident_MB"] =
      looked.Value("stepped_resident_bytes") / kBytesPerMB;
  // Processor time (every thread): on a busy machine the time on the clock
  // includes waiting for a core.
  state.counters["picture_cpu_s"] = window.Value("cpu_seconds");
  state.counters["build_cpu_s"] = build.Value("cpu_seconds");
  state.counters["resident_MB"] = resident / kBytesPerMB;
  state.counters["peak_MB"] = window.Value("peak_bytes") / kBytesPerMB;
  state.counters["path_MB"] = path / kBytesPerMB;
  state.counters["segments"] = window.Value("segments");
  // The cores the window's process could run on (taskset, a container).
  state.counters["cores"] = window.Value("cores");
  state.counters["closed_resident_MB"] = window.Value("closed_resident_bytes") / kBytesPerMB;
  state.counters["closed_process_MB"] = window.Value("closed_process_bytes") / kBytesPerMB;
  const double beyondPath = points > 0 ? (resident - path) / points : 0;
  state.counters["view_width"] = window.Value("view_width");
  state.counters["view_height"] = window.Value("view_height");
  state.counters["program_open_MB"] = window.Value("program_open_bytes") / kBytesPerMB;
  // The build alone reads with the settings a new user has: the window's
  // path must be the same, or the two are not the same work.
  const bool samePath = points == build.Value("points");
  state.SetLabel(std::string(samePath ? "" : "(the window built another path than the build!) ") +
                 "first drawing " + Fixed(window.Value("first_drawing_seconds")) + " s, picture " +
                 Fixed(picture) + " s = " + Fixed(ratio) + " times the build (" +
                 Fixed(buildSeconds) +
                 " s), target <= 2.5: " + (ratio <= kTargetTimesBuild ? "pass" : "FAIL") +
                 "; window empty after the progress closed " + Fixed(window.Value("gap_seconds")) +
                 " s (handing the arrays to GL and drawing)" + "; resident " +
                 Fixed(resident / kBytesPerMB, "%.0f") + " MB, the path " +
                 Fixed(path / kBytesPerMB, "%.0f") + " MB, " + Fixed(beyondPath, "%.1f") +
                 " bytes a point beyond it" + "; after the window closed " +
                 Fixed(window.Value("closed_resident_bytes") / kBytesPerMB, "%.0f") +
                 " MB above the process before it opened" +
                 (window.Value("closed") != 0 ? "" : " (NOT deleted)"));
}

}  // namespace

int main(int argc, char** argv) {
  return corvelle::bench::FreshProcessProgramMain(
      argc, argv,
      [argc, argv](const std::string& name, const std::string& file) {
        return name == "build" ? MeasureBuild(file)
                               : MeasureWindow(file, name == "window-looked", argc, argv);
      },
      [] {
        benchmark::RegisterBenchmark("BM_BackplotWindowPicture", BackplotWindowPicture)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      },
      gCaseFailed);
}
