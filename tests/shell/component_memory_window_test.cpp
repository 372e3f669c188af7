// Writes of many edits and the editor's own keys, through the real main
// window, with memory running out inside the editor component itself (its
// list of undo steps, its text and line index, the clipboard's copy): a
// Replace All of 100,000 hits, Block Delete over a whole selected program,
// and Ctrl+V, Ctrl+X and Ctrl+Z typed into the document window. Each either
// goes in whole, or leaves the text, its modified mark and its undo history
// as they were with the memory message, and the program running. The keys
// the component would otherwise act on by itself (lower and upper case,
// duplicate, cut, swap and delete lines) change nothing. So do the
// mouse's writes and an input method's: a text dropped in from elsewhere,
// the selection dragged to a new place, X11's middle-click paste of the
// primary selection, and committed input. Memory runs
// out through this program's own allocator (tests/support), which refuses
// every block from a chosen size on while a test asks it to.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>

#include "appcore/editor_bytes.h"
#include "appcore/file_dialogs.h"
#include "menu_action.h"
#include "open_through_dialog.h"
#include "platform/message_service.h"
#include "scripted_file_dialogs.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/mouse_edits.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/editing/find_ui/find_ui_controls.h"
#include "tests/support/editor_failure_point.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::CloseWithoutQuestions;
using corvelle::testing::ReachAction;
using corvelle::testing::SeedCurrentRelease;
using corvelle::testing::WriteFile;
using platform::RecordingMessageService;
using platform::ScopedMessageService;
using test_support::RefusingLargeBlocks;

namespace {

constexpr char kOutOfMemoryOperation[] = "Insufficient memory to perform this operation";
// The hits of the large Replace All, one a line.
constexpr int kHits = 100000;
constexpr char kFind[] = "Y0";
constexpr char kReplace[] = "Y00";
// Memory runs out from these block sizes on: below the program's own size
// (nothing of the write can be had), around it, and at the sizes the
// component's list of undo steps reaches when it keeps one for each of
// 100,000 edits (some 40 bytes a step, the list doubled from 3 steps).
constexpr std::size_t kKiB = 1024;
const QList<std::size_t> kRefusedFrom{256 * kKiB,  1024 * kKiB, 2048 * kKiB, 3072 * kKiB,
                                      4096 * kKiB, 6144 * kKiB, 7168 * kKiB, 7680 * kKiB,
                                      7936 * kKiB, 8192 * kKiB, 12288 * kKiB};

// kHits blocks, each with one hit.
QByteArray HitsProgram() {
  QByteArray text;
  text.reserve(kHits * 16);
  for (int n = 1; n <= kHits; ++n) text += "G1 X" + QByteArray::number(n % 1000) + " Y0\r\n";
  return text + "M30";
}

// The text a paste or a cut moves: a couple of megabytes of drilling.
QByteArray Piece() {
  QByteArray text;
  for (int n = 1; n <= 60000; ++n) text += "N" + QByteArray::number(n) + " G81 X1 Y1 Z-2 R1\r\n";
  return text;
}

QByteArray BytesOf(const TMDIChild* child) {
  const std::string_view bytes = child->Document().Bytes();
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// What a document window shows of its text: the bytes, the modified mark
// in its title, and what one Undo would bring back (tried and redone).
struct Shown {
  QByteArray text;
  bool modified = false;
  bool starred = false;
  bool undoable = false;
};

Shown ShownBy(TMDIChild* child) {
  return {BytesOf(child), child->IsModified(), child->windowTitle().endsWith(" *"),
          child->Editor()->isUndoAvailable()};
}

// The steps Ctrl+Z takes back with memory running short.
enum class UndoneStep { Cut, KeyOverSelection, MovedSelection, WordOverSelection };

// The ways the mouse and an input method write into a document.
enum class Way { DropFromElsewhere, DropOwnMoved, DropOwnCopied, MiddleClick, InputMethod };

// What a way carries, made before memory runs short: a drop's data, the
// primary selection, an input method's commit.
struct Carried {
  std::unique_ptr<QMimeData> data;
  std::unique_ptr<QInputMethodEvent> commit;
};

Carried Carry(TMDIChild* child, Way way, const QByteArray& text) {
  Carried carried;
  switch (way) {
    case Way::DropFromElsewhere:
      carried.data = std::make_unique<QMimeData>();
      carried.data->setText(QString::fromLatin1(text));
      break;
    case Way::DropOwnMoved:
    case Way::DropOwnCopied:
      // What a drag of the window's selection carries.
      carried.data.reset(ncdoc::DraggedSelection(child->Document()));
      if (!carried.data) qFatal("no selection to drag");
      break;
    case Way::MiddleClick:
      // Set once the window's selection is made: selecting claims it.
      QApplication::clipboard()->setText(QString::fromLatin1(text), QClipboard::Selection);
      break;
    case Way::InputMethod:
      carried.commit = std::make_unique<QInputMethodEvent>();
      carried.commit->setCommitString(QString::fromLatin1(text));
      break;
  }
  return carried;
}

// Where byte `at` is drawn in the editor's viewport, halfway down its line.
QPoint PointOf(QsciScintilla* editor, long at) {
  using Sci = QsciScintillaBase;
  const long line =
      editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(at));
  const long x = editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, at);
  const long y = editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, at) +
                 editor->SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)) / 2;
  return {static_cast<int>(x) + 1, static_cast<int>(y)};
}

// A drag over the editor that ends at byte `at`.
void DropAt(TMDIChild* child, const QMimeData* data, long at, Qt::DropAction action) {
  QWidget* viewport = child->Editor()->viewport();
  const QPoint point = PointOf(child->Editor(), at);
  QDragEnterEvent enter(point, action, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(point, action, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &move);
  QDropEvent drop(point, action, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &drop);
}

// One write the way `way` says, at byte `at` (an input method's at the
// caret or over the selection).
void WriteBy(TMDIChild* child, Way way, Carried& carried, long at) {
  switch (way) {
    case Way::DropFromElsewhere:
    case Way::DropOwnCopied:
      DropAt(child, carried.data.get(), at, Qt::CopyAction);
      break;
    case Way::DropOwnMoved:
      DropAt(child, carried.data.get(), at, Qt::MoveAction);
      break;
    case Way::MiddleClick:
      QTest::mouseClick(child->Editor()->viewport(), Qt::MiddleButton, Qt::NoModifier,
                        PointOf(child->Editor(), at));
      break;
    case Way::InputMethod:
      child->Editor()->setFocus();
      QCoreApplication::sendEvent(child->Editor(), carried.commit.get());
      break;
  }
}

// A drag with the mouse from `press` in one viewport to `onto` in another
// (or the same): the drag runs its own loop until the button comes up,
// with memory refused from `refusedFrom` bytes on (0: none) as it does.
void DragWithMouse(QWidget* from, QPoint press, QWidget* to, QPoint onto,
                   std::size_t refusedFrom = 0) {
  bool dropped = false;
  QTimer::singleShot(100, [&] {
    QTest::mouseMove(to, onto - QPoint(0, 1));
    QTest::mouseMove(to, onto);
    std::optional<RefusingLargeBlocks> refused;
    if (refusedFrom > 0) refused.emplace(refusedFrom);
    QTest::mouseRelease(to, Qt::LeftButton, Qt::NoModifier, onto);
    dropped = true;
  });
  QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, press);
  QTest::mouseMove(from, press + QPoint(QApplication::startDragDistance() + 20, 0));
  if (!dropped) qFatal("the drag did not end in a drop");
}

}  // namespace

class ComponentMemoryWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void replaceAllOfManyHitsIsWholeOrNothing_data();
  void replaceAllOfManyHitsIsWholeOrNothing();
  void blockDeleteOverAWholeProgramIsWholeOrNothing_data();
  void blockDeleteOverAWholeProgramIsWholeOrNothing();
  void keysInTheDocumentAreWholeOrNothing_data();
  void keysInTheDocumentAreWholeOrNothing();
  void keysOnTheFirstLineNeedNoCopyOfTheProgram();
  void ctrlZWithMemoryRunningOutInsideTheComponent_data();
  void ctrlZWithMemoryRunningOutInsideTheComponent();
  void keysThatChangeTextAreTheWindowsCommands();
  void componentKeysNoCommandGivesChangeNothing();
  void mouseAndInputMethodWritesAreOneStep_data();
  void mouseAndInputMethodWritesAreOneStep();
  void mouseAndInputMethodWritesAreWholeOrNothing_data();
  void mouseAndInputMethodWritesAreWholeOrNothing();
  void aMovedSelectionIsOfferedToTheDisplayInsideItsWrite();
  void composingInputAndTheMenuLeaveTheTextAlone();
  void aSelectionDraggedIntoAnotherDocumentMovesThere();

 private:
  TMDIChild* Active() const { return form_->ActiveChild(); }
  // Opens `bytes` as a file in a window of its own: unmodified, no history.
  TMDIChild* Open(const QByteArray& bytes);
  // Checks a write that met memory running out from `refusedFrom`: whole
  // (`after`, no message), or exactly `before` with the memory message; the
  // window then takes keys.
  void CheckWholeOrAsBefore(TMDIChild* child, const Shown& before, const QByteArray& after,
                            std::size_t refusedFrom, int& failed);
  // The memory message is the one box every command shows: the program's
  // caption, no icon.
  void CheckTheMemoryBox() {
    QVERIFY(!messages_.Shown().empty());
    const platform::MessageRequest& box = messages_.Shown().back();
    QVERIFY2(box.text.startsWith(kOutOfMemoryOperation), qPrintable(box.text));
    QCOMPARE(box.caption, form_->Services().MessageCaption());
    QCOMPARE(box.icon, platform::MessageIcon::None);
  }
  // Closes a row's window without questions: false (the test failed) when
  // the row failed, named by its margin.
  bool CloseAfterMargin(TMDIChild* child, std::size_t refusedFrom) {
    child->SetModified(false);
    child->close();
    if (!QTest::currentTestFailed()) return true;
    QTest::qFail(qPrintable(QString("refused from %1").arg(refusedFrom)), __FILE__, __LINE__);
    return false;
  }
  void Key(TMDIChild* child, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    child->Editor()->setFocus();
    QTest::keyClick(child->Editor(), key, modifiers);
  }

  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  testing::ScriptedFileDialogs dialogs_;
  QTemporaryDir work_;
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<TMainForm> form_;
  int files_ = 0;
};

void ComponentMemoryWindowTest::initTestCase() { QVERIFY(work_.isValid()); }

void ComponentMemoryWindowTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  SeedCurrentRelease(config_->path());
  messages_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&messages_);
  SetFileDialogService(&dialogs_);
  form_ = testing::StartMainForm({});
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  QVERIFY(Active());
}

void ComponentMemoryWindowTest::cleanup() {
  CloseWithoutQuestions(form_);
  SetFileDialogService(nullptr);
  scope_.reset();
}

TMDIChild* ComponentMemoryWindowTest::Open(const QByteArray& bytes) {
  TMDIChild* child = testing::OpenThroughDialog(
      *form_, dialogs_, work_.filePath(QString("program%1.nc").arg(++files_)), bytes);
  messages_.Clear();
  return child;
}

void ComponentMemoryWindowTest::CheckWholeOrAsBefore(TMDIChild* child, const Shown& before,
                                                     const QByteArray& after,
                                                     std::size_t refusedFrom, int& failed) {
  const QString at = QString("memory short from %1 bytes").arg(refusedFrom);
  const Shown now = ShownBy(child);
  if (now.text == after) {
    QVERIFY2(messages_.Texts().isEmpty(), qPrintable(at + ": " + messages_.Texts().join('|')));
    QVERIFY2(now.modified && now.starred, qPrintable(at));
  } else {
    ++failed;
    QVERIFY2(now.text == before.text, qPrintable(at + ": neither whole nor as it was"));
    QVERIFY2(messages_.Texts().contains(kOutOfMemoryOperation),
             qPrintable(at + ": " + messages_.Texts().join('|')));
    CheckTheMemoryBox();
    QVERIFY2(now.modified == before.modified && now.starred == before.starred, qPrintable(at));
    QVERIFY2(now.undoable == before.undoable, qPrintable(at));
  }
  QVERIFY2(child->Editor()->isEnabled() && !child->Editor()->isReadOnly(), qPrintable(at));
  // The window takes keys, and the key is its own step.
  const QByteArray shown = BytesOf(child);
  child->Editor()->setCursorPosition(0, 0);
  Key(child, Qt::Key_Q);
  QVERIFY2(BytesOf(child).size() == shown.size() + 1, qPrintable(at));
  child->Editor()->undo();
  QVERIFY2(BytesOf(child) == shown, qPrintable(at));
}

// --- writes of many edits -----------------------------------------------------------
void ComponentMemoryWindowTest::replaceAllOfManyHitsIsWholeOrNothing_data() {
  QTest::addColumn<bool>("typedFirst");
  QTest::newRow("a program just read") << false;
  QTest::newRow("a program typed into") << true;
}

void ComponentMemoryWindowTest::replaceAllOfManyHitsIsWholeOrNothing() {
  QFETCH(bool, typedFirst);
  const QByteArray program = HitsProgram();
  QByteArray after = program;
  after.replace(kFind, kReplace);
  const QString replacedAll = QString("%1 occurrences were replaced.").arg(kHits);
  int failed = 0;
  for (const std::size_t refusedFrom : kRefusedFrom) {
    TMDIChild* child = Open(program);
    if (typedFirst) {
      // At the end, away from every hit: the history holds the key.
      child->Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
      Key(child, Qt::Key_Space);
      Key(child, Qt::Key_Backspace);
      child->Editor()->setCursorPosition(0, 0);
    }
    const Shown before = ShownBy(child);
    ReachAction(*form_, "mnuSFind")->trigger();
    const testing::FindReplaceControls findUi(form_->findChild<TfindReplace*>());
    findUi.ckCharacter->setChecked(true);
    findUi.ddmruFind->setEditText(kFind);
    findUi.ddmruReplace->setEditText(kReplace);
    QTest::mouseClick(findUi.cmdFindNext, Qt::LeftButton);
    messages_.Clear();
    // Replace All asks where to start: from the beginning.
    messages_.ScriptAnswer(platform::kNo);
    {
      const RefusingLargeBlocks refused(refusedFrom);
      QTest::mouseClick(findUi.cmdRepAll, Qt::LeftButton);
    }
    findUi->hide();
    // The question, then what the run did.
    const QStringList said = messages_.Texts();
    QVERIFY2(said.size() == 2, qPrintable(said.join('|')));
    const bool whole = BytesOf(child) == after;
    QCOMPARE(said[1],
             whole ? replacedAll : QString(kOutOfMemoryOperation) + "\nNothing was replaced.");
    if (!whole) CheckTheMemoryBox();
    messages_.Clear();
    if (!whole) {
      // Told in the run's own words; the text as it was.
      ++failed;
      const Shown now = ShownBy(child);
      QCOMPARE(now.text, before.text);
      QCOMPARE(now.modified, before.modified);
      QCOMPARE(now.starred, before.starred);
      QCOMPARE(now.undoable, before.undoable);
    } else {
      // One step back to the program.
      ReachAction(*form_, "mnuEUndo")->trigger();
      QCOMPARE(BytesOf(child), before.text);
    }
    if (!CloseAfterMargin(child, refusedFrom)) return;
  }
  // The margins reach both ends: nothing could be had, and all of it.
  QVERIFY(failed > 0);
  QVERIFY(failed < kRefusedFrom.size());
}

void ComponentMemoryWindowTest::blockDeleteOverAWholeProgramIsWholeOrNothing_data() {
  replaceAllOfManyHitsIsWholeOrNothing_data();
}

void ComponentMemoryWindowTest::blockDeleteOverAWholeProgramIsWholeOrNothing() {
  QFETCH(bool, typedFirst);
  const QByteArray program = HitsProgram();
  QByteArray after = "/" + program;
  after.replace("\r\n", "\r\n/");
  int failed = 0;
  for (const std::size_t refusedFrom : kRefusedFrom) {
    TMDIChild* child = Open(program);
    if (typedFirst) {
      Key(child, Qt::Key_Space);
      Key(child, Qt::Key_Backspace);
    }
    const Shown before = ShownBy(child);
    Key(child, Qt::Key_A, Qt::ControlModifier);
    {
      const RefusingLargeBlocks refused(refusedFrom);
      ReachAction(*form_, "mnuEOpskip")->trigger();
    }
    CheckWholeOrAsBefore(child, before, after, refusedFrom, failed);
    if (BytesOf(child) == after) {
      ReachAction(*form_, "mnuEUndo")->trigger();
      QCOMPARE(BytesOf(child), before.text);
    }
    if (!CloseAfterMargin(child, refusedFrom)) return;
  }
  QVERIFY(failed > 0);
  QVERIFY(failed < kRefusedFrom.size());
}

// --- the component's own keys ------------------------------------------------------
void ComponentMemoryWindowTest::keysInTheDocumentAreWholeOrNothing_data() {
  QTest::addColumn<QString>("keys");
  QTest::newRow("Ctrl+V") << "Ctrl+V";
  QTest::newRow("Shift+Ins") << "Shift+Ins";
  QTest::newRow("Ctrl+X") << "Ctrl+X";
  QTest::newRow("Shift+Del") << "Shift+Del";
  QTest::newRow("Del") << "Del";
  QTest::newRow("a letter over the selection") << "Q";
}

void ComponentMemoryWindowTest::keysInTheDocumentAreWholeOrNothing() {
  QFETCH(QString, keys);
  const QByteArray program = "%\r\nO1000\r\nN10 G0 X0 Y0\r\nM30\r\n%";
  const QByteArray piece = Piece();
  const QKeySequence sequence(keys);
  const Qt::Key key = sequence[0].key();
  const Qt::KeyboardModifiers modifiers = sequence[0].keyboardModifiers();
  const bool pastes = keys == "Ctrl+V" || keys == "Shift+Ins";
  int failed = 0;
  for (const std::size_t refusedFrom : kRefusedFrom) {
    QByteArray text = program;
    QByteArray after;
    TMDIChild* child = nullptr;
    if (pastes) {
      // The piece pasted at the caret, on the third line.
      child = Open(program);
      QApplication::clipboard()->setText(QString::fromLatin1(piece));
      child->Editor()->setCursorPosition(2, 0);
      after = program;
      after.insert(program.indexOf("N10"), piece);
    } else {
      // The piece in the program, selected.
      text.insert(program.indexOf("N10"), piece);
      child = Open(text);
      const int firstLine = 2;
      const int lines = static_cast<int>(piece.count('\n'));
      child->Editor()->setSelection(firstLine, 0, firstLine + lines, 0);
      after = keys == "Q" ? QByteArray(program).insert(program.indexOf("N10"), "Q") : program;
    }
    const Shown before = ShownBy(child);
    {
      const RefusingLargeBlocks refused(refusedFrom);
      Key(child, key, modifiers);
    }
    CheckWholeOrAsBefore(child, before, after, refusedFrom, failed);
    messages_.Clear();
    if (!CloseAfterMargin(child, refusedFrom)) return;
  }
  QVERIFY(failed > 0);
  QVERIFY(failed < kRefusedFrom.size());
}

// Letters typed one after another at the start of a program go into the
// room the text already has: with no memory for a second copy of the program
// (or an eighth of it), each goes in with no message, as the editor took
// them before every key was guarded.
void ComponentMemoryWindowTest::keysOnTheFirstLineNeedNoCopyOfTheProgram() {
  const QByteArray program = HitsProgram();
  TMDIChild* child = Open(program);
  child->Editor()->setCursorPosition(0, 0);
  Key(child, Qt::Key_Q);
  // Drawing the first line leaves the editor's gap at the very start of the
  // text, as it stands when a user types on.
  const auto gapAtStart = [child] {
    return child->Editor()->SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION) == 0;
  };
  QVERIFY(QTest::qWaitFor(gapAtStart));
  {
    const RefusingLargeBlocks refused(program.size() / 8);
    for (const Qt::Key key : {Qt::Key_W, Qt::Key_E, Qt::Key_R}) {
      Key(child, key);
      QVERIFY(QTest::qWaitFor(gapAtStart));
    }
  }
  QVERIFY2(messages_.Texts().isEmpty(), qPrintable(messages_.Texts().join('|')));
  QCOMPARE(BytesOf(child), "QWER" + program);
  CloseAfterMargin(child, program.size() / 8);
}

// Ctrl+Z with memory running out inside the component's own changes (at
// each of them in turn, the first block it asks for fails), for steps of
// one change, of two (a key typed over a selection, a selection moved) and
// a word typed on over a selection (two steps that one Ctrl+Z takes back):
// the text is then the one before Ctrl+Z, told, or the one after it whole;
// never a mix of the two. A text that memory ran out in inside the
// component refuses every later change, Undo too: it is put in new
// buffers, without a history.
void ComponentMemoryWindowTest::ctrlZWithMemoryRunningOutInsideTheComponent_data() {
  QTest::addColumn<int>("step");
  QTest::newRow("a cut") << int(UndoneStep::Cut);
  QTest::newRow("a key typed over a selection") << int(UndoneStep::KeyOverSelection);
  QTest::newRow("a selection moved by a drop") << int(UndoneStep::MovedSelection);
  QTest::newRow("a word typed on over a selection") << int(UndoneStep::WordOverSelection);
}

void ComponentMemoryWindowTest::ctrlZWithMemoryRunningOutInsideTheComponent() {
  QFETCH(int, step);
  const auto kind = static_cast<UndoneStep>(step);
  const QByteArray program = "%\r\nO1000\r\nN10 G0 X0 Y0\r\nM30\r\n%";
  QByteArray piece;
  for (int n = 1; n <= 200; ++n) piece += "N" + QByteArray::number(n) + " G81 X1 Y1 Z-2 R1\r\n";
  QByteArray text = program;
  text.insert(program.indexOf("N10"), piece);
  const int pieceLines = static_cast<int>(piece.count('\n'));
  constexpr long kMostChanges = 50;
  int failed = 0;
  for (long count = 0;; ++count) {
    QVERIFY2(count < kMostChanges, "the step never ended");
    TMDIChild* child = Open(text);
    QsciScintilla* editor = child->Editor();
    // The piece selected (the caret at its start), then the step made.
    editor->setSelection(2 + pieceLines, 0, 2, 0);
    switch (kind) {
      case UndoneStep::Cut:
        ReachAction(*form_, "mnuECut")->trigger();
        break;
      case UndoneStep::KeyOverSelection:
        Key(child, Qt::Key_Q);
        break;
      case UndoneStep::MovedSelection: {
        Carried carried = Carry(child, Way::DropOwnMoved, {});
        WriteBy(child, Way::DropOwnMoved, carried, program.indexOf("O1000"));
        break;
      }
      case UndoneStep::WordOverSelection:
        for (const Qt::Key key : {Qt::Key_Q, Qt::Key_R, Qt::Key_S}) Key(child, key);
        break;
    }
    const Shown before = ShownBy(child);
    QVERIFY(before.text != text && messages_.Texts().isEmpty());
    bool happened = false;
    {
      const test_support::FailurePoint point(test_support::Failure::InChange, count, editor);
      Key(child, Qt::Key_Z, Qt::ControlModifier);
      happened = point.Happened();
    }
    const QString at = QString("failure point %1").arg(count);
    const Shown now = ShownBy(child);
    if (now.text == text) {
      QVERIFY2(!now.modified && !now.starred, qPrintable(at));
      QVERIFY2(messages_.Texts().isEmpty(), qPrintable(messages_.Texts().join('|')));
    } else {
      ++failed;
      QVERIFY2(now.text == before.text, qPrintable(at + ": neither before nor after"));
      QVERIFY2(now.modified && now.starred, qPrintable(at));
      QVERIFY2(messages_.Texts() == QStringList{kOutOfMemoryOperation},
               qPrintable(messages_.Texts().join('|')));
    }
    const QByteArray shown = BytesOf(child);
    editor->setCursorPosition(0, 0);
    Key(child, Qt::Key_Q);
    QVERIFY2(BytesOf(child).size() == shown.size() + 1, qPrintable(at));
    child->SetModified(false);
    child->close();
    messages_.Clear();
    if (!happened) break;
  }
  QVERIFY2(failed > 0, "memory never ran short inside the undone step");
}

// With memory to spare: every key that changes the text does what its menu
// item does, as one step for Undo.
void ComponentMemoryWindowTest::keysThatChangeTextAreTheWindowsCommands() {
  const QByteArray program = "N10 G0 X0\r\nN20 G1 X5\r\nM30";
  struct Case {
    const char* keys;
    bool selectSecondLine;
    QByteArray clipboard;
    QByteArray after;
  };
  const QList<Case> cases{
      {"Ctrl+V", false, "G4 P1\r\n", "G4 P1\r\nN10 G0 X0\r\nN20 G1 X5\r\nM30"},
      {"Shift+Ins", true, "G4 P1\r\n", "N10 G0 X0\r\nG4 P1\r\nM30"},
      {"Ctrl+X", true, "", "N10 G0 X0\r\nM30"},
      {"Shift+Del", true, "", "N10 G0 X0\r\nM30"},
      {"Del", true, "", "N10 G0 X0\r\nM30"},
      {"Del", false, "", "10 G0 X0\r\nN20 G1 X5\r\nM30"},
      {"Backspace", true, "", "N10 G0 X0\r\nM30"},
      {"Return", true, "", "N10 G0 X0\r\n\r\nM30"},
      {"K", true, "", "N10 G0 X0\r\nKM30"},
  };
  for (const Case& c : cases) {
    TMDIChild* child = Open(program);
    QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
    if (c.selectSecondLine) child->Editor()->setSelection(1, 0, 2, 0);
    const QKeySequence sequence(c.keys);
    Key(child, sequence[0].key(), sequence[0].keyboardModifiers());
    QVERIFY2(BytesOf(child) == c.after, c.keys);
    QVERIFY2(child->windowTitle().endsWith(" *"), c.keys);
    if (QByteArray(c.keys).endsWith("X") || QByteArray(c.keys) == "Shift+Del")
      QVERIFY2(QApplication::clipboard()->text() == "N20 G1 X5\r\n", c.keys);
    // One Ctrl+Z: the program as it was read, unmodified.
    Key(child, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(BytesOf(child) == program, c.keys);
    QVERIFY2(!child->IsModified() && !child->windowTitle().endsWith(" *"), c.keys);
    child->close();
  }
}

// Keys the program gives no meaning leave the text, its mark and its
// history alone, whatever is selected.
void ComponentMemoryWindowTest::componentKeysNoCommandGivesChangeNothing() {
  const QByteArray program = "n10 g0 x0\r\nN20 G1 X5\r\nM30";
  TMDIChild* child = Open(program);
  // Redo, the word keys and Shift+Tab have their commands (see
  // editor_keys_window_test).
  const QList<QKeySequence> keys{
      QKeySequence("Ctrl+U"),         QKeySequence("Ctrl+Shift+U"),
      QKeySequence("Ctrl+D"),         QKeySequence("Ctrl+L"),
      QKeySequence("Ctrl+Shift+L"),   QKeySequence("Ctrl+T"),
      QKeySequence("Ctrl+Shift+T"),   QKeySequence("Ctrl+Shift+Backspace"),
      QKeySequence("Ctrl+Shift+Del"), QKeySequence("Alt+Backspace"),
      QKeySequence("Ctrl+Shift+Up"),  QKeySequence("Ctrl+Shift+Down"),
      QKeySequence("Ctrl+Shift+Tab")};
  for (const bool selected : {false, true}) {
    for (const QKeySequence& key : keys) {
      if (selected) {
        child->Editor()->setSelection(0, 0, 2, 3);
      } else {
        child->Editor()->setCursorPosition(1, 4);
      }
      Key(child, key[0].key(), key[0].keyboardModifiers());
      const QString name = key.toString() + (selected ? " over a selection" : "");
      QVERIFY2(BytesOf(child) == program, qPrintable(name));
      QVERIFY2(!child->IsModified() && !child->Editor()->isUndoAvailable(), qPrintable(name));
    }
  }
}

// --- the mouse's and an input method's writes -------------------------------------
void ComponentMemoryWindowTest::mouseAndInputMethodWritesAreOneStep_data() {
  QTest::addColumn<int>("way");
  QTest::addColumn<int>("selectedLine");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("at");
  QTest::addColumn<QByteArray>("after");
  QTest::addColumn<QByteArray>("selectedAfter");
  QTest::addColumn<int>("caretAfter");
  // Lines start at 0, 11 and 22.
  const int none = -1;
  QTest::newRow("a text from another program dropped on a block's start")
      << int(Way::DropFromElsewhere) << none << QByteArray("G4 P1\r\n") << 11
      << QByteArray("N10 G0 X0\r\nG4 P1\r\nN20 G1 X5\r\nM30") << QByteArray() << 18;
  QTest::newRow("a text with LF breaks dropped into a CR LF program")
      << int(Way::DropFromElsewhere) << none << QByteArray("G4 P1\nG4 P2\n") << 22
      << QByteArray("N10 G0 X0\r\nN20 G1 X5\r\nG4 P1\r\nG4 P2\r\nM30") << QByteArray() << 36;
  QTest::newRow("a text dropped over the selection goes in beside it")
      << int(Way::DropFromElsewhere) << 1 << QByteArray("G4") << 15
      << QByteArray("N10 G0 X0\r\nN20 G4G1 X5\r\nM30") << QByteArray() << 17;
  QTest::newRow("the selection moved down")
      << int(Way::DropOwnMoved) << 0 << QByteArray() << 22
      << QByteArray("N20 G1 X5\r\nN10 G0 X0\r\nM30") << QByteArray("N10 G0 X0\r\n") << 22;
  QTest::newRow("the selection moved up")
      << int(Way::DropOwnMoved) << 1 << QByteArray() << 0
      << QByteArray("N20 G1 X5\r\nN10 G0 X0\r\nM30") << QByteArray("N20 G1 X5\r\n") << 11;
  QTest::newRow("the selection copied with Ctrl")
      << int(Way::DropOwnCopied) << 1 << QByteArray() << 0
      << QByteArray("N20 G1 X5\r\nN10 G0 X0\r\nN20 G1 X5\r\nM30") << QByteArray("N20 G1 X5\r\n")
      << 11;
  QTest::newRow("the selection dropped onto itself")
      << int(Way::DropOwnMoved) << 1 << QByteArray() << 15
      << QByteArray("N10 G0 X0\r\nN20 G1 X5\r\nM30") << QByteArray() << 15;
  QTest::newRow("middle-click on a block's start")
      << int(Way::MiddleClick) << none << QByteArray("G4 P1\r\n") << 11
      << QByteArray("N10 G0 X0\r\nG4 P1\r\nN20 G1 X5\r\nM30") << QByteArray() << 18;
  QTest::newRow("middle-click inside the selection")
      << int(Way::MiddleClick) << 1 << QByteArray("G4 ") << 15
      << QByteArray("N10 G0 X0\r\nN20 G4 G1 X5\r\nM30") << QByteArray() << 18;
  QTest::newRow("an input method's text at the caret")
      << int(Way::InputMethod) << none << QByteArray("\xC9") << 0
      << QByteArray("\xC9N10 G0 X0\r\nN20 G1 X5\r\nM30") << QByteArray() << 1;
  QTest::newRow("an input method's text over the selection")
      << int(Way::InputMethod) << 1 << QByteArray("G4") << 0 << QByteArray("N10 G0 X0\r\nG4M30")
      << QByteArray() << 13;
}

// With memory to spare, each does what its menu command does, as one step
// for Undo; the one Ctrl+Z brings the program back unmodified.
void ComponentMemoryWindowTest::mouseAndInputMethodWritesAreOneStep() {
  QFETCH(int, way);
  QFETCH(int, selectedLine);
  QFETCH(QByteArray, text);
  QFETCH(int, at);
  QFETCH(QByteArray, after);
  QFETCH(QByteArray, selectedAfter);
  QFETCH(int, caretAfter);
  const QByteArray program = "N10 G0 X0\r\nN20 G1 X5\r\nM30";
  TMDIChild* child = Open(program);
  QsciScintilla* editor = child->Editor();
  if (selectedLine >= 0) editor->setSelection(selectedLine, 0, selectedLine + 1, 0);
  Carried carried = Carry(child, static_cast<Way>(way), text);
  WriteBy(child, static_cast<Way>(way), carried, at);
  QCOMPARE(BytesOf(child), after);
  QCOMPARE(QByteArray::fromStdString(SelectedBytes(editor)), selectedAfter);
  QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), long{caretAfter});
  QVERIFY(messages_.Texts().isEmpty());
  const bool changed = after != program;
  QCOMPARE(child->IsModified(), changed);
  QCOMPARE(child->windowTitle().endsWith(" *"), changed);
  // One Ctrl+Z: the program as it was read, with nothing left to undo.
  Key(child, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(BytesOf(child), program);
  QVERIFY(!child->IsModified() && !child->windowTitle().endsWith(" *"));
  QVERIFY(!editor->isUndoAvailable());
}

void ComponentMemoryWindowTest::mouseAndInputMethodWritesAreWholeOrNothing_data() {
  QTest::addColumn<int>("way");
  QTest::newRow("a text dropped from elsewhere") << int(Way::DropFromElsewhere);
  QTest::newRow("the selection moved by a drop") << int(Way::DropOwnMoved);
  QTest::newRow("the selection copied by a drop") << int(Way::DropOwnCopied);
  QTest::newRow("middle-click") << int(Way::MiddleClick);
  QTest::newRow("an input method over the selection") << int(Way::InputMethod);
}

// A couple of megabytes go in, are moved or are taken out with memory
// running short at each margin: whole, or the text, its mark and its undo
// as they were with the memory message.
void ComponentMemoryWindowTest::mouseAndInputMethodWritesAreWholeOrNothing() {
  QFETCH(int, way);
  const auto kind = static_cast<Way>(way);
  const QByteArray program = "%\r\nO1000\r\nN10 G0 X0 Y0\r\nM30\r\n%";
  const QByteArray piece = Piece();
  const int pieceAt = static_cast<int>(program.indexOf("N10"));
  const bool fromElsewhere = kind == Way::DropFromElsewhere || kind == Way::MiddleClick;
  // The piece comes in at N10, or is selected there: moved or copied to
  // the start of O1000, or typed over.
  QByteArray text = program;
  if (!fromElsewhere) text.insert(pieceAt, piece);
  QByteArray after;
  long at = pieceAt;
  switch (kind) {
    case Way::DropFromElsewhere:
    case Way::MiddleClick:
      after = QByteArray(program).insert(pieceAt, piece);
      break;
    case Way::DropOwnMoved:
      at = program.indexOf("O1000");
      after = QByteArray(program).insert(at, piece);
      break;
    case Way::DropOwnCopied:
      at = program.indexOf("O1000");
      after = QByteArray(text).insert(at, piece);
      break;
    case Way::InputMethod:
      after = QByteArray(program).insert(pieceAt, "Q");
      break;
  }
  int failed = 0;
  for (const std::size_t refusedFrom : kRefusedFrom) {
    TMDIChild* child = Open(text);
    if (!fromElsewhere) {
      // The caret at the selection's start keeps the top in view.
      child->Editor()->setSelection(2 + static_cast<int>(piece.count('\n')), 0, 2, 0);
    }
    const Shown before = ShownBy(child);
    Carried carried = Carry(child, kind, fromElsewhere ? piece : QByteArray("Q"));
    {
      const RefusingLargeBlocks refused(refusedFrom);
      WriteBy(child, kind, carried, at);
    }
    CheckWholeOrAsBefore(child, before, after, refusedFrom, failed);
    if (BytesOf(child) == after) {
      Key(child, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(BytesOf(child), before.text);
    }
    messages_.Clear();
    if (!CloseAfterMargin(child, refusedFrom)) return;
  }
  QVERIFY(failed > 0);
  QVERIFY(failed < kRefusedFrom.size());
}

// The selection a drop leaves is offered to the display as its primary
// selection, a copy of the text made at once: memory that runs out there,
// as in the write's own blocks (each block of the piece's size failing in
// turn), takes the drop back and says so, never an internal error.
void ComponentMemoryWindowTest::aMovedSelectionIsOfferedToTheDisplayInsideItsWrite() {
  const QByteArray program = "%\r\nO1000\r\nN10 G0 X0 Y0\r\nM30\r\n%";
  const QByteArray piece = Piece();
  QByteArray text = program;
  text.insert(program.indexOf("N10"), piece);
  const QByteArray after = QByteArray(program).insert(program.indexOf("O1000"), piece);
  constexpr long kMostBlocks = 40;
  int failed = 0;
  for (long count = 0;; ++count) {
    QVERIFY2(count < kMostBlocks, "the drop never ended");
    TMDIChild* child = Open(text);
    child->Editor()->setSelection(2 + static_cast<int>(piece.count('\n')), 0, 2, 0);
    const Shown before = ShownBy(child);
    Carried carried = Carry(child, Way::DropOwnMoved, {});
    bool happened = false;
    {
      const test_support::FailingAllocation failing(
          count, test_support::AllocationFailure::BadAlloc, static_cast<std::size_t>(piece.size()));
      WriteBy(child, Way::DropOwnMoved, carried, program.indexOf("O1000"));
      happened = failing.Happened();
    }
    CheckWholeOrAsBefore(child, before, after, static_cast<std::size_t>(count), failed);
    messages_.Clear();
    if (!CloseAfterMargin(child, static_cast<std::size_t>(count))) return;
    if (!happened) break;
  }
  QVERIFY(failed > 0);
}

// What an input method is still composing stays out of the text (it goes
// in once committed), and the editor's pop-up menu is the window's own.
void ComponentMemoryWindowTest::composingInputAndTheMenuLeaveTheTextAlone() {
  const QByteArray program = "N10 G0 X0\r\nN20 G1 X5\r\nM30";
  TMDIChild* child = Open(program);
  QsciScintilla* editor = child->Editor();
  editor->setSelection(1, 0, 2, 0);
  editor->setFocus();
  QInputMethodEvent composing("\xB4", {});
  QCoreApplication::sendEvent(editor, &composing);
  QCOMPARE(BytesOf(child), program);
  QVERIFY(!child->IsModified() && !editor->isUndoAvailable());
  QInputMethodEvent committed;
  committed.setCommitString(QString::fromLatin1("\xC9"));
  QCoreApplication::sendEvent(editor, &committed);
  QCOMPARE(BytesOf(child), QByteArray("N10 G0 X0\r\n\xC9M30"));

  QString shown;
  QTimer::singleShot(0, [&shown] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      shown = popup->objectName();
      popup->close();
    }
  });
  const QPoint point = PointOf(editor, 3);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, point, editor->viewport()->mapToGlobal(point));
  QCoreApplication::sendEvent(editor->viewport(), &menu);
  QCOMPARE(shown, QString("PopupMenu1"));
  QCOMPARE(BytesOf(child), QByteArray("N10 G0 X0\r\n\xC9M30"));
}

// A real drag with the mouse, from one document window to another: the
// selection leaves the one (a step of its own for Undo) and goes in where
// the button came up; with memory short the drop is refused and the text
// stays where it was.
void ComponentMemoryWindowTest::aSelectionDraggedIntoAnotherDocumentMovesThere() {
  const QByteArray program = "N10 G0 X0\r\nN20 G1 X5\r\nM30";
  const QByteArray other = "G4 P1\r\nM30";
  const QByteArray piece = Piece();
  for (const bool memoryShort : {false, true}) {
    // Short of memory, the second block is a couple of megabytes.
    const QByteArray text = memoryShort ? QByteArray(program).insert(11, piece) : program;
    TMDIChild* target = Open(other);
    TMDIChild* source = Open(text);
    form_->findChild<QMdiArea*>()->tileSubWindows();
    QVERIFY(QTest::qWaitForWindowExposed(target->Editor()->viewport()));
    QVERIFY(QTest::qWaitForWindowExposed(source->Editor()->viewport()));
    const int selectedLines = memoryShort ? static_cast<int>(piece.count('\n')) : 1;
    source->Editor()->setSelection(1 + selectedLines, 0, 1, 0);
    QWidget* from = source->Editor()->viewport();
    QWidget* to = target->Editor()->viewport();
    const QPoint press = PointOf(source->Editor(), 15);
    const QPoint onto = PointOf(target->Editor(), 7);
    DragWithMouse(from, press, to, onto, memoryShort ? 1024 * kKiB : 0);
    if (memoryShort) {
      // Refused where it was dropped, and kept where it came from.
      QVERIFY(BytesOf(source) == text);
      QCOMPARE(BytesOf(target), other);
      QVERIFY(!source->IsModified() && !target->IsModified());
      QVERIFY(!source->Editor()->isUndoAvailable() && !target->Editor()->isUndoAvailable());
      QCOMPARE(messages_.Texts(), QStringList{kOutOfMemoryOperation});
    } else {
      QCOMPARE(BytesOf(target), QByteArray("G4 P1\r\nN20 G1 X5\r\nM30"));
      QCOMPARE(BytesOf(source), QByteArray("N10 G0 X0\r\nM30"));
      QVERIFY(messages_.Texts().isEmpty());
      // One step back in each.
      Key(source, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(BytesOf(source), program);
      QVERIFY(!source->IsModified() && !source->Editor()->isUndoAvailable());
      Key(target, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(BytesOf(target), other);
      QVERIFY(!target->IsModified() && !target->Editor()->isUndoAvailable());
    }
    messages_.Clear();
    source->SetModified(false);
    target->SetModified(false);
    source->close();
    target->close();
  }
  // Within one document: the selection moves, one step for Undo.
  TMDIChild* child = Open(program);
  QsciScintilla* editor = child->Editor();
  editor->setSelection(2, 0, 1, 0);
  DragWithMouse(editor->viewport(), PointOf(editor, 15), editor->viewport(), PointOf(editor, 0));
  QCOMPARE(BytesOf(child), QByteArray("N20 G1 X5\r\nN10 G0 X0\r\nM30"));
  QCOMPARE(QByteArray::fromStdString(SelectedBytes(editor)), QByteArray("N20 G1 X5\r\n"));
  Key(child, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(BytesOf(child), program);
  QVERIFY(!child->IsModified() && !editor->isUndoAvailable());
  // A click in the selection, not a drag: the caret goes there.
  QTest::qWait(QApplication::doubleClickInterval() + 100);
  editor->setSelection(2, 0, 1, 0);
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(editor, 15));
  QCOMPARE(BytesOf(child), program);
  QVERIFY(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEMPTY) != 0);
  QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 15L);
}

QTEST_MAIN(ComponentMemoryWindowTest)
#include "component_memory_window_test.moc"
