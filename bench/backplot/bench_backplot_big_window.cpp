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
// the program and one back. In a process of its own, late in a replay: a
// colour mode, a zoom to a new zoom level and a tool chosen from the list,
// each beside a step there, with the longest stretch the window stood
// frozen, whether the wait cursor stood over it and when a progress showed.
//
// Run it under xvfb-run with QT_QPA_PLATFORM=xcb. A figure off its target is
// reported, never an error. CORVELLE_BENCH_FILE names another program. Pin
// it to one, two or more cores (taskset -c 0, taskset -c 0,1) for the
// figures of a smaller machine: the window counts its threads from them.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "appcore/exception_handler.h"
#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"
#include "bench_support.h"
#include "first_drawing_clock.h"
#include "fresh_process_program_main.h"
#include "fresh_process_run.h"
#include "platform/usable_cores.h"
#include "shell/main_form.h"
#include "shown_main_window.h"
#include "x11_screen_watch.h"

namespace {

using corvelle::backplot::BackplotView;
using corvelle::backplot::TBPlot;
using corvelle::bench::RunFigures;
using corvelle::bench::ScreenFigures;
using corvelle::bench::ScreenWatch;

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

// A command's figures: until its last frame was drawn, the longest stretch
// in which no event ran (the window frozen), whether the wait cursor stood
// at the end of that stretch (it is set before such work, taken down only
// after the frame), and when a progress window first stood (-1: never).
struct CommandFigures {
  double Seconds = 0;
  double FrozenSeconds = 0;
  bool WaitCursor = false;
  double ProgressSeconds = -1;
  // The longest paint of the view (from its paint event to the frame done),
  // and how many paints had to make their arrays themselves.
  double PaintSeconds = 0;
  double PaintBeganSeconds = 0;  // after the command
  bool PaintCoarse = false;      // it drew the coarse copy of a moving view
  int PaintsThatMadeArrays = 0;
  // What reached the screen (through the display's damage and cursor
  // extensions), and when a list's popup was gone with what stood under it
  // drawn again (-1: no popup, or never).
  ScreenFigures Screen;
  double PopupGoneSeconds = -1;
};

// The watch of the display, where the case has one.
ScreenWatch* gWatch = nullptr;

// The windows of the progress windows up now.
void NoteProgressWindows(std::vector<unsigned long>& windows) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* progress = qobject_cast<QProgressDialog*>(top);
    if (progress == nullptr || !progress->isVisible()) continue;
    const auto id = static_cast<unsigned long>(progress->winId());
    if (std::find(windows.begin(), windows.end(), id) == windows.end()) windows.push_back(id);
  }
}

bool WaitCursorShows() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// Notes when the view's paint events come, and whether the wait cursor
// stood as each began: a paint is a stretch without events, and what it
// leaves behind (the cursor taken down) runs before the next look.
class PaintStart : public QObject {
 public:
  std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
  bool waitCursor = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      at = std::chrono::steady_clock::now();
      waitCursor = WaitCursorShows();
    }
    return false;
  }
};

constexpr int kSettleAfterFrameMs = 100;
constexpr int kPopupDrawnMs = 300;
constexpr int kLookForProgressMs = 5;
constexpr double kMenuCommandWaitSeconds = 30;

// Runs `command` and the events until its last frame is drawn and finished
// by the GL driver: the frames that follow the first (the full picture after
// a coarse one) are part of the wait, until none has come for longer than
// the window waits before it draws the full picture.
CommandFigures TimeCommand(TBPlot* w, const std::function<void()>& command,
                           QWidget* popup = nullptr) {
  constexpr double kQuietSeconds = 2.0 * corvelle::backplot::kSettleMs / 1000.0;
  constexpr int kTickMs = 5;
  CommandFigures f;
  bool drawn = false, frame = false;
  const auto start = std::chrono::steady_clock::now();
  PaintStart paint;
  w->Surface()->installEventFilter(&paint);
  const int madeArrays = w->PaintsThatMadeArrays();
  const QMetaObject::Connection frames = QObject::connect(w, &TBPlot::FrameDrawn, [&] {
    frame = true;
    if (Since(paint.at) > f.PaintSeconds) {
      f.PaintSeconds = Since(paint.at);
      f.PaintBeganSeconds = std::chrono::duration<double>(paint.at - start).count();
      f.PaintCoarse = w->View().LastFrameCoarse;
    }
  });
  auto last = start;
  auto tick = start;
  std::vector<unsigned long> progressWindows;
  const unsigned long popupWindow = popup != nullptr ? popup->winId() : 0;
  // Runs whenever the events do, nested loops (a progress window) included.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const double gap = Since(tick);
    const bool paintInGap = paint.at > tick;
    tick = std::chrono::steady_clock::now();
    if (gap > f.FrozenSeconds) {
      f.FrozenSeconds = gap;
      // The cursor stands at the end of the stretch, or stood as a paint
      // within it began (taken down once that frame was drawn).
      f.WaitCursor = WaitCursorShows() || (paintInGap && paint.waitCursor);
    }
    const auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (f.ProgressSeconds < 0 && progress != nullptr && progress->isVisible())
      f.ProgressSeconds = Since(start);
    NoteProgressWindows(progressWindows);
  });
  watch.start(kTickMs);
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
  w->Surface()->removeEventFilter(&paint);
  f.PaintsThatMadeArrays = w->PaintsThatMadeArrays() - madeArrays;
  f.Seconds = std::chrono::duration<double>(last - start).count();
  if (gWatch != nullptr) {
    // The marks of the last frame come a moment after it is finished.
    corvelle::bench::RunEventsFor(kSettleAfterFrameMs);
    const auto marks = gWatch->Since(start);
    f.Screen = corvelle::bench::ReadScreen(marks, start, last, progressWindows, false);
    if (popupWindow != 0)
      f.PopupGoneSeconds = corvelle::bench::GoneAndRedrawnSeconds(marks, start, popupWindow);
  }
  return f;
}

// Late in a replay (three quarters into the program): a step there (to set
// the others beside), a colour mode, zooms in up to a new zoom level, and a
// tool chosen from the tool list, each with its frame.
constexpr double kLateShare = 0.75;
constexpr int kZoomClicksForNewLevel = 8;  // 0.9 a click: past half the pixel

void PutScreen(std::map<std::string, double>& out, const std::string& name,
               const ScreenFigures& f) {
  out[name + "_screen_first_drawn_seconds"] = f.FirstDrawnSeconds;
  out[name + "_screen_wait_cursor_seconds"] = f.WaitCursorSeconds;
  out[name + "_screen_bare_seconds"] = f.LongestBareSeconds;
  out[name + "_screen_still_seconds"] = f.LongestStillSeconds;
  out[name + "_screen_progress_mapped_seconds"] = f.ProgressMappedSeconds;
  out[name + "_screen_progress_drawn_seconds"] = f.ProgressDrawnSeconds;
  out[name + "_screen_progress_empty_seconds"] = f.ProgressEmptySeconds;
  out[name + "_screen_still_past_second_seconds"] = f.StillPastSecondWithoutProgress;
}

void PutFigures(std::map<std::string, double>& out, const std::string& name,
                const CommandFigures& f) {
  out[name + "_seconds"] = f.Seconds;
  out[name + "_frozen_seconds"] = f.FrozenSeconds;
  out[name + "_wait_cursor"] = f.WaitCursor ? 1 : 0;
  out[name + "_progress_seconds"] = f.ProgressSeconds;
  out[name + "_paint_seconds"] = f.PaintSeconds;
  out[name + "_paint_began_seconds"] = f.PaintBeganSeconds;
  out[name + "_paint_coarse"] = f.PaintCoarse ? 1 : 0;
  out[name + "_paints_made_arrays"] = f.PaintsThatMadeArrays;
  PutScreen(out, name, f.Screen);
  out[name + "_popup_gone_seconds"] = f.PopupGoneSeconds;
}

// An item chosen from a list as a user chooses it: the list's popup open
// and drawn, the item made current, and Return typed on the keyboard (the
// command's start). Without a watch of the display, the item is set.
CommandFigures ChooseFromList(TBPlot* w, QComboBox* list, int item) {
  if (gWatch == nullptr)
    return TimeCommand(w, [list, item] {
      list->setCurrentIndex(item);
      emit list->activated(item);
    });
  list->showPopup();
  corvelle::bench::RunEventsFor(kPopupDrawnMs);
  list->view()->setCurrentIndex(list->model()->index(item, 0));
  corvelle::bench::RunEventsFor(kPopupDrawnMs);
  return TimeCommand(
      w, [] { gWatch->Type("Return"); }, list->view()->window());
}

// The window's own cursor with the pointer over `over`: any other picture
// there is the wait cursor.
void LearnNormalCursor(QWidget* over) {
  const QRect view(over->mapToGlobal(QPoint(0, 0)), over->size());
  gWatch->PointAt(view.center().x(), view.bottom() - view.height() / 8);
  corvelle::bench::RunEventsFor(kPopupDrawnMs);
  gWatch->LearnNormalCursor(gWatch->CursorNow());
}

void MeasureLateCommands(TBPlot* w, std::map<std::string, double>& out) {
  PutFigures(out, "to_late", TimeCommand(w, [w] {
               corvelle::backplot::PlotViewState view = w->View();
               view.ReplayStep = static_cast<int>(w->PathModel().Data().StepCount * kLateShare);
               w->SetViewState(view);
             }));
  PutFigures(out, "late_step", TimeCommand(w, [w] { w->butNextBlockClick(); }));
  auto* colours = w->findChild<QComboBox*>(QStringLiteral("comboColorChange"));
  PutFigures(out, "colour",
             ChooseFromList(w, colours, (colours->currentIndex() + 1) % colours->count()));
  // The zoom click that reaches the new level is the slowest.
  CommandFigures slowest;
  for (int i = 0; i < kZoomClicksForNewLevel; ++i) {
    const CommandFigures f = TimeCommand(w, [w] { w->butZoomInClick(); });
    if (f.Seconds > slowest.Seconds) {
      slowest = f;
      out["zoom_slowest_click"] = i + 1;
    }
  }
  PutFigures(out, "zoom", slowest);
  auto* tools = w->findChild<QComboBox*>(QStringLiteral("comboTools"));
  const int tool = tools->count() - 1;  // the last tool of the program
  out["tools"] = tools->count() - 1;
  PutFigures(out, "tool", ChooseFromList(w, tools, tool));
}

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

// How long a user looks at the picture before the first step in the
// second window case.
constexpr double kLookSeconds = 1.5;

int MeasureWindow(const std::string& file, const std::string& name, int argc, char** argv) {
  const bool look = name == "window-looked";
  QSurfaceFormat::setDefaultFormat(BackplotView::DefaultFormat());
  corvelle::CorvelleApplication app(argc, argv);
  app.setApplicationName("Corvelle");
  std::map<std::string, double> out;
  // The cases that judge what reaches the screen watch it from the start.
  const bool menu = name == "window-menu";
  std::unique_ptr<ScreenWatch> watch;
  if (name == "window-late" || menu) {
    watch = std::make_unique<ScreenWatch>();
    if (!watch->Ok()) return 1;
    gWatch = watch.get();
  }
  const QTemporaryDir config;
  const auto form = corvelle::bench::ShownMainWindow(config, file);
  if (!form || !form->ActiveChild()) return 1;
  // Analysis > Backplot as a user chooses it: the menu open and drawn, the
  // pointer away from it, the command's item current, and Return typed.
  QAction* const command = form->Action(QStringLiteral("mnuABPlot"));
  QMenu* analysisMenu = nullptr;
  unsigned long menuWindow = 0;  // the open menu's, on the display
  if (menu) {
    for (QObject* o : command->associatedObjects())
      if (auto* m = qobject_cast<QMenu*>(o)) analysisMenu = m;
    if (analysisMenu == nullptr) return 1;
    LearnNormalCursor(form.get());
    form->menuBar()->setActiveAction(analysisMenu->menuAction());
    corvelle::bench::RunEventsFor(kPopupDrawnMs);
    analysisMenu->setActiveAction(command);
    corvelle::bench::RunEventsFor(kPopupDrawnMs);
    if (QWidget* popup = QApplication::activePopupWidget())
      menuWindow = static_cast<unsigned long>(popup->winId());
  }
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
  std::vector<unsigned long> progressWindows;
  // Runs whenever the events do, in the window's own loops too.
  QTimer lookForProgress;
  QObject::connect(&lookForProgress, &QTimer::timeout,
                   [&progressWindows] { NoteProgressWindows(progressWindows); });
  if (menu) lookForProgress.start(kLookForProgressMs);
  if (menu)
    watch->Type("Return");
  else
    command->trigger();
  while (menu && shown.Window() == nullptr && Since(start) < kMenuCommandWaitSeconds) {
    NoteProgressWindows(progressWindows);
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  TBPlot* const w = shown.Window();
  if (w == nullptr) return 1;
  double progressClosedAt = -1;
  auto progressUp = [w] {
    const auto* dialog = w->findChild<QProgressDialog*>();
    return dialog != nullptr && dialog->isVisible();
  };
  while (!pictured) {
    NoteProgressWindows(progressWindows);
    // The first moment with the path built and no progress window up.
    if (progressClosedAt < 0 && !w->PathModel().Data().Path.empty() && !progressUp())
      progressClosedAt = Since(start);
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  w->Surface()->makeCurrent();
  glFinish();
  w->Surface()->doneCurrent();
  out["seconds"] = Since(start);
  const auto pictureAt = std::chrono::steady_clock::now();
  lookForProgress.stop();
  TellProfiler("disable\n");
  if (menu) {
    corvelle::bench::RunEventsFor(kSettleAfterFrameMs);
    const auto marks = watch->Since(start);
    PutScreen(out, "start",
              corvelle::bench::ReadScreen(marks, start, pictureAt, progressWindows, false));
    out["start_menu_gone_seconds"] =
        corvelle::bench::GoneAndRedrawnSeconds(marks, start, menuWindow);
    out["start_window_drawn_seconds"] = -1;
    const auto window = static_cast<unsigned long>(w->winId());
    for (const ScreenWatch::Mark& m : marks)
      if (m.What == ScreenWatch::Kind::Drawn && m.Window == window) {
        out["start_window_drawn_seconds"] = std::chrono::duration<double>(m.At - start).count();
        break;
      }
  }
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
  if (name == "window-late") {
    LearnNormalCursor(w->Surface());
    MeasureLateCommands(w, out);
  } else if (!menu) {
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
    auto timed = [w](const std::function<void()>& command) {
      return TimeCommand(w, command).Seconds;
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

// Targets of a command: nothing on the screen still for more than
// kBareTargetSeconds without the wait cursor, and from kProgressDueSeconds
// on a progress drawn on the screen (judged by its window's drawings, not by
// its being shown).
constexpr double kBareTargetSeconds = 0.5;
constexpr double kProgressDueSeconds = 1.0;

// Copies a command's screen figures, named `<prefix>_<figure>`, into the
// case's counters; true when they meet the targets for a command that took
// `seconds` in all.
bool ScreenCounters(benchmark::State& state, const RunFigures& run, const std::string& prefix,
                    double seconds, std::string* label) {
  const std::string p = prefix + "_screen_";
  const double bare = run.Value(p + "bare_seconds");
  const double cursor = run.Value(p + "wait_cursor_seconds");
  const double drawn = run.Value(p + "progress_drawn_seconds");
  const double mapped = run.Value(p + "progress_mapped_seconds");
  const double empty = run.Value(p + "progress_empty_seconds");
  const double first = run.Value(p + "first_drawn_seconds");
  state.counters[prefix + "_first_drawn_s"] = first;
  state.counters[prefix + "_wait_cursor_at_s"] = cursor;
  state.counters[prefix + "_bare_s"] = bare;
  state.counters[prefix + "_still_s"] = run.Value(p + "still_seconds");
  state.counters[prefix + "_progress_drawn_s"] = drawn;
  state.counters[prefix + "_progress_mapped_s"] = mapped;
  state.counters[prefix + "_progress_empty_s"] = empty;
  const bool pass = bare <= kBareTargetSeconds && (seconds <= kProgressDueSeconds ||
                                                   (drawn >= 0 && drawn <= kProgressDueSeconds));
  *label += "screen: first drawing at " + Fixed(first) + " s, wait cursor " +
            (cursor >= 0 ? "at " + Fixed(cursor) + " s" : "never") + ", still without it " +
            Fixed(bare) + " s, progress " +
            (drawn >= 0 ? "drawn at " + Fixed(drawn) + " s" : "never drawn") +
            (mapped >= 0 && empty > 0.05 ? " (an empty frame for " + Fixed(empty) + " s)" : "") +
            ": " + (pass ? "pass" : "FAIL");
  return pass;
}

void BackplotLateInReplay(benchmark::State& state) {
  const char* named = std::getenv("CORVELLE_BENCH_FILE");
  const std::string file =
      named && *named ? named : corvelle::bench::BenchProgramPath(kArcProgramLines);
  RunFigures late;
  for (auto _ : state) {
    late = corvelle::bench::RunInFreshProcess("window-late", file);
    if (!late.Ok) {
      gCaseFailed = true;
      state.SkipWithError(late.Error.c_str());
      return;
    }
    state.SetIterationTime(late.Value("colour_seconds"));
  }
  const double step = late.Value("late_step_seconds");
  state.counters["late_step_s"] = step;
  state.counters["tools"] = late.Value("tools");
  state.counters["zoom_slowest_click"] = late.Value("zoom_slowest_click");
  state.counters["cores"] = late.Value("cores");
  std::string label = "a step there " + Fixed(step) + " s";
  for (const char* command : {"colour", "zoom", "tool"}) {
    const std::string c = command;
    const double seconds = late.Value(c + "_seconds");
    const double frozen = late.Value(c + "_frozen_seconds");
    const bool cursor = late.Value(c + "_wait_cursor") != 0;
    const double progress = late.Value(c + "_progress_seconds");
    const double popup = late.Value(c + "_popup_gone_seconds");
    state.counters[c + "_s"] = seconds;
    state.counters[c + "_frozen_s"] = frozen;
    state.counters[c + "_wait_cursor"] = cursor ? 1 : 0;
    state.counters[c + "_progress_s"] = progress;
    state.counters[c + "_popup_gone_s"] = popup;
    state.counters[c + "_paint_s"] = late.Value(c + "_paint_seconds");
    state.counters[c + "_paint_began_s"] = late.Value(c + "_paint_began_seconds");
    state.counters[c + "_paint_coarse"] = late.Value(c + "_paint_coarse");
    state.counters[c + "_paints_made_arrays"] = late.Value(c + "_paints_made_arrays");
    label += "; " + c + " " + Fixed(seconds) + " s, events held " + Fixed(frozen) + " s" +
             (progress >= 0 ? ", progress shown at " + Fixed(progress) + " s" : "") +
             (c != "zoom" ? ", list gone at " + (popup >= 0 ? Fixed(popup) + " s" : "never") : "") +
             " (longest paint " + Fixed(late.Value(c + "_paint_seconds")) + " s); ";
    bool pass = ScreenCounters(state, late, c, seconds, &label);
    if (c != "zoom" && (popup < 0 || popup > kBareTargetSeconds)) {
      pass = false;
      label += " (the list stood open)";
    }
    state.counters[c + "_pass"] = pass ? 1 : 0;
  }
  state.SetLabel(label);
}

// Analysis > Backplot chosen from the open menu with the keyboard: when the
// menu is gone from the screen, when the wait cursor, the progress and the
// window are drawn, the longest the screen stood still, and the picture.
void BackplotFromMenu(benchmark::State& state) {
  const char* named = std::getenv("CORVELLE_BENCH_FILE");
  const std::string file =
      named && *named ? named : corvelle::bench::BenchProgramPath(kArcProgramLines);
  RunFigures run;
  for (auto _ : state) {
    run = corvelle::bench::RunInFreshProcess("window-menu", file);
    if (!run.Ok) {
      gCaseFailed = true;
      state.SkipWithError(run.Error.c_str());
      return;
    }
    state.SetIterationTime(run.Value("seconds"));
  }
  const double picture = run.Value("seconds");
  const double menu = run.Value("start_menu_gone_seconds");
  state.counters["picture_s"] = picture;
  state.counters["menu_gone_s"] = menu;
  state.counters["window_drawn_s"] = run.Value("start_window_drawn_seconds");
  state.counters["cores"] = run.Value("cores");
  std::string label = "picture " + Fixed(picture) + " s, menu gone at " +
                      (menu >= 0 ? Fixed(menu) + " s" : "never") + ", window drawn at " +
                      Fixed(run.Value("start_window_drawn_seconds")) + " s; ";
  bool pass = ScreenCounters(state, run, "start", picture, &label);
  if (menu < 0 || menu > kBareTargetSeconds) {
    pass = false;
    label += " (the menu stood open)";
  }
  state.counters["pass"] = pass ? 1 : 0;
  state.SetLabel(label);
}

}  // namespace

int main(int argc, char** argv) {
  return corvelle::bench::FreshProcessProgramMain(
      argc, argv,
      [argc, argv](const std::string& name, const std::string& file) {
        return name == "build" ? MeasureBuild(file) : MeasureWindow(file, name, argc, argv);
      },
      [] {
        corvelle::bench::RegisterFreshCase("BM_BackplotWindowPicture", BackplotWindowPicture);
        corvelle::bench::RegisterFreshCase("BM_BackplotLateInReplay", BackplotLateInReplay);
        corvelle::bench::RegisterFreshCase("BM_BackplotFromMenu", BackplotFromMenu);
      },
      gCaseFailed);
}
