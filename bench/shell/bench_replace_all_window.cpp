// Replace All on a big program in the program's own windows, as a user runs
// it: the main window with the program open, the Find/Replace window over it,
// Find Next on "F400", "F450" as the replacement, Replace All answered "No"
// (from the beginning), timed from the click to the box that says how many
// were replaced. Beside it, in the same run, the engine's pass over the same
// text held in memory (the matches found and the new text built), and when
// the window's progress came up. Args: the hits in thousands of 8,192 (1, 4
// and 16 give 1.2, 4.9 and 19.6 MB); a program of four blocks per hit, of
// which one has the feed. Targets: the window's time grows linearly with the
// program (each fourfold about four times the time), the progress within half
// a second. Run it on an X display (xvfb-run with QT_QPA_PLATFORM=xcb).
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
#include <memory>
#include <string>

#include "editing/engines/find_editor.h"
#include "editing/engines/find_replace.h"
#include "editing/find_ui/frmFindRep.h"
#include "platform/message_service.h"
#include "platform/registry_store.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace {

constexpr int kHitsPerArg = 8192;
constexpr int kBlocksPerHit = 4;
constexpr int kProgressTargetMs = 500;

bool Small() { return !qEnvironmentVariableIsEmpty("CORVELLE_BENCH_SMALL"); }

std::string Program(int hits) {
  std::string text;
  char line[96];
  for (int i = 0; i < hits * kBlocksPerHit; ++i) {
    const int n =
        std::snprintf(line, sizeof line, "N%d G1 X%.3f Y%.3f Z-1.5%s\r\n", i + 1, (i % 977) * 0.125,
                      (i % 613) * 0.25, i % kBlocksPerHit ? "" : " F400");
    text.append(line, static_cast<std::size_t>(n));
  }
  return text;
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
  QTemporaryDir config, files;
  std::unique_ptr<corvelle::TMainForm> form;
  QsciScintilla* editor = nullptr;
  corvelle::TfindReplace* find = nullptr;

  bool Open(const std::string& program) {
    qputenv("CORVELLE_CONFIG_DIR", config.path().toLocal8Bit());
    {
      corvelle::platform::RegistryStore store(QDir(config.path()).filePath("registry.reg"));
      store.WriteDword("\\Software\\Corvelle9", "Release", 900);
      if (!store.Save()) return false;
    }
    const QString path = files.filePath("feeds.nc");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(program.data(), static_cast<qint64>(program.size())) < 0)
      return false;
    file.close();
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
double EngineMs(const std::string& program) {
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
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void BM_ReplaceAllWindow(benchmark::State& state) {
  const int hits = static_cast<int>(state.range(0)) * (Small() ? kHitsPerArg / 64 : kHitsPerArg);
  const std::string program = Program(hits);
  Answers answers;
  corvelle::platform::MessageService* before = corvelle::platform::SetMessageService(&answers);
  double windowMs = 0, progressMs = -1;
  {
    ReplaceWindow w;
    if (!w.Open(program)) {
      corvelle::platform::SetMessageService(before);
      state.SkipWithError("the window did not find the first F400");
      return;
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* bar = qobject_cast<QProgressDialog*>(top);
        if (bar && bar->isVisible() && progressMs < 0)
          progressMs = static_cast<double>(answers.clock.nsecsElapsed()) / 1e6;
      }
    });
    poll.start(0);
    for (auto _ : state) {
      QTest::mouseClick(w.find->findChild<QPushButton*>("cmdRepAll"), Qt::LeftButton);
      windowMs = answers.endedMs;
      state.SetIterationTime(windowMs / 1000.0);
    }
    poll.stop();
    if (answers.last != QString("%1 occurrences were replaced.").arg(hits))
      state.SkipWithError(qPrintable("the window said: " + answers.last));
  }
  corvelle::platform::SetMessageService(before);
  const double engineMs = EngineMs(program);
  state.counters["hits"] = hits;
  state.counters["program_MB"] = static_cast<double>(program.size()) / 1e6;
  state.counters["window_ms"] = windowMs;
  state.counters["engine_ms"] = engineMs;
  state.counters["x_engine"] = engineMs > 0 ? windowMs / engineMs : 0;
  state.counters["progress_ms"] = progressMs;
  std::string label = "progress ";
  label += progressMs < 0 ? "never shown" : std::to_string(static_cast<int>(progressMs)) + " ms";
  label += progressMs >= 0 && progressMs <= kProgressTargetMs ? " (target 500 ms: pass)"
           : windowMs > kProgressTargetMs                     ? " (target 500 ms: FAIL)"
                                                              : "";
  state.SetLabel(label);
}
BENCHMARK(BM_ReplaceAllWindow)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
