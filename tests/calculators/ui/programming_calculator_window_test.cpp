// The programming calculator driven through its pages, boxes and buttons.
#include "calculators/ui/programming_calculator_window.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

#include "calculator_controls.h"
#include "calculator_test_support.h"
#include "calculators/machining/machining_pages.h"
#include "calculators/ui/calculator_pictures.h"

using namespace corvelle;
using namespace corvelle::testing;

namespace {

// Test fixture that builds the programming calculator on its own environment, shows it and waits
// until it is exposed, so every test starts from a visible window in a known state.
struct Window {
  // storedMetric is the starting unit choice, comments is the text handed to NcContext for
  // lettering output, texts supplies translated captions by number, and separator is the decimal
  // separator the boxes use.
  explicit Window(bool storedMetric = false, std::string comments = "(",
                  std::function<QString(int)> texts = {}, char separator = '.') {
    metric = storedMetric;
    CalculatorEnvironment environment;
    environment.decimalSeparator = separator;
    environment.translatedText = std::move(texts);
    // The unit choice lives in this fixture rather than in settings, so a test reads metric after
    // the window closes to see what was stored; the lambdas capture this, so a Window must stay
    // where it was built.
    environment.loadMetric = [this] { return metric; };
    environment.storeMetric = [this](bool on) { metric = on; };
    environment.letteringContext = [comments] { return NcContext(comments); };
    drags.Attach(environment);
    // Held in a QPointer because Escape can delete the window during a test; the pointer then
    // reads null and the destructor's delete does nothing.
    window = new TCalcProg(environment);
    // ProgControls gathers the window's child widgets so tests reach boxes and buttons by name.
    controls = ProgControls(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }
  ~Window() { delete window.data(); }

  void ShowPage(int page) { ClickTab(controls.tab, page); }
  static void Type(QLineEdit* box, const QString& text) { TypeInto(box, text); }
  // Clicks a button where its caption or indicator is (a radio button or
  // check box answers only there).
  static void Click(QAbstractButton* button) {
    // The centre of the whole widget is the default target; for plain push buttons it lands on the
    // button.
    QPoint at = button->rect().center();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // The style's focus rectangle is taken as the click point because a click on the empty part of
    // a wide radio or check box may be ignored.
    if (qobject_cast<QRadioButton*>(button))
      at = button->style()
               ->subElementRect(QStyle::SE_RadioButtonFocusRect, &option, button)
               .center();
    else if (qobject_cast<QCheckBox*>(button))
      at = button->style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, button).center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
  }
  QStringList MemoLines(const QPlainTextEdit* memo) const {
    // SkipEmptyParts drops the empty entry a trailing newline would leave, so a memo of n lines
    // compares equal to n expected strings.
    return memo->toPlainText().split('\n', Qt::SkipEmptyParts);
  }

  bool metric = false;
  DragRecorder drags;
  QPointer<TCalcProg> window;
  ProgControls controls;
};

}  // namespace

class ProgrammingCalculatorWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // Each page of feeds, speeds, drill and lettering shows its drawing.
  void pagesShowTheirPictures_data() {
    // page is the tab index to open and picture is the object name of the widget that must show
    // ink there.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("picture");
    QTest::newRow("feed per revolution") << int{PageFeedrates} << "TransIPR";
    QTest::newRow("surface speed") << int{PageSpeeds} << "TransSFM";
    QTest::newRow("drill point") << int{PageDrill} << "TransDrill";
    QTest::newRow("tap feed") << int{PageTapping} << "TransTap";
    QTest::newRow("letters") << int{PageLettering} << "imageLetters";
    // The lettering page carries two pictures, so it appears in two rows.
    QTest::newRow("cut depth") << int{PageLettering} << "Image3";
  }
  void pagesShowTheirPictures() {
    QFETCH(int, page);
    QFETCH(QString, picture);
    Window w;
    w.ShowPage(page);
    // The picture is looked up by object name, so renaming a picture widget breaks this row.
    auto* shown = w.window->findChild<QWidget*>(picture);
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    // Counting pixels of the picture ink colour shows the drawing was actually painted, not just
    // that an empty widget is visible.
    QVERIFY(PixelsShown(shown, kPictureInk) >= kMinDrawnPixels);
  }

  // The surface speed picture keeps its caption inside its box: drawn on a
  // wider sheet, nothing lands beyond the picture's right edge.
  void surfaceCaptionStaysInsideThePicture() {
    // The sheet is twice as wide as the picture size passed to the painter, so any stray caption
    // text lands in the right half, where x is 130 or more.
    constexpr QSize kPicture(130, 100);
    QImage sheet(kPicture.width() * 2, kPicture.height(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
      QPainter p(&sheet);
      PaintSurfaceSpeed(p, kPicture);
    }
    int beyond = 0;
    // Only the right half is scanned; a pixel with grey below 128 counts as drawn on the white
    // sheet.
    for (int y = 0; y < sheet.height(); ++y)
      for (int x = kPicture.width(); x < sheet.width(); ++x)
        if (qGray(sheet.pixel(x, y)) < 128) ++beyond;
    QCOMPARE(beyond, 0);
  }

  // The feed picture follows the mode: per revolution or per tooth.
  void feedPictureFollowsTheMode() {
    Window w;
    w.ShowPage(PageFeedrates);
    QVERIFY(w.controls.TransIPR->isVisible());
    QVERIFY(!w.controls.TransFPT->isVisible());
    // rbFeedMode[2] selects feed per tooth, which swaps the revolution picture for the tooth
    // picture.
    Window::Click(w.controls.rbFeedMode[2]);
    QVERIFY(w.controls.TransFPT->isVisible());
    QVERIFY(!w.controls.TransIPR->isVisible());
    QVERIFY(PixelsShown(w.controls.TransFPT, kPictureInk) >= kMinDrawnPixels);
    // rbFeedMode[1] returns to feed per revolution and its picture.
    Window::Click(w.controls.rbFeedMode[1]);
    QVERIFY(w.controls.TransIPR->isVisible());
    QVERIFY(!w.controls.TransFPT->isVisible());
  }

  // The drill point is dimensioned: D and L in black, d and its parts in red.
  void drillPictureCarriesBothDimensionColours() {
    Window w;
    w.ShowPage(PageDrill);
    // kPictureMark covers the red dimension of d and its parts, black covers D and L; both must
    // show enough pixels.
    QVERIFY(PixelsShown(w.controls.TransDrill, kPictureMark) >= kMinDrawnPixels);
    QVERIFY(PixelsShown(w.controls.TransDrill, Qt::black) >= kMinDrawnPixels);
  }

  // One tapping picture at a time: the feed, the speed from a feed, or the pitch.
  void tappingPictureFollowsTheToggles() {
    Window w;
    w.ShowPage(PageTapping);
    // Lists the names of the three tapping pictures that are visible, so each check also proves
    // the other two are hidden.
    auto shown = [&w] {
      QStringList names;
      for (QWidget* p : {static_cast<QWidget*>(w.controls.TransTap),
                         static_cast<QWidget*>(w.controls.TransTapRPM),
                         static_cast<QWidget*>(w.controls.TransThread)})
        if (p->isVisible()) names << p->objectName();
      return names;
    };
    QCOMPARE(shown(), QStringList{"TransTap"});
    // The feed picture is kept as an image so the speed picture can be compared against it after
    // the toggle.
    const QImage feed = w.controls.TransTap->grab().toImage();
    // cmdToggleRPMandFeed turns the page from speed given to feed given, which shows the
    // speed-from-feed picture.
    QTest::mouseClick(w.controls.cmdToggleRPMandFeed, Qt::LeftButton);
    QCOMPARE(shown(), QStringList{"TransTapRPM"});
    // The speed picture is another drawing, not the feed picture again.
    QVERIFY(w.controls.TransTapRPM->grab().toImage() != feed);
    Window::Click(w.controls.rbTapPitch);
    QCOMPARE(shown(), QStringList{"TransThread"});
    QVERIFY(PixelsShown(w.controls.TransThread, kPictureInk) >= kMinDrawnPixels);
    // Going back to feed mode shows TransTapRPM, not TransTap, because the speed/feed toggle is
    // still set to speed from feed.
    Window::Click(w.controls.rbTapFeed);
    QCOMPARE(shown(), QStringList{"TransTapRPM"});
  }

  // The direction pictures: the chosen one in ink, the other grey; a click
  // on a picture chooses its direction.
  void holeCircleDirectionPictures() {
    Window w;
    w.ShowPage(PageHoleCircles);
    // Clockwise is the starting choice, so Image1 is in ink and Image2 only in the idle grey.
    QVERIFY(w.controls.rbCLW->isChecked());
    QVERIFY(PixelsShown(w.controls.Image1, kPictureInk) >= kMinDrawnPixels);
    QCOMPARE(PixelsShown(w.controls.Image2, kPictureInk), 0);
    QVERIFY(PixelsShown(w.controls.Image2, kPictureIdle) >= kMinDrawnPixels);
    // Clicking the picture itself, not its radio button, must change the direction and swap which
    // picture is inked.
    QTest::mouseClick(w.controls.Image2, Qt::LeftButton);
    QVERIFY(w.controls.rbCCW->isChecked());
    QVERIFY(PixelsShown(w.controls.Image2, kPictureInk) >= kMinDrawnPixels);
    QCOMPARE(PixelsShown(w.controls.Image1, kPictureInk), 0);
    QTest::mouseClick(w.controls.Image1, Qt::LeftButton);
    QVERIFY(w.controls.rbCLW->isChecked());
    QCOMPARE(PixelsShown(w.controls.Image2, kPictureInk), 0);
    QVERIFY(PixelsShown(w.controls.Image1, kPictureInk) >= kMinDrawnPixels);
  }

  void conversionBoxes_data() {
    // box picks the inch or millimetre box to type into; the other columns are the expected texts
    // of all four conversion boxes.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("millimetres");
    QTest::addColumn<QString>("inches");
    QTest::addColumn<QString>("numerator");
    QTest::addColumn<QString>("denominator");
    // 1 in gives 25.4 mm; the leading space is part of the formatted result, and 1 has no
    // fraction, so both fraction boxes end up empty.
    QTest::newRow("inch 1") << "IN"
                            << "1"
                            << " 25.4"
                            << "1"
                            << ""
                            << "";
    // 0.375 in times 25.4 gives 9.525 mm, and 0.375 is written as the fraction 3/8.
    QTest::newRow("inch 0.375") << "IN"
                                << "0.375"
                                << "9.525"
                                << "0.375"
                                << "3"
                                << "8";
    // 12.7 mm divided by 25.4 gives 0.5 in, padded on the left, with the fraction 1/2.
    QTest::newRow("mm 12.7") << "MM"
                             << "12.7"
                             << "12.7"
                             << "      0.5"
                             << "1"
                             << "2";
    // 10 mm gives 0.393701 in, which has no fraction, so the fraction boxes are emptied.
    QTest::newRow("mm 10") << "MM"
                           << "10"
                           << "10"
                           << " 0.393701"
                           << ""
                           << "";
    // A second separator makes the typed value no number, so the millimetre box is emptied while
    // the inch box keeps the text.
    QTest::newRow("two separators") << "IN"
                                    << "1.2.3"
                                    << ""
                                    << "1.2.3"
                                    << ""
                                    << "";
    // The box refuses the letter, so it holds 2 and converts to 50.8 mm.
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
    // The fraction boxes start as 5/16 so each row shows whether conversion replaces or empties a
    // fraction left from earlier.
    w.controls.txtConvDecTop->setText("5");  // a stale fraction is replaced or emptied
    w.controls.txtConvDecBot->setText("16");
    Window::Type(box == "IN" ? w.controls.txtConvIN : w.controls.txtConvMM, typed);
    QTEST(w.controls.txtConvMM->text(), "millimetres");
    QTEST(w.controls.txtConvIN->text(), "inches");
    // Fraction boxes are not checked for an input that is no number.
    if (typed != "1.2.3") {
      QTEST(w.controls.txtConvDecTop->text(), "numerator");
      QTEST(w.controls.txtConvDecBot->text(), "denominator");
    }
  }

  void commaSeparatorInBoxesNotInProgramLines() {
    // Builds the window with ',' as the decimal separator.
    Window w(false, "(", {}, ',');
    // With ',' as the separator the box refuses '.', so "0.,375" arrives as 0,375 and converts to
    // 9,525 mm.
    Window::Type(w.controls.txtConvIN, "0.,375");  // '.' is refused here
    QCOMPARE(w.controls.txtConvIN->text(), QString("0,375"));
    QCOMPARE(w.controls.txtConvMM->text(), QString("9,525"));
    w.ShowPage(PageLettering);
    // The cut depth default is shown with the comma as well.
    QCOMPARE(w.controls.txtLetCutDepth->text(), QString("0,1"));
    w.ShowPage(PageHoleCircles);
    Window::Type(w.controls.txtRadius, "1,5");
    Window::Type(w.controls.txtNumHoles, "1");
    Window::Click(w.controls.cmdCalc);
    // One hole at radius 1.5 on the default centre gives X1.5 Y0; program lines keep '.' whatever
    // the boxes use.
    QCOMPARE(w.MemoLines(w.controls.memoOut), QStringList{"X1.5000 Y0.0000"});
  }

  void fractionBoxes() {
    Window w;
    Window::Type(w.controls.txtConvDecTop, "3");
    Window::Type(w.controls.txtConvDecBot, "8");
    // 3/8 gives 0.375 in, padded on the left to nine characters, and 9.525 mm.
    QCOMPARE(w.controls.txtConvIN->text(), QString("    0.375"));
    QCOMPARE(w.controls.txtConvMM->text(), QString("9.525"));
    // A zero denominator gives no value, so both converted boxes are emptied rather than showing a
    // division by zero.
    Window::Type(w.controls.txtConvDecBot, "0");
    QCOMPARE(w.controls.txtConvIN->text(), QString());
    QCOMPARE(w.controls.txtConvMM->text(), QString());
    // The fraction boxes refuse '-' and '.', so nothing reaches the box.
    Window::Type(w.controls.txtConvDecTop, "-.");  // fraction boxes take digits only
    QCOMPARE(w.controls.txtConvDecTop->text(), QString());
  }

  void convertedBoxDragsOnce() {
    Window w;
    // Before anything is computed a press on the millimetre box starts no drag.
    PressOn(w.controls.txtConvMM);
    QCOMPARE(w.drags.count, 0);  // nothing computed yet
    Window::Type(w.controls.txtConvIN, "1");
    // Once the box holds a converted value, the first press drags it.
    PressOn(w.controls.txtConvMM);
    QCOMPARE(w.drags.count, 1);
    QCOMPARE(w.drags.Text(), QString(" 25.4"));
    PressOn(w.controls.txtConvMM);
    QCOMPARE(w.drags.count, 1);  // the second press edits the box
    // The drop lands at offset 1, just after X, so the value is inserted into the line before its
    // line break.
    auto editor = NewEditor("X\r\n");
    DropAt(editor.get(), w.drags.last.get(), 1);
    QCOMPARE(editor->text(), QString("X 25.4\r\n"));
  }

  void metricChoiceIsKept() {
    {
      // Starts with metric stored and switches to inch; closing the window must store false.
      Window w(true);
      QVERIFY(w.controls.rbMetric->isChecked());
      w.ShowPage(PageSpeeds);
      Window::Click(w.controls.rbEnglish);
      w.window->close();
      QCOMPARE(w.metric, false);
    }
    {
      Window w(false);
      QVERIFY(w.controls.rbEnglish->isChecked());
      w.ShowPage(PageFeedrates);
      Window::Click(w.controls.rbMetric);
      // Escape both closes and deletes the window, so the QPointer is waited on until it reads
      // null before the stored choice is checked.
      QTest::keyClick(w.window, Qt::Key_Escape);
      QTRY_VERIFY(w.window.isNull());
      QCOMPARE(w.metric, true);
    }
  }

  void unitButtonsFollowThePage() {
    Window w;
    // Indexed by page number, so it needs one entry for every page from PageConversion to
    // PageLettering; true marks a page whose unit buttons are enabled.
    const bool usesUnits[] = {false, true, true, false, true, false, false};
    // The pages are visited from the last to the first.
    for (int page = PageLettering; page >= PageConversion; --page) {
      w.ShowPage(page);
      QCOMPARE(w.controls.rbMetric->isEnabled(), usesUnits[page]);
      QCOMPARE(w.controls.rbEnglish->isEnabled(), usesUnits[page]);
    }
  }

  void feedsAndSpeeds() {
    Window w;
    w.ShowPage(PageFeedrates);
    // In feed per revolution mode only two inputs are used and the first box is hidden.
    QVERIFY(!w.controls.txtFeedVar[0]->isVisible());
    Window::Type(w.controls.txtFeedVar[1], "0.005");
    Window::Type(w.controls.txtFeedVar[2], "1200");
    // 0.005 in per revolution times 1200 rpm gives 6 in/min, right aligned in nine characters.
    QCOMPARE(w.controls.txtFeedResult->text(), QString("        6"));
    Window::Click(w.controls.rbFeedMode[2]);  // per tooth: three boxes
    QVERIFY(w.controls.txtFeedVar[0]->isVisible());
    Window::Type(w.controls.txtFeedVar[0], "0.002");
    Window::Type(w.controls.txtFeedVar[1], "5000");
    Window::Type(w.controls.txtFeedVar[2], "4");
    // 0.002 in per tooth times 5000 rpm times 4 teeth gives 40 in/min.
    QCOMPARE(w.controls.txtFeedResult->text(), QString("       40"));
    QCOMPARE(w.controls.lblFeedResult->text(), QString("IPM"));
    Window::Click(w.controls.rbFeedMode[3]);  // per minute back to per tooth
    QCOMPARE(w.controls.lblFeedResult->text(), QString("IPT"));
    Window::Type(w.controls.txtFeedVar[0], "40");
    Window::Type(w.controls.txtFeedVar[1], "5000");
    Window::Type(w.controls.txtFeedVar[2], "4");
    // Per tooth from per minute: 40 / (5000 × 4) gives 0.002.
    QCOMPARE(w.controls.txtFeedResult->text(), QString("    0.002"));
    Window::Click(w.controls.rbFeedMode[1]);  // per minute to per revolution
    QVERIFY(!w.controls.txtFeedVar[0]->isVisible());
    QCOMPARE(w.controls.lblFeedResult->text(), QString("IPR"));
    Window::Type(w.controls.txtFeedVar[1], "6");
    Window::Type(w.controls.txtFeedVar[2], "1200");
    // Per revolution from per minute: 6 / 1200 gives 0.005.
    QCOMPARE(w.controls.txtFeedResult->text(), QString("    0.005"));

    w.ShowPage(PageSpeeds);
    Window::Type(w.controls.txtSpeedVar[0], "1000");
    Window::Type(w.controls.txtSpeedVar[1], "0.5");
    // 1000 rpm on a 0.5 in diameter gives π × 0.5 × 1000 / 12 ≈ 130.9, shown as 131 surface feet
    // per minute.
    QCOMPARE(w.controls.txtSpeedResult->text(), QString("      131"));
    Window::Click(w.controls.rbMetric);
    QCOMPARE(w.controls.lblSpeedResult->text(), QString("SMM"));
    Window::Type(w.controls.txtSpeedVar[0], "1000");
    Window::Type(w.controls.txtSpeedVar[1], "10");
    // In metric, 1000 rpm on 10 mm gives π × 10 × 1000 / 1000 ≈ 31.416 surface metres per minute.
    QCOMPARE(w.controls.txtSpeedResult->text(), QString("   31.416"));
    Window::Click(w.controls.rbEnglish);
    // rbSfmRpm turns the page around so a surface speed and diameter give a spindle speed.
    Window::Click(w.controls.rbSfmRpm);
    Window::Type(w.controls.txtSpeedVar[0], "300");
    Window::Type(w.controls.txtSpeedVar[1], "0.5");
    QCOMPARE(w.controls.txtSpeedResult->text(), QString("   2290.1"));
  }

  void leavingAPageEmptiesItsBoxesOnlyForAnotherUnitPage() {
    Window w;
    w.ShowPage(PageFeedrates);
    Window::Type(w.controls.txtFeedVar[1], "0.005");
    Window::Type(w.controls.txtFeedVar[2], "1200");
    // The conversion page takes no units, so visiting it leaves the feed page's boxes, result and
    // unit label as they were.
    w.ShowPage(PageConversion);
    w.ShowPage(PageFeedrates);
    QCOMPARE(w.controls.txtFeedVar[1]->text(), QString("0.005"));
    QCOMPARE(w.controls.txtFeedResult->text(), QString("        6"));
    QCOMPARE(w.controls.lblFeedVar[1]->text(), QString("IPR"));
    // The speeds page is another page with units, and visiting it empties the feed inputs and the
    // result.
    w.ShowPage(PageSpeeds);
    w.ShowPage(PageFeedrates);
    QCOMPARE(w.controls.txtFeedVar[1]->text(), QString());
    QCOMPARE(w.controls.txtFeedVar[2]->text(), QString());
    QCOMPARE(w.controls.txtFeedResult->text(), QString());
  }

  void drillPoint() {
    Window w;
    w.ShowPage(PageDrill);
    // The tip angle box starts at 118 degrees.
    QCOMPARE(w.controls.txtDrillTpa->text(), QString("118"));
    Window::Type(w.controls.txtDrillVar0, "0.5");
    // Point length of a 0.5 diameter: 0.25 / tan(59°) ≈ 0.1502.
    QCOMPARE(w.controls.txtDrillResult0->text(), QString("0.1502"));
    Window::Type(w.controls.txtDrillVar1, "0.25");
    // A second diameter of 0.25 gives 0.125 / tan(59°) ≈ 0.0751.
    QCOMPARE(w.controls.txtDrillResult1->text(), QString("0.0751"));
    QCOMPARE(w.controls.txtDrillResult2->text(), QString("0.0751"));
    // A second diameter equal to the first empties both partial results.
    Window::Type(w.controls.txtDrillVar1, "0.5");
    QCOMPARE(w.controls.txtDrillResult1->text(), QString());
    QCOMPARE(w.controls.txtDrillResult2->text(), QString());
  }

  void tapping() {
    Window w;
    w.ShowPage(PageTapping);
    QCOMPARE(w.controls.cmdToggleTPIandPitch->text(), QString("TPI"));
    Window::Type(w.controls.txtTapVar[0], "500");
    Window::Type(w.controls.txtTapVar[1], "20");
    // At 500 rpm and 20 threads per inch the feed is 500 / 20 = 25 in/min.
    QCOMPARE(w.controls.txtTapResult->text(), QString("25.000"));
    Window::Click(w.controls.cmdToggleTPIandPitch);
    QCOMPARE(w.controls.cmdToggleTPIandPitch->text(), QString("Pitch"));
    Window::Type(w.controls.txtTapVar[1], "1.5");
    // With a pitch of 1.5 the feed is 500 × 1.5 = 750.
    QCOMPARE(w.controls.txtTapResult->text(), QString("750.000"));
    Window::Click(w.controls.cmdToggleTPIandPitch);  // back to threads per inch
    Window::Click(w.controls.cmdToggleRPMandFeed);   // feed given, speed wanted
    QCOMPARE(w.controls.cmdToggleRPMandFeed->text(), QString("Feed (IPM)"));
    QCOMPARE(w.controls.lblTapResult->text(), QString("RPM"));
    Window::Type(w.controls.txtTapVar[0], "25");
    Window::Type(w.controls.txtTapVar[1], "20");
    // With the feed given, 25 in/min times 20 threads per inch gives 500 rpm.
    QCOMPARE(w.controls.txtTapResult->text(), QString("500.000"));
    // Pitch mode needs only the thread count: the first box hides and the speed/feed toggle is
    // disabled.
    Window::Click(w.controls.rbTapPitch);
    QVERIFY(!w.controls.txtTapVar[0]->isVisible());
    QVERIFY(!w.controls.cmdToggleRPMandFeed->isEnabled());
    Window::Type(w.controls.txtTapVar[1], "20");
    // A pitch of 1 / 20 threads gives 0.0500.
    QCOMPARE(w.controls.txtTapResult->text(), QString("0.0500"));
    QCOMPARE(w.controls.lblTapResult->text(), QString("Pitch"));
  }

  // Each tapping box says what it takes, and goes on saying it once a value
  // is typed: a pitch of 1.5 typed where threads per millimetre are taken
  // gives 333 mm/min at 500 rpm instead of 750.
  void tappingBoxesSayWhatTheyTake() {
    Window w;
    w.ShowPage(PageTapping);
    Window::Click(w.controls.rbMetric);
    // The "takes" labels are found by object name.
    auto* takes0 = w.window->findChild<QLabel*>("lblTapTakes0");
    auto* takes1 = w.window->findChild<QLabel*>("lblTapTakes1");
    QVERIFY(takes0 && takes1);
    Window::Type(w.controls.txtTapVar[0], "500");
    Window::Type(w.controls.txtTapVar[1], "1.5");
    QCOMPARE(takes0->text(), QString("spindle speed, RPM"));
    QCOMPARE(takes1->text(), QString("threads per mm"));
    QVERIFY(takes0->isVisible() && takes1->isVisible());
    // Threads per mm are taken, so 500 / 1.5 gives 333.333 mm/min.
    QCOMPARE(w.controls.txtTapResult->text(), QString("333.333"));
    Window::Click(w.controls.cmdToggleTPIandPitch);
    // After the toggle the same 1.5 is read as a pitch and gives 500 × 1.5 = 750.
    Window::Type(w.controls.txtTapVar[1], "1.5");
    QCOMPARE(takes1->text(), QString("pitch, mm"));
    QVERIFY(takes1->isVisible());
    QCOMPARE(w.controls.txtTapResult->text(), QString("750.000"));
    Window::Click(w.controls.cmdToggleRPMandFeed);
    QCOMPARE(takes0->text(), QString("feed, mm/min"));
    Window::Click(w.controls.rbEnglish);
    // Switching to inch renames the pitch unit to in.
    QCOMPARE(takes1->text(), QString("pitch, in"));
    Window::Click(w.controls.rbTapPitch);
    // Pitch mode hides the first box and its label with it.
    QVERIFY(!takes0->isVisible());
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
    // Centre (10, 5), radius 2, starting at 45° with a 120° step: 45° gives 10 + 2 cos 45 =
    // 11.414, 5 + 2 sin 45 = 6.414; 165° gives 8.068, 5.518; 285° gives 10.518, 3.068.
    QTest::newRow("counter-clockwise")
        << "10"
        << "5"
        << "2"
        << "45"
        << "3"
        << "3" << false << QStringList{"X11.414 Y6.414", "X8.068 Y5.518", "X10.518 Y3.068"};
    // Clockwise from 0° on a unit circle in steps of 90°, written with four decimals: (1, 0), (0,
    // −1), (−1, 0), (0, 1).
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
    Window::Type(w.controls.txtXCenter, centreX);
    Window::Type(w.controls.txtYCenter, centreY);
    Window::Type(w.controls.txtRadius, radius);
    Window::Type(w.controls.txtAngle, start);
    Window::Type(w.controls.txtNumHoles, points);
    Window::Type(w.controls.txtNumDecs, decimals);
    Window::Click(clockwise ? w.controls.rbCLW : w.controls.rbCCW);
    Window::Click(w.controls.cmdCalc);
    QCOMPARE(w.MemoLines(w.controls.memoOut), lines);

    // Pressing the memo viewport starts a drag of every point line.
    PressOn(w.controls.memoOut->viewport());
    // Each line ends with CRLF, the last one too, so the dragged text drops in as whole lines.
    QCOMPARE(w.drags.Text(), lines.join("\r\n") + "\r\n");
    // Marked as whole lines: a document never takes them into a block.
    QVERIFY(w.drags.last->hasFormat(kWholeLinesFormat));
    auto editor = NewEditor("G0\r\nM30\r\n");
    // Offset 4 is just past "G0\r\n", so the lines go in between G0 and M30.
    DropAt(editor.get(), w.drags.last.get(), 4);
    QCOMPARE(editor->text(), "G0\r\n" + lines.join("\r\n") + "\r\nM30\r\n");
  }

  void holeCircleFocusesTheFirstBoxThatIsNoNumber() {
    Window w;
    w.ShowPage(PageHoleCircles);
    Window::Type(w.controls.txtRadius, "1");
    Window::Type(w.controls.txtNumHoles, "2");
    // Each box is emptied in turn, Calc must put the focus into that box, and the kept value is
    // restored before the next box is tried.
    for (QLineEdit* box : {w.controls.txtAngle, w.controls.txtXCenter, w.controls.txtYCenter,
                           w.controls.txtRadius, w.controls.txtNumHoles, w.controls.txtNumDecs}) {
      const QString kept = box->text();
      Window::Type(box, "");
      Window::Click(w.controls.cmdCalc);
      QCOMPARE(QApplication::focusWidget(), box);
      Window::Type(box, kept);
    }
    // The included-angle box is checked only once its check box turns it on.
    Window::Click(w.controls.cbAngleInc);
    Window::Type(w.controls.txtAngleInc, "");
    Window::Click(w.controls.cmdCalc);
    QCOMPARE(QApplication::focusWidget(), w.controls.txtAngleInc);
  }

  void holeCircleEmptyBoxTakesTheFocus() {
    Window w;
    w.ShowPage(PageHoleCircles);
    Window::Type(w.controls.txtRadius, "1");
    Window::Type(w.controls.txtNumHoles, "2");
    // Two holes give two lines, and this output must survive a failed calculation.
    Window::Click(w.controls.cmdCalc);
    const QString before = w.controls.memoOut->toPlainText();
    QCOMPARE(w.MemoLines(w.controls.memoOut).size(), 2);
    // An empty radius stops the calculation: the focus goes to the radius box and the memo keeps
    // the earlier two lines.
    Window::Type(w.controls.txtRadius, "");
    Window::Click(w.controls.cmdCalc);
    QCOMPARE(QApplication::focusWidget(), w.controls.txtRadius);
    QCOMPARE(w.controls.memoOut->toPlainText(), before);
    // The step of the points is written into the disabled included-angle box.
    QCOMPARE(w.controls.txtAngleInc->text(), QString("180"));
    QVERIFY(!w.controls.txtAngleInc->isEnabled());
    Window::Click(w.controls.cbAngleInc);
    QVERIFY(w.controls.txtAngleInc->isEnabled());
  }

  // Enter in any box computes; Number of Points 0 leaves no points of an
  // earlier computation to be dragged into a program.
  void holeCircleEnterComputesAndNoPointsLeaveNone() {
    Window w;
    w.ShowPage(PageHoleCircles);
    Window::Type(w.controls.txtRadius, "1");
    Window::Type(w.controls.txtNumHoles, "4");
    for (QLineEdit* box : {w.controls.txtXCenter, w.controls.txtYCenter, w.controls.txtRadius,
                           w.controls.txtAngle, w.controls.txtNumHoles, w.controls.txtNumDecs}) {
      // The memo is cleared before each key so the four lines must come from this box's Enter.
      w.controls.memoOut->clear();
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Return);
      QVERIFY2(w.MemoLines(w.controls.memoOut).size() == 4, qPrintable(box->objectName()));
    }
    QCOMPARE(w.MemoLines(w.controls.memoOut).first(), QString("X1.0000 Y0.0000"));
    // Zero points empties the memo, so no points from the run before stay there to be dragged.
    Window::Type(w.controls.txtNumHoles, "0");
    QTest::keyClick(w.controls.txtNumHoles, Qt::Key_Return);
    QCOMPARE(w.controls.memoOut->toPlainText(), QString());
  }

  void languageTableTextsReplaceCaptionsAndUnitWords() {
    // Text numbers that the translation function answers; every other number gets an empty string.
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
    QCOMPARE(w.controls.tab->tabText(PageFeedrates), QString("Vorschub"));
    // An empty translation leaves the built-in caption, so the speeds tab keeps "Speeds".
    QCOMPARE(w.controls.tab->tabText(PageSpeeds), QString("Speeds"));
    w.ShowPage(PageFeedrates);
    QCOMPARE(w.controls.lblFeedVar[2]->text(), QString("U/min"));
    w.ShowPage(PageLettering);
    Window::Type(w.controls.txtLetChars, "B");
    Window::Click(w.controls.cmdLetCompute);
    // The translated length caption comes first and the length follows on the next line.
    QVERIFY(w.controls.lblTextLOA->text().startsWith("Textlaenge =\n"));
  }

  void letteringOfA() {
    Window w;
    w.ShowPage(PageLettering);
    // The text length label stays hidden until lettering is computed.
    QVERIFY(!w.controls.lblTextLOA->isVisible());
    w.controls.txtLetChars->setFocus();
    // Lower case is raised to upper case and '*' is refused, so only A reaches the box.
    QTest::keyClicks(w.controls.txtLetChars, "a*");
    QCOMPARE(w.controls.txtLetChars->text(), QString("A"));
    Window::Click(w.controls.cmdLetCompute);
    // G91 makes the moves incremental; each stroke plunges, cuts and lifts, and the last move
    // steps on to where a next letter would start.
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
    QCOMPARE(w.MemoLines(w.controls.memoLet), expected);
    QVERIFY(w.controls.lblTextLOA->isVisible());
    // The letter A is 0.75 wide, so the text length shown is 0.7500.
    QCOMPARE(w.controls.lblTextLOA->text(), QString("Text length =\n0.7500"));

    Window::Click(w.controls.cboxReverse);
    Window::Click(w.controls.cmdLetCompute);
    const QStringList mirrored = w.MemoLines(w.controls.memoLet);
    // The fourth line is the first cutting stroke, and with reverse on its X move is mirrored from
    // 0.375 to −0.375.
    QCOMPARE(mirrored.value(3), QString("X-0.3750Y1.0000F15.0"));
  }

  void letteringOptions() {
    // The comment text is ";", so no "(A)" comment line may be written.
    Window w(false, ";");  // "(" starts no comment in this document
    w.ShowPage(PageLettering);
    Window::Type(w.controls.txtLetChars, "AB");
    Window::Type(w.controls.txtLetSpacing, "0.1");
    Window::Type(w.controls.txtLetAngle, "400");
    Window::Click(w.controls.cmdLetCompute);
    // The angle typed as 400 reads 40 after computing.
    QCOMPARE(w.controls.txtLetAngle->text(), QString("40"));
    QStringList lines = w.MemoLines(w.controls.memoLet);
    QVERIFY(!lines.contains("(A)"));
    Window::Type(w.controls.txtLetAngle, "0");
    Window::Click(w.controls.cmdLetCompute);
    lines = w.MemoLines(w.controls.memoLet);
    // B follows A's last move, after the spacing move.
    QCOMPARE(lines.value(lines.indexOf("X0.7708Y-0.5000") + 1), QString("G0X0.1000Y0.0000"));
    Window::Click(w.controls.cboxReverse);
    Window::Click(w.controls.cmdLetCompute);
    lines = w.MemoLines(w.controls.memoLet);
    // The arc is accepted with either sign of zero, and reverse must write G3 arcs only.
    QVERIFY(lines.contains("G3X0.0000Y-0.5000I0.0000J-0.2500") ||
            lines.contains("G3X-0.0000Y-0.5000I-0.0000J-0.2500"));
    QVERIFY(!lines.join(' ').contains("G2"));

    const QString label = w.controls.lblTextLOA->text();
    // A height of 0 empties the program but leaves the text length label as it was.
    Window::Type(w.controls.txtLetHeight, "0");
    Window::Click(w.controls.cmdLetCompute);
    QCOMPARE(w.controls.memoLet->toPlainText(), QString());
    QCOMPARE(w.controls.lblTextLOA->text(), label);
  }
};

QTEST_MAIN(ProgrammingCalculatorWindowTest)
#include "programming_calculator_window_test.moc"
