// The "General Analysis" window as a user opens it on a large program, in a
// fresh process for every figure: from the command to the window drawn, and
// to its Tools page drawn, on programs of 20,000 to 160,000 tool changes
// (blocks "N<i> T<k> M6") and on the generator's 100 MB program. Each is set
// beside the analysis pass alone (the scan and the estimate the window runs)
// in a fresh process of its own: the window's target is at most 1.5 times
// the pass, and a window that grows with the square of the tool changes
// shows as a ratio that climbs from row to row. The memory is the growth of
// the resident size's high-water mark above the process with the text read.
//
// Run it under xvfb-run with QT_QPA_PLATFORM=xcb for the window as drawn. A
// figure off its target is reported, never an error.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analysis_pass.h"
#include "analysis/ui/analysis_window.h"
#include "bench_support.h"
#include "first_drawing_clock.h"
#include "fresh_process_program_main.h"
#include "fresh_process_run.h"
#include "x11_screen_watch.h"

namespace {

using corvelle::NcContext;
using corvelle::analysis::AnalysisHost;
using corvelle::analysis::StoredAnalysisSettings;
using corvelle::analysis::StoredValueReads;
using corvelle::analysis::TAnalysis;
using corvelle::bench::RunFigures;

constexpr double kTargetTimesPass = 1.5;
constexpr double kBytesPerMB = 1e6;
constexpr std::size_t kWholeProgramLines = 2560000;  // the generator's 100 MB program

class BenchHost : public AnalysisHost {
 public:
  std::string text;
  std::string_view Text() const override { return text; }
  NcContext Context() const override { return {}; }
  QString FilePath() const override { return {}; }
  void SelectLine(int) override {}
  StoredValueReads ReadGlobalSettings() const override { return {}; }
  std::optional<StoredValueReads> ReadFileTypeSettings() const override { return std::nullopt; }
  void WriteSettings(const StoredAnalysisSettings&) override {}
  std::string BadChars() const override { return ",\"_"; }
  void SetBadChars(const std::string&) override {}
};

using corvelle::bench::ProcessCpuSeconds;

// Counts the paint events of a widget and its children.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

constexpr int kLookMs = 5;
constexpr int kPointerAt = 600;

// The window's progress, looked at whenever the events run.
struct ProgressMoves {
  explicit ProgressMoves(std::chrono::steady_clock::time_point start)
      : Start(start), Changed(start) {}
  std::chrono::steady_clock::time_point Start, Changed;
  int Value = 0;
  double FirstMoveSeconds = -1, LongestStandSeconds = 0;
  std::vector<unsigned long> Windows;
  void Look() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* progress = qobject_cast<QProgressDialog*>(top);
      if (progress == nullptr || !progress->isVisible()) continue;
      const auto id = static_cast<unsigned long>(progress->winId());
      if (std::find(Windows.begin(), Windows.end(), id) == Windows.end()) Windows.push_back(id);
      if (progress->value() == Value) continue;
      const auto now = std::chrono::steady_clock::now();
      End(now);
      if (FirstMoveSeconds < 0 && progress->value() > 0)
        FirstMoveSeconds = std::chrono::duration<double>(now - Start).count();
      Value = progress->value();
      Changed = now;
    }
  }
  void End(std::chrono::steady_clock::time_point at) {
    const double stood = std::chrono::duration<double>(at - Changed).count();
    if (stood > LongestStandSeconds) {
      LongestStandSeconds = stood;
      LongestStandValue = Value;
    }
  }
  int LongestStandValue = 0;  // the value it stood at then
};

// Runs the events until `widget` has been painted since `before`.
void WaitForPaint(QWidget* widget, PaintCounter& counter, int before) {
  (void)widget;
  while (counter.paints == before) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QApplication::processEvents();
}

// The child: one case, its figures on standard output.
int MeasureCase(const std::string& name, const std::string& file, int argc, char** argv) {
  std::map<std::string, double> out;
  BenchHost host;
  host.text = corvelle::bench::ReadWholeFile(file);
  out["text_bytes"] = static_cast<double>(host.text.size());
  if (name == "pass") {
    const corvelle::bench::PeakMeter meter;
    const double cpu = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const NcContext context;
    const auto scan = corvelle::analysis::ScanProgram(host.text, context);
    corvelle::analysis::RecordCache cache;
    const auto pass = corvelle::analysis::RunEstimate(scan, host.text, context, {}, cache);
    out["seconds"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out["cpu_seconds"] = ProcessCpuSeconds() - cpu;
    out["peak_bytes"] = meter.GrowthBytes();
    out["tools"] = static_cast<double>(scan.Tools.Entries.size());
    out["rows"] = static_cast<double>(pass.Rows.size());
    corvelle::bench::PrintFigures(out);
    return 0;
  }
  QApplication app(argc, argv);
  // The platform's own start (fonts, the display) is not the window's.
  {
    QWidget warm;
    warm.show();
    QApplication::processEvents();
  }
  corvelle::bench::ScreenWatch watch;
  // The screen's own cursor where the pointer stands: any other is the
  // wait cursor.
  watch.PointAt(kPointerAt, kPointerAt);
  std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs * 20));
  watch.LearnNormalCursor(watch.CursorNow());
  const corvelle::bench::PeakMeter meter;
  const double cpu = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  PaintCounter counter;
  const corvelle::bench::FirstDrawingClock firstDrawing;
  // The progress as the user sees it move: when its value first left 0, and
  // the longest it stood at one value, as the events that paint it run.
  ProgressMoves moves(start);
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&moves] { moves.Look(); });
  look.start(kLookMs);
  auto* w = new TAnalysis(host);
  w->installEventFilter(&counter);
  w->show();
  WaitForPaint(w, counter, 0);
  look.stop();
  const auto shownAt = std::chrono::steady_clock::now();
  out["seconds"] = std::chrono::duration<double>(shownAt - start).count();
  moves.End(shownAt);
  out["first_move_seconds"] = moves.FirstMoveSeconds;
  out["longest_stand_seconds"] = moves.LongestStandSeconds;
  out["longest_stand_value"] = moves.LongestStandValue;
  out["progress_drawn_seconds"] = -1;
  if (watch.Ok()) {
    // The marks of the last drawings come a moment later.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLookMs * 20);
    while (std::chrono::steady_clock::now() < settle)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, kLookMs);
    const auto screen =
        corvelle::bench::ReadScreen(watch.Since(start), start, shownAt, moves.Windows, false);
    out["progress_drawn_seconds"] = screen.ProgressDrawnSeconds;
    out["bare_seconds"] = screen.LongestBareSeconds;
  }
  out["cpu_seconds"] = ProcessCpuSeconds() - cpu;
  out["first_drawing_seconds"] = firstDrawing.Seconds();
  // The Tools page drawn with its list.
  auto* tools = w->findChild<QListWidget*>(QStringLiteral("tablstTools"));
  tools->viewport()->installEventFilter(&counter);
  const int before = counter.paints;
  w->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(TAnalysis::kToolsPage);
  WaitForPaint(tools, counter, before);
  out["tools_page_seconds"] =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out["peak_bytes"] = meter.GrowthBytes();
  out["tools"] = tools->count();
  corvelle::bench::PrintFigures(out);
  delete w;
  return 0;
}

// A program of `count` tool changes, written once into the temporary folder.
std::string ToolChangeProgram(int count) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("corvelle-bench-tool-changes-" + std::to_string(count) + ".nc");
  if (!std::filesystem::exists(path)) {
    std::string text;
    for (int i = 1; i <= count; ++i)
      text.append("N")
          .append(std::to_string(i))
          .append(" T")
          .append(std::to_string(i % 99 + 1))
          .append(" M6\r\n");
    const std::string partial = path.string() + ".part";
    std::ofstream(partial, std::ios::binary) << text;
    std::filesystem::rename(partial, path);
  }
  return path.string();
}

std::string OneDecimal(double v) {
  char t[32];
  std::snprintf(t, sizeof t, "%.2f", v);
  return t;
}

bool gCaseFailed = false;

void RunWindowCase(benchmark::State& state, const std::string& file) {
  RunFigures window, pass;
  for (auto _ : state) {
    window = corvelle::bench::RunInFreshProcess("window", file);
    pass = corvelle::bench::RunInFreshProcess("pass", file);
    if (!window.Ok || !pass.Ok) {
      gCaseFailed = true;
      state.SkipWithError((window.Ok ? pass.Error : window.Error).c_str());
      return;
    }
    state.SetIterationTime(window.Value("tools_page_seconds"));
  }
  const double shown = window.Value("seconds");
  const double toolsPage = window.Value("tools_page_seconds");
  const double passSeconds = pass.Value("seconds");
  const double ratio = passSeconds > 0 ? toolsPage / passSeconds : 0;
  state.counters["tools"] = window.Value("tools");
  state.counters["window_s"] = shown;
  state.counters["first_drawing_s"] = window.Value("first_drawing_seconds");
  state.counters["tools_page_s"] = toolsPage;
  state.counters["pass_s"] = passSeconds;
  state.counters["x_pass"] = ratio;
  state.counters["window_MB"] = window.Value("peak_bytes") / kBytesPerMB;
  // The progress from the start: its first move, the longest it stood
  // still, and when the screen first showed it drawn.
  state.counters["progress_first_move_s"] = window.Value("first_move_seconds");
  state.counters["progress_longest_stand_s"] = window.Value("longest_stand_seconds");
  state.counters["progress_longest_stand_at"] = window.Value("longest_stand_value");
  state.counters["progress_drawn_s"] = window.Value("progress_drawn_seconds");
  state.counters["bare_s"] = window.Value("bare_seconds");
  state.counters["pass_MB"] = pass.Value("peak_bytes") / kBytesPerMB;
  state.SetLabel("window drawn " + OneDecimal(shown) + " s, Tools page " + OneDecimal(toolsPage) +
                 " s = " + OneDecimal(ratio) + " times the pass (" + OneDecimal(passSeconds) +
                 " s), target <= 1.5: " + (ratio <= kTargetTimesPass ? "pass" : "FAIL") +
                 "; memory " + OneDecimal(window.Value("peak_bytes") / kBytesPerMB) +
                 " MB, the pass " + OneDecimal(pass.Value("peak_bytes") / kBytesPerMB) + " MB");
}

void RegisterCases() {
  if (const char* named = std::getenv("CORVELLE_BENCH_FILE"); named && *named) {
    benchmark::RegisterBenchmark("AnalysisWindow/named_file", RunWindowCase, std::string(named))
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return;
  }
  for (const int count : {20000, 40000, 80000, 160000})
    benchmark::RegisterBenchmark(
        ("AnalysisWindow/tool_changes/" + std::to_string(count)).c_str(),
        [count](benchmark::State& s) { RunWindowCase(s, ToolChangeProgram(count)); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("AnalysisWindow/100MB_program",
                               [](benchmark::State& s) {
                                 RunWindowCase(
                                     s, corvelle::bench::BenchProgramPath(kWholeProgramLines));
                               })
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  return corvelle::bench::FreshProcessProgramMain(
      argc, argv,
      [argc, argv](const std::string& name, const std::string& file) {
        return MeasureCase(name, file, argc, argv);
      },
      RegisterCases, gCaseFailed);
}
