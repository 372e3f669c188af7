// The editor's binding of the real macro library (built beside the test
// program): the menu command opens the library's dialog, a macro's lines land
// in the active document, a second command only wakes the dialog, and closing
// the editor closes the dialog first.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "appcore/editor_bytes.h"
#include "shell/command_line.h"
#include "shell/help/help_window.h"
#include "shell/main_form.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::PartsOf;
using corvelle::testing::SeedCurrentRelease;
using corvelle::testing::WriteFile;

namespace {

// Object name of the macro dialog; tests look it up among the main form's children, and its
// absence after a run shows the dialog was destroyed.
constexpr char kDialogName[] = "macroform";
constexpr char kThreeLines[] = "three.macro";
// The three body lines of the macro file written in initTestCase, each ended by CRLF, as they
// should appear in the document.
const QByteArray kThreeLinesOutput = "X1\r\nX2\r\nX3\r\n";
// After this long the guard in RunCommand clicks Close, so a stuck script cannot hang the dialog's
// loop forever.
constexpr int kScriptTimeoutMs = 30000;

// Finds a named control in the dialog and stops the whole test program with qFatal when it is
// missing, since the clicks that follow need it.
template <typename T>
T* Control(QWidget* dialog, const char* name) {
  T* control = dialog->findChild<T*>(name);
  if (!control) qFatal("the macro dialog has no control %s", name);
  return control;
}

// Types the folder over the box's whole text and presses Return so the dialog lists that folder,
// then clicks the centre of the row whose text matches the macro name exactly.
void ChooseFolderAndMacro(QWidget* dialog, const QString& folder, const QString& macro) {
  auto* box = Control<QLineEdit>(dialog, "cxShellSpecMacroDir");
  box->selectAll();
  QTest::keyClicks(box, folder);
  QTest::keyClick(box, Qt::Key_Return);
  auto* list = Control<QListWidget>(dialog, "fileList");
  const QList<QListWidgetItem*> found = list->findItems(macro, Qt::MatchExactly);
  if (found.isEmpty()) qFatal("no macro %s in the list", qPrintable(macro));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(found.first()).center());
}

void Process(QWidget* dialog) {
  QTest::mouseClick(Control<QPushButton>(dialog, "cmdProcess"), Qt::LeftButton);
}

// Copies the document's bytes into a QByteArray so they compare directly with the expected data.
QByteArray DocumentBytes(const TMDIChild* child) {
  const std::string_view bytes = child->Document().Bytes();
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

class MacroBindingTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void linesGoToTheCaret_data();
  void linesGoToTheCaret();
  void withoutItsDocumentTheLinesGoNowhere();
  void secondCommandOnlyWakesTheDialog();
  void closingTheEditorClosesTheDialogFirst();
  void macroItemNeedsADocument();
  void helpButtonShowsTheMacroHelpInTheProgramsHelpWindow();

 private:
  // Chooses the macro command through its menu item; `script` runs inside
  // the dialog's loop and must close the dialog.
  void RunCommand(const std::function<void(QWidget*)>& script);
  // The one document window (the start-up's first one, or a new one).
  TMDIChild* Document() {
    // Opens a new document only when none is open.
    if (form_->Children().isEmpty()) form_->mnuFNewClick();
    // Gives nullptr when more than one document is open, so tests that rely on a single window
    // fail their QVERIFY.
    return form_->Children().size() == 1 ? form_->ActiveChild() : nullptr;
  }

  // Receives the messages the form shows through the scoped service; tests read and clear Shown(),
  // and it persists across tests.
  platform::RecordingMessageService messages_;
  std::unique_ptr<platform::ScopedMessageService> scope_;
  QTemporaryDir macros_;
  // A new configuration folder for each test, so every form starts from freshly seeded settings.
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<TMainForm> form_;
};

// The macro file has a title line, an empty STARTPARMS/ENDPARMS block and three lines between
// STARTMACRO and ENDMACRO.
void MacroBindingTest::initTestCase() {
  QVERIFY(macros_.isValid());
  WriteFile(
      macros_.filePath(kThreeLines),
      "Three lines\r\nSTARTPARMS\r\nENDPARMS\r\nSTARTMACRO\r\nX1\r\nX2\r\nX3\r\nENDMACRO\r\n");
}

// The environment variable and the message scope are set before the form is built, so the form
// reads its configuration from the temporary folder and its messages reach the recorder.
void MacroBindingTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  SeedCurrentRelease(config_->path());
  scope_ = std::make_unique<platform::ScopedMessageService>(&messages_);
  SetProgramArguments({});
  form_ = std::make_unique<TMainForm>();
  form_->FormCreate();
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  // Every test needs the macro command in the menu.
  QVERIFY(form_->Action("mnuCTessaro")->isVisible());
}

// Clears each document's modified flag so closing asks no save question. The null check covers a
// test that already reset the form itself.
void MacroBindingTest::cleanup() {
  if (form_) {
    for (TMDIChild* child : form_->Children()) child->SetModified(false);
    form_->close();
    form_.reset();
  }
  scope_.reset();
}

// Triggering the command runs the dialog in a loop of its own, so the script is queued with a zero
// timer to run inside that loop.
void MacroBindingTest::RunCommand(const std::function<void(QWidget*)>& script) {
  QTimer guard;
  guard.setSingleShot(true);
  connect(&guard, &QTimer::timeout, this, [this] {
    if (QWidget* dialog = form_->findChild<QWidget*>(kDialogName))
      QTest::mouseClick(Control<QPushButton>(dialog, "cmdClose"), Qt::LeftButton);
  });
  QTimer::singleShot(0, this, [this, &script, &guard] {
    QWidget* dialog = form_->findChild<QWidget*>(kDialogName);
    if (!dialog) qFatal("the command showed no macro dialog");
    // The guard starts only once the dialog exists, giving the script a fixed time to close it.
    guard.start(kScriptTimeoutMs);
    script(dialog);
  });
  QMenu* calcs = form_->findChild<QMenu*>("mnuCalcs");
  // The menu sets its items' enabled state when it is about to show, so the signal is emitted
  // before the item is checked.
  emit calcs->aboutToShow();
  QVERIFY(form_->Action("mnuCTessaro")->isEnabled());
  form_->Action("mnuCTessaro")->trigger();
  // The guard is single-shot: if it had fired it would be inactive, so an active guard means the
  // script itself closed the dialog.
  QVERIFY2(guard.isActive(), "the script did not close the dialog");
  // Closing the dialog also unloads the macro library.
  QVERIFY(!PartsOf(*form_).macro->MacroLibraryLoaded());
  QCOMPARE(form_->findChild<QWidget*>(kDialogName), nullptr);
}

void MacroBindingTest::linesGoToTheCaret_data() {
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<int>("selectFrom");  // -1: no selection, caret at the start
  QTest::addColumn<QByteArray>("after");
  // With an empty document the output is exactly the macro's lines.
  QTest::newRow("empty document") << QByteArray() << -1 << kThreeLinesOutput;
  // Selected from byte 8 to the end, the caret at the end (as Ctrl+A leaves
  // it): the selected text stays, the lines follow it as blocks of their own.
  QTest::newRow("selection kept, lines after the caret's block")
      << QByteArray("N10 G0\r\nOLD") << 8 << QByteArray("N10 G0\r\nOLD\r\n") + kThreeLinesOutput;
  // With the caret at byte 0 the lines go in front of the existing text.
  QTest::newRow("caret inside a document")
      << QByteArray("N10\r\nN20") << -1 << kThreeLinesOutput + QByteArray("N10\r\nN20");
}

void MacroBindingTest::linesGoToTheCaret() {
  QFETCH(QByteArray, before);
  QFETCH(int, selectFrom);
  QFETCH(QByteArray, after);
  TMDIChild* child = Document();
  QVERIFY(child);
  child->Document().SetText(std::string_view(before.constData(), before.size()));
  if (selectFrom >= 0) {
    child->Editor()->SendScintilla(QsciScintillaBase::SCI_SETSEL,
                                   static_cast<unsigned long>(selectFrom),
                                   static_cast<long>(before.size()));
  } else {
    child->Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
  }
  RunCommand([&](QWidget* dialog) {
    ChooseFolderAndMacro(dialog, macros_.path(), kThreeLines);
    Process(dialog);
    QTest::mouseClick(Control<QPushButton>(dialog, "cmdClose"), Qt::LeftButton);
  });
  QCOMPARE(form_->Children().size(), 1);
  QCOMPARE(DocumentBytes(child), after);
  // The run's lines are one step back.
  child->mnuEUndoClick();
  QCOMPARE(DocumentBytes(child), before);
}

// The dialog writes into the document it was opened for: once that one was
// closed, its lines open no other one and the user is told.
void MacroBindingTest::withoutItsDocumentTheLinesGoNowhere() {
  QVERIFY(Document());
  RunCommand([&](QWidget* dialog) {
    // The only document closes while the dialog is open.
    for (QMdiSubWindow* sub : form_->MdiArea()->subWindowList()) sub->close();
    QTRY_VERIFY(form_->Children().isEmpty());
    ChooseFolderAndMacro(dialog, macros_.path(), kThreeLines);
    Process(dialog);
    QTest::mouseClick(Control<QPushButton>(dialog, "cmdClose"), Qt::LeftButton);
  });
  QVERIFY(form_->Children().isEmpty());
  QCOMPARE(messages_.Shown().size(), std::size_t{1});
  QVERIFY(messages_.Shown().front().text.contains("was closed"));
  // Cleared because the recorder outlives this test and a later test expects no messages.
  messages_.Clear();
}

// A second trigger while the dialog is open must add no dialog, keep this one visible and its
// library loaded, and bring it to the front.
void MacroBindingTest::secondCommandOnlyWakesTheDialog() {
  QVERIFY(Document());
  int dialogs = 0;
  bool stillOpen = false, stillLoaded = false, active = false;
  RunCommand([&](QWidget* dialog) {
    form_->activateWindow();
    form_->Action("mnuCTessaro")->trigger();
    dialogs = static_cast<int>(form_->findChildren<QWidget*>(kDialogName).size());
    stillOpen = dialog->isVisible();
    stillLoaded = PartsOf(*form_).macro->MacroLibraryLoaded();
    active = QTest::qWaitForWindowActive(dialog, 5000);
    // The document's popup command wakes it too.
    form_->ActiveChild()->mnuPopupAuxfunClick();
    // Adds the count less the one dialog already counted, so a second dialog from the popup
    // command would push the total above 1.
    dialogs += static_cast<int>(form_->findChildren<QWidget*>(kDialogName).size()) - 1;
    QTest::mouseClick(Control<QPushButton>(dialog, "cmdClose"), Qt::LeftButton);
  });
  QCOMPARE(dialogs, 1);
  QVERIFY(stillOpen);
  QVERIFY(stillLoaded);
  QVERIFY(active);
}

// While the dialog is open the editor refuses to close and asks no document; the dialog is then
// destroyed first and Closed follows exactly once.
void MacroBindingTest::closingTheEditorClosesTheDialogFirst() {
  QVERIFY(Document());
  QStringList events;
  int closes = 0;
  QObject watcher;
  connect(form_.get(), &TMainForm::Closed, &watcher, [&] {
    events << "editor closed";
    ++closes;
  });
  bool refused = false;
  int documentsDuringClose = -1;
  RunCommand([&](QWidget* dialog) {
    connect(dialog, &QObject::destroyed, &watcher, [&] { events << "dialog closed"; });
    refused = !form_->close();
    documentsDuringClose = static_cast<int>(form_->Children().size());
  });
  QVERIFY(refused);
  QCOMPARE(documentsDuringClose, 1);  // no document was asked yet
  QTRY_COMPARE(closes, 1);
  QCOMPARE(events, (QStringList{"dialog closed", "editor closed"}));
  QVERIFY(!form_->isVisible());
  bool settled = false;
  // The zero timer runs only after the events queued earlier, so the count checked next includes
  // anything the close queued.
  QTimer::singleShot(0, [&settled] { settled = true; });
  QTRY_VERIFY(settled);  // what the close queued has run
  QCOMPARE(closes, 1);
  // Reset here so that cleanup skips a form that is already closed.
  form_.reset();
}

// The item's enabled state is worked out each time the menu pops up: disabled with no document,
// enabled once one exists.
void MacroBindingTest::macroItemNeedsADocument() {
  for (QMdiSubWindow* sub : form_->MdiArea()->subWindowList()) sub->close();
  QTRY_VERIFY(form_->Children().isEmpty());
  QMenu* calcs = form_->findChild<QMenu*>("mnuCalcs");
  QAction* item = form_->Action("mnuCTessaro");
  calcs->popup(form_->mapToGlobal(QPoint(10, 10)));
  QVERIFY(!item->isEnabled());
  calcs->hide();
  form_->mnuFNewClick();
  calcs->popup(form_->mapToGlobal(QPoint(10, 10)));
  QVERIFY(item->isEnabled());
  calcs->hide();
}

// The dialog's "?" shows the macro help in the program's own help window: a
// desktop without a browser still gets it.
void MacroBindingTest::helpButtonShowsTheMacroHelpInTheProgramsHelpWindow() {
  QVERIFY(Document());
  QString folder, page, message;
  RunCommand([&](QWidget* dialog) {
    QTest::mouseClick(Control<QToolButton>(dialog, "cmdHelp"), Qt::LeftButton);
    // The help window's file and page are recorded only when it is visible; the dialog's message
    // text goes into the failure output.
    if (auto* help = form_->findChild<THelpWindow*>(); help && help->isVisible()) {
      folder = help->CurrentHelpFile();
      page = help->CurrentPage();
    }
    message = Control<QLabel>(dialog, "lblMessage")->text();
    QTest::mouseClick(Control<QPushButton>(dialog, "cmdClose"), Qt::LeftButton);
  });
  QVERIFY2(folder.endsWith("/tessaro.chm"), qPrintable(folder + " / " + message));
  QCOMPARE(page, QString("index.html"));
  // The help is shown without raising any message box.
  QVERIFY(messages_.Shown().empty());
}

// Creates the application and runs each private slot, calling init and cleanup around every test.
QTEST_MAIN(MacroBindingTest)
#include "macro_binding_test.moc"
