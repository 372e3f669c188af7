// What a machinist waits for on a program written as one line of megabytes
// (CAM output without line breaks), in the program's own document window as
// it is drawn on the screen: the main window with the program open, the
// caret at the end of the line, and
// - a key typed there, delivered as the window system delivers it (to the
//   main window, which hands it to the editor that has the keyboard), timed
//   from the key to the end of the drawing it causes, the X server included;
// - the same with the caret halfway along the line;
// - the processor time the window takes doing nothing with the caret there
//   (the caret blinks), as a share of one core.
// Run it on an X display (xvfb-run with QT_QPA_PLATFORM=xcb); on another
// platform the times leave out the display. Targets: a key at the end of a
// line of any length drawn within 50 ms; idle below 2 % of a core. Args: the line in
// kilobytes, and its kind (LineKind).
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <string>

#include "long_line_text.h"
#include "platform/registry_store.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle::bench {
void SyncX11Display(void* display);
}  // namespace corvelle::bench

namespace {

using Sci = QsciScintillaBase;
using corvelle::bench::kDistinctBlocks;
using corvelle::bench::kDistinctWords;
using corvelle::bench::kRepeatingWords;

constexpr int kKeyTargetMs = 50;  // a key on a line of any length
// The longest line a user reported measuring (3.36 MB).
constexpr int kReportedLineKb = 3440;
constexpr double kIdleTargetShare = 0.02;  // of one core
constexpr int kTimeoutMs = 60000;
// Drawing the key may cause (a colouring finished later, the status bar):
// what comes within this time after a drawing belongs to the key.
constexpr int kSettleMs = 100;
constexpr int kIdleMs = 3000;
// The long line's place in the program, and the program's lines (the loader
// takes the final line break off).
constexpr long kLongLine = 2;
constexpr int kLines = 5;

// CORVELLE_BENCH_SMALL=1 shrinks every size a hundredfold, and the waits,
// for the smoke run.
bool Small() { return !qEnvironmentVariableIsEmpty("CORVELLE_BENCH_SMALL"); }
std::size_t Scaled(std::size_t n) { return Small() ? n / 100 : n; }
int ScaledMs(int ms) { return Small() ? ms / 10 : ms; }

// Waits until the X server has done everything asked of it: the picture is
// on the screen.
void SyncWithDisplay() {
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
    corvelle::bench::SyncX11Display(x11->display());
}

// Notes when each drawing of the editor's view is on the screen: once the
// paint is over (the call queued during it runs after it) and the display
// has shown it.
class DrawingClock : public QObject {
 public:
  explicit DrawingClock(QObject* parent) : QObject(parent) { clock_.start(); }
  int drawn = 0;  // drawings on the screen
  double drawnAtMs = 0;
  double NowMs() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            SyncWithDisplay();
            drawnAtMs = NowMs();
            ++drawn;
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QElapsedTimer clock_;
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The event loop as the program runs it: asleep until an event comes.
void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The program as it starts on a file of one line of `bytes`, the caret at the
// line's end and the keyboard in the document.
struct DocumentWindow {
  QTemporaryDir config, files;
  std::unique_ptr<corvelle::TMainForm> form;
  QsciScintilla* editor = nullptr;
  DrawingClock* drawing = nullptr;

  // `middle`: the caret halfway along the long line instead of at its end.
  bool Open(std::size_t bytes, int kind, bool middle = false) {
    qputenv("CORVELLE_CONFIG_DIR", config.path().toLocal8Bit());
    {
      // A known release: no notice of new features opens over the window.
      corvelle::platform::RegistryStore store(QDir(config.path()).filePath("registry.reg"));
      store.WriteDword("\\Software\\Corvelle9", "Release", 900);
      if (!store.Save()) return false;
    }
    const QString path = files.filePath("long.nc");
    QFile file(path);
    const QByteArray program =
        QByteArray::fromStdString(corvelle::bench::LongLineProgram(bytes, kind));
    if (!file.open(QIODevice::WriteOnly) || file.write(program) < 0) return false;
    file.close();
    corvelle::SetProgramArguments({path});
    form = std::make_unique<corvelle::TMainForm>();
    form->FormCreate();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) return false;
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get())) return false;
    corvelle::TMDIChild* child = form->ActiveChild();
    if (!child) return false;
    editor = child->Editor();
    editor->setFocus();
    const long start = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, kLongLine);
    const long end = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, kLongLine);
    editor->SendScintilla(Sci::SCI_GOTOPOS,
                          static_cast<unsigned long>(middle ? start + (end - start) / 2 : end));
    drawing = new DrawingClock(editor);
    editor->viewport()->installEventFilter(drawing);
    RunEventsFor(ScaledMs(500));  // the first drawing and the colouring of the screen
    return QApplication::focusWidget() == editor && editor->lines() == kLines;
  }
  ~DocumentWindow() {
    if (form) {
      for (corvelle::TMDIChild* child : form->Children()) child->SetModified(false);
      form->close();
    }
  }
};

// The window of the benchmark's line (Args: kilobytes, LineKind); false, the
// run skipped, when it did not open as the user has it.
bool OpenFor(benchmark::State& state, DocumentWindow& w, bool middle = false) {
  if (w.Open(Scaled(static_cast<std::size_t>(state.range(0)) << 10),
             static_cast<int>(state.range(1)), middle))
    return true;
  state.SkipWithError("the document window did not open with the keyboard in it");
  return false;
}

// A key typed into the window: the time from the key to the first drawing
// on the screen after it, and to the last one before the window is quiet.
struct KeyTimes {
  double first = 0, last = 0;
};
KeyTimes TypeKey(DocumentWindow& w, char key) {
  DrawingClock& drawing = *w.drawing;
  const int before = drawing.drawn;
  const double start = drawing.NowMs();
  QTest::keyClick(w.form->windowHandle(), key);
  while (drawing.drawn == before && drawing.NowMs() - start < kTimeoutMs)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  KeyTimes times;
  times.first = drawing.drawnAtMs - start;
  // Further drawings of the same key (a colouring finished later, the status
  // bar), until the window is quiet.
  int seen = 0;
  do {
    seen = drawing.drawn;
    RunEventsFor(ScaledMs(kSettleMs));
  } while (drawing.drawn != seen);
  times.last = drawing.drawnAtMs - start;
  return times;
}

// Keys typed where the caret stands, one iteration a key.
void TypeKeys(benchmark::State& state, DocumentWindow& w) {
  const char keys[] = "X1.5 ";
  int k = 0;
  // The first key after the program has shown the line, apart: runs of the
  // line may still be measured for the first time.
  const KeyTimes firstKey = TypeKey(w, keys[k++ % 5]);
  double firstMs = 0, lastMs = 0, worstMs = 0;
  for (auto _ : state) {
    const KeyTimes times = TypeKey(w, keys[k++ % 5]);
    state.SetIterationTime(times.last / 1000.0);
    firstMs += times.first;
    lastMs += times.last;
    worstMs = std::max(worstMs, times.last);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["key_to_drawn_ms"] = firstMs / n;
  state.counters["to_last_drawing_ms"] = lastMs / n;
  state.counters["worst_ms"] = worstMs;
  state.counters["first_key_ms"] = firstKey.last;
  state.counters["line_bytes"] = static_cast<double>(
      w.editor->SendScintilla(Sci::SCI_LINELENGTH, static_cast<unsigned long>(kLongLine)));
  if (w.editor->lines() != kLines) state.SkipWithError("the line was broken");
  // The target holds at any length the editor opens.
  state.SetLabel(lastMs / n <= kKeyTargetMs ? "target 50 ms: pass" : "target 50 ms: FAIL");
}
void BM_DocumentWindowKeyAtEndOfLongLine(benchmark::State& state) {
  DocumentWindow w;
  if (OpenFor(state, w)) TypeKeys(state, w);
}
BENCHMARK(BM_DocumentWindowKeyAtEndOfLongLine)
    ->ArgsProduct({{1, 1024, 3 * 1024, kReportedLineKb},
                   {kRepeatingWords, kDistinctBlocks, kDistinctWords}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_DocumentWindowIdleWithCaretAtEndOfLongLine(benchmark::State& state) {
  DocumentWindow w;
  if (!OpenFor(state, w)) return;
  const int idleMs = ScaledMs(kIdleMs);
  double share = 0;
  int paints = 0;
  for (auto _ : state) {
    const int before = w.drawing->drawn;
    const double cpu = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunEventsFor(idleMs);
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
    share = (CpuSeconds() - cpu) / seconds;
    paints = w.drawing->drawn - before;
  }
  state.counters["cpu_share_of_a_core"] = share;
  state.counters["drawings"] = paints;
  state.SetLabel(share < kIdleTargetShare ? "target < 2 %: pass" : "target < 2 %: FAIL");
}
// The same halfway along the line, where a key is typed into a word with
// megabytes behind it: the line is laid out whole as at its end, and its
// colouring changes only around the key.
void BM_DocumentWindowKeyInMiddleOfLongLine(benchmark::State& state) {
  DocumentWindow w;
  if (OpenFor(state, w, true)) TypeKeys(state, w);
}
BENCHMARK(BM_DocumentWindowKeyInMiddleOfLongLine)
    ->ArgsProduct({{1024, kReportedLineKb}, {kRepeatingWords, kDistinctBlocks}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

BENCHMARK(BM_DocumentWindowIdleWithCaretAtEndOfLongLine)
    ->ArgsProduct({{1, 1024, 3 * 1024, kReportedLineKb}, {kRepeatingWords, kDistinctBlocks}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
