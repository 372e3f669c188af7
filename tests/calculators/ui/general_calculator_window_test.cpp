// The basic calculator driven through its buttons and keys.
#include "calculators/ui/general_calculator_window.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "calculator_controls.h"
#include "calculator_test_support.h"

using namespace corvelle;
using namespace corvelle::testing;

namespace {

// A shared place handed to each new window, so the test can check that the window opens there.
const QPoint kStoredPlace(120, 140);

// Builds a general calculator wired to this fixture and deletes it when the fixture goes out of
// scope. The environment's lambdas capture `this`, so the fixture must stay where it was built for
// as long as the window lives.
struct Window {
  explicit Window(char separator = '.') {
    CalculatorEnvironment environment;
    environment.decimalSeparator = separator;
    // The window reads and writes the shared tool window place through these two callbacks. They
    // go to the `place` member, which sharesTheToolWindowPlace then inspects.
    environment.sharedPlace = [this]() -> std::optional<QPoint> { return place; };
    environment.storeSharedPlace = [this](QPoint at) { place = at; };
    // Drag recording goes into the environment before the window is built from it, so drags the
    // window starts land in `drags`.
    drags.Attach(environment);
    window = new TCalcGeneral(environment);
    // Looked up only after construction, once the window's children exist; the default-constructed
    // member is all null until then.
    controls = GeneralControls(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }
  // QPointer turns null when the window deletes itself (Escape closes and frees it), and deleting
  // null does nothing, so this is safe to reach either way.
  ~Window() { delete window.data(); }

  // Clicks the buttons of a key sequence written with blanks between keys.
  void Click(const QString& sequence) {
    for (const QString& key : sequence.split(' ', Qt::SkipEmptyParts)) {
      QPushButton* button = ButtonFor(key);
      if (button) {
        QTest::mouseClick(button, Qt::LeftButton);
        continue;
      }
      for (QChar digit : key) {  // a number: one button per character
        QPushButton* b =
            digit.isDigit() ? controls.butDigit[digit.digitValue()] : controls.butDecimal;
        QTest::mouseClick(b, Qt::LeftButton);
      }
    }
  }
  // The operator list starts with an empty entry so that indexOf gives the operator code used as
  // the butOperator index, for example "*" → 4. `code > 0` rejects both not found (-1) and the
  // empty entry. "-" always means the subtract button; a negative operand comes from the window's
  // own handling of a minus after an operator.
  QPushButton* ButtonFor(const QString& key) {
    const QStringList operators{"", "=", "+", "-", "*", "/"};
    if (int code = static_cast<int>(operators.indexOf(key)); code > 0)
      return controls.butOperator[code];
    const QStringList functions{"SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN"};
    if (int i = static_cast<int>(functions.indexOf(key)); i >= 0) return controls.butFunction[i];
    if (key == "+/-") return controls.butPlusMinus;
    if (key == "C") return controls.butClr;
    return nullptr;
  }
  QString Display() const { return controls.lblC->text(); }
  // The display's background colour, which the tests compare with the normal and error colours.
  QColor DisplayColour() const { return controls.lblC->palette().color(QPalette::Window); }

  // Starts at kStoredPlace so the window has a known place to open at; storeSharedPlace overwrites
  // it when the window closes.
  std::optional<QPoint> place = kStoredPlace;
  DragRecorder drags;
  // A QPointer, so tests can see the window free itself on close.
  QPointer<TCalcGeneral> window;
  GeneralControls controls;
};

}  // namespace

class GeneralCalculatorWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // The calculator works left to right with no precedence: "2 + 3 * 4 =" is (2 + 3) * 4 = 20, not
  // 14. A function applies to the number typed last and leaves the pending sum: "5 + 30 SIN =" is
  // 5 + sin 30° = 5.5. Results show four decimals, function results seven, and a bare entry ends
  // in its point ("53.").
  void buttonSequences_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    QTest::newRow("left to right") << "2 + 3 * 4 ="
                                   << "20.0000";
    QTest::newRow("leading minus") << "- 5 + 2 ="
                                   << "-3.0000";
    QTest::newRow("second operator replaces") << "5 + * 3 ="
                                              << "15.0000";
    QTest::newRow("function keeps pending sum") << "5 + 30 SIN ="
                                                << "5.5000";
    QTest::newRow("leading plus dropped") << "+ 5 ="
                                          << "5.";
    QTest::newRow("sine") << "30 SIN"
                          << "0.5000000";
    QTest::newRow("arc sine") << "0.5 ASIN"
                              << "30.0000";
    QTest::newRow("arc tangent") << "1 ATAN"
                                 << "45.0000";
    QTest::newRow("sign key") << "5 +/- + 2 ="
                              << "-3.0000";
    QTest::newRow("typing inserts before the point") << "5 3"
                                                     << "53.";
    QTest::newRow("minus starts a negative operand") << "5 + - 3 ="
                                                     << "2.0000";
    QTest::newRow("minus after equals subtracts") << "5 + 3 = - 2 ="
                                                  << "6.0000";
  }
  // Every sequence starts from the "0." display and must end with the keypad enabled and the
  // normal display colour, that is, with no error.
  void buttonSequences() {
    QFETCH(QString, keys);
    QFETCH(QString, display);
    Window w;
    QCOMPARE(w.Display(), QString("0."));
    w.Click(keys);
    QCOMPARE(w.Display(), display);
    QVERIFY(w.controls.Panel2->isEnabled());
    QCOMPARE(w.DisplayColour(), TCalcGeneral::kDisplayColour);
  }

  // Typed characters act like their buttons. After "=", focus sits on the equals button. Keys sent
  // to another button still reach the calculator: "c" clears, then 5.25 + 1 gives 6.2500.
  void keysActAsTheirButtons() {
    Window w;
    QTest::keyClicks(w.window, "2+3*4=");
    QCOMPARE(w.Display(), QString("20.0000"));
    QCOMPARE(QApplication::focusWidget(), w.controls.butOperator[OpEquals]);
    QTest::keyClicks(w.controls.butClr, "c5.25+1=");  // keys reach the calculator from any button
    QCOMPARE(w.Display(), QString("6.2500"));
  }

  // Each row ends in an error: a division by zero shows text, while a tangent of 90 and an arc
  // cosine of 2 leave the entry standing in the error colour.
  void errorStateTurnsRedAndLocksTheKeypad_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    // A division by zero says so: a red "8.0000" would read as a result.
    QTest::newRow("division by zero") << "8 / 0 ="
                                      << "Division by zero";
    QTest::newRow("tangent of 90") << "90 TAN"
                                   << "90.";
    QTest::newRow("arc cosine of 2") << "2 ACOS"
                                     << "2.";
  }
  // In the error state the display turns the error colour and the keypad is disabled, with focus
  // on Clear. A digit key changes nothing, and Copy leaves the clipboard as it was. Only "c"
  // restores "0." and the normal look.
  void errorStateTurnsRedAndLocksTheKeypad() {
    QFETCH(QString, keys);
    QFETCH(QString, display);
    Window w;
    w.Click(keys);
    QCOMPARE(w.Display(), display);
    QCOMPARE(w.DisplayColour(), TCalcGeneral::kErrorColour);
    QVERIFY(!w.controls.Panel2->isEnabled());
    QCOMPARE(QApplication::focusWidget(), w.controls.butClr);
    QTest::keyClick(w.window, '7');
    QCOMPARE(w.Display(), display);
    // The error's display is nothing to copy into a program.
    QApplication::clipboard()->setText("before");
    QTest::mouseClick(w.controls.cmdCopy, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    QTest::keyClick(w.window, 'c');
    QCOMPARE(w.Display(), QString("0."));
    QCOMPARE(w.DisplayColour(), TCalcGeneral::kDisplayColour);
    QVERIFY(w.controls.Panel2->isEnabled());
  }

  // Results start with four decimals ("20.0000"); two steps right give six, so 1 / 3 shows
  // 0.333333. A function result keeps its seven decimals until Home moves the control, which
  // reformats the shown value at once to three decimals ("0.500").
  void decimalsControlSetsResultDecimals() {
    Window w;
    QTest::keyClick(w.controls.TrackBar1, Qt::Key_Right);
    QTest::keyClick(w.controls.TrackBar1, Qt::Key_Right);
    w.Click("1 / 3 =");
    QCOMPARE(w.Display(), QString("0.333333"));
    w.Click("30 SIN");  // function results keep their own decimals
    QCOMPARE(w.Display(), QString("0.5000000"));
    QTest::keyClick(w.controls.TrackBar1, Qt::Key_Home);
    QCOMPARE(w.Display(), QString("0.500"));
  }

  // With a comma separator, the decimal button shows "," and the display and the clipboard use the
  // comma. The "." key is ignored, so "1.5" enters 15 and ",5" then makes 15,5.
  void commaSeparatorShowsAndCopiesTheComma() {
    Window w(',');
    QCOMPARE(w.controls.butDecimal->text(), QString(","));
    QTest::keyClicks(w.window, "8/1=");
    QCOMPARE(w.Display(), QString("8,0000"));
    QTest::mouseClick(w.controls.cmdCopy, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QString("8,0000"));
    QTest::keyClicks(w.window, "c1.5");  // '.' is no decimal key here
    QCOMPARE(w.Display(), QString("15,"));
    QTest::keyClicks(w.window, ",5");
    QCOMPARE(w.Display(), QString("15,5"));
  }

  void copyPutsTheDisplayOnTheClipboard() {
    Window w;
    w.Click("2 + 3 * 4 =");
    QApplication::clipboard()->clear();
    QTest::mouseClick(w.controls.cmdCopy, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QString("20.0000"));
  }

  // The display's text "53." is dragged and dropped over character 4 of "G1 X\r\n", right after
  // the X, so it lands between X and the line break.
  void displayDropsIntoADocumentAtTheDropPoint() {
    Window w;
    w.Click("5 3");
    PressOn(w.controls.lblC);
    QCOMPARE(w.drags.count, 1);
    QCOMPARE(w.drags.Text(), QString("53."));
    auto editor = NewEditor("G1 X\r\nM30\r\n");
    DropAt(editor.get(), w.drags.last.get(), 4);
    QCOMPARE(editor->text(), QString("G1 X53.\r\nM30\r\n"));
  }

  // The window opens with its client area over the stored place and stays on top. Escape closes
  // and frees it, and its last position (200, 210) comes back through storeSharedPlace.
  void sharesTheToolWindowPlace() {
    Window w;
    // No frame is known before a window has shown beside this one: the
    // window lies at the place, its frame around it.
    QVERIFY(w.window->frameGeometry().contains(kStoredPlace));
    QVERIFY(w.window->geometry().contains(kStoredPlace));
    QVERIFY(w.window->windowFlags() & Qt::WindowStaysOnTopHint);
    w.window->move(200, 210);
    QTest::keyClick(w.window, Qt::Key_Escape);
    QTRY_VERIFY(w.window.isNull());  // closed and freed
    QCOMPARE(w.place, std::optional<QPoint>(QPoint(200, 210)));
  }
};

QTEST_MAIN(GeneralCalculatorWindowTest)
#include "general_calculator_window_test.moc"
