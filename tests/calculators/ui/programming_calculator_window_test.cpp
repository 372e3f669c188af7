// The programming calculator driven through its pages, boxes and buttons.
#include "calculators/ui/programming_calculator_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

#include "calculator_test_support.h"
#include "calculators/machining/machining_pages.h"
#include "calculators/ui/calculator_pictures.h"

using namespace corvelle;
using namespace corvelle::testing;

namespace {

struct Window {
  explicit Window(bool storedMetric = false, std::string comments = "(",
                  std::function<QString(int)> texts = {}, char separator = '.') {
    metric = storedMetric;
    CalculatorEnvironment environment;
    environment.decimalSeparator = separator;
    environment.translatedText = std::move(texts);
    environment.loadMetric = [this] { return metric; };
    environment.storeMetric = [this](bool on) { metric = on; };
    environment.letteringContext = [comments] { return NcContext(comments); };
    drags.Attach(environment);
    window = new TCalcProg(environment);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }
  ~Window() { delete window.data(); }

  void ShowPage(int page) { ClickTab(window->tab, page); }
  static void Type(QLineEdit* box, const QString& text) { TypeInto(box, text); }
  // Clicks a button where its caption or indicator is (a radio button or
  // check box answers only there).
  static void Click(QAbstractButton* button) {
    QPoint at = button->rect().center();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (qobject_cast<QRadioButton*>(button))
      at = button->style()
               ->subElementRect(QStyle::SE_RadioButtonFocusRect, &option, button)
               .center();
    else if (qobject_cast<QCheckBox*>(button))
      at = button->style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, button).center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
  }
  QStringList MemoLines(const QPlainTextEdit* memo) const {
    return memo->toPlainText().split('\n', Qt::SkipEmptyParts);
  }

  bool metric = false;
  DragRecorder drags;
  QPointer<TCalcProg> window;
};

}  // namespace

class ProgrammingCalculatorWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // Each page of feeds, speeds, drill and lettering shows its drawing.
  void pagesShowTheirPictures_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("picture");
    QTest::newRow("feed per revolution") << int{PageFeedrates} << "TransIPR";
    QTest::newRow("surface speed") << int{PageSpeeds} << "TransSFM";
    QTest::newRow("drill point") << int{PageDrill} << "TransDrill";
    QTest::newRow("tap feed") << int{PageTapping} << "TransTap";
    QTest::newRow("letters") << int{PageLettering} << "imageLetters";
    QTest::newRow("cut depth") << int{PageLettering} << "Image3";
  }
  void pagesShowTheirPictures() {
    QFETCH(int, page);
    QFETCH(QString, picture);
    Window w;
    w.ShowPage(page);
    auto* shown = w.window->findChild<QWidget*>(picture);
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(PixelsShown(shown, kPictureInk) >= kMinDrawnPixels);
  }

  // The feed picture follows the mode: per revolution or per tooth.
  void feedPictureFollowsTheMode() {
    Window w;
    w.ShowPage(PageFeedrates);
    QVERIFY(w.window->TransIPR->isVisible());
    QVERIFY(!w.window->TransFPT->isVisible());
    Window::Click(w.window->rbFeedMode[2]);
    QVERIFY(w.window->TransFPT->isVisible());
    QVERIFY(!w.window->TransIPR->isVisible());
    QVERIFY(PixelsShown(w.window->TransFPT, kPictureInk) >= kMinDrawnPixels);
    Window::Click(w.window->rbFeedMode[1]);
    QVERIFY(w.window->TransIPR->isVisible());
    QVERIFY(!w.window->TransFPT->isVisible());
  }

  // The drill point is dimensioned: D and L in black, d and its parts in red.
  void drillPictureCarriesBothDimensionColours() {
    Window w;
    w.ShowPage(PageDrill);
    QVERIFY(PixelsShown(w.window->TransDrill, kPictureMark) >= kMinDrawnPixels);
    QVERIFY(PixelsShown(w.window->TransDrill, Qt::black) >= kMinDrawnPixels);
  }

  // One tapping picture at a time: the feed, the speed from a feed, or the pitch.
  void tappingPictureFollowsTheToggles() {
    Window w;
    w.ShowPage(PageTapping);
    auto shown = [&w] {
      QStringList names;
      for (QWidget* p :
           {static_cast<QWidget*>(w.window->TransTap), static_cast<QWidget*>(w.window->TransTapRPM),
            static_cast<QWidget*>(w.window->TransThread)})
        if (p->isVisible()) names << p->objectName();
      return names;
    };
    QCOMPARE(shown(), QStringList{"TransTap"});
    const QImage feed = w.window->TransTap->grab().toImage();
    QTest::mouseClick(w.window->cmdToggleRPMandFeed, Qt::LeftButton);
    QCOMPARE(shown(), QStringList{"TransTapRPM"});
    // The speed picture is another drawing, not the feed picture again.
    QVERIFY(w.window->TransTapRPM->grab().toImage() != feed);
    Window::Click(w.window->rbTapPitch);
    QCOMPARE(shown(), QStringList{"TransThread"});
    QVERIFY(PixelsShown(w.window->TransThread, kPictureInk) >= kMinDrawnPixels);
    Window::Click(w.window->rbTapFeed);
    QCOMPARE(shown(), QStringList{"TransTapRPM"});
  }

  // The direction pictures: the chosen one in ink, the other grey; a click
  // on a picture chooses its direction.
  void holeCircleDirectionPictures() {
    Window w;
    w.ShowPage(PageHoleCircles);
    QVERIFY(w.window->rbCLW->isChecked());
    QVERIFY(PixelsShown(w.window->Image1, kPictureInk) >= kMinDrawnPixels);
    QCOMPARE(PixelsShown(w.window->Image2, kPictureInk), 0);
    QVERIFY(PixelsShown(w.window->Image2, kPictureIdle) >= kMinDrawnPixels);
    QTest::mouseClick(w.window->Image2, Qt::LeftButton);
    QVERIFY(w.window->rbCCW->isChecked());
    QVERIFY(PixelsShown(w.window->Image2, kPictureInk) >= kMinDrawnPixels);
    QCOMPARE(PixelsShown(w.window->Image1, kPictureInk), 0);
    QTest::mouseClick(w.window->Image1, Qt::LeftButton);
    QVERIFY(w.window->rbCLW->isChecked());
    QCOMPARE(PixelsShown(w.window->Image2, kPictureInk), 0);
    QVERIFY(PixelsShown(w.window->Image1, kPictureInk) >= kMinDrawnPixels);
  }

  void conversionBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("millimetres");
    QTest::addColumn<QString>("inches");
    QTest::addColumn<QString>("numerator");
    QTest::addColumn<QString>("denominator");
    QTest::newRow("inch 1") << "IN"
                            << "1"
                            << " 25.4"
                            << "1"
                            << ""
                            << "";
    QTest::newRow("inch 0.375") << "IN"
                                << "0.375"
                                << "9.525"
                                << "0.375"
                                << "3"
                                << "8";
    QTest::newRow("mm 12.7") << "MM"
                             << "12.7"
                             << "12.7"
                             << "      0.5"
                             << "1"
                             << "2";
    QTest::newRow("mm 10") << "MM"
                           << "10"
                           << "10"
                           << " 0.393701"
                           << ""
                           << "";
    QTest::newRow("two separators") << "IN"
                                    << "1.2.3"
                                    << ""
                                    << "1.2.3"
                                    << ""
                                    << "";
    QTest::newRow("letters refused") << "IN"
                                     << "2x"
                                     << " 50.8"
                                     << "2"
                                     << ""
                                     << "";
  }
  void conversionBoxes() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    Window w;
    w.window->txtConvDecTop->setText("5");  // a stale fraction is replaced or emptied
    w.window->txtConvDecBot->setText("16");
    Window::Type(box == "IN" ? w.window->txtConvIN : w.window->txtConvMM, typed);
    QTEST(w.window->txtConvMM->text(), "millimetres");
    QTEST(w.window->txtConvIN->text(), "inches");
    if (typed != "1.2.3") {
      QTEST(w.window->txtConvDecTop->text(), "numerator");
      QTEST(w.window->txtConvDecBot->text(), "denominator");
    }
  }

  void commaSeparatorInBoxesNotInProgramLines() {
    Window w(false, "(", {}, ',');
    Window::Type(w.window->txtConvIN, "0.,375");  // '.' is refused here
    QCOMPARE(w.window->txtConvIN->text(), QString("0,375"));
    QCOMPARE(w.window->txtConvMM->text(), QString("9,525"));
    w.ShowPage(PageLettering);
    QCOMPARE(w.window->txtLetCutDepth->text(), QString("0,1"));
    w.ShowPage(PageHoleCircles);
    Window::Type(w.window->txtRadius, "1,5");
    Window::Type(w.window->txtNumHoles, "1");
    Window::Click(w.window->cmdCalc);
    QCOMPARE(w.MemoLines(w.window->memoOut), QStringList{"X1.5000 Y0.0000"});
  }

  void fractionBoxes() {
    Window w;
    Window::Type(w.window->txtConvDecTop, "3");
    Window::Type(w.window->txtConvDecBot, "8");
    QCOMPARE(w.window->txtConvIN->text(), QString("    0.375"));
    QCOMPARE(w.window->txtConvMM->text(), QString("9.525"));
    Window::Type(w.window->txtConvDecBot, "0");
    QCOMPARE(w.window->txtConvIN->text(), QString());
    QCOMPARE(w.window->txtConvMM->text(), QString());
    Window::Type(w.window->txtConvDecTop, "-.");  // fraction boxes take digits only
    QCOMPARE(w.window->txtConvDecTop->text(), QString());
  }

  void convertedBoxDragsOnce() {
    Window w;
    PressOn(w.window->txtConvMM);
    QCOMPARE(w.drags.count, 0);  // nothing computed yet
    Window::Type(w.window->txtConvIN, "1");
    PressOn(w.window->txtConvMM);
    QCOMPARE(w.drags.count, 1);
    QCOMPARE(w.drags.Text(), QString(" 25.4"));
    PressOn(w.window->txtConvMM);
    QCOMPARE(w.drags.count, 1);  // the second press edits the box
    auto editor = NewEditor("X\r\n");
    DropAt(editor.get(), w.drags.last.get(), 1);
    QCOMPARE(editor->text(), QString("X 25.4\r\n"));
  }

  void metricChoiceIsKept() {
    {
      Window w(true);
      QVERIFY(w.window->rbMetric->isChecked());
      w.ShowPage(PageSpeeds);
      Window::Click(w.window->rbEnglish);
      w.window->close();
      QCOMPARE(w.metric, false);
    }
    {
      Window w(false);
      QVERIFY(w.window->rbEnglish->isChecked());
      w.ShowPage(PageFeedrates);
      Window::Click(w.window->rbMetric);
      QTest::keyClick(w.window, Qt::Key_Escape);
      QTRY_VERIFY(w.window.isNull());
      QCOMPARE(w.metric, true);
    }
  }

  void unitButtonsFollowThePage() {
    Window w;
    const bool usesUnits[] = {false, true, true, false, true, false, false};
    for (int page = PageLettering; page >= PageConversion; --page) {
      w.ShowPage(page);
      QCOMPARE(w.window->rbMetric->isEnabled(), usesUnits[page]);
      QCOMPARE(w.window->rbEnglish->isEnabled(), usesUnits[page]);
    }
  }

  void feedsAndSpeeds() {
    Window w;
    w.ShowPage(PageFeedrates);
    QVERIFY(!w.window->txtFeedVar[0]->isVisible());
    Window::Type(w.window->txtFeedVar[1], "0.005");
    Window::Type(w.window->txtFeedVar[2], "1200");
    QCOMPARE(w.window->txtFeedResult->text(), QString("        6"));
    Window::Click(w.window->rbFeedMode[2]);  // per tooth: three boxes
    QVERIFY(w.window->txtFeedVar[0]->isVisible());
    Window::Type(w.window->txtFeedVar[0], "0.002");
    Window::Type(w.window->txtFeedVar[1], "5000");
    Window::Type(w.window->txtFeedVar[2], "4");
    QCOMPARE(w.window->txtFeedResult->text(), QString("       40"));
    QCOMPARE(w.window->lblFeedResult->text(), QString("IPM"));
    Window::Click(w.window->rbFeedMode[3]);  // per minute back to per tooth
    QCOMPARE(w.window->lblFeedResult->text(), QString("IPT"));
    Window::Type(w.window->txtFeedVar[0], "40");
    Window::Type(w.window->txtFeedVar[1], "5000");
    Window::Type(w.window->txtFeedVar[2], "4");
    QCOMPARE(w.window->txtFeedResult->text(), QString("    0.002"));
    Window::Click(w.window->rbFeedMode[1]);  // per minute to per revolution
    QVERIFY(!w.window->txtFeedVar[0]->isVisible());
    QCOMPARE(w.window->lblFeedResult->text(), QString("IPR"));
    Window::Type(w.window->txtFeedVar[1], "6");
    Window::Type(w.window->txtFeedVar[2], "1200");
    QCOMPARE(w.window->txtFeedResult->text(), QString("    0.005"));

    w.ShowPage(PageSpeeds);
    Window::Type(w.window->txtSpeedVar[0], "1000");
    Window::Type(w.window->txtSpeedVar[1], "0.5");
    QCOMPARE(w.window->txtSpeedResult->text(), QString("      131"));
    Window::Click(w.window->rbMetric);
    QCOMPARE(w.window->lblSpeedResult->text(), QString("SMM"));
    Window::Type(w.window->txtSpeedVar[0], "1000");
    Window::Type(w.window->txtSpeedVar[1], "10");
    QCOMPARE(w.window->txtSpeedResult->text(), QString("   31.416"));
    Window::Click(w.window->rbEnglish);
    Window::Click(w.window->rbSfmRpm);
    Window::Type(w.window->txtSpeedVar[0], "300");
    Window::Type(w.window->txtSpeedVar[1], "0.5");
    QCOMPARE(w.window->txtSpeedResult->text(), QString("   2290.1"));
  }

  void leavingAPageEmptiesItsBoxesOnlyForAnotherUnitPage() {
    Window w;
    w.ShowPage(PageFeedrates);
    Window::Type(w.window->txtFeedVar[1], "0.005");
    Window::Type(w.window->txtFeedVar[2], "1200");
    w.ShowPage(PageConversion);
    w.ShowPage(PageFeedrates);
    QCOMPARE(w.window->txtFeedVar[1]->text(), QString("0.005"));
    QCOMPARE(w.window->txtFeedResult->text(), QString("        6"));
    QCOMPARE(w.window->lblFeedVar[1]->text(), QString("IPR"));
    w.ShowPage(PageSpeeds);
    w.ShowPage(PageFeedrates);
    QCOMPARE(w.window->txtFeedVar[1]->text(), QString());
    QCOMPARE(w.window->txtFeedVar[2]->text(), QString());
    QCOMPARE(w.window->txtFeedResult->text(), QString());
  }

  void drillPoint() {
    Window w;
    w.ShowPage(PageDrill);
    QCOMPARE(w.window->txtDrillTpa->text(), QString("118"));
    Window::Type(w.window->txtDrillVar0, "0.5");
    QCOMPARE(w.window->txtDrillResult0->text(), QString("0.1502"));
    Window::Type(w.window->txtDrillVar1, "0.25");
    QCOMPARE(w.window->txtDrillResult1->text(), QString("0.0751"));
    QCOMPARE(w.window->txtDrillResult2->text(), QString("0.0751"));
    Window::Type(w.window->txtDrillVar1, "0.5");
    QCOMPARE(w.window->txtDrillResult1->text(), QString());
    QCOMPARE(w.window->txtDrillResult2->text(), QString());
  }

  void tapping() {
    Window w;
    w.ShowPage(PageTapping);
    QCOMPARE(w.window->cmdToggleTPIandPitch->text(), QString("TPI"));
    Window::Type(w.window->txtTapVar[0], "500");
    Window::Type(w.window->txtTapVar[1], "20");
    QCOMPARE(w.window->txtTapResult->text(), QString("25.000"));
    Window::Click(w.window->cmdToggleTPIandPitch);
    QCOMPARE(w.window->cmdToggleTPIandPitch->text(), QString("Pitch"));
    Window::Type(w.window->txtTapVar[1], "1.5");
    QCOMPARE(w.window->txtTapResult->text(), QString("750.000"));
    Window::Click(w.window->cmdToggleTPIandPitch);  // back to threads per inch
    Window::Click(w.window->cmdToggleRPMandFeed);   // feed given, speed wanted
    QCOMPARE(w.window->cmdToggleRPMandFeed->text(), QString("Feed (IPM)"));
    QCOMPARE(w.window->lblTapResult->text(), QString("RPM"));
    Window::Type(w.window->txtTapVar[0], "25");
    Window::Type(w.window->txtTapVar[1], "20");
    QCOMPARE(w.window->txtTapResult->text(), QString("500.000"));
    Window::Click(w.window->rbTapPitch);
    QVERIFY(!w.window->txtTapVar[0]->isVisible());
    QVERIFY(!w.window->cmdToggleRPMandFeed->isEnabled());
    Window::Type(w.window->txtTapVar[1], "20");
    QCOMPARE(w.window->txtTapResult->text(), QString("0.0500"));
    QCOMPARE(w.window->lblTapResult->text(), QString("Pitch"));
  }

  void holeCircle_data() {
    QTest::addColumn<QString>("centreX");
    QTest::addColumn<QString>("centreY");
    QTest::addColumn<QString>("radius");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("counter-clockwise")
        << "10"
        << "5"
        << "2"
        << "45"
        << "3"
        << "3" << false << QStringList{"X11.414 Y6.414", "X8.068 Y5.518", "X10.518 Y3.068"};
    QTest::newRow("clockwise") << "0"
                               << "0"
                               << "1"
                               << "0"
                               << "4"
                               << "4" << true
                               << QStringList{"X1.0000 Y0.0000", "X0.0000 Y-1.0000",
                                              "X-1.0000 Y0.0000", "X0.0000 Y1.0000"};
  }
  void holeCircle() {
    QFETCH(QStringList, lines);
    QFETCH(bool, clockwise);
    Window w;
    w.ShowPage(PageHoleCircles);
    QFETCH(QString, centreX);
    QFETCH(QString, centreY);
    QFETCH(QString, radius);
    QFETCH(QString, start);
    QFETCH(QString, points);
    QFETCH(QString, decimals);
    Window::Type(w.window->txtXCenter, centreX);
    Window::Type(w.window->txtYCenter, centreY);
    Window::Type(w.window->txtRadius, radius);
    Window::Type(w.window->txtAngle, start);
    Window::Type(w.window->txtNumHoles, points);
    Window::Type(w.window->txtNumDecs, decimals);
    Window::Click(clockwise ? w.window->rbCLW : w.window->rbCCW);
    Window::Click(w.window->cmdCalc);
    QCOMPARE(w.MemoLines(w.window->memoOut), lines);

    PressOn(w.window->memoOut->viewport());
    QCOMPARE(w.drags.Text(), lines.join("\r\n") + "\r\n");
    auto editor = NewEditor("G0\r\nM30\r\n");
    DropAt(editor.get(), w.drags.last.get(), 4);
    QCOMPARE(editor->text(), "G0\r\n" + lines.join("\r\n") + "\r\nM30\r\n");
  }

  void holeCircleFocusesTheFirstBoxThatIsNoNumber() {
    Window w;
    w.ShowPage(PageHoleCircles);
    Window::Type(w.window->txtRadius, "1");
    Window::Type(w.window->txtNumHoles, "2");
    for (QLineEdit* box : {w.window->txtAngle, w.window->txtXCenter, w.window->txtYCenter,
                           w.window->txtRadius, w.window->txtNumHoles, w.window->txtNumDecs}) {
      const QString kept = box->text();
      Window::Type(box, "");
      Window::Click(w.window->cmdCalc);
      QCOMPARE(QApplication::focusWidget(), box);
      Window::Type(box, kept);
    }
    Window::Click(w.window->cbAngleInc);
    Window::Type(w.window->txtAngleInc, "");
    Window::Click(w.window->cmdCalc);
    QCOMPARE(QApplication::focusWidget(), w.window->txtAngleInc);
  }

  void holeCircleEmptyBoxTakesTheFocus() {
    Window w;
    w.ShowPage(PageHoleCircles);
    Window::Type(w.window->txtRadius, "1");
    Window::Type(w.window->txtNumHoles, "2");
    Window::Click(w.window->cmdCalc);
    const QString before = w.window->memoOut->toPlainText();
    QCOMPARE(w.MemoLines(w.window->memoOut).size(), 2);
    Window::Type(w.window->txtRadius, "");
    Window::Click(w.window->cmdCalc);
    QCOMPARE(QApplication::focusWidget(), w.window->txtRadius);
    QCOMPARE(w.window->memoOut->toPlainText(), before);
    // The step of the points is written into the disabled included-angle box.
    QCOMPARE(w.window->txtAngleInc->text(), QString("180"));
    QVERIFY(!w.window->txtAngleInc->isEnabled());
    Window::Click(w.window->cbAngleInc);
    QVERIFY(w.window->txtAngleInc->isEnabled());
  }

  void languageTableTextsReplaceCaptionsAndUnitWords() {
    const int kCaptionText = 118, kRpmText = 209, kFeedsPageText = 352, kLengthText = 670;
    Window w(false, "(", [=](int number) {
      switch (number) {
        case kCaptionText:
          return QString("Programmierrechner");
        case kRpmText:
          return QString("U/min");
        case kFeedsPageText:
          return QString("Vorschub");
        case kLengthText:
          return QString("Textlaenge =");
        default:
          return QString();
      }
    });
    QCOMPARE(w.window->windowTitle(), QString("Programmierrechner"));
    QCOMPARE(w.window->tab->tabText(PageFeedrates), QString("Vorschub"));
    QCOMPARE(w.window->tab->tabText(PageSpeeds), QString("Speeds"));
    w.ShowPage(PageFeedrates);
    QCOMPARE(w.window->lblFeedVar[2]->text(), QString("U/min"));
    w.ShowPage(PageLettering);
    Window::Type(w.window->txtLetChars, "B");
    Window::Click(w.window->cmdLetCompute);
    QVERIFY(w.window->lblTextLOA->text().startsWith("Textlaenge =\n"));
  }

  void letteringOfA() {
    Window w;
    w.ShowPage(PageLettering);
    QVERIFY(!w.window->lblTextLOA->isVisible());
    w.window->txtLetChars->setFocus();
    QTest::keyClicks(w.window->txtLetChars, "a*");
    QCOMPARE(w.window->txtLetChars->text(), QString("A"));
    Window::Click(w.window->cmdLetCompute);
    const QStringList expected{"G91",
                               "(A)",
                               "G1Z-0.1000F8.0",
                               "X0.3750Y1.0000F15.0",
                               "X0.3750Y-1.0000",
                               "G0Z0.1000",
                               "X-0.1875Y0.5000",
                               "G1Z-0.1000F8.0",
                               "X-0.3750F15.0",
                               "G0Z0.1000",
                               "X0.7708Y-0.5000"};
    QCOMPARE(w.MemoLines(w.window->memoLet), expected);
    QVERIFY(w.window->lblTextLOA->isVisible());
    QCOMPARE(w.window->lblTextLOA->text(), QString("Text length =\n0.7500"));

    Window::Click(w.window->cboxReverse);
    Window::Click(w.window->cmdLetCompute);
    const QStringList mirrored = w.MemoLines(w.window->memoLet);
    QCOMPARE(mirrored.value(3), QString("X-0.3750Y1.0000F15.0"));
  }

  void letteringOptions() {
    Window w(false, ";");  // "(" starts no comment in this document
    w.ShowPage(PageLettering);
    Window::Type(w.window->txtLetChars, "AB");
    Window::Type(w.window->txtLetSpacing, "0.1");
    Window::Type(w.window->txtLetAngle, "400");
    Window::Click(w.window->cmdLetCompute);
    QCOMPARE(w.window->txtLetAngle->text(), QString("40"));
    QStringList lines = w.MemoLines(w.window->memoLet);
    QVERIFY(!lines.contains("(A)"));
    Window::Type(w.window->txtLetAngle, "0");
    Window::Click(w.window->cmdLetCompute);
    lines = w.MemoLines(w.window->memoLet);
    // B follows A's last move, after the spacing move.
    QCOMPARE(lines.value(lines.indexOf("X0.7708Y-0.5000") + 1), QString("G0X0.1000Y0.0000"));
    Window::Click(w.window->cboxReverse);
    Window::Click(w.window->cmdLetCompute);
    lines = w.MemoLines(w.window->memoLet);
    QVERIFY(lines.contains("G3X0.0000Y-0.5000I0.0000J-0.2500") ||
            lines.contains("G3X-0.0000Y-0.5000I-0.0000J-0.2500"));
    QVERIFY(!lines.join(' ').contains("G2"));

    const QString label = w.window->lblTextLOA->text();
    Window::Type(w.window->txtLetHeight, "0");
    Window::Click(w.window->cmdLetCompute);
    QCOMPARE(w.window->memoLet->toPlainText(), QString());
    QCOMPARE(w.window->lblTextLOA->text(), label);
  }
};

QTEST_MAIN(ProgrammingCalculatorWindowTest)
#include "programming_calculator_window_test.moc"
