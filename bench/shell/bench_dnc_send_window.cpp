// DNC > Send to a machine on the generator's 100 MB program as a user runs
// it, in a fresh process: the main window with the program open, the Send
// submenu open and drawn, the machine's item current, and Return typed; timed
// to the panel ready to start (its Start button given the keyboard), beside
// the send preparation alone on the same text in a fresh process of its own.
// What reached the screen is read from the display (its damage and cursor
// extensions): the longest the screen stood still without the wait cursor
// (target 0.5 s), when the wait cursor and a progress were drawn (a drawn
// progress from 1 s on), and when the menu was gone. The machine's port is a
// pseudo-terminal. Run it under xvfb-run with QT_QPA_PLATFORM=xcb; a figure
// off its target is reported, never an error. CORVELLE_BENCH_FILE names
// another program.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "dnc/machine_table.h"
#include "dnc/send_preparation.h"
#include "dnc/transfer_state.h"
#include "fresh_process_program_main.h"
#include "fresh_process_run.h"
#include "platform/registry_store.h"
#include "pseudo_terminal.h"
#include "shell/main_form.h"
#include "shown_main_window.h"
#include "x11_screen_watch.h"

namespace {

using corvelle::bench::RunFigures;
using corvelle::bench::ScreenWatch;

constexpr std::size_t kArcProgramLines = 2560000;  // the generator's 100 MB program
constexpr int kPort = 7;                           // COM7: the pseudo-terminal
constexpr int kMenuDrawnMs = 300;
constexpr int kLookMs = 5;
constexpr double kReadyWaitSeconds = 120;
constexpr double kBareTargetSeconds = 0.5;
constexpr double kProgressDueSeconds = 1.0;
constexpr char kMachine[] = "Mill";

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Fixed(double v) {
  char t[32];
  std::snprintf(t, sizeof t, "%.2f", v);
  return t;
}

corvelle::dnc::MEntry Machine() {
  corvelle::dnc::MEntry m;
  m.Name = kMachine;
  m.Funct = corvelle::dnc::kFunctSend;
  m.Port = kPort;
  m.Baud = 9600;
  m.DataBits = 8;
  m.StopBits = 2;
  return m;
}

// The preparation alone, on the program read into memory.
int MeasureEngine(const std::string& file) {
  std::map<std::string, double> out;
  const std::string text = corvelle::bench::ReadWholeFile(file);
  const corvelle::dnc::MEntry machine = Machine();
  corvelle::dnc::DncTransfer transfer;
  corvelle::dnc::SendPreparationInput input;
  input.text = text;
  input.machine = &machine;
  const auto start = std::chrono::steady_clock::now();
  const auto result = corvelle::dnc::PrepareSendFile(input, transfer);
  out["seconds"] = Since(start);
  out["bytes"] = static_cast<double>(result.count);
  corvelle::dnc::DiscardTransferFiles(transfer);
  corvelle::bench::PrintFigures(out);
  return result.ok ? 0 : 1;
}

// The windows of the progress windows up now.
void NoteProgressWindows(std::vector<unsigned long>& windows) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() != QLatin1String("workProgress") || !top->isVisible()) continue;
    const auto id = static_cast<unsigned long>(top->winId());
    if (std::find(windows.begin(), windows.end(), id) == windows.end()) windows.push_back(id);
  }
}

int MeasureWindow(const std::string& file, int argc, char** argv) {
  QApplication app(argc, argv);
  std::map<std::string, double> out;
  ScreenWatch watch;
  if (!watch.Ok()) return 1;
  corvelle::testing::PseudoTerminal port(kPort);
  if (!port.ok()) return 1;
  const QTemporaryDir config;
  {
    corvelle::platform::RegistryStore store(QDir(config.path()).filePath("registry.reg"));
    corvelle::dnc::WriteMachineKey(store, std::string(corvelle::dnc::kDncKey) + "\\M0", Machine());
    if (!store.Save()) return 1;
  }
  const auto form = corvelle::bench::ShownMainWindow(config, file, {QStringLiteral("-dnc")});
  if (!form || !form->ActiveChild()) return 1;
  auto* dnc = form->findChild<QMenu*>(QStringLiteral("mnuDNC"));
  QAction* sendItem = form->Action(QStringLiteral("mnuDNCDown"));
  if (dnc == nullptr || sendItem == nullptr) {
    std::fprintf(stderr, "no DNC menu\n");
    return 1;
  }
  // The window's own cursor with the pointer over it: any other picture
  // there is the wait cursor.
  const QRect area = form->geometry();
  watch.PointAt(area.center().x(), area.bottom() - area.height() / 4);
  corvelle::bench::RunEventsFor(kMenuDrawnMs);
  watch.LearnNormalCursor(watch.CursorNow());

  // The Send submenu open and drawn where DNC > Send opens it, the
  // machine's item current.
  QMenu* send = sendItem->menu();
  QAction* item = nullptr;
  if (send != nullptr)
    for (QAction* a : send->actions())
      if (a->text() == QLatin1String(kMachine)) item = a;
  if (item != nullptr) {
    send->popup(form->mapToGlobal(QPoint(area.width() / 4, area.height() / 8)));
    corvelle::bench::RunEventsFor(kMenuDrawnMs);
  }
  if (item == nullptr) {
    std::fprintf(stderr, "no %s on the Send submenu (%s)\n", kMachine,
                 send != nullptr ? "shown" : "none");
    return 1;
  }
  send->setActiveAction(item);
  corvelle::bench::RunEventsFor(kMenuDrawnMs);
  QWidget* popup = QApplication::activePopupWidget();
  const unsigned long menuWindow =
      popup != nullptr ? static_cast<unsigned long>(popup->winId()) : 0;
  auto* startButton = form->findChild<QPushButton*>(QStringLiteral("cmdStart"));
  std::vector<unsigned long> progress;
  // Runs whenever the events do, in the command's own loops too.
  QTimer lookForProgress;
  QObject::connect(&lookForProgress, &QTimer::timeout,
                   [&progress] { NoteProgressWindows(progress); });
  lookForProgress.start(kLookMs);
  const auto start = std::chrono::steady_clock::now();
  watch.Type("Return");
  while (Since(start) < kReadyWaitSeconds &&
         !(startButton != nullptr && startButton->isVisible() && startButton->hasFocus()))
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  lookForProgress.stop();
  const auto ready = std::chrono::steady_clock::now();
  out["seconds"] = Since(start);
  corvelle::bench::RunEventsFor(kMenuDrawnMs);
  const auto marks = watch.Since(start);
  const auto screen = corvelle::bench::ReadScreen(marks, start, ready, progress, false);
  out["bare_seconds"] = screen.LongestBareSeconds;
  out["still_seconds"] = screen.LongestStillSeconds;
  out["wait_cursor_seconds"] = screen.WaitCursorSeconds;
  out["progress_drawn_seconds"] = screen.ProgressDrawnSeconds;
  out["first_drawn_seconds"] = screen.FirstDrawnSeconds;
  out["menu_gone_seconds"] = corvelle::bench::GoneAndRedrawnSeconds(marks, start, menuWindow);
  corvelle::bench::PrintFigures(out);
  std::fflush(nullptr);
  std::_Exit(0);  // the window's teardown is no part of the figures
}

bool gCaseFailed = false;

void DncSendWindow(benchmark::State& state) {
  const char* named = std::getenv("CORVELLE_BENCH_FILE");
  const std::string file =
      named && *named ? named : corvelle::bench::BenchProgramPath(kArcProgramLines);
  RunFigures window, engine;
  for (auto _ : state) {
    engine = corvelle::bench::RunInFreshProcess("engine", file);
    window = corvelle::bench::RunInFreshProcess("window", file);
    for (const RunFigures* run : {&engine, &window})
      if (!run->Ok) {
        gCaseFailed = true;
        state.SkipWithError(run->Error.c_str());
        return;
      }
    state.SetIterationTime(window.Value("seconds"));
  }
  const double seconds = window.Value("seconds");
  const double bare = window.Value("bare_seconds");
  const double drawn = window.Value("progress_drawn_seconds");
  const double cursor = window.Value("wait_cursor_seconds");
  const double menu = window.Value("menu_gone_seconds");
  state.counters["window_s"] = seconds;
  state.counters["engine_s"] = engine.Value("seconds");
  state.counters["bare_s"] = bare;
  state.counters["still_s"] = window.Value("still_seconds");
  state.counters["wait_cursor_at_s"] = cursor;
  state.counters["progress_drawn_s"] = drawn;
  state.counters["menu_gone_s"] = menu;
  const bool pass =
      bare <= kBareTargetSeconds && menu >= 0 && menu <= kBareTargetSeconds &&
      (seconds <= kProgressDueSeconds || (drawn >= 0 && drawn <= kProgressDueSeconds));
  state.counters["pass"] = pass ? 1 : 0;
  state.SetLabel("ready to start " + Fixed(seconds) + " s, the preparation alone " +
                 Fixed(engine.Value("seconds")) + " s; menu gone at " + Fixed(menu) +
                 " s, wait cursor " + (cursor >= 0 ? "at " + Fixed(cursor) + " s" : "never") +
                 ", still without it " + Fixed(bare) + " s, progress " +
                 (drawn >= 0 ? "drawn at " + Fixed(drawn) + " s" : "never drawn") + ": " +
                 (pass ? "pass" : "FAIL"));
}

}  // namespace

int main(int argc, char** argv) {
  return corvelle::bench::FreshProcessProgramMain(
      argc, argv,
      [argc, argv](const std::string& name, const std::string& file) {
        return name == "engine" ? MeasureEngine(file) : MeasureWindow(file, argc, argv);
      },
      [] { corvelle::bench::RegisterFreshCase("BM_DncSendWindow", DncSendWindow); }, gCaseFailed);
}
