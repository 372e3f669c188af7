// The backplot window as the machinist works it: mouse navigation and the
// view commands, the replay buttons and timers, and Shift-click picking with
// its popup. Real events on the real window under a real GL context.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QSurfaceFormat>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <cmath>

#include "backplot/ui/backplot_view.h"
#include "backplot/ui/block_data_popup.h"
#include "backplot_feature_fixture.h"

using namespace corvelle::backplot;
using corvelle::backplot::testing::Bar;
using corvelle::backplot::testing::ChangePath;
using corvelle::backplot::testing::ChangeSettings;
using corvelle::backplot::testing::ChangeView;
using corvelle::backplot::testing::Child;
using corvelle::backplot::testing::FakeHost;
using corvelle::backplot::testing::LastStep;
using corvelle::backplot::testing::SetWindowPath;
using corvelle::backplot::testing::ShowWithView;
using corvelle::backplot::testing::StatusPanel;

namespace {

// The panel of the zoom-box figures: 600 x 300 over the box +/-10 (aspect 2:
// 40 model units across, 20 up; 15 pixels a unit).
constexpr int kPanelW = 600;
constexpr int kPanelH = 300;
// 600 pixels over 40 units and 300 over 20 both give 15, so a model unit is square on the screen
// and one scale serves both axes.
constexpr double kPixelsPerUnit = 15;
// Count and Bounds match these exactly on RGB. Yellow pixels appear only while a zoom box is
// dragged. The blue ones are where these tests' path segments are drawn.
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
// The line count EditorLines reports while a document is open.
constexpr int kLines = 40;

// A host with an editor: its line count, top line, caret and mark.
struct EditorHost : FakeHost {
  // The window reads this through EditorLines and writes it back through SetEditorTopLine when it
  // scrolls a marked line into view.
  int TopLine = 1;
  int Caret = 0;
  bool MarkOn = false;
  int MarkLine = 0;
  // Counts every SetBackplotMark call, whether it sets or clears the mark, so a test can tell that
  // a stretch of replay never touched the editor.
  int MarkChanges = 0;
  // Without a document it returns false and leaves count and top unwritten.
  bool EditorLines(QObject*, int* count, int* top) override {
    if (!HasDocument) return false;
    *count = kLines;
    *top = TopLine;
    return true;
  }
  void SetEditorTopLine(QObject*, int line) override { TopLine = line; }
  void SetEditorCaret(QObject*, int line) override { Caret = line; }
  void SetBackplotMark(QObject*, bool on, int line) override {
    MarkOn = on;
    MarkLine = line;
    ++MarkChanges;
  }
  std::string EditorLineText(QObject*, int line) override {
    return "N" + std::to_string(line) + " G1 X1.";
  }
};

// Only X, Y, flags, step and document line are set; every other field keeps the PointValues
// default.
PointValues Pt(double x, double y, std::uint32_t flags = 0, int step = 0, int line = 0) {
  PointValues p;
  p.X = x;
  p.Y = y;
  p.Flags = flags;
  p.Step = step;
  p.Line = line;
  return p;
}

// The mask drops the alpha byte of framebuffer pixels. Unlike CountNear there is no tolerance, so
// blended edge pixels of a line do not count.
int Count(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
  return n;
}

// Unites a 1 x 1 rectangle per matching pixel, so an absent colour leaves an empty QRect. right()
// is the last matching column, not one past it.
QRect Bounds(const QImage& image, QRgb colour) {
  QRect r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) r |= QRect(x, y, 1, 1);
  return r;
}

// sendEvent delivers at once, so the window's handler has run when this returns. `button` is the
// button that changed; `held` is the state after the event, which is the button on a press and
// none on a release.
void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, mods);
  QApplication::sendEvent(w, &e);
}

// One window with no document on a 600 x 300 panel, axis and tool symbol hidden, viewing the box
// +/-10 with no pan or rotation, so PixelOf's plain XY mapping holds.
struct Shown {
  EditorHost Host;
  TBPlot* Window = nullptr;
  explicit Shown(int w = kPanelW, int h = kPanelH) {
    // Set before the window is built, since the window reads it while opening.
    Host.HasDocument = false;
    Window = new TBPlot(Host);
    ShowWithView(Window, w, h);
    // Hiding the axis and the tool symbol keeps their pixels out of the colour counts and out of
    // the picks.
    Child<QAction>(Window, "butHideAxis")->setChecked(true);
    Child<QAction>(Window, "butHideToolSymbol")->setChecked(true);
    ChangeView(Window, [&](PlotViewState& m) {
      m.ViewLeft = m.ViewBottom = -10;
      m.ViewRight = m.ViewTop = 10;
      m.PanX = m.PanY = 0;
      m.RotX = m.RotY = m.RotZ = 0;
    });
  }
  // Only asks the window to close; nothing here waits for it to be deleted.
  ~Shown() {
    if (Window != nullptr) Window->close();
  }
  // Points with their steps; the step index as the builder leaves it.
  void SetPath(const std::vector<PointValues>& points) {
    // std::max keeps the step index at 0 when LastStep gives 0 or less, as for an empty point
    // list.
    SetWindowPath(Window, points, std::max(0, LastStep(points) - 1));
  }
  // Grabbing renders a frame. Tests call it and drop the image when they only need the path drawn
  // before they pick or measure.
  QImage Frame() { return Window->Surface()->grabFramebuffer(); }
  // The GL surface is the widget that takes the mouse and wheel events.
  QWidget* Panel() { return Window->Surface(); }
  // Pixel of model point (x, y) in the XY view.
  QPoint PixelOf(double x, double y) const {
    // The view box is widened by the aspect: 600 / 300 gives 2, so 40 units across and 20 up. For
    // model x 1 with no pan, (1 + 20) / 40 * 600 gives 315. Rows grow downward, so y is flipped:
    // model y 0 lands at 300 - 10 / 20 * 300 = 150. The pan is added to the model point before the
    // mapping.
    const double a = Window->View().ClientW / Window->View().ClientH;
    const double unitsX = (Window->View().ViewRight - Window->View().ViewLeft) * a;
    const double unitsY = Window->View().ViewTop - Window->View().ViewBottom;
    const double wx = x + Window->View().PanX, wy = y + Window->View().PanY;
    return QPoint(static_cast<int>(std::lround((wx - Window->View().ViewLeft * a) / unitsX *
                                               Window->View().ClientW)),
                  static_cast<int>(
                      std::lround(Window->View().ClientH - (wy - Window->View().ViewBottom) /
                                                               unitsY * Window->View().ClientH)));
  }
  // Press and release at one point with Shift held and no move between them, so no drag or zoom
  // box starts.
  void ShiftClick(QPoint at) {
    Mouse(Panel(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at, Qt::ShiftModifier);
    Mouse(Panel(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at, Qt::ShiftModifier);
  }
  // Overloads Panel() by argument: this one reads the text of status panel i.
  QString Panel(int i) const { return StatusPanel(Window, static_cast<std::size_t>(i))->text(); }
};

}  // namespace

// Each slot builds its own window, so no state carries from one test to the next.
class BackplotInteractionTest : public QObject {
  Q_OBJECT
 private slots:
  void zoomBoxDrawnThenZoomsAndCentres();
  void smallDragCentresOnTheRelease();
  void rightDragRotatesOneStepPerEvent();
  void cursorCoordinatesByView();
  void showAllFitsPathAwayFromTheOrigin();
  void showAllOfOnePointStaysFinite();
  void wheelAndZoomButtons();
  void viewButtonsSetTheirAngles();
  void latheAndWireModesRaiseTheirBoxButton();
  void boxLimitsFromTheEdits();
  void stepButtonsShowPanelsLightsAndMark();
  void fastReplayMovesPanelsOnly();
  void holdingForwardRepeats();
  void toolListLimitsTheDisplay();
  void shiftClickPicksDrawnSegmentsOnly();
  void secondPickRefillsThePopup();
  void debugSwitchReportsPicks();
  void refreshRebuildsAndKeepsTheReplay();
  void pickShowsTheToolInTheSpindle();
  void nextToolAndNextOptionalStopButtons();
};

void BackplotInteractionTest::zoomBoxDrawnThenZoomsAndCentres() {
  Shown s;
  s.SetPath({Pt(-9, 0), Pt(9, 0)});
  s.Frame();
  // The model point under the box centre (150, 125), before.
  const Point3 target = s.Window->UnprojectPoint(150, 125);
  Mouse(s.Panel(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {100, 100});
  Mouse(s.Panel(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {200, 150});
  QVERIFY2(Count(s.Frame(), kYellow) > 100, "the box is drawn while dragging");
  // The view is unchanged mid-drag: the zoom is applied only on the release.
  QCOMPARE(s.Window->View().ViewRight, 10.0);
  Mouse(s.Panel(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {200, 150});
  QCOMPARE(Count(s.Frame(), kYellow), 0);
  // The box spans 100 x 50 pixels, a sixth of each panel side, which would be 1.667 of the
  // half-width 10. The window is expected to make it 1.8 in both directions.
  QVERIFY(std::abs(s.Window->View().ViewRight - 10 * 0.18) < 1e-9);
  QVERIFY(std::abs(s.Window->View().ViewTop - 10 * 0.18) < 1e-9);
  // The box centre's model point must now sit at the panel centre, within two pixels.
  const QPoint centre = s.PixelOf(target.X, target.Y);
  QVERIFY2((centre - QPoint(kPanelW / 2, kPanelH / 2)).manhattanLength() <= 2,
           qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
}

void BackplotInteractionTest::smallDragCentresOnTheRelease() {
  Shown s;
  // A 50 x 2 pixel drag is expected to act as a centring click, not a zoom box. ViewRight stays 10
  // and the release point becomes the centre.
  const Point3 release = s.Window->UnprojectPoint(350, 102);
  Mouse(s.Panel(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {300, 100});
  Mouse(s.Panel(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {350, 102});
  Mouse(s.Panel(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {350, 102});
  QCOMPARE(s.Window->View().ViewRight, 10.0);
  const QPoint centre = s.PixelOf(release.X, release.Y);
  QVERIFY2((centre - QPoint(kPanelW / 2, kPanelH / 2)).manhattanLength() <= 2,
           qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
}

void BackplotInteractionTest::rightDragRotatesOneStepPerEvent() {
  Shown s;
  Mouse(s.Panel(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {300, 150});
  Mouse(s.Panel(), QEvent::MouseMove, Qt::NoButton, Qt::RightButton, {310, 150});
  // A 10-pixel move to the right turns Y by one 3-degree step rather than by an amount per pixel.
  QCOMPARE(s.Window->View().RotY, 3.0);
  QCOMPARE(s.Window->View().RotX, 0.0);
  // Two pixels more is no step.
  Mouse(s.Panel(), QEvent::MouseMove, Qt::NoButton, Qt::RightButton, {312, 150});
  QCOMPARE(s.Window->View().RotY, 3.0);
  Mouse(s.Panel(), QEvent::MouseMove, Qt::NoButton, Qt::RightButton, {312, 140});
  // Moving up, from row 150 to row 140, turns X the other way: minus 3.
  QCOMPARE(s.Window->View().RotX, -3.0);
  // Away from every plane view the cursor text is empty.
  QCOMPARE(Child<QLabel>(s.Window, "staticInfo1")->text(), QString());
  Mouse(s.Panel(), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {312, 140});
}

void BackplotInteractionTest::cursorCoordinatesByView() {
  Shown s;
  ChangeView(s.Window, [&](PlotViewState& m) {
    // The shown coordinates take the pan off the world point. World (1, 2) reads 1 - 0.5 = 0.5 and
    // 2 - (-1) = 3.
    m.PanX = 0.5;
    m.PanY = -1;
  });
  // World (1, 2) lies at pixel (315, 119); the pan is taken off.
  Mouse(s.Panel(), QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {315, 119});
  QCOMPARE(Child<QLabel>(s.Window, "staticInfo1")->text(), QStringLiteral(" X: 0.500,  Y: 3.000"));
  ChangeView(s.Window, [&](PlotViewState& m) { m.PanX = m.PanY = 0; });
  Mouse(s.Panel(), QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {315, 119});
  QCOMPARE(Child<QLabel>(s.Window, "staticInfo1")->text(), QStringLiteral(" X: 1.000,  Y: 2.000"));
  ChangeView(s.Window, [&](PlotViewState& m) {
    m.RotX = 90;
    m.RotY = 90;
  });
  Mouse(s.Panel(), QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {315, 119});
  // With X and Y turned 90 degrees the label names the plane it shows: the horizontal pixel reads
  // as Z and the vertical as X, with the same numbers as before.
  QCOMPARE(Child<QLabel>(s.Window, "staticInfo1")->text(), QStringLiteral(" Z: 1.000,  X: 2.000"));
}

void BackplotInteractionTest::showAllFitsPathAwayFromTheOrigin() {
  Shown s;
  s.SetPath({Pt(-130, -60), Pt(-100, -60), Pt(-100, -50), Pt(-130, -50)});
  // Show All fits the extents stored in the path, so they are set here to match the points.
  ChangePath(s.Window, [&](BackplotPath& m) {
    const double min[3] = {-130, -60, 0}, max[3] = {-100, -50, 0};
    m.SetPathExtents(min, max);
  });
  QCOMPARE(Count(s.Frame(), kBlue), 0);  // off the panel before
  Child<QAction>(s.Window, "butZoom100")->trigger();
  const QRect drawn = Bounds(s.Frame(), kBlue);
  QVERIFY(!drawn.isEmpty());
  // Centred, filling the panel but for the margin in the tighter direction
  // (30 x 10 on a 2 : 1 panel: the width decides).
  QVERIFY2(std::abs(drawn.center().x() - kPanelW / 2) <= 2 &&
               std::abs(drawn.center().y() - kPanelH / 2) <= 2,
           qPrintable(QStringLiteral("%1,%2").arg(drawn.center().x()).arg(drawn.center().y())));
  // The path is 30 by 10, a 3 : 1 shape on a 2 : 1 panel, so its width is what fits. It must fill
  // 510 to 570 of the 600 pixels.
  QVERIFY2(drawn.width() > kPanelW * 0.85 && drawn.width() < kPanelW * 0.95,
           qPrintable(QString::number(drawn.width())));
}

void BackplotInteractionTest::showAllOfOnePointStaysFinite() {
  Shown s;
  s.SetPath({Pt(3, 4)});
  ChangePath(s.Window, [&](BackplotPath& m) {
    const double at[3] = {3, 4, 0};
    m.SetPathExtents(at, at);
  });
  Child<QAction>(s.Window, "butZoom100")->trigger();
  // Zero-size extents do not shrink the view: it keeps its size of 10, the pan stays finite and
  // the point is centred.
  QCOMPARE(s.Window->View().ViewRight, 10.0);
  QVERIFY(std::isfinite(s.Window->View().PanX) && std::isfinite(s.Window->View().PanY));
  QVERIFY((s.PixelOf(3, 4) - QPoint(kPanelW / 2, kPanelH / 2)).manhattanLength() <= 2);
  // No path at all: the extents become 0.
  s.SetPath({});
  // Each pass inverts one axis to DBL_MAX / -DBL_MAX, the form of empty extents. It reads the
  // current extents first, so axes inverted earlier stay inverted.
  for (int a = 0; a < 3; ++a) {
    ChangePath(s.Window, [&](BackplotPath& m) {
      double min[3], max[3];
      for (int b = 0; b < 3; ++b) min[b] = m.Data().PathMin[b], max[b] = m.Data().PathMax[b];
      min[a] = DBL_MAX;
      max[a] = -DBL_MAX;
      m.SetPathExtents(min, max);
    });
  }
  Child<QAction>(s.Window, "butZoom100")->trigger();
  // After Show All each axis must have been reset to a pair that sums to 0, not left at the
  // inverted values.
  for (int a = 0; a < 3; ++a)
    QCOMPARE(s.Window->PathModel().Data().PathMin[a] + s.Window->PathModel().Data().PathMax[a],
             0.0);
  QCOMPARE(s.Window->View().ViewRight, 10.0);
}

void BackplotInteractionTest::wheelAndZoomButtons() {
  Shown s;
  QWheelEvent out(QPointF(300, 150), s.Panel()->mapToGlobal(QPointF(300, 150)), QPoint(),
                  QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(s.Panel(), &out);
  // One wheel notch back, a delta of -120, zooms out by 1.1: 10 becomes 11.
  QVERIFY(std::abs(s.Window->View().ViewRight - 11) < 1e-9);
  QWheelEvent in(QPointF(300, 150), s.Panel()->mapToGlobal(QPointF(300, 150)), QPoint(),
                 QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(s.Panel(), &in);
  // One notch forward zooms in by 0.9: 11 becomes 9.9.
  QVERIFY(std::abs(s.Window->View().ViewRight - 9.9) < 1e-9);
  Child<QAction>(s.Window, "butZoomIn")->trigger();
  // The buttons use the same factors: 9.9 * 0.9 = 8.91, then 8.91 * 1.1 = 9.801.
  QVERIFY(std::abs(s.Window->View().ViewRight - 9.9 * 0.9) < 1e-9);
  Child<QAction>(s.Window, "butZoomOut")->trigger();
  QVERIFY(std::abs(s.Window->View().ViewRight - 9.9 * 0.9 * 1.1) < 1e-9);
}

void BackplotInteractionTest::viewButtonsSetTheirAngles() {
  Shown s;
  // Only the XYZ button takes its angles from these settings; the other three have fixed angles.
  ChangeSettings(s.Window, [&](BackplotSettings& m) {
    m.ViewR0 = -30;
    m.ViewR1 = 10;
    m.ViewR2 = -120;
  });
  struct Case {
    QAction* button;
    double x, y, z;
  } cases[] = {{Child<QAction>(s.Window, "butZX"), -90, 0, 0},
               {Child<QAction>(s.Window, "butYZ"), 90, -180, 90},
               {Child<QAction>(s.Window, "butXYZ"), -30, 10, -120},
               {Child<QAction>(s.Window, "butXY"), 0, 0, 0}};
  // XY comes last and zeroes all three angles, so the spinner clicks below start from 0.
  for (const Case& c : cases) {
    QVERIFY(c.button->isEnabled());
    c.button->trigger();
    QCOMPARE(s.Window->View().RotX, c.x);
    QCOMPARE(s.Window->View().RotY, c.y);
    QCOMPARE(s.Window->View().RotZ, c.z);
  }
  // The rotation spinners turn by 2 degrees a click: X's upper half
  // backwards, Z's left half forwards, Y's right half forwards.
  auto click = [](QWidget* spinner, QPoint at) {
    QTest::mousePress(spinner, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(spinner, Qt::LeftButton, Qt::NoModifier, at);
  };
  QWidget* x = s.Window->findChild<QWidget*>("butXrot");
  QWidget* y = s.Window->findChild<QWidget*>("butYrot");
  QWidget* z = s.Window->findChild<QWidget*>("butZrot");
  click(x, {x->width() / 2, 2});
  QCOMPARE(s.Window->View().RotX, -2.0);
  click(x, {x->width() / 2, x->height() - 2});
  click(x, {x->width() / 2, x->height() - 2});
  // Two clicks on the lower half take X from -2 through 0 to 2.
  QCOMPARE(s.Window->View().RotX, 2.0);
  click(z, {2, z->height() / 2});
  QCOMPARE(s.Window->View().RotZ, 2.0);
  click(y, {y->width() - 2, y->height() / 2});
  QCOMPARE(s.Window->View().RotY, 2.0);
}

void BackplotInteractionTest::latheAndWireModesRaiseTheirBoxButton() {
  Shown s;
  // Without a document the window opened in the lathe view: leave it.
  if (Child<QAction>(s.Window, "butLatheMode")->isChecked())
    Child<QAction>(s.Window, "butLatheMode")->trigger();
  QVERIFY(!s.Window->View().LatheMode);
  QCheckBox* boxY = Child<QCheckBox>(s.Window, "butBoxY");
  QCheckBox* boxZ = Child<QCheckBox>(s.Window, "butBoxZ");
  boxY->click();
  boxZ->click();
  QVERIFY(boxY->isChecked() && boxZ->isChecked());
  Child<QAction>(s.Window, "butLatheMode")->trigger();
  QVERIFY(s.Window->View().LatheMode);
  // The lathe view turns X and Y by 90 and records the lathe plane in the start conditions.
  QCOMPARE(s.Window->View().RotX, 90.0);
  QCOMPARE(s.Window->View().RotY, 90.0);
  QVERIFY(s.Window->CurrentSettings().StartCond & StartCondBits::LathePlane);
  // In the lathe view the Y box is unchecked and disabled, while the Z box keeps its state.
  QVERIFY(!boxY->isEnabled() && !boxY->isChecked());
  QVERIFY(boxZ->isEnabled() && boxZ->isChecked());

  // Wire EDM mode clears the lathe view and its plane bit. It re-enables Y and unchecks and
  // disables Z.
  Child<QAction>(s.Window, "butWireEDMMode")->trigger();
  QVERIFY(s.Window->View().EDMMode && !s.Window->View().LatheMode);
  QVERIFY(!Child<QAction>(s.Window, "butLatheMode")->isChecked());
  QVERIFY(!(s.Window->CurrentSettings().StartCond & StartCondBits::LathePlane));
  QVERIFY(boxY->isEnabled());
  QVERIFY(!boxZ->isEnabled() && !boxZ->isChecked());
  Child<QAction>(s.Window, "butWireEDMMode")->trigger();
  // Leaving wire EDM mode gives the Z box back.
  QVERIFY(!s.Window->View().EDMMode && boxZ->isEnabled());
}

void BackplotInteractionTest::boxLimitsFromTheEdits() {
  Shown s;
  // The limit edits only matter in the defined-box colour mode.
  Child<QComboBox>(s.Window, "comboColorChange")->setCurrentIndex(ColorDefinedBox);
  QLineEdit* low = Child<QLineEdit>(s.Window, "barXLow");
  QLineEdit* high = Child<QLineEdit>(s.Window, "barXHigh");
  QVERIFY(!low->isEnabled());
  // An unchecked axis has no limit, which is -DBL_MAX below.
  QCOMPARE(s.Window->View().BoxMin[0], -DBL_MAX);
  Child<QCheckBox>(s.Window, "butBoxX")->click();
  QVERIFY(low->isEnabled() && high->isEnabled());
  QTest::keyClicks(low, "5x");
  QTest::keyClicks(high, "1");
  QCOMPARE(low->text(), QStringLiteral("5"));  // letters do not go in
  // 5 was typed low and 1 high, and the window stores them ordered: minimum 1, maximum 5.
  QCOMPARE(s.Window->View().BoxMin[0], 1.0);
  QCOMPARE(s.Window->View().BoxMax[0], 5.0);
  QCOMPARE(s.Window->View().BoxMin[1], -DBL_MAX);
  Child<QCheckBox>(s.Window, "butBoxX")->click();
  QVERIFY(!low->isEnabled());
  // Unchecking the axis puts its limits back to +/-DBL_MAX and disables the edits.
  QCOMPARE(s.Window->View().BoxMax[0], DBL_MAX);
}

namespace {

// Steps 1..4 along X on lines 10, 20, 30, 40; step 3 under G41 in G91 with
// its own feed; the end marker last.
std::vector<PointValues> ReplayPath() {
  std::vector<PointValues> p{Pt(-8, 0, 0, 0, 1)};
  for (int s = 1; s <= 4; ++s) {
    PointValues c = Pt(-8 + 3 * s, 0, 0, s, s * 10);
    c.Feed = 100 * s;
    c.Speed = 1500;
    c.Tool = 7;
    if (s == 3) c.Flags = PathFlagBits::CompensationLeft | PathFlagBits::Incremental;
    if (s == 4) c.Flags = PathFlagBits::CompensationRight;
    p.push_back(c);
  }
  p.push_back(Pt(4, 0, PathFlagBits::EndMarker, 5, 0));
  return p;
}

// Indexes of the status panels as these tests read them: incremental light, radius compensation,
// feed, spindle speed and tool.
constexpr int kIncPanel = 2;
constexpr int kRCompPanel = 3;
constexpr int kFeedPanel = 6;
constexpr int kSpeedPanel = 7;
constexpr int kToolPanel = 8;

// A panel counts as lit when its background is exactly the light-on colour.
bool Lit(const TBPlot* w, int panel) {
  return StatusPanel(w, static_cast<std::size_t>(panel))->palette().color(QPalette::Window) ==
         QColor::fromRgb(kLightOnColour);
}

}  // namespace

void BackplotInteractionTest::stepButtonsShowPanelsLightsAndMark() {
  Shown s;
  s.Host.HasDocument = true;
  s.Host.TopLine = 25;
  s.SetPath(ReplayPath());
  TBPlot* w = s.Window;
  // Nothing is replayed yet, so there is no step to go back to.
  QVERIFY(!Child<QAction>(w, "butPrevBlock")->isEnabled());
  Child<QAction>(w, "butNextBlock")->trigger();
  QCOMPARE(w->View().ReplayStep, 1);
  // Feed shows four decimals, speed one, and the tool number is left-aligned in eight characters.
  QCOMPARE(s.Panel(kFeedPanel), QStringLiteral("100.0000"));
  QCOMPARE(s.Panel(kSpeedPanel), QStringLiteral("1500.0"));
  QCOMPARE(s.Panel(kToolPanel), QStringLiteral("7       "));
  QVERIFY(s.Host.MarkOn);
  QCOMPARE(s.Host.MarkLine, 10);
  QCOMPARE(s.Host.Caret, 10);
  // Scrolling puts the marked line two lines below the top: 10 - 2 = 8.
  QCOMPARE(s.Host.TopLine, 8);  // above the view: two lines of context
  QVERIFY(Child<QAction>(w, "butPrevBlock")->isEnabled());
  QVERIFY(Child<QAction>(w, "butClear1")->isEnabled());

  Child<QAction>(w, "butNextBlock")->trigger();
  Child<QAction>(w, "butNextBlock")->trigger();
  // Step 3 is under G41 in G91: the arrow points left and the incremental light is on.
  QCOMPARE(s.Panel(kRCompPanel), QStringLiteral("< Radius Comp"));
  QVERIFY(Lit(w, kIncPanel));
  QVERIFY(Lit(w, kRCompPanel));
  QCOMPARE(s.Host.MarkLine, 30);
  // Space steps too, from anywhere in the window.
  QTest::keyClick(w->Surface(), Qt::Key_Space);
  QCOMPARE(w->View().ReplayStep, 4);
  // Step 4 is G42 without G91: the arrow points right and the incremental light goes off.
  QCOMPARE(s.Panel(kRCompPanel), QStringLiteral("Radius Comp >"));
  QVERIFY(!Lit(w, kIncPanel));
  // At the last step forward shows the same block again.
  Child<QAction>(w, "butNextBlock")->trigger();
  QCOMPARE(w->View().ReplayStep, 4);
  QCOMPARE(s.Host.MarkLine, 40);

  // Back shows the block taken back; at step 1 the button disables itself
  // and shows step 2's block.
  QTest::keyClick(w->Surface(), Qt::Key_Backspace);
  QCOMPARE(w->View().ReplayStep, 3);
  QCOMPARE(s.Host.MarkLine, 40);
  Child<QAction>(w, "butPrevBlock")->trigger();
  Child<QAction>(w, "butPrevBlock")->trigger();
  Child<QAction>(w, "butPrevBlock")->trigger();
  QCOMPARE(w->View().ReplayStep, 1);
  QVERIFY(!Child<QAction>(w, "butPrevBlock")->isEnabled());
  // At step 1 the panels show step 2's feed of 200, the block last taken back.
  QCOMPARE(s.Panel(kFeedPanel), QStringLiteral("200.0000"));
  QTest::keyClick(w->Surface(), Qt::Key_Backspace);  // disabled: nothing
  QCOMPARE(w->View().ReplayStep, 1);

  // Rewind takes the mark away; 100 % shows the whole path.
  Child<QAction>(w, "butRewind")->trigger();
  QVERIFY(!s.Host.MarkOn);
  Child<QAction>(w, "butNextBlock")->trigger();
  Child<QSpinBox>(w, "spinReplaySpeed")->setValue(100);
  Child<QAction>(w, "butStartReplay")->trigger();
  // At 100 % the start shows the whole path at once: step 0 and no timer running.
  QCOMPARE(w->View().ReplayStep, 0);
  QVERIFY(!Child<QTimer>(w, "BPTimer")->isActive());
}

void BackplotInteractionTest::fastReplayMovesPanelsOnly() {
  Shown s;
  s.Host.HasDocument = true;
  s.SetPath(ReplayPath());
  TBPlot* w = s.Window;
  Child<QSpinBox>(w, "spinReplaySpeed")->setValue(80);
  QCOMPARE(Child<QLabel>(w, "panSpinSpeedText")->text(), QStringLiteral("80%"));
  Child<QAction>(w, "butStartReplay")->trigger();
  QVERIFY(Child<QTimer>(w, "BPTimer")->isActive());
  // Taken after the start, so any mark change from here on would come from the replay itself.
  const int marks = s.Host.MarkChanges;  // the start takes the mark away once
  // QTRY polls while the replay timer advances the steps.
  QTRY_COMPARE(w->View().ReplayStep, 4);
  QCOMPARE(s.Panel(kFeedPanel), QStringLiteral("400.0000"));
  QVERIFY(!Lit(w, kIncPanel));
  // Fast replay shows step 4's G42 as the bare label, without an arrow.
  QCOMPARE(s.Panel(kRCompPanel), QStringLiteral("Radius Comp"));
  // The fast replay updated the panels but never set or cleared the editor mark.
  QCOMPARE(s.Host.MarkChanges, marks);
  Child<QAction>(w, "butPause")->trigger();
  QVERIFY(!Child<QTimer>(w, "BPTimer")->isActive());
  // A speed change while paused starts the replay again.
  Child<QSpinBox>(w, "spinReplaySpeed")->setValue(20);
  QVERIFY(Child<QTimer>(w, "BPTimer")->isActive());
  // At 20 % the timer runs at its own interval.
  QCOMPARE(Child<QTimer>(w, "BPTimer")->interval(), kReplayInterval20);
  Child<QAction>(w, "butPause")->trigger();
  // A speed typed into the box counts once complete: the old one erased with
  // Backspace (which steps back elsewhere in the window), the new one ended by Enter.
  auto* speed = Child<QSpinBox>(w, "spinReplaySpeed");
  const int stepBefore = w->View().ReplayStep;
  speed->setFocus();
  QTest::keyClick(speed, Qt::Key_End);
  // Three Backspaces clear the two digits of "20" from the end; they are keys to the spin box, not
  // steps back.
  for (int i = 0; i < 3; ++i) QTest::keyClick(speed, Qt::Key_Backspace);
  QTest::keyClicks(speed, "60");
  // Typing alone does not take effect; only Enter applies the value.
  QCOMPARE(Child<QLabel>(w, "panSpinSpeedText")->text(), QStringLiteral("20%"));  // not yet
  QTest::keyClick(speed, Qt::Key_Return);
  QCOMPARE(speed->value(), 60);
  QCOMPARE(Child<QLabel>(w, "panSpinSpeedText")->text(), QStringLiteral("60%"));
  // The replay restarted by the new speed may go on, but the Backspaces must not have stepped
  // back.
  QVERIFY(w->View().ReplayStep >= stepBefore);
  Child<QAction>(w, "butPause")->trigger();
}

void BackplotInteractionTest::holdingForwardRepeats() {
  Shown s;
  s.SetPath(ReplayPath());
  TBPlot* w = s.Window;
  // The repeat is on the tool button that shows the action, so the mouse goes to that widget.
  QWidget* button = Bar(w, BarStepControls)->widgetForAction(Child<QAction>(w, "butNextBlock"));
  QVERIFY(button != nullptr);
  QTest::mousePress(button, Qt::LeftButton);
  QVERIFY(Child<QTimer>(w, "RepeatTimer")->isActive());
  QCOMPARE(Child<QTimer>(w, "RepeatTimer")->interval(), kRepeatStartMs);
  // The first repeat fires after the start interval and steps to 1; each repeat then shortens the
  // interval by the decrement.
  QTRY_COMPARE_WITH_TIMEOUT(w->View().ReplayStep, 1, 2 * kRepeatStartMs);
  QCOMPARE(Child<QTimer>(w, "RepeatTimer")->interval(), kRepeatStartMs - kRepeatDecrementMs);
  QTest::mouseRelease(button, Qt::LeftButton);
  QVERIFY(!Child<QTimer>(w, "RepeatTimer")->isActive());
  // Releasing stops the repeat and restores the start interval for the next hold.
  QCOMPARE(Child<QTimer>(w, "RepeatTimer")->interval(), kRepeatStartMs);
  // The click's own step.
  QCOMPARE(w->View().ReplayStep, 2);
}

void BackplotInteractionTest::toolListLimitsTheDisplay() {
  Shown s;
  s.Host.HasDocument = true;
  s.SetPath(ReplayPath());
  TBPlot* w = s.Window;
  ChangePath(w, [&](BackplotPath& m) { m.SetToolList({{"Show All", 0, 0, 0}, {"T7", 2, 3, 20}}); });
  w->FillToolList();
  QCOMPARE(Child<QComboBox>(w, "comboTools")->count(), 2);
  Child<QComboBox>(w, "comboTools")->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which QComboBox emits only for a user's choice, so
  // the signal is emitted by hand.
  emit Child<QComboBox>(w, "comboTools")->activated(1);
  QCOMPARE(w->View().DrawStartIndex, 2);
  QCOMPARE(w->View().ReplayStep, 3);
  QCOMPARE(s.Host.MarkLine, 20);
  // Only the segments from point 2 up to step 3: x -2 .. 1.
  const QRect drawn = Bounds(s.Frame(), kBlue);
  // Drawing starts at point 2 (x -2) and stops with step 3 (x 1), so the blue bounds span just
  // those x.
  QVERIFY2(std::abs(drawn.left() - s.PixelOf(-2, 0).x()) <= 1 &&
               std::abs(drawn.right() - s.PixelOf(1, 0).x()) <= 1,
           qPrintable(QStringLiteral("%1..%2").arg(drawn.left()).arg(drawn.right())));
  emit Child<QComboBox>(w, "comboTools")->activated(0);
  QCOMPARE(w->View().DrawStartIndex, 0);
  // The first entry, Show All, puts both back to 0.
  QCOMPARE(w->View().ReplayStep, 0);
}

void BackplotInteractionTest::shiftClickPicksDrawnSegmentsOnly() {
  Shown s;
  s.Host.HasDocument = true;
  // The axis is shown here so that a click on its symbol can be proved to pick nothing.
  Child<QAction>(s.Window, "butHideAxis")->setChecked(false);
  // 0 -> 1 -> 2 feeds along y = -5; an arc of three points on line 7 up to
  // (6, 4); a rapid back along y = 4; the end marker.
  std::vector<PointValues> path{Pt(-9, -5, 0, 0, 1), Pt(-6, -5, 0, 1, 3), Pt(-3, -5, 0, 2, 4)};
  for (const auto& [x, y] : {std::pair{0.0, -4.0}, {4.0, -2.0}, {6.0, 4.0}}) {
    PointValues a = Pt(x, y, PathFlagBits::Arc, 3, 7);
    a.Feed = 80;
    a.Speed = 900;
    a.Tool = 2;
    path.push_back(a);
  }
  path.push_back(Pt(-9, 4, PathFlagBits::Rapid, 4, 8));
  path.push_back(Pt(-9, 4, PathFlagBits::EndMarker, 5, 0));
  s.SetPath(path);
  s.Frame();
  TBPlot* w = s.Window;

  // Empty background: no popup and no editor mark.
  s.ShiftClick(s.PixelOf(5, 7));  // background
  QVERIFY(w->BlockDataPopup() == nullptr);
  QVERIFY(!s.Host.MarkOn);
  s.ShiftClick(s.PixelOf(0.3, 0.3));  // the axis symbol at the origin
  QVERIFY(w->BlockDataPopup() == nullptr);

  // The first segment is its own block (line 3), the second the next one.
  s.ShiftClick(s.PixelOf(-7.5, -5));
  QVERIFY(w->BlockDataPopup() != nullptr);
  TBPlotShowData* popup = w->BlockDataPopup();
  QVERIFY(popup->isVisible());
  QVERIFY(popup->windowFlags() & Qt::FramelessWindowHint);
  QVERIFY(popup->windowFlags() & Qt::WindowStaysOnTopHint);
  QCOMPARE(Child<QLabel>(popup, "lblCoords")->text(),
           QStringLiteral("X: -6.0000,  Y: -5.0000  Z: 0.0000"));
  QCOMPARE(Child<QLabel>(popup, "lblBlock")->text(), QStringLiteral("N3 G1 X1."));
  // The line's letters are drawn whole: the box is as tall as its font's line.
  const QLabel* block = Child<QLabel>(popup, "lblBlock");
  // The label must be at least one font line tall, or the block text would be clipped.
  QVERIFY2(block->height() >= block->fontMetrics().height(),
           qPrintable(QString("%1 < %2").arg(block->height()).arg(block->fontMetrics().height())));
  QCOMPARE(popup->MoveType(), static_cast<int>(MoveFeed));
  // Pt set no feed for these points, and the popup shows "--" for it.
  QCOMPARE(Child<QLabel>(popup, "lblFRate")->text(), QStringLiteral("--"));
  QCOMPARE(s.Host.MarkLine, 3);
  s.ShiftClick(s.PixelOf(-4.5, -5));
  QCOMPARE(Child<QLabel>(popup, "lblCoords")->text(),
           QStringLiteral("X: -3.0000,  Y: -5.0000  Z: 0.0000"));
  QCOMPARE(s.Host.MarkLine, 4);

  // (2, -3) is the midpoint of the chord from (0, -4) to (4, -2). The coordinates shown are the
  // arc's last point, (6, 4).
  s.ShiftClick(s.PixelOf(2, -3));  // the arc's middle chord
  QCOMPARE(popup->MoveType(), static_cast<int>(MoveArc));
  QCOMPARE(Child<QLabel>(popup, "lblCoords")->text(),
           QStringLiteral("X: 6.0000,  Y: 4.0000  Z: 0.0000"));
  QCOMPARE(Child<QLabel>(popup, "lblFRate")->text(), QStringLiteral("80.0000"));
  QCOMPARE(Child<QLabel>(popup, "lblSSpd")->text(), QStringLiteral("900.0"));
  QCOMPARE(Child<QLabel>(popup, "lblToolNo")->text(), QStringLiteral("2       "));
  QCOMPARE(s.Host.MarkLine, 7);

  // The rapid runs from (6, 4) back to (-9, 4), so (0, 4) lies on it.
  s.ShiftClick(s.PixelOf(0, 4));  // the rapid
  QCOMPARE(popup->MoveType(), static_cast<int>(MoveRapid));
  QCOMPARE(s.Host.MarkLine, 8);

  // Hidden rapids cannot be picked: the popup keeps what it showed.
  Child<QLabel>(popup, "lblCoords")->clear();
  Child<QAction>(w, "butHideRapids")->setChecked(true);
  s.ShiftClick(s.PixelOf(0, 4));
  QCOMPARE(Child<QLabel>(popup, "lblCoords")->text(), QString());
  popup->close();
  // QTRY waits for the closed popup to be gone.
  QTRY_VERIFY(w->BlockDataPopup() == nullptr);
}

void BackplotInteractionTest::secondPickRefillsThePopup() {
  Shown s;
  s.SetPath({Pt(-9, 0, 0, 0, 1), Pt(-5, 0, 0, 1, 2), Pt(0, 0, 0, 2, 3), Pt(5, 0, 0, 3, 4),
             Pt(5, 0, PathFlagBits::EndMarker, 4, 0)});
  s.Frame();
  TBPlot* w = s.Window;
  s.ShiftClick(s.PixelOf(-2, 0));
  QPointer<TBPlotShowData> popup = w->BlockDataPopup();
  QVERIFY(popup);
  QTimer* closeTimer = Child<QTimer>(popup, "BPDataTimer1");
  QCOMPARE(closeTimer->interval(), TBPlotShowData::kCloseAfterMs);
  QVERIFY(closeTimer->isActive());
  // A second pick refills the same popup and starts its 90 seconds again.
  closeTimer->stop();
  s.ShiftClick(s.PixelOf(3, 0));
  QCOMPARE(w->BlockDataPopup(), popup.data());
  QVERIFY(closeTimer->isActive());
  // Nearly the full time is left, so the timer was started over rather than left running on.
  QVERIFY(closeTimer->remainingTime() > TBPlotShowData::kCloseAfterMs - 2000);
  QCOMPARE(Child<QLabel>(popup, "lblCoords")->text(),
           QStringLiteral("X: 5.0000,  Y: 0.0000  Z: 0.0000"));
  // No document: no block text.
  QCOMPARE(Child<QLabel>(popup, "lblBlock")->text(), QString());
  // The popup drags by any point of its surface.
  const QPoint before = popup->pos();
  const QPoint grab(200, 60);
  QMouseEvent press(QEvent::MouseButtonPress, grab, popup->mapToGlobal(grab), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(popup, &press);
  QMouseEvent move(QEvent::MouseMove, grab + QPoint(30, 20),
                   popup->mapToGlobal(grab) + QPoint(30, 20), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(popup, &move);
  // The popup moves by the same offset as the mouse, (30, 20).
  QCOMPARE(popup->pos(), before + QPoint(30, 20));
  // Its time runs out: it closes and the next pick makes a new one.
  closeTimer->setInterval(1);
  popup->RestartTimer();
  // The QPointer nulls only when the popup is deleted, not merely hidden.
  QTRY_VERIFY(popup.isNull());
  QVERIFY(w->BlockDataPopup() == nullptr);
}

void BackplotInteractionTest::debugSwitchReportsPicks() {
  EditorHost host;
  host.HasDocument = false;
  // The switch has to be in place before the window is built, so this test builds its own window
  // instead of using Shown.
  host.Switches.insert("-dbgp");
  auto* w = new TBPlot(host);
  w->Surface()->setFixedSize(kPanelW, kPanelH);
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  Child<QAction>(w, "butHideAxis")->setChecked(true);
  ChangeView(w, [&](PlotViewState& m) {
    m.RotX = m.RotY = m.RotZ = m.PanX = m.PanY = 0;
    m.ViewLeft = m.ViewBottom = -10;
    m.ViewRight = m.ViewTop = 10;
  });
  ChangePath(w, [](BackplotPath& m) {
    PathPoints path;
    for (const PointValues& p : {Pt(-9, 0, 0, 0, 1), Pt(0, 0, 0, 1, 2), Pt(9, 0, 0, 2, 3)})
      path.push_back(p);
    // Only the points are replaced; the step count and index stay as they were.
    m.AdoptPath(std::move(path), m.Data().StepCount, m.Data().StepIndex);
  });
  w->Surface()->grabFramebuffer();
  // World x at pixel 300 + 15 x: model (x, 0) at (300 + 15 x, 149 or 150).
  w->PickSegment(300, 10);
  QCOMPARE(host.Messages, (std::vector<std::string>{"Hits=0"}));
  QVERIFY(w->BlockDataPopup() == nullptr);
  host.Messages.clear();
  w->PickSegment(300 + static_cast<int>(4 * kPixelsPerUnit), kPanelH / 2);
  QCOMPARE(host.Messages,
           (std::vector<std::string>{"Hits=1", "debug: blkseqnum=0,blocknum=3,names=1"}));
  QVERIFY(w->BlockDataPopup() != nullptr);
  // The debug switch also makes the popup show its codes label.
  QVERIFY(Child<QLabel>(w->BlockDataPopup(), "lblCodes")->isVisibleTo(w->BlockDataPopup()));
  w->close();
}

void BackplotInteractionTest::refreshRebuildsAndKeepsTheReplay() {
  Shown s;
  s.Host.HasDocument = true;
  s.Host.Text = "G1 X1. Y1. F100.\nG1 X2. Y0.\nG1 X3. Y1.\n";
  TBPlot* w = s.Window;
  // Builds the path from the host's text.
  Child<QAction>(w, "butRefresh")->trigger();
  const std::size_t before = w->PathModel().Data().Path.size();
  Child<QAction>(w, "butNextBlock")->trigger();
  const int step = w->View().ReplayStep;
  s.Host.Text += "G1 X4. Y0.\nG1 X5. Y1.\n";
  Child<QAction>(w, "butRefresh")->trigger();
  // Two more program lines add two points, and the replay step survives the rebuild.
  QCOMPARE(w->PathModel().Data().Path.size(), before + 2);
  QCOMPARE(w->View().ReplayStep, step);
  QCOMPARE(Child<QLabel>(w, "staticInfo")->text(),
           QString::fromStdString(w->PathModel().Data().BuildStatusText));

  // The Opskips button rebuilds too (the path follows the document).
  const std::size_t now = w->PathModel().Data().Path.size();
  s.Host.Text += "G1 X6. Y0.\n";
  // Toggling Opskips rebuilds from the current text, so the line added just before shows up as one
  // more point.
  Child<QAction>(w, "butHideOpskips")->trigger();
  QVERIFY(Child<QAction>(w, "butHideOpskips")->isChecked());
  QCOMPARE(w->PathModel().Data().Path.size(), now + 1);
  QCOMPARE(w->View().ReplayStep, step);
}

// T14 is pre-selected while T4 cuts: the picked cut shows T4, the tool in
// the spindle; after the next M6 the cuts show T14.
void BackplotInteractionTest::pickShowsTheToolInTheSpindle() {
  Shown s;
  s.Host.HasDocument = true;
  s.Host.Text = "T4 M6\nG0 X-9. Y-5. Z0\nT14\nG1 X9. F100.\nM6\nG1 Y5.\nM30\n";
  TBPlot* w = s.Window;
  // The window opened without a document took the lathe view: a mill's view.
  if (Child<QAction>(w, "butLatheMode")->isChecked()) Child<QAction>(w, "butLatheMode")->trigger();
  Child<QAction>(w, "butRefresh")->trigger();
  // The view is set again after the rebuild, so PixelOf's mapping holds for the picks.
  ChangeView(w, [&](PlotViewState& m) {
    m.ViewLeft = m.ViewBottom = -10;
    m.ViewRight = m.ViewTop = 10;
    m.PanX = m.PanY = 0;
    m.RotX = m.RotY = m.RotZ = 0;
  });
  s.Frame();
  s.ShiftClick(s.PixelOf(3, -5));  // the cut of line 4
  TBPlotShowData* popup = w->BlockDataPopup();
  QVERIFY(popup != nullptr);
  QCOMPARE(s.Host.MarkLine, 4);
  QCOMPARE(Child<QLabel>(popup, "lblToolNo")->text(), QStringLiteral("4       "));
  s.ShiftClick(s.PixelOf(9, 2));  // the cut of line 6
  QCOMPARE(s.Host.MarkLine, 6);
  QCOMPARE(Child<QLabel>(popup, "lblToolNo")->text(), QStringLiteral("14      "));
  popup->close();
}

void BackplotInteractionTest::nextToolAndNextOptionalStopButtons() {
  // Next Tool shows the first tool's part, then the second tool's; the
  // optional stop lies between them: each button must find its own blocks.
  constexpr int kFirstToolLine = 1;
  constexpr int kOptionalStopLine = 4;
  constexpr int kSecondToolLine = 6;
  Shown s;
  s.Host.HasDocument = true;
  s.Host.Text = "T1 M6\nG1 X1. Y0 F100.\nG1 X2.\nM1\nG1 X3.\nT2 M6\nG1 X4.\nG1 X5.\n";
  TBPlot* w = s.Window;
  Child<QAction>(w, "butRefresh")->trigger();
  // The first press marks the first tool's block and the second press marks the second tool's.
  Child<QAction>(w, "butNextTool")->trigger();
  QVERIFY(s.Host.MarkOn);
  QCOMPARE(s.Host.MarkLine, kFirstToolLine);
  Child<QAction>(w, "butNextTool")->trigger();
  QCOMPARE(s.Host.MarkLine, kSecondToolLine);
  Child<QAction>(w, "butRewind")->trigger();
  // After the rewind the optional stop search starts from the beginning and finds the M1.
  Child<QAction>(w, "butOptStop")->trigger();
  QVERIFY(s.Host.MarkOn);
  QCOMPARE(s.Host.MarkLine, kOptionalStopLine);
}

int main(int argc, char** argv) {
  // Set before the QApplication exists, so every GL surface the windows create uses this format.
  QSurfaceFormat::setDefaultFormat(BackplotView::DefaultFormat());
  QApplication app(argc, argv);
  BackplotInteractionTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "backplot_interaction_test.moc"
