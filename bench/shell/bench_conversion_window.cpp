// A conversion into a new window as a user runs it on a large program
// (Action > Conversions, Process), each figure in a fresh process, beside
// the conversion engine writing the same output into a file in a fresh
// process of its own: the time from Process to the first drawing (the
// progress window, or the new window) and to the whole output in its
// window, and the peak of the resident size above the process with the
// program open. The processor time the window takes beyond the engine is
// set beside the processor time of opening the same output from its file:
// the least a document of the output costs (its text and style buffers
// taken, the text put in, its lines counted). Outputs: APT CL and G-code (arc centres relative).
// Each conversion checks its output (read back and compared with its source): the same
// conversion without the check is measured beside it, the check's processor time set against
// the conversion's own (target: at most half), and the progress bar is watched moving while the
// output is checked.
// The target of the window's peak is the new document's own size plus 64 MB: what the same output
// takes when it is opened from its file in a fresh process (the editor keeps a style byte beside
// every byte of a document's text, and an offset for each line), measured at rest. The peak beyond
// the output's text alone is given too.
//
// Run it under xvfb-run with QT_QPA_PLATFORM=xcb. A figure off its target
// is reported, never an error. CORVELLE_BENCH_FILE names the program (the
// generator's 100 MB program without it).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "analysis/conversion_cases.h"
#include "analysis/conversion_output.h"
#include "analysis/ui/convert_dialog.h"
#include "bench_support.h"
#include "first_drawing_clock.h"
#include "fresh_process_program_main.h"
#include "fresh_process_run.h"
#include "platform/registry_store.h"
#include "shell/command_line.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "shown_main_window.h"

namespace {

namespace an = corvelle::analysis;
using corvelle::bench::RunFigures;

constexpr std::size_t kArcProgramLines = 2560000;  // the generator's 100 MB program
constexpr double kBytesPerMB = 1e6;
constexpr double kAboveOutputTargetMB = 64;
// The check of the output costs at most this share of the conversion's own
// processor time.
constexpr double kMostCheckShare = 0.5;

constexpr int kSettleMs = 1000;
constexpr int kProgressLookMs = 20;
using corvelle::bench::RunEventsFor;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int KindOf(const std::string& name) {
  return name.find("apt") != std::string::npos ? an::OutputAptCl : an::OutputGCodeRelative;
}
// A run named "..._unchecked" converts without the check of the output:
// the baseline the check's cost is set beside.
bool Checked(const std::string& name) { return name.find("unchecked") == std::string::npos; }
// The share of the progress bar the conversion window gives the writing;
// the check takes the rest.
constexpr int kCheckFromPercent = 70;

// Where the engine's run leaves its output for the document's own size.
constexpr char kKeptOutputVariable[] = "CORVELLE_BENCH_CONVERSION_OUTPUT";

// The engine alone: the program read into memory, the output into a file
// (kept where kKeptOutputVariable names one).
int MeasureEngine(const std::string& name, const std::string& file) {
  std::map<std::string, double> out;
  const std::string text = corvelle::bench::ReadWholeFile(file);
  const QTemporaryDir dir;
  const char* kept = std::getenv(kKeptOutputVariable);
  const corvelle::bench::PeakMeter meter;
  const double cpu = corvelle::bench::ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  an::ConversionRequest request;
  request.OutputKind = KindOf(name);
  request.Text = text;
  request.SourceName = file;
  request.Check = Checked(name);
  an::SafeFileTextSink sink(kept && *kept ? std::string(kept)
                                          : QDir(dir.path()).filePath("out.txt").toStdString());
  an::RunConversion(request, [&sink](int) -> an::CheckedOutput* { return &sink; });
  const bool written = sink.Commit();
  out["seconds"] = Since(start);
  out["cpu_seconds"] = corvelle::bench::ProcessCpuSeconds() - cpu;
  out["peak_bytes"] = meter.GrowthBytes();
  out["output_bytes"] = static_cast<double>(sink.Size());
  corvelle::bench::PrintFigures(out);
  return written ? 0 : 1;
}

using corvelle::bench::ShownMainWindow;

// The output's own size as a document: the resident growth, at rest, when
// the main window opens the output's file; and the processor time of that
// opening, what the window's own document of the output costs at the least
// (its text and style buffers taken and filled, its lines counted).
int MeasureDocument(const std::string& outputFile, int argc, char** argv) {
  QApplication app(argc, argv);
  std::map<std::string, double> out;
  const QTemporaryDir config;
  const auto form = ShownMainWindow(config, "");
  if (!form) return 1;
  const double before = corvelle::bench::StatusBytes("VmRSS");
  const double cpu = corvelle::bench::ProcessCpuSeconds();
  form->Files().OpenFileInChild(QString::fromStdString(outputFile), false);
  if (!form->ActiveChild()) return 1;
  // The text comes in while events run.
  while (form->ActiveChild()->IsLoading()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  out["open_cpu_seconds"] = corvelle::bench::ProcessCpuSeconds() - cpu;
  RunEventsFor(kSettleMs);
  out["seconds"] = 0;
  out["document_bytes"] = corvelle::bench::StatusBytes("VmRSS") - before;
  out["text_bytes"] = static_cast<double>(form->ActiveChild()->Document().Bytes().size());
  corvelle::bench::PrintFigures(out);
  std::fflush(nullptr);
  std::_Exit(0);
}

// The program's main window with the program open, the conversion run
// through its menu command and dialog.
int MeasureWindow(const std::string& name, const std::string& file, int argc, char** argv) {
  QApplication app(argc, argv);
  std::map<std::string, double> out;
  const QTemporaryDir config;
  const auto form = ShownMainWindow(config, file);
  if (!form || !form->ActiveChild()) return 1;
  corvelle::TMDIChild* source = form->ActiveChild();
  form->DocumentSettings()->SetWarnInhibit(1);  // no notice before the conversion

  const corvelle::bench::PeakMeter meter;
  const double cpu = corvelle::bench::ProcessCpuSeconds();
  std::chrono::steady_clock::time_point start;
  std::unique_ptr<corvelle::bench::FirstDrawingClock> firstDrawing;
  // The values the progress bar shows while the output is checked, as the
  // events run through the conversion.
  std::set<int> checkProgress;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&checkProgress] {
    for (QWidget* w : QApplication::topLevelWidgets())
      for (auto* bar : w->findChildren<QProgressDialog*>())
        if (bar->isVisible() && bar->value() >= kCheckFromPercent)
          checkProgress.insert(bar->value());
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* bar = qobject_cast<QProgressDialog*>(w);
          bar && bar->isVisible() && bar->value() >= kCheckFromPercent)
        checkProgress.insert(bar->value());
  });
  watch.start(kProgressLookMs);
  corvelle::bench::ConvertThroughDialog(
      *form, KindOf(name),
      [&] {
        start = std::chrono::steady_clock::now();
        firstDrawing = std::make_unique<corvelle::bench::FirstDrawingClock>();
      },
      Checked(name));
  watch.stop();
  out["check_progress_steps"] = static_cast<double>(checkProgress.size());
  out["seconds"] = Since(start);
  out["cpu_seconds"] = corvelle::bench::ProcessCpuSeconds() - cpu;
  out["first_drawing_seconds"] = firstDrawing ? firstDrawing->Seconds() : -1;
  out["peak_bytes"] = meter.GrowthBytes();
  corvelle::TMDIChild* output = form->ActiveChild();
  out["output_bytes"] =
      output && output != source ? static_cast<double>(output->Document().Bytes().size()) : 0.0;
  corvelle::bench::PrintFigures(out);
  std::fflush(nullptr);
  std::_Exit(out["output_bytes"] > 0 ? 0 : 1);  // the teardown is no part of the figures
}

std::string Fixed(double v, const char* format = "%.2f") {
  char t[32];
  std::snprintf(t, sizeof t, format, v);
  return t;
}

bool gCaseFailed = false;

void ConversionIntoAWindow(benchmark::State& state, const std::string& kind) {
  const char* named = std::getenv("CORVELLE_BENCH_FILE");
  const std::string file =
      named && *named ? named : corvelle::bench::BenchProgramPath(kArcProgramLines);
  RunFigures window, engine, document, bare, bareEngine;
  const QTemporaryDir outputDir;
  const std::string output = QDir(outputDir.path()).filePath("output.txt").toStdString();
  for (auto _ : state) {
    qputenv(kKeptOutputVariable, QByteArray::fromStdString(output));
    engine = corvelle::bench::RunInFreshProcess("engine_" + kind, file);
    qunsetenv(kKeptOutputVariable);
    window = corvelle::bench::RunInFreshProcess("window_" + kind, file);
    document = corvelle::bench::RunInFreshProcess("document_" + kind, output);
    bare = corvelle::bench::RunInFreshProcess("window_unchecked_" + kind, file);
    bareEngine = corvelle::bench::RunInFreshProcess("engine_unchecked_" + kind, file);
    for (const RunFigures* run : {&engine, &window, &document, &bare, &bareEngine}) {
      if (!run->Ok) {
        gCaseFailed = true;
        state.SkipWithError(run->Error.c_str());
        return;
      }
    }
    state.SetIterationTime(window.Value("seconds"));
  }
  const double peakMB = window.Value("peak_bytes") / kBytesPerMB;
  const double outputMB = window.Value("output_bytes") / kBytesPerMB;
  const double documentMB = document.Value("document_bytes") / kBytesPerMB;
  const double aboveOutput = peakMB - outputMB;
  const double aboveDocument = peakMB - documentMB;
  state.counters["window_s"] = window.Value("seconds");
  state.counters["first_drawing_s"] = window.Value("first_drawing_seconds");
  state.counters["engine_s"] = engine.Value("seconds");
  state.counters["window_cpu_s"] = window.Value("cpu_seconds");
  state.counters["engine_cpu_s"] = engine.Value("cpu_seconds");
  state.counters["document_open_cpu_s"] = document.Value("open_cpu_seconds");
  state.counters["beyond_engine_cpu_s"] = window.Value("cpu_seconds") - engine.Value("cpu_seconds");
  // What the check of the output costs: the window's conversion beside the
  // same without the check, and the engine's likewise.
  const double checkCpu = window.Value("cpu_seconds") - bare.Value("cpu_seconds");
  const double checkShare = checkCpu / std::max(1e-9, bare.Value("cpu_seconds"));
  state.counters["unchecked_window_cpu_s"] = bare.Value("cpu_seconds");
  state.counters["unchecked_window_s"] = bare.Value("seconds");
  state.counters["check_cpu_s"] = checkCpu;
  state.counters["check_share"] = checkShare;
  state.counters["unchecked_engine_cpu_s"] = bareEngine.Value("cpu_seconds");
  state.counters["unchecked_window_peak_MB"] = bare.Value("peak_bytes") / kBytesPerMB;
  state.counters["check_progress_steps"] = window.Value("check_progress_steps");
  state.counters["window_peak_MB"] = peakMB;
  state.counters["engine_peak_MB"] = engine.Value("peak_bytes") / kBytesPerMB;
  state.counters["output_MB"] = outputMB;
  state.counters["document_MB"] = documentMB;
  // Opening a file leaves out a final line break.
  constexpr double kFinalLineBreakBytes = 2;
  if (std::abs(document.Value("text_bytes") - window.Value("output_bytes")) > kFinalLineBreakBytes)
    state.SkipWithError("the output opened from its file is not the window's text");
  state.SetLabel(
      "window " + Fixed(window.Value("seconds")) + " s (first drawing " +
      Fixed(window.Value("first_drawing_seconds")) + " s), engine into a file " +
      Fixed(engine.Value("seconds")) + " s; processor " + Fixed(window.Value("cpu_seconds")) +
      " s against the engine's " + Fixed(engine.Value("cpu_seconds")) +
      " s and the output opened from its file " + Fixed(document.Value("open_cpu_seconds")) +
      " s; peak " + Fixed(peakMB, "%.0f") + " MB above the program (engine " +
      Fixed(engine.Value("peak_bytes") / kBytesPerMB, "%.0f") + " MB), the output " +
      Fixed(outputMB, "%.0f") + " MB of text, " + Fixed(documentMB, "%.0f") +
      " MB as a document: " + Fixed(aboveOutput, "%.0f") + " MB beyond the text, " +
      Fixed(aboveDocument, "%.0f") +
      " MB beyond the document, target <= " + Fixed(kAboveOutputTargetMB, "%.0f") + ": " +
      (aboveDocument <= kAboveOutputTargetMB ? "pass" : "FAIL") + "; the check " + Fixed(checkCpu) +
      " s of processor beside the conversion's " + Fixed(bare.Value("cpu_seconds")) +
      " s without it (" + Fixed(100.0 * checkShare, "%.0f") +
      " %, target <= " + Fixed(100.0 * kMostCheckShare, "%.0f") + ": " +
      (checkShare <= kMostCheckShare ? "pass" : "FAIL") + "), peak " +
      Fixed(bare.Value("peak_bytes") / kBytesPerMB, "%.0f") +
      " MB without it, the progress moved " + Fixed(window.Value("check_progress_steps"), "%.0f") +
      " times through it");
}

}  // namespace

int main(int argc, char** argv) {
  return corvelle::bench::FreshProcessProgramMain(
      argc, argv,
      [argc, argv](const std::string& name, const std::string& file) {
        if (name.rfind("engine", 0) == 0) return MeasureEngine(name, file);
        if (name.rfind("document", 0) == 0) return MeasureDocument(file, argc, argv);
        return MeasureWindow(name, file, argc, argv);
      },
      [] {
        for (const char* kind : {"apt", "gcode"})
          benchmark::RegisterBenchmark(
              (std::string("ConversionIntoAWindow/") + kind).c_str(),
              [kind](benchmark::State& state) { ConversionIntoAWindow(state, kind); })
              ->Iterations(1)
              ->UseManualTime()
              ->Unit(benchmark::kMillisecond);
      },
      gCaseFailed);
}
