// The NC text commands run from a document window: the real main window,
// document window and dialogs, driven through the launchers and the dialogs'
// buttons. What the engines compute is tested with the engines; here: that
// the result reaches the document in one step, marks it modified, leaves the
// right undo history, keeps the view, shows the progress bar, stores the
// settings, and that a workfile failure changes nothing.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>

#include "../shell_test_files.h"
#include "appcore/editor_bytes.h"
#include "backplot/backplot_settings.h"
#include "editing/dialogs/blanks_dialog.h"
#include "editing/dialogs/delete_column_dialog.h"
#include "editing/dialogs/end_of_block_dialog.h"
#include "editing/dialogs/frmComments.h"
#include "editing/dialogs/frmReseq.h"
#include "editing/dialogs/word_format_dialog.h"
#include "platform/registry_store.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/main_form_host.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "tests/editing/ui/editing_dialog_controls.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::PartsOf;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

QByteArray Text(TMDIChild* doc) { return QByteArray::fromStdString(doc->GetEditorText()); }

// Runs `act` on the modal dialog of type D once its window shows.
template <class D>
void WhenShown(std::function<void(D*)> act, int tries = 50) {
  QTimer::singleShot(0, [act, tries] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) {
        act(d);
        return;
      }
    }
    if (tries > 0) WhenShown<D>(act, tries - 1);
  });
}

// True once no window of class D is shown (a tool window runs beside the
// documents: its command returns while it stays open).
template <class D>
bool NoneShown() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return false;
  }
  return true;
}

// Records and answers as the recording service does, after running `during`
// while the next box stands (input that arrives meanwhile).
class ActingMessageService : public RecordingMessageService {
 public:
  platform::MessageButton Show(const platform::MessageRequest& request) override {
    if (const std::function<void()> act = std::exchange(during, nullptr)) act();
    return RecordingMessageService::Show(request);
  }
  std::function<void()> during;
};

// Counts the progress bar's appearances and disappearances.
class VisibilityLog : public QObject {
 public:
  int shown = 0, hidden = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) ++shown;
    if (e->type() == QEvent::Hide) ++hidden;
    return false;
  }
};

}  // namespace

class EditingCommandsTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void endOfBlockAddsAndBreaksLines();
  void endOfBlockTakesCodePageCharacters();
  void resequenceDefaultsAreOneUndoStep();
  void resequenceFirstUseLeavesCommentBlocksAndSetsNumbersApart();
  void resequenceSelectionRenumbersItsLinesAndStays();
  void resequenceKeepsTheLabelsCallsJumpTo();
  void resequenceAsksBeforeRenumberingAroundAComputedJump();
  void unwritableTemporaryFolderChangesNothing();
  void wordFormatFormatsChosenLettersAndStoresOptions();
  void wordFormatAsksToSaveFirstWhenWarned();
  void blanksInsertRemoveAndBlankLines();
  void commandsKeepTheDocumentsLineBreaks();
  void deleteByColumnIsOneUndoStepPerRun();
  void removeCommentsWindowKeepsToItsDocument();
  void savedProgramGainsNoLineFromACommand();

 private:
  TMDIChild* NewDocument(const QByteArray& bytes, int fileType = 0);
  void ExpectRewritten(TMDIChild* doc, const QByteArray& before, const QByteArray& expected);

  RecordingMessageService messages_;
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<ScopedMessageService> scope_;
  VisibilityLog bar_;
};

void EditingCommandsTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  SetProgramArguments({});
  messages_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&messages_);
  form_ = std::make_unique<TMainForm>();
  form_->FormCreate();
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  bar_.shown = bar_.hidden = 0;
  auto* bar = form_->findChild<QProgressBar*>();
  QVERIFY(bar);
  bar->installEventFilter(&bar_);
  messages_.Clear();
}

void EditingCommandsTest::cleanup() {
  if (form_) {
    for (TMDIChild* child : form_->Children()) child->SetModified(false);
    form_->close();
    form_.reset();
  }
  scope_.reset();
}

// A saved-looking document with one edit of its own in the undo history.
TMDIChild* EditingCommandsTest::NewDocument(const QByteArray& bytes, int fileType) {
  form_->mnuFNewClick();
  TMDIChild* doc = form_->ActiveChild();
  doc->Document().SetFileType(fileType);
  doc->SetEditorText(bytes.toStdString());
  doc->ResetUndoBuffer();
  doc->SetModified(false);
  return doc;
}

// The command's text is in the editor, the document modified, and the
// progress bar came and went; one Undo gives `before` back byte for byte,
// and Redo the command's text.
void EditingCommandsTest::ExpectRewritten(TMDIChild* doc, const QByteArray& before,
                                          const QByteArray& expected) {
  QCOMPARE(Text(doc), expected);
  QVERIFY(doc->IsModified());
  QVERIFY(bar_.shown >= 1);
  QVERIFY(!form_->findChild<QProgressBar*>()->isVisible());
  QVERIFY(messages_.Shown().empty());
  doc->mnuEUndoClick();
  QCOMPARE(Text(doc), before);
  doc->Editor()->redo();
  QCOMPARE(Text(doc), expected);
  QVERIFY(doc->IsModified());
}

void EditingCommandsTest::endOfBlockAddsAndBreaksLines() {
  TMDIChild* doc = NewDocument("N10 G0 X1\r\nN20 X2");
  WhenShown<Teob>([](Teob* dialog) {
    const testing::EobControls d(dialog);
    d.txtEOBChar->setText(";");
    d.cmdAddEOB->click();
  });
  doc->mnuGEOBClick();
  ExpectRewritten(doc, "N10 G0 X1\r\nN20 X2", "N10 G0 X1;\r\nN20 X2;");
  QCOMPARE(form_->DocumentSettings()->GetEOBChar(doc), int(';'));

  // A later edit is undone first, then the command, back to the saved text.
  doc->Editor()->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "%");
  doc->mnuEUndoClick();
  QCOMPARE(Text(doc), QByteArray("N10 G0 X1;\r\nN20 X2;"));
  doc->mnuEUndoClick();
  QCOMPARE(Text(doc), QByteArray("N10 G0 X1\r\nN20 X2"));
  QVERIFY(!doc->IsModified());
  QVERIFY(!doc->Editor()->isUndoAvailable());

  TMDIChild* two = NewDocument("%\r\nN10 X1;N20 X2;N30 X3;");
  WhenShown<Teob>([](Teob* dialog) {
    const testing::EobControls d(dialog);
    QCOMPARE(d.txtEOBChar->text(), QString(";"));  // stored for the file type
    d.cmdCRLF->click();
  });
  two->mnuGEOBClick();
  ExpectRewritten(two, "%\r\nN10 X1;N20 X2;N30 X3;", "%\r\nN10 X1;\r\nN20 X2;\r\nN30 X3;");

  // Close stores an emptied box and changes no text.
  WhenShown<Teob>([](Teob* dialog) {
    const testing::EobControls d(dialog);
    d.txtEOBChar->clear();
    d.cmdClose->click();
  });
  two->mnuGEOBClick();
  QCOMPARE(form_->DocumentSettings()->GetEOBChar(two), 0);
  QCOMPARE(Text(two), QByteArray("%\r\nN10 X1;\r\nN20 X2;\r\nN30 X3;"));
}

void EditingCommandsTest::endOfBlockTakesCodePageCharacters() {
  // The euro sign is byte 0x80 of the documents' code page.
  TMDIChild* doc = NewDocument("G1 X1\r\nM30");
  WhenShown<Teob>([](Teob* dialog) {
    const testing::EobControls d(dialog);
    d.txtEOBChar->setText(QString(QChar(0x20AC)));
    d.cmdAddEOB->click();
  });
  doc->mnuGEOBClick();
  ExpectRewritten(doc, "G1 X1\r\nM30", "G1 X1\x80\r\nM30\x80");
  QCOMPARE(static_cast<char>(form_->DocumentSettings()->GetEOBChar(doc)), '\x80');
  WhenShown<Teob>([](Teob* dialog) {
    const testing::EobControls d(dialog);
    QCOMPARE(d.txtEOBChar->text(), QString(QChar(0x20AC)));
    d.cmdClose->click();
  });
  doc->mnuGEOBClick();
}

void EditingCommandsTest::resequenceDefaultsAreOneUndoStep() {
  TMDIChild* doc = NewDocument("%\r\nN5 G0 X1\r\nG1 X2");
  doc->mnuGReseqClick();
  auto* reseq = doc->findChild<TReseq*>();
  QVERIFY(reseq && reseq->isVisible());
  const testing::ReseqControls reseqUi(reseq);
  doc->mnuGReseqClick();  // one window at a time
  QCOMPARE(doc->findChildren<TReseq*>().size(), qsizetype(1));

  reseqUi.cmdReseq->click();
  QCOMPARE(Text(doc), QByteArray("%\r\nN0010 G0 X1\r\nN0020 G1 X2\r\n"));
  QVERIFY(doc->IsModified());
  QVERIFY(bar_.shown >= 1);
  QVERIFY(!form_->findChild<QProgressBar*>()->isVisible());

  // The whole run is one step back, to the saved state.
  QVERIFY(doc->Editor()->isUndoAvailable());
  doc->Editor()->undo();
  QCOMPARE(Text(doc), QByteArray("%\r\nN5 G0 X1\r\nG1 X2"));
  QVERIFY(!doc->Editor()->isUndoAvailable());
  QVERIFY(!doc->IsModified());

  reseqUi.ckBlankAfter->setChecked(false);
  reseqUi.cmdReseq->click();
  QCOMPARE(Text(doc), QByteArray("%\r\nN0010G0 X1\r\nN0020G1 X2\r\n"));
  reseqUi.ckSuppressLeading->setChecked(true);
  reseqUi.cmdReseq->click();
  QCOMPARE(Text(doc), QByteArray("%\r\nN10G0 X1\r\nN20G1 X2\r\n"));
  reseqUi.cmdRemove->click();
  QCOMPARE(Text(doc), QByteArray("%\r\nG0 X1\r\nG1 X2\r\n"));
  QVERIFY(form_->DocumentSettings()->GetReseqInfo5(doc));  // stored by the buttons

  reseqUi.ckSerialize->setChecked(true);
  reseqUi.cmdClose->click();
  QTRY_VERIFY(!doc->findChild<TReseq*>());
  QVERIFY(form_->Host().NumberEveryBlock());
  QVERIFY(messages_.Shown().empty());

  // A read-only document is never rewritten.
  TMDIChild* locked = NewDocument("%\r\nN5 G0 X1");
  locked->Editor()->setReadOnly(true);
  locked->mnuGReseqClick();
  QVERIFY(!locked->findChild<TReseq*>());

  // A conversational program always opens with Number Blocks.
  form_->Host().SetNumberEveryBlock(false);
  TMDIChild* conv = NewDocument("0 BEGIN PGM X MM\r\n5 L X+10 R0 FMAX", 3);
  conv->mnuGReseqClick();
  auto* window = conv->findChild<TReseq*>();
  QVERIFY(window);
  const testing::ReseqControls windowUi(window);
  QVERIFY(windowUi.ckSerialize->isChecked());
  windowUi.ckSuppressLeading->setChecked(false);
  windowUi.ckBlankAfter->setChecked(true);
  windowUi.cmdReseq->click();
  QCOMPARE(Text(conv), QByteArray("0 BEGIN PGM X MM\r\n0010 L X+10 R0 FMAX\r\n"));
  windowUi.cmdClose->click();
  QVERIFY(!form_->Host().NumberEveryBlock());  // conversational runs leave it alone
}

// A first use, with nothing stored: a block of nothing but a comment keeps
// no number, and a number never runs into the block's first word.
void EditingCommandsTest::resequenceFirstUseLeavesCommentBlocksAndSetsNumbersApart() {
  TMDIChild* doc = NewDocument("%\r\n( CONTOUR 1 )\r\nG17\r\nG0 X1 (START)");
  doc->mnuGReseqClick();
  auto* reseq = doc->findChild<TReseq*>();
  QVERIFY(reseq);
  const testing::ReseqControls reseqUi(reseq);
  QVERIFY(reseqUi.ckNoComments->isChecked());
  QVERIFY(reseqUi.ckBlankAfter->isChecked());
  reseqUi.cmdReseq->click();
  QCOMPARE(Text(doc), QByteArray("%\r\n( CONTOUR 1 )\r\nN0010 G17\r\nN0020 G0 X1 (START)\r\n"));
  reseqUi.cmdClose->click();
}

// A local subprogram call and an M98 that the backplot's machine condition
// lets jump to N words: their labels stay, no block takes their numbers, and
// the statistics name them.
void EditingCommandsTest::resequenceKeepsTheLabelsCallsJumpTo() {
  settings::RegData& settings = *form_->DocumentSettings();
  platform::RegistryStore store(settings.StoreFile());
  store.Load();
  store.WriteDword(settings.GetRegistryKey() + "\\Backplot", "StartCond",
                   backplot::StartCondBits::M98ToNWord);
  QVERIFY(store.Save());
  settings.SetWarnInfo(255);
  TMDIChild* doc = NewDocument(
      "M97 P1000 L2\r\nM98 P20\r\nM30\r\nN20 G1 X1\r\nM99\r\n"
      "N1000 G1 Z-1.\r\nM99");
  doc->mnuGReseqClick();
  auto* reseq = doc->findChild<TReseq*>();
  QVERIFY(reseq);
  const testing::ReseqControls reseqUi(reseq);
  reseqUi.ckBlankAfter->setChecked(true);
  reseqUi.cmdReseq->click();
  // (Start at Block 2: the first line keeps its text.)
  QCOMPARE(Text(doc), QByteArray("M97 P1000 L2\r\nN0010 M98 P20\r\nN0030 M30\r\nN20 G1 X1\r\n"
                                 "N0040 M99\r\nN1000 G1 Z-1.\r\nN0050 M99\r\n"));
  QCOMPARE(messages_.Shown().size(), size_t(1));
  const QString said = messages_.Shown()[0].text;
  QVERIFY2(said.contains("N20 N1000") && said.contains("call in the program"), qPrintable(said));
  reseqUi.cmdClose->click();
  QTRY_VERIFY(!doc->findChild<TReseq*>());

  // The counted loop of a macro program, with the comment starters as
  // shipped ("[" among them): Add / Change and Remove Only leave N10 to the
  // jump behind IF [...], and no other block takes 10 (the counter's reset
  // would become the loop's target and the loop would never end).
  TMDIChild* loop =
      NewDocument("O0001\r\n#1=0\r\nN10 G1 X[#1*10]\r\n#1=[#1+1]\r\nIF [#1 LT 5] GOTO 10\r\nM30");
  QCOMPARE(settings.GetCommentStarters(loop), std::string(kDefaultCommentStarters));
  loop->mnuGReseqClick();
  auto* loopReseq = loop->findChild<TReseq*>();
  QVERIFY(loopReseq);
  const testing::ReseqControls loopUi(loopReseq);
  loopUi.ckBlankAfter->setChecked(true);
  loopUi.txtStartBlockNum->setText("1");
  loopUi.cmdReseq->click();
  QCOMPARE(Text(loop), QByteArray("O0001\r\nN0020 #1=0\r\nN10 G1 X[#1*10]\r\nN0030 #1=[#1+1]\r\n"
                                  "N0040 IF [#1 LT 5] GOTO 10\r\nN0050 M30\r\n"));
  loopUi.cmdRemove->click();
  QCOMPARE(Text(loop), QByteArray("O0001\r\n#1=0\r\nN10 G1 X[#1*10]\r\n#1=[#1+1]\r\n"
                                  "IF [#1 LT 5] GOTO 10\r\nM30\r\n"));
  loopUi.cmdClose->click();
}

// A program that jumps to a computed label (the counted loop below would
// jump to the block that resets its counter once renumbered, and never end):
// Add / Change and Remove Only ask first, over the Resequence window, with
// No the default, and change nothing unless told; the comment starters are
// those shipped.
void EditingCommandsTest::resequenceAsksBeforeRenumberingAroundAComputedJump() {
  settings::RegData& settings = *form_->DocumentSettings();
  settings.SetWarnInfo(255);
  const QByteArray program =
      "O0001\r\n#1=20\r\n#2=0\r\nN20 #2=[#2+1]\r\nN30 G1 X[#2]\r\n"
      "IF [#2 GE 5] GOTO 40\r\nGOTO #1\r\nN40 M30";
  TMDIChild* doc = NewDocument(program);
  QCOMPARE(settings.GetCommentStarters(doc), std::string(kDefaultCommentStarters));
  doc->mnuGReseqClick();
  auto* reseq = doc->findChild<TReseq*>();
  QVERIFY(reseq);
  const testing::ReseqControls reseqUi(reseq);
  reseqUi.ckBlankAfter->setChecked(true);
  reseqUi.txtStartBlockNum->setText("1");

  const struct {
    QPushButton* button;
    const char* question;
  } commands[] = {{reseqUi.cmdReseq, "Renumber the program anyway?"},
                  {reseqUi.cmdRemove, "Remove the sequence numbers anyway?"}};
  for (const auto& command : commands) {
    messages_.Clear();
    command.button->click();  // answered with the default
    QCOMPARE(messages_.Shown().size(), size_t(1));
    const platform::MessageRequest& asked = messages_.Shown()[0];
    QCOMPARE(asked.owner, static_cast<QWidget*>(reseq));
    QCOMPARE(asked.icon, platform::MessageIcon::Warning);
    QCOMPARE(asked.buttons, int(platform::kYes | platform::kNo));
    QCOMPARE(asked.defaultButton, platform::kNo);
    QVERIFY2(asked.text.contains("on line 7:") && asked.text.contains(command.question),
             qPrintable(asked.text));
    QCOMPARE(Text(doc), program);
    QVERIFY(!doc->IsModified());
    QVERIFY(!doc->Editor()->isUndoAvailable());
  }

  // Yes renumbers in one step; the statistics afterwards name the label kept
  // and do not ask again.
  messages_.Clear();
  messages_.ScriptAnswer(platform::kYes);
  reseqUi.cmdReseq->click();
  const QByteArray renumbered =
      "O0001\r\nN0010 #1=20\r\nN0020 #2=0\r\nN0030 #2=[#2+1]\r\nN0050 G1 X[#2]\r\n"
      "N0060 IF [#2 GE 5] GOTO 40\r\nN0070 GOTO #1\r\nN40 M30\r\n";
  QCOMPARE(Text(doc), renumbered);
  QCOMPARE(messages_.Texts().size(), qsizetype(2));
  QVERIFY2(messages_.Texts()[1].contains("N40") && !messages_.Texts()[1].contains("computed"),
           qPrintable(messages_.Texts()[1]));
  QCOMPARE(messages_.Shown()[1].owner, static_cast<QWidget*>(reseq));
  doc->mnuEUndoClick();
  QCOMPARE(Text(doc), program);

  // A line that comes into the program while the question stands is
  // renumbered with it, not lost.
  ActingMessageService acting;
  const ScopedMessageService actingScope(&acting);
  acting.during = [doc] {
    doc->Editor()->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, 8UL, "\r\nG0 Z50");
  };
  acting.ScriptAnswer(platform::kYes);
  reseqUi.cmdReseq->click();
  QCOMPARE(Text(doc), renumbered + "N0080 G0 Z50\r\n");
  reseqUi.cmdClose->click();
  QTRY_VERIFY(!doc->findChild<TReseq*>());
}

void EditingCommandsTest::resequenceSelectionRenumbersItsLinesAndStays() {
  const QByteArray tail = QByteArray("\r\nG1 X0").repeated(60);
  TMDIChild* doc = NewDocument("%\r\nN1 X1\r\nN2 X2\r\nN3 X3\r\nN4 X4\r\nN5 X5\r\nN6 X6" + tail);
  doc->Editor()->setFirstVisibleLine(1);  // the view scrolled by a line
  QCOMPARE(doc->Editor()->firstVisibleLine(), 1);
  doc->Editor()->setSelection(2, 4, 5, 0);  // line 3 column 5 to line 6 column 1
  doc->mnuGReseqClick();
  auto* reseq = doc->findChild<TReseq*>();
  QVERIFY(reseq);
  const testing::ReseqControls reseqUi(reseq);
  QVERIFY(reseqUi.ckSelected->isChecked());
  reseqUi.cmdReseq->click();
  QCOMPARE(Text(doc),
           "%\r\nN1 X1\r\nN0010 X2\r\nN0020 X3\r\nN0030 X4\r\nN5 X5\r\nN6 X6" + tail + "\r\n");
  QCOMPARE(doc->Editor()->firstVisibleLine(), 1);
  int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  doc->Editor()->getSelection(&l1, &c1, &l2, &c2);
  QCOMPARE(QList<int>({l1, c1, l2, c2}), QList<int>({2, 4, 5, 0}));
  reseq->close();
  // Closing drops the selection: the caret stays on its line, column 1.
  QVERIFY(!doc->Editor()->hasSelectedText());
  int line = 0, index = 0;
  doc->Editor()->getCursorPosition(&line, &index);
  QCOMPARE(index, 0);
}

void EditingCommandsTest::unwritableTemporaryFolderChangesNothing() {
  const testing::ScopedTemporaryFolder missing(config_->path() + "/missing");

  TMDIChild* doc = NewDocument("%\r\nN5 G0 X1\r\nG1 X2");
  doc->Editor()->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, 3UL, "\r\nM");
  const QByteArray before = Text(doc);

  doc->mnuGReseqClick();
  auto* reseq = doc->findChild<TReseq*>();
  QVERIFY(reseq);
  const testing::ReseqControls reseqUi(reseq);
  reseqUi.cmdReseq->click();
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].text, QString("Can not open workfile."));
  QCOMPARE(messages_.Shown()[0].icon, platform::MessageIcon::Error);
  reseq->close();

  // A command that would empty the history keeps it as well.
  messages_.Clear();
  WhenShown<Teob>([](Teob* dialog) {
    const testing::EobControls d(dialog);
    d.txtEOBChar->setText(";");
    d.cmdAddEOB->click();
  });
  doc->mnuGEOBClick();
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].text, QString("Can not open workfile."));

  QCOMPARE(Text(doc), before);
  QVERIFY(doc->Editor()->isUndoAvailable());
  doc->Editor()->undo();
  QCOMPARE(Text(doc), QByteArray("%\r\nN5 G0 X1\r\nG1 X2"));
  QVERIFY(!form_->findChild<QProgressBar*>()->isVisible());
}

void EditingCommandsTest::wordFormatFormatsChosenLettersAndStoresOptions() {
  TMDIChild* doc = NewDocument("N10 G1 X1.5 Y2 (CUT)\r\nX#101");
  WhenShown<TWordFormat>([](TWordFormat* dialog) {
    const testing::WordFormatControls d(dialog);
    QVERIFY(!d.cmdOK->isEnabled());
    d.LetterButtons['X' - 'A']->click();
    d.LetterButtons['Y' - 'A']->click();
    d.txtIPart->setText("5");
    d.cmdOK->click();
    d.cmdClose->click();
  });
  doc->mnuGFormatClick();
  QTRY_VERIFY(NoneShown<TWordFormat>());
  ExpectRewritten(doc, "N10 G1 X1.5 Y2 (CUT)\r\nX#101", "N10 G1 X1.5000 Y2.0000(CUT)\r\nX#101\r\n");
  QCOMPARE(form_->DocumentSettings()->GetFormatInfo(6, doc), 5);
  QCOMPARE(form_->DocumentSettings()->GetFormatInfo(7, doc), 4);
  WhenShown<TWordFormat>([](TWordFormat* dialog) {
    const testing::WordFormatControls d(dialog);
    QCOMPARE(d.txtIPart->text(), QString("5"));
    QVERIFY(!d->AnyLetterDown());  // letters are chosen afresh
    d.cmdClose->click();
  });
  doc->mnuGFormatClick();
  QTRY_VERIFY(NoneShown<TWordFormat>());
}

void EditingCommandsTest::wordFormatAsksToSaveFirstWhenWarned() {
  form_->DocumentSettings()->SetWarnInfo(4);
  TMDIChild* doc = NewDocument("G1 X1\r\nM30");
  doc->SetModified(true);
  messages_.ScriptAnswer(platform::kCancel);
  WhenShown<TWordFormat>([](TWordFormat* dialog) {
    const testing::WordFormatControls d(dialog);
    d.LetterButtons['X' - 'A']->click();
    d.cmdOK->click();
    d.cmdClose->click();
  });
  doc->mnuGFormatClick();
  QTRY_VERIFY(NoneShown<TWordFormat>());
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].icon, platform::MessageIcon::Question);
  QCOMPARE(Text(doc), QByteArray("G1 X1\r\nM30"));
}

void EditingCommandsTest::blanksInsertRemoveAndBlankLines() {
  TMDIChild* doc = NewDocument("N120X2.2Z5.0F50.\r\nM30");
  WhenShown<TBlanks>([](TBlanks* dialog) {
    const testing::BlanksControls d(dialog);
    QVERIFY(!d.cbSelOnly->isEnabled());
    d.cmdInsert->click();
  });
  doc->mnuGBlanksClick();
  ExpectRewritten(doc, "N120X2.2Z5.0F50.\r\nM30", "N120 X2.2 Z5.0 F50.\r\nM30");

  // Only the selected lines 2 and 3; the caret ends at the start of line 2.
  TMDIChild* sel = NewDocument("G1 X1\r\nG1 X2\r\nG1 X3\r\nG1 X4");
  sel->Editor()->setSelection(1, 0, 3, 0);
  WhenShown<TBlanks>([](TBlanks* dialog) {
    const testing::BlanksControls d(dialog);
    QVERIFY(d.cbSelOnly->isChecked());
    d.cmdRemove->click();
  });
  sel->mnuGBlanksClick();
  int line = -1, index = -1;
  sel->Editor()->getCursorPosition(&line, &index);
  QCOMPARE(line, 1);
  QCOMPARE(index, 0);
  ExpectRewritten(sel, "G1 X1\r\nG1 X2\r\nG1 X3\r\nG1 X4", "G1 X1\r\nG1X2\r\nG1X3\r\nG1 X4");

  TMDIChild* empty = NewDocument("A\r\n\r\n  \r\n\t\r\nB");
  WhenShown<TBlanks>([](TBlanks* dialog) {
    const testing::BlanksControls d(dialog);
    d.cmdRemoveBlankLines->click();
  });
  empty->mnuGBlanksClick();
  ExpectRewritten(empty, "A\r\n\r\n  \r\n\t\r\nB", "A\r\nB");
  QCOMPARE(empty->Editor()->firstVisibleLine(), 0);
}

// A document read with LF line ends keeps them through a command over the
// whole text and one over selected lines only.
void EditingCommandsTest::commandsKeepTheDocumentsLineBreaks() {
  form_->mnuFNewClick();
  TMDIChild* doc = form_->ActiveChild();
  doc->Document().SetLineBreak(LineBreakForm::Lf);
  doc->SetEditorText("A\n\n  \n\t\nB\n");
  WhenShown<TBlanks>([](TBlanks* dialog) {
    const testing::BlanksControls d(dialog);
    d.cmdRemoveBlankLines->click();
  });
  doc->mnuGBlanksClick();
  QCOMPARE(Text(doc), QByteArray("A\nB\n"));

  doc->SetEditorText("G1 X1\nG1 X2\nG1 X3\nG1 X4");
  doc->Editor()->setSelection(1, 0, 3, 0);
  WhenShown<TBlanks>([](TBlanks* dialog) {
    const testing::BlanksControls d(dialog);
    d.cmdRemove->click();
  });
  doc->mnuGBlanksClick();
  QCOMPARE(Text(doc), QByteArray("G1 X1\nG1X2\nG1X3\nG1 X4"));
  doc->SetModified(false);
}

void EditingCommandsTest::deleteByColumnIsOneUndoStepPerRun() {
  TMDIChild* doc = NewDocument("N10 G01 X1\r\nN20 G01 X2\r\nN30 G01 X");
  doc->Editor()->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, 1UL, "3");  // an edit of its own
  doc->Editor()->setSelection(1, 3, 2, 0);                                    // line 2 only
  // The document is modified: both runs ask to save first, and go on with No.
  form_->DocumentSettings()->SetWarnInfo(4);
  messages_.ScriptAnswer(platform::kNo);
  messages_.ScriptAnswer(platform::kNo);
  WhenShown<Tdelcolumn>([doc](Tdelcolumn* dialog) {
    const testing::DeleteColumnControls d(dialog);
    QVERIFY(d.ckSelectedOnly->isChecked());
    d.ckSelectedOnly->setChecked(false);
    d.txtEndCol->setText("4");
    d.cmdStart->click();
    // The run left the caret at the top line: select line 2 again.
    doc->Editor()->setSelection(1, 3, 2, 0);
    d.txtStartCol->setText("4");
    d.txtEndCol->setText("");
    d.ckSelectedOnly->setChecked(true);
    d.cmdStart->click();  // closes the dialog
  });
  doc->mnuEColumnsClick();
  QTRY_VERIFY(NoneShown<Tdelcolumn>());
  QCOMPARE(messages_.Shown().size(), size_t(2));
  messages_.Clear();
  int line = -1, index = -1;
  doc->Editor()->getCursorPosition(&line, &index);
  QCOMPARE(index, 0);
  // Each run is one step back; the edit before them is one more.
  ExpectRewritten(doc, "G01 X1\r\nG01 X2\r\nG01 X3", "G01 X1\r\nG01X2\r\nG01 X3");
  doc->mnuEUndoClick();
  doc->mnuEUndoClick();
  QCOMPARE(Text(doc), QByteArray("N10 G01 X1\r\nN20 G01 X2\r\nN30 G01 X3"));
  doc->mnuEUndoClick();
  QCOMPARE(Text(doc), QByteArray("N10 G01 X1\r\nN20 G01 X2\r\nN30 G01 X"));
}

void EditingCommandsTest::removeCommentsWindowKeepsToItsDocument() {
  TMDIChild* doc = NewDocument("N10 (CONTOUR)\r\nG4 P1.0 (DELAY)\r\nG1 X1 ;FAST");
  PartsOf(*form_).editTools->mnuGCommentsClick();
  auto* window = form_->findChild<TCommentProc*>();
  QVERIFY(window && window->isVisible());
  const testing::CommentControls windowUi(window);
  QCOMPARE(windowUi.txtComments->text(), QString("(;:"));
  QVERIFY(!windowUi.ckSelectedOnly->isEnabled());
  PartsOf(*form_).editTools->mnuGCommentsClick();
  QCOMPARE(form_->findChildren<TCommentProc*>().size(), qsizetype(1));
  windowUi.cmdOK->click();
  ExpectRewritten(doc, "N10 (CONTOUR)\r\nG4 P1.0 (DELAY)\r\nG1 X1 ;FAST", "G4 P1.0 \r\nG1 X1 \r\n");

  // Start keeps to the program the window was opened for, which its title
  // names, whichever document is in front then.
  QString caption = doc->windowTitle();
  caption.remove(" *");
  QCOMPARE(window->windowTitle(), "Remove Comments - " + caption);
  const QByteArray convText("5 L X+10 ;APPROACH\r\n6 ;RETRACT\r\n7 L Z+5");
  TMDIChild* conv = NewDocument(convText, 3);
  QCOMPARE(form_->ActiveChild(), conv);
  windowUi.optRemoveCmtLines->setChecked(false);
  windowUi.cmdOK->click();
  QCOMPARE(Text(conv), convText);
  QVERIFY(!conv->IsModified());
  QCOMPARE(Text(doc), QByteArray("G4 P1.0 \r\nG1 X1 \r\n"));

  // Closing stores the options for its program, also with Esc.
  QTest::keyClick(window, Qt::Key_Escape);
  QTRY_VERIFY(!form_->findChild<TCommentProc*>());
  QVERIFY(!form_->DocumentSettings()->GetRemCmtLines(doc));
  QVERIFY(form_->DocumentSettings()->GetRemCmtStrings(doc));
}

// A CR LF program read from disk and saved after Resequence or Remove
// Comments ends as it did: the commands end their last line with a break, and
// the save adds none of its own on top.
void EditingCommandsTest::savedProgramGainsNoLineFromACommand() {
  const QString path = config_->path() + "/ending.nc";
  const auto write = [&](const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  const auto saved = [&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };

  write("%\r\nN5 G0 X1\r\nG1 X2\r\n%\r\n");
  form_->OpenFileInChild(path, false);
  TMDIChild* doc = form_->ActiveChild();
  QVERIFY(doc);
  doc->mnuGReseqClick();
  auto* reseq = doc->findChild<TReseq*>();
  QVERIFY(reseq);
  const testing::ReseqControls reseqUi(reseq);
  reseqUi.cmdReseq->click();
  reseqUi.cmdClose->click();
  form_->mnuFSaveClick();
  QCOMPARE(saved(), QByteArray("%\r\nN0010 G0 X1\r\nN0020 G1 X2\r\n%\r\n"));
  doc->close();

  write("%\r\nG4 P1.0 (DELAY)\r\n(END)\r\n");
  form_->OpenFileInChild(path, false);
  doc = form_->ActiveChild();
  QVERIFY(doc);
  PartsOf(*form_).editTools->mnuGCommentsClick();
  auto* comments = form_->findChild<TCommentProc*>();
  QVERIFY(comments);
  const testing::CommentControls commentsUi(comments);
  commentsUi.cmdOK->click();
  commentsUi.cmdClose->click();
  form_->mnuFSaveClick();
  QCOMPARE(saved(), QByteArray("%\r\nG4 P1.0 \r\n"));
}

QTEST_MAIN(EditingCommandsTest)
#include "editing_commands_test.moc"
