// What the program's process holds after each big window closes, as a user
// opens and closes it: the real main window in a fresh process for each
// window, the generator's 100 MB program open in it, the window opened by its
// menu command and used (the backplot until its picture stands, the General
// Analysis window until it is drawn, a conversion into a new window until its
// output stands), then closed. Each figure is the resident size above the
// process before the window opened, set beside what the window held while it
// stood; after the close, also once the C library has given back the free
// memory it keeps (what is left then is held by the program, not its heap).
// The backplot is opened and closed a second time, measured from the first
// close: the GL driver the first window loaded stays for good.
// For the conversion, the new document holds its text until it is closed too.
// Each is set beside the same window on a small program: what a first
// window keeps whatever the program (a driver loaded, a font cache). Target:
// after the close the process holds no more than kHeldTargetMB beyond that.
//
// Run it under xvfb-run with QT_QPA_PLATFORM=xcb. A figure off its target is
// reported, never an error. CORVELLE_BENCH_FILE names the program.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "analysis/conversion_cases.h"
#include "analysis/ui/analysis_window.h"
#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"
#include "bench_support.h"
#include "editor_process.h"
#include "fresh_process_program_main.h"
#include "fresh_process_run.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "shown_main_window.h"

namespace {

using corvelle::bench::Fixed;
using corvelle::bench::RunEventsFor;
using corvelle::bench::RunFigures;

constexpr std::size_t kArcProgramLines = 2560000;  // the generator's 100 MB program
constexpr double kBytesPerMB = 1e6;
constexpr double kHeldTargetMB = 16;
constexpr std::size_t kSmallProgramLines = 1000;
// How long the window stands once it has done its work, and how long the
// events run after it closed, before each figure.
constexpr int kStandMs = 1000;
constexpr auto kTimeout = std::chrono::seconds(300);

double Resident() { return corvelle::bench::StatusBytes("VmRSS"); }

bool TimedOut(std::chrono::steady_clock::time_point start) {
  return std::chrono::steady_clock::now() - start > kTimeout;
}

// The backplot from its menu command, until its whole picture is drawn.
bool UseBackplot(corvelle::TMainForm& form, std::map<std::string, double>& out, double before,
                 const std::string& prefix = "") {
  form.Action(QStringLiteral("mnuABPlot"))->trigger();
  auto* w = form.findChild<corvelle::backplot::TBPlot*>();
  if (w == nullptr) return false;
  bool pictured = false;
  QObject::connect(w, &corvelle::backplot::TBPlot::FrameDrawn, [&pictured, w] {
    if (w->View().LastFrameSegments > 0 && !w->View().LastFrameCoarse) pictured = true;
  });
  const auto start = std::chrono::steady_clock::now();
  while (!pictured && !TimedOut(start))
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  RunEventsFor(kStandMs);
  out[prefix + "open_bytes"] = Resident() - before;
  const QPointer<corvelle::backplot::TBPlot> closing(w);
  w->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  out[prefix + "deleted"] = closing.isNull() ? 1 : 0;
  return pictured;
}

// General Analysis from its menu command: the window is modal; it is closed
// once it has stood drawn for a moment.
bool UseAnalysis(corvelle::TMainForm& form, std::map<std::string, double>& out, double before) {
  bool drawn = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* w = qobject_cast<corvelle::analysis::TAnalysis*>(QApplication::activeModalWidget());
    if (w == nullptr || !w->isVisible() || drawn) return;
    drawn = true;
    watch.stop();
    RunEventsFor(kStandMs);
    out["open_bytes"] = Resident() - before;
    w->reject();
  });
  watch.start(20);
  form.Action(QStringLiteral("mnuAGeneral"))->trigger();
  return drawn;
}

// A conversion into G-code (arc centres relative) into a new window; the
// window is closed once the output stands.
bool UseConversion(corvelle::TMainForm& form, std::map<std::string, double>& out, double before) {
  corvelle::TMDIChild* source = form.ActiveChild();
  form.DocumentSettings()->SetWarnInhibit(1);  // no notice before the conversion
  corvelle::bench::ConvertThroughDialog(form, corvelle::analysis::OutputGCodeRelative, [] {});
  corvelle::TMDIChild* output = form.ActiveChild();
  if (output == nullptr || output == source) return false;
  RunEventsFor(kStandMs);
  out["open_bytes"] = Resident() - before;
  out["output_bytes"] = static_cast<double>(output->Document().Bytes().size());
  output->SetModified(false);  // closed unsaved, without a question
  form.Action(QStringLiteral("mnuFClose"))->trigger();
  // The event loop deletes the closed window; these events run outside one.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return form.ActiveChild() == source;
}

int MeasureWindow(const std::string& name, const std::string& file, int argc, char** argv) {
  QSurfaceFormat::setDefaultFormat(corvelle::backplot::BackplotView::DefaultFormat());
  QApplication app(argc, argv);
  std::map<std::string, double> out;
  const QTemporaryDir config;
  const auto form = corvelle::bench::ShownMainWindow(config, file);
  if (!form || !form->ActiveChild()) return 1;
  const double before = Resident();
  out["before_bytes"] = before;
  const bool used = name == "backplot"   ? UseBackplot(*form, out, before)
                    : name == "analysis" ? UseAnalysis(*form, out, before)
                                         : UseConversion(*form, out, before);
  if (!used) return 1;
  RunEventsFor(kStandMs);
  out["closed_bytes"] = Resident() - before;
  malloc_trim(0);
  out["trimmed_bytes"] = Resident() - before;
  if (name == "backplot") {
    // Opened and closed once more: what the first close kept for good (the
    // GL driver loaded, its threads) is no longer counted.
    const double again = Resident();
    if (!UseBackplot(*form, out, again, "again_")) return 1;
    RunEventsFor(kStandMs);
    out["again_closed_bytes"] = Resident() - again;
  }
  out["seconds"] = 0;
  corvelle::bench::PrintFigures(out);
  std::fflush(nullptr);
  std::_Exit(0);  // the teardown is no part of the figures
}

bool gCaseFailed = false;

void WindowMemory(benchmark::State& state, const std::string& window) {
  const char* named = std::getenv("CORVELLE_BENCH_FILE");
  const std::string file =
      named && *named ? named : corvelle::bench::BenchProgramPath(kArcProgramLines);
  RunFigures run, small;
  for (auto _ : state) {
    run = corvelle::bench::RunInFreshProcess(window, file);
    // The same window on a small program: what any first window keeps.
    small = corvelle::bench::RunInFreshProcess(
        window, corvelle::bench::StraightProgramPath(kSmallProgramLines));
    for (const RunFigures* r : {&run, &small})
      if (!r->Ok) {
        gCaseFailed = true;
        state.SkipWithError(r->Error.c_str());
        return;
      }
    state.SetIterationTime(1);
  }
  const double open = run.Value("open_bytes") / kBytesPerMB;
  const double closed = run.Value("closed_bytes") / kBytesPerMB;
  const double trimmed = run.Value("trimmed_bytes") / kBytesPerMB;
  state.counters["before_MB"] = run.Value("before_bytes") / kBytesPerMB;
  state.counters["open_MB"] = open;
  state.counters["closed_MB"] = closed;
  state.counters["trimmed_MB"] = trimmed;
  const double smallClosed = small.Value("closed_bytes") / kBytesPerMB;
  state.counters["small_closed_MB"] = smallClosed;
  std::string label = "process " + Fixed(run.Value("before_bytes") / kBytesPerMB, "%.0f") +
                      " MB before; window open +" + Fixed(open, "%.0f") + " MB, after close +" +
                      Fixed(closed, "%.0f") + " MB (heap trimmed +" + Fixed(trimmed, "%.0f") +
                      " MB); on a small program +" + Fixed(smallClosed, "%.0f") +
                      " MB; beyond that, target <= " + Fixed(kHeldTargetMB, "%.0f") + ": " +
                      (closed - smallClosed <= kHeldTargetMB ? "pass" : "FAIL");
  if (window == "conversion")
    label += "; the output " + Fixed(run.Value("output_bytes") / kBytesPerMB, "%.0f") + " MB";
  if (window == "backplot") {
    state.counters["again_open_MB"] = run.Value("again_open_bytes") / kBytesPerMB;
    state.counters["again_closed_MB"] = run.Value("again_closed_bytes") / kBytesPerMB;
    label += "; opened and closed again: open +" +
             Fixed(run.Value("again_open_bytes") / kBytesPerMB, "%.0f") + " MB, after close +" +
             Fixed(run.Value("again_closed_bytes") / kBytesPerMB, "%.0f") + " MB";
    if (run.Value("deleted") == 0 || run.Value("again_deleted") == 0)
      label += " (window NOT deleted)";
  }
  state.SetLabel(label);
}

}  // namespace

int main(int argc, char** argv) {
  return corvelle::bench::FreshProcessProgramMain(
      argc, argv,
      [argc, argv](const std::string& name, const std::string& file) {
        return MeasureWindow(name, file, argc, argv);
      },
      [] {
        for (const char* window : {"backplot", "analysis", "conversion"})
          corvelle::bench::RegisterFreshCase(
              std::string("WindowMemoryAfterClose/") + window,
              [window](benchmark::State& state) { WindowMemory(state, window); });
      },
      gCaseFailed);
}
