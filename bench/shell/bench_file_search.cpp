// Search for Files over a tree of 100,000 files (100 folders of 1,000): the
// folder walk alone, and the whole search in its window (list filled, events
// handled between entries), so a slowdown of either shows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

#include "appcore/window_services.h"
#include "shell/file_finder.h"
#include "shell/frmFileSearch1.h"

namespace {

// 100 folders of 1,000 files each make the 100,000 files every search should find.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;

struct Tree {
  QTemporaryDir dir;
  bool made = false;
};

// Built on the first call only, so both benchmarks walk the same tree and its making is outside
// their timing.
Tree& SharedTree() {
  static Tree tree = [] {
    Tree t;
    for (int f = 0; f < kFolders && t.dir.isValid(); ++f) {
      // Folder names are zero-padded to three digits, f000 to f099; the loop stops making folders
      // if the temporary directory is not valid.
      const QString folder = t.dir.path() + QString("/f%1").arg(f, 3, 10, QChar('0'));
      QDir().mkpath(folder);
      for (int i = 0; i < kFilesPerFolder; ++i) {
        QFile file(folder + QString("/p%1.nc").arg(i));
        // Opening for writing creates an empty file. If one fails, the tree is returned with
        // `made` false, so both benchmarks skip.
        if (!file.open(QIODevice::WriteOnly)) return t;
      }
    }
    t.made = t.dir.isValid();
    return t;
  }();
  return tree;
}

void BM_FileFinderWalk(benchmark::State& state) {
  Tree& tree = SharedTree();
  if (!tree.made) state.SkipWithError("cannot make the tree");
  long found = 0;
  for (auto _ : state) {
    corvelle::TFileFinder finder;
    // Reset on each iteration, so the counters report one walk's files, not the sum over all
    // iterations.
    found = 0;
    finder.ReportTo(
        [&](corvelle::TFileFinder&, const QString&, const QString&, const QFileInfo&) { ++found; });
    finder.SearchFor(corvelle::ParseFileMasks("*.nc"), tree.dir.path(), true);
    finder.Execute();
  }
  state.counters["files"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() * found);
}
BENCHMARK(BM_FileFinderWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchWindowLists(benchmark::State& state) {
  Tree& tree = SharedTree();
  if (!tree.made) state.SkipWithError("cannot make the tree");
  corvelle::FileSearchEnvironment environment;
  environment.startFolder = tree.dir.path();
  environment.masks = "*.nc";
  corvelle::TsearchInFiles1 window(nullptr, corvelle::ProgramServices(), environment);
  // The window lives on the stack, so closing it must not delete it.
  window.setAttribute(Qt::WA_DeleteOnClose, false);
  window.show();
  // Each iteration runs a whole scan in the shown window.
  for (auto _ : state) window.cmdScanClick();
  const int listed = window.findChild<QTreeWidget*>("listFiles")->topLevelItemCount();
  state.counters["files"] = listed;
  state.SetItemsProcessed(state.iterations() * listed);
}
BENCHMARK(BM_SearchWindowLists)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Defaults to offscreen so the benchmark runs without a display; a platform already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
