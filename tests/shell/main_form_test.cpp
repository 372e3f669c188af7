/*
 * Checks the main window's start-up in-process: command-line switches that conflict or lack file
 * names, the modes and menus they leave, which commands are enabled with and without a document,
 * files handed over as one comma-separated text, a language file that replaces texts, and the two
 * application-wide exception handlers. Each test sets the program arguments, builds a TMainForm
 * and calls FormCreate, then reads what the recording message service captured in place of real
 * boxes. init clears the recorder and the checkpoints and points the configuration folder at a
 * temporary directory, so stored settings are read from there. The static_asserts fail the build
 * if modes or settings are ever handed out writable.
 */
#include "shell/main_form.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>
#include <type_traits>

#include "appcore/checkpoint.h"
#include "appcore/exception_handler.h"
#include "appcore/file_dialogs.h"
#include "appcore/language_table.h"
#include "appcore/window_services.h"
#include "shell/command_line.h"
#include "shell/main_form_host.h"
#include "shell/main_form_parts.h"
#include "shell/main_form_services.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::PartsOf;
using platform::MessageIcon;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

using corvelle::testing::WriteFile;

namespace {

// The run's modes are read-only to everyone the main window hands them to: a
// change goes through one of the main window's own operations.
template <typename Holder>
constexpr bool kHandsOutReadOnlyModes =
    std::is_same_v<decltype(std::declval<Holder&>().Startup()), const StartupModes&>;
// Fails the build if Startup() returns anything other than a const reference, so code holding the
// form cannot change the modes through it.
static_assert(kHandsOutReadOnlyModes<TMainForm>);
// The parts and the file commands read them through the run's settings.
static_assert(std::is_same_v<decltype(std::declval<RunSettings&>().Modes()), const StartupModes&>);
// The settings record they read is read-only too; storing a choice asks for
// the writable record by name.
static_assert(
    std::is_same_v<decltype(std::declval<RunSettings&>().Settings()), const settings::RegData*>);

// The title File > Open gives its dialog, the dialog cancelled.
QString OpenDialogTitle(const TMainForm& form) {
  // A dialog service that records the title of the open request and cancels both kinds of dialog
  // by returning false.
  struct Cancelled : FileDialogService {
    QString title;
    bool RunOpen(QWidget*, FileDialogRequest& request) override {
      title = request.title;
      return false;
    }
    bool RunSave(QWidget*, FileDialogRequest&) override { return false; }
  } dialogs;
  // Installed only around the trigger and removed right after, so no later code reaches this local
  // object once it has gone out of scope.
  SetFileDialogService(&dialogs);
  form.Action("mnuFOpen")->trigger();
  SetFileDialogService(nullptr);
  return dialogs.title;
}

// An object whose event handler throws, as a faulty command would.
class Thrower : public QObject {
 public:
  bool event(QEvent* e) override {
    // Only the User event throws; every other event goes on to QObject, so the object is built and
    // destroyed normally.
    if (e->type() == QEvent::User) throw std::runtime_error("M");
    return QObject::event(e);
  }
};

}  // namespace

class MainFormTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void forbiddenSwitchesShowTheMessageAndEndTheProgram_data();
  void forbiddenSwitchesShowTheMessageAndEndTheProgram();
  void editCompareNeedsTwoFiles();
  void startUpSetsModesTitleAndMinimumSize();
  void commandsEnabledAtStart();
  void commandsEnabledWithADocument();
  void handOverOpensFilesAndReportsMissingOnes();
  void languageFileBesideTheProgramReplacesTexts();
  void internalErrorBoxShowsTheCheckpoints();
  void ignoreExceptionShowsNothing();

 private:
  RecordingMessageService recorder_;
  QTemporaryDir config_;
};

void MainFormTest::init() {
  recorder_.Clear();
  ResetCheckpoints();
  // The folder is made once with the test object, so every test here shares it, and settings one
  // test writes are still there for the next.
  qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
}

void MainFormTest::forbiddenSwitchesShowTheMessageAndEndTheProgram_data() {
  QTest::addColumn<QStringList>("args");
  QTest::newRow("compare with view") << QStringList{"-c", "-v", "a", "b"};
  QTest::newRow("print with backplot") << QStringList{"-p", "-b"};
  QTest::newRow("print with view") << QStringList{"-p", "-V"};
  // -ec with -b counts as a conflict even though both file names that -ec needs are given.
  QTest::newRow("edit compare with backplot-only") << QStringList{"-ec", "-b", "a", "b"};
}

// Runs once per row of the data function; FormCreate returns with TerminateRequested set, so the
// first recorded message can still be inspected.
void MainFormTest::forbiddenSwitchesShowTheMessageAndEndTheProgram() {
  QFETCH(QStringList, args);
  ScopedMessageService scope(&recorder_);
  SetProgramArguments(args);
  TMainForm form;
  form.FormCreate();
  QVERIFY(form.TerminateRequested());
  // Checked before front(), so an empty list fails the test instead of reading an element that is
  // not there.
  QVERIFY(!recorder_.Shown().empty());
  const platform::MessageRequest& shown = recorder_.Shown().front();
  QCOMPARE(shown.text, QString("Incompatible Command Line Options."));
  QCOMPARE(shown.caption, QString("Ambrith Corvelle"));
  QCOMPARE(shown.icon, MessageIcon::Error);
  QCOMPARE(shown.buttons, int(platform::kOk));
}

void MainFormTest::editCompareNeedsTwoFiles() {
  ScopedMessageService scope(&recorder_);
  SetProgramArguments({"-ec", "a.nc"});
  TMainForm form;
  form.FormCreate();
  QVERIFY(form.TerminateRequested());
  // Exactly one box is expected for the missing second file name.
  QCOMPARE(recorder_.Shown().size(), size_t(1));
  QCOMPARE(recorder_.Shown()[0].text, QString("Error in command line. Two filenames required."));
  QCOMPARE(recorder_.Shown()[0].icon, MessageIcon::Error);

  recorder_.Clear();
  SetProgramArguments({"-ec", "a.nc", "b.nc"});
  // A fresh form for the good case; the recorder was cleared, so any message at all would show up
  // in the last check.
  TMainForm good;
  good.FormCreate();
  QVERIFY(!good.TerminateRequested());
  QCOMPARE(good.Startup().SecondFileName, QString("b.nc"));
  QVERIFY(recorder_.Shown().empty());
}

void MainFormTest::startUpSetsModesTitleAndMinimumSize() {
  ScopedMessageService scope(&recorder_);
  // Taken together, these switches turn on the six modes checked below, and none of them conflict.
  SetProgramArguments({"-vcb", "-t", "-o", "-m", "a.nc"});
  TMainForm form;
  form.FormCreate();
  QVERIFY(recorder_.Shown().empty());
  QVERIFY(!form.TerminateRequested());
  QCOMPARE(form.windowTitle(), QString("Corvelle"));
  QCOMPARE(form.Services().MessageCaption(), QString("Ambrith Corvelle"));
  // The release the help part reports for this program.
  QCOMPARE(PartsOf(form).help->CurrentRelease(), 900);
  QVERIFY(form.Startup().ViewMode && form.Startup().ViewCompare && form.Startup().ViewBackplot &&
          form.Startup().TextMode);
  QVERIFY(form.Startup().RestrictedFileMode);
  QVERIFY(form.Startup().ReuseFirstWindow);
  // The Send To items are built last.
  QCOMPARE(CheckpointCode(), 10049);
  // PrevCheckpointCode holds the code set just before the latest one, as
  // internalErrorBoxShowsTheCheckpoints shows: 10033 and then 10027 give P=10033 and C=10027.
  QCOMPARE(PrevCheckpointCode(), 10002);
  QVERIFY(!form.Action("mnuOEditor")->isVisible());
  QVERIFY(!form.Action("mnuAGeneral")->isVisible());
  QVERIFY(!form.findChild<QMenu*>("mnuCalcs")->menuAction()->isVisible());
  // The macro command and the file search show when their libraries are
  // built beside the test program.
  QCOMPARE(form.Action("mnuCTessaro")->isVisible(),
           QFile::exists(QCoreApplication::applicationDirPath() + "/libtessaro.so"));
  QCOMPARE(form.Action("mnuFSearchInFiles")->isVisible(),
           QFile::exists(QCoreApplication::applicationDirPath() + "/libfaskel.so"));

  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // A request below the minimum size: the window still keeps at least 350 x 240.
  form.resize(100, 100);
  QVERIFY(form.width() >= 350 && form.height() >= 240);
  form.close();
}

void MainFormTest::commandsEnabledAtStart() {
  SetProgramArguments({});
  TMainForm form;
  form.FormCreate();
  // Saving and printing wait for a document.
  for (const char* name : {"mnuFSave", "mnuDNCDown", "mnuFPrint", "ButtonPrint"}) {
    QVERIFY2(form.Action(name) && !form.Action(name)->isEnabled(), name);
  }
  // Close stays enabled with no document, unlike saving and printing.
  for (const char* name : {"mnuFNew", "mnuFOpen", "mnuFClose", "mnuFExit", "mnuWCascade",
                           "mnuOEditor", "mnuEUndo", "mnuGReseq", "mnuSFind"}) {
    QVERIFY2(form.Action(name)->isEnabled(), name);
  }
  // FormCreate alone sets up no listening.
  QVERIFY(!form.InstanceListening());
}

// With a document open and every menu dropped down, the commands of each
// subsystem are enabled.
void MainFormTest::commandsEnabledWithADocument() {
  ScopedMessageService scope(&recorder_);
  QTemporaryDir dir;
  WriteFile(dir.path() + "/a.nc", "G0 X1\r\nG1 Y2\r\nG1 X3\r\nM30\r\n");
  SetProgramArguments({});
  TMainForm form;
  form.FormCreate();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.OpenFileInChild(dir.path() + "/a.nc", false);
  QVERIFY(form.ActiveChild());
  // Everything is selected first, so commands that need a selection are enabled as well.
  form.ActiveChild()->Editor()->selectAll();
  // Emitting aboutToShow on every menu runs the handlers that set the enabled states, without
  // opening any popup.
  for (QMenu* menu : form.findChildren<QMenu*>()) emit menu->aboutToShow();
  for (const char* name : {"mnuGReseq", "mnuSFind", "mnuACompareAuto", "mnuESelectAll", "mnuCBasic",
                           "mnuCTrig", "mnuCProg", "mnuCTessaro", "mnuFSearchInFiles", "mnuFPrint",
                           "mnuOEditor", "mnuHAbout", "mnuHelpReference"})
    QVERIFY2(form.Action(name)->isEnabled(), name);
  form.close();
}

void MainFormTest::handOverOpensFilesAndReportsMissingOnes() {
  ScopedMessageService scope(&recorder_);
  // This release's notice has been seen.
  WriteFile(config_.path() + "/registry.reg",
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Corvelle9]\r\n"
            "\"Release\"=dword:00000384\r\n");
  QTemporaryDir dir;
  // The explicit length of 9 keeps the NUL and the byte after it, which a plain C string would cut
  // off at the NUL.
  WriteFile(dir.path() + "/a.nc", QByteArray("G0 X1\r\n\0\xFF", 9));
  WriteFile(dir.path() + "/b.nc", "G1 Y2\r\n");
  SetProgramArguments({});
  TMainForm form;
  form.FormCreate();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // FormCreate with no file leaves one untitled window.
  QCOMPARE(form.Children().size(), 1);  // the empty first window
  const QString a = dir.path() + "/a.nc", b = dir.path() + "/b.nc";
  const QString missing = dir.path() + "/missing.nc";
  // The handed-over text is comma separated: a.nc, a missing path, x, c:, b.nc, and an empty field
  // after the trailing comma.
  form.WMCopyData((a + "," + missing + ",x,c:," + b + ",").toLocal8Bit());

  const QList<TMDIChild*> children = form.Children();
  // Two windows, not three: a.nc went into the untitled first window and b.nc into a new one,
  // while the missing path, x, c: and the empty field opened nothing.
  QCOMPARE(children.size(), 2);  // a.nc reused the empty first window
  QCOMPARE(children[0]->Document().Path(), a);
  QCOMPARE(children[1]->Document().Path(), b);
  // The NUL shows as the stand-in character (172).
  QCOMPARE(children[0]->GetEditorText(), std::string("G0 X1\r\n\xAC\xFF", 9));
  QCOMPARE(children[1]->windowTitle(), QString("b.nc"));
  QVERIFY(form.IsFileOpenInChild(a));
  QVERIFY(!form.IsFileOpenInChild(dir.path() + "/A.NC"));  // another file here
  // The folder of the last file opened, with a trailing slash.
  QCOMPARE(form.LastOpenFolder(), dir.path() + "/");

  // The NUL notice of a.nc, then the missing file; "x" and "c:" are skipped silently.
  QCOMPARE(recorder_.Shown().size(), size_t(2));
  QCOMPARE(recorder_.Shown()[0].text, QString("Null characters are represented by \u00AC"));
  QCOMPARE(recorder_.Shown()[1].text, "File not found: " + missing);
  QCOMPARE(recorder_.Shown()[1].icon, MessageIcon::Warning);
  QCOMPARE(recorder_.Shown()[1].caption, QString("Ambrith Corvelle"));

  // The same file again opens read-only.
  form.WMCopyData((b + ",").toLocal8Bit());
  // A path that is already open gets a third window rather than a switch to the first, and that
  // window is read-only.
  QCOMPARE(form.Children().size(), 3);
  QVERIFY(form.Children().last()->Document().IsReadOnly());
  QVERIFY(form.Children().last()->windowTitle().endsWith(" (Read Only)"));
  form.close();
}

void MainFormTest::languageFileBesideTheProgramReplacesTexts() {
  // The language file is named like the program: here, like this test program.
  const QString lan = LanguageFilePath();
  // The name follows the running program, so the test writes its file exactly where the form will
  // look for it.
  QVERIFY(lan.endsWith("/shell_window_tests.lan"));
  // One entry is quoted and one bare, so both forms are read; the primary font is named on a line
  // of its own.
  WriteFile(lan,
            "PRIMARYFONT \"DejaVu Sans\"\r\n82,\"Optionen passen nicht zusammen.\"\r\n"
            "100,Datei \xF6"
            "ffnen\r\n");
  ScopedMessageService scope(&recorder_);
  // -b with -v is a conflicting pair, so FormCreate shows a message whose translated text can be
  // checked.
  SetProgramArguments({"-b", "-v"});
  TMainForm form;
  form.FormCreate();
  // Removed right after FormCreate, because the texts were already read there, and the second form
  // below must start without the file.
  QFile::remove(lan);
  QVERIFY(form.Host().TextsTranslated());
  QCOMPARE(PrimaryFontName(), QString("DejaVu Sans"));
  QCOMPARE(recorder_.Shown().size(), size_t(1));
  QCOMPARE(recorder_.Shown()[0].text, QString("Optionen passen nicht zusammen."));
  QCOMPARE(OpenDialogTitle(form), QString::fromUtf8("Datei \u00f6ffnen"));

  // Without the file every text stays English.
  recorder_.Clear();
  // The same arguments are still set, so the same conflict message appears, this time in English.
  TMainForm english;
  english.FormCreate();
  QVERIFY(!english.Host().TextsTranslated());
  QCOMPARE(recorder_.Shown()[0].text, QString("Incompatible Command Line Options."));
  QCOMPARE(OpenDialogTitle(english), QString("Open a File"));
}

void MainFormTest::internalErrorBoxShowsTheCheckpoints() {
  ScopedMessageService scope(&recorder_);
  // The handler is global to the application; ignoreExceptionShowsNothing puts this one back when
  // it is done.
  SetApplicationExceptionHandler(ExceptionHandler::ShowInternalError);
  SetCheckpoint(10033);
  SetCheckpoint(10027);
  SetCheckpointValue(5);
  Thrower thrower;
  // Posting and then processing the event makes the throw happen during event processing, not
  // directly in the test's own code.
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  QCOMPARE(recorder_.Shown().size(), size_t(1));
  const platform::MessageRequest& shown = recorder_.Shown()[0];
  // The exception text, a blank line, then the latest checkpoint as C, the one before it as P and
  // the set value as s: 10027, 10033 and 5 here.
  QCOMPARE(shown.text, QString("M\n\nInternal error \nC=10027 P=10033 s=5"));
  // No caption, unlike the command-line messages.
  QCOMPARE(shown.caption, QString());
  QCOMPARE(shown.icon, MessageIcon::Error);
  QCOMPARE(shown.buttons, int(platform::kOk));
}

void MainFormTest::ignoreExceptionShowsNothing() {
  ScopedMessageService scope(&recorder_);
  SetApplicationExceptionHandler(ExceptionHandler::IgnoreException);
  Thrower thrower;
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  // Put back before the check, so a failing QVERIFY cannot leave later tests ignoring their
  // exceptions.
  SetApplicationExceptionHandler(ExceptionHandler::ShowInternalError);
  QVERIFY(recorder_.Shown().empty());
}

int main(int argc, char** argv) {
  // The application object must exist before the test object, since the tests create widgets.
  CorvelleApplication app(argc, argv);
  MainFormTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_form_test.moc"
