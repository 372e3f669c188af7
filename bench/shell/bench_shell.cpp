// Opening and saving a large program in a document window: a 3-million-line
// generated program (about 100 MB, or CORVELLE_BENCH_FILE) read into the editor
// control, the editor's text written back through the safe save, and keys
// typed into it in the shown main window. Run under Xvfb with
// QT_QPA_PLATFORM=xcb for the keystrokes as a user's display paints them;
// without a platform named it runs offscreen.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <memory>

#include "bench_support.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace {

constexpr std::size_t kLines = 3000000;

struct Documents {
  QTemporaryDir config;
  std::unique_ptr<corvelle::TMainForm> form;
  corvelle::TMDIChild* child = nullptr;
  QString program;
  qint64 size = 0;
  // The process's resident memory after its first load, in a fresh window.
  double residentAfterFirstLoad = 0;
};

Documents& Shared() {
  static Documents docs = [] {
    Documents d;
    qputenv("CORVELLE_CONFIG_DIR", d.config.path().toLocal8Bit());
    d.program = QString::fromStdString(corvelle::bench::BenchProgramPath(kLines));
    d.size = QFileInfo(d.program).size();
    d.form = std::make_unique<corvelle::TMainForm>();
    d.form->mnuFNewClick();
    d.child = d.form->ActiveChild();
    return d;
  }();
  return docs;
}

// The process's resident set in bytes (0 when unknown).
// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  long Paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

// A figure of /proc/self/status in bytes ("VmRSS:", "VmHWM:"); 0 when unknown.
double StatusBytes(const char* field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(static_cast<qsizetype>(std::strlen(field)))
                 .trimmed()
                 .split(' ')
                 .value(0)
                 .toDouble() *
             1024;
  }
  return 0;
}

// The process's resident memory now, and its peak since the peak was last reset.
double ResidentBytes() { return StatusBytes("VmRSS:"); }
double PeakResidentBytes() { return StatusBytes("VmHWM:"); }

// Opening the program as File Open does: into a new, empty document window
// (the window of the previous round is closed while the clock stands).
void BM_LoadProgramIntoEditor(benchmark::State& state) {
  Documents& d = Shared();
  for (auto _ : state) {
    if (d.child->Editor()->length() > 0) {
      state.PauseTiming();
      d.child->SetModified(false);
      d.child->parentWidget()->close();
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      d.form->mnuFNewClick();
      d.child = d.form->ActiveChild();
      state.ResumeTiming();
    }
    if (!d.child->LoadFile(d.program, false)) state.SkipWithError("cannot read the program");
    if (d.residentAfterFirstLoad == 0) d.residentAfterFirstLoad = ResidentBytes();
  }
  state.SetBytesProcessed(state.iterations() * d.size);
  state.counters["lines"] = d.child->Editor()->lines();
  // The whole process's resident memory against the program's size: after
  // opening the program once, as a user does, and after this run's last
  // load (the allocator keeps some of the closed windows' memory).
  state.counters["memory_per_file_byte"] = d.residentAfterFirstLoad / double(d.size);
  state.counters["memory_per_file_byte_last"] = ResidentBytes() / double(d.size);
}
BENCHMARK(BM_LoadProgramIntoEditor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The save of the whole program under another name, as File > Save does it
// (the safe write, flushed to the disk). Beside it: how far above what the
// process held before the save its peak went (the peak mark is reset first).
void BM_SaveDocumentFile(benchmark::State& state) {
  Documents& d = Shared();
  if (d.child->Editor()->length() == 0) d.child->LoadFile(d.program, false);
  const QTemporaryDir out;
  const QString target = out.path() + "/saved.nc";
  double peakAbove = -1;
  for (auto _ : state) {
    state.PauseTiming();
    QFile reset("/proc/self/clear_refs");
    const bool peakReset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    reset.close();
    const double before = ResidentBytes();
    state.ResumeTiming();
    if (!d.form->Files().SaveDocumentFile(d.child->Document(), target, true))
      state.SkipWithError("save failed");
    if (peakReset) peakAbove = std::max(peakAbove, PeakResidentBytes() - before);
  }
  state.SetBytesProcessed(state.iterations() * QFileInfo(target).size());
  if (peakAbove >= 0) state.counters["peak_above_before_MB"] = peakAbove / 1e6;
}
BENCHMARK(BM_SaveDocumentFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A key typed into the 100 MB program in the shown main window, through the
// document window's key handling, until its repaint is on the display: near
// the top (arg 0), in the middle (1) and on the last line (2), at one place
// (the buffer's gap already there), and with the caret put on a far line
// before each key (arg 1 of the second pair: the first key at a new place
// moves the gap).
void BM_KeystrokeInMainWindow(benchmark::State& state) {
  Documents& d = Shared();
  if (d.child->Editor()->length() < d.size / 2) d.child->LoadFile(d.program, false);
  if (!d.form->isVisible()) {
    d.form->resize(1200, 900);
    d.form->show();
    d.child->parentWidget()->showMaximized();
  }
  QsciScintilla* editor = d.child->Editor();
  editor->setFocus();
  QApplication::processEvents();
  const long lines = editor->lines();
  const long places[] = {100, lines / 2 + 123, lines - 1};
  const bool jump = state.range(1) != 0;
  long place = state.range(0);
  const auto caretTo = [&](long line) {
    editor->setFirstVisibleLine(static_cast<int>(std::max(0L, line - 10)));
    editor->setCursorPosition(static_cast<int>(line), 3);
    QApplication::processEvents();
  };
  caretTo(places[place]);
  const auto typeKey = [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(editor, &press);
    QApplication::sendEvent(editor, &release);
    // The update the key asked for, painted and flushed to the display.
    QApplication::processEvents();
  };
  typeKey();
  // Proof that each key's time holds its repaint.
  PaintCounter counter;
  long unpainted = 0;
  editor->viewport()->installEventFilter(&counter);
  for (auto _ : state) {
    if (jump) {
      state.PauseTiming();
      place = (place + 1) % 3;
      caretTo(places[place]);
      state.ResumeTiming();
    }
    const long before = counter.Paints;
    typeKey();
    if (counter.Paints == before) ++unpainted;
  }
  editor->viewport()->removeEventFilter(&counter);
  if (unpainted > 0) state.SkipWithError("a key was not painted");
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_KeystrokeInMainWindow)
    ->ArgsProduct({{0, 1, 2}, {0}})
    ->Args({0, 1})
    ->ArgNames({"place", "jump"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The editor control needs a GUI application; no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  {
    // Windows go before the application object.
    Documents& d = Shared();
    d.form.reset();
  }
  benchmark::Shutdown();
  return 0;
}
