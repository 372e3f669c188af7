// Text going into a document through the real main window with memory
// running out at each allocation in turn (the failing allocator of
// tests/support), or with the editor component reporting the failure only
// by its status: a whole-document command's result, Paste, Insert File and a
// whole new text for a read-only document each go in whole, or leave the
// document exactly as it was (text, undo history, modified mark, read-only)
// with the command's own message, and the program running.
#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "appcore/file_dialogs.h"
#include "editing/dialogs/end_of_block_dialog.h"
#include "menu_action.h"
#include "on_next_modal.h"
#include "platform/message_service.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/editing/ui/editing_dialog_controls.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::test_support::FailingAllocation;
using corvelle::testing::CloseWithoutQuestions;
using corvelle::testing::ReachAction;
using corvelle::testing::SeedCurrentRelease;
using corvelle::testing::WriteFile;
using platform::RecordingMessageService;
using platform::ScopedMessageService;
using Sci = QsciScintillaBase;

namespace {

constexpr char kOutOfMemoryOperation[] = "Insufficient memory to perform this operation";
constexpr char kOutOfMemoryRead[] = "Insufficient memory to read file";
constexpr char kUnableToRead[] = "Unable to read file";
// The program every case starts from, typed over an older text so that the
// undo history holds a step from before.
constexpr char kOlderText[] = "N5 G0";
// Memory runs out for blocks of this size or more: the texts below need
// them, the editor component's bookkeeping around a change (whose own
// failures it cannot survive) does not.
constexpr std::size_t kTextBlock = std::size_t{16} << 10;
// More failure points than any one write has: a sweep that reaches it has
// missed the end of the write.
constexpr long kMostAllocations = 400;

// `lines` blocks of `block` (with its number), text-sized.
QByteArray Blocks(int lines, const char* block) {
  QByteArray text;
  for (int n = 1; n <= lines; ++n) text += "N" + QByteArray::number(n) + block + "\r\n";
  return text;
}

// The program the cases start from: blocks beyond kTextBlock.
const QByteArray kProgram = "%\r\n" + Blocks(1500, " G1 X12.5 Y-2.25 F100") + "M30\r\n%";
// What Paste and Insert File put in: a text-sized piece of drilling.
const QByteArray kPiece = Blocks(800, " G81 X1 Y1 Z-2 R1") + "G80\r\n";

QByteArray BytesOf(const TMDIChild* child) {
  const std::string_view bytes = child->Document().Bytes();
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

class ScriptedDialogs : public FileDialogService {
 public:
  bool RunOpen(QWidget*, FileDialogRequest& request) override { return Answer(request); }
  bool RunSave(QWidget*, FileDialogRequest& request) override { return Answer(request); }
  QStringList picks;
  bool readOnlyTicked = false;
  // Called as the user picks the file.
  std::function<void()> onPick;

 private:
  bool Answer(FileDialogRequest& request) {
    if (picks.isEmpty()) return false;
    request.files = QStringList{picks.takeFirst()};
    request.readOnlyTicked = readOnlyTicked;
    if (onPick) onPick();
    return true;
  }
};

// How memory runs out: an allocation that throws, or the editor component
// saying so only by its status (as it does for failures it catches itself).
enum class Failure { Thrown, Status };

// Makes the `count`-th failure point from now fail, once: the allocation of
// that number, or the editor's status after that many of its changes began.
class FailurePoint {
 public:
  FailurePoint(Failure failure, long count, QsciScintilla* editor)
      : failure_(failure), left_(count) {
    if (failure_ == Failure::Thrown) {
      allocation_.emplace(count, test_support::AllocationFailure::BadAlloc, kTextBlock);
      return;
    }
    connection_ = QObject::connect(
        editor, &QsciScintillaBase::SCN_MODIFIED, editor,
        [this, editor](int, int type, const char*, int, int, int, int, int, int, int) {
          if (!(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) || left_ < 0) return;
          if (left_-- == 0)
            editor->SendScintilla(Sci::SCI_SETSTATUS,
                                  static_cast<unsigned long>(Sci::SC_STATUS_BADALLOC));
        });
  }
  ~FailurePoint() { QObject::disconnect(connection_); }
  FailurePoint(const FailurePoint&) = delete;
  FailurePoint& operator=(const FailurePoint&) = delete;
  bool Happened() const { return allocation_ ? allocation_->Happened() : left_ < 0; }

 private:
  Failure failure_;
  long left_;
  std::optional<FailingAllocation> allocation_;
  QMetaObject::Connection connection_;
};

}  // namespace

Q_DECLARE_METATYPE(Failure)

class DocumentWritesWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void wholeDocumentCommandIsAllOrNothing_data();
  void wholeDocumentCommandIsAllOrNothing();
  void pasteAndInsertFileAreAllOrNothing_data();
  void pasteAndInsertFileAreAllOrNothing();
  void readOnlyDocumentStaysReadOnlyAndWhole_data();
  void readOnlyDocumentStaysReadOnlyAndWhole();

 private:
  TMDIChild* Active() const { return form_->ActiveChild(); }
  // The first window holding kProgram, typed over kOlderText, caret at the top.
  TMDIChild* ProgramWindow();
  // Checks what a user sees after a write: whole (`after`), or, when it
  // `failed` (met its failure point), the text as it was with the
  // command's `told` message, the older text one Ctrl+Z away and the window
  // still taking keys.
  void CheckWholeOrAsBefore(TMDIChild* child, const QByteArray& after, const QStringList& told,
                            bool failed);
  QStringList Texts() const {
    QStringList texts;
    for (const auto& shown : messages_.Shown()) texts << shown.text;
    return texts;
  }

  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  ScriptedDialogs dialogs_;
  QTemporaryDir work_;
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<TMainForm> form_;
};

void DocumentWritesWindowTest::initTestCase() { QVERIFY(work_.isValid()); }

void DocumentWritesWindowTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  SeedCurrentRelease(config_->path());
  messages_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&messages_);
  dialogs_.picks.clear();
  dialogs_.readOnlyTicked = false;
  dialogs_.onPick = nullptr;
  SetFileDialogService(&dialogs_);
  SetProgramArguments({});
  form_ = std::make_unique<TMainForm>();
  form_->FormCreate();
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  QVERIFY(Active());
}

void DocumentWritesWindowTest::cleanup() {
  CloseWithoutQuestions(form_);
  SetFileDialogService(nullptr);
  scope_.reset();
}

TMDIChild* DocumentWritesWindowTest::ProgramWindow() {
  TMDIChild* child = Active();
  QsciScintilla* editor = child->Editor();
  editor->selectAll();
  editor->removeSelectedText();
  editor->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
  QTest::keyClicks(editor, kOlderText);
  editor->selectAll();
  // The program as one step over the older text, as a paste would put it.
  editor->SendScintilla(Sci::SCI_REPLACESEL, 0UL, kProgram.constData());
  editor->setCursorPosition(0, 0);
  messages_.Clear();
  return child;
}

void DocumentWritesWindowTest::CheckWholeOrAsBefore(TMDIChild* child, const QByteArray& after,
                                                    const QStringList& told, bool failed) {
  QsciScintilla* editor = child->Editor();
  // A write that met its failure never looks whole.
  if (!failed) {
    QCOMPARE(BytesOf(child), after);
    QVERIFY2(Texts().isEmpty(), qPrintable(Texts().join('|')));
  } else {
    QCOMPARE(BytesOf(child), kProgram);
    QCOMPARE(Texts(), told);
    QVERIFY(child->windowTitle().endsWith(" *"));
    QVERIFY(!editor->isReadOnly());
    QVERIFY(editor->isEnabled());
    // The step before is the next one back, or, when memory ran out inside
    // the editor component's own change (which leaves its text refusing
    // every later change, Undo too), the text was put in new buffers without
    // a history: Ctrl+Z then changes nothing. Never a part of the write.
    ReachAction(*form_, "mnuEUndo")->trigger();
    const QByteArray undone = BytesOf(child);
    QVERIFY2(undone == kOlderText || undone == kProgram, undone.left(40).constData());
  }
  // The window takes keys, and the key is its own step.
  editor->setFocus();
  const QByteArray before = BytesOf(child);
  QTest::keyClick(editor, Qt::Key_Q);
  QCOMPARE(BytesOf(child).size(), before.size() + 1);
  editor->undo();
  QCOMPARE(BytesOf(child), before);
}

// --- a whole-document command -----------------------------------------------------
void DocumentWritesWindowTest::wholeDocumentCommandIsAllOrNothing_data() {
  QTest::addColumn<Failure>("failure");
  QTest::newRow("memory runs out") << Failure::Thrown;
  QTest::newRow("the editor says so by its status only") << Failure::Status;
}

void DocumentWritesWindowTest::wholeDocumentCommandIsAllOrNothing() {
  QFETCH(Failure, failure);
  const QByteArray withEob = QByteArray(kProgram).replace("\r\n", ";\r\n") + ";";
  // Memory runs out only once the engine's work is done: from the moment
  // its result starts going into the text (the text's first change).
  std::optional<FailurePoint> point;
  long count = 0;
  bool armed = false;
  TMDIChild* child = Active();
  auto* watcher = new QObject(child->Editor());
  const std::unique_ptr<QObject> endWatching(watcher);
  QObject::connect(child->Editor(), &QsciScintillaBase::SCN_MODIFIED, watcher,
                   [&](int, int type, const char*, int, int, int, int, int, int, int) {
                     if (!armed || !(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)))
                       return;
                     armed = false;
                     point.emplace(failure, count, child->Editor());
                   });
  for (;; ++count) {
    QVERIFY2(count < kMostAllocations, "the write never ended");
    child = ProgramWindow();
    testing::OnNextModal<Teob>([](Teob* shown) {
      const testing::EobControls dialog(shown);
      dialog.txtEOBChar->setText(";");
      dialog.cmdAddEOB->click();
    });
    armed = true;
    ReachAction(*form_, "mnuGEOB")->trigger();
    QVERIFY(point);
    const bool happened = point->Happened();
    point.reset();
    CheckWholeOrAsBefore(child, withEob, {kOutOfMemoryOperation}, happened);
    if (QTest::currentTestFailed()) QFAIL(qPrintable(QString("at failure point %1").arg(count)));
    if (!happened) {
      QCOMPARE(BytesOf(child), withEob);
      QVERIFY2(count > 0, "the write met no failure point");
      break;
    }
  }
}

// --- Paste and Insert File -----------------------------------------------------
void DocumentWritesWindowTest::pasteAndInsertFileAreAllOrNothing_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<Failure>("failure");
  QTest::addColumn<QStringList>("told");
  const QStringList operation{kOutOfMemoryOperation};
  const QStringList read{kOutOfMemoryRead, kUnableToRead};
  QTest::newRow("Paste, memory runs out") << "mnuEPaste" << Failure::Thrown << operation;
  QTest::newRow("Paste, status only") << "mnuEPaste" << Failure::Status << operation;
  QTest::newRow("Insert File, memory runs out") << "mnuFInsert" << Failure::Thrown << read;
  QTest::newRow("Insert File, status only") << "mnuFInsert" << Failure::Status << read;
}

void DocumentWritesWindowTest::pasteAndInsertFileAreAllOrNothing() {
  QFETCH(QString, command);
  QFETCH(Failure, failure);
  QFETCH(QStringList, told);
  const QByteArray piece = kPiece;
  const QString file = work_.filePath("piece.nc");
  WriteFile(file, piece);
  for (long count = 0;; ++count) {
    QVERIFY2(count < kMostAllocations, "the write never ended");
    TMDIChild* child = ProgramWindow();
    QApplication::clipboard()->setText(QString::fromLatin1(piece));
    dialogs_.picks = {file};
    // An insert goes in at the caret: at the top.
    const QByteArray after = piece + kProgram;
    // Memory runs out from the moment the file is picked (Insert File), or
    std::optional<FailurePoint> point;
    const auto failFromHere = [&] { point.emplace(failure, count, child->Editor()); };
    // Paste: from the text's first change (the clipboard's own reading is
    // the toolkit's).
    QObject watcher;
    if (command == "mnuFInsert") {
      dialogs_.onPick = failFromHere;
    } else {
      QObject::connect(
          child->Editor(), &QsciScintillaBase::SCN_MODIFIED, &watcher,
          [&](int, int type, const char*, int, int, int, int, int, int, int) {
            if (!point && (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)))
              failFromHere();
          });
    }
    ReachAction(*form_, command.toLatin1().constData())->trigger();
    dialogs_.onPick = nullptr;
    QVERIFY(point);
    const bool happened = point->Happened();
    point.reset();
    CheckWholeOrAsBefore(child, after, told, happened);
    if (QTest::currentTestFailed()) QFAIL(qPrintable(QString("at failure point %1").arg(count)));
    if (!happened) {
      QCOMPARE(BytesOf(child), after);
      QVERIFY2(count > 0, "the write met no failure point");
      break;
    }
  }
}

// --- a read-only document -------------------------------------------------------
void DocumentWritesWindowTest::readOnlyDocumentStaysReadOnlyAndWhole_data() {
  QTest::addColumn<Failure>("failure");
  QTest::newRow("memory runs out") << Failure::Thrown;
  QTest::newRow("the editor says so by its status only") << Failure::Status;
}

void DocumentWritesWindowTest::readOnlyDocumentStaysReadOnlyAndWhole() {
  QFETCH(Failure, failure);
  // A received program written into a window opened read-only.
  const std::string received = ("%\r\nO2000\r\n" + kPiece + "M30\r\n%").toStdString();
  const QString file = work_.filePath("locked.nc");
  WriteFile(file, kProgram);
  dialogs_.picks = {file};
  dialogs_.readOnlyTicked = true;
  ReachAction(*form_, "mnuFOpen")->trigger();
  TMDIChild* child = Active();
  QVERIFY(child && child->Document().IsReadOnly());
  QCOMPARE(BytesOf(child), kProgram);
  for (long count = 0;; ++count) {
    QVERIFY2(count < kMostAllocations, "the write never ended");
    messages_.Clear();
    bool written = false;
    bool happened = false;
    {
      const FailurePoint point(failure, count, child->Editor());
      written = child->SetEditorText(received);
      happened = point.Happened();
    }
    QVERIFY2(child->Editor()->isReadOnly(), qPrintable(QString("at failure point %1").arg(count)));
    QVERIFY(child->Document().RefusesEdits());
    // A key typed into it changes nothing.
    const QByteArray shown = BytesOf(child);
    child->Editor()->setFocus();
    QTest::keyClick(child->Editor(), Qt::Key_Q);
    QCOMPARE(BytesOf(child), shown);
    if (happened) {
      QVERIFY(!written);
      QCOMPARE(shown, kProgram);
      QCOMPARE(Texts(), QStringList{kOutOfMemoryOperation});
      QVERIFY(!child->IsModified());
    } else {
      QCOMPARE(shown, QByteArray::fromStdString(received));
    }
    if (!happened) {
      QVERIFY(written);
      QVERIFY2(count > 0, "the write met no failure point");
      break;
    }
    // Back to the file's text for the next point.
    QVERIFY(child->SetEditorText(kProgram.toStdString()));
    child->SetModified(false);
  }
}

QTEST_MAIN(DocumentWritesWindowTest)
#include "document_writes_window_test.moc"
