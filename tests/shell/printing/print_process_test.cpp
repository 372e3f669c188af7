// "dravon -p" as a user runs it: the program prints with the saved options on
// the saved printer (the PDF entry writes the PDF beside the program) and
// ends; a run that could not print ends with a non-zero status and says why
// on standard error. The PDF is read back with the poppler tools.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "dravon_run.h"
#include "platform/registry_store.h"
#include "shell_test_files.h"

using corvelle::platform::RegistryStore;
using corvelle::testing::WriteFile;

namespace {

// The settings key under which the saved print choices are written, shared with the other shell
// tests.
const std::string& kKey = corvelle::testing::kSettingsKey;
// Bits of the stored PrtMiscOpt value.
constexpr int kLandscape = 1;
constexpr int kPageNumbers = 2;
constexpr int kEditorColours = 8;
// Enough lines to need more than one page, which the test checks.
constexpr int kLongProgramLines = 150;

using Run = corvelle::testing::DravonRun;

// Runs a tool and returns its standard output, or nothing if it has not finished within 30
// seconds.
QByteArray Tool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(30000)) return {};
  return p.readAllStandardOutput();
}

// Reads the "Pages:" line from pdfinfo; 0 if the tool failed or printed no such line.
int PageCount(const QString& pdf) {
  const QRegularExpression pages("Pages:\\s+(\\d+)");
  const auto m = pages.match(QString::fromLatin1(Tool("pdfinfo", {pdf})));
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace

class PrintProcessTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void printsEveryLineWithTheSavedOptions_data();
  void printsEveryLineWithTheSavedOptions();
  void everyLineLiesOnItsPage();
  void oneLineProgramPrintsAndItsTimeIsLogged();
  void failuresEndWithNonZeroStatusAndAReason_data();
  void failuresEndWithNonZeroStatusAndAReason();

 private:
  Run Start(const QStringList& args);
  void Save(int options, int printer, const char* margin);

  // Fresh for each test, created in init; holds the registry file the program reads.
  std::unique_ptr<QTemporaryDir> config_;
  // Holds the program and the PDF written beside it, so the files left over can be counted.
  std::unique_ptr<QTemporaryDir> work_;
};

void PrintProcessTest::initTestCase() {
  // The whole case is skipped when the poppler tools are not installed, since every test reads its
  // PDF back with them.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty() ||
      QStandardPaths::findExecutable("pdfinfo").isEmpty())
    QSKIP("needs poppler-utils (pdftotext, pdfinfo)");
}

// Each test starts from new folders and the default choices: options 6, printer -1 and a ".2" inch
// margin.
void PrintProcessTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  work_ = std::make_unique<QTemporaryDir>();
  Save(6, -1, ".2");
}

// Loads whatever the store already holds first, then overwrites only these values. A failing
// QVERIFY here returns from Save, and the test is marked as failed.
void PrintProcessTest::Save(int options, int printer, const char* margin) {
  RegistryStore store(config_->path() + "/registry.reg");
  store.Load();
  store.WriteDword(kKey, "Release", 900);
  store.WriteDword(kKey, "PrtMiscOpt", static_cast<uint32_t>(options));
  store.WriteDword(kKey, "CPrinter", static_cast<uint32_t>(printer));
  store.WriteString(kKey, "LeftMargin", margin);
  QVERIFY(store.Save());
}

Run PrintProcessTest::Start(const QStringList& args) {
  // Runs the program with the config folder and a 60-second limit.
  return corvelle::testing::RunDravon(config_->path(), args, 60000);
}

void PrintProcessTest::printsEveryLineWithTheSavedOptions_data() {
  QTest::addColumn<int>("options");
  QTest::addColumn<int>("printer");
  QTest::addColumn<bool>("landscape");
  // A printer of -1 and of 7 both end on the PDF entry, as the test expects a PDF in both rows.
  QTest::newRow("defaults") << 6 << -1 << false;
  QTest::newRow("saved printer beyond the list, landscape, colours")
      << (kLandscape | kPageNumbers | kEditorColours) << 7 << true;
}

void PrintProcessTest::printsEveryLineWithTheSavedOptions() {
  QFETCH(int, options);
  QFETCH(int, printer);
  QFETCH(bool, landscape);
  Save(options, printer, "0.5");
  // The name contains a blank, and the PDF takes the same base name.
  const QString program = work_->path() + "/part one.nc";
  // Lines end in CR LF.
  WriteFile(program, "%\r\nO1000 (FACE)\r\nG01 X-1.5 (CUT\r\nM30\r\n");
  const Run r = Start({"-p", program});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QString pdf = work_->path() + "/part one.pdf";
  QVERIFY2(QFileInfo::exists(pdf), "the PDF is written beside the program");
  QCOMPARE(PageCount(pdf), 1);
  const QString text = QString::fromUtf8(Tool("pdftotext", {"-layout", pdf, "-"}));
  for (const char* line : {"O1000 (FACE)", "G01 X-1.5 (CUT", "M30"})
    QVERIFY2(text.contains(line), qPrintable(text));
  QVERIFY2(text.contains(program), "the heading is the program's path");
  if (options & kPageNumbers) QVERIFY(text.contains("Page 1"));
  const QString info = QString::fromLatin1(Tool("pdfinfo", {pdf}));
  // pdfinfo prints width x height, so landscape shows as width greater than height.
  const QRegularExpression size("Page size:\\s+([\\d.]+) x ([\\d.]+)");
  const auto m = size.match(info);
  QVERIFY(m.hasMatch());
  QCOMPARE(m.captured(1).toDouble() > m.captured(2).toDouble(), landscape);
  // Nothing left behind but the PDF.
  QCOMPARE(QDir(work_->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void PrintProcessTest::everyLineLiesOnItsPage() {
  QByteArray text;
  // Blocks N1 to N150, each on its own line.
  for (int i = 1; i <= kLongProgramLines; ++i) text += "N" + QByteArray::number(i) + " G1 X1\r\n";
  const QString program = work_->path() + "/long.nc";
  WriteFile(program, text);
  const Run r = Start({"-p", program});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QString pdf = work_->path() + "/long.pdf";
  QVERIFY(PageCount(pdf) >= 2);
  // Every block once, in order, and none below the bottom of its page.
  const QString boxes = QString::fromUtf8(Tool("pdftotext", {"-bbox", pdf, "-"}));
  const QRegularExpression page("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">");
  const QRegularExpression word(
      "<word xMin=\"[\\d.]+\" yMin=\"[\\d.]+\" xMax=\"[\\d.]+\" "
      "yMax=\"([\\d.]+)\">(N\\d+)</word>");
  // The height is taken from the first page tag and applied to the words on every page.
  const double height = page.match(boxes).captured(2).toDouble();
  QVERIFY(height > 0);
  int expected = 1;
  for (auto it = word.globalMatch(boxes); it.hasNext();) {
    const auto m = it.next();
    // Each N word must be the next number in sequence, so a repeated, skipped or reordered block
    // fails.
    QCOMPARE(m.captured(2), QString("N%1").arg(expected++));
    QVERIFY2(m.captured(1).toDouble() <= height, qPrintable(m.captured(2)));
  }
  // All 150 blocks were found.
  QCOMPARE(expected, kLongProgramLines + 1);
}

// The quickest print run: one line. Its wall time goes to the log for the
// record (bench_print_run measures it); the run itself must print and end.
void PrintProcessTest::oneLineProgramPrintsAndItsTimeIsLogged() {
  const QString program = work_->path() + "/one.nc";
  WriteFile(program, "G1 X1\r\n");
  QElapsedTimer clock;
  // The time covers the whole run, from starting the process until it exits.
  clock.start();
  const Run r = Start({"-p", program});
  const qint64 ms = clock.elapsed();
  qInfo("dravon -p of a one-line program: %lld ms", static_cast<long long>(ms));
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QString pdf = work_->path() + "/one.pdf";
  QCOMPARE(PageCount(pdf), 1);
  QVERIFY(QString::fromUtf8(Tool("pdftotext", {pdf, "-"})).contains("G1 X1"));
}

void PrintProcessTest::failuresEndWithNonZeroStatusAndAReason_data() {
  QTest::addColumn<QString>("program");
  QTest::addColumn<bool>("pdfIsFolder");
  QTest::addColumn<QString>("reason");
  // The reason text is matched as a substring of standard error; this one ends with the blank
  // before the path.
  QTest::newRow("program missing") << "missing.nc" << false << "File not found: ";
  // A folder named a.pdf stands where the PDF would be written.
  QTest::newRow("PDF cannot be written") << "a.nc" << true << "Cannot write";
}

void PrintProcessTest::failuresEndWithNonZeroStatusAndAReason() {
  QFETCH(QString, program);
  QFETCH(bool, pdfIsFolder);
  QFETCH(QString, reason);
  // a.nc is written in every row, so the missing-program row also leaves exactly one file behind.
  WriteFile(work_->path() + "/a.nc", "G0 X1\r\nM30\r\n");
  if (pdfIsFolder) QVERIFY(QDir(work_->path()).mkdir("a.pdf"));
  const Run r = Start({"-p", work_->path() + "/" + program});
  // Any positive status counts; zero means success.
  QVERIFY2(r.exitCode > 0, r.err.constData());
  QVERIFY2(r.err.contains(reason.toLocal8Bit()), r.err.constData());
  // No private file is left beside the program.
  QCOMPARE(QDir(work_->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// No application object with a GUI is needed here, since the printing happens in the child
// process.
QTEST_GUILESS_MAIN(PrintProcessTest)
#include "print_process_test.moc"
