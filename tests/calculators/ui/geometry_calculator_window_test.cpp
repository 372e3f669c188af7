// The geometry calculator driven through its pages, fields and buttons.
#include "calculators/ui/geometry_calculator_window.h"

#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include "calculator_controls.h"
#include "calculator_test_support.h"
#include "calculators/ui/calculator_pictures.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using namespace corvelle::testing;

namespace {

// Tab indices of the page controls.
constexpr int kTrig = 0, kPoints = 1, kArcs = 2, kPolygons = 3;
// Tab indices of the Trig page's sub page control.
constexpr int kRight = 0, kOblique = 1;
// Tab indices of the Arcs page's sub page control; the Points and Polygons pages have no sub
// pages.
constexpr int kSegments = 0, kThreePoints = 1, kTwoPointsRadius = 2;

// Builds a geometry calculator whose drags are recorded, and deletes it when the fixture goes out
// of scope; QPointer makes the delete a no-op if the window has already freed itself.
struct Window {
  explicit Window(char separator = '.') {
    CalculatorEnvironment environment;
    environment.decimalSeparator = separator;
    drags.Attach(environment);
    window = new TCalcGeo(environment);
    controls = GeoControls(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }
  ~Window() { delete window.data(); }

  // Only the Trig and Arcs pages have sub page controls, so `sub` is ignored on the other pages;
  // ClickTab fails the test if a tab click does not change the page.
  void ShowPage(int main, int sub = 0) {
    ClickTab(controls.pageControlMain, main);
    if (main == kTrig) ClickTab(controls.pageControlTrig, sub);
    if (main == kArcs) ClickTab(controls.pageControlArcs, sub);
  }
  static void Type(QLineEdit* box, const QString& text) { TypeInto(box, text); }
  bool ComputeEnabled() const { return controls.cmdCompute->isEnabled(); }
  // Compute must be enabled before the click. A failed QVERIFY returns from this helper only, so
  // the click is skipped and the calling test goes on with the failure recorded.
  void Compute() {
    QVERIFY(ComputeEnabled());
    QTest::mouseClick(controls.cmdCompute, Qt::LeftButton);
  }
  void Clear() { QTest::mouseClick(controls.cmdClear, Qt::LeftButton); }

  DragRecorder drags;
  QPointer<TCalcGeo> window;
  GeoControls controls;
};

// Replaces a box's text by a paste from the clipboard (Ctrl+V).
void PasteInto(QLineEdit* box, const QString& text) {
  QApplication::clipboard()->setText(text);
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Drops `text` at the end of a box, as from another program.
void DropInto(QLineEdit* box, const QString& text) {
  QMimeData data;
  data.setText(text);
  const QPointF at(box->width() - 2, box->height() / 2);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(box, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(box, &drop);
}

// Any field or label of the window showing a value that is no number.
QString NonFiniteShown(const QWidget* window) {
  for (const QLineEdit* box : window->findChildren<QLineEdit*>())
    if (box->text().contains("nan", Qt::CaseInsensitive) ||
        box->text().contains("inf", Qt::CaseInsensitive))
      return box->objectName() + ": " + box->text();
  for (const QLabel* label : window->findChildren<QLabel*>())
    if (label->text().contains("nan", Qt::CaseInsensitive) ||
        label->text().contains("inf", Qt::CaseInsensitive))
      return label->objectName() + ": " + label->text();
  return QString();
}

// An exact colour match, so anti-aliased grey edges do not count as black.
bool IsBlack(const QImage& image, int x, int y) { return image.pixelColor(x, y) == Qt::black; }
// A line passes through (x, y) to within a pixel up or down.
bool LineNear(const QImage& image, int x, int y) {
  return IsBlack(image, x, y - 1) || IsBlack(image, x, y) || IsBlack(image, x, y + 1);
}

}  // namespace

class GeometryCalculatorWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // Every page shows its pictures, drawn where they stand; the dashed
  // circles sit where the triangles' inscribed circles are.
  void pagesShowTheirPictures_data() {
    QTest::addColumn<int>("main");
    QTest::addColumn<int>("sub");
    QTest::addColumn<QString>("picture");
    QTest::newRow("Right circle") << kTrig << kRight << "Shape1";
    QTest::newRow("Oblique circle") << kTrig << kOblique << "Shape2";
    QTest::newRow("two points") << kPoints << 0 << "Image1";
    QTest::newRow("plane angles") << kPoints << 0 << "Image2";
    QTest::newRow("segment") << kArcs << kSegments << "Image5";
    QTest::newRow("3 points") << kArcs << kThreePoints << "Image3";
    QTest::newRow("2 points + radius") << kArcs << kTwoPointsRadius << "Image4";
  }
  void pagesShowTheirPictures() {
    QFETCH(int, main);
    QFETCH(int, sub);
    QFETCH(QString, picture);
    Window w;
    w.ShowPage(main, sub);
    auto* shown = w.window->findChild<QWidget*>(picture);
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(PixelsShown(shown, kPictureInk) >= kMinDrawnPixels);
  }

  // The two rings have fixed rectangles. A ring has ink in its first two pixel columns on some row
  // and none at its centre, where lblDia stands.
  void inscribedCirclesStandInTheOutlines() {
    const QRect kRightCircle(46, 102, 95, 97);
    const QRect kObliqueCircle(66, 80, 129, 121);
    Window w;
    QCOMPARE(w.controls.Shape1->geometry(), kRightCircle);
    QCOMPARE(w.controls.Shape2->geometry(), kObliqueCircle);
    // A ring: drawn along its edge, empty in the middle, where lblDia stands.
    const QImage circle = w.controls.Shape1->grab().toImage();
    int edge = 0;
    for (int y = 0; y < circle.height(); ++y)
      if (circle.pixelColor(0, y).rgb() == kPictureInk.rgb() ||
          circle.pixelColor(1, y).rgb() == kPictureInk.rgb())
        ++edge;
    QVERIFY(edge > 0);
    QVERIFY(circle.pixelColor(circle.width() / 2, circle.height() / 2).rgb() != kPictureInk.rgb());
    QVERIFY(PixelsShown(w.controls.Shape1, kPictureInk) >= kMinDrawnPixels);
  }

  // A fresh window opens on the Trig page's right triangle, with nothing entered and therefore
  // Compute disabled.
  void opensEmptyOnTrigRight() {
    Window w;
    QCOMPARE(w.controls.pageControlMain->currentIndex(), kTrig);
    QCOMPARE(w.controls.pageControlTrig->currentIndex(), kRight);
    QVERIFY(!w.ComputeEnabled());
    QVERIFY(w.window->windowFlags() & Qt::WindowStaysOnTopHint);
  }

  // Every box of the two triangles says what it holds, each something else.
  void triangleBoxesSayWhatTheyHold() {
    Window w;
    for (const char* page : {"txtAngle", "txtSide", "txtOAngle", "txtOSide"}) {
      QSet<QString> tips;
      const QString prefix = QString::fromLatin1(page);
      for (QLineEdit* box : w.window->findChildren<QLineEdit*>()) {
        const QString name = box->objectName();
        if (!name.startsWith(prefix) || name.size() != prefix.size() + 1) continue;
        QVERIFY2(!box->toolTip().isEmpty(), qPrintable(name));
        QCOMPARE(box->accessibleName(), box->toolTip());
        tips.insert(box->toolTip());
      }
      QVERIFY2(tips.size() >= 2, page);
    }
    // The box at the lower right of the right triangle is an angle, not a leg.
    QVERIFY(w.window->findChild<QLineEdit*>("txtAngle1")->toolTip().startsWith("Angle"));
    QVERIFY(w.window->findChild<QLineEdit*>("txtSide2")->toolTip().contains("leg"));
  }

  // The right triangle with legs 3 and 4 gives a hypotenuse of 5 and angles of atan(4/3) = 53.130°
  // and 36.870°. The inscribed diameter is a + b − c = 3 + 4 − 5 = 2. After Compute, all five
  // fields are read-only, and pressing one starts a drag of its text.
  void rightTriangleSolvesLocksAndDrags() {
    Window w;
    Window::Type(w.controls.txtSide0, "3");
    QVERIFY(!w.ComputeEnabled());
    Window::Type(w.controls.txtSide2, "4");
    w.Compute();
    QCOMPARE(w.controls.txtSide1->text(), QString("5.00000"));
    QCOMPARE(w.controls.txtAngle0->text(), QString("53.130"));
    QCOMPARE(w.controls.txtAngle1->text(), QString("36.870"));
    QCOMPARE(w.controls.lblDia->text(), QString("DIA = 2.00000"));
    for (QLineEdit* field : {w.controls.txtSide0, w.controls.txtSide1, w.controls.txtSide2,
                             w.controls.txtAngle0, w.controls.txtAngle1})
      QVERIFY(field->isReadOnly());

    PressOn(w.controls.txtSide1);
    QCOMPARE(w.drags.Text(), QString("5.00000"));
    auto editor = NewEditor("G1 X\r\n");
    DropAt(editor.get(), w.drags.last.get(), 4);
    QCOMPARE(editor->text(), QString("G1 X5.00000\r\n"));

    // Clear empties and unlocks the fields, so a press on txtSide1 now edits; the drag count stays
    // at 1.
    w.Clear();
    QVERIFY(!w.controls.txtSide1->isReadOnly());
    QCOMPARE(w.controls.txtSide1->text(), QString());
    QCOMPARE(w.controls.lblDia->text(), QString());
    QVERIFY(!w.ComputeEnabled());
    PressOn(w.controls.txtSide1);
    QCOMPARE(w.drags.count, 1);  // unlocked fields edit rather than drag
  }

  // With legs 3 and 4, the sketch's vertical leg runs from y 44 to 158 (114 px) and its base from
  // x 3 to 156 (153 px), a 3:4 ratio. Along the hypotenuse, at x 79 the line is at y = 44 + 76 ×
  // 114 / 153 ≈ 100.6, hence LineNear at (79, 101). At x 100 the hypotenuse is near y 116, so
  // (100, 60) lies outside the triangle.
  void rightTriangleSketchIsDrawnToScale() {
    Window w;
    Window::Type(w.controls.txtSide0, "3");
    Window::Type(w.controls.txtSide2, "4");
    w.Compute();
    const QImage sketch = w.controls.PaintBox2->grab().toImage();
    QCOMPARE(sketch.size(), QSize(169, 161));
    // (3, 158) -> (3, 44) -> (156, 158): the vertical leg, the base, the hypotenuse.
    QVERIFY(IsBlack(sketch, 3, 100));
    QVERIFY(IsBlack(sketch, 80, 158));
    QVERIFY(LineNear(sketch, 79, 101));
    QVERIFY(!IsBlack(sketch, 100, 60));
    w.Clear();
    const QImage erased = w.controls.PaintBox2->grab().toImage();
    QVERIFY(!IsBlack(erased, 3, 100));
  }

  // The "." key is refused, so "1.,5" enters 1,5. Legs 1.5 and 2 give a hypotenuse of 2.5 and a
  // diameter of 1.5 + 2 − 2.5 = 1, all shown with commas and five decimals.
  void commaSeparator() {
    Window w(',');
    Window::Type(w.controls.txtSide0, "1.,5");  // '.' is refused
    Window::Type(w.controls.txtSide2, "2");
    w.Compute();
    QCOMPARE(w.controls.txtSide0->text(), QString("1,50000"));
    QCOMPARE(w.controls.txtSide1->text(), QString("2,50000"));
    QCOMPARE(w.controls.lblDia->text(), QString("DIA = 1,00000"));
  }

  // Typing one acute angle fills the other at once: 30 gives 60.000. Zero is not taken and empties
  // both fields. A hypotenuse of 10 with 30° gives 10·cos 30° = 8.66025 and 10·sin 30° = 5.
  void complementaryAngle() {
    Window w;
    Window::Type(w.controls.txtAngle0, "30");
    QCOMPARE(w.controls.txtAngle1->text(), QString("60.000"));
    Window::Type(w.controls.txtAngle0, "0");
    QCOMPARE(w.controls.txtAngle0->text(), QString());
    QCOMPARE(w.controls.txtAngle1->text(), QString());
    Window::Type(w.controls.txtSide1, "10");
    Window::Type(w.controls.txtAngle0, "30");
    w.Compute();
    QCOMPARE(w.controls.txtSide0->text(), QString("8.66025"));
    QCOMPARE(w.controls.txtSide2->text(), QString("5.00000"));
  }

  // Side fields are unsigned and drop "-" and letters. Point coordinates are signed and keep a
  // leading minus, but drop letters.
  void keyFilters() {
    Window w;
    Window::Type(w.controls.txtSide0, "-1a2.5");  // unsigned: no minus, no letters
    QCOMPARE(w.controls.txtSide0->text(), QString("12.5"));
    w.ShowPage(kPoints);
    Window::Type(w.controls.txtPP1[0], "-1a2");
    QCOMPARE(w.controls.txtPP1[0]->text(), QString("-12"));
  }

  // Pasted and dropped text is held to the keystroke filter's rule: the
  // number in it is taken ("12,7", "4.0" with its line break, "4 mm"), and a
  // text with no number the field takes is refused with a word.
  void pastedAndDroppedTextIsCheckedLikeTypedText() {
    platform::RecordingMessageService messages;
    platform::ScopedMessageService scope(&messages);
    Window w;
    w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window));
    QLineEdit* side = w.controls.txtSide0;
    Window::Type(side, "7");
    // Each refused text (a minus in an unsigned field, an exponent, a trailing letter) leaves "7"
    // in place and gives exactly one message. The message count is read after pending events have
    // run; a drop of the same text is refused too.
    for (const char* refused : {"-3", "330e194", "3x"}) {
      messages.Clear();
      PasteInto(side, refused);
      QCOMPARE(side->text(), QString("7"));
      QCoreApplication::processEvents();
      QCOMPARE(messages.Shown().size(), size_t(1));
      QVERIFY2(messages.Shown()[0].text.contains("was not taken"),
               qPrintable(messages.Shown()[0].text));
      DropInto(side, refused);
      QCOMPARE(side->text(), QString("7"));
    }
    // A comma is taken as the separator, and a line break, blanks and a trailing unit are dropped,
    // so each of these leaves 12.7.
    for (const char* pasted : {"12,7", "12.7\r\n", " 12.7 mm"}) {
      PasteInto(side, pasted);
      QCOMPARE(side->text(), QString("12.7"));
    }
    // Text the field takes counts at once, also without a key of its own.
    PasteInto(side, "3");
    QCOMPARE(side->text(), QString("3"));
    QVERIFY(!w.ComputeEnabled());
    DropInto(w.controls.txtSide2, "4");
    QCOMPARE(w.controls.txtSide2->text(), QString("4"));
    QVERIFY(w.ComputeEnabled());
    w.Compute();
    QCOMPARE(w.controls.txtSide1->text(), QString("5.00000"));
    // A signed field takes a minus, pasted as typed.
    w.ShowPage(kPoints);
    PasteInto(w.controls.txtPP1[0], "-2.5");
    QCOMPARE(w.controls.txtPP1[0]->text(), QString("-2.5"));
    // An exponent is refused here too, so the empty field stays empty.
    PasteInto(w.controls.txtPP1[1], "-2e5");
    QCOMPARE(w.controls.txtPP1[1]->text(), QString());
  }

  // Entries so large that the arithmetic overflows: the result fields never
  // show "inf" or "nan"; the user is told, and the entries stay editable.
  void resultsOutOfRangeAreReportedNotShown_data() {
    QTest::addColumn<int>("main");
    QTest::addColumn<int>("sub");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("values");
    const QString huge = "3" + QString(200, '0');
    const QString largest = "1" + QString(308, '0');
    QTest::newRow("right triangle legs")
        << kTrig << kRight << QStringList{"txtSide0", "txtSide2"} << QStringList{huge, huge};
    QTest::newRow("points far apart")
        << kPoints << 0
        << QStringList{"txtPPX1", "txtPPY1", "txtPPZ1", "txtPPX2", "txtPPY2", "txtPPZ2"}
        << QStringList{"-" + largest, "0", "0", largest, "0", "0"};
    QTest::newRow("segment radius and height")
        << kArcs << kSegments << QStringList{"txtArcSegR", "txtArcSegH"} << QStringList{huge, "1"};
    QTest::newRow("polygon across the corners")
        << kPolygons << 0 << QStringList{"txtPolyDistCorners"} << QStringList{largest};
  }
  void resultsOutOfRangeAreReportedNotShown() {
    QFETCH(int, main);
    QFETCH(int, sub);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, values);
    platform::RecordingMessageService messages;
    // Installed globally for this test and removed right after Compute, so only the messages from
    // this computation are recorded.
    platform::SetMessageService(&messages);
    Window w;
    w.ShowPage(main, sub);
    for (int i = 0; i < fields.size(); ++i) {
      auto* field = w.window->findChild<QLineEdit*>(fields[i]);
      QVERIFY2(field, qPrintable(fields[i]));
      PasteInto(field, values[i]);
      QCOMPARE(field->text(), values[i]);
    }
    w.Compute();
    platform::SetMessageService(nullptr);
    // No field or label may show a non-finite value. Exactly one message with this exact text and
    // caption must appear, and the entries must keep their text and stay editable.
    QCOMPARE(NonFiniteShown(w.window), QString());
    QCOMPARE(messages.Shown().size(), size_t(1));
    QCOMPARE(messages.Shown()[0].text,
             QString("This value appears out of range and should be checked"));
    QCOMPARE(messages.Shown()[0].caption, QString("Geometry Calculator"));
    for (int i = 0; i < fields.size(); ++i) {
      auto* field = w.window->findChild<QLineEdit*>(fields[i]);
      QCOMPARE(field->text(), values[i]);
      QVERIFY(!field->isReadOnly());
    }
  }

  // An angle of 30° with sides 5 and 8 is an ambiguous case. The solution shown sums to 180
  // (53.130 + 30 + 96.870) and is flagged "Multiple solutions". Clear hides the flag, and sides 3,
  // 4, 5 then solve with a 90° angle, a diameter of 2 and no flag.
  void obliqueTriangle() {
    Window w;
    w.ShowPage(kTrig, kOblique);
    Window::Type(w.controls.txtOAngle[1], "30");
    Window::Type(w.controls.txtOSide[2], "5");
    Window::Type(w.controls.txtOSide[0], "8");
    w.Compute();
    QCOMPARE(w.controls.txtOAngle[0]->text(), QString("53.130"));
    QCOMPARE(w.controls.txtOAngle[2]->text(), QString("96.870"));
    QCOMPARE(w.controls.txtOSide[1]->text(), QString("9.92820"));
    QVERIFY(w.controls.lblTrigmsg->isVisible());
    QCOMPARE(w.controls.lblTrigmsg->text(), QString("Multiple solutions"));
    w.Clear();
    QVERIFY(!w.controls.lblTrigmsg->isVisible());

    Window::Type(w.controls.txtOSide[0], "3");
    Window::Type(w.controls.txtOSide[1], "4");
    Window::Type(w.controls.txtOSide[2], "5");
    w.Compute();
    QCOMPARE(w.controls.txtOAngle[0]->text(), QString("36.870"));
    QCOMPARE(w.controls.txtOAngle[1]->text(), QString("90.000"));
    QCOMPARE(w.controls.txtOAngle[2]->text(), QString("53.130"));
    QCOMPARE(w.controls.lblODia->text(), QString("DIA = 2.00000"));
    QVERIFY(!w.controls.lblTrigmsg->isVisible());
  }

  // An out-of-range entry counts as empty: 200° disables Compute, and so do two angles of 100° and
  // 90°, whose sum of 190 is more than a triangle allows.
  void obliqueEntryOutOfRangeCountsAsNotGiven() {
    Window w;
    w.ShowPage(kTrig, kOblique);
    Window::Type(w.controls.txtOAngle[1], "60");
    Window::Type(w.controls.txtOAngle[2], "60");
    Window::Type(w.controls.txtOSide[0], "10");
    QVERIFY(w.ComputeEnabled());
    Window::Type(w.controls.txtOAngle[2], "200");
    QVERIFY(!w.ComputeEnabled());
    Window::Type(w.controls.txtOAngle[2], "100");
    Window::Type(w.controls.txtOAngle[1], "90");
    QVERIFY(!w.ComputeEnabled());  // two angles summing past 180
  }

  // A page change re-runs the entry check for the page shown. The empty three-point page disables
  // Compute, and coming back to the kept right-triangle entries enables it again.
  void pageChangeRunsTheEntryCheck() {
    Window w;
    Window::Type(w.controls.txtSide0, "3");
    Window::Type(w.controls.txtSide2, "4");
    w.Compute();
    QVERIFY(w.ComputeEnabled());
    w.ShowPage(kArcs, kThreePoints);
    QVERIFY(!w.ComputeEnabled());
    w.ShowPage(kTrig, kRight);
    QVERIFY(w.ComputeEnabled());
  }

  // From (0,0,0) to (3,4,0) the distance is 5, and the XY angle is atan(4/3) = 53.130. With no Z
  // change the YZ angle is 0 and the ZX angle is 90. Emptying any coordinate disables Compute.
  void points() {
    Window w;
    w.ShowPage(kPoints);
    const char* p1[] = {"0", "0", "0"};
    const char* p2[] = {"3", "4", "0"};
    for (int i = 0; i < 3; ++i) {
      Window::Type(w.controls.txtPP1[i], p1[i]);
      Window::Type(w.controls.txtPP2[i], p2[i]);
    }
    w.Compute();
    QCOMPARE(w.controls.lbl2PtDist->text(), QString("5.00000"));
    QCOMPARE(w.controls.lblDeltaX->text(), QString("3.00000"));
    QCOMPARE(w.controls.lblDeltaY->text(), QString("4.00000"));
    QCOMPARE(w.controls.lblDeltaZ->text(), QString("0.00000"));
    QCOMPARE(w.controls.lblAngXY->text(), QString("53.130"));
    QCOMPARE(w.controls.lblAngYZ->text(), QString("0.000"));
    QCOMPARE(w.controls.lblAngZX->text(), QString("90.000"));
    Window::Type(w.controls.txtPP1[2], "");
    QVERIFY(!w.ComputeEnabled());
  }

  // Radius 10 and height 2 give the chord 2·√(2·10·2 − 2²) = 12, the angle 2·asin(6/10) = 73.740°,
  // and the arc length 10 × 1.28700 rad = 12.87002. A height of 25 is more than the diameter of
  // 20, so Compute stays disabled.
  void segments() {
    Window w;
    w.ShowPage(kArcs, kSegments);
    Window::Type(w.controls.txtArcSegR, "10");
    Window::Type(w.controls.txtArcSegH, "2");
    w.Compute();
    QCOMPARE(w.controls.txtArcSegC->text(), QString("12.00000"));
    QCOMPARE(w.controls.txtArcSegA->text(), QString("73.740"));
    QCOMPARE(w.controls.txtArcSegL->text(), QString("12.87002"));
    QVERIFY(w.controls.txtArcSegR->isReadOnly());
    w.Clear();
    Window::Type(w.controls.txtArcSegR, "10");
    Window::Type(w.controls.txtArcSegH, "25");
    QVERIFY(!w.ComputeEnabled());
  }

  // Three collinear points give no circle and keep Compute disabled. For (0,0), (10,0) and (0,10)
  // the centre is (5,5) and the radius is √50 = 7.07107.
  void threePoints() {
    Window w;
    w.ShowPage(kArcs, kThreePoints);
    const char* collinear[] = {"0", "0", "5", "5", "10", "10"};
    for (int i = 0; i < 6; ++i) Window::Type(w.controls.txt3P[i], collinear[i]);
    QVERIFY(!w.ComputeEnabled());
    const char* corners[] = {"0", "0", "10", "0", "0", "10"};
    for (int i = 0; i < 6; ++i) Window::Type(w.controls.txt3P[i], corners[i]);
    w.Compute();
    QCOMPARE(w.controls.lbl3PXOut->text(), QString("5.00000"));
    QCOMPARE(w.controls.lbl3PYOut->text(), QString("5.00000"));
    QCOMPARE(w.controls.lbl3PROut->text(), QString("7.07107"));
  }

  // A radius of 4.999 is shorter than half the 10-long chord, so no circle fits and Compute stays
  // disabled. Radius 5 gives one centre, the midpoint (5,0), twice. With the second point at (6,0)
  // the half chord is 3, so the centres lie √(25 − 9) = 4 above and below.
  void twoPointsAndRadius() {
    Window w;
    w.ShowPage(kArcs, kTwoPointsRadius);
    const char* points[] = {"0", "0", "10", "0"};
    for (int i = 0; i < 4; ++i) Window::Type(w.controls.txt2RP[i], points[i]);
    Window::Type(w.controls.txt2RRadius, "4.999");
    QVERIFY(!w.ComputeEnabled());
    Window::Type(w.controls.txt2RRadius, "5");
    w.Compute();
    QCOMPARE(w.controls.lbl2RS1X->text(), QString("5.00000"));
    QCOMPARE(w.controls.lbl2RS1Y->text(), QString("0.00000"));
    QCOMPARE(w.controls.lbl2RS2X->text(), QString("5.00000"));
    QCOMPARE(w.controls.lbl2RS2Y->text(), QString("0.00000"));
    Window::Type(w.controls.txt2RP[2], "6");
    w.Compute();
    QCOMPARE(w.controls.lbl2RS1Y->text(), QString("4.00000"));
    QCOMPARE(w.controls.lbl2RS2Y->text(), QString("-4.00000"));
  }

  // A hexagon 10 across the corners has a side of 5, is 10·cos 30° = 8.66025 across the flats, and
  // has an area of 3√3/2 × 25 = 64.95191. Typing one distance locks the other two in the result
  // colour.
  void polygonsColourDerivedFieldsAndSpin() {
    Window w;
    w.ShowPage(kPolygons);
    QCOMPARE(w.controls.txtPolyNsides->text(), QString("6"));
    QLineEdit* corners = w.controls.txtPolyDist[0];
    QLineEdit* flats = w.controls.txtPolyDist[1];
    QLineEdit* side = w.controls.txtPolyDist[2];
    Window::Type(corners, "10");
    for (QLineEdit* derived : {flats, side}) {
      QVERIFY(derived->isReadOnly());
      QCOMPARE(derived->palette().color(QPalette::Base), TCalcGeo::kResultColour);
    }
    QVERIFY(!corners->isReadOnly());
    w.Compute();
    QCOMPARE(side->text(), QString("5.00000"));
    QCOMPARE(flats->text(), QString("8.66025"));
    QCOMPARE(w.controls.lblPolyAOut->text(), QString("64.95191"));

    // The spinner recomputes at once.
    QTest::keyClick(w.controls.spinPoly, Qt::Key_Up);
    QCOMPARE(w.controls.txtPolyNsides->text(), QString("7"));
    QCOMPARE(w.window->ShownPicture(), PolygonPicture::Other);
    QCOMPARE(w.controls.lblPolyA1Out->text(), QString("51.429"));
    QCOMPARE(w.controls.lblPolyA2Out->text(), QString("128.571"));
    QTest::keyClick(w.controls.spinPoly, Qt::Key_Up);
    QCOMPARE(w.controls.txtPolyNsides->text(), QString("8"));
    QCOMPARE(w.window->ShownPicture(), PolygonPicture::Octagon);
    QCOMPARE(w.controls.lblPolyA1Out->text(), QString("45.000"));
    QVERIFY(side->text() != QString("5.00000"));

    PressOn(side);
    QCOMPARE(w.drags.Text(), side->text());

    // Emptying the typed distance unlocks the derived ones.
    Window::Type(corners, "");
    for (QLineEdit* freed : {flats, side}) QVERIFY(!freed->isReadOnly());

    // Clear empties the distances and the area; the sides and angles stay.
    Window::Type(flats, "10");
    w.Clear();
    for (QLineEdit* distance : {corners, flats, side}) {
      QCOMPARE(distance->text(), QString());
      QVERIFY(!distance->isReadOnly());
    }
    QCOMPARE(w.controls.lblPolyAOut->text(), QString());
    QCOMPARE(w.controls.txtPolyNsides->text(), QString("8"));
    QCOMPARE(w.controls.lblPolyA1Out->text(), QString("45.000"));
    QVERIFY(!w.ComputeEnabled());
  }

  // A hexagon 10 across the flats has a side of 10/√3 = 5.77350 and is twice that, 11.54701,
  // across the corners. Its area is (√3/2) × 10² = 86.60254.
  void polygonFromTheFlats() {
    Window w;
    w.ShowPage(kPolygons);
    Window::Type(w.controls.txtPolyDist[1], "10");
    w.Compute();
    QCOMPARE(w.controls.txtPolyDist[2]->text(), QString("5.77350"));
    QCOMPARE(w.controls.txtPolyDist[0]->text(), QString("11.54701"));
    QCOMPARE(w.controls.lblPolyAOut->text(), QString("86.60254"));
  }
};

QTEST_MAIN(GeometryCalculatorWindowTest)
#include "geometry_calculator_window_test.moc"
