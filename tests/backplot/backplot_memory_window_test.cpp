// Memory that runs out while a frame's arrays are made, as a user meets it:
// the window stays, says why its picture shows no path, and draws it again
// after Refresh once there is room. This program's allocator refuses large
// blocks when asked, so it runs alone.
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QtTest>
#include <cstdio>
#include <string>

#include "backplot_feature_fixture.h"
#include "tests/support/failing_allocation.h"

using namespace corvelle::backplot;
using corvelle::backplot::testing::Child;
using corvelle::backplot::testing::FeatureHost;
using corvelle::backplot::testing::ShowWithView;
using corvelle::test_support::RefusingLargeBlocks;

namespace {

constexpr int kViewSize = 200;
// A zigzag of this many feed moves, cut by the first tool and then again by
// the second: the frame's arrays and a replay's chunks are each far above
// the refused size, the blocks of the widgets and the paint far below it.
// The second tool's pass draws over the first, so that a replay draws from
// chunks of its own, and Next Tool jumps more chunks than a frame makes.
constexpr int kMoves = 150000;
constexpr std::size_t kRefusedFrom = std::size_t{256} << 10;

std::string TwoToolZigzag() {
  std::string pass = "G0 X0. Y0.\nG1 F100.\n";
  char line[48];
  for (int i = 1; i <= kMoves; ++i) {
    std::snprintf(line, sizeof line, "X%.3f Y%.3f\n", i * 0.001, (i % 2) * 5.0 + (i % 7) * 0.01);
    pass += line;
  }
  return "T1 M6\n" + pass + "T2 M6\n" + pass;
}

// Pixels of the picture that are not its background: the path drawn.
int PathPixels(const TBPlot* window) {
  const QImage frame = window->Surface()->grabFramebuffer();
  const float* bg = window->View().BackgroundColour;
  const QRgb background = qRgb(qRound(bg[0] * 255), qRound(bg[1] * 255), qRound(bg[2] * 255));
  return frame.width() * frame.height() -
         corvelle::backplot::testing::CountNear(frame, background, 1);
}

enum class Asker { Paint, ColourMode, Jump };

}  // namespace
Q_DECLARE_METATYPE(Asker)

class BackplotMemoryWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void frameArraysOutOfMemoryLeaveALiveWindowThatSaysSo_data();
  void frameArraysOutOfMemoryLeaveALiveWindowThatSaysSo();
};

void BackplotMemoryWindowTest::frameArraysOutOfMemoryLeaveALiveWindowThatSaysSo_data() {
  QTest::addColumn<Asker>("asker");
  // An expose or a resize: the paint makes the arrays itself.
  QTest::newRow("a paint") << Asker::Paint;
  // A colour mode chosen: they are made before the frame, under a progress.
  QTest::newRow("a colour mode") << Asker::ColourMode;
  // Next Tool far into a replay: its chunks are made before its frame.
  QTest::newRow("a replay's jump") << Asker::Jump;
}

void BackplotMemoryWindowTest::frameArraysOutOfMemoryLeaveALiveWindowThatSaysSo() {
  QFETCH(Asker, asker);
  FeatureHost host;
  host.Text = TwoToolZigzag();
  const std::string document = host.Text;
  QPointer<TBPlot> window = new TBPlot(host);
  ShowWithView(window, kViewSize, kViewSize);
  Child<QAction>(window, "butHideAxis")->setChecked(true);
  QTRY_COMPARE(window->State(), PlotState::Ready);
  const int drawn = PathPixels(window);
  QVERIFY(drawn > 0);

  const int paintsBefore = window->PaintsThatMadeArrays();
  {
    const RefusingLargeBlocks noRoom(kRefusedFrom);
    if (asker == Asker::Paint) {
      window->PathChanged();
      window->Surface()->grabFramebuffer();
    } else if (asker == Asker::ColourMode) {
      auto* modes = Child<QComboBox>(window, "comboColorChange");
      modes->setCurrentIndex(modes->currentIndex() == ColorNone ? 0 : ColorNone);
    } else {
      Child<QAction>(window, "butNextTool")->trigger();
    }
    QTRY_COMPARE(window->State(), PlotState::Failed);
  }
  // The window stands, no box over it, and its picture says why it shows
  // no path; another frame does not try again.
  QVERIFY(window && window->isVisible());
  auto* notice = Child<QLabel>(window, "frameFailure");
  QVERIFY(notice != nullptr && notice->isVisible());
  QCOMPARE(notice->text(), QString::fromLatin1(kFrameOutOfMemoryText));
  QCOMPARE(PathPixels(window), 0);
  QCOMPARE(window->State(), PlotState::Failed);
  // A colour mode or a jump met the failure in its own work, before its
  // frame, and no paint tried again.
  if (asker != Asker::Paint) QCOMPARE(window->PaintsThatMadeArrays(), paintsBefore);
  // A jump that failed leaves the replay where it stood.
  QCOMPARE(window->View().ReplayStep, 0);
  QVERIFY(host.Messages.empty() && host.Errors.empty() && host.Informations.empty());
  QCOMPARE(host.Text, document);

  // With room again, Refresh draws the same picture as before.
  Child<QAction>(window, "butRefresh")->trigger();
  QTRY_COMPARE(window->State(), PlotState::Ready);
  QVERIFY(!notice->isVisible());
  QTRY_COMPARE(PathPixels(window), drawn);
  window->close();
  QTRY_VERIFY(window.isNull());
}

QTEST_MAIN(BackplotMemoryWindowTest)
#include "backplot_memory_window_test.moc"
