// The self-running show: Ctrl+Alt+A starts it and asks it to end, its colour
// schemes come in turn from the first one, are not stored, and the show ends
// with its window however that is closed.
#include "backplot/ui/backplot_show.h"

#include <QComboBox>
#include <QLabel>
#include <QSurfaceFormat>

#include "backplot_feature_fixture.h"

using namespace corvelle::backplot;
using namespace corvelle::backplot::testing;

namespace {

constexpr std::int32_t kStoredBackground = 0x123456;
constexpr int kPassTimeoutMs = 30000;

void PressShowKey(TBPlot* w) {
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
}

// The window's colours, stored, so that a show that saved its own would be seen.
void StoreBackground(OpenBackplot& b) {
  BackplotSettings s;
  s.ColorBG = kStoredBackground;
  SettingsStores stores = b.Host.Stores();
  SaveSettings(s, stores);
  b.Reopen();
}

}  // namespace

class BackplotShowTest : public QObject {
  Q_OBJECT
 private slots:
  void keyStartsTheShowAndAgainClosesTheWindow();
  void newShowStartsWithTheFirstScheme();
  void endAskedDuringTheColourModesStopsThatLoop();
  void closingTheWindowEndsTheShow();
};

void BackplotShowTest::keyStartsTheShowAndAgainClosesTheWindow() {
  OpenBackplot b;
  StoreBackground(b);
  QCOMPARE(b.Window->CurrentSettings().ColorBG, kStoredBackground);
  b.Window->Show()->TimeScale = 0;
  PressShowKey(b.Window);
  QVERIFY(b.Window->View().ShowRunning);
  QCOMPARE(Child<QLabel>(b.Window, "staticInfo")->text(), QString(kShowRunningText));
  QTRY_COMPARE(b.Window->CurrentSettings().ColorBG, kShowColourSchemes[0].ColorBG);
  QCOMPARE(b.Window->CurrentSettings().ColorFeed, kShowColourSchemes[0].ColorFeed);
  // The second pass takes the next scheme.
  QTRY_COMPARE_WITH_TIMEOUT(b.Window->Show()->Passes(), 2, kPassTimeoutMs);
  QCOMPARE(b.Window->CurrentSettings().ColorBG, kShowColourSchemes[1].ColorBG);
  QCOMPARE(b.Window->CurrentSettings().ColorFeed, kShowColourSchemes[1].ColorFeed);

  PressShowKey(b.Window);
  QCOMPARE(Child<QLabel>(b.Window, "staticInfo")->text(), QString(kShowClosingText));
  QTRY_VERIFY_WITH_TIMEOUT(b.Window.isNull(), kPassTimeoutMs);
  // The show's colours were never stored.
  QCOMPARE(b.Reloaded().ColorBG, kStoredBackground);
}

void BackplotShowTest::newShowStartsWithTheFirstScheme() {
  OpenBackplot b;
  b.Window->Show()->TimeScale = 0;
  PressShowKey(b.Window);
  QTRY_COMPARE_WITH_TIMEOUT(b.Window->Show()->Passes(), 2, kPassTimeoutMs);
  PressShowKey(b.Window);
  QTRY_VERIFY_WITH_TIMEOUT(b.Window.isNull(), kPassTimeoutMs);

  b.Open();
  ChangeSettings(b.Window, [&](BackplotSettings& m) { m.ColorBG = kStoredBackground; });
  b.Window->Show()->TimeScale = 0;
  PressShowKey(b.Window);
  QTRY_COMPARE(b.Window->Show()->Passes(), 1);
  QCOMPARE(b.Window->CurrentSettings().ColorBG, kShowColourSchemes[0].ColorBG);
  QCOMPARE(b.Window->Show()->NextScheme(), 1);
}

void BackplotShowTest::endAskedDuringTheColourModesStopsThatLoop() {
  OpenBackplot b;
  Child<QComboBox>(b.Window, "comboColorChange")->setCurrentIndex(ColorNone);
  b.Window->Show()->TimeScale = 0;
  QList<int> modes;
  QObject::connect(Child<QComboBox>(b.Window, "comboColorChange"), &QComboBox::currentIndexChanged,
                   b.Window, [&modes, w = b.Window.data()](int item) {
                     modes << item;
                     if (item == ColorG91 && w->View().ShowRunning) w->ToggleShow();
                   });
  PressShowKey(b.Window);
  QTRY_VERIFY_WITH_TIMEOUT(b.Window.isNull(), kPassTimeoutMs);
  // Tool, feed, speed, G91, each followed by the mode the user had; no later mode.
  const QList<int> expected = {ColorByTool,  ColorNone, ColorByFeed, ColorNone,
                               ColorBySpeed, ColorNone, ColorG91,    ColorNone};
  QCOMPARE(modes, expected);
}

void BackplotShowTest::closingTheWindowEndsTheShow() {
  // At its own pace: the window is closed while the view spins.
  OpenBackplot b;
  PressShowKey(b.Window);
  QTRY_VERIFY(b.Window->View().RotX != 0);
  const double spun = b.Window->View().RotX;
  QVERIFY(spun != 0);
  BackplotShow* show = b.Window->Show();
  QVERIFY(show->Running());
  const QPointer<BackplotShow> showLeft(show);
  b.Window->close();
  QVERIFY(!show->Running() || b.Window.isNull());
  QTRY_VERIFY(b.Window.isNull());
  QVERIFY(showLeft.isNull());  // nothing of the show runs on: it went with its window
}

int main(int argc, char** argv) {
  QSurfaceFormat::setDefaultFormat(BackplotView::DefaultFormat());
  QApplication app(argc, argv);
  BackplotShowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "backplot_show_test.moc"
