#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <string>

#include "appcore/editor_bytes.h"
#include "appcore/out_of_memory_text.h"
#include "editing/find_ui/abs_inc_dialog.h"
#include "editing/find_ui/edit_insert_commands.h"
#include "editing/find_ui/frmFindRep.h"
#include "editing/find_ui/frmHexS.h"
#include "editing/find_ui/frmIAscii.h"
#include "editing/find_ui/scintilla_find_editor.h"
#include "tests/editing/find_ui/find_ui_controls.h"
#include "tests/support/editor_failure_point.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;

Q_DECLARE_METATYPE(corvelle::test_support::Failure)
using platform::MessageIcon;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

// A document editor as the document windows set it up: 8-bit, CR LF.
std::unique_ptr<QsciScintilla> NewEditor(const std::string& text) {
  auto editor = std::make_unique<QsciScintilla>();
  SetEightBitMode(editor.get());
  editor->setEolMode(QsciScintilla::EolWindows);
  editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()),
                        text.data());
  editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
  editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  editor->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
  QuietEditNotifications(editor.get());
  return editor;
}

std::string TextOf(QsciScintilla* editor) {
  ScintillaFindEditor view(editor);
  std::string text;
  for (int line = 1; line <= view.LineCount(); ++line) {
    if (line > 1) text += "\r\n";
    text += view.LineText(line);
  }
  return text;
}

std::string SelectedOf(QsciScintilla* editor) { return ScintillaFindEditor(editor).SelectedText(); }

// A program of `hits` blocks with the feed F400 between blocks without one,
// and the same program with F450 in its place.
struct FeedProgram {
  std::string before, after;
};
FeedProgram FeedsProgram(int hits) {
  FeedProgram p;
  for (int i = 0; i < hits; ++i) {
    const std::string n = std::to_string(i + 1);
    p.before += "N" + n + " G1 X1.5 F400\r\nN" + n + "5 Y2.5\r\n";
    p.after += "N" + n + " G1 X1.5 F450\r\nN" + n + "5 Y2.5\r\n";
  }
  p.before += "M30";
  p.after += "M30";
  return p;
}

// Answers Replace All's question "No" (from the beginning) and, from then
// on, lets `allocations` allocations through before one fails.
class FailingAfterQuestion : public platform::MessageService {
 public:
  explicit FailingAfterQuestion(long allocations) : allocations_(allocations) {}
  platform::MessageButton Show(const platform::MessageRequest& request) override {
    if (request.icon == MessageIcon::Question) {
      failing_ = std::make_unique<test_support::FailingAllocation>(allocations_);
      return platform::kNo;
    }
    failing_.reset();
    texts.push_back(request.text);
    return platform::kOk;
  }
  std::vector<QString> texts;

 private:
  long allocations_;
  std::unique_ptr<test_support::FailingAllocation> failing_;
};

}  // namespace

// The steps of a search's bar.
constexpr int kProgressSteps = 1000;

// The blank between "line" and the line's number in the Replace All
// question, which the box never wraps at.
const QChar kKeptTogether(0x00A0);
// Replace texts of so many lengths move the question's wrap across its
// "starting with line NN".
constexpr int kReplaceLengths = 40;

// Shows each question in a message box as the program's service does, and
// reads where the box wrapped its first line: whether "12" (the line's
// number) stands on a line of its own without "line".
class DrawnQuestion : public platform::MessageService {
 public:
  platform::MessageButton Show(const platform::MessageRequest& request) override {
    asked = true;
    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setText(request.text);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.show();
    if (!QTest::qWaitForWindowExposed(&box)) return platform::kCancel;
    const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    const QString first = request.text.section('\n', 0, 0);
    QTextLayout layout(first, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
      line.setLineWidth(label->contentsRect().width());
    layout.endLayout();
    wrapped = wrapped || layout.lineCount() > 1;
    const int number = static_cast<int>(first.lastIndexOf("12"));
    const int word = static_cast<int>(first.lastIndexOf("line"));
    numberAlone = layout.lineForTextPosition(number).lineNumber() !=
                  layout.lineForTextPosition(word).lineNumber();
    return platform::kCancel;
  }
  bool asked = false;
  bool wrapped = false;
  bool numberAlone = false;
};

class FindUiTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QsciScintilla> editor_;
  std::unique_ptr<TfindReplace> find_;
  std::unique_ptr<testing::FindReplaceControls> findUi_;
  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  int fileType_ = FileTypeGCode;

  void Open(const std::string& text, int fileType = FileTypeGCode) {
    editor_ = NewEditor(text);
    fileType_ = fileType;
    find_ = std::make_unique<TfindReplace>();
    findUi_ = std::make_unique<testing::FindReplaceControls>(find_.get());
    find_->SetActiveDocument([this] {
      DocumentTarget target;
      target.editor = editor_.get();
      target.fileType = fileType_;
      return target;
    });
  }

  void Search(const QString& text) {
    findUi_->ddmruFind->setEditText(text);
    QTest::mouseClick(findUi_->cmdFindNext, Qt::LeftButton);
  }

 private slots:
  void init() {
    messages_.Clear();
    scope_ = std::make_unique<ScopedMessageService>(&messages_);
  }
  void cleanup() {
    findUi_.reset();
    find_.reset();
    editor_.reset();
    scope_.reset();
  }

  void findNextSelectsTheLastMatchOfTheLine() {
    Open("N5\r\nX10 Y1 X10");
    find_->show();
    Search("X10");
    QCOMPARE(ScintillaFindEditor(editor_.get()).SelectionStart(), (TextPos{2, 8}));
    QVERIFY(findUi_->cmdRepFind->isEnabled());
    QVERIFY(findUi_->cmdRepAll->isEnabled());
  }

  void severalWordsSelectTheLineAndKeepReplaceOff() {
    Open("N10\r\nN20 G1 X10 Y5");
    find_->show();
    Search("G1 X10");
    QCOMPARE(SelectedOf(editor_.get()), std::string("N20 G1 X10 Y5"));
    QVERIFY(!findUi_->cmdRepFind->isEnabled());
    QVERIFY(!findUi_->cmdRepAll->isEnabled());
  }

  void nothingFoundIsSaidOnce() {
    Open("X1\r\nX2");
    find_->show();
    Search("X99");
    QCOMPARE(messages_.Shown().size(), size_t(1));
    QCOMPARE(messages_.Shown()[0].text, QString("Not Found"));
    QCOMPARE(messages_.Shown()[0].icon, MessageIcon::Information);
    QVERIFY(messages_.Shown()[0].caption.isEmpty());
    QCOMPARE(ScintillaFindEditor(editor_.get()).Caret(), (TextPos{1, 1}));
  }

  // A long word search shows its progress and Esc stops it: nothing is
  // selected and no "Not Found" follows. Run to its end, it says Not Found.
  void longWordSearchShowsProgressAndStopsOnEsc() {
    constexpr int kLines = 100000;
    std::string text;
    for (int i = 0; i < kLines; ++i) text += "G1 X1 Y2\r\n";
    for (const bool pressEsc : {true, false}) {
      messages_.Clear();
      Open(text);
      find_->SetProgressDelay(0);  // the search here is short: show at once
      find_->show();
      findUi_->ckCharacter->setChecked(false);
      editor_->setCursorPosition(0, 0);
      bool progressSeen = false;
      QTimer poll;
      connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          auto* bar = qobject_cast<QProgressDialog*>(w);
          if (!bar || !bar->isVisible()) continue;
          progressSeen = true;
          if (pressEsc) QTest::keyClick(bar, Qt::Key_Escape);
        }
      });
      poll.start(0);
      Search("Y99");
      poll.stop();
      QVERIFY(progressSeen);
      if (pressEsc) {
        QVERIFY(messages_.Shown().empty());
      } else {
        QCOMPARE(messages_.Shown().size(), size_t(1));
        QCOMPARE(messages_.Shown()[0].text, QString("Not Found"));
      }
      QCOMPARE(ScintillaFindEditor(editor_.get()).Caret(), (TextPos{1, 1}));
      QVERIFY(SelectedOf(editor_.get()).empty());
    }
  }

  void characterSearchForTextDocuments() {
    Open("X010 X10", FileTypeText);
    find_->show();
    QVERIFY(findUi_->ckCharacter->isChecked());
    QVERIFY(!findUi_->ckCharacter->isEnabled());
    Search("x10");
    QCOMPARE(ScintillaFindEditor(editor_.get()).SelectionStart(), (TextPos{1, 6}));
    // Closing does not turn the forced check mark into the stored option.
    QSignalSpy stored(find_.get(), &TfindReplace::OptionsStored);
    find_->close();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0][0].toBool(), false);
  }

  void optionsAreStoredOnClose() {
    Open("X10");
    find_->LoadOptions(false, false);
    find_->show();
    findUi_->ckIgnoreComments->setChecked(true);
    findUi_->ckCharacter->setChecked(true);
    QSignalSpy stored(find_.get(), &TfindReplace::OptionsStored);
    QTest::mouseClick(findUi_->cmdCancel, Qt::LeftButton);
    QVERIFY(!find_->isVisible());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0][0].toBool(), true);
    QCOMPARE(stored[0][1].toBool(), true);
    find_->show();
    QVERIFY(findUi_->ckIgnoreComments->isChecked());
  }

  void selectionBecomesTheFindTextAndViewModeHidesReplace() {
    Open("G1 X10.5 Y2");
    ScintillaFindEditor(editor_.get()).Select({1, 4}, {1, 9});
    find_->SetModes(true, false);
    find_->show();
    QCOMPARE(findUi_->ddmruFind->currentText(), QString("X10.5"));
    QVERIFY(findUi_->cmdFindNext->isEnabled());
    QVERIFY(!findUi_->cmdRepAll->isVisible());
    QVERIFY(!findUi_->cmdRepFind->isVisible());
    QVERIFY(!findUi_->ddmruReplace->isVisible());
  }

  void enterFindsAndEscapeCloses() {
    Open("G0 X1\r\nX10");
    find_->show();
    findUi_->ddmruFind->setEditText("X10");
    QTest::keyClick(findUi_->ddmruFind->lineEdit(), Qt::Key_Return);
    QCOMPARE(ScintillaFindEditor(editor_.get()).SelectionStart(), (TextPos{2, 1}));
    QSignalSpy stored(find_.get(), &TfindReplace::OptionsStored);
    QTest::keyClick(find_.get(), Qt::Key_Escape);
    QVERIFY(!find_->isVisible());
    QCOMPARE(stored.size(), 1);
  }

  void findNextKeyWorksWhileHidden() {
    Open("X10\r\nX10.0");
    findUi_->ddmruFind->setEditText("X10");
    find_->cmdFindNextClick();
    find_->cmdFindNextClick();
    QCOMPARE(SelectedOf(editor_.get()), std::string("X10.0"));
    QVERIFY(!find_->isVisible());
  }

  void replaceChecksTheSelectionFirst() {
    Open("X10 Y1\r\nX10");
    find_->show();
    Search("X10");
    findUi_->ddmruReplace->setEditText("X20");
    // The user clicks into the document: nothing is selected any more.
    ScintillaFindEditor(editor_.get()).SetCaret({1, 6});
    findUi_->cmdRepFind->setEnabled(true);
    QTest::mouseClick(findUi_->cmdRepFind, Qt::LeftButton);
    QCOMPARE(TextOf(editor_.get()), std::string("X10 Y1\r\nX10"));
    QCOMPARE(ScintillaFindEditor(editor_.get()).SelectionStart(), (TextPos{2, 1}));
    // Now the selection is a match: replaced, and the search goes on.
    QTest::mouseClick(findUi_->cmdRepFind, Qt::LeftButton);
    QCOMPARE(TextOf(editor_.get()), std::string("X10 Y1\r\nX20"));
    // The search wraps to the first line.
    QCOMPARE(ScintillaFindEditor(editor_.get()).SelectionStart(), (TextPos{1, 1}));
    QVERIFY(messages_.Shown().empty());
  }

  void replaceAllAsksWhereToStart() {
    Open("X10\r\nX10\r\nX10.");
    find_->show();
    Search("X10");  // line 1
    Search("X10");  // line 2
    findUi_->ddmruReplace->setEditText("X20");
    findUi_->cmdRepAll->setEnabled(true);

    messages_.ScriptAnswer(platform::kCancel);
    QTest::mouseClick(findUi_->cmdRepAll, Qt::LeftButton);
    QCOMPARE(TextOf(editor_.get()), std::string("X10\r\nX10\r\nX10."));
    QVERIFY(messages_.Shown().back().text.contains(QString("starting with line") + kKeptTogether +
                                                   "2"));
    QVERIFY(messages_.Shown().back().text.contains("all occurrences of X10"));
    QCOMPARE(messages_.Shown().back().icon, MessageIcon::Question);

    // Each run ends by saying how many it replaced.
    messages_.ScriptAnswer(platform::kYes);
    QTest::mouseClick(findUi_->cmdRepAll, Qt::LeftButton);
    QCOMPARE(TextOf(editor_.get()), std::string("X10\r\nX20\r\nX20"));
    QVERIFY(!findUi_->cmdRepAll->isEnabled());
    QCOMPARE(messages_.Shown().back().text, QString("2 occurrences were replaced."));

    messages_.ScriptAnswer(platform::kNo);
    findUi_->cmdRepAll->setEnabled(true);
    QTest::mouseClick(findUi_->cmdRepAll, Qt::LeftButton);
    QCOMPARE(TextOf(editor_.get()), std::string("X20\r\nX20\r\nX20"));
    QCOMPARE(messages_.Shown().back().text, QString("1 occurrence was replaced."));
    // One undo takes the whole Replace All back.
    editor_->undo();
    QCOMPARE(TextOf(editor_.get()), std::string("X10\r\nX20\r\nX20"));
  }

  // The question as its box draws it: the line's number stays on the line of
  // the words before it, wherever the box wraps the question (the texts
  // around it of every length).
  void replaceAllQuestionKeepsTheLineNumberWithItsWords() {
    Open("X10\r\nX10\r\nX10\r\nX10\r\nX10\r\nX10\r\nX10\r\nX10\r\nX10\r\nX10\r\nX10\r\nX10");
    find_->show();
    // Line 12: the number has two digits.
    for (int n = 0; n < 12; ++n) Search("X10");
    QStringList split;
    DrawnQuestion drawn;
    ScopedMessageService scope(&drawn);
    for (int longer = 0; longer < kReplaceLengths; ++longer) {
      drawn.asked = false;
      findUi_->ddmruReplace->setEditText("X20" + QString(longer, '0'));
      findUi_->cmdRepAll->setEnabled(true);
      QTest::mouseClick(findUi_->cmdRepAll, Qt::LeftButton);
      QVERIFY(drawn.asked);
      if (drawn.numberAlone) split << findUi_->ddmruReplace->currentText();
    }
    QVERIFY2(drawn.wrapped, "no length made the box wrap the question");
    QVERIFY2(split.isEmpty(), qPrintable("the number wrapped alone with " + split.join(", ")));
  }

  // Replace All on a big program shows its progress before it ends. Stopped
  // (Esc) while it searches or while it replaces, the document is as it
  // was, unmodified, with no step to undo and no box; run to its end, every
  // F400 is replaced and one undo takes all back.
  void replaceAllOnABigProgramShowsProgressAndStops_data() {
    QTest::addColumn<QString>("escAt");
    QTest::newRow("stopped while searching") << "Searching...";
    QTest::newRow("stopped while replacing") << "Replacing...";
    QTest::newRow("run to its end") << "";
  }
  void replaceAllOnABigProgramShowsProgressAndStops() {
    QFETCH(QString, escAt);
    const bool pressEsc = !escAt.isEmpty();
    constexpr int kHits = 60000;
    const FeedProgram program = FeedsProgram(kHits);
    Open(program.before);
    find_->SetProgressDelay(0);  // shown at the first report
    find_->show();
    findUi_->ckCharacter->setChecked(false);
    Search("F400");
    QVERIFY(findUi_->cmdRepAll->isEnabled());
    findUi_->ddmruReplace->setEditText("F450");
    findUi_->cmdRepAll->setEnabled(true);
    QString progressText;
    QStringList stopButtons;
    bool escaped = false;
    // What the bar says once the text is changing, and how far it went.
    const long firstHit = static_cast<long>(program.before.find("F400"));
    const long lastHit = static_cast<long>(program.before.rfind("F400"));
    QStringList whileChanging;
    int furthest = 0;
    bool drawnHalfWay = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* bar = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!bar || !bar->isVisible()) return;
      if (progressText.isEmpty()) progressText = bar->labelText();
      if (EditorRangeBytes(editor_.get(), firstHit, firstHit + 4) == "F450") {
        whileChanging << bar->labelText();
        furthest = std::max(furthest, bar->value());
        // Some of the text in, the rest to come: the bar moved meanwhile.
        if (EditorRangeBytes(editor_.get(), lastHit, lastHit + 4) == "F400" && bar->value() > 0)
          drawnHalfWay = true;
      }
      if (bar->labelText() == "Replacing...")
        for (const QPushButton* button : bar->findChildren<QPushButton*>())
          if (button->isVisible()) stopButtons << button->text();
      if (pressEsc && !escaped && bar->labelText() == escAt) {
        escaped = true;
        QTest::keyClick(bar, Qt::Key_Escape);
      }
    });
    poll.start(0);
    messages_.Clear();
    messages_.ScriptAnswer(platform::kNo);
    QTest::mouseClick(findUi_->cmdRepAll, Qt::LeftButton);
    poll.stop();
    QCOMPARE(progressText, QString("Searching..."));
    QVERIFY(escaped == pressEsc);
    // Replacing offers the way out too.
    if (escAt != "Searching...") QVERIFY(stopButtons.contains("Stop"));
    if (pressEsc) {
      QCOMPARE(messages_.Shown().size(), size_t(1));  // the question alone
      QVERIFY(EditorBytes(editor_.get()) == program.before);
      QVERIFY(!editor_->isModified());
      QVERIFY(!editor_->isUndoAvailable());
      return;
    }
    QCOMPARE(messages_.Shown().back().text, QString("%1 occurrences were replaced.").arg(kHits));
    QVERIFY(EditorBytes(editor_.get()) == program.after);
    // The text went in while the bar stood, saying so, and the bar went to
    // its end.
    QVERIFY(!whileChanging.isEmpty());
    QVERIFY2(!whileChanging.contains("Searching..."), qPrintable(whileChanging.join('|')));
    QVERIFY2(drawnHalfWay, "the text went in as one change, the bar standing still");
    QCOMPARE(furthest, kProgressSteps);
    editor_->undo();
    QVERIFY(EditorBytes(editor_.get()) == program.before);
  }

  // A Replace All whose span goes in in several pieces, memory running out
  // inside the editor component at each of their changes in turn: the text
  // the component then refuses changes in is made again as it was, from
  // the pieces written and the matches' own bytes ("f400" in small letters
  // among them), or the run is whole; never a mix.
  void replaceAllInPiecesIsWholeOrNothing() {
    constexpr int kHits = 40000;  // two pieces
    FeedProgram program = FeedsProgram(kHits);
    // Every third match in small letters: a case-blind match keeps its own.
    for (std::size_t at = 0, n = 0; (at = program.before.find("F400", at)) != std::string::npos;
         at += 4, ++n)
      if (n % 3 == 0) program.before[at] = 'f';
    constexpr long kMostChanges = 20;
    int failed = 0;
    for (long count = 0;; ++count) {
      QVERIFY2(count < kMostChanges, "the run never ended");
      Open(program.before);
      find_->show();
      findUi_->ckCharacter->setChecked(true);
      Search("F400");
      findUi_->ddmruReplace->setEditText("F450");
      findUi_->cmdRepAll->setEnabled(true);
      messages_.Clear();
      messages_.ScriptAnswer(platform::kNo);
      bool happened = false;
      {
        const test_support::FailurePoint point(test_support::Failure::InChange, count,
                                               editor_.get());
        QTest::mouseClick(findUi_->cmdRepAll, Qt::LeftButton);
        happened = point.Happened();
      }
      const QString row = QString("failure point %1").arg(count);
      const std::string text(EditorBytes(editor_.get()));
      if (text == program.after) {
        QVERIFY2(messages_.Texts().last() == QString("%1 occurrences were replaced.").arg(kHits),
                 qPrintable(row));
      } else {
        ++failed;
        QVERIFY2(text == program.before, qPrintable(row + ": neither before nor after"));
        QVERIFY2(messages_.Texts().last().startsWith(kOutOfMemoryText), qPrintable(row));
      }
      if (!happened) break;
    }
    QVERIFY2(failed > 1, "memory ran short in too few of the pieces' changes");
  }

  // Memory running out in Replace All leaves all or nothing: each of the
  // first allocations after the question made to fail in turn (the progress,
  // the cursor, the search that finds every match before anything is
  // written), the document is the text before, unmodified, the box says so
  // in its own words and claims no replacement, and Ctrl+Z changes nothing.
  // Without a failure the whole result stands and one Ctrl+Z takes it back.
  void replaceAllOutOfMemoryIsAllOrNothing() {
    constexpr int kHits = 12;
    constexpr long kFailures = 60;
    const FeedProgram program = FeedsProgram(kHits);
    for (long allocations = 0; allocations <= kFailures; ++allocations) {
      const bool failing = allocations < kFailures;
      Open(program.before);
      find_->show();
      findUi_->ckCharacter->setChecked(false);
      Search("F400");
      findUi_->ddmruReplace->setEditText("F450");
      findUi_->cmdRepAll->setEnabled(true);
      FailingAfterQuestion service(failing ? allocations : -1);
      ScopedMessageService scope(&service);
      QTest::mouseClick(findUi_->cmdRepAll, Qt::LeftButton);
      const QString row = QString("failing after %1 allocations").arg(allocations);
      QVERIFY2(service.texts.size() == 1, qPrintable(row));
      const std::string text(EditorBytes(editor_.get()));
      if (failing) {
        QVERIFY2(service.texts[0].startsWith("Insufficient memory"), qPrintable(row));
        QVERIFY2(service.texts[0].contains("Nothing was replaced."), qPrintable(row));
        QVERIFY2(text == program.before, qPrintable(row));
        QVERIFY2(!editor_->isModified(), qPrintable(row));
      } else {
        QCOMPARE(service.texts[0], QString("%1 occurrences were replaced.").arg(kHits));
        QVERIFY(text == program.after);
      }
      editor_->undo();
      QVERIFY2(EditorBytes(editor_.get()) == program.before, qPrintable(row));
    }
  }

  void absIncConvertsTheSelection() {
    auto editor = NewEditor("N10 G1 X1.5 Y2.25\r\nN20 X3.0\r\nM30");
    ScintillaFindEditor(editor.get()).Select({1, 3}, {3, 1});
    TAbsIncL dialog(editor.get(), NcContext(), AbsIncEnvironment{});
    const testing::AbsIncControls ui(&dialog);
    QVERIFY(ui.cmdOk->isEnabled());
    QCOMPARE(ui.txtCurrX->text(), QString("0"));
    for (QLineEdit* box : {ui.txtCurrX, ui.txtCurrY, ui.txtCurrZ}) box->setText("0.000");
    // At first use the incremental blocks get their G91, and G90 after them.
    QVERIFY(ui.cbG9091start->isChecked());
    QVERIFY(ui.cbG9091end->isChecked());
    QTest::mouseClick(ui.cmdOk, Qt::LeftButton);
    QCOMPARE(TextOf(editor.get()),
             std::string("G91\r\nN10 G1 X1.500 Y2.250\r\nN20 X1.500\r\nG90\r\nM30"));
    QVERIFY(!editor->hasSelectedText());
    QVERIFY(!ui.cmdOk->isEnabled());
    editor->undo();
    QCOMPARE(TextOf(editor.get()), std::string("N10 G1 X1.5 Y2.25\r\nN20 X3.0\r\nM30"));
  }

  // A box Convert cannot take is refused with the reason, and gets the focus.
  void absIncRefusalSaysWhyAndFocusesTheBox() {
    const std::string before = "N10 G1 X1.5 Y2.25\r\nN20 X3.0\r\nM30";
    auto editor = NewEditor(before);
    ScintillaFindEditor(editor.get()).Select({1, 3}, {3, 1});
    AbsIncEnvironment environment;
    environment.messageCaption = "Caption";
    TAbsIncL dialog(editor.get(), NcContext(), environment);
    const testing::AbsIncControls ui(&dialog);
    ui.txtCurrY->setText("2.");
    QTest::mouseClick(ui.cmdOk, Qt::LeftButton);
    QCOMPARE(messages_.Shown().size(), size_t(1));
    QVERIFY2(messages_.Shown()[0].text.startsWith("Y: Decimal Point Required"),
             qPrintable(messages_.Shown()[0].text));
    QCOMPARE(messages_.Shown()[0].caption, QString("Caption"));
    QCOMPARE(dialog.focusWidget(), ui.txtCurrY);
    QCOMPARE(ui.txtCurrY->selectedText(), QString("2."));
    QCOMPARE(TextOf(editor.get()), before);
  }

  void absIncStartPositionAndDirection() {
    auto editor = NewEditor("G90 X1. Y1.\r\nG91 X0.5\r\nX1.25\r\nX-0.25");
    ScintillaFindEditor(editor.get()).Select({3, 1}, {4, 7});
    TAbsIncL dialog(editor.get(), NcContext(), AbsIncEnvironment{});
    const testing::AbsIncControls ui(&dialog);
    QCOMPARE(ui.txtCurrX->text(), QString("1.5"));
    // Filled in with a digit after the point, so that Convert takes it.
    QCOMPARE(ui.txtCurrY->text(), QString("1.0"));
    ui.optIncToAbs->click();
    QCOMPARE(ui.cbG9091start->text(), QString("Insert G90 at start"));
    QCOMPARE(ui.cbG9091end->text(), QString("Insert G91 at end"));
    ui.cbG9091start->setChecked(false);
    ui.cbG9091end->setChecked(false);
    // Typed without a point: Convert refuses it, and says so.
    ui.txtCurrY->setText("1");
    QTest::mouseClick(ui.cmdOk, Qt::LeftButton);
    QCOMPARE(TextOf(editor.get()), std::string("G90 X1. Y1.\r\nG91 X0.5\r\nX1.25\r\nX-0.25"));
    QCOMPARE(messages_.Shown().size(), size_t(1));
    messages_.Clear();
    ui.txtCurrX->setText("10.00");
    ui.txtCurrY->setText("");
    QTest::mouseClick(ui.cmdOk, Qt::LeftButton);
    QCOMPARE(TextOf(editor.get()), std::string("G90 X1. Y1.\r\nG91 X0.5\r\nX11.25\r\nX11.00"));
    QVERIFY(messages_.Shown().empty());
  }

  void absIncRefusesG90AndReportsCircles() {
    {
      auto editor = NewEditor("G1 X1.\r\n(G90 IN A COMMENT)\r\nX2.");
      ScintillaFindEditor(editor.get()).Select({1, 1}, {3, 4});
      AbsIncEnvironment environment;
      environment.messageCaption = "Corvelle";
      TAbsIncL dialog(editor.get(), NcContext(), environment);
      const testing::AbsIncControls ui(&dialog);
      QVERIFY(!ui.cmdOk->isEnabled());
      QCOMPARE(messages_.Shown().size(), size_t(1));
      QCOMPARE(messages_.Shown()[0].icon, MessageIcon::Error);
      QCOMPARE(messages_.Shown()[0].caption, QString("Corvelle"));
      QVERIFY(messages_.Shown()[0].text.contains("G90 or G91"));
      QVERIFY(ui.txtCurrX->text().isEmpty());
    }
    messages_.Clear();
    auto editor = NewEditor("G2 X1. Y1. I0.5 J0.");
    ScintillaFindEditor(editor.get()).Select({1, 1}, {1, 20});
    AbsIncEnvironment environment;
    environment.warnInfo = 8;
    TAbsIncL dialog(editor.get(), NcContext(), environment);
    const testing::AbsIncControls ui(&dialog);
    ui.cbG9091start->setChecked(false);
    ui.cbG9091end->setChecked(false);
    QTest::mouseClick(ui.cmdOk, Qt::LeftButton);
    QCOMPARE(TextOf(editor.get()), std::string("G2 X1. Y1. I0.5 J0."));
    QCOMPARE(messages_.Shown().size(), size_t(1));
    QVERIFY(messages_.Shown()[0].text.startsWith("Circle commands were encountered"));
  }

  void absIncAsksToSaveFirst() {
    auto editor = NewEditor("X1.0\r\nX2.0");
    ScintillaFindEditor(editor.get()).Select({1, 1}, {2, 5});
    AbsIncEnvironment environment;
    environment.warnInfo = 4;
    int asked = 0;
    environment.confirmSave = [&asked] {
      ++asked;
      return false;
    };
    TAbsIncL dialog(editor.get(), NcContext(), environment);
    const testing::AbsIncControls ui(&dialog);
    QTest::mouseClick(ui.cmdOk, Qt::LeftButton);
    QCOMPARE(asked, 1);
    QCOMPARE(TextOf(editor.get()), std::string("X1.0\r\nX2.0"));
  }

  void asciiListAndInsert() {
    auto editor = NewEditor("G1 X5");
    ScintillaFindEditor(editor.get()).Select({1, 4}, {1, 6});
    auto* form = new TASCIIForm;
    QPointer<TASCIIForm> reference(form);
    const testing::AsciiControls ui(form);
    form->SetActiveEditor([&editor] { return editor.get(); });
    form->show();
    QCOMPARE(ui.asciilist->count(), 255);
    QCOMPARE(ui.asciilist->item(8)->text(), QString("09 009  HT "));
    QCOMPARE(ui.asciilist->item(64)->text(), QString("41 065  A"));
    ui.asciilist->setCurrentRow(26);  // ESC
    QTest::mouseClick(ui.cmdInsert, Qt::LeftButton);
    QCOMPARE(TextOf(editor.get()), std::string("G1 \x1B"));
    QVERIFY(form->isVisible());
    QTest::mouseClick(ui.cmdClose, Qt::LeftButton);
    QTRY_VERIFY(reference.isNull());
  }

  void hexRowsOfTheLineUnderTheMouse() {
    THexSingle hex;
    const testing::HexControls ui(&hex);
    QCOMPARE(ui.lblHex1->text(), QString("-----"));
    hex.ShowLine("G1 X5");
    QCOMPARE(ui.lblHex1->text(), QString("43253"));
    QCOMPARE(ui.lblHex2->text(), QString("71085"));
    QCOMPARE(ui.lblHex3->text(), QString("G1 X5"));
    auto editor = NewEditor("A\tB\r\nG1 X5");
    editor->resize(400, 200);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    // Far right of the first line's row, behind its last character.
    const int y =
        static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, 0L));
    hex.ShowEditorLineAt(editor.get(), QPoint(300, y + 2), "part1.nc");
    QCOMPARE(hex.windowTitle(), QString("part1.nc"));
    QCOMPARE(ui.lblHex1->text(), QString("404"));
    QCOMPARE(ui.lblHex2->text(), QString("192"));
    QCOMPARE(ui.lblHex3->text(), QString("A|B"));
    // Below the last line the rows keep their text.
    hex.ShowEditorLineAt(editor.get(), QPoint(5, 190), "part1.nc");
    QCOMPARE(ui.lblHex3->text(), QString("A|B"));
    hex.show();
    hex.resize(300, 200);
    QCOMPARE(hex.height(), 75);
    QCOMPARE(ui.lblHex1->width(), hex.width() - 1);
  }

  void blockDeleteAndMarkMenu() {
    auto editor = NewEditor("N10\r\nN20\r\nN30\r\nN40");
    ScintillaFindEditor(editor.get()).Select({2, 1}, {4, 1});
    QCOMPARE(InsertBlockDeleteChars(editor.get()), 2);
    QCOMPARE(TextOf(editor.get()), std::string("N10\r\n/N20\r\n/N30\r\nN40"));
    editor->undo();
    QCOMPARE(TextOf(editor.get()), std::string("N10\r\nN20\r\nN30\r\nN40"));

    QCOMPARE(InsertFileName(editor.get(), "^~^1", false), InsertOutcome::Nothing);
    QCOMPARE(InsertFileName(editor.get(), "/jobs/part1.nc", true), InsertOutcome::Inserted);
    QVERIFY(TextOf(editor.get()).find("/JOBS/PART1.NC") != std::string::npos);

    std::array<bool, 10> marks{};
    marks[0] = marks[3] = true;
    QMenu menu;
    int clicked = -1;
    const auto onClick = [&clicked](int tag) { clicked = tag; };
    FillMarkMenu(&menu, MarkMenuKind::Jump, marks, onClick);
    QCOMPARE(menu.actions().size(), 2);
    FillMarkMenu(&menu, MarkMenuKind::Clear, marks, onClick);
    QCOMPARE(menu.actions().size(), 3);
    QCOMPARE(menu.actions().last()->text(), QString("&All"));
    menu.actions().last()->trigger();
    QCOMPARE(clicked, 10);
    FillMarkMenu(&menu, MarkMenuKind::Set, marks, onClick);
    QCOMPARE(menu.actions().size(), 10);
    menu.actions()[7]->trigger();
    QCOMPARE(clicked, 7);
  }

  // Every write of these windows into a document goes through the guarded
  // write: with memory running out at each of its changes in turn (said by
  // the editor's status only, or thrown inside the editor's own change),
  // the document is as it was (text, unmodified, nothing to undo) and the
  // command says it ran out of memory; a read-only document takes nothing.
  void insertsAreAllOrNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<test_support::Failure>("failure");
    for (const char* command : {"Date/Time", "File Name", "Block Delete", "ASCII", "Abs/Inc"}) {
      QTest::addRow("%s, status only", command) << command << test_support::Failure::Status;
      QTest::addRow("%s, in the change", command) << command << test_support::Failure::InChange;
    }
  }
  void insertsAreAllOrNothing() {
    QFETCH(QString, command);
    QFETCH(test_support::Failure, failure);
    const std::string program = "N10 G1 X1.5 Y2.25\r\nN20 X3.0\r\nM30";
    // What the command says: inserted, refused (nothing, as in a read-only
    // document), or out of memory (its outcome or its box).
    enum class Said { Inserted, Nothing, OutOfMemory };
    const auto run = [&](QsciScintilla* editor) {
      messages_.Clear();
      ScintillaFindEditor(editor).Select({1, 1}, {3, 1});
      Said said = Said::Inserted;
      if (command == "Date/Time" || command == "File Name") {
        const InsertOutcome outcome = command == "File Name"
                                          ? InsertFileName(editor, "/jobs/part1.nc", false)
                                          : InsertDateTime(editor);
        said = outcome == InsertOutcome::OutOfMemory ? Said::OutOfMemory
               : outcome == InsertOutcome::Nothing   ? Said::Nothing
                                                     : Said::Inserted;
      } else if (command == "Block Delete") {
        const int slashes = InsertBlockDeleteChars(editor);
        said = slashes < 0 ? Said::OutOfMemory : slashes == 0 ? Said::Nothing : Said::Inserted;
      } else if (command == "ASCII") {
        TASCIIForm form;
        const testing::AsciiControls ui(&form);
        form.SetActiveEditor([editor] { return editor; });
        form.show();
        ui.asciilist->setCurrentRow(64);
        QTest::mouseClick(ui.cmdInsert, Qt::LeftButton);
      } else {
        TAbsIncL dialog(editor, NcContext(), AbsIncEnvironment{});
        const testing::AbsIncControls ui(&dialog);
        for (QLineEdit* box : {ui.txtCurrX, ui.txtCurrY, ui.txtCurrZ}) box->setText("0.000");
        ui.cmdOk->setEnabled(true);
        QTest::mouseClick(ui.cmdOk, Qt::LeftButton);
      }
      if (!messages_.Shown().empty())
        said = messages_.Shown().back().text == kOutOfMemoryText ? Said::OutOfMemory : said;
      return said;
    };
    for (long count = 0;; ++count) {
      QVERIFY2(count < 40, "the write never ended");
      const QString at = QString("at failure point %1").arg(count);
      auto editor = NewEditor(program);
      bool happened = false;
      Said said = Said::Inserted;
      {
        const test_support::FailurePoint point(failure, count, editor.get());
        said = run(editor.get());
        happened = point.Happened();
      }
      if (!happened) {
        QVERIFY2(said == Said::Inserted && EditorBytes(editor.get()) != program, qPrintable(at));
        QVERIFY2(count > 0, "the write met no failure point");
        break;
      }
      QVERIFY2(said == Said::OutOfMemory, qPrintable(at));
      QVERIFY2(EditorBytes(editor.get()) == program, qPrintable(at));
      QVERIFY2(!editor->isModified() && !editor->isReadOnly(), qPrintable(at));
      editor->undo();
      QVERIFY2(EditorBytes(editor.get()) == program, qPrintable(at));
    }
    // A read-only document takes none of them, and no box claims memory ran out.
    auto locked = NewEditor(program);
    locked->setReadOnly(true);
    const test_support::FailurePoint point(failure, 0, locked.get());
    QVERIFY(run(locked.get()) != Said::OutOfMemory);
    QVERIFY(EditorBytes(locked.get()) == program);
    QVERIFY(!point.Happened() && locked->isReadOnly() && !locked->isModified());
  }

  // The short date with all four digits of the year, one blank, the time
  // without seconds; the expected texts are written out, not built.
  void dateAndTimeText() {
    const QDateTime when(QDate(2026, 12, 13), QTime(20, 5, 30));
    const struct {
      QLocale locale;
      const char* expected;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "12/13/2026 8:05 PM"},
                 {QLocale(QLocale::German, QLocale::Germany), "13.12.2026 20:05"}};
    for (const auto& c : cases)
      QCOMPARE(DateTimeText(when, c.locale), QString::fromLatin1(c.expected));
    // A year that begins with zeros keeps them.
    QCOMPARE(DateTimeText(QDateTime(QDate(2005, 1, 2), QTime(9, 0)), cases[1].locale),
             QString("02.01.2005 09:00"));
  }
};

QTEST_MAIN(FindUiTest)
#include "find_ui_test.moc"
