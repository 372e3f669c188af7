// Search for Files driven through its real window, with the real preview
// library beside the test program, and opened from the main window's menu.
#include <Qsci/qsciscintilla.h>
#include <dlfcn.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTreeWidget>
#include <QtTest>
#include <future>
#include <memory>

#include "appcore/window_services.h"
#include "shell/command_line.h"
#include "shell/file_preview.h"
#include "shell/found_file_fields.h"
#include "shell/frmFileSearch1.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/preview_worker.h"
#include "shell/run_end.h"
#include "shell_test_files.h"
#include "tests/support/named_child.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::NamedChild;
using corvelle::testing::SeedCurrentRelease;
using corvelle::testing::WriteFile;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

const QString kPreviewLibrary =
    QStringLiteral(CORVELLE_BIN_DIR "/") + QString::fromLatin1(kPreviewLibraryName);
const QString kFilesFound = QStringLiteral("Files found = ");
const QString kNoPreviewRoutine = QStringLiteral("Could not find preview routine");
const QColor kWhite(Qt::white);
const QColor kSilver(0xC0, 0xC0, 0xC0);
constexpr qint64 kFiveGigabytes = qint64{5} << 30;

void MakeDir(const QString& path) { QVERIFY(QDir().mkpath(path)); }

// The window's controls, found by the names it gives them.
struct SearchControls {
  explicit SearchControls(const TsearchInFiles1& w)
      : comboSearchDir(NamedChild<QComboBox>(&w, "comboSearchDir")),
        optSubDirs(NamedChild<QCheckBox>(&w, "optSubDirs")),
        txtFileMask(NamedChild<QLineEdit>(&w, "txtFileMask")),
        txtCharString(NamedChild<QLineEdit>(&w, "txtCharString")),
        optIgnoreCase(NamedChild<QCheckBox>(&w, "optIgnoreCase")),
        Panel1(NamedChild<QFrame>(&w, "Panel1")),
        Image1(NamedChild<QLabel>(&w, "Image1")),
        cbPreview(NamedChild<QCheckBox>(&w, "cbPreview")),
        listFiles(NamedChild<QTreeWidget>(&w, "listFiles")),
        cmdStop(NamedChild<QPushButton>(&w, "cmdStop")),
        cmdScan(NamedChild<QPushButton>(&w, "cmdScan")),
        cmdClose(NamedChild<QPushButton>(&w, "cmdClose")),
        statusBar(NamedChild<QLabel>(&w, "statusBar")) {}

  QComboBox* comboSearchDir;
  QCheckBox* optSubDirs;
  QLineEdit *txtFileMask, *txtCharString;
  QCheckBox* optIgnoreCase;
  QFrame* Panel1;
  QLabel* Image1;
  QCheckBox* cbPreview;
  QTreeWidget* listFiles;
  QPushButton *cmdStop, *cmdScan, *cmdClose;
  QLabel* statusBar;
};
SearchControls Ui(const TsearchInFiles1& window) { return SearchControls(window); }

// Names relative to `root` of the listed files, in list order.
QStringList Listed(const TsearchInFiles1& window, const QString& root) {
  QStringList names;
  for (int i = 0; i < Ui(window).listFiles->topLevelItemCount(); ++i) {
    const QString path = TsearchInFiles1::FullPath(Ui(window).listFiles->topLevelItem(i));
    names << QDir(root).relativeFilePath(path);
  }
  return names;
}

QTreeWidgetItem* ItemNamed(const TsearchInFiles1& window, const QString& name) {
  const auto found = Ui(window).listFiles->findItems(name, Qt::MatchExactly, kColumnName);
  return found.isEmpty() ? nullptr : found.first();
}

void ClickItem(TsearchInFiles1& window, QTreeWidgetItem* item) {
  QTreeWidget* list = Ui(window).listFiles;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Pixels of one dominant colour: blue where the tool path is drawn (path
// colour 0x00BBGGRR = blue), red in the stand-in's pictures of the circles.
enum class Dominant { Red, Blue };
int PixelsOf(const QImage& image, Dominant which) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int wanted = which == Dominant::Red ? c.red() : c.blue();
      const int other = which == Dominant::Red ? c.blue() : c.red();
      if (wanted > 150 && other < 100 && c.green() < 100) ++n;
    }
  return n;
}
int BluePixels(const QImage& image) { return PixelsOf(image, Dominant::Blue); }
int RedPixels(const QImage& image) { return PixelsOf(image, Dominant::Red); }

// A click on the box itself, not on the free end of the control.
void Tick(QCheckBox* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

QImage Picture(const TsearchInFiles1& window) { return Ui(window).Image1->pixmap().toImage(); }

// Nine lines whose expansion draws some 99 million full circles. Numbered
// blocks, so that the type guess takes it for G-code (without them two lines
// in nine look like G-code, and the guess says it is no NC program).
const QByteArray kCircleProgram =
    "O1\r\nN10 M98 P2 L9999\r\nN20 M30\r\nO2\r\nN30 G2 X10 Y0 I-10 J0 M98 P3 L9999\r\n"
    "N40 M99\r\nO3\r\nN50 G2 X10 Y0 I-10 J0\r\nN60 M99\r\n";

// The argument that makes the test program the run that quits while drawing.
constexpr char kQuitWhileDrawing[] = "--quit-while-drawing";

// The stand-in preview library: each picture waits until the test lets it
// finish, as a heavy program keeps the real library busy. Red pictures for
// files named "circle", blue for the others.
const QString kStandInLibrary = QStringLiteral(PREVIEW_STAND_IN);
class StandIn {
 public:
  StandIn() : handle_(dlopen(PREVIEW_STAND_IN, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) return;
    started_ = reinterpret_cast<int (*)()>(dlsym(handle_, "PreviewStandInStarted"));
    finished_ = reinterpret_cast<int (*)()>(dlsym(handle_, "PreviewStandInFinished"));
    release_ = reinterpret_cast<void (*)(int)>(dlsym(handle_, "PreviewStandInRelease"));
  }
  ~StandIn() {
    if (handle_) dlclose(handle_);
  }
  bool Loaded() const { return started_ && finished_ && release_; }
  int Started() const { return started_(); }
  int Finished() const { return finished_(); }
  void Release(int n) const { release_(n); }

 private:
  void* handle_;
  int (*started_)() = nullptr;
  int (*finished_)() = nullptr;
  void (*release_)(int) = nullptr;
};

}  // namespace

class FileSearchTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void masksAndSubfolders_data();
  void masksAndSubfolders();
  void textSearchFoldsBothSides_data();
  void textSearchFoldsBothSides();
  void unreadableFileIsReportedOnlyInATextSearch();
  void enterInAFieldSearches();
  void columnsShowTypeDateAndFullSize();
  void linksBackToAFolderAreNotFollowed();
  void stopEndsALongSearchThatKeepsTheWindowAlive();
  void languageGuess_data();
  void languageGuess();
  void previewDrawsNcProgramsAndCrossesOthers();
  void previewWithoutTheLibrarySaysSo();
  void listAnswersWhileAHeavyProgramIsDrawn();
  void paintingNeverWaitsForAPictureOnOneProcessor();
  void closingNeverWaitsForAPicture();
  void quittingWhileAPictureIsDrawnEndsAtOnce();
  void libraryStopsAPictureNobodyWants();
  void menuOpensOneWindowAndClosingStoresTheChoices();
  void doubleClickOpensDocumentsReadOnlyWhenOpenAlready();

 private:
  std::unique_ptr<TsearchInFiles1> MakeWindow(const QString& folder, const QString& masks,
                                              int options,
                                              const QString& library = kPreviewLibrary);
  void Search(TsearchInFiles1& window, const QString& text = QString());
  // A window with circle.nc listed and its picture asked for.
  std::unique_ptr<TsearchInFiles1> WindowDrawingCircles();
  // A main window on its own settings, with a.nc in the test folder as the start folder.
  void StartMainWindow(TMainForm& form, const QString& configDir);

  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  QTemporaryDir temp_;  // the program's temporary folder
  std::unique_ptr<QTemporaryDir> dir_;
  QStringList opened_;
};

void FileSearchTest::initTestCase() {
  QVERIFY(temp_.isValid());
  qputenv("TMPDIR", temp_.path().toLocal8Bit());
}

void FileSearchTest::init() {
  dir_ = std::make_unique<QTemporaryDir>(temp_.path() + "/../fs-XXXXXX");
  QVERIFY(dir_->isValid());
  messages_.Clear();
  opened_.clear();
  scope_ = std::make_unique<ScopedMessageService>(&messages_);
}

void FileSearchTest::cleanup() {
  scope_.reset();
  QTRY_COMPARE(PreviewWorker::RunningDraws(), 0);
  // Pictures are drawn through private files that never stay behind.
  QCOMPARE(QDir(temp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList());
}

std::unique_ptr<TsearchInFiles1> FileSearchTest::MakeWindow(const QString& folder,
                                                            const QString& masks, int options,
                                                            const QString& library) {
  FileSearchEnvironment environment;
  environment.startFolder = folder;
  environment.masks = masks;
  environment.options = options;
  environment.previewLibrary = library;
  environment.openFile = [this](const QString& path) { opened_ << path; };
  auto window = std::make_unique<TsearchInFiles1>(nullptr, ProgramServices(), environment);
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->show();
  return window;
}

void FileSearchTest::Search(TsearchInFiles1& window, const QString& text) {
  Ui(window).txtCharString->setText(text);
  QTest::mouseClick(Ui(window).cmdScan, Qt::LeftButton);
  QVERIFY(!window.Searching());
}

std::unique_ptr<TsearchInFiles1> FileSearchTest::WindowDrawingCircles() {
  const QString root = dir_->path();
  WriteFile(root + "/circle.nc", kCircleProgram);
  auto window = MakeWindow(root, "", 0, kStandInLibrary);
  Search(*window);
  Tick(Ui(*window).cbPreview);
  ClickItem(*window, ItemNamed(*window, "circle.nc"));
  return window;
}

// Search is the window's default button: Enter in the text or the mask field
// searches, as a click would.
void FileSearchTest::enterInAFieldSearches() {
  const QString root = dir_->path();
  WriteFile(root + "/b.nc", "G0 X1\r\n");
  WriteFile(root + "/c.nc", "G0 Y1\r\n");
  auto window = MakeWindow(root, "*.nc", 0);
  QVERIFY(Ui(*window).cmdScan->isDefault());
  QLineEdit* text = Ui(*window).txtCharString;
  text->setFocus();
  QTest::keyClicks(text, "X1");
  QTest::keyClick(text, Qt::Key_Return);
  QTRY_VERIFY(!window->Searching());
  QCOMPARE(Listed(*window, root), QStringList{"b.nc"});
  QTest::keyClick(Ui(*window).txtFileMask, Qt::Key_Enter);
  QTRY_VERIFY(!window->Searching());
  QCOMPARE(window->StatusText(), kFilesFound + QString::number(1));
}

// --- names ---------------------------------------------------------------------------
void FileSearchTest::masksAndSubfolders_data() {
  QTest::addColumn<QString>("masks");
  QTest::addColumn<bool>("subfolders");
  QTest::addColumn<QStringList>("found");
  QTest::newRow("blanks and letter case ignored")
      << " *.TXT ; *.nc " << false << QStringList{"a.txt", "b.nc"};
  QTest::newRow("empty mask lists every file, never a folder")
      << "" << false << QStringList{"a.txt", "b.nc", "c.ncd", "README"};
  QTest::newRow("star lists no folder either")
      << "*" << false << QStringList{"a.txt", "b.nc", "c.ncd", "README"};
  QTest::newRow("subfolders searched")
      << "*.nc" << true << QStringList{"b.nc", "sub/d.nc", "sub/deeper/f.nc"};
  QTest::newRow("question mark is one character") << "?.nc" << false << QStringList{"b.nc"};
  QTest::newRow("set and negated set")
      << "[a-b].*;[!abc]*" << false << QStringList{"a.txt", "b.nc", "README"};
  QTest::newRow("doubled separators change nothing") << ";;b.nc;;" << false << QStringList{"b.nc"};
}

void FileSearchTest::masksAndSubfolders() {
  QFETCH(QString, masks);
  QFETCH(bool, subfolders);
  QFETCH(QStringList, found);
  const QString root = dir_->path();
  for (const char* name :
       {"a.txt", "b.nc", "c.ncd", "README", "sub/d.nc", "sub/e.TXT", "sub/deeper/f.nc"}) {
    MakeDir(QFileInfo(root + "/" + name).path());
    WriteFile(root + "/" + name, "G0 X1\r\n");
  }
  MakeDir(root + "/dir.nc");
  auto window = MakeWindow(root, masks, subfolders ? kSearchSubfolders : 0);
  Search(*window);
  QCOMPARE(Listed(*window, root), found);
  QCOMPARE(window->StatusText(), kFilesFound + QString::number(found.size()));
  QCOMPARE(Ui(*window).statusBar->text(), kFilesFound + QString::number(found.size()));
  QVERIFY(Ui(*window).cbPreview->isEnabled());
  QVERIFY(Ui(*window).cmdScan->isEnabled() && Ui(*window).cmdClose->isEnabled());
  QVERIFY(!Ui(*window).cmdStop->isEnabled());
}

// --- text ----------------------------------------------------------------------------
void FileSearchTest::textSearchFoldsBothSides_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ignoreCase");
  QTest::addColumn<QStringList>("found");
  // \xC9 is an accented capital E in the documents' code page, \xE9 its small letter.
  QTest::newRow("accented, case ignored")
      << QString::fromLatin1("\xE9t\xE9") << true << QStringList{"low.nc", "up.nc"};
  QTest::newRow("accented, case kept")
      << QString::fromLatin1("\xE9t\xE9") << false << QStringList{"low.nc"};
  QTest::newRow("plain letters, case ignored") << "g0 x1" << true << QStringList{"low.nc", "up.nc"};
  QTest::newRow("text behind a NUL near the end") << "TARGET" << false << QStringList{"nul.bin"};
  QTest::newRow("text behind a NUL, case ignored") << "target" << true << QStringList{"nul.bin"};
  QTest::newRow("no file holds it") << "M99" << true << QStringList{};
}

void FileSearchTest::textSearchFoldsBothSides() {
  QFETCH(QString, text);
  QFETCH(bool, ignoreCase);
  QFETCH(QStringList, found);
  const QString root = dir_->path();
  WriteFile(root + "/up.nc", "G0 X1 \xC9T\xC9\r\n");
  WriteFile(root + "/low.nc", "g0 x1 \xE9t\xE9\r\n");
  WriteFile(root + "/nul.bin", QByteArray("abc\0TARGET", 10));
  auto window = MakeWindow(root, "", ignoreCase ? kSearchIgnoreCase : 0);
  Search(*window, text);
  QCOMPARE(Listed(*window, root), found);
  QVERIFY(messages_.Shown().empty());
}

void FileSearchTest::unreadableFileIsReportedOnlyInATextSearch() {
  if (::geteuid() == 0) QSKIP("every file is readable for the superuser");
  const QString root = dir_->path();
  WriteFile(root + "/locked.nc", "G0 X1\r\n");
  WriteFile(root + "/open.nc", "G0 X1\r\n");
  QVERIFY(QFile::setPermissions(root + "/locked.nc", QFileDevice::WriteOwner));
  auto window = MakeWindow(root, "*.nc", 0);
  Search(*window);
  QCOMPARE(Listed(*window, root), (QStringList{"locked.nc", "open.nc"}));
  QVERIFY(messages_.Shown().empty());
  Search(*window, "G0");
  QCOMPARE(Listed(*window, root), QStringList{"open.nc"});
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].text, "Failed:" + root + "/locked.nc");
}

// --- columns ---------------------------------------------------------------------------
void FileSearchTest::columnsShowTypeDateAndFullSize() {
  const QString root = dir_->path();
  WriteFile(root + "/empty.nc", "");
  WriteFile(root + "/five.tar.gz", QByteArray(12345, 'x'));
  WriteFile(root + "/noext", "x");
  {
    QFile big(root + "/big.nc");
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(kFiveGigabytes));  // sparse: no disk space used
  }
  const QDateTime stamp(QDate(2024, 3, 9), QTime(14, 5, 6));
  const QDateTime midnight(QDate(2024, 3, 10), QTime(0, 0));
  for (const char* name : {"empty.nc", "five.tar.gz", "big.nc"}) {
    QFile f(root + "/" + name);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
  }
  {
    QFile f(root + "/noext");
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(midnight, QFileDevice::FileModificationTime));
  }
  {
    // A wide date: a long month name, two-digit day and hour.
    QFile f(root + "/late.nc");
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime(QDate(2026, 12, 28), QTime(22, 58, 58)),
                          QFileDevice::FileModificationTime));
  }
  auto window = MakeWindow(root, "", 0);
  Search(*window);
  const struct {
    const char* name;
    const char* type;
    const char* size;
  } rows[] = {{"big.nc", "NC", "5368709120"},
              {"empty.nc", "NC", "         0"},
              {"five.tar.gz", "GZ", "     12345"},
              {"noext", "", "         1"}};
  for (const auto& row : rows) {
    QTreeWidgetItem* item = ItemNamed(*window, row.name);
    QVERIFY2(item, row.name);
    QCOMPARE(TsearchInFiles1::GetListColumn(item, kColumnFolder), root + "/");
    QCOMPARE(TsearchInFiles1::GetListColumn(item, kColumnType), QString(row.type));
    QCOMPARE(TsearchInFiles1::GetListColumn(item, kColumnSize), QString(row.size));
    QCOMPARE(item->textAlignment(kColumnSize) & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
  }
  const QLocale locale = QLocale::system();
  const QString date = TsearchInFiles1::GetListColumn(ItemNamed(*window, "empty.nc"), kColumnDate);
  QVERIFY2(date.startsWith(locale.toString(stamp.date(), QLocale::ShortFormat) + ' '),
           qPrintable(date));
  QVERIFY2(date.contains("14") && date.contains("05") && date.contains("06"), qPrintable(date));
  // The date and the sizes show whole at the columns' first widths, not cut
  // short: each column is as wide as the list needs for its texts.
  auto* list = window->findChild<QTreeWidget*>("listFiles");
  QVERIFY(list);
  for (const int column : {kColumnDate, kColumnSize}) {
    const int shown = list->columnWidth(column);
    list->resizeColumnToContents(column);
    QVERIFY2(
        list->columnWidth(column) <= shown,
        qPrintable(
            QString("column %1: %2 of %3").arg(column).arg(shown).arg(list->columnWidth(column))));
  }
  // Midnight shows the date alone.
  QCOMPARE(TsearchInFiles1::GetListColumn(ItemNamed(*window, "noext"), kColumnDate),
           locale.toString(midnight.date(), QLocale::ShortFormat));
}

// --- links and long searches ---------------------------------------------------------------
void FileSearchTest::linksBackToAFolderAreNotFollowed() {
  const QString root = dir_->path();
  MakeDir(root + "/a");
  WriteFile(root + "/x.nc", "G0\r\n");
  WriteFile(root + "/a/y.nc", "G0\r\n");
  QVERIFY(QFile::link(root, root + "/a/back"));
  QVERIFY(QFile::link(root + "/a", root + "/a/self"));
  auto window = MakeWindow(root, "*.nc", kSearchSubfolders);
  Search(*window);
  QCOMPARE(Listed(*window, root), (QStringList{"x.nc", "a/y.nc"}));
}

void FileSearchTest::stopEndsALongSearchThatKeepsTheWindowAlive() {
  constexpr int kFolders = 40;
  constexpr int kFilesPerFolder = 500;
  const QString root = dir_->path();
  for (int f = 0; f < kFolders; ++f) {
    const QString folder = root + QString("/f%1").arg(f, 3, 10, QChar('0'));
    MakeDir(folder);
    for (int i = 0; i < kFilesPerFolder; ++i) {
      QFile file(folder + QString("/p%1.nc").arg(i));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
  }
  auto window = MakeWindow(root, "*.nc", kSearchSubfolders);
  int ticks = 0;
  int listedAtEnter = -1, listedAfterEnter = -1;
  bool closedDuringSearch = true, stillSearching = false, scanEnabled = true, closeEnabled = true;
  QString progress;
  QTimer timer;
  connect(&timer, &QTimer::timeout, this, [&] {
    if (!window->Searching()) return;
    ++ticks;
    if (ticks == 2) {
      progress = window->StatusText();
      scanEnabled = Ui(*window).cmdScan->isEnabled();
      closeEnabled = Ui(*window).cmdClose->isEnabled();
      // Enter in the mask box starts no second search inside this one.
      listedAtEnter = Ui(*window).listFiles->topLevelItemCount();
      QTest::keyClick(Ui(*window).txtFileMask, Qt::Key_Return);
      listedAfterEnter = Ui(*window).listFiles->topLevelItemCount();
      stillSearching = window->Searching();
      // Closing is refused while the search runs.
      window->close();
      closedDuringSearch = !window->isVisible();
    } else if (ticks == 3) {
      QTest::mouseClick(Ui(*window).cmdStop, Qt::LeftButton);
    }
  });
  timer.start(0);
  QTest::mouseClick(Ui(*window).cmdScan, Qt::LeftButton);
  timer.stop();
  const int total = kFolders * kFilesPerFolder;
  QVERIFY(ticks >= 3);
  QVERIFY2(progress.startsWith(root + "/f"), qPrintable(progress));
  QVERIFY(!scanEnabled && !closeEnabled);
  QVERIFY(stillSearching);
  QVERIFY(listedAfterEnter >= listedAtEnter && listedAfterEnter < total);
  QVERIFY(!closedDuringSearch);
  const int listed = Ui(*window).listFiles->topLevelItemCount();
  QVERIFY2(listed < total, qPrintable(QString::number(listed)));
  QCOMPARE(window->StatusText(), kFilesFound + QString::number(listed));
  // After the stop the window closes.
  window->close();
  QVERIFY(!window->isVisible());
}

// --- preview -----------------------------------------------------------------------------
void FileSearchTest::languageGuess_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("type");
  QTest::newRow("G-code") << QByteArray("%\r\nN10 G0 X0 Y0\r\nG1 X10 F100\r\nM30\r\n")
                          << kPreviewGCode;
  QTest::newRow("APT CL") << QByteArray("PARTNO TEST\nGOTO/1,2,3\nFEDRAT/100\nFINI\n")
                          << kPreviewAptCl;
  QTest::newRow("short conversational")
      << QByteArray("0 BEGIN PGM 1 MM\r\n1 X\r\n2 Y\r\n3 Z\r\n4 A\r\n") << kPreviewConversational;
  QTest::newRow("CALL lines are conversational")
      << QByteArray("5 CALL LBL 1\r\n6 CALL PGM 2\r\n7 A\r\n") << kPreviewConversational;
  QTest::newRow("plain text") << QByteArray("Dear reader,\nthis is a letter.\n") << kPreviewNotNc;
  QTest::newRow("empty file") << QByteArray() << kPreviewNotNc;
  QByteArray comments;
  while (comments.size() < kPreviewGuessBytes) comments += "; remark\r\n";
  QTest::newRow("only the first bytes count")
      << comments + QByteArray("G0 X1\r\n").repeated(3000) << kPreviewNotNc;
}

void FileSearchTest::languageGuess() {
  QFETCH(QByteArray, text);
  QFETCH(int, type);
  const QString path = dir_->path() + "/p.txt";
  WriteFile(path, text);
  QCOMPARE(DetectFileTypeByKeywords(path), type);
  QCOMPARE(DetectFileTypeByKeywords(dir_->path() + "/missing.nc"), kPreviewUnreadable);
}

void FileSearchTest::previewDrawsNcProgramsAndCrossesOthers() {
  const QString root = dir_->path();
  WriteFile(root + "/a.nc", "G0 X0 Y0\r\nG1 X10 F100\r\nG1 Y10\r\nG1 X0\r\nG1 Y0\r\nM30\r\n");
  WriteFile(root + "/b.txt", "Dear reader,\r\nthis is a letter.\r\n");
  auto window = MakeWindow(root, "", 0);
  Search(*window);
  const QSize size = Ui(*window).Panel1->contentsRect().size();

  // Preview off: the path in the status bar, the picture stays white.
  ClickItem(*window, ItemNamed(*window, "a.nc"));
  QCOMPARE(window->StatusText(), root + "/a.nc");
  QCOMPARE(BluePixels(Picture(*window)), 0);

  // Ticking shows the selected program at once, drawn to the panel's size.
  Tick(Ui(*window).cbPreview);
  QTRY_VERIFY(BluePixels(Picture(*window)) > 20);
  QImage picture = Picture(*window);
  QCOMPARE(picture.size(), size);

  // Not a program: white with two silver diagonals.
  ClickItem(*window, ItemNamed(*window, "b.txt"));
  QTRY_COMPARE(BluePixels(Picture(*window)), 0);
  picture = Picture(*window);
  QCOMPARE(picture.pixelColor(size.width() / 2, size.height() / 2), kSilver);
  QCOMPARE(picture.pixelColor(size.width() / 4, size.height() / 4), kSilver);
  QCOMPARE(picture.pixelColor(size.width() / 2, 2), kWhite);

  // Unticking blanks the picture.
  ClickItem(*window, ItemNamed(*window, "a.nc"));
  QTRY_VERIFY(BluePixels(Picture(*window)) > 20);
  Tick(Ui(*window).cbPreview);
  picture = Picture(*window);
  QCOMPARE(BluePixels(picture), 0);
  QCOMPARE(picture.pixelColor(size.width() / 2, size.height() / 2), kWhite);
}

void FileSearchTest::previewWithoutTheLibrarySaysSo() {
  const QString root = dir_->path();
  WriteFile(root + "/a.nc", "G0 X0 Y0\r\nG1 X10 F100\r\nM30\r\n");
  WriteFile(root + "/b.txt", "just words\r\n");
  // A library planted in the program's working folder is never loaded.
  WriteFile(root + "/" + kPreviewLibraryName, "not a library");
  const QString previousFolder = QDir::currentPath();
  QVERIFY(QDir::setCurrent(root));
  for (const QString& library :
       {root + "/none/" + kPreviewLibraryName, QString::fromLatin1(kPreviewLibraryName)}) {
    auto window = MakeWindow(root, "", 0, library);
    Search(*window);
    ClickItem(*window, ItemNamed(*window, "b.txt"));
    Tick(Ui(*window).cbPreview);
    QTRY_COMPARE(Picture(*window).pixelColor(Picture(*window).rect().center()), kSilver);
    const QImage crossed = Picture(*window);
    ClickItem(*window, ItemNamed(*window, "a.nc"));
    QTRY_COMPARE(window->StatusText(), kNoPreviewRoutine);
    QCOMPARE(Picture(*window), crossed);  // keeps its last content
  }
  QVERIFY(QDir::setCurrent(previousFolder));
}

void FileSearchTest::listAnswersWhileAHeavyProgramIsDrawn() {
  const StandIn library;
  QVERIFY(library.Loaded());
  const int before = library.Started();
  const QString root = dir_->path();
  WriteFile(root + "/circle.nc", kCircleProgram);
  WriteFile(root + "/square.nc", "G0 X0 Y0\r\nG1 X10 F100\r\nG1 Y10\r\nM30\r\n");
  WriteFile(root + "/words.txt", "Dear reader,\r\nthis is a letter.\r\n");
  auto window = MakeWindow(root, "", 0, kStandInLibrary);
  Search(*window);
  Tick(Ui(*window).cbPreview);

  ClickItem(*window, ItemNamed(*window, "circle.nc"));
  QTRY_COMPARE(library.Started(), before + 1);
  QVERIFY(window->PreviewDrawing());
  // The list answers while the circles are drawn: the next click is handled
  // at once, with the first picture still unfinished.
  ClickItem(*window, ItemNamed(*window, "square.nc"));
  QTRY_COMPARE_WITH_TIMEOUT(window->StatusText(), root + "/square.nc", 1000);
  QCOMPARE(library.Finished(), before);
  QCOMPARE(Ui(*window).listFiles->currentItem(), ItemNamed(*window, "square.nc"));
  // A file that is no program shows its crossed box at once.
  ClickItem(*window, ItemNamed(*window, "words.txt"));
  QTRY_COMPARE_WITH_TIMEOUT(Picture(*window).pixelColor(Picture(*window).rect().center()), kSilver,
                            1000);
  QCOMPARE(library.Finished(), before);
  ClickItem(*window, ItemNamed(*window, "square.nc"));

  // The circles' picture comes, but nobody wants it any more.
  library.Release(1);
  QTRY_COMPARE(library.Started(), before + 2);
  QCoreApplication::processEvents();
  QCOMPARE(RedPixels(Picture(*window)), 0);
  QCOMPARE(BluePixels(Picture(*window)), 0);
  QCOMPARE(Picture(*window).pixelColor(Picture(*window).rect().center()), kSilver);
  // The square's picture is shown.
  library.Release(1);
  QTRY_VERIFY(BluePixels(Picture(*window)) > 20);
  QCOMPARE(RedPixels(Picture(*window)), 0);
  QTRY_VERIFY(!window->PreviewDrawing());

  // Unticking while a picture is drawn drops it as well.
  ClickItem(*window, ItemNamed(*window, "circle.nc"));
  QTRY_COMPARE(library.Started(), before + 3);
  Tick(Ui(*window).cbPreview);
  library.Release(1);
  QTRY_VERIFY(!window->PreviewDrawing());
  QCoreApplication::processEvents();
  QCOMPARE(RedPixels(Picture(*window)), 0);
  QCOMPARE(BluePixels(Picture(*window)), 0);
}

// On one processor Qt's own thread pool has one thread, and the raster
// painter hands pieces of its work to that pool and waits for them (here a
// smooth scaling, as a picture shown at another size is painted): a draw
// must never hold that thread, or the window cannot paint until it ends.
void FileSearchTest::paintingNeverWaitsForAPictureOnOneProcessor() {
  constexpr int kPaintedWithinMs = 10000;  // the stand-in holds its picture for 30 s
  constexpr int kLargeSide = 1600;
  const StandIn library;
  QVERIFY(library.Loaded());
  const int before = library.Started();
  QThreadPool* qtPool = QThreadPool::globalInstance();
  const int qtThreads = qtPool->maxThreadCount();
  qtPool->setMaxThreadCount(1);
  const auto restore = qScopeGuard([&] { qtPool->setMaxThreadCount(qtThreads); });
  auto window = WindowDrawingCircles();
  QTRY_COMPARE(library.Started(), before + 1);
  QImage large(kLargeSide, kLargeSide, QImage::Format_ARGB32_Premultiplied);
  large.fill(Qt::white);
  auto painted = std::async(std::launch::async, [&large] {
    return large.scaled(kLargeSide / 2, kLargeSide / 2, Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
  });
  // The picture ends before the scaling is waited for, whatever happens.
  const auto release = qScopeGuard([&library] { library.Release(1); });
  QVERIFY2(
      painted.wait_for(std::chrono::milliseconds(kPaintedWithinMs)) == std::future_status::ready,
      "painting waited for the picture");
  QCOMPARE(painted.get().size(), QSize(kLargeSide / 2, kLargeSide / 2));
  QCOMPARE(library.Finished(), before);  // the picture was still being drawn
}

void FileSearchTest::closingNeverWaitsForAPicture() {
  const StandIn library;
  QVERIFY(library.Loaded());
  const int before = library.Finished();
  auto window = WindowDrawingCircles();
  QTRY_VERIFY(library.Started() > library.Finished());
  // Closed and gone while the library still draws.
  window->close();
  QVERIFY(!window->isVisible());
  window.reset();
  QCOMPARE(library.Finished(), before);
  QCOMPARE(PreviewWorker::RunningDraws(), 1);
  // The picture ends later and is dropped; its private folder goes with it.
  library.Release(1);
  QTRY_COMPARE(library.Finished(), before + 1);
  QTRY_COMPARE(PreviewWorker::RunningDraws(), 0);
}

// With the real library: a heavy picture that is no longer wanted ends in
// the library, so the next file's picture comes at once and a closed window
// (the program at its end) waits for nothing.
void FileSearchTest::libraryStopsAPictureNobodyWants() {
  const QString root = dir_->path();
  WriteFile(root + "/circle.nc", kCircleProgram);
  WriteFile(root + "/square.nc", "G0 X0 Y0\r\nG1 X10 F100\r\nG1 Y10\r\nM30\r\n");
  auto window = MakeWindow(root, "", 0, kPreviewLibrary);
  Search(*window);
  Tick(Ui(*window).cbPreview);
  ClickItem(*window, ItemNamed(*window, "circle.nc"));
  QTRY_VERIFY(window->PreviewDrawing());
  ClickItem(*window, ItemNamed(*window, "square.nc"));
  QTRY_VERIFY(BluePixels(Picture(*window)) > 20);

  ClickItem(*window, ItemNamed(*window, "circle.nc"));
  QTRY_VERIFY(window->PreviewDrawing());
  window->close();
  window.reset();
  QTRY_COMPARE(PreviewWorker::RunningDraws(), 0);
}

// --- from the main window ------------------------------------------------------------------
void FileSearchTest::StartMainWindow(TMainForm& form, const QString& configDir) {
  qputenv("CORVELLE_CONFIG_DIR", configDir.toLocal8Bit());
  SeedCurrentRelease(configDir);
  WriteFile(dir_->path() + "/a.nc", "G0 X1\r\nM30\r\n");
  SetProgramArguments({});
  form.FormCreate();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.DocumentSettings()->SetStartDir(dir_->path().toStdString());
}

void FileSearchTest::menuOpensOneWindowAndClosingStoresTheChoices() {
  QTemporaryDir config;
  const QString root = dir_->path();
  {
    TMainForm form;
    StartMainWindow(form, config.path());
    QAction* command = form.Action("mnuFSearchInFiles");
    QVERIFY(command->isVisible() && command->isEnabled());
    command->trigger();
    auto* window = form.findChild<TsearchInFiles1*>("searchInFiles1");
    QVERIFY(window && window->isVisible());
    QCOMPARE(Ui(*window).comboSearchDir->currentText(), root);
    // The settings as installed: subfolders on, case kept.
    QVERIFY(Ui(*window).optSubDirs->isChecked() && !Ui(*window).optIgnoreCase->isChecked());
    command->trigger();
    QCOMPARE(form.findChildren<TsearchInFiles1*>().size(), 1);

    Ui(*window).comboSearchDir->setEditText(root + "/");
    Tick(Ui(*window).optSubDirs);
    Tick(Ui(*window).optIgnoreCase);
    Ui(*window).txtFileMask->clear();
    QTest::keyClicks(Ui(*window).txtFileMask, " *.nc ; *.TXT");
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!form.findChild<TsearchInFiles1*>("searchInFiles1"));

    // Opened again in the same run: the folder, options and masks chosen.
    command->trigger();
    window = form.findChild<TsearchInFiles1*>("searchInFiles1");
    QVERIFY(window);
    QCOMPARE(Ui(*window).comboSearchDir->currentText(), root + "/");
    QVERIFY(!Ui(*window).optSubDirs->isChecked() && Ui(*window).optIgnoreCase->isChecked());
    QCOMPARE(Ui(*window).txtFileMask->text(), QString(" *.nc ; *.TXT"));
    window->close();
    form.close();
  }
  platform::RegistryStore store(QDir(config.path()).filePath("registry.reg"));
  store.Load();
  QCOMPARE(store.ReadDword(corvelle::testing::kSettingsKey, "FileSearchOpts"),
           std::optional<uint32_t>(kSearchIgnoreCase));
  QCOMPARE(store.ReadString(corvelle::testing::kSettingsKey, "FileSearchExt"),
           std::optional<std::string>(" *.nc ; *.TXT"));
}

void FileSearchTest::doubleClickOpensDocumentsReadOnlyWhenOpenAlready() {
  QTemporaryDir config;
  const QString root = dir_->path();
  TMainForm form;
  StartMainWindow(form, config.path());
  form.Action("mnuFSearchInFiles")->trigger();
  auto* window = form.findChild<TsearchInFiles1*>("searchInFiles1");
  QVERIFY(window);
  Search(*window);
  QTreeWidgetItem* item = ItemNamed(*window, "a.nc");
  QVERIFY(item);
  const QPoint at = Ui(*window).listFiles->visualItemRect(item).center();
  QTest::mouseClick(Ui(*window).listFiles->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(Ui(*window).listFiles->viewport(), Qt::LeftButton, {}, at);
  QTRY_COMPARE(form.Children().size(), 1);
  QVERIFY(!form.Children()[0]->Document().IsReadOnly());
  // Enter in the list opens it again: the second window is read-only.
  Ui(*window).listFiles->setFocus();
  QTest::keyClick(Ui(*window).listFiles, Qt::Key_Return);
  QTRY_COMPARE(form.Children().size(), 2);
  QCOMPARE(form.Children()[0]->Document().Path(), root + "/a.nc");
  QCOMPARE(form.Children()[1]->Document().Path(), root + "/a.nc");
  QVERIFY(form.Children()[1]->Document().IsReadOnly());
  QVERIFY(window->isVisible());  // the window stays open
  window->close();
  form.close();
}

// The program quit while a heavy program's picture is drawn: the run ends at
// once, without waiting for the library, and leaves no picture's folder.
void FileSearchTest::quittingWhileAPictureIsDrawnEndsAtOnce() {
  // Far below the time a draw of the circles takes (the stand-in's never ends).
  constexpr int kEndsWithinMs = 10000;
  const QString root = dir_->path();
  WriteFile(root + "/circle.nc", kCircleProgram);
  QProcess run;
  run.setProcessChannelMode(QProcess::ForwardedChannels);
  // The run's own temporary folder, checked for what the picture leaves
  // behind and removed with whatever a failed run left in it; the toolkit's
  // runtime folder goes elsewhere.
  QTemporaryDir runTemp, runtime;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("TMPDIR", runTemp.path());
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  run.setProcessEnvironment(environment);
  run.start(QCoreApplication::applicationFilePath(), {kQuitWhileDrawing, root});
  QVERIFY(run.waitForStarted());
  const bool ended = run.waitForFinished(kEndsWithinMs);
  if (!ended) {
    run.kill();
    run.waitForFinished();
  }
  QVERIFY2(ended, "the run waited for the picture");
  QCOMPARE(run.exitStatus(), QProcess::NormalExit);
  QCOMPARE(run.exitCode(), 0);
  QCOMPARE(QDir(runTemp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList());
}

namespace {

// The run of quittingWhileAPictureIsDrawnEndsAtOnce, in a process of its own:
// a circle program drawn by the stand-in, which never finishes, and then the
// end of the run as the program makes it once its main window has closed.
int QuitWhileDrawing(int argc, char** argv) {
  QApplication app(argc, argv);
  const StandIn library;
  if (!library.Loaded()) return 3;
  FileSearchEnvironment environment;
  environment.startFolder = QString::fromLocal8Bit(argv[2]);
  environment.previewLibrary = kStandInLibrary;
  auto window = std::make_unique<TsearchInFiles1>(nullptr, ProgramServices(), environment);
  window->show();
  QTest::mouseClick(Ui(*window).cmdScan, Qt::LeftButton);
  Tick(Ui(*window).cbPreview);
  ClickItem(*window, ItemNamed(*window, "circle.nc"));
  if (!QTest::qWaitFor([&library] { return library.Started() > 0; }, 10000)) return 4;
  window.reset();
  return EndOfRun(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && QByteArray(argv[1]) == kQuitWhileDrawing) return QuitWhileDrawing(argc, argv);
  QApplication app(argc, argv);
  FileSearchTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "file_search_test.moc"
