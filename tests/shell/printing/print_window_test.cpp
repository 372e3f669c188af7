// File > Print through the real main window: the Print Options dialog over
// a document, Print to PDF read back with pdftotext, the stored choices, the
// selected lines, the margin field, the preview's pages and Cancel Print.
#include <Qsci/qsciscintilla.h>
#include <sys/mount.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "appcore/file_dialogs.h"
#include "menu_action.h"
#include "on_next_modal.h"
#include "platform/cp1252_codec.h"
#include "print_dialog_controls.h"
#include "shell/command_line.h"
#include "shell/help/help_contexts.h"
#include "shell/help/help_request.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/print_job.h"
#include "shell/print_options_dialog.h"
#include "shell/print_preview.h"
#include "shell/printing_window.h"
#include "shell/settings/reg_data.h"
#include "shell_test_files.h"
#include "tests/dnc/file_size_limit.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using testing::OnNextModal;
using testing::PrintingControls;
using testing::PrintOptionsControls;
using testing::PrintPreviewControls;

namespace {

// Bits of the stored print options.
constexpr int kPageNumbers = 2;
constexpr int kDateTime = 4;
constexpr int kEditorColours = 8;
constexpr int kRedAsStored = 0x0000FF;  // colours are stored as 0x00BBGGRR

// The file the save dialog "chooses".
class ChosenFile : public FileDialogService {
 public:
  // Open requests are always refused; only the save dialog is used in these tests.
  bool RunOpen(QWidget*, FileDialogRequest&) override { return false; }
  // Keeps the request so a test can check the name offered. An empty name acts as Cancel;
  // otherwise that name is returned as the chosen file.
  bool RunSave(QWidget*, FileDialogRequest& request) override {
    asked = request;
    if (name.isEmpty()) return false;
    request.files = QStringList{name};
    return true;
  }
  QString name;
  FileDialogRequest asked;
};

// Line i reads "N<i> G1 X<i>" and ends in CR LF, so each printed line can be identified by its N
// word.
QByteArray Numbered(int lines) {
  QByteArray text;
  for (int i = 1; i <= lines; ++i)
    text += "N" + QByteArray::number(i) + " G1 X" + QByteArray::number(i) + "\r\n";
  return text;
}

// The N words pdftotext finds, in order.
QStringList PrintedBlocks(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {pdf, "-"});
  p.waitForFinished(30000);
  QStringList blocks;
  const QRegularExpression word("\\bN(\\d+)\\b");
  for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();)
    blocks << it.next().captured(0);
  return blocks;
}

int PdfPages(const QString& pdf) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  p.waitForFinished(30000);
  const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(p.readAllStandardOutput());
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Range(5, 7) is N5, N6 and N7, in the same form PrintedBlocks returns.
QStringList Range(int first, int last) {
  QStringList blocks;
  for (int i = first; i <= last; ++i) blocks << QString("N%1").arg(i);
  return blocks;
}

}  // namespace

class PrintWindowTest : public QObject {
  Q_OBJECT

 private:
  // Records the message boxes; scope_ routes messages to it for each test in turn.
  platform::RecordingMessageService messages_;
  std::unique_ptr<platform::ScopedMessageService> scope_;
  ChosenFile files_;
  // One config folder for the whole case, made current through CORVELLE_CONFIG_DIR in
  // initTestCase.
  QTemporaryDir config_;
  std::unique_ptr<QTemporaryDir> work_;
  // Destroyed in cleanup, so each test builds its own main window.
  std::unique_ptr<TMainForm> form_;

  bool StartForm() {
    // No arguments, so the window starts without "-p".
    SetProgramArguments({});
    form_ = std::make_unique<TMainForm>();
    form_->FormCreate();
    form_->show();
    return QTest::qWaitForWindowExposed(form_.get());
  }
  TMDIChild* StartWithProgram(const QByteArray& text) {
    // Reuses a form already started by the test, as the tests that first measure LinesPerPage do.
    if (!form_ && !StartForm()) return nullptr;
    const QString path = work_->path() + "/part.nc";
    testing::WriteFile(path, text);
    form_->OpenFileInChild(path, false);
    return form_->ActiveChild();
  }
  // The settings the print dialog reads and stores.
  settings::RegData& Settings() { return *form_->DocumentSettings(); }

  // File > Print as the user reaches it; `act` runs on the dialog.
  void RunDialog(std::function<void(const PrintOptionsControls&)> act) {
    QAction* print = testing::ReachAction(*form_, "mnuFPrint");
    // The menu action must be reachable and enabled, as it is for a user.
    QVERIFY(print && print->isEnabled());
    // Set by OnNextModal once the dialog has actually shown; act runs while the dialog is modal
    // inside trigger().
    auto seen = std::make_shared<bool>(false);
    OnNextModal<TSelPrinter>([act](TSelPrinter* dialog) { act(PrintOptionsControls(dialog)); },
                             seen);
    print->trigger();
    QVERIFY(*seen);
  }

  // Lines per page on the PDF entry with the editor font.
  int LinesPerPage(TMDIChild* child = nullptr) {
    // The last choice is "Print to PDF", as printStoresTheChoicesAndPrintsEveryLine checks.
    const QStringList printers = PrinterChoices();
    auto printer = MakePrinter(printers, printers.size() - 1);
    const PrintFontChoice font{platform::DecodeCp1252(Settings().GetFontName(child)),
                               Settings().GetFontSize(child), Settings().GetFontStyle(child)};
    const PrintFonts fonts = MakePrintFonts(font, printer->logicalDpiY(), false);
    // A 0.2-inch margin, the same one the tests type into the dialog, so the count matches the
    // real print.
    return MeasurePrintPage(*printer, fonts.Normal, 0.2).LinesPerPage;
  }

 private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
      QSKIP("needs poppler-utils (pdftotext, pdfinfo)");
    // Set before any form exists, so every window reads this folder.
    qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
    testing::SeedCurrentRelease(config_.path());
    SetFileDialogService(&files_);
  }
  void cleanupTestCase() { SetFileDialogService(nullptr); }
  void init() {
    messages_.Clear();
    scope_ = std::make_unique<platform::ScopedMessageService>(&messages_);
    work_ = std::make_unique<QTemporaryDir>();
    files_.name = work_->path() + "/out.pdf";
    // C locale: '.' is the decimal separator. marginTakesEitherSeparatorAndRefusesText changes the
    // locale, so cleanup sets it back.
    QLocale::setDefault(QLocale::c());
  }
  void cleanup() {
    form_.reset();
    scope_.reset();
    QLocale::setDefault(QLocale::c());
  }

  void printStoresTheChoicesAndPrintsEveryLine() {
    TMDIChild* child = StartWithProgram(Numbered(120));
    QVERIFY(child);
    // Stored before the dialog opens, so the dialog must show these choices.
    Settings().SetPrintOptions(kPageNumbers | kDateTime);
    RunDialog([&](const PrintOptionsControls& dialog) {
      QCOMPARE(dialog.txtHeading->text(), child->Document().Path());
      QCOMPARE(dialog.listPrinter->itemText(dialog.listPrinter->count() - 1),
               QString("Print to PDF"));
      QCOMPARE(dialog.listPrinter->currentText(), QString("Print to PDF"));
      // Without a selection the whole document prints.
      QVERIFY(!dialog.optAll->isEnabled() && !dialog.optSelected->isEnabled());
      QVERIFY(dialog.optAll->isChecked());
      QVERIFY(dialog.cbPageNumbers->isChecked() && dialog.cbDateTime->isChecked());
      QVERIFY(dialog.optPHighlightNone->isChecked());
      dialog.cbDateTime->setChecked(false);
      dialog.optPHighlightColor->setChecked(true);
      dialog.optAssignedFont->setChecked(true);
      dialog.txtLeftMargin->setText("0.5");
      dialog.cmdOK->click();
    });
    QCOMPARE(files_.asked.fileName, QString("part.pdf"));  // offered beside the program
    // Date and time were unchecked and colour highlighting chosen in the dialog, and the stored
    // options follow.
    QCOMPARE(Settings().GetPrintOptions(), kPageNumbers | kEditorColours);
    QCOMPARE(Settings().GetPrinterIndex(), PrinterChoices().size() - 1);
    QCOMPARE(QString::fromStdString(Settings().GetLeftMargin()), QString("0.5"));
    QVERIFY(Settings().GetPrintAssignedFont());
    QCOMPARE(PrintedBlocks(files_.name), Range(1, 120));
    QVERIFY(PdfPages(files_.name) >= 2);
    // The progress bar is hidden again once printing ends.
    QVERIFY(!form_->findChild<QProgressBar*>("PBar")->isVisible());
  }

  // Print to PDF into a folder on a full disk: no file, not even an empty
  // one, is left under the name, and the user is told; the dialog stays.
  void pdfOntoAFullDiskLeavesNoFileAndSaysSo() {
    QVERIFY(StartWithProgram(Numbered(300)));
    const QString folder = work_->path() + "/full";
    QVERIFY(QDir().mkdir(folder));
    // Mounting needs privilege; the limit below is used when the mount fails.
    const bool mounted =
        ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=8k") == 0;
    files_.name = folder + "/out.pdf";
    bool dialogStayed = false;
    {
      // Without a mount, a file-size limit fails the write as a full disk would.
      std::optional<FileSizeLimit> limit;
      RunDialog([&](const PrintOptionsControls& dialog) {
        QCOMPARE(dialog.listPrinter->currentText(), QString("Print to PDF"));
        // The limit is in force only during the OK click and is lifted straight after.
        if (!mounted) limit.emplace(8 * 1024);
        dialog.cmdOK->click();
        limit.reset();
        dialogStayed = dialog->isVisible();
        // Closes the dialog so RunDialog can return.
        dialog->reject();
      });
    }
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Unmounted before any QCOMPARE, since a failing one returns at once and would leave the mount
    // in place.
    if (mounted) ::umount(QFile::encodeName(folder).constData());
    QCOMPARE(left, QStringList());
    QVERIFY(dialogStayed);
    // Exactly one message, an error naming the file.
    QCOMPARE(messages_.Shown().size(), size_t(1));
    QVERIFY2(messages_.Shown()[0].text.startsWith("Cannot write " + files_.name),
             qPrintable(messages_.Shown()[0].text));
    QCOMPARE(messages_.Shown()[0].icon, platform::MessageIcon::Error);
  }

  // F1 in the dialog opens the page about choosing the printer.
  void f1OpensThePrinterPage() {
    QVERIFY(StartWithProgram(Numbered(3)));
    std::vector<int> asked;
    // Records each help context asked for; the handler is removed again after the dialog.
    help::InstallHelpHandler([&asked](int, int context) { asked.push_back(context); });
    RunDialog([](const PrintOptionsControls& dialog) {
      QTest::keyClick(dialog.listPrinter, Qt::Key_F1);
      dialog->reject();
    });
    help::InstallHelpHandler(nullptr);
    QCOMPARE(asked, std::vector<int>{help::kPrinterSelection});
  }

  void pageCountFollowsTheLinesPerPage_data() {
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("pages");
    // Exactly twice the lines per page gives two pages; one line more needs a third.
    QTest::newRow("two full pages") << 0 << 2;
    QTest::newRow("one line more") << 1 << 3;
  }
  void pageCountFollowsTheLinesPerPage() {
    QFETCH(int, extra);
    QFETCH(int, pages);
    QVERIFY(StartForm());
    const int perPage = LinesPerPage();
    QVERIFY(perPage > 10);
    const int lines = 2 * perPage + extra;
    QVERIFY(StartWithProgram(Numbered(lines)));
    RunDialog([&](const PrintOptionsControls& dialog) {
      // The editor font and a ".2" margin match what LinesPerPage measured.
      dialog.optEditorFont->setChecked(true);
      dialog.txtLeftMargin->setText(".2");
      OnNextModal<TPPreview>([&](TPPreview* window) {
        const PrintPreviewControls preview(window);
        QCOMPARE(preview.Panel2Caption->text(), QString("1 / %1").arg(pages));
        // One step more than there are pages, to show that the spin box stops at the last page.
        for (int i = 0; i < pages + 1; ++i) preview.updownPage->stepUp();
        QCOMPARE(preview.Panel2Caption->text(), QString("%1 / %1").arg(pages));
        QCOMPARE(preview.updownPage->value(), pages);
        preview.cmdClose->click();
      });
      // The preview is modal, so it closes before OK prints.
      dialog.cmdPPreview->click();
      dialog.cmdOK->click();
    });
    QCOMPARE(PdfPages(files_.name), pages);
    QCOMPARE(PrintedBlocks(files_.name), Range(1, lines));
  }

  // The heading's date and time is the print's one time: page 1 drawn again
  // after a second has passed, and after page 2, is the page first drawn.
  void previewHeadingShowsOneTimeOnEveryPage() {
    QVERIFY(StartForm());
    // The test needs the short time format to show seconds, or a change in the time could not be
    // seen.
    QVERIFY(QLocale().timeFormat(QLocale::ShortFormat).contains("ss"));  // seconds are shown
    QVERIFY(StartWithProgram(Numbered(2 * LinesPerPage())));
    QStringList captions;
    bool sameAgain = false;
    RunDialog([&](const PrintOptionsControls& dialog) {
      dialog.cbDateTime->setChecked(true);
      OnNextModal<TPPreview>([&](TPPreview* window) {
        const PrintPreviewControls preview(window);
        const QImage first = preview.imgPreview->pixmap().toImage();
        const QTime drawn = QTime::currentTime();
        const bool secondPassed =
            QTest::qWaitFor([&] { return QTime::currentTime().second() != drawn.second(); });
        QVERIFY(secondPassed);
        // Up goes to page 2, and Down comes back to page 1, which is drawn again.
        QTest::keyClick(preview.updownPage, Qt::Key_Up);
        captions << preview.Panel2Caption->text();
        QTest::keyClick(preview.updownPage, Qt::Key_Down);
        captions << preview.Panel2Caption->text();
        // Identical pixels mean the same time is shown in the heading.
        sameAgain = preview.imgPreview->pixmap().toImage() == first;
        preview.cmdClose->click();
      });
      dialog.cmdPPreview->click();
      dialog.cmdCancel->click();
    });
    QCOMPARE(captions, (QStringList{"2 / 2", "1 / 2"}));
    QVERIFY2(sameAgain, "page 1 drawn again shows another time");
  }

  void previewDrawsThePageInTheEditorColours() {
    TMDIChild* child = StartWithProgram("G1 X1\r\nG1 X2\r\n");
    QVERIFY(child);
    // Only G is highlighted, in red.
    Settings().SetHighlightLetters("G", nullptr);
    Settings().SetLetterColor(kRedAsStored, 'G' - 'A', nullptr);
    // Counts clearly red pixels; black text and a white background give none.
    const auto redPixels = [](const QImage& image) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QColor c = image.pixelColor(x, y);
          if (c.red() > 150 && c.green() < 110 && c.blue() < 110) ++n;
        }
      return n;
    };
    int plain = -1, coloured = -1;
    RunDialog([&](const PrintOptionsControls& dialog) {
      // Both modes are tried in one dialog visit, and the next preview is hooked before each
      // click.
      for (bool colour : {false, true}) {
        (colour ? dialog.optPHighlightColor : dialog.optPHighlightNone)->setChecked(true);
        OnNextModal<TPPreview>([&](TPPreview* window) {
          const PrintPreviewControls preview(window);
          const QImage image = preview.imgPreview->pixmap().toImage();
          (colour ? coloured : plain) = redPixels(image);
          preview.cmdClose->click();
        });
        dialog.cmdPPreview->click();
      }
      dialog.cmdCancel->click();
    });
    QCOMPARE(plain, 0);
    QVERIFY2(coloured > 0, "the G words are drawn in their colour");
    QVERIFY(!QFileInfo::exists(files_.name));  // Preview and Cancel print nothing
  }

  void selectedBlocksIncludeTheLastLineUnlessAtItsStart_data() {
    QTest::addColumn<int>("endIndex");
    QTest::addColumn<int>("last");
    QTest::newRow("ends at the start of line 11") << 0 << 10;
    QTest::newRow("ends inside line 11") << 3 << 11;
  }
  void selectedBlocksIncludeTheLastLineUnlessAtItsStart() {
    QFETCH(int, endIndex);
    QFETCH(int, last);
    TMDIChild* child = StartWithProgram(Numbered(20));
    QVERIFY(child);
    child->Editor()->setSelection(4, 0, 10, endIndex);
    RunDialog([](const PrintOptionsControls& dialog) {
      QVERIFY(dialog.optSelected->isEnabled() && dialog.optSelected->isChecked());
      dialog.cmdOK->click();
    });
    QCOMPARE(PrintedBlocks(files_.name), Range(5, last));
  }

  void marginTakesEitherSeparatorAndRefusesText() {
    // German uses ',' as the decimal separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TMDIChild* child = StartWithProgram(Numbered(3));
    QVERIFY(child);
    Settings().SetLeftMargin(".2");
    RunDialog([&](const PrintOptionsControls& dialog) {
      QCOMPARE(dialog.txtLeftMargin->text(), QString(".2"));
      // Typing: digits and both decimal points pass; a minus, letters and blanks do not.
      dialog.txtLeftMargin->clear();
      // Only "0,7" of the typed keys is kept.
      QTest::keyClicks(dialog.txtLeftMargin, "-a 0,7x");
      QCOMPARE(dialog.txtLeftMargin->text(), QString("0,7"));
      dialog.txtLeftMargin->clear();
      QTest::keyClicks(dialog.txtLeftMargin, "1.5");
      QCOMPARE(dialog.txtLeftMargin->text(), QString("1.5"));
      QTest::keyClick(dialog.txtLeftMargin, Qt::Key_Backspace);
      QCOMPARE(dialog.txtLeftMargin->text(), QString("1."));
      // Pasted text that is not a number: said, nothing printed, the dialog stays.
      dialog.txtLeftMargin->setText("1,2,3");
      dialog.cmdOK->click();
      QVERIFY(dialog->isVisible());
      QVERIFY(!QFileInfo::exists(files_.name));
      QCOMPARE(messages_.Shown().size(), size_t(1));
      QVERIFY(messages_.Shown()[0].text.contains("not a number"));
      dialog.txtLeftMargin->setText("0,5");
      dialog.cmdOK->click();
    });
    // Stored with '.' whatever the separator typed.
    QCOMPARE(QString::fromStdString(Settings().GetLeftMargin()), QString("0.5"));
    QCOMPARE(PrintedBlocks(files_.name), Range(1, 3));
  }

  void cancelPrintStopsBeforeTheNextPageAndKeepsTheOldFile() {
    QVERIFY(StartForm());
    const int perPage = LinesPerPage();
    TMDIChild* child = StartWithProgram(Numbered(3 * perPage));
    QVERIFY(child);
    // Must still be the file's content after Cancel Print.
    const QByteArray old = "an older PDF";
    testing::WriteFile(files_.name, old);
    bool cancelled = false;
    // Cancel Print as soon as the "Printing..." window shows.
    auto* watch = new QTimer(form_.get());
    connect(watch, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* printing = qobject_cast<TKillCmdLinePrt*>(w); printing && printing->isVisible()) {
          QCOMPARE(PrintingControls(printing).lblPrtFileInfo->text(), QString("part.nc"));
          // Above the Print Options dialog, so that a user can reach it.
          QCOMPARE(QApplication::activeModalWidget(), printing);
          PrintingControls(printing).cmdKillPrt->click();
          cancelled = true;
          watch->stop();
        }
    });
    // Started before the dialog opens, so it also fires while the modal loops run.
    watch->start(0);
    RunDialog([](const PrintOptionsControls& dialog) { dialog.cmdOK->click(); });
    QVERIFY(cancelled);
    QFile pdf(files_.name);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.readAll(), old);
    // Only part.nc and the old out.pdf remain; no partial output is left beside them.
    QCOMPARE(QDir(work_->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
  }
  void propertiesSetTheOrientationAndTheDialogHasTheLastWord() {
    QVERIFY(StartWithProgram(Numbered(3)));
    RunDialog([](const PrintOptionsControls& dialog) {
      QVERIFY(dialog.optPortrait->isChecked());
      auto seen = std::make_shared<bool>(false);
      // Answers the printer's properties dialog by choosing landscape there.
      OnNextModal<QDialog>(
          [](QDialog* properties) {
            auto* landscape = properties->findChild<QRadioButton*>("landscape");
            QVERIFY(landscape);
            landscape->click();
            properties->accept();
          },
          seen);
      dialog.cmdDProperties->click();
      QVERIFY(*seen);
      // The orientation chosen in the properties dialog is shown in the Print Options dialog.
      QVERIFY(dialog.optLandscape->isChecked());
      // Portrait chosen afterwards prints portrait.
      dialog.optPortrait->click();
      dialog.cmdOK->click();
    });
    QProcess info;
    info.start("pdfinfo", {files_.name});
    info.waitForFinished(30000);
    const auto m = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)")
                       .match(info.readAllStandardOutput());
    QVERIFY(m.hasMatch());
    // Width less than height: the page prints portrait.
    QVERIFY(m.captured(1).toDouble() < m.captured(2).toDouble());
  }

  void untitledDocumentPrintsWithoutAHeading() {
    QVERIFY(StartForm());
    form_->mnuFNewClick();
    TMDIChild* child = form_->ActiveChild();
    QVERIFY(child && child->IsUntitled());
    child->Editor()->setText("N1 G1 X1\r\nN2 M30\r\n");
    // Options 0: no page numbers or date, so the first text line can only be the program's first
    // line.
    Settings().SetPrintOptions(0);
    RunDialog([](const PrintOptionsControls& dialog) {
      QCOMPARE(dialog.txtHeading->text(), QString());
      dialog.cmdOK->click();
    });
    // The offered name is untitled.pdf.
    QCOMPARE(files_.asked.fileName, QString("untitled.pdf"));
    QProcess text;
    text.start("pdftotext", {"-layout", files_.name, "-"});
    text.waitForFinished(30000);
    const QStringList lines =
        QString::fromUtf8(text.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines[0].trimmed(), QString("N1 G1 X1"));  // no heading above the program
  }
  // -p: the whole program prints on the saved printer and closes; Cancel Print
  // stops it before the next page, and the run ends as a failure.
  void commandLinePrintClosesTheProgram_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("printed") << false;
    QTest::newRow("cancelled") << true;
  }
  void commandLinePrintClosesTheProgram() {
    QFETCH(bool, cancel);
    // A form is started first only to measure LinesPerPage with the real settings; the form is
    // then destroyed so that it can be rebuilt with "-p".
    QVERIFY(StartForm());
    const int lines = 3 * LinesPerPage();
    form_.reset();
    const QString program = work_->path() + "/part.nc";
    const QString pdf = work_->path() + "/part.pdf";
    testing::WriteFile(program, Numbered(lines));
    // It has no parent, because the form it would belong to is replaced; it is deleted once the
    // run has closed.
    auto* watch = new QTimer;
    connect(watch, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* printing = qobject_cast<TKillCmdLinePrt*>(w); printing && printing->isVisible()) {
          QCOMPARE(PrintingControls(printing).lblPrtFileInfo->text(), QString("part.nc"));
          if (cancel) PrintingControls(printing).cmdKillPrt->click();
          watch->stop();
        }
    });
    watch->start(0);
    SetProgramArguments({"-p", program});
    form_ = std::make_unique<TMainForm>();
    form_->FormCreate();
    // The spy is made before show(), since printing and closing may start from there.
    QSignalSpy closed(form_.get(), &TMainForm::Closed);
    form_->show();
    // Closed may already have been emitted before wait() is called, so the count is checked first.
    QVERIFY(closed.count() > 0 || closed.wait(10000));
    delete watch;
    // A cancelled run must end with a non-zero exit code and leave no PDF.
    QCOMPARE(form_->ExitCode() != 0, cancel);
    QCOMPARE(QFileInfo::exists(pdf), !cancel);
    if (!cancel) QCOMPARE(PrintedBlocks(pdf), Range(1, lines));
  }
};

QTEST_MAIN(PrintWindowTest)
#include "print_window_test.moc"
