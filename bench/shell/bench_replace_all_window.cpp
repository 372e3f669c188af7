// Replace All on a big program in the program's own windows, as a user runs
// it, each figure in a fresh process: the main window with the program open,
// the Find/Replace window over it, Find Next on "F400", "F450" as the
// replacement, Replace All answered "No" (from the beginning), timed from the
// click to the box that says how many were replaced, and when the window's
// progress came up. Beside it, in a fresh process of its own, the engine's
// pass over the same text held in memory (the matches found and the new text
// built). The least of three runs of each stands. Args: the hits in units of
// 8,192 (1, 4 and 16 give 1.2, 4.9 and 19.6 MB); a program of four blocks per
// hit, of which one has the feed. Targets: the window's time grows linearly
// with the program (each fourfold about four times the time), the progress
// within half a second. Run it on an X display (xvfb-run, QT_QPA_PLATFORM=xcb).
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_support.h"
#include "editing/engines/find_editor.h"
#include "editing/engines/find_replace.h"
#include "editing/find_ui/frmFindRep.h"
#include "fresh_process_program_main.h"
#include "fresh_process_run.h"
#include "platform/message_service.h"
#include "platform/registry_store.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace {

using corvelle::bench::RunFigures;

constexpr int kHitsPerArg = 8192;
constexpr int kBlocksPerHit = 4;
constexpr int kProgressTargetMs = 500;
constexpr int kRuns = 3;

bool Small() { return !qEnvironmentVariableIsEmpty("CORVELLE_BENCH_SMALL"); }

// A program of `hits` feeds, written once into the temporary folder.
std::string ProgramPath(int hits) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("corvelle-bench-feeds-" + std::to_string(hits) + ".nc");
  if (std::filesystem::exists(path)) return path.string();
  std::string text;
  char line[96];
  for (int i = 0; i < hits * kBlocksPerHit; ++i) {
    const int n =
        std::snprintf(line, sizeof line, "N%d G1 X%.3f Y%.3f Z-1.5%s\r\n", i + 1, (i % 977) * 0.125,
                      (i % 613) * 0.25, i % kBlocksPerHit ? "" : " F400");
    text.append(line, static_cast<std::size_t>(n));
  }
  const std::string partial = path.string() + ".part";
  std::ofstream(partial, std::ios::binary) << text;
  std::filesystem::rename(partial, path);
  return path.string();
}

// Answers Replace All's question "No" (from the beginning) and notes when the
// box that closes the run comes.
class Answers : public corvelle::platform::MessageService {
 public:
  corvelle::platform::MessageButton Show(const corvelle::platform::MessageRequest& r) override {
    if (r.icon == corvelle::platform::MessageIcon::Question) {
      clock.start();
      return corvelle::platform::kNo;
    }
    endedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    last = r.text;
    return corvelle::platform::kOk;
  }
  QElapsedTimer clock;
  double endedMs = 0;
  QString last;
};

struct ReplaceWindow {
  QTemporaryDir config;
  std::unique_ptr<corvelle::TMainForm> form;
  QsciScintilla* editor = nullptr;
  corvelle::TfindReplace* find = nullptr;

  bool Open(const QString& path) {
    qputenv("CORVELLE_CONFIG_DIR", config.path().toLocal8Bit());
    {
      corvelle::platform::RegistryStore store(QDir(config.path()).filePath("registry.reg"));
      store.WriteDword("\\Software\\Corvelle9", "Release", 900);
      if (!store.Save()) return false;
    }
    corvelle::SetProgramArguments({path});
    form = std::make_unique<corvelle::TMainForm>();
    form->FormCreate();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) return false;
    corvelle::TMDIChild* child = form->ActiveChild();
    if (!child) return false;
    editor = child->Editor();
    find = form->findChild<corvelle::TfindReplace*>("findReplace");
    if (!find) return false;
    find->show();
    find->findChild<QComboBox*>("ddmruFind")->setEditText("F400");
    find->findChild<QComboBox*>("ddmruReplace")->setEditText("F450");
    QTest::mouseClick(find->findChild<QPushButton*>("cmdFindNext"), Qt::LeftButton);
    return find->findChild<QPushButton*>("cmdRepAll")->isEnabled();
  }
  ~ReplaceWindow() {
    if (form) {
      for (corvelle::TMDIChild* child : form->Children()) child->SetModified(false);
      form->close();
    }
  }
};

// The engine alone on the same text: every match found and the new text made.
int MeasureEngine(const std::string& file) {
  const std::string program = corvelle::bench::ReadWholeFile(file);
  corvelle::BufferEditor editor(program);
  corvelle::FindRequest request;
  request.findText = "F400";
  request.replaceText = "F450";
  request.context = corvelle::NcContext("(");
  QElapsedTimer clock;
  clock.start();
  const corvelle::ReplacePlan plan = corvelle::PlanReplaceAll(editor, request, false);
  const std::string result = corvelle::ReplacedText(program, plan, request.replaceText);
  benchmark::DoNotOptimize(result.data());
  corvelle::bench::PrintFigures({{"seconds", static_cast<double>(clock.nsecsElapsed()) / 1e9},
                                 {"hits", static_cast<double>(plan.matches.size())}});
  return 0;
}

// The window: Replace All clicked, until the box that ends it.
int MeasureWindow(const std::string& file, int hits, int argc, char** argv) {
  QApplication app(argc, argv);
  Answers answers;
  corvelle::platform::SetMessageService(&answers);
  ReplaceWindow w;
  if (!w.Open(QString::fromStdString(file))) return 1;
  double progressMs = -1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* bar = qobject_cast<QProgressDialog*>(top);
      if (bar && bar->isVisible() && progressMs < 0)
        progressMs = static_cast<double>(answers.clock.nsecsElapsed()) / 1e6;
    }
  });
  poll.start(0);
  QTest::mouseClick(w.find->findChild<QPushButton*>("cmdRepAll"), Qt::LeftButton);
  poll.stop();
  corvelle::bench::PrintFigures(
      {{"seconds", answers.endedMs / 1000.0},
       {"progress_ms", progressMs},
       {"said_hits",
        answers.last == QString("%1 occurrences were replaced.").arg(hits) ? 1.0 : 0.0}});
  std::fflush(nullptr);
  std::_Exit(0);  // the teardown is no part of the figures
}

// The first write into a big document: "Replace, then Find" on the first
// hit Find Next selected, or a key typed over that hit in the editor (the
// reference), each in a fresh process, until the editor has drawn it; and
// what the process holds more after it.
int MeasureFirstWrite(const std::string& file, bool key, int argc, char** argv) {
  QApplication app(argc, argv);
  ReplaceWindow w;
  if (!w.Open(QString::fromStdString(file))) return 1;
  if (key) {
    w.find->hide();
    w.editor->setFocus();
  }
  QApplication::processEvents();
  struct Painted : QObject {
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) painted = true;
      return false;
    }
  } painted;
  w.editor->viewport()->installEventFilter(&painted);
  const std::string before = w.editor->text(0).toStdString();
  const double resident = corvelle::bench::StatusBytes("VmRSS");
  QElapsedTimer clock;
  clock.start();
  if (key)
    QTest::keyClick(w.editor, Qt::Key_X);
  else
    QTest::mouseClick(w.find->findChild<QPushButton*>("cmdRepFind"), Qt::LeftButton);
  while (!painted.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  corvelle::bench::PrintFigures(
      {{"seconds", seconds},
       {"grown_bytes", corvelle::bench::StatusBytes("VmRSS") - resident},
       {"written", w.editor->text(0).toStdString() != before ? 1.0 : 0.0}});
  std::fflush(nullptr);
  std::_Exit(0);
}

// About 100 MB of the feed program: the size of the generator's program.
constexpr int kFirstWriteHits = 88 * kHitsPerArg;
constexpr double kFirstWriteTargetTimesKey = 2.0;

bool gCaseFailed = false;

void BM_FirstReplaceWindow(benchmark::State& state) {
  const std::string file = ProgramPath(Small() ? kHitsPerArg / 64 : kFirstWriteHits);
  RunFigures replace, key;
  for (auto _ : state) {
    replace = corvelle::bench::RunInFreshProcess("first-replace", file);
    key = corvelle::bench::RunInFreshProcess("first-key", file);
    for (const RunFigures* r : {&replace, &key})
      if (!r->Ok || r->Value("written") == 0) {
        gCaseFailed = true;
        state.SkipWithError(r->Ok ? "the first write changed nothing" : r->Error.c_str());
        return;
      }
    state.SetIterationTime(replace.Value("seconds"));
  }
  const double replaceMs = replace.Value("seconds") * 1000.0;
  const double keyMs = key.Value("seconds") * 1000.0;
  state.counters["program_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  state.counters["replace_ms"] = replaceMs;
  state.counters["key_ms"] = keyMs;
  state.counters["replace_grown_MB"] = replace.Value("grown_bytes") / 1e6;
  state.counters["key_grown_MB"] = key.Value("grown_bytes") / 1e6;
  const bool pass = replaceMs <= kFirstWriteTargetTimesKey * keyMs;
  state.SetLabel("first Replace " + std::to_string(static_cast<int>(replaceMs)) + " ms (+" +
                 std::to_string(static_cast<int>(replace.Value("grown_bytes") / 1e6)) +
                 " MB), a key typed there " + std::to_string(static_cast<int>(keyMs)) + " ms (+" +
                 std::to_string(static_cast<int>(key.Value("grown_bytes") / 1e6)) +
                 " MB), target within twice the key: " + (pass ? "pass" : "FAIL"));
}

void BM_ReplaceAllWindow(benchmark::State& state) {
  const int hits = static_cast<int>(state.range(0)) * (Small() ? kHitsPerArg / 64 : kHitsPerArg);
  const std::string file = ProgramPath(hits);
  RunFigures window, engine;
  for (auto _ : state) {
    // The least of a few runs of each: the figures of a busy machine.
    for (int run = 0; run < kRuns; ++run) {
      const RunFigures w =
          corvelle::bench::RunInFreshProcess("window-" + std::to_string(hits), file);
      const RunFigures e = corvelle::bench::RunInFreshProcess("engine", file);
      for (const RunFigures* r : {&w, &e})
        if (!r->Ok) {
          gCaseFailed = true;
          state.SkipWithError(r->Error.c_str());
          return;
        }
      if (run == 0 || w.Value("seconds") < window.Value("seconds")) window = w;
      if (run == 0 || e.Value("seconds") < engine.Value("seconds")) engine = e;
    }
    state.SetIterationTime(window.Value("seconds"));
  }
  if (window.Value("said_hits") == 0 || engine.Value("hits") != hits) {
    gCaseFailed = true;
    state.SkipWithError("the window or the engine did not replace every F400");
    return;
  }
  const double windowMs = window.Value("seconds") * 1000.0;
  const double engineMs = engine.Value("seconds") * 1000.0;
  const double progressMs = window.Value("progress_ms");
  state.counters["hits"] = hits;
  state.counters["program_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  state.counters["window_ms"] = windowMs;
  state.counters["engine_ms"] = engineMs;
  state.counters["x_engine"] = engineMs > 0 ? windowMs / engineMs : 0;
  state.counters["progress_ms"] = progressMs;
  std::string label = "window " + std::to_string(static_cast<int>(windowMs)) + " ms, engine " +
                      std::to_string(static_cast<int>(engineMs)) + " ms; progress ";
  label += progressMs < 0 ? "never shown" : std::to_string(static_cast<int>(progressMs)) + " ms";
  label += progressMs >= 0 && progressMs <= kProgressTargetMs ? " (target 500 ms: pass)"
           : windowMs > kProgressTargetMs                     ? " (target 500 ms: FAIL)"
                                                              : "";
  state.SetLabel(label);
}
}  // namespace

int main(int argc, char** argv) {
  return corvelle::bench::FreshProcessProgramMain(
      argc, argv,
      [argc, argv](const std::string& name, const std::string& file) {
        if (name == "engine") return MeasureEngine(file);
        if (name.rfind("first-", 0) == 0)
          return MeasureFirstWrite(file, name == "first-key", argc, argv);
        return MeasureWindow(file, std::stoi(name.substr(name.find('-') + 1)), argc, argv);
      },
      [] {
        corvelle::bench::RegisterFreshCase("BM_ReplaceAllWindow", BM_ReplaceAllWindow)
            ->Arg(1)
            ->Arg(4)
            ->Arg(16);
        corvelle::bench::RegisterFreshCase("BM_FirstReplaceWindow", BM_FirstReplaceWindow);
      },
      gCaseFailed);
}
