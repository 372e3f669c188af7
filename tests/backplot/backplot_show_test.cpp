// The self-running show: Ctrl+Alt+A starts it and asks it to end, its colour
// schemes come in turn from the first one, are not stored, and the show ends
// with its window however that is closed.
#include "backplot/ui/backplot_show.h"

#include <QComboBox>
#include <QLabel>
#include <QSurfaceFormat>
#include <map>
#include <string>

#include "backplot_feature_fixture.h"

using namespace corvelle::backplot;
using namespace corvelle::backplot::testing;

namespace {

constexpr std::int32_t kStoredBackground = 0x123456;
constexpr int kPassTimeoutMs = 30000;
// The show steps its replay forward and back by these many blocks; a program
// longer than that leaves the replay part way.
constexpr int kShowStepsForward = 50;
constexpr int kShowStepsBack = 40;
constexpr int kLongProgramBlocks = 60;

std::string LongProgram() {
  std::string text = "G0 X0. Y0.\n";
  for (int i = 1; i <= kLongProgramBlocks; ++i)
    text += "G1 X" + std::to_string(i) + ". Y" + std::to_string(i % 2) + ". F100.\n";
  return text;
}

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
  void aPassShowsTheHiddenElementsAgainAndReplaysTheWholePath();
};

void BackplotShowTest::keyStartsTheShowAndAgainClosesTheWindow() {
  OpenBackplot b;
  StoreBackground(b);
  QCOMPARE(b.Window->CurrentSettings().ColorBG, kStoredBackground);
  b.Window->Show()->SetTimeScale(0);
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
  b.Window->Show()->SetTimeScale(0);
  PressShowKey(b.Window);
  QTRY_COMPARE_WITH_TIMEOUT(b.Window->Show()->Passes(), 2, kPassTimeoutMs);
  PressShowKey(b.Window);
  QTRY_VERIFY_WITH_TIMEOUT(b.Window.isNull(), kPassTimeoutMs);

  b.Open();
  ChangeSettings(b.Window, [&](BackplotSettings& m) { m.ColorBG = kStoredBackground; });
  b.Window->Show()->SetTimeScale(0);
  PressShowKey(b.Window);
  QTRY_COMPARE(b.Window->Show()->Passes(), 1);
  QCOMPARE(b.Window->CurrentSettings().ColorBG, kShowColourSchemes[0].ColorBG);
  QCOMPARE(b.Window->Show()->NextScheme(), 1);
}

void BackplotShowTest::endAskedDuringTheColourModesStopsThatLoop() {
  OpenBackplot b;
  Child<QComboBox>(b.Window, "comboColorChange")->setCurrentIndex(ColorNone);
  b.Window->Show()->SetTimeScale(0);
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

void BackplotShowTest::aPassShowsTheHiddenElementsAgainAndReplaysTheWholePath() {
  OpenBackplot b(LongProgram());
  b.Window->Show()->SetTimeScale(0);
  // Each hide button the show presses, and where each replay it starts begins.
  const char* kHidden[] = {"butHideRapids", "butHideAxis", "butHideCycleSymbols"};
  std::map<std::string, QList<bool>> toggles;
  for (const char* name : kHidden) {
    QAction* button = Child<QAction>(b.Window, name);
    QVERIFY(!button->isChecked());
    QObject::connect(button, &QAction::toggled, b.Window,
                     [&toggles, name](bool down) { toggles[name] << down; });
  }
  QList<int> replayStarts;
  QObject::connect(Child<QAction>(b.Window, "butStartReplay"), &QAction::triggered, b.Window,
                   [&replayStarts, w = b.Window.data()] { replayStarts << w->View().ReplayStep; });
  PressShowKey(b.Window);
  QTRY_COMPARE_WITH_TIMEOUT(b.Window->Show()->Passes(), 2, kPassTimeoutMs);

  QCOMPARE(toggles["butHideRapids"], (QList<bool>{true, false, true, false}));
  QCOMPARE(toggles["butHideAxis"],
           (QList<bool>{true, false, true, false, true, false, true, false}));
  QCOMPARE(toggles["butHideCycleSymbols"], (QList<bool>{true, false}));
  for (const char* name : kHidden) QVERIFY(!Child<QAction>(b.Window, name)->isChecked());
  // The first replay starts where the steps left it; the second, at full
  // speed, from the whole path.
  QVERIFY(replayStarts.size() >= 2);
  QCOMPARE(replayStarts[0], kShowStepsForward - kShowStepsBack);
  QCOMPARE(replayStarts[1], 0);
}

int main(int argc, char** argv) {
  QSurfaceFormat::setDefaultFormat(BackplotView::DefaultFormat());
  QApplication app(argc, argv);
  BackplotShowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "backplot_show_test.moc"
