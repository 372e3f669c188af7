// Large texts written into documents through the real main window: a macro's
// lines go in as blocks of their own (compared byte for byte, also under a
// window manager), and every write that runs out of memory (File > Open,
// Insert File, a macro's run, a whole new text) leaves no half document that
// looks whole, no window that names a file it does not hold, no dead editor,
// and the program running. Memory runs out through the allocator this test
// program is given (tests/support), which refuses the large blocks while a
// test asks it to; the editor component's blocks come from it too.
#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <new>

#include "appcore/file_dialogs.h"
#include "menu_action.h"
#include "platform/message_service.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::CloseWithoutQuestions;
using corvelle::testing::ReachAction;
using corvelle::testing::SeedCurrentRelease;
using corvelle::testing::WriteFile;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

// Blocks this large are refused while memory "runs out": the programs below
// need larger ones, the windows around them never do.
constexpr std::size_t kRefusedBlock = std::size_t{256} << 10;
// A program whose text needs blocks far beyond that.
constexpr int kBigProgramLines = 60000;
// The holes of the long macro run.
constexpr int kMacroHoles = 5000;
constexpr char kOutOfMemoryRead[] = "Insufficient memory to read file";
constexpr char kOutOfMemoryOperation[] = "Insufficient memory to perform this operation";
constexpr char kUnableToRead[] = "Unable to read file";

// Memory runs out for the guard's lifetime.
class MemoryRunsOut {
 public:
  explicit MemoryRunsOut(std::size_t from = kRefusedBlock) : refused_(from) {}

 private:
  test_support::RefusingLargeBlocks refused_;
};

QByteArray BigProgram() {
  QByteArray text;
  for (int n = 1; n <= kBigProgramLines; ++n)
    text += "N" + QByteArray::number(n) + " G1 X" + QByteArray::number(n % 500) + ".125 Y-2.5\r\n";
  return text + "M30";
}

QByteArray BytesOf(const TMDIChild* child) {
  const std::string_view bytes = child->Document().Bytes();
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Answers the file dialogs with the files a test scripts.
class ScriptedDialogs : public FileDialogService {
 public:
  bool RunOpen(QWidget*, FileDialogRequest& request) override { return Answer(request); }
  bool RunSave(QWidget*, FileDialogRequest& request) override { return Answer(request); }
  QStringList picks;
  // The Open dialog's "Open as read-only" box, ticked.
  bool readOnlyTicked = false;

 private:
  bool Answer(FileDialogRequest& request) {
    if (picks.isEmpty()) return false;
    request.files = QStringList{picks.takeFirst()};
    request.readOnlyTicked = readOnlyTicked;
    return true;
  }
};

template <typename T>
T* Control(QWidget* dialog, const char* name) {
  T* control = dialog->findChild<T*>(name);
  if (!control) qFatal("the macro dialog has no control %s", name);
  return control;
}

// What the user can still do with a document window: it is enabled, not
// busy reading, and a key typed into it goes into its text.
bool TakesKeys(TMDIChild* child) {
  if (!child->Editor()->isEnabled() || child->IsLoading()) return false;
  const QByteArray before = BytesOf(child);
  child->Editor()->setFocus();
  QTest::keyClick(child->Editor(), Qt::Key_Q);
  const bool typed = BytesOf(child).size() == before.size() + 1;
  child->Editor()->undo();
  return typed;
}

}  // namespace

class EditorWritesWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void macroLinesAreBlocksOfTheirOwn_data();
  void macroLinesAreBlocksOfTheirOwn();
  void macroOutputStaysWhereTheRunStarted();
  void macroRunCutShortIsTakenBack_data();
  void macroRunCutShortIsTakenBack();
  void closingTheProgramStopsTheRunIntoIt();
  void theDialogWritesIntoItsOwnProgram_data();
  void theDialogWritesIntoItsOwnProgram();
  void savingWhileARunWritesSavesTheWholeRun();
  void openOutOfMemoryLeavesNoWindowNamingTheFile_data();
  void openOutOfMemoryLeavesNoWindowNamingTheFile();
  void insertOutOfMemoryGivesTheEditorBack();
  void macroRunOutOfMemoryIsTakenBackWhole();
  void wholeTextOutOfMemoryKeepsTheTextBefore();

 private:
  TMDIChild* Active() const { return form_->ActiveChild(); }
  // Runs the macro `file` through its menu command and its dialog;
  // `meanwhile` runs once while the run writes into `child`; `atProcess`
  // just before Process is pressed.
  void RunMacro(const QString& file, TMDIChild* child = nullptr,
                const std::function<void()>& meanwhile = nullptr,
                const std::function<void(QWidget*)>& atProcess = nullptr);
  // Brings the program to the front through the Window list.
  void ChooseFromWindowList(const TMDIChild* child) {
    QMenu* list = form_->findChild<QMenu*>("mnuWList");
    QVERIFY(list);
    emit list->aboutToShow();
    const QString name = child->windowTitle();
    for (QAction* entry : list->actions())
      if (entry->text() == name) {
        entry->trigger();
        QTRY_COMPARE(Active(), child);
        return;
      }
    QFAIL(qPrintable("no Window list entry " + name));
  }
  // The texts of the File menu's items, where the recent files are listed.
  QString RecentFileEntries() const {
    QStringList texts;
    for (QObject* owner : form_->Action("mnuFExit")->associatedObjects())
      if (auto* fileMenu = qobject_cast<QMenu*>(owner))
        for (const QAction* item : fileMenu->actions()) texts << item->text();
    return texts.join('|');
  }

  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  ScriptedDialogs dialogs_;
  QTemporaryDir work_;
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<TMainForm> form_;
};

void EditorWritesWindowTest::initTestCase() {
  QVERIFY(work_.isValid());
  WriteFile(work_.filePath("holes.macro"),
            "Two holes\r\nSTARTPARMS\r\nENDPARMS\r\nSTARTMACRO\r\n"
            "G81 X25.000 Y0.000 Z-5.000 R2.000 F100\r\nX-25.000\r\nENDMACRO\r\n");
  // Lines enough, and long enough, that the document's text outgrows every
  // block allowed long before the editor's list of its changes does.
  WriteFile(work_.filePath("many.macro"),
            "Many holes\r\nSTARTPARMS\r\nENDPARMS\r\nSTARTMACRO\r\n#3=0\r\n"
            "WHILE [#3 LT " +
                QByteArray::number(kMacroHoles) +
                "] DO 1\r\nG81 X[#3] Y[#3+1000] Z-5.000 R2.000 F100.000 S12000 M03 M08 T01 D01 "
                "H01 Q1.000 P500 L1 K1 E1 A0 B0 C0 I0 J0\r\n#3=#3+1\r\nEND 1\r\nENDMACRO\r\n");
  QFile big(work_.filePath("big.nc"));
  QVERIFY(big.open(QIODevice::WriteOnly));
  big.write(BigProgram());
}

void EditorWritesWindowTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  SeedCurrentRelease(config_->path());
  messages_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&messages_);
  dialogs_.picks.clear();
  dialogs_.readOnlyTicked = false;
  SetFileDialogService(&dialogs_);
  form_ = testing::StartMainForm({});
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QVERIFY(Active());
}

void EditorWritesWindowTest::cleanup() {
  CloseWithoutQuestions(form_);
  SetFileDialogService(nullptr);
  scope_.reset();
}

void EditorWritesWindowTest::RunMacro(const QString& file, TMDIChild* child,
                                      const std::function<void()>& meanwhile,
                                      const std::function<void(QWidget*)>& atProcess) {
  bool ran = false;
  // What the user does while the run's lines come in: once the first are in.
  QTimer during;
  if (meanwhile) {
    const qsizetype before = BytesOf(child).size();
    bool done = false;
    connect(&during, &QTimer::timeout, this, [&, before] {
      if (done || BytesOf(child).size() == before) return;
      done = true;
      meanwhile();
    });
    during.start(1);
  }
  QTimer::singleShot(0, this, [&] {
    const QPointer<QWidget> dialog = form_->findChild<QWidget*>("macroform");
    if (!dialog) qFatal("the command showed no macro dialog");
    auto* folder = Control<QLineEdit>(dialog, "cxShellSpecMacroDir");
    folder->selectAll();
    QTest::keyClicks(folder, work_.path());
    QTest::keyClick(folder, Qt::Key_Return);
    auto* list = Control<QListWidget>(dialog, "fileList");
    const QList<QListWidgetItem*> found = list->findItems(file, Qt::MatchExactly);
    if (!found.isEmpty()) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        list->visualItemRect(found.first()).center());
      if (atProcess) atProcess(dialog);
      QTest::mouseClick(Control<QPushButton>(dialog, "cmdProcess"), Qt::LeftButton);
      ran = true;
    }
    // A run cut short has closed the dialog already.
    if (dialog) QTest::mouseClick(Control<QPushButton>(dialog, "cmdClose"), Qt::LeftButton);
  });
  ReachAction(*form_, "mnuCTessaro")->trigger();
  QVERIFY2(ran, qPrintable(file));
  // The run's step closes once the run is over and events run again.
  QTest::qWait(100);
}

// --- the macro's lines ------------------------------------------------------------
void EditorWritesWindowTest::macroLinesAreBlocksOfTheirOwn_data() {
  QTest::addColumn<QByteArray>("program");
  // Keys typed into the document window to put the caret.
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<QByteArray>("expected");
  // The macro writes its words without blanks between them.
  const QByteArray holes = "G81X25.000Y0.000Z-5.000R2.000F100\r\nX-25.000\r\n";
  const QByteArray program = "%\r\nO1000\r\nN200 G00 X0 Y0\r\nN210 G00 G80 Z100. M89\r\nM30\r\n%";
  const int ctrlEnd = int(Qt::ControlModifier) | Qt::Key_End;
  const int ctrlHome = int(Qt::ControlModifier) | Qt::Key_Home;
  const int ctrlA = int(Qt::ControlModifier) | Qt::Key_A;
  QTest::newRow("caret at the end of a block: the next line")
      << program << QList<int>{ctrlHome, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_End}
      << QByteArray("%\r\nO1000\r\nN200 G00 X0 Y0\r\nN210 G00 G80 Z100. M89\r\n") + holes +
             "M30\r\n%";
  QTest::newRow("caret inside a block: the next line")
      << program << QList<int>{ctrlHome, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}
      << QByteArray("%\r\nO1000\r\nN200 G00 X0 Y0\r\n") + holes +
             "N210 G00 G80 Z100. M89\r\nM30\r\n%";
  QTest::newRow("caret at the start of a block: there")
      << program << QList<int>{ctrlHome, Qt::Key_Down, Qt::Key_Down}
      << QByteArray("%\r\nO1000\r\n") + holes +
             "N200 G00 X0 Y0\r\nN210 G00 G80 Z100. M89\r\nM30\r\n%";
  QTest::newRow("everything selected, caret after the closing %: before it")
      << program << QList<int>{ctrlA}
      << QByteArray("%\r\nO1000\r\nN200 G00 X0 Y0\r\nN210 G00 G80 Z100. M89\r\nM30\r\n") + holes +
             "%";
  QTest::newRow("caret at the end of a last block without a break: a break first")
      << QByteArray("N10 G0 X0\r\nN20 M30") << QList<int>{ctrlEnd}
      << QByteArray("N10 G0 X0\r\nN20 M30\r\n") + holes;
  QTest::newRow("a lone % opens the program: after it")
      << QByteArray("%") << QList<int>{ctrlEnd} << QByteArray("%\r\n") + holes;
  QTest::newRow("empty document") << QByteArray() << QList<int>{} << holes;
}

void EditorWritesWindowTest::macroLinesAreBlocksOfTheirOwn() {
  QFETCH(QByteArray, program);
  QFETCH(QList<int>, keys);
  QFETCH(QByteArray, expected);
  const QString file = work_.filePath("program.nc");
  // The reader takes a final break off again (from files of four bytes on).
  WriteFile(file, program.size() > 1 ? program + "\r\n" : program);
  dialogs_.picks = {file};
  ReachAction(*form_, "mnuFOpen")->trigger();
  TMDIChild* child = Active();
  QVERIFY(child);
  QCOMPARE(BytesOf(child), program);
  QTRY_VERIFY(child->Editor()->hasFocus());
  for (const int key : keys)
    QTest::keyClick(child->Editor(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
  RunMacro("holes.macro");
  QCOMPARE(BytesOf(child), expected);
  // The run is one step back.
  child->Editor()->setFocus();
  QTest::keyClick(child->Editor(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(BytesOf(child), program);
}

// A long run's lines go where it started, whatever the user does meanwhile:
// Select All, a click into the program and a letter typed neither move them
// nor go in between them, and one Ctrl+Z takes the run back.
void EditorWritesWindowTest::macroOutputStaysWhereTheRunStarted() {
  TMDIChild* child = Active();
  const QByteArray program = "%\r\nO1000\r\nN10 G0 X0 Y0\r\nN20 M30\r\n%";
  const QString file = work_.filePath("program.nc");
  WriteFile(file, program + "\r\n");
  dialogs_.picks = {file};
  ReachAction(*form_, "mnuFOpen")->trigger();
  QCOMPARE(BytesOf(child), program);
  // The caret at the start of N10: the run's lines go before it.
  child->Editor()->setCursorPosition(2, 0);
  bool acted = false;
  RunMacro("many.macro", child, [&] {
    acted = true;
    ReachAction(*form_, "mnuESelectAll")->trigger();
    QTest::mouseClick(child->Editor()->viewport(), Qt::LeftButton, {}, QPoint(30, 5));
    QTest::keyClick(child->Editor(), Qt::Key_K);
  });
  QVERIFY(acted);
  const QByteArray text = BytesOf(child);
  QCOMPARE(text.count("G81"), kMacroHoles);
  // The program whole around the run's lines, which are one piece.
  QVERIFY(text.startsWith("%\r\nO1000\r\nG81"));
  QVERIFY(text.endsWith("\r\nN10 G0 X0 Y0\r\nN20 M30\r\n%"));
  QCOMPARE(text.count("K"), qsizetype(kMacroHoles));  // each hole's own K1, no typed one
  // The document takes keys again (the selection made meanwhile stands:
  // a click puts the caret), and one Ctrl+Z takes the run back.
  QVERIFY(child->Editor()->hasSelectedText());
  child->Editor()->setCursorPosition(0, 0);
  QVERIFY(TakesKeys(child));
  child->Editor()->setFocus();
  QTest::keyClick(child->Editor(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(BytesOf(child), program);
}

// File > Exit or File > Close during a run into a changed program asks
// first, saying that closing stops the run: declined, the run goes on and
// every one of its lines goes in; agreed, none of them stays (and Cancel to
// the question about the changed program then keeps it open, as it was
// before the run).
void EditorWritesWindowTest::macroRunCutShortIsTakenBack_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QList<int>>("answers");
  QTest::addColumn<bool>("runGoesOn");
  QTest::addColumn<QString>("said");
  const QString exitStops = "Exiting stops the run";
  const QString closeStops = "closing it stops the run";
  QTest::newRow("Exit, the run stopped, the program kept")
      << "mnuFExit" << QList<int>{platform::kYes, platform::kCancel} << false << exitStops;
  QTest::newRow("Exit declined") << "mnuFExit" << QList<int>{platform::kNo} << true << exitStops;
  QTest::newRow("Close cancelled")
      << "mnuFClose" << QList<int>{platform::kCancel} << true << closeStops;
}

void EditorWritesWindowTest::macroRunCutShortIsTakenBack() {
  QFETCH(QString, command);
  QFETCH(QList<int>, answers);
  QFETCH(bool, runGoesOn);
  QFETCH(QString, said);
  TMDIChild* child = Active();
  QTest::keyClicks(child->Editor(), "N10 G0");
  const QByteArray before = BytesOf(child);
  for (const int answer : answers) messages_.ScriptAnswer(platform::MessageButton(answer));
  RunMacro("many.macro", child, [&] { ReachAction(*form_, qPrintable(command))->trigger(); });
  QTRY_VERIFY(!messages_.Shown().empty());
  QVERIFY2(messages_.Texts().first().contains(said), qPrintable(messages_.Texts().join('|')));
  QTRY_VERIFY(form_->isVisible());
  QCOMPARE(form_->Children().size(), qsizetype(1));
  QTRY_VERIFY(TakesKeys(child));
  if (runGoesOn) {
    QCOMPARE(BytesOf(child).count("G81"), kMacroHoles);
    QVERIFY(BytesOf(child).startsWith(before));
    // Asked once: the run went on to its end.
    QCOMPARE(messages_.Shown().size(), size_t(1));
  } else {
    QCOMPARE(BytesOf(child), before);
  }
  QVERIFY(child->IsModified());
}

// File > Close of the program a run writes into stops the run: the program
// closes as it was before the run (no question for a text just read), and
// none of the run's lines goes into another window.
void EditorWritesWindowTest::closingTheProgramStopsTheRunIntoIt() {
  const QString file = work_.filePath("closed.nc");
  WriteFile(file, "N10 G0 X0\r\nM30\r\n");
  dialogs_.picks = {file};
  ReachAction(*form_, "mnuFOpen")->trigger();
  TMDIChild* child = Active();
  QVERIFY(child && child->windowTitle().startsWith("closed.nc"));
  const QPointer<TMDIChild> program(child);
  RunMacro("many.macro", child, [&] { ReachAction(*form_, "mnuFClose")->trigger(); });
  QTRY_VERIFY(!program);
  QVERIFY2(messages_.Texts().isEmpty(), qPrintable(messages_.Texts().join('|')));
  // Whatever windows stand, none holds a hole of the run, now or later.
  QTest::qWait(300);
  for (TMDIChild* other : form_->Children())
    QVERIFY2(!BytesOf(other).contains("G81"), qPrintable(other->windowTitle()));
  QVERIFY(!form_->findChild<QWidget*>("macroform"));
}

// The macro dialog writes into the program it was opened for and names it in
// its title, whichever program is in front at Process; once that program was
// closed it says so and writes nowhere.
void EditorWritesWindowTest::theDialogWritesIntoItsOwnProgram_data() {
  QTest::addColumn<bool>("closeFirst");
  QTest::newRow("the program stands behind another") << false;
  QTest::newRow("the program was closed") << true;
}

void EditorWritesWindowTest::theDialogWritesIntoItsOwnProgram() {
  QFETCH(bool, closeFirst);
  constexpr char kProgram[] = "N10 G0 X0\r\nM30";
  constexpr char kSecondHole[] = "X-25.000";
  constexpr char kClosedMark[] = " (closed)";
  constexpr char kClosedText[] = "was closed";
  const QString firstFile = work_.filePath("first.nc");
  const QString secondFile = work_.filePath("second.nc");
  WriteFile(firstFile, QByteArray(kProgram) + "\r\n");
  WriteFile(secondFile, QByteArray(kProgram) + "\r\n");
  dialogs_.picks = {firstFile, secondFile};
  ReachAction(*form_, "mnuFOpen")->trigger();
  const QPointer<TMDIChild> first = Active();
  ReachAction(*form_, "mnuFOpen")->trigger();
  TMDIChild* second = Active();
  QVERIFY(first && second && first != second);
  QVERIFY(second->windowTitle().startsWith("second.nc"));
  const qsizetype windows = form_->Children().size();
  ChooseFromWindowList(first);
  const QString firstName = QDir::toNativeSeparators(firstFile);
  QString titleAtProcess;
  RunMacro("holes.macro", nullptr, nullptr, [&](QWidget* dialog) {
    if (closeFirst) ReachAction(*form_, "mnuFClose")->trigger();
    ChooseFromWindowList(second);
    QTest::qWait(50);
    titleAtProcess = dialog->windowTitle();
  });
  QCOMPARE(BytesOf(second), QByteArray(kProgram));
  QCOMPARE(second->IsModified(), false);
  QVERIFY2(titleAtProcess.endsWith(" - " + firstName + (closeFirst ? kClosedMark : "")),
           qPrintable(titleAtProcess));
  if (!closeFirst) {
    QVERIFY(first);
    QVERIFY2(BytesOf(first).contains(kSecondHole), BytesOf(first).constData());
    QVERIFY(BytesOf(first).endsWith(kProgram));
    QVERIFY2(messages_.Texts().isEmpty(), qPrintable(messages_.Texts().join('|')));
    return;
  }
  QVERIFY(!first);
  // No window, old or new, holds the run's lines; the user is told why.
  QCOMPARE(form_->Children().size(), windows - 1);
  for (TMDIChild* other : form_->Children())
    QVERIFY2(!BytesOf(other).contains(kSecondHole), qPrintable(other->windowTitle()));
  QCOMPARE(messages_.Texts().size(), qsizetype(1));
  QVERIFY2(messages_.Texts().first().contains(kClosedText) &&
               messages_.Texts().first().contains(firstName),
           qPrintable(messages_.Texts().first()));
}

// File > Save while a run writes into the program waits for the run: the
// file gets every hole of it, never half of them.
void EditorWritesWindowTest::savingWhileARunWritesSavesTheWholeRun() {
  const QString file = work_.filePath("saved.nc");
  WriteFile(file, "N10 G0 X0\r\nM30\r\n");
  dialogs_.picks = {file};
  ReachAction(*form_, "mnuFOpen")->trigger();
  TMDIChild* child = Active();
  QVERIFY(child && child->windowTitle().startsWith("saved.nc"));
  bool saved = false;
  RunMacro("many.macro", child, [&] {
    ReachAction(*form_, "mnuFSave")->trigger();
    saved = true;
  });
  QVERIFY(saved);
  QTRY_VERIFY(!child->IsModified());
  QFile written(file);
  QVERIFY(written.open(QIODevice::ReadOnly));
  const QByteArray onDisk = written.readAll();
  QCOMPARE(onDisk.count("G81"), qsizetype(kMacroHoles));
  QVERIFY(onDisk.startsWith(BytesOf(child)));
}

// --- out of memory ----------------------------------------------------------------
void EditorWritesWindowTest::openOutOfMemoryLeavesNoWindowNamingTheFile_data() {
  QTest::addColumn<qsizetype>("refusedFrom");
  QTest::addColumn<bool>("readOnly");
  // From the size of the piece the reader reads a file in (a megabyte and
  // the two bytes it holds back): a new window's own blocks are served.
  const qsizetype readerPieces = (1 << 20) + 2;
  QTest::newRow("the reader's pieces and its whole copy") << readerPieces << false;
  // The reader's pieces are served; the editor component's text is not.
  QTest::newRow("the editor's text") << qsizetype(2 << 20) << false;
  // A window that was to show the file read-only is editable again.
  QTest::newRow("opened as read-only") << readerPieces << true;
}

void EditorWritesWindowTest::openOutOfMemoryLeavesNoWindowNamingTheFile() {
  QFETCH(qsizetype, refusedFrom);
  QFETCH(bool, readOnly);
  const QString big = work_.filePath("big.nc");
  TMDIChild* first = Active();
  const QString firstCaption = first->windowTitle();
  QAction* save = ReachAction(*form_, "mnuFSave");
  const bool saveEnabled = save->isEnabled();
  dialogs_.readOnlyTicked = readOnly;
  // Into the empty first window, then (the first one typed into) into a
  // window of its own: neither is left naming the file.
  for (const bool typedInto : {false, true}) {
    if (typedInto) QTest::keyClicks(first->Editor(), "G0");
    const QByteArray firstText = BytesOf(first);
    messages_.Clear();
    dialogs_.picks = {big};
    {
      const MemoryRunsOut out(static_cast<std::size_t>(refusedFrom));
      ReachAction(*form_, "mnuFOpen")->trigger();
    }
    QCOMPARE(messages_.Texts(), (QStringList{kOutOfMemoryRead, kUnableToRead}));
    QTRY_COMPARE(form_->Children().size(), qsizetype(1));
    QCOMPARE(first->windowTitle(), firstCaption + (typedInto ? " *" : ""));
    QCOMPARE(BytesOf(first), firstText);
    QCOMPARE(Active(), first);
    // The keyboard is the document's again: a letter typed goes into its
    // text, not into the tool bar's file-type list.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(first->Editor()));
    const int fileType = first->Document().FileType();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
    QCOMPARE(BytesOf(first).size(), firstText.size() + 1);
    QCOMPARE(first->Document().FileType(), fileType);
    first->Editor()->undo();
    QVERIFY(TakesKeys(first));
    QCOMPARE(save->isEnabled(), saveEnabled);
    // The file that never opened is no recent file.
    QVERIFY(!RecentFileEntries().contains("big.nc"));
  }
  // With memory back the same file opens whole, in a window of its own.
  dialogs_.picks = {big};
  ReachAction(*form_, "mnuFOpen")->trigger();
  QCOMPARE(form_->Children().size(), qsizetype(2));
  QCOMPARE(BytesOf(Active()), BigProgram());
  QVERIFY(Active()->windowTitle().startsWith("big.nc"));
  QVERIFY(RecentFileEntries().contains("big.nc"));
}

void EditorWritesWindowTest::insertOutOfMemoryGivesTheEditorBack() {
  TMDIChild* child = Active();
  QTest::keyClicks(child->Editor(), "N10 G0\rN20 M30");
  QTest::keyClick(child->Editor(), Qt::Key_Up);
  const QByteArray before = BytesOf(child);
  QsciScintilla* editor = child->Editor();
  const long mask = editor->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
  dialogs_.picks = {work_.filePath("big.nc")};
  {
    // The reader's copy of the file is served; the editor's room for it is not.
    const MemoryRunsOut out(static_cast<std::size_t>(BigProgram().size()) + 2);
    ReachAction(*form_, "mnuFInsert")->trigger();
  }
  QCOMPARE(messages_.Texts(), (QStringList{kOutOfMemoryRead, kUnableToRead}));
  // No part of the file stays, and the editor is as it was.
  QCOMPARE(BytesOf(child), before);
  QVERIFY(!editor->isReadOnly());
  QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK), mask);
  QVERIFY(TakesKeys(child));
  // No undo step stayed open: a key typed now is undone on its own, and the
  // typing before it after that.
  QTest::keyClick(editor, Qt::Key_X);
  QCOMPARE(BytesOf(child).size(), before.size() + 1);
  editor->undo();
  QCOMPARE(BytesOf(child), before);
}

void EditorWritesWindowTest::macroRunOutOfMemoryIsTakenBackWhole() {
  TMDIChild* child = Active();
  QTest::keyClicks(child->Editor(), "N10 G0");
  const QByteArray before = BytesOf(child);
  {
    const MemoryRunsOut out;
    RunMacro("many.macro");
  }
  // Told once; none of the run's holes stays to look like all of them.
  QCOMPARE(messages_.Texts(), QStringList{kOutOfMemoryOperation});
  QCOMPARE(BytesOf(child), before);
  QVERIFY(TakesKeys(child));
  // With memory back the run goes in whole.
  messages_.Clear();
  RunMacro("many.macro");
  QVERIFY(messages_.Texts().isEmpty());
  QCOMPARE(BytesOf(child).count("G81"), kMacroHoles);
}

void EditorWritesWindowTest::wholeTextOutOfMemoryKeepsTheTextBefore() {
  TMDIChild* child = Active();
  QTest::keyClicks(child->Editor(), "N10 G0");
  const QByteArray before = BytesOf(child);
  const QByteArray big = BigProgram();
  const std::string text = big.toStdString();
  {
    const MemoryRunsOut out;
    QVERIFY(!child->SetEditorText(text));
  }
  QCOMPARE(messages_.Texts(), QStringList{kOutOfMemoryOperation});
  QCOMPARE(BytesOf(child), before);
  QVERIFY(TakesKeys(child));
  QVERIFY(child->SetEditorText(text));
  QCOMPARE(BytesOf(child), big);
}

QTEST_MAIN(EditorWritesWindowTest)
#include "editor_writes_window_test.moc"
