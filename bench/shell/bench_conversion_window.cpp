// A conversion into a new window as a user runs it on a large program
// (Action > Conversions, Process), each figure in a fresh process, beside
// the conversion engine writing the same output into a file in a fresh
// process of its own: the time from Process to the first drawing (the
// progress window, or the new window) and to the whole output in its
// window, and the peak of the resident size above the process with the
// program open. Outputs: APT CL and G-code (arc centres relative). The
// target of the window's peak is the new document's own text plus 64 MB.
//
// Run it under xvfb-run with QT_QPA_PLATFORM=xcb. A figure off its target
// is reported, never an error. CORVELLE_BENCH_FILE names the program (the
// generator's 100 MB program without it).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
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
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"

namespace {

namespace an = corvelle::analysis;
using corvelle::bench::RunFigures;

constexpr std::size_t kArcProgramLines = 2560000;  // the generator's 100 MB program
constexpr double kBytesPerMB = 1e6;
constexpr double kAboveOutputTargetMB = 64;

constexpr int kSettleMs = 1000;

void RunEventsFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int KindOf(const std::string& name) {
  return name.find("apt") != std::string::npos ? an::OutputAptCl : an::OutputGCodeRelative;
}

// The engine alone: the program read into memory, the output into a file.
int MeasureEngine(const std::string& name, const std::string& file) {
  std::map<std::string, double> out;
  const std::string text = corvelle::bench::ReadWholeFile(file);
  const QTemporaryDir dir;
  const corvelle::bench::PeakMeter meter;
  const double cpu = corvelle::bench::ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  an::ConversionRequest request;
  request.OutputKind = KindOf(name);
  request.Text = text;
  request.SourceName = file;
  an::SafeFileTextSink sink(QDir(dir.path()).filePath("out.txt").toStdString());
  an::RunConversion(request, [&sink](int) -> an::TextSink* { return &sink; });
  const bool written = sink.Commit();
  out["seconds"] = Since(start);
  out["cpu_seconds"] = corvelle::bench::ProcessCpuSeconds() - cpu;
  out["peak_bytes"] = meter.GrowthBytes();
  out["output_bytes"] = static_cast<double>(sink.Size());
  corvelle::bench::PrintFigures(out);
  return written ? 0 : 1;
}

// The program's main window with the program open, the conversion run
// through its menu command and dialog.
int MeasureWindow(const std::string& name, const std::string& file, int argc, char** argv) {
  QApplication app(argc, argv);
  std::map<std::string, double> out;
  const QTemporaryDir config;
  qputenv("CORVELLE_CONFIG_DIR", config.path().toLocal8Bit());
  {
    // A known release: no notice of new features opens over the window.
    corvelle::platform::RegistryStore store(QDir(config.path()).filePath("registry.reg"));
    store.WriteDword("\\Software\\Corvelle9", "Release", 900);
    if (!store.Save()) return 1;
  }
  corvelle::SetProgramArguments({QString::fromStdString(file)});
  auto form = std::make_unique<corvelle::TMainForm>();
  form->FormCreate();
  form->show();
  RunEventsFor(kSettleMs);  // the window drawn and the program coloured
  if (!form->windowHandle() || !form->windowHandle()->isExposed() || !form->ActiveChild()) return 1;
  corvelle::TMDIChild* source = form->ActiveChild();
  form->DocumentSettings()->SetWarnInhibit(1);  // no notice before the conversion

  const corvelle::bench::PeakMeter meter;
  const double cpu = corvelle::bench::ProcessCpuSeconds();
  std::chrono::steady_clock::time_point start;
  std::unique_ptr<corvelle::bench::FirstDrawingClock> firstDrawing;
  // Once the dialog is up: the output kind, then Process, as the user clicks.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<an::TConvert*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->findChild<QComboBox*>(QStringLiteral("comboOutputFormat"))
        ->setCurrentIndex(KindOf(name));
    QApplication::processEvents();
    start = std::chrono::steady_clock::now();
    firstDrawing = std::make_unique<corvelle::bench::FirstDrawingClock>();
    dialog->findChild<QPushButton*>(QStringLiteral("cmdProcess"))->click();
  });
  form->Action(QStringLiteral("mnuGConvert"))->trigger();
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
  RunFigures window, engine;
  for (auto _ : state) {
    engine = corvelle::bench::RunInFreshProcess("engine_" + kind, file);
    window = corvelle::bench::RunInFreshProcess("window_" + kind, file);
    if (!window.Ok || !engine.Ok) {
      gCaseFailed = true;
      state.SkipWithError((window.Ok ? engine.Error : window.Error).c_str());
      return;
    }
    state.SetIterationTime(window.Value("seconds"));
  }
  const double peakMB = window.Value("peak_bytes") / kBytesPerMB;
  const double outputMB = window.Value("output_bytes") / kBytesPerMB;
  const double aboveOutput = peakMB - outputMB;
  state.counters["window_s"] = window.Value("seconds");
  state.counters["first_drawing_s"] = window.Value("first_drawing_seconds");
  state.counters["engine_s"] = engine.Value("seconds");
  state.counters["window_cpu_s"] = window.Value("cpu_seconds");
  state.counters["engine_cpu_s"] = engine.Value("cpu_seconds");
  state.counters["window_peak_MB"] = peakMB;
  state.counters["engine_peak_MB"] = engine.Value("peak_bytes") / kBytesPerMB;
  state.counters["output_MB"] = outputMB;
  state.SetLabel("window " + Fixed(window.Value("seconds")) + " s (first drawing " +
                 Fixed(window.Value("first_drawing_seconds")) + " s), engine into a file " +
                 Fixed(engine.Value("seconds")) + " s; peak " + Fixed(peakMB, "%.0f") +
                 " MB above the program, the output " + Fixed(outputMB, "%.0f") +
                 " MB: " + Fixed(aboveOutput, "%.0f") +
                 " MB beyond it, target <= " + Fixed(kAboveOutputTargetMB, "%.0f") + ": " +
                 (aboveOutput <= kAboveOutputTargetMB ? "pass" : "FAIL"));
}

}  // namespace

int main(int argc, char** argv) {
  return corvelle::bench::FreshProcessProgramMain(
      argc, argv,
      [argc, argv](const std::string& name, const std::string& file) {
        return name.rfind("engine", 0) == 0 ? MeasureEngine(name, file)
                                            : MeasureWindow(name, file, argc, argv);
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
