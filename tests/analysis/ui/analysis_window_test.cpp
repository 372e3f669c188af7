// The "General Analysis" window driven through its real controls over a
// host that stands in for the document window and the settings.
#include "analysis/ui/analysis_window.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <map>

#include "analysis/ui/time_pages.h"
#include "platform/work_progress.h"
#include "tests/support/progress_escaper.h"

using namespace corvelle;
using namespace corvelle::analysis;

namespace {

// Records what the window asks of the host. Text() hands out a view of the text member, not a
// copy. Selected lines are appended in click order, and written settings are kept for the tests to
// compare.
class FakeHost : public AnalysisHost {
 public:
  std::string text;
  int fileType = FileTypeGCode;
  QString path;
  std::vector<int> selected;
  StoredValueReads global;
  // Left empty, there are no file-type settings. When set, its values win over the global ones
  // (see settingsReadAndWritten).
  std::optional<StoredValueReads> section;
  std::optional<StoredAnalysisSettings> written;
  // The starting bad-character list is comma, double quote and underscore. The character tests
  // extend or replace it.
  std::string badChars = ",\"_";

  std::map<int, QString> translations;
  // A number missing from the map returns nullopt, and the window then keeps its English text.
  std::optional<QString> TranslatedText(int number) const override {
    const auto it = translations.find(number);
    if (it == translations.end()) return std::nullopt;
    return it->second;
  }

  std::string_view Text() const override { return text; }
  NcContext Context() const override {
    NcContext c;
    c.SetFileType(fileType);
    return c;
  }
  QString FilePath() const override { return path; }
  void SelectLine(int line) override { selected.push_back(line); }
  StoredValueReads ReadGlobalSettings() const override { return global; }
  std::optional<StoredValueReads> ReadFileTypeSettings() const override { return section; }
  void WriteSettings(const StoredAnalysisSettings& v) override { written = v; }
  std::string BadChars() const override { return badChars; }
  void SetBadChars(const std::string& list) override { badChars = list; }
};

// Joins the lines with CRLF and puts no break after the last one.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string t;
  for (const char* l : lines) {
    if (!t.empty()) t += "\r\n";
    t += l;
  }
  return t;
}

const QString kHint = QStringLiteral("Click on value to locate first occurrence");
const QString kOutOfRange = QStringLiteral("This value appears out of range and should be checked");

}  // namespace

class AnalysisWindowTest : public QObject {
  Q_OBJECT

 private:
  // qFatal ends the whole run, so a renamed control fails loudly instead of giving a null pointer.
  template <class T>
  static T* Child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
  }
  static QTableWidget* Table(TAnalysis& w) { return Child<QTableWidget>(w, "StringGridGAminmax"); }
  // Matches the one-letter text in the letter column and returns -1 when no row has that letter.
  static int RowOf(QTableWidget* t, char letter) {
    for (int r = 0; r < t->rowCount(); ++r)
      if (t->item(r, TAnalysis::kLetterColumn)->text() == QString(QLatin1Char(letter))) return r;
    return -1;
  }
  static void ClickCell(QTableWidget* t, int row, int column) {
    const QRect rect = t->visualRect(t->model()->index(row, column));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // The cell as drawn: does it show red text?
  static bool DrawnRed(QTableWidget* t, int row, int column) {
    // The grab can be larger than the viewport on high-DPI screens, so each cell point is scaled
    // by the image-to-viewport ratio before its pixel is read.
    const QImage image = t->viewport()->grab().toImage();
    const QRect rect = t->visualRect(t->model()->index(row, column));
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x) {
        const QColor c = image.pixelColor(x * image.width() / t->viewport()->width(),
                                          y * image.height() / t->viewport()->height());
        // Any strongly red, weakly green and blue pixel in the cell counts as red text.
        if (c.red() > 180 && c.green() < 90 && c.blue() < 90) return true;
      }
    return false;
  }
  static QStringList MemoLines(TAnalysis& w) {
    return Child<QPlainTextEdit>(w, "memoMiscList")->toPlainText().split(QLatin1Char('\n'));
  }

 private slots:
  void outOfRangeValuesAreRedAndClicksSelectTheirLines() {
    FakeHost host;
    host.text = Lines({"G0 X1 Y5", "G1 X100 Y6", "X2 Y7", "M30"});
    TAnalysis w(host);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableWidget* t = Table(w);
    const int x = RowOf(t, 'X'), y = RowOf(t, 'Y');
    QVERIFY(x >= 0 && y >= 0);
    QCOMPARE(t->item(x, TAnalysis::kMinColumn)->text(), QStringLiteral("    1"));
    QCOMPARE(t->item(x, TAnalysis::kMaxColumn)->text(), QStringLiteral("  100"));
    QVERIFY(DrawnRed(t, x, TAnalysis::kMinColumn));
    QVERIFY(DrawnRed(t, x, TAnalysis::kMaxColumn));
    QVERIFY(!DrawnRed(t, y, TAnalysis::kMinColumn));
    QCOMPARE(Child<QLabel>(w, "lblWarning")->text(), kOutOfRange);

    ClickCell(t, x, TAnalysis::kMaxColumn);
    ClickCell(t, y, TAnalysis::kMinColumn);
    ClickCell(t, x, TAnalysis::kLetterColumn);  // never selects
    QCOMPARE(host.selected, (std::vector<int>{2, 1}));
  }

  void arcLineWhereTheArcGoesFurther() {
    FakeHost host;
    host.text = Lines({"G17 G90 G0 X0 Y0", "G2 X20 Y0 I10 J0 F100", "M30"});
    TAnalysis w(host);
    w.show();
    QTableWidget* t = Table(w);
    const int y = RowOf(t, 'Y');
    QCOMPARE(t->item(y, TAnalysis::kMaxColumn)->text(), QStringLiteral("   10"));
    ClickCell(t, y, TAnalysis::kMaxColumn);
    QCOMPARE(host.selected, (std::vector<int>{2}));
    QCOMPARE(Child<QLabel>(w, "lblWarning")->text(), kHint);
  }

  // N, G and M words alone give no table rows, and the hint stays in place of a warning.
  void onlyCodeWordsGiveNoRows() {
    FakeHost host;
    host.text = Lines({"N10 G0 M3", "N20 M30"});
    TAnalysis w(host);
    QCOMPARE(Table(w)->rowCount(), 0);
    QCOMPARE(Child<QLabel>(w, "lblWarning")->text(), kHint);
  }

  void toolLineSelectsItsBlock() {
    FakeHost host;
    host.text = Lines({"%", "N1 T1 M6", "G43 H1 Z5", "N2 T2 M6", "M30"});
    TAnalysis w(host);
    w.show();
    auto* tools = Child<QListWidget>(w, "tablstTools");
    Child<QTabWidget>(w, "PageControl1")->setCurrentIndex(TAnalysis::kToolsPage);
    QCOMPARE(tools->count(), 2);
    QTest::mouseClick(tools->viewport(), Qt::LeftButton, {},
                      tools->visualItemRect(tools->item(1)).center());
    QTest::mouseClick(tools->viewport(), Qt::LeftButton, {},
                      tools->visualItemRect(tools->item(0)).center());
    QCOMPARE(host.selected, (std::vector<int>{4, 2}));
  }

  // A program of many tool changes: every line in program order, padded to
  // its columns, and a click on a line far down the list selects its block.
  void longToolListKeepsEveryLineInOrder() {
    constexpr int kToolChanges = 3000;
    FakeHost host;
    for (int i = 1; i <= kToolChanges; ++i)
      host.text += "N" + std::to_string(i) + " T" + std::to_string(i % 7 + 1) + " M6\r\n";
    host.text += "N9000 G43 H3 D13 Z5.\r\nN9001 T5\r\nM30";
    TAnalysis w(host);
    w.show();
    auto* tools = Child<QListWidget>(w, "tablstTools");
    Child<QTabWidget>(w, "PageControl1")->setCurrentIndex(TAnalysis::kToolsPage);
    QCOMPARE(tools->count(), kToolChanges + 1);
    const struct {
      int Row;
      const char* Text;
    } kLines[] = {
        {0, "1         N1            T2                        "},
        {1, "2         N2            T3                        "},
        {kToolChanges - 1, "3000      N3000         T5                        H3,D13"},
        {kToolChanges, "3002      N9001         T5                        "},
    };
    for (const auto& line : kLines)
      QCOMPARE(tools->item(line.Row)->text(), QString::fromLatin1(line.Text));
    // The item must be scrolled into view first, or its rectangle lies outside the viewport and
    // the click misses.
    tools->scrollToItem(tools->item(kToolChanges - 1));
    QTest::mouseClick(tools->viewport(), Qt::LeftButton, {},
                      tools->visualItemRect(tools->item(kToolChanges - 1)).center());
    QCOMPARE(host.selected, (std::vector<int>{kToolChanges}));
  }

  void fileDataOfUntitledAndFiledDocuments() {
    FakeHost host;
    // 1198 characters plus CRLF make 1200 bytes, which the labels show as 10.0 feet and 3.0
    // meters, in one block.
    host.text = std::string(1198, 'X') + "\r\n";
    {
      // This window is scoped so it is destroyed before the file exists; the second window then
      // sees a filed document.
      TAnalysis w(host);
      QCOMPARE(Child<QLineEdit>(w, "txtFilespec")->text(), QStringLiteral("Not yet filed"));
      QCOMPARE(Child<QLabel>(w, "lblDateCreated")->text(), QStringLiteral("Not yet filed"));
      QCOMPARE(Child<QLabel>(w, "lblModified")->text(), QString());
      QCOMPARE(Child<QLabel>(w, "lblFeet")->text(), QStringLiteral("10.0 Feet"));
      QCOMPARE(Child<QLabel>(w, "lblMeters")->text(), QStringLiteral("3.0 Meters"));
      QCOMPARE(Child<QLabel>(w, "lblBlocks")->text(), QStringLiteral("1 Blocks"));
    }
    QTemporaryDir dir;
    host.path = dir.filePath(QStringLiteral("part.nc"));
    QFile f(host.path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(host.text.data(), static_cast<qint64>(host.text.size()));
    f.close();
    TAnalysis w(host);
    QCOMPARE(Child<QLineEdit>(w, "txtFilespec")->text(), host.path);
    QVERIFY(Child<QLabel>(w, "lblModified")->text().startsWith(QStringLiteral("Modified:  ")));
    const QString created = Child<QLabel>(w, "lblDateCreated")->text();
    // The created date may be unavailable on some file systems, so an empty label is accepted.
    QVERIFY(created.isEmpty() || created.startsWith(QStringLiteral("Created:  ")));
  }

  void memoAndCharacterTestThroughTheButton() {
    FakeHost host;
    host.text = Lines({"G0 X1 Y1", "G1 X2", "G1 X3 _", "G28 X0 Y0 G91", "M30"});
    TAnalysis w(host);
    w.show();
    const QStringList first = MemoLines(w);
    const QStringList expected = {
        QStringLiteral("G and M codes used:"),
        QStringLiteral("G00 G01 G28 G91"),
        QStringLiteral("M30"),
        QString(),
        QStringLiteral("No circle commands"),
        QString(),
        QStringLiteral("Failed character test: Found _ (Block 3)"),
        QStringLiteral("G28 with zero value issued in absolute mode in block 4"),
    };
    QCOMPARE(first, expected);

    Child<QTabWidget>(w, "PageControl1")->setCurrentIndex(TAnalysis::kMiscPage);
    auto* list = Child<QLineEdit>(w, "txtBadChar");
    list->setFocus();
    list->end(false);
    // The keys are appended to the existing list, giving comma, quote, underscore, dollar and
    // blank.
    QTest::keyClicks(list, QStringLiteral("_$ "));  // the "_" is already there
    QCOMPARE(list->text(), QStringLiteral(",\"_$ "));
    auto* save = Child<QPushButton>(w, "cmdBadChar");
    // Clicking twice shows that repeating the test does not pile up lines. The new "$" and blank
    // are absent from the text, so only the underscore is found.
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(host.badChars, std::string(",\"_$ "));  // stored with its blank
    const QStringList after = MemoLines(w);
    QCOMPARE(after.mid(0, 5), expected.mid(0, 5));
    QCOMPARE(after.mid(5),
             (QStringList{QString(), QStringLiteral("Failed character test: Found _ (Block 3)")}));
  }

  void settingsReadAndWritten() {
    FakeHost host;
    host.text = Lines({"G0 X1 Y1", "M30"});
    {
      TAnalysis w(host);
      TimePages* p = w.TimePagesWidget();
      // With no stored settings, the window shows these starting values.
      QCOMPARE(p->txtTCTime()->text(), QStringLiteral("10"));
      QCOMPARE(p->txtRapidUpm()->text(), QStringLiteral("10000"));  // 10 m/min
      QCOMPARE(p->txtTCTimeLathe()->text(), QStringLiteral("2"));
      QCOMPARE(p->txtMaxRPM()->text(), QStringLiteral("3000"));
      QVERIFY(p->optForceCSS()->isChecked() && p->optForceIPR()->isChecked() &&
              p->optDiaProgramming()->isChecked() && !p->optOverrideMaxRPM()->isChecked());
      p->txtRapidUpm()->clear();
      p->txtTCTimeLathe()->clear();
      p->txtMaxRPM()->clear();
      w.show();
      // Escape closes the window and writes the settings even with three fields cleared. The
      // expected strings show what the cleared fields are stored as.
      QTest::keyClick(&w, Qt::Key_Escape);
      QVERIFY(host.written.has_value());
      QCOMPARE(host.written->Analysis, std::string("10,1,0,0"));
      QCOMPARE(host.written->AnalysisL, std::string("3000,0,10000,0,0"));
      QCOMPARE(host.written->AnalysisLYN, 7);
    }
    // The file-type section differs from the global settings in every field checked. So TC time 8
    // rather than 5 and max RPM 2000 rather than 4000 prove that the section is used.
    host.global = {"5,50,0,0", "4000,3,300,0,0", 1};
    host.section = StoredValueReads{"8,80,0,0", "2000,4,400,0,0", 16};
    TAnalysis w(host);
    TimePages* p = w.TimePagesWidget();
    QCOMPARE(p->txtTCTime()->text(), QStringLiteral("8"));
    QCOMPARE(p->txtMaxRPM()->text(), QStringLiteral("2000"));
    QVERIFY(p->optMetricLathe()->isChecked() && !p->optForceCSS()->isChecked());
  }

  void decimalsKeepTheirOwnSlots() {
    // Four different digits: a field shown or stored in another's slot shows.
    FakeHost host;
    host.text = Lines({"G0 X1 Y1", "M30"});
    // Trace: Analysis fields three and four are txtDAss (3) and txtDAssFR (2). AnalysisL fields
    // four and five are txtDAssLathe (4) and txtDAssFRLathe (1).
    host.global = {"10,100,3,2", "3000,2,100,4,1", 0};
    TAnalysis w(host);
    TimePages* p = w.TimePagesWidget();
    QCOMPARE(p->txtDAss()->text(), QStringLiteral("3"));
    QCOMPARE(p->txtDAssFR()->text(), QStringLiteral("2"));
    QCOMPARE(p->txtDAssLathe()->text(), QStringLiteral("4"));
    QCOMPARE(p->txtDAssFRLathe()->text(), QStringLiteral("1"));
    for (QLineEdit* field : {p->txtDAss(), p->txtDAssFR(), p->txtDAssLathe(), p->txtDAssFRLathe()})
      field->clear();
    QTest::keyClicks(p->txtDAss(), "5");
    QTest::keyClicks(p->txtDAssFR(), "1");
    QTest::keyClicks(p->txtDAssLathe(), "2");
    QTest::keyClicks(p->txtDAssFRLathe(), "3");
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(host.written.has_value());
    // Typing 5, 1, 2, 3 lands in the same slots: "10,100,5,1" and "3000,2,100,2,3".
    QCOMPARE(host.written->Analysis, std::string("10,100,5,1"));
    QCOMPARE(host.written->AnalysisL, std::string("3000,2,100,2,3"));
  }

  void captionsFromTheLanguageTable() {
    FakeHost host;
    host.text = Lines({"G0 X1 Y1", "G2 X3 Y1 I1 J0", "M30"});
    // Each caption is looked up by number. 340 is in the map but not checked, and the labels that
    // are checked take their texts from here.
    host.translations = {
        {119, QStringLiteral("Analyse")},     {265, QStringLiteral("Minimum")},
        {266, QStringLiteral("Maximum")},     {995, QStringLiteral("Wert anklicken")},
        {944, QStringLiteral("3 Achsen")},    {945, QStringLiteral("2 Achsen")},
        {912, QStringLiteral("Eilgang:")},    {237, QStringLiteral(" Saetze")},
        {264, QStringLiteral("Neu")},         {632, QStringLiteral("Codes:")},
        {94, QStringLiteral("Keine Fehler")}, {340, QStringLiteral("unused")},
    };
    host.badChars = "$";
    TAnalysis w(host);
    QCOMPARE(w.windowTitle(), QStringLiteral("Analyse"));
    QCOMPARE(Table(w)->horizontalHeaderItem(TAnalysis::kMinColumn)->text(),
             QStringLiteral("Minimum"));
    QCOMPARE(Table(w)->horizontalHeaderItem(TAnalysis::kMaxColumn)->text(),
             QStringLiteral("Maximum"));
    QCOMPARE(Child<QLabel>(w, "lblWarning")->text(), QStringLiteral("Wert anklicken"));
    QCOMPARE(w.TimePagesWidget()->tabText(TimePages::kMillPage), QStringLiteral("3 Achsen"));
    QCOMPARE(w.TimePagesWidget()->tabText(TimePages::kLathePage), QStringLiteral("2 Achsen"));
    QCOMPARE(Child<QLabel>(w, "lblRapidOut")->text(), QStringLiteral("Eilgang:"));
    QCOMPARE(Child<QLabel>(w, "lblRapidOutDescLathe")->text(), QStringLiteral("Eilgang:"));
    // The block count is followed by the translated suffix, " Saetze" with its leading blank.
    QCOMPARE(Child<QLabel>(w, "lblBlocks")->text(), QStringLiteral("3 Saetze"));
    QCOMPARE(Child<QLineEdit>(w, "txtFilespec")->text(), QStringLiteral("Neu"));
    const QStringList memo = MemoLines(w);
    QCOMPARE(memo.first(), QStringLiteral("Codes:"));
    // The only bad character is "$", which the text lacks, so the memo ends with the translated
    // no-errors line.
    QCOMPARE(memo.last(), QStringLiteral("Keine Fehler"));
  }

  void conversationalHidesMiscAndLathePages() {
    FakeHost host;
    host.fileType = FileTypeConversational;
    host.text = Lines({"0 BEGIN PGM T MM", "1 TOOL CALL 1 Z S1000", "2 L X+10 Y+5 Z-2 R0 F200",
                       "3 L X+50 Y+20 R0 F100", "4 END PGM T MM"});
    TAnalysis w(host);
    w.show();
    auto* tabs = Child<QTabWidget>(w, "PageControl1");
    // A conversational program hides the Misc tab and the lathe page. Its letter rows are X, Y, Z,
    // F and S in that order, and it makes no record reading.
    QVERIFY(!tabs->isTabVisible(TAnalysis::kMiscPage));
    QVERIFY(tabs->isTabVisible(TAnalysis::kTimePage));
    QVERIFY(!w.TimePagesWidget()->isTabVisible(TimePages::kLathePage));
    QStringList letters;
    for (int r = 0; r < Table(w)->rowCount(); ++r)
      letters << Table(w)->item(r, TAnalysis::kLetterColumn)->text();
    QCOMPARE(letters.join(QString()), QStringLiteral("XYZFS"));
    QCOMPARE(w.RecordReads(), 0);
  }

  void latheOpensTwoAxisAndKeepsFirstRunOnBadOverride() {
    FakeHost host;
    host.text = Lines({"G0 X0 Z0", "G1 X10 Z-20 F0.2 S500", "M30"});
    host.global.AnalysisLYN = 7 | LatheOptionBits::OverrideMaxRPM;
    host.global.AnalysisL = "abc,2,100,0,0";
    TAnalysis w(host);
    TimePages* p = w.TimePagesWidget();
    QCOMPARE(p->currentIndex(), TimePages::kLathePage);
    QCOMPARE(p->txtMaxRPM()->text(), QStringLiteral("????"));
    QVERIFY(!Child<QLabel>(w, "lblTimeEstOut")->text().isEmpty());
    QCOMPARE(w.RecordReads(), 1);
  }

  void recalcRedoesOnlyTheEstimate() {
    FakeHost host;
    host.text = Lines({"G0 X0 Y0 Z0", "G1 X100 Y0 F100", "M30"});
    TAnalysis w(host);
    w.show();
    QCOMPARE(w.TimePagesWidget()->currentIndex(), TimePages::kMillPage);
    Child<QTabWidget>(w, "PageControl1")->setCurrentIndex(TAnalysis::kTimePage);
    auto* total = Child<QLabel>(w, "lblTotalTimeOut");
    const QString before = total->text();
    w.TimePagesWidget()->txtTCTime()->setText(QStringLiteral("60"));
    QTest::mouseClick(w.TimePagesWidget()->cmdRecalcTime(), Qt::LeftButton);
    // The constructor made one reading and each Recalc makes another. With no tool change, raising
    // the TC time to 60 leaves the total unchanged.
    QCOMPARE(w.RecordReads(), 2);     // each estimate reads the program: no record is kept
    QCOMPARE(total->text(), before);  // no tool change in the program
    w.TimePagesWidget()->txtDAss()->setText(QStringLiteral("1"));
    // A different decimals setting does change the total text, while the table keeps the values as
    // written.
    QTest::mouseClick(w.TimePagesWidget()->cmdRecalcTime(), Qt::LeftButton);
    QCOMPARE(w.RecordReads(), 3);
    QVERIFY(total->text() != before);
    QCOMPARE(Table(w)->item(RowOf(Table(w), 'X'), TAnalysis::kMaxColumn)->text(),
             QStringLiteral("  100"));  // the table shows the words as written
  }

  // The totals say which rapid rate and tool-change time they were worked
  // out with: the fields may have been edited since, and a lathe estimate
  // shown on the "3 Axis" page used the "2 Axis" page's rates.
  void totalsNameTheRatesTheyWereWorkedOutWith() {
    FakeHost host;
    // T14 and the second T4 only pre-select a tool. Each M6 is a change, so two changes at 10
    // seconds each are shown as 0.3.
    host.text = Lines({"T4 M6", "G0 X0 Y0 Z0", "T14", "G1 X100 Y0 F100", "T4", "M6", "M30"});
    TAnalysis w(host);
    w.show();
    Child<QTabWidget>(w, "PageControl1")->setCurrentIndex(TAnalysis::kTimePage);
    auto* mill = Child<QLabel>(w, "lblRatesUsed");
    const QString installed = QStringLiteral(
        "Estimated with RAPID feedrate (IPM or MMPM): 10000, Average tool change time (Seconds): "
        "10");
    QCOMPARE(mill->text(), installed);
    QCOMPARE(Child<QLabel>(w, "lblRatesUsedLathe")->text(), installed);
    // T14 and the second T4 only pre-select: two M6, two tool changes.
    QCOMPARE(Child<QLabel>(w, "lblTCOut")->text(), QStringLiteral("2 Tool Change(s)"));
    QCOMPARE(Child<QLabel>(w, "lblTCTimeOut")->text(), QStringLiteral("0.3"));

    // Typed, not yet recalculated: the label still names what the totals used.
    QLineEdit* rapid = w.TimePagesWidget()->txtRapidUpm();
    rapid->selectAll();
    QTest::keyClicks(rapid, QStringLiteral("5000"));
    QCOMPARE(mill->text(), installed);
    QTest::mouseClick(w.TimePagesWidget()->cmdRecalcTime(), Qt::LeftButton);
    QVERIFY(mill->text().contains(QStringLiteral("RAPID feedrate (IPM or MMPM): 5000,")));

    // The texts come from the language table where it has them.
    host.translations[919] = QStringLiteral("Eilgang:");
    TAnalysis translated(host);
    QVERIFY(
        Child<QLabel>(translated, "lblRatesUsed")->text().contains(QStringLiteral("Eilgang: ")));
  }

  // Nine lines calling 9999 x 9999 full circles: the reading for the
  // estimate shows its progress window, Esc on it ends the reading, and the
  // time page says where it stopped.
  void escapeStopsALongReading() {
    FakeHost host;
    QFile circles(QStringLiteral(CORVELLE_TEST_DATA "/ncmodel/bounded/circles.nc"));
    QVERIFY(circles.open(QIODevice::ReadOnly));
    host.text = circles.readAll().toStdString();
    // The escaper is created before the window so it can press Esc while the constructor is
    // reading; Stop is called once construction returns.
    corvelle::testing::ProgressEscaper escape;
    TAnalysis w(host);
    escape.Stop();
    QCOMPARE(escape.ProgressText(), QStringLiteral("Reading the program..."));
    const QString error = Child<QLabel>(w, "lblTimeError")->text();
    QVERIFY2(error.startsWith(QStringLiteral("Stopped at line ")), qPrintable(error));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  // The reading's progress stands over the window the analysis was asked
  // from, not at the screen's corner; after Stop every page says that the
  // figures stop at the line named, and a whole reading says nothing.
  void stoppedReadingIsSaidOnEveryPageAndItsProgressStandsOverTheMainWindow() {
    QWidget main;
    main.setGeometry(300, 250, 900, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    FakeHost host;
    QFile circles(QStringLiteral(CORVELLE_TEST_DATA "/ncmodel/bounded/circles.nc"));
    QVERIFY(circles.open(QIODevice::ReadOnly));
    host.text = circles.readAll().toStdString();
    QPoint progressCentre;
    QWidget* progressOwner = nullptr;
    QTimer look;
    // Polls every 20 ms for a visible modal progress. It records its parent and centre once,
    // guarded by progressOwner, then presses Esc.
    connect(&look, &QTimer::timeout, [&] {
      auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (progressOwner || progress == nullptr || !progress->isVisible()) return;
      progressOwner = progress->parentWidget();
      progressCentre = progress->geometry().center();
      QTest::keyClick(progress, Qt::Key_Escape);
    });
    look.start(20);
    // Passing &main as parent is what puts the progress over the main window rather than elsewhere
    // on screen.
    TAnalysis w(host, &main);
    look.stop();
    QCOMPARE(progressOwner, &main);
    QVERIFY2(main.geometry().contains(progressCentre),
             qPrintable(QString("%1,%2").arg(progressCentre.x()).arg(progressCentre.y())));
    w.show();
    auto* stopped = Child<QLabel>(w, "lblStopped");
    auto* pages = Child<QTabWidget>(w, "PageControl1");
    for (int page : {TAnalysis::kFileDataPage, TAnalysis::kMiscPage, TAnalysis::kTimePage,
                     TAnalysis::kToolsPage}) {
      pages->setCurrentIndex(page);
      QVERIFY2(stopped->isVisible(), qPrintable(QString::number(page)));
      QVERIFY2(stopped->text().startsWith(QStringLiteral("Stopped at line ")),
               qPrintable(stopped->text()));
    }

    FakeHost whole;
    whole.text = Lines({"G0 X0 Y0", "G1 X10 F100", "M30"});
    TAnalysis read(whole, &main);
    read.show();
    // A reading that runs to the end leaves the stopped label hidden.
    QVERIFY(!Child<QLabel>(read, "lblStopped")->isVisible());
  }

  // The reading's progress moves as the program is read: it passes the
  // middle while the program is still being read, and never claims the end
  // before the window comes.
  void aLongReadingsProgressMovesWithTheProgram() {
    constexpr int kPastTheMiddle = 50;
    constexpr int kEnd = 100;
    FakeHost host;
    const std::string block = "N10 G1 X12.345 Y67.890 Z-1.000 F500. S1200\r\n";
    // The text is made just large enough, at kAtOnceFromBytes or more, for the reading to show its
    // progress.
    host.text.reserve(platform::WorkProgress::kAtOnceFromBytes + block.size());
    while (host.text.size() < platform::WorkProgress::kAtOnceFromBytes) host.text += block;
    int furthest = 0;
    QTimer look;  // runs whenever the events do
    // A zero interval runs whenever the event loop runs during the reading and keeps the highest
    // progress value seen.
    connect(&look, &QTimer::timeout, [&] {
      if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
        furthest = std::max(furthest, progress->value());
    });
    look.start(0);
    TAnalysis w(host);
    look.stop();
    // The highest value must have passed 50, while the window's construction returned before the
    // progress reached 100.
    QVERIFY2(furthest >= kPastTheMiddle && furthest < kEnd, qPrintable(QString::number(furthest)));
  }

  // A program so large that its scan alone outlasts the progress's wait:
  // the progress is on screen before the scan's results are (the file data
  // still empty), and Esc on it ends the reading for the estimate.
  void aLargeProgramShowsItsProgressBeforeTheScanEnds() {
    FakeHost host;
    const std::string block = "N10 G1 X12.345 Y67.890 Z-1.000 F500. S1200\r\n";
    host.text.reserve(platform::WorkProgress::kAtOnceFromBytes + block.size());
    while (host.text.size() < platform::WorkProgress::kAtOnceFromBytes) host.text += block;
    bool seen = false;
    QString blocksWhenSeen;
    QTimer look;  // runs whenever the events do
    // On the first visible progress it reads the parent's block label and then presses Esc. The
    // seen flag keeps it from acting twice.
    connect(&look, &QTimer::timeout, [&] {
      auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (seen || progress == nullptr || !progress->isVisible()) return;
      seen = true;
      if (auto* blocks = progress->parentWidget()->findChild<QLabel*>("lblBlocks"))
        blocksWhenSeen = blocks->text();
      QTest::keyClick(progress, Qt::Key_Escape);
    });
    look.start(0);
    TAnalysis w(host);
    look.stop();
    QVERIFY(seen);
    // The block label was still empty when the progress appeared, so the progress came before the
    // scan's results. It is filled once construction ends.
    QVERIFY2(blocksWhenSeen.isEmpty(), qPrintable(blocksWhenSeen));
    QVERIFY(!Child<QLabel>(w, "lblBlocks")->text().isEmpty());
    const QString error = Child<QLabel>(w, "lblTimeError")->text();
    QVERIFY2(error.startsWith(QStringLiteral("Stopped at line ")), qPrintable(error));
  }
};

// Creates the application and runs each private slot as a test. The moc include is needed because
// the Q_OBJECT class is defined in this file.
QTEST_MAIN(AnalysisWindowTest)
#include "analysis_window_test.moc"
