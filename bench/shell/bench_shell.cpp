// Opening and saving a large program in a document window: a 3-million-line
// generated program (about 100 MB, or CORVELLE_BENCH_FILE) read into the editor
// control, and the editor's text written back through the safe save.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "bench_support.h"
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
double ResidentBytes() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
  }
  return 0;
}

void BM_LoadProgramIntoEditor(benchmark::State& state) {
  Documents& d = Shared();
  for (auto _ : state) {
    if (!d.child->LoadFile(d.program, false)) state.SkipWithError("cannot read the program");
  }
  state.SetBytesProcessed(state.iterations() * d.size);
  state.counters["lines"] = d.child->text1->lines();
  // The whole process's resident memory against the program's size.
  state.counters["memory_per_file_byte"] = ResidentBytes() / double(d.size);
}
BENCHMARK(BM_LoadProgramIntoEditor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveEditorFile(benchmark::State& state) {
  Documents& d = Shared();
  if (d.child->text1->length() == 0) d.child->LoadFile(d.program, false);
  const QTemporaryDir out;
  const QString target = out.path() + "/saved.nc";
  for (auto _ : state) {
    if (!d.form->SaveEditorFile(d.child->text1, target, true)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * QFileInfo(target).size());
}
BENCHMARK(BM_SaveEditorFile)->Unit(benchmark::kMillisecond)->UseRealTime();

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
