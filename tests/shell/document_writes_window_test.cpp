// Text going into a document through the real main window with memory
// running out at each allocation in turn (the failing allocator of
// tests/support), or with the editor component reporting the failure only
// by its status: a whole-document command's result, Paste, Insert File, Find's
// Replace, the manual compare's Copy to Left and a whole new text for a
// read-only document each go in whole, or leave the document exactly as it
// was (text, undo history, modified mark, read-only) with the command's own
// message, and the program running.
#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "appcore/file_dialogs.h"
#include "editing/compare_ui/manual_compare_chooser.h"
#include "editing/compare_ui/manual_compare_panel.h"
#include "editing/dialogs/end_of_block_dialog.h"
#include "editing/find_ui/frmFindRep.h"
#include "menu_action.h"
#include "on_next_modal.h"
#include "platform/message_service.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/editing/compare_ui/compare_controls.h"
#include "tests/editing/find_ui/find_ui_controls.h"
#include "tests/editing/ui/editing_dialog_controls.h"
#include "tests/support/editor_failure_point.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::test_support::FailingAllocation;
using corvelle::test_support::Failure;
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

// A failure point where a thrown failure comes only for text-sized blocks.
class FailurePoint : public test_support::FailurePoint {
 public:
  FailurePoint(Failure failure, long count, QsciScintilla* editor)
      : test_support::FailurePoint(failure, count, editor, kTextBlock) {}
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
  void findReplaceAndCopyToLeftAreAllOrNothing_data();
  void findReplaceAndCopyToLeftAreAllOrNothing();
  void savedDocumentStaysUnmodified_data();
  void savedDocumentStaysUnmodified();
  void everyAllocationLeavesASavedDocumentAsItWas();
  void findReplaceAndCopyToLeftLeaveAReadOnlyDocument_data();
  void findReplaceAndCopyToLeftLeaveAReadOnlyDocument();

 private:
  TMDIChild* Active() const { return form_->ActiveChild(); }
  // The first window holding kProgram, typed over kOlderText, caret at the top.
  TMDIChild* ProgramWindow() { return PutProgram(Active()); }
  // `child` holding kProgram, typed over kOlderText, caret at the top.
  TMDIChild* PutProgram(TMDIChild* child);
  // Opens `bytes` as the file `name` in a window of its own (read-only when
  // asked), which becomes the active one.
  TMDIChild* OpenFile(const QString& name, const QByteArray& bytes, bool readOnly);
  // Starts the manual compare of `left` (made active) with the other
  // document; returns the panel.
  TManualComparePanel* StartManualCompare(TMDIChild* left);
  // Searches `find` with the Find window (character search), `replace` in
  // its Replace box: the match is selected, the Replace button on.
  testing::FindReplaceControls FindWithReplace(const QString& find, const QString& replace);
  // Checks what a user sees after a write: whole (`after`), or, when it
  // `failed` (met its failure point), the text as it was with the
  // command's `told` message, the older text one Ctrl+Z away and the window
  // still taking keys.
  void CheckWholeOrAsBefore(TMDIChild* child, const QByteArray& after, const QStringList& told,
                            bool failed);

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
  form_ = testing::StartMainForm({});
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  QVERIFY(Active());
}

void DocumentWritesWindowTest::cleanup() {
  CloseWithoutQuestions(form_);
  SetFileDialogService(nullptr);
  scope_.reset();
}

TMDIChild* DocumentWritesWindowTest::PutProgram(TMDIChild* child) {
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
    QVERIFY2(messages_.Texts().isEmpty(), qPrintable(messages_.Texts().join('|')));
  } else {
    QCOMPARE(BytesOf(child), kProgram);
    QCOMPARE(messages_.Texts(), told);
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
  editor->setCursorPosition(0, 0);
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
      QCOMPARE(messages_.Texts(), QStringList{kOutOfMemoryOperation});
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

// --- Find's Replace and the manual compare's Copy to Left --------------------------
TMDIChild* DocumentWritesWindowTest::OpenFile(const QString& name, const QByteArray& bytes,
                                              bool readOnly) {
  const QString file = work_.filePath(name);
  WriteFile(file, bytes);
  dialogs_.picks = {file};
  dialogs_.readOnlyTicked = readOnly;
  ReachAction(*form_, "mnuFOpen")->trigger();
  dialogs_.readOnlyTicked = false;
  return Active();
}

TManualComparePanel* DocumentWritesWindowTest::StartManualCompare(TMDIChild* left) {
  form_->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(left->parentWidget()));
  testing::OnNextModal<TCompareMSelect>([](TCompareMSelect* select) {
    testing::ChooserList(select)->setCurrentRow(0);
    select->listFilesDblClick();
  });
  ReachAction(*form_, "mnuACompareManual")->trigger();
  auto* panel = form_->findChild<TManualComparePanel*>();
  return panel && panel->isVisible() ? panel : nullptr;
}

testing::FindReplaceControls DocumentWritesWindowTest::FindWithReplace(const QString& find,
                                                                       const QString& replace) {
  ReachAction(*form_, "mnuSFind")->trigger();
  const testing::FindReplaceControls findUi(form_->findChild<TfindReplace*>());
  findUi.ckCharacter->setChecked(true);
  findUi.ddmruFind->setEditText(find);
  findUi.ddmruReplace->setEditText(replace);
  QTest::mouseClick(findUi.cmdFindNext, Qt::LeftButton);
  return findUi;
}

namespace {
// The first feed of kProgram, and what Find's Replace puts in its place.
constexpr char kFeed[] = "F100";
constexpr char kNewFeed[] = "F250";
// What Replace All replaces in kProgram (a dozen block numbers), and with what.
constexpr char kNumbers[] = "N15";
constexpr char kNewNumbers[] = "N1500";
}  // namespace

void DocumentWritesWindowTest::findReplaceAndCopyToLeftAreAllOrNothing_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<Failure>("failure");
  QTest::newRow("Replace, memory runs out") << "Replace" << Failure::Thrown;
  QTest::newRow("Replace, status only") << "Replace" << Failure::Status;
  QTest::newRow("Replace All, memory runs out") << "Replace All" << Failure::Thrown;
  QTest::newRow("Replace All, status only") << "Replace All" << Failure::Status;
  QTest::newRow("Replace All, in the change") << "Replace All" << Failure::InChange;
  QTest::newRow("Copy to Left, memory runs out") << "Copy to Left" << Failure::Thrown;
  QTest::newRow("Copy to Left, status only") << "Copy to Left" << Failure::Status;
}

void DocumentWritesWindowTest::findReplaceAndCopyToLeftAreAllOrNothing() {
  QFETCH(QString, command);
  QFETCH(Failure, failure);
  const bool replace = command != "Copy to Left";
  const bool all = command == "Replace All";
  // Holding a text, the first window takes no file opened after it.
  TMDIChild* child = ProgramWindow();
  TManualComparePanel* panel = nullptr;
  TMDIChild* right = nullptr;
  if (!replace) {
    // The right document holds a text-sized piece; its file's final line
    // break is taken off as it is read, and Copy to Left puts one back.
    right = OpenFile("right.nc", kPiece, false);
    panel = StartManualCompare(child);
    QVERIFY(panel);
  }
  QByteArray after = kPiece + kProgram;
  if (replace) {
    after = kProgram;
    if (all)
      after.replace(kNumbers, kNewNumbers);
    else
      after.replace(after.indexOf(kFeed), qstrlen(kFeed), kNewFeed);
  }
  const QString replacedAll =
      QString("%1 occurrences were replaced.").arg(kProgram.count(kNumbers));
  for (long count = 0;; ++count) {
    QVERIFY2(count < kMostAllocations, "the write never ended");
    PutProgram(child);
    std::optional<FailurePoint> point;
    QStringList told{kOutOfMemoryOperation};
    if (replace) {
      const testing::FindReplaceControls findUi =
          all ? FindWithReplace(kNumbers, kNewNumbers) : FindWithReplace(kFeed, kNewFeed);
      QVERIFY(findUi.cmdRepFind->isEnabled());
      messages_.Clear();
      // Replace All asks where to start: from the beginning.
      if (all) messages_.ScriptAnswer(platform::kNo);
      point.emplace(failure, count, child->Editor());
      QTest::mouseClick(all ? findUi.cmdRepAll : findUi.cmdRepFind, Qt::LeftButton);
      findUi->hide();
      if (all) {
        // The question, then what the run did: all replaced, or nothing.
        const QStringList said = messages_.Texts();
        QVERIFY2(said.size() == 2, qPrintable(said.join('|')));
        QVERIFY2(point->Happened()
                     ? said[1] == QString(kOutOfMemoryOperation) + "\nNothing was replaced."
                     : said[1] == replacedAll,
                 qPrintable(said[1]));
        messages_.Clear();
        told.clear();
      }
    } else {
      right->Editor()->selectAll();
      child->Editor()->setCursorPosition(0, 0);
      point.emplace(failure, count, child->Editor());
      QTest::mouseClick(testing::PanelButton(panel, "btnMCompCopyToLeft"), Qt::LeftButton);
    }
    const bool happened = point->Happened();
    point.reset();
    CheckWholeOrAsBefore(child, after, told, happened);
    if (QTest::currentTestFailed()) QFAIL(qPrintable(QString("at failure point %1").arg(count)));
    if (!happened) {
      // A single Replace takes no block the size of the text: the room the
      // text has takes the few bytes it adds, and the text is not moved.
      if (command == "Replace" && failure == Failure::Thrown) {
        QVERIFY2(count == 0, "the Replace asked for a text-sized block");
      } else {
        QVERIFY2(count > 0, "the write met no failure point");
      }
      break;
    }
  }
}

void DocumentWritesWindowTest::findReplaceAndCopyToLeftLeaveAReadOnlyDocument_data() {
  findReplaceAndCopyToLeftAreAllOrNothing_data();
}

void DocumentWritesWindowTest::findReplaceAndCopyToLeftLeaveAReadOnlyDocument() {
  QFETCH(QString, command);
  QFETCH(Failure, failure);
  // Neither writes into a document opened read-only, memory or not: the
  // text, its mark and its lock stay, and no box claims a failure.
  TMDIChild* child = OpenFile("locked.nc", kProgram, true);
  QVERIFY(child->Document().IsReadOnly());
  TMDIChild* right = nullptr;
  TManualComparePanel* panel = nullptr;
  if (command != "Replace") {
    right = OpenFile("right.nc", kPiece, false);
    panel = StartManualCompare(child);
    QVERIFY(panel);
    right->Editor()->selectAll();
  }
  for (long count = 0; count < 4; ++count) {
    messages_.Clear();
    if (panel) {
      const FailurePoint point(failure, count, child->Editor());
      QTest::mouseClick(testing::PanelButton(panel, "btnMCompCopyToLeft"), Qt::LeftButton);
    } else {
      const testing::FindReplaceControls findUi = FindWithReplace(kFeed, kNewFeed);
      messages_.Clear();
      findUi.cmdRepFind->setEnabled(true);
      const FailurePoint point(failure, count, child->Editor());
      QTest::mouseClick(findUi.cmdRepFind, Qt::LeftButton);
      QVERIFY(!findUi.cmdRepFind->isEnabled());
      findUi->hide();
    }
    const QString at = QString("at failure point %1").arg(count);
    QVERIFY2(BytesOf(child) == kProgram, qPrintable(at));
    QVERIFY2(messages_.Texts().isEmpty(), qPrintable(messages_.Texts().join('|')));
    QVERIFY2(!child->IsModified() && !child->windowTitle().endsWith(" *"), qPrintable(at));
    QVERIFY2(child->Editor()->isReadOnly() && child->Document().RefusesEdits(), qPrintable(at));
    QVERIFY2(!child->Editor()->isUndoAvailable(), qPrintable(at));
  }
}

// --- a saved document ---------------------------------------------------------------
void DocumentWritesWindowTest::savedDocumentStaysUnmodified_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<Failure>("failure");
  for (const char* command : {"mnuEPaste", "Replace"}) {
    QTest::addRow("%s, memory runs out in the change", command) << command << Failure::InChange;
    QTest::addRow("%s, status only", command) << command << Failure::Status;
  }
}

void DocumentWritesWindowTest::savedDocumentStaysUnmodified() {
  QFETCH(QString, command);
  QFETCH(Failure, failure);
  // A write that memory ran out in, at each change of the text in turn
  // (the write's own first mark, a character put in and taken out again,
  // included), leaves a document just read from its file unmodified: no
  // star in its title, and a close asks nothing.
  TMDIChild* child = OpenFile("saved.nc", kProgram, false);
  const QByteArray read = BytesOf(child);
  QApplication::clipboard()->setText(QString::fromLatin1(kPiece));
  for (long count = 0;; ++count) {
    QVERIFY2(count < kMostAllocations, "the write never ended");
    const QString at = QString("at failure point %1").arg(count);
    messages_.Clear();
    bool happened = false;
    if (command == "Replace") {
      const testing::FindReplaceControls findUi = FindWithReplace(kFeed, kNewFeed);
      messages_.Clear();
      const FailurePoint point(failure, count, child->Editor());
      QTest::mouseClick(findUi.cmdRepFind, Qt::LeftButton);
      happened = point.Happened();
      findUi->hide();
    } else {
      child->Editor()->setCursorPosition(0, 0);
      const FailurePoint point(failure, count, child->Editor());
      ReachAction(*form_, "mnuEPaste")->trigger();
      happened = point.Happened();
    }
    if (!happened) {
      QVERIFY2(count > 0, "the write met no failure point");
      break;
    }
    QVERIFY2(BytesOf(child) == read, qPrintable(at));
    QCOMPARE(messages_.Texts(), QStringList{kOutOfMemoryOperation});
    QVERIFY2(!child->IsModified(), qPrintable(at));
    QVERIFY2(!child->Editor()->isModified(), qPrintable(at));
    QVERIFY2(!child->windowTitle().endsWith(" *"), qPrintable(child->windowTitle() + " " + at));
  }
}

void DocumentWritesWindowTest::everyAllocationLeavesASavedDocumentAsItWas() {
  // A small write into a document just read from its file, with each
  // allocation from its start made to fail in turn (the write's own mark
  // and its bookkeeping included, not only the text's blocks): the write
  // says it failed, no exception leaves it, and the text, its star-less
  // title and its empty history are as they were. (The caret's move and
  // the drawing after a write are the editor component's own: it does not
  // survive every allocation failing there.)
  TMDIChild* child = OpenFile("saved.nc", kProgram, false);
  const QByteArray read = BytesOf(child);
  constexpr char kTyped[] = "Q";
  for (long count = 0;; ++count) {
    QVERIFY2(count < kMostAllocations, "the write never ended");
    const QString at = QString("at allocation %1").arg(count);
    bool written = false;
    bool happened = false;
    bool escaped = false;
    child->Editor()->setCursorPosition(0, 0);
    {
      FailingAllocation failing(count);
      try {
        written = child->Document().ReplaceRange(0, 0, kTyped);
      } catch (const std::bad_alloc&) {
        escaped = true;
      }
      happened = failing.Happened();
    }
    QVERIFY2(!escaped, qPrintable(at));
    if (written) {
      // Whole (memory ran out only after the text was in, or not at all),
      // and one Ctrl+Z away from the file's text.
      QVERIFY2(BytesOf(child) == kTyped + read, qPrintable(at));
      QVERIFY2(child->windowTitle().endsWith(" *"), qPrintable(at));
      child->Editor()->undo();
      QVERIFY2(BytesOf(child) == read && !child->IsModified(), qPrintable(at));
      if (happened) continue;
      QVERIFY2(count > 0, "the write met no failure point");
      break;
    }
    QVERIFY2(happened, qPrintable(at));
    QVERIFY2(BytesOf(child) == read, qPrintable(at));
    QVERIFY2(!child->IsModified() && !child->Editor()->isModified(), qPrintable(at));
    QVERIFY2(!child->windowTitle().endsWith(" *"), qPrintable(child->windowTitle() + " " + at));
    QVERIFY2(!child->Editor()->isReadOnly() && child->Editor()->isEnabled(), qPrintable(at));
    // Nothing of the write is left to take back.
    child->Editor()->undo();
    QVERIFY2(BytesOf(child) == read && !child->IsModified(), qPrintable(at));
  }
  // A command whose own work runs out of memory while its write is open
  // (between two of its parts) leaves the write by the exception: what it
  // wrote is taken back whole, and the document is unmodified again.
  try {
    NcDocument::Write write(child->Document(), {.oneUndoStep = true});
    QVERIFY(write.Replace(0, 0, kTyped));
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
  QVERIFY(BytesOf(child) == read);
  QVERIFY(!child->IsModified() && !child->windowTitle().endsWith(" *"));

  // A deletion given as a view of nothing (no text behind it) takes the
  // range out like any other, one step that Undo brings back.
  {
    NcDocument::Write write(child->Document(), {.oneUndoStep = true});
    QVERIFY(write.Replace(0, 2, std::string_view{}));
  }
  QVERIFY(BytesOf(child) == read.mid(2));
  child->Editor()->undo();
  QVERIFY(BytesOf(child) == read && !child->IsModified());

  // A write of several parts into a document whose line breaks are LF: the
  // conversion of a part's breaks running out of memory ends the write and
  // takes back the parts before it (a macro's run would otherwise go on
  // with a line missing).
  child->Document().SetLineBreak(LineBreakForm::Lf);
  const std::string part = (QByteArray("G1 X1 Y1\r\n").repeated(3000)).toStdString();
  std::string converted;
  const std::size_t convertedSize = child->Document().InLineBreaks(part, converted).size();
  for (long count = 0;; ++count) {
    QVERIFY2(count < kMostAllocations, "the write never ended");
    const QString at = QString("converting, allocation %1").arg(count);
    bool happened = false;
    int written = 0;
    {
      NcDocument::Write write(child->Document(), {.oneUndoStep = true});
      {
        FailingAllocation failing(count, test_support::AllocationFailure::BadAlloc, kTextBlock);
        for (int n = 0; n < 3; ++n) written += write.Replace(0, 0, part) ? 1 : 0;
        happened = failing.Happened();
      }
      if (happened) QVERIFY2(!write.Ok(), qPrintable(at));
    }
    if (!happened) {
      QVERIFY(written == 3 && BytesOf(child).size() == qsizetype(read.size() + 3 * convertedSize));
      break;
    }
    QVERIFY2(BytesOf(child) == read, qPrintable(at));
    QVERIFY2(!child->IsModified() && !child->windowTitle().endsWith(" *"), qPrintable(at));
  }
  child->Editor()->undo();
  child->Document().SetLineBreak(LineBreakForm::CrLf);
  QVERIFY(BytesOf(child) == read && !child->IsModified());

  // Marking the document modified (a received program, a conversion's
  // output) is a write of its own: memory running out in either of its
  // changes leaves the text as it was, and no exception leaves it.
  for (long count = 0;; ++count) {
    QVERIFY2(count < kMostAllocations, "the mark never ended");
    const QString at = QString("marking modified, failure point %1").arg(count);
    bool happened = false;
    bool escaped = false;
    {
      const test_support::FailurePoint point(Failure::InChange, count, child->Editor());
      try {
        child->SetModified(true);
      } catch (const std::bad_alloc&) {
        escaped = true;
      }
      happened = point.Happened();
    }
    QVERIFY2(!escaped && BytesOf(child) == read, qPrintable(at));
    if (!happened) {
      QVERIFY(child->IsModified() && child->windowTitle().endsWith(" *"));
      break;
    }
    child->SetModified(false);
  }
}

QTEST_MAIN(DocumentWritesWindowTest)
#include "document_writes_window_test.moc"
