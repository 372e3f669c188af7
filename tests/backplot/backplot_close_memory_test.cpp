// Closing the backplot window gives the memory of its path back: a big
// program's path, frame plan and pick index are hundreds of megabytes that
// the heap would otherwise keep for good.
#include <QApplication>
#include <QPointer>
#include <QSurfaceFormat>
#include <QtTest>
#include <cstdio>
#include <fstream>
#include <string>

#include "backplot/ui/backplot_view.h"
#include "backplot_window_fixture.h"

using namespace corvelle::backplot;
using corvelle::backplot::testing::FakeHost;

namespace {

constexpr int kMoves = 600000;
constexpr int kViewSize = 400;
// What the process may still hold of the window, as a share of its path.
constexpr double kKeptShareOfPath = 0.25;

double ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
  return 0.0;
}

std::string StraightMoves(int moves) {
  std::string text = "G0 X0. Y0. Z1.\nG1 Z-1. F500.\n";
  char line[64];
  for (int i = 1; i <= moves; ++i) {
    std::snprintf(line, sizeof line, "X%.2f Y%.3f\n", (i % 1000) * 0.1, i * 0.001 + (i % 7) * 0.01);
    text += line;
  }
  return text;
}

// Opens the window on the host's program, waits for its picture and closes
// it as the user does; returns the path's bytes.
double OpenAndClose(FakeHost& host) {
  auto* w = new TBPlot(host);
  w->Surface()->setFixedSize(kViewSize, kViewSize);
  bool pictured = false;
  QObject::connect(w, &TBPlot::FrameDrawn, [&] {
    if (w->View().LastFrameSegments > 0 && !w->View().LastFrameCoarse) pictured = true;
  });
  w->show();
  QElapsedTimer clock;
  clock.start();
  while (!pictured && clock.elapsed() < 60000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  const double pathBytes = static_cast<double>(w->PathModel().PathBytes());
  const QPointer<TBPlot> closing(w);
  w->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  if (!closing.isNull()) return -1;
  return pictured ? pathBytes : 0.0;
}

}  // namespace

class BackplotCloseMemoryTest : public QObject {
  Q_OBJECT
 private slots:
  void closingTheWindowGivesItsMemoryBack() {
    FakeHost host;
    // The GL driver comes with the first window and stays: a small program
    // first, so that what is measured is the window's own.
    QVERIFY(OpenAndClose(host) > 0);
    host.Text = StraightMoves(kMoves);
    const double before = ResidentBytes();
    const double pathBytes = OpenAndClose(host);
    QVERIFY2(pathBytes > 0, "the window drew its picture and was deleted");
    const double kept = ResidentBytes() - before;
    QVERIFY2(kept < pathBytes * kKeptShareOfPath,
             qPrintable(QStringLiteral("still held after closing: %1 MB of a path of %2 MB")
                            .arg(kept / 1e6, 0, 'f', 1)
                            .arg(pathBytes / 1e6, 0, 'f', 1)));
  }
};

int main(int argc, char** argv) {
  QSurfaceFormat::setDefaultFormat(BackplotView::DefaultFormat());
  QApplication app(argc, argv);
  BackplotCloseMemoryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "backplot_close_memory_test.moc"
