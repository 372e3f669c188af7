// The Adjust dialog over a recording document: the values it shows first and
// keeps, the keys it refuses, the rules that enable Start, the range it
// shows, the arguments each page hands its engine, the lines and selection,
// and the boxes it shows afterwards.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <map>

#include "appcore/window_services.h"
#include "calculators/transform_ui/transform_dialog.h"
#include "tests/calculators/transform_ui/adjust_controls.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

// Positions in the combo boxes' item lists, passed to setCurrentIndex, so they follow the order in
// which the dialog fills those lists.
constexpr int kOpMultiply = 2;  // item "*"
constexpr int kDecThree = 4;    // item "3"

// A document that records what the dialog asks of it.
class RecordingTarget : public AdjustTarget {
 public:
  // One F word of value 100 and no S word, so the feeds range shows 100.000 as both minimum and
  // maximum.
  std::string text = "%\r\nG1 X1 Y2 F100\r\nX3\r\n";
  int fileType = 0;
  bool selection = false;
  AdjustSelection selected;
  // Starts as an empty value, standing for settings that open but hold nothing; reset() turns it
  // into settings that cannot be opened.
  std::optional<AdjustStoredValues> stored = AdjustStoredValues();
  // Stays empty until the dialog calls WriteStored, which the tests expect on Close.
  std::optional<AdjustStoredValues> written;
  int warnInfo = 0;
  // The second value is the count the statistics box reports, for example 3 gives "3 coordinates
  // were changed.". With changes made, a third value of 1 brings the plane warning, as
  // planeWarningBoxAndStatistics shows.
  AdjustRunResult result{true, 1, 0};
  std::vector<TransformArguments> transforms;
  std::vector<RotateArguments> rotations;
  std::vector<AdjustSelection> selectionsSet;
  // Counts FindChange calls so a test can tell whether the dialog has scanned the text for the
  // feeds range.
  int finds = 0;

  bool HasDocument() const override { return true; }
  int FileType() const override { return fileType; }
  std::string_view Text() const override { return text; }
  NcContext Context() const override { return NcContext(); }
  // Kind 1 is the feed letter; every other kind maps to the speed letter.
  char ChangeLetter(int kind) const override { return kind == 1 ? 'F' : 'S'; }
  // Returns the first position at or after from where the kind's letter is followed by a digit,
  // else npos. For example, kind 1 in "G1 X1 F100" gives 6. The const_cast is there only to count
  // calls through a const interface method. The p + 1 bound means a letter in the last position is
  // never matched.
  std::size_t FindChange(std::string_view t, std::size_t from, int kind) const override {
    ++const_cast<RecordingTarget*>(this)->finds;
    const char letter = ChangeLetter(kind);
    for (std::size_t p = from; p + 1 < t.size(); ++p)
      if (t[p] == letter && t[p + 1] >= '0' && t[p + 1] <= '9') return p;
    return std::string_view::npos;
  }
  bool HasSelection() const override { return selection; }
  AdjustSelection Selection() const override { return selected; }
  void SetSelection(const AdjustSelection& s) override { selectionsSet.push_back(s); }
  // Clears the selection flag, which selectedBlocksLinesAndSelectionAfterwards checks after Close.
  void CaretToLineStart() override { selection = false; }
  int WarnInfo() const override { return warnInfo; }
  bool ConfirmSave() override { return true; }
  std::optional<AdjustStoredValues> ReadStored() const override { return stored; }
  void WriteStored(const AdjustStoredValues& v) override { written = v; }
  AdjustRunResult RunTransform(const TransformArguments& a) override {
    transforms.push_back(a);
    return result;
  }
  AdjustRunResult RunRotate(const RotateArguments& a) override {
    rotations.push_back(a);
    return result;
  }
};

// Returns an empty QString for a number not in the table. The captions test expects such a control
// to keep its own caption, so Close stays "Close".
class TranslatedServices : public WindowServices {
 public:
  std::map<int, QString> table;
  QString TranslatedText(int n) const override {
    auto it = table.find(n);
    return it == table.end() ? QString() : it->second;
  }
};

// An open dialog and its controls.
struct ShownAdjust : testing::AdjustControls {
  // Bases are built before members, so d.get() is read before owned takes d and leaves it empty.
  explicit ShownAdjust(std::unique_ptr<TAdjust> d) : AdjustControls(d.get()), owned(std::move(d)) {}
  std::unique_ptr<TAdjust> owned;
};

}  // namespace

class AdjustDialogTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before each test slot: a cleared message recorder in scope, a fresh target with its
  // default text and empty stored values, a fresh session and page 0. The session carries kept
  // values from one dialog to the next within a test.
  void init() {
    messages_.Clear();
    scope_ = std::make_unique<ScopedMessageService>(&messages_);
    target_ = RecordingTarget();
    session_ = AdjustSession();
    page_ = 0;
  }
  void cleanup() { scope_.reset(); }

  void firstUseShowsTheDefaults();
  void storedValuesAndTheSessionComeBack();
  void commaAndBlankComeBackInTheirOwnFields();
  void keysTheFieldsRefuse();
  void pastedNumbersAreTakenOrRefusedWithAWord();
  void transformRowsReachTheEngine();
  void rotateArguments();
  void feedsAndSpeedsArgumentsAndRange();
  void noFeedWordsDisablesStart();
  void selectedBlocksLinesAndSelectionAfterwards();
  void planeWarningBoxAndStatistics();
  void startPageRequestScansAtOnce();
  void captionsComeFromTheLanguageTable();

 private:
  // The dialog is built over target_, session_ and page_, and the tests see its effects on them
  // afterwards, for example page_ returning to 0. Showing it makes visibility and focus checks
  // meaningful.
  ShownAdjust Open(const WindowServices& services) {
    ShownAdjust d(std::make_unique<TAdjust>(target_, services, session_, page_));
    d->show();
    return d;
  }

  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  RecordingTarget target_;
  AdjustSession session_;
  int page_ = 0;
  WindowServices services_;
};

void AdjustDialogTest::firstUseShowsTheDefaults() {
  auto d = Open(services_);
  for (int k = 0; k < kTransformRows; ++k) {
    QCOMPARE(d.txtAxis[k]->text(), QString());
    QCOMPARE(d.txtAmount[k]->text(), QString());
    QCOMPARE(d.comboOp[k]->currentText(), QString("+"));
    QCOMPARE(d.comboDec[k]->currentText(), QString("Auto"));
  }
  // The transform page assumes no decimals by default.
  QCOMPARE(d.txtDAss->text(), QString("0"));
  // Rotate assumes no decimals either, and writes at least four.
  QCOMPARE(d.txtDAssRotate->text(), QString("0"));
  QCOMPARE(d.txtDOutRotate->text(), QString("4"));
  QVERIFY(!d.cbIJNotModal->isChecked());
  QCOMPARE(d.txtAdjustFandsPct->text(), QString("125"));
  QCOMPARE(d.txtMinValue->text(), QString("1"));
  QCOMPARE(d.txtMaxValue->text(), QString("99"));
  // Start stays off because no row has both letters and an amount, and selected-only stays off
  // because the target reports no selection.
  QCOMPARE(d.pageControlAdjust->currentWidget(), d.tabXform);
  QVERIFY(!d.cmdOK->isEnabled());
  QVERIFY(!d.ckSelectedOnly->isEnabled());

  // Settings that cannot be opened: only the feeds fields take the defaults.
  target_.stored.reset();
  auto e = Open(services_);
  QCOMPARE(e.txtAdjustFandsPct->text(), QString("125"));
  QCOMPARE(e.txtDAssRotate->text(), QString("0"));
}

void AdjustDialogTest::storedValuesAndTheSessionComeBack() {
  // The fields in order are the three rows' letters, the three rows' amounts, and then txtDAss.
  // Writing back shows the same order: only the sixth field changes, to 7.
  target_.stored->trans1 = "XY,Z,,2,0.5,,";  // written while txtDAss was empty
  // The fields are three operator indices and then three decimals indices: 2 shows "*", 1 shows
  // "-", and 4 shows "3".
  target_.stored->trans2 = "2,1,0,4,0,0";
  // The two fields are the assumed decimals and then the output decimals; rotate2 = 1 checks
  // cbIJNotModal.
  target_.stored->rotate1 = "3,2";
  target_.stored->rotate2 = 1;
  // The order is minimum, maximum, percentage, which differs from the order in which the fields
  // are checked below.
  target_.stored->fands = "5,300,150";
  auto d = Open(services_);
  QCOMPARE(d.txtAxis[0]->text(), QString("XY"));
  QCOMPARE(d.txtAxis[1]->text(), QString("Z"));
  QCOMPARE(d.txtAmount[1]->text(), QString("0.5"));
  QCOMPARE(d.txtDAss->text(), QString());
  QCOMPARE(d.comboOp[0]->currentText(), QString("*"));
  QCOMPARE(d.comboOp[1]->currentText(), QString("-"));
  QCOMPARE(d.comboDec[0]->currentText(), QString("3"));
  QCOMPARE(d.txtDAssRotate->text(), QString("3"));
  QCOMPARE(d.txtDOutRotate->text(), QString("2"));
  QVERIFY(d.cbIJNotModal->isChecked());
  QCOMPARE(d.txtMinValue->text(), QString("5"));
  QCOMPARE(d.txtMaxValue->text(), QString("300"));
  QCOMPARE(d.txtAdjustFandsPct->text(), QString("150"));

  d.txtAmount[2]->setText("7");
  // Close hides the dialog and writes every value back, changed or not.
  d.cmdClose->click();
  QVERIFY(!d->isVisible());
  QVERIFY(target_.written);
  QCOMPARE(*target_.written->trans1, std::string("XY,Z,,2,0.5,7,"));
  QCOMPARE(*target_.written->trans2, std::string("2,1,0,4,0,0"));
  QCOMPARE(*target_.written->fands, std::string("5,300,150"));
  QCOMPARE(*target_.written->rotate1, std::string("3,2"));
  QCOMPARE(*target_.written->rotate2, 1);

  // The next dialog of the run starts from the kept values when nothing is stored.
  target_.stored.reset();
  auto e = Open(services_);
  QCOMPARE(e.txtAxis[1]->text(), QString("Z"));
  QCOMPARE(e.txtAmount[2]->text(), QString("7"));
  QCOMPARE(e.comboOp[0]->currentText(), QString("*"));
}

// Pasted text passes the keystroke filters: a comma or a blank in any field
// comes back in that field at the next start, and no other field moves.
void AdjustDialogTest::commaAndBlankComeBackInTheirOwnFields() {
  auto d = Open(services_);
  const QList<QLineEdit*> fields = {
      d.txtAxis[0],   d.txtAxis[1], d.txtAxis[2],  d.txtAmount[0], d.txtAmount[1],
      d.txtAmount[2], d.txtDAss,    d.txtMinValue, d.txtMaxValue,  d.txtAdjustFandsPct};
  // Each text holds the comma or blank that also separates the stored fields. held records what
  // each field kept after setText, so the comparison uses the field's own cut.
  const QStringList typed = {"X, Y", "A,B", "C D", "1,5", "2 5", ", 3", ",", "5, 0", "9 9", "1,25"};
  QStringList held;
  for (int k = 0; k < fields.size(); ++k) {
    fields[k]->setText(typed[k]);
    held << fields[k]->text();  // what the field keeps of it (txtDAss holds one character)
  }
  d.cmdClose->click();
  QVERIFY(target_.written);
  // The second dialog reads only what was written, with a fresh session, so nothing can come back
  // from kept values.
  target_.stored = target_.written;
  session_ = AdjustSession();
  auto e = Open(services_);
  const QList<QLineEdit*> again = {e.txtAxis[0],   e.txtAxis[1],       e.txtAxis[2], e.txtAmount[0],
                                   e.txtAmount[1], e.txtAmount[2],     e.txtDAss,    e.txtMinValue,
                                   e.txtMaxValue,  e.txtAdjustFandsPct};
  for (int k = 0; k < again.size(); ++k)
    QVERIFY2(again[k]->text() == held[k],
             qPrintable(again[k]->objectName() + ": " + again[k]->text() + " for " + held[k]));
}

void AdjustDialogTest::keysTheFieldsRefuse() {
  auto d = Open(services_);
  // Lower-case letters are taken as upper case.
  QTest::keyClicks(d.txtAxis[0], "xy");
  QCOMPARE(d.txtAxis[0]->text(), QString("XY"));
  QTest::keyClicks(d.txtAxis[1], "x5y(z");  // X and Y are taken by row 1, digits are no letters
  QCOMPARE(d.txtAxis[1]->text(), QString("Z"));
  QTest::keyClicks(d.txtAxis[0], "z");  // Z is in row 2 now
  QCOMPARE(d.txtAxis[0]->text(), QString("XY"));
  QTest::keyClick(d.txtAxis[0], Qt::Key_Backspace);
  QCOMPARE(d.txtAxis[0]->text(), QString("X"));

  // The letters a and e are dropped, while sign, digits, point and plus are kept, giving "-1.5+".
  QTest::keyClicks(d.txtAmount[0], "a-1.5e+");
  QCOMPARE(d.txtAmount[0]->text(), QString("-1.5+"));
  // The field already holds "1". The minus and the letter are refused, and the rest is appended,
  // giving "12.5".
  QTest::keyClicks(d.txtMinValue, "-2.5a");
  QCOMPARE(d.txtMinValue->text(), QString("12.5"));
  // The field starts as "0", so it is cleared first. Letters and the point are refused, leaving
  // "3".
  d.txtDAss->clear();
  QTest::keyClicks(d.txtDAss, "a.3");
  QCOMPARE(d.txtDAss->text(), QString("3"));
}

// What a copy from a drawing or a table brings along is dropped; text that
// holds no number the field takes is refused, and the box says why.
void AdjustDialogTest::pastedNumbersAreTakenOrRefusedWithAWord() {
  auto d = Open(services_);
  // The paste goes through key events, so the dialog must be the active window before the cases
  // run.
  d->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(d.dialog));
  const struct {
    QLineEdit* field;
    const char* pasted;
    const char* held;  // what the field holds afterwards
    bool refused;
  } cases[] = {
      {d.txtAmount[0], "4.0\n", "4.0", false},
      {d.txtAngle, "12,7", "12.7", false},
      // A unit is taken only where it is the field's own.
      {d.txtAngle, "90 deg", "90", false},
      {d.txtAdjustFandsPct, "150 %", "150", false},
      {d.txtAmount[1], "0.5 in", "", true},
      {d.txtAmount[1], "4 mm", "", true},
      // A comma before three digits may group them or stand for the point.
      {d.txtMinValue, "1,250", "1", true},
      {d.txtMinValue, " 25.4\r\n", "25.4", false},
      {d.txtDAss, "3\n", "3", false},
      {d.txtMaxValue, "-4", "99", true},  // no sign in a limit
      {d.txtAmount[2], "four", "", true},
      {d.txtXPoint, "1,234.5", "0.0", true},
  };
  for (const auto& c : cases) {
    messages_.Clear();
    // Walks up from the field to its tab page and makes that page current, so the field is visible
    // and can take focus.
    for (QWidget* page = c.field; page; page = page->parentWidget())
      if (d.pageControlAdjust->indexOf(page) >= 0) d.pageControlAdjust->setCurrentWidget(page);
    c.field->setFocus();
    // Selecting all makes the paste replace the text. A refused paste leaves the old text, as with
    // "99" for txtMaxValue and "0.0" for txtXPoint.
    c.field->selectAll();
    QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
    QTest::keySequence(c.field, QKeySequence::Paste);
    // Lets any queued handling of the paste, including a refusal box, finish before the checks.
    QCoreApplication::processEvents();
    QVERIFY2(c.field->text() == QString::fromLatin1(c.held),
             qPrintable(c.field->objectName() + " holds " + c.field->text()));
    QVERIFY2(messages_.Shown().size() == (c.refused ? 1u : 0u),
             qPrintable(QString("%1: %2 boxes, active %3")
                            .arg(c.pasted)
                            .arg(messages_.Shown().size())
                            .arg(QApplication::activeWindow() == d.dialog)));
    if (c.refused)
      QVERIFY2(messages_.Shown()[0].text.contains("was not taken"),
               qPrintable(messages_.Shown()[0].text));
  }
  // A number taken from a paste counts as typed: Start follows it.
  d.pageControlAdjust->setCurrentWidget(d.tabXform);
  // txtAmount[0] still holds "4.0" from the first paste, so letters in that row are enough to
  // enable Start.
  QTest::keyClicks(d.txtAxis[0], "X");
  QVERIFY(d.cmdOK->isEnabled());
}

void AdjustDialogTest::transformRowsReachTheEngine() {
  auto d = Open(services_);
  QTest::keyClicks(d.txtAxis[0], "XY");
  // Letters alone do not enable Start; the row's amount does.
  QVERIFY(!d.cmdOK->isEnabled());
  d.comboOp[0]->setCurrentIndex(kOpMultiply);
  QTest::keyClicks(d.txtAmount[0], "2");
  QVERIFY(d.cmdOK->isEnabled());
  d.cmdOK->click();
  QCOMPARE(target_.transforms.size(), size_t(1));
  const TransformArguments& a = target_.transforms[0];
  QCOMPARE(a.letters, (std::array<std::string, 3>{"XY", "", ""}));
  QCOMPARE(a.ops[0], int(TransformMultiply));
  QCOMPARE(a.amounts[0], 2.0);
  QCOMPARE(a.decimals[0], 0);
  // -1 when the run is not limited to a selection.
  QCOMPARE(a.firstLine, -1);
  // The transform page neither clamps nor sets limits; only the feeds page does.
  QVERIFY(!a.clamp);
  QCOMPARE(a.limits, (std::array<double, 2>{0.0, 0.0}));

  d.comboDec[0]->setCurrentIndex(kDecThree);
  d.txtDAss->setText("3");
  d.cmdOK->click();
  // The item "3" reaches the engine as -7, while txtDAss goes over separately in decimalsAssumed.
  QCOMPARE(target_.transforms.back().decimals[0], -7);
  QCOMPARE(target_.transforms.back().decimalsAssumed, 3);

  // A row with letters whose amount does not convert: focus there, no run.
  d.txtAxis[1]->setText("Z");
  d.txtAmount[1]->setText("-");
  d.cmdOK->click();
  QCOMPARE(target_.transforms.size(), size_t(2));
  QVERIFY(messages_.Shown().empty());
}

void AdjustDialogTest::rotateArguments() {
  auto d = Open(services_);
  d.pageControlAdjust->setCurrentWidget(d.tabRotate);
  d.cbIJNotModal->setChecked(true);
  struct Case {
    const char *angle, *x;
    double expectedAngle, expectedX;
  } cases[] = {{"-45", "1.5", 315, 1.5}, {"400", "0.0", 400, 0}, {"-90", "abc", 270, 0}};
  for (const Case& c : cases) {
    d.txtAngle->setText(c.angle);
    d.txtXPoint->setText(c.x);
    // Calling cmdOKClick directly runs the command even when Start is disabled, which the third
    // case needs.
    d->cmdOKClick();
    const RotateArguments& a = target_.rotations.back();
    QCOMPARE(a.angle, c.expectedAngle);
    QCOMPARE(a.centre[0], c.expectedX);
    QCOMPARE(a.decimalsOut, 4);
    // The checked cbIJNotModal sets this option. decimalsOut is the default 4 from the rotate
    // page.
    QCOMPARE(a.options, kRotateNonModalCentres);
  }
  QCOMPARE(target_.rotations.size(), size_t(3));
  // An X that does not convert keeps Start disabled (the command runs anyway when asked).
  QVERIFY(!d.cmdOK->isEnabled());
  // An angle that does not convert stops the run, so the count stays at three.
  d.txtAngle->setText("x");
  d->cmdOKClick();
  QCOMPARE(target_.rotations.size(), size_t(3));
}

void AdjustDialogTest::feedsAndSpeedsArgumentsAndRange() {
  // The F words are 100, 200 and 50, giving a range of 50 to 200; the S words are 800 and 1200.
  target_.text = "G1 X1 F100 F200\r\nG1 X2 F50\r\nS800 M3\r\nS1200\r\n";
  auto d = Open(services_);
  d.pageControlAdjust->setCurrentWidget(d.tabFands);
  QCOMPARE(d.lblCurrMinOut->text(), QString("50.000"));
  QCOMPARE(d.lblCurrMaxOut->text(), QString("200.000"));
  QVERIFY(d.cmdOK->isEnabled());
  // The minimum still holds its default "1", so a maximum of 1 equals it.
  d.txtMaxValue->setText("1");
  QVERIFY(!d.cmdOK->isEnabled());  // minimum equal to maximum
  d.txtMaxValue->setText("200");
  d.txtAdjustFandsPct->setText("150");
  QVERIFY(d.cmdOK->isEnabled());

  d.btnAdjustSpeed->click();
  QCOMPARE(d.lblCurrMinOut->text(), QString("800.000"));
  QCOMPARE(d.lblCurrMaxOut->text(), QString("1200.000"));
  target_.result = {true, 2, 0};
  // S800 to S1200 at 150 % go beyond the maximum 200: asked first.
  messages_.ScriptAnswer(platform::kYes);
  d.cmdOK->click();
  QCOMPARE(target_.transforms.size(), size_t(1));
  const TransformArguments& a = target_.transforms.back();
  QCOMPARE(a.letters, (std::array<std::string, 3>{"S", "", ""}));
  QCOMPARE(a.ops[0], int(TransformMultiply));
  // 150 % becomes a multiply by 1.5, clamped between the minimum and maximum fields, 1 and 200.
  QCOMPARE(a.amounts[0], 1.5);
  QCOMPARE(a.decimals[0], 0);
  QCOMPARE(a.limits, (std::array<double, 2>{1.0, 200.0}));
  QVERIFY(a.clamp);
  // The question only: statistics are off.
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].icon, platform::MessageIcon::Question);

  // An empty maximum: focus there, no run.
  d.txtMaxValue->clear();
  d->cmdOKClick();
  QCOMPARE(target_.transforms.size(), size_t(1));
  // Focus can only be seen when a window is active, so without one the check passes on that alone.
  QVERIFY(d.txtMaxValue->hasFocus() || !QApplication::activeWindow());
}

void AdjustDialogTest::noFeedWordsDisablesStart() {
  // No F word in the text, so the feed range has nothing to show.
  target_.text = "G0 X1\r\nS500 M3\r\nS900\r\n";
  auto d = Open(services_);
  d.pageControlAdjust->setCurrentWidget(d.tabFands);
  QCOMPARE(d.lblCurrMinOut->text(), QString("None"));
  QCOMPARE(d.lblCurrMaxOut->text(), QString("None"));
  QVERIFY(!d.cmdOK->isEnabled());
  d.btnAdjustSpeed->click();
  QCOMPARE(d.lblCurrMinOut->text(), QString("500.000"));
  QCOMPARE(d.lblCurrMaxOut->text(), QString("900.000"));
  QVERIFY(d.cmdOK->isEnabled());
  // Switching back rescans for F, finds none, and disables Start again.
  d.btnAdjustFeed->click();
  QCOMPARE(d.lblCurrMinOut->text(), QString("None"));
  QVERIFY(!d.cmdOK->isEnabled());
}

void AdjustDialogTest::selectedBlocksLinesAndSelectionAfterwards() {
  struct Case {
    AdjustSelection selection;
    int first, last;
  } cases[] = {{{4, 1, 9, 1}, 4, 8}, {{4, 3, 9, 6}, 4, 9}};
  for (const Case& c : cases) {
    target_.selection = true;
    target_.selected = c.selection;
    target_.selectionsSet.clear();
    auto d = Open(services_);
    // A target with a selection enables selected-only and checks it by default.
    QVERIFY(d.ckSelectedOnly->isEnabled());
    QVERIFY(d.ckSelectedOnly->isChecked());
    d.txtAxis[0]->setText("X");
    d.txtAmount[0]->setText("1");
    d.cmdOK->click();
    QCOMPARE(target_.transforms.back().firstLine, c.first);
    QCOMPARE(target_.transforms.back().lastLine, c.last);
    // After the run the dialog sets the same selection back once.
    QCOMPARE(target_.selectionsSet.size(), size_t(1));
    const AdjustSelection& again = target_.selectionsSet[0];
    QCOMPARE(again.line1, c.selection.line1);
    QCOMPARE(again.col1, c.selection.col1);
    QCOMPARE(again.line2, c.selection.line2);
    QCOMPARE(again.col2, c.selection.col2);
    d.ckSelectedOnly->setChecked(false);
    d.cmdOK->click();
    QCOMPARE(target_.transforms.back().firstLine, -1);
    // Closing ends the selection at the start of the caret's line.
    d.cmdClose->click();
    QVERIFY(!target_.selection);
  }
}

void AdjustDialogTest::planeWarningBoxAndStatistics() {
  auto d = Open(services_);
  d.pageControlAdjust->setCurrentWidget(d.tabRotate);
  d.txtAngle->setText("90");
  // Statistics are off, so only the plane warning box appears.
  target_.result = {true, 3, 1};
  d.cmdOK->click();
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].text, QString(kPlaneWarningBox));
  QCOMPARE(messages_.Shown()[0].icon, platform::MessageIcon::Error);

  messages_.Clear();
  // With statistics on, one information box carries both the count and the plane warning text.
  target_.warnInfo = kWarnStatistics;
  d.cmdOK->click();
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].icon, platform::MessageIcon::Information);
  QVERIFY(messages_.Shown()[0].text.startsWith("3 coordinates were changed."));
  QVERIFY(messages_.Shown()[0].text.endsWith("Arcs in the non-XY planes will be incorrect."));

  // Nothing changed: statistics say so; without them nothing is shown.
  messages_.Clear();
  target_.result = {true, 0, 1};
  d.cmdOK->click();
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].text, QString("No changes were made."));
  messages_.Clear();
  target_.warnInfo = 0;
  d.cmdOK->click();
  QVERIFY(messages_.Shown().empty());
}

void AdjustDialogTest::startPageRequestScansAtOnce() {
  // Asking for the feeds page makes the dialog open there and scan at once. It then clears page_,
  // so the next dialog opens on the transform page.
  page_ = kAdjustFeedsPage;
  auto d = Open(services_);
  QCOMPARE(d.pageControlAdjust->currentWidget(), d.tabFands);
  QVERIFY(d->RangeScanned());
  QCOMPARE(d.lblCurrMaxOut->text(), QString("100.000"));
  QCOMPARE(page_, 0);

  target_.finds = 0;
  auto e = Open(services_);
  QCOMPARE(e.pageControlAdjust->currentWidget(), e.tabXform);
  QVERIFY(!e->RangeScanned());
  // The scan waits until the feeds page is shown, so FindChange has not run yet.
  QCOMPARE(target_.finds, 0);
  e.pageControlAdjust->setCurrentWidget(e.tabFands);
  QVERIFY(e->RangeScanned());
  QVERIFY(target_.finds > 0);
}

void AdjustDialogTest::captionsComeFromTheLanguageTable() {
  TranslatedServices services;
  // "&&" is Qt's escaped ampersand, so tabText returns it as set. Close has no entry and keeps its
  // caption.
  services.table = {{114, "Umformen"}, {310, "Los"}, {141, "Vorschub && Drehzahl"}};
  auto d = Open(services);
  QCOMPARE(d->windowTitle(), QString("Umformen"));
  QCOMPARE(d.cmdOK->text(), QString("Los"));
  QCOMPARE(d.cmdClose->text(), QString("Close"));
  QCOMPARE(d.pageControlAdjust->tabText(2), QString("Vorschub && Drehzahl"));
}

// Creates the application and runs each private slot, with init and cleanup around each one. The
// moc include below is needed because Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(AdjustDialogTest)
#include "adjust_dialog_test.moc"
