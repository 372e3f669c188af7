// The backplot window's bars as a machinist meets them: a picture on every
// button at the bar's size, the button's hint as its tool tip and no caption,
// Small/Large in the setup switching the pictures, every button on screen in a
// window 1024 pixels wide, and the cycle pictures of the setup dialog.
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSurfaceFormat>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <functional>
#include <map>
#include <set>

#include "backplot/toolbar_layout.h"
#include "backplot/ui/bplot_setup_dialog.h"
#include "backplot_feature_fixture.h"
#include "bplot_setup_controls.h"
#include "tests/shell/on_next_modal.h"

using namespace corvelle::backplot;
using namespace corvelle::backplot::testing;

namespace {

// Icon side in pixels with Small chosen in the setup; a window built with no LargePictures bit
// written shows this size, as everyButtonShowsInA1024PixelWindow checks.
constexpr int kSmall = 16;
constexpr int kLarge = 24;
// The window every bar must fit in: each offered button's rectangle has to lie inside a window
// resized to this width and height.
constexpr int kNarrowScreenWidth = 1024;
constexpr int kNarrowScreenHeight = 768;
// A picture has at least this many drawn pixels at 16 x 16.
constexpr int kMinDrawnPixels = 12;
// One picture per entry of kCycleBoxes; cyclePicturesBesideTheBoxes compares the number of labels
// it collected with this.
constexpr int kCyclePictures = 12;

// The buttons of the bars with the hints a machinist reads.
const std::map<QString, QString>& Hints() {
  // Built once on first call; keys are action object names and values the exact tool tips, and
  // everyButtonHasPictureHintAndNoCaption requires every key to be met on a bar, so a button added
  // to or removed from a bar needs its row here too.
  static const std::map<QString, QString> hints = {
      {"butZoom100", "Show all"},
      {"butZoomIn", "Zoom in"},
      {"butZoomOut", "Zoom out"},
      {"butXY", "XY plane view"},
      {"butZX", "ZX plane view"},
      {"butYZ", "YZ plane view"},
      {"butXYZ", "XYZ view"},
      {"butRefresh", "Refresh (Reload the CNC data)"},
      {"butClear1", "Clear the display"},
      {"butSetup", "Backplotter setup"},
      {"butLatheMode", "2 axis lathe view"},
      {"butWireEDMMode", "4 axis wire EDM view"},
      {"butPrintPlot", "Print"},
      {"butOverPlot", "Plot another program over this one"},
      {"butClose", "Close backplotter"},
      {"butStartReplay", "Redraw"},
      {"butPause", "Pause"},
      {"butRewind", "Go to start of program"},
      {"butPrevBlock", "Back one block"},
      {"butNextBlock", "Forward one block"},
      {"butNextTool", "Stop at next tool change"},
      {"butOptStop", "Stop on OpStops"},
      {"butHideRapids", "Hide rapid moves"},
      {"butHideCycleSymbols", "Hide cycle symbols"},
      {"butHideOpskips", "Hide opskip blocks"},
      {"butHideAxis", "Hide the axis symbol"},
      {"butShowCoordinates", "Hide the tool coordinates"},
      {"butHideRPR", "Hide reference point returns"},
      {"butHideToolSymbol", "Hide the tool symbol"},
  };
  return hints;
}

// Counts pixels with any alpha above zero: a fully transparent icon gives 0, a fully opaque 16 x
// 16 one gives 256.
int DrawnPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) ++n;
  return n;
}

// The bars whose buttons carry pictures (Box Limits has the lettered X, Y
// and Z switches; Overplot Slider only its slider).
std::vector<QToolBar*> PictureBars(TBPlot* w) {
  return {Bar(w, BarPanZoom), Bar(w, BarMisc), Bar(w, BarStepControls), Bar(w, BarControls)};
}

// Every plain button on `bar` the user is offered.
std::vector<QAction*> OfferedButtons(QToolBar* bar) {
  // Widget actions and separators are skipped, as are hidden actions such as butNoShow, so only
  // buttons the user can press are checked.
  std::vector<QAction*> out;
  for (QAction* a : bar->actions())
    if (a->isVisible() && !qobject_cast<QWidgetAction*>(a) && !a->isSeparator()) out.push_back(a);
  return out;
}

// The handler is armed before the Setup button is triggered, since the dialog opens inside that
// trigger; both callers close it with Set or Cancel.
void RunSetup(OpenBackplot& b, std::function<void(const SetupControls&)> act) {
  // Set when the handler met the dialog; the QVERIFY fails the test if no TBPlotSetup opened.
  auto seen = std::make_shared<bool>(false);
  corvelle::testing::OnNextModal<TBPlotSetup>(
      [act = std::move(act)](TBPlotSetup* d) { act(SetupControls(d)); }, seen);
  b.Button("butSetup")->trigger();
  QVERIFY(*seen);
}

}  // namespace

class BackplotBarsTest : public QObject {
  Q_OBJECT
 private slots:
  void everyButtonHasPictureHintAndNoCaption();
  void smallAndLargeSwitchThePictures();
  void everyButtonShowsInA1024PixelWindow();
  void cyclePicturesBesideTheBoxes();
};

void BackplotBarsTest::everyButtonHasPictureHintAndNoCaption() {
  OpenBackplot b;
  std::set<QString> seen;
  // For each offered button: its hint as tool tip, icon-only style, a non-null icon at the bar's
  // size with enough drawn pixels.
  for (QToolBar* bar : PictureBars(b.Window)) {
    for (QAction* a : OfferedButtons(bar)) {
      const QString name = a->objectName();
      const auto hint = Hints().find(name);
      QVERIFY2(hint != Hints().end(), qPrintable("a button without a known hint: " + name));
      QCOMPARE(a->toolTip(), hint->second);
      auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
      QVERIFY(button != nullptr);
      QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
      QVERIFY2(!a->icon().isNull(), qPrintable(name));
      const QImage picture = a->icon().pixmap(bar->iconSize()).toImage();
      QCOMPARE(picture.size(), bar->iconSize());
      QVERIFY2(DrawnPixels(picture) >= kMinDrawnPixels, qPrintable(name));
      seen.insert(name);
    }
  }
  // Equal sizes mean every name in Hints() appeared on some bar, so a row for a button no bar
  // offers fails here.
  QCOMPARE(seen.size(), Hints().size());
  // "No show" has no command: it is not offered.
  QVERIFY(!b.Button("butNoShow")->isVisible());
}

void BackplotBarsTest::smallAndLargeSwitchThePictures() {
  OpenBackplot b;
  // Large first, then Small, so the second pass proves switching back and not only the starting
  // state.
  for (const bool large : {true, false}) {
    RunSetup(b, [large](const SetupControls& d) {
      (large ? d.optTBLarge : d.optTBSmall)->setChecked(true);
      d.cmdSet->click();
    });
    const int side = large ? kLarge : kSmall;
    for (QToolBar* bar : PictureBars(b.Window)) {
      QCOMPARE(bar->iconSize(), QSize(side, side));
      for (QAction* a : OfferedButtons(bar)) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        QCOMPARE(button->iconSize(), QSize(side, side));
        // Asked at the button's size: an icon holding only a smaller image returns that smaller
        // size and fails the comparison.
        QCOMPARE(a->icon().pixmap(button->iconSize()).toImage().size(), QSize(side, side));
      }
    }
  }
}

void BackplotBarsTest::everyButtonShowsInA1024PixelWindow() {
  // Each pass builds its own window from stores written before construction, so the picture size
  // comes from the stored settings, not from the setup dialog.
  for (const bool large : {true, false}) {
    FeatureHost host;
    host.Text = kSquareProgram;
    SettingsStores stores = host.Stores();
    // Zero leaves LargePictures clear, giving small pictures.
    WriteToolbarSwB(stores, large ? ToolbarSwBBits::LargePictures : 0);
    auto* w = new TBPlot(host);
    w->resize(kNarrowScreenWidth, kNarrowScreenHeight);
    w->show();
    // The bars are laid out only once the window is exposed; checking earlier could find buttons
    // not yet placed.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Fails if the window was widened past 1024, where the bars would fit without proving
    // anything.
    QCOMPARE(w->width(), kNarrowScreenWidth);
    const int side = large ? kLarge : kSmall;
    QCOMPARE(Bar(w, BarStepControls)->iconSize(), QSize(side, side));
    for (QToolBar* bar : PictureBars(w)) {
      // Nothing behind the overflow arrow: the arrow is not shown.
      for (QToolButton* b :
           bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        QVERIFY2(!b->isVisible(), qPrintable(bar->windowTitle()));
      for (QAction* a : OfferedButtons(bar)) {
        QWidget* button = bar->widgetForAction(a);
        QVERIFY2(button != nullptr && button->isVisible(), qPrintable(a->objectName()));
        // The button's corner mapped into window coordinates; e.g. a 24-pixel button at x 1010
        // reaches x 1033, outside a window whose last column is 1023.
        const QRect inWindow(button->mapTo(w, QPoint(0, 0)), button->size());
        QVERIFY2(w->rect().contains(inWindow), qPrintable(a->objectName()));
      }
    }
    // The QPointer turns null once the window is deleted; QTRY_VERIFY runs the event loop until
    // the deferred deletion happens, before the next pass builds another window.
    const QPointer<TBPlot> closed(w);
    w->close();
    QTRY_VERIFY(closed.isNull());  // a closed window deletes itself
  }
}

void BackplotBarsTest::cyclePicturesBesideTheBoxes() {
  OpenBackplot b;
  QList<QImage> pictures;
  RunSetup(b, [&](const SetupControls& d) {
    for (const CycleBox& cycle : kCycleBoxes) {
      // Labels are named imgG plus the cycle's G-code number, e.g. imgG81 for a cycle whose GCode
      // is 81.
      auto* label = d->findChild<QLabel*>(QStringLiteral("imgG%1").arg(cycle.GCode));
      QVERIFY(label != nullptr);
      pictures << label->pixmap().toImage();
    }
    // Cancel closes the dialog without applying anything, leaving the setup as it was.
    d.cmdCancel->click();
  });
  QCOMPARE(pictures.size(), kCyclePictures);
  for (int i = 0; i < pictures.size(); ++i) {
    // Strictly more than the minimum here, where the button check accepts equal.
    QVERIFY(DrawnPixels(pictures[i]) > kMinDrawnPixels);
    // Each cycle has its own picture.
    for (int j = 0; j < i; ++j) QVERIFY(pictures[i] != pictures[j]);
  }
}

int main(int argc, char** argv) {
  // Set before QApplication is created so the backplot view's surfaces are made with this format.
  QSurfaceFormat::setDefaultFormat(BackplotView::DefaultFormat());
  QApplication app(argc, argv);
  BackplotBarsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "backplot_bars_test.moc"
