// Adjust run from the main window on a real document with the real engines:
// the result replaces the editor's text with no undo history, the file on
// disk stays as it was, the statistics and warning boxes, and a workfile
// that cannot be created changes nothing, not even the undo history.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "../shell_test_files.h"
#include "calculators/transform_ui/transform_dialog.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "tests/calculators/transform_ui/adjust_controls.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

// Passed to SetWarnInfo by tests that expect the count report after a run, such as "2 F words were
// changed."; tests that pass 0 get no report, so only question and warning boxes are recorded.
constexpr int kStatistics = 8;

// The editor text as raw bytes, so comparisons check every \r\n and whether the last line has a
// break.
QByteArray Text(TMDIChild* doc) { return QByteArray::fromStdString(doc->GetEditorText()); }

// Runs `act` on the Adjust dialog once it shows, then closes it.
void WhenAdjustShown(std::function<void(const testing::AdjustControls&)> act, int tries = 50) {
  // The zero-delay timer fires from the event loop that the dialog runs inside trigger(), so `act`
  // works on the live dialog before trigger() returns. After about 50 misses it gives up silently,
  // and a test relying on its own flag (such as `ran`) then fails.
  QTimer::singleShot(0, [act, tries] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Hidden TAdjust windows are skipped, so only the dialog that is currently open gets used.
      if (auto* d = qobject_cast<TAdjust*>(w); d && d->isVisible()) {
        const testing::AdjustControls controls(d);
        act(controls);
        // Closing the dialog ends its loop and lets the triggering call return to the test.
        controls.cmdClose->click();
        return;
      }
    }
    // A fresh timer for each retry, rather than a loop, lets events run between tries so the
    // dialog can appear.
    if (tries > 0) WhenAdjustShown(act, tries - 1);
  });
}

}  // namespace

class AdjustCommandTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void commandsAreBuilt();
  void feedsAndSpeedsScaleAndClampFeeds();
  void firstUseFeedLimitsAskBeforeCuttingRealFeeds();
  void machinePositionsAndOffsetsStayAndAreReported();
  void rotateWithG18ShowsOnlyTheWarningBox();
  void workfileFailureKeepsTextAndUndo();
  void selectedBlocksOnlyChangeTheirLinesAndStaySelected();

 private:
  TMDIChild* NewDocument(const QByteArray& bytes);

  // Records every message box the program shows and gives back the answers scripted with
  // ScriptAnswer, in order.
  RecordingMessageService messages_;
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<ScopedMessageService> scope_;
};

// The settings folder and the empty command line must be set before the form is built, so each
// test starts from a fresh, empty configuration.
void AdjustCommandTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  SetProgramArguments({});
  messages_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&messages_);
  form_ = std::make_unique<TMainForm>();
  form_->FormCreate();
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  // Cleared again after startup, so the message counts checked in the tests include only what the
  // Adjust runs show.
  messages_.Clear();
}

void AdjustCommandTest::cleanup() {
  if (form_) {
    // Unmarking the documents before close means closing finds no unsaved changes to ask about.
    for (TMDIChild* child : form_->Children()) child->SetModified(false);
    form_->close();
    form_.reset();
  }
  // The form is destroyed while the recording service is still installed, so any message during
  // teardown is recorded too.
  scope_.reset();
}

// Builds an untitled document of file type 0, the same type the feeds test reads from disk.
// Resetting the undo buffer makes the given text the oldest undo state, and clearing the modified
// flag lets tests see whether a run marked the document changed.
TMDIChild* AdjustCommandTest::NewDocument(const QByteArray& bytes) {
  form_->mnuFNewClick();
  TMDIChild* doc = form_->ActiveChild();
  doc->Document().SetFileType(0);
  doc->SetEditorText(bytes.toStdString());
  doc->ResetUndoBuffer();
  doc->SetModified(false);
  return doc;
}

void AdjustCommandTest::commandsAreBuilt() {
  NewDocument("G1 X1\r\nG1 X2\r\n");
  QVERIFY(form_->Action("ButtonFandS")->isEnabled());
  QVERIFY(form_->Action("mnuGTransform")->isEnabled());
}

// 150 % turns F100 into F150 and F180 into F270, which the maximum of 200 cuts to F200, so the
// user is asked before the clamp.
void AdjustCommandTest::feedsAndSpeedsScaleAndClampFeeds() {
  const QString path = config_->path() + "/feeds.nc";
  const QByteArray original = "%\r\nG1 X1 F100\r\nG1 X2 F180\r\nM30\r\n";
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(original);
  }
  form_->OpenFileInChild(path, false);
  TMDIChild* doc = form_->ActiveChild();
  QVERIFY(doc);
  QCOMPARE(doc->Document().FileType(), 0);
  form_->DocumentSettings()->SetWarnInfo(kStatistics);

  // 180 at 150 % goes beyond the maximum: the clamp is confirmed first.
  messages_.ScriptAnswer(platform::kYes);
  bool ran = false;
  WhenAdjustShown([&](const testing::AdjustControls& d) {
    QCOMPARE(d.pageControlAdjust->currentWidget(), d.tabFands);
    d.txtAdjustFandsPct->setText("150");
    d.txtMinValue->setText("1");
    d.txtMaxValue->setText("200");
    QVERIFY(d.cmdOK->isEnabled());
    d.cmdOK->click();
    // The labels show the new range.
    QCOMPARE(d.lblCurrMinOut->text(), QString("150.000"));
    QCOMPARE(d.lblCurrMaxOut->text(), QString("200.000"));
    ran = true;
  });
  form_->Action("ButtonFandS")->trigger();
  QVERIFY(ran);
  // The loader kept the file's final line break aside; the save puts it back.
  QCOMPARE(Text(doc), QByteArray("%\r\nG1 X1 F150\r\nG1 X2 F200\r\nM30"));
  // The clamp question and the statistics report, in that order.
  QCOMPARE(messages_.Shown().size(), size_t(2));
  QCOMPARE(messages_.Shown()[0].text,
           QString("With 150 %, the F words up to F180 would all become F200, the maximum. "
                   "Change them anyway?"));
  QCOMPARE(messages_.Shown()[0].icon, platform::MessageIcon::Question);
  QCOMPARE(messages_.Shown()[1].text, QString("2 F words were changed."));
  QCOMPARE(messages_.Shown()[1].icon, platform::MessageIcon::Information);
  QVERIFY(doc->IsModified());
  // The run is one step back, to the text as read.
  doc->mnuEUndoClick();
  QCOMPARE(Text(doc), QByteArray("%\r\nG1 X1 F100\r\nG1 X2 F180\r\nM30"));
  QVERIFY(!doc->IsModified());
  // Redo restores the adjusted text, which the save below then writes.
  doc->Editor()->redo();
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // Until it is saved, the file on disk still holds the bytes written at the start.
  QCOMPARE(f.readAll(), original);
  f.close();
  // Saved, the program ends as it did: no empty line comes after M30.
  form_->mnuFSaveClick();
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("%\r\nG1 X1 F150\r\nG1 X2 F200\r\nM30\r\n"));
}

// A metric program under the page's first-use values (125 %, 1 to 99): the
// maximum would turn every feed into F99. The user is asked, and No changes
// nothing.
void AdjustCommandTest::firstUseFeedLimitsAskBeforeCuttingRealFeeds() {
  // At 125 %, F1200 becomes F1500 and F800 becomes F1000, and both are above 99, so the question
  // names F1200 as the highest feed.
  const QByteArray program = "G1 X10 F1200\r\nG1 X20 F800\r\nM30\r\n";
  TMDIChild* doc = NewDocument(program);
  form_->DocumentSettings()->SetWarnInfo(kStatistics);
  messages_.ScriptAnswer(platform::kNo);
  WhenAdjustShown([&](const testing::AdjustControls& d) {
    QCOMPARE(d.txtAdjustFandsPct->text(), QString("125"));
    QCOMPARE(d.txtMaxValue->text(), QString("99"));
    d.cmdOK->click();
  });
  form_->Action("ButtonFandS")->trigger();
  // No leaves both the text and the modified flag as they were.
  QCOMPARE(Text(doc), program);
  QVERIFY(!doc->IsModified());
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].icon, platform::MessageIcon::Question);
  QVERIFY(messages_.Shown()[0].text.contains("F1200 would all become F99"));

  // Limits that hold every scaled feed ask nothing.
  messages_.Clear();
  // Only the maximum changes here; the 125 % carried over still gives F1500 and F1000, both within
  // 2000.
  WhenAdjustShown([&](const testing::AdjustControls& d) {
    d.txtMaxValue->setText("2000");
    d.cmdOK->click();
  });
  form_->Action("ButtonFandS")->trigger();
  QCOMPARE(Text(doc), QByteArray("G1 X10 F1500\r\nG1 X20 F1000\r\nM30\r\n"));
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].text, QString("2 F words were changed."));
}

// A machine-coordinate move and a work offset keep their positions under
// Transform and Rotate, and the report counts them as left alone.
void AdjustCommandTest::machinePositionsAndOffsetsStayAndAreReported() {
  // A +1 X shift moves only the G0 and G1 lines (10 to 11 and 20 to 21). A 90-degree rotation
  // would turn X-508 into a Y value, which the check after the rotation rules out.
  TMDIChild* doc =
      NewDocument("G0 X10. Y0.\r\nG53 X-508.\r\nG10 L2 P1 X-269.39 Y-254.65\r\nG1 X20. Y0.\r\n");
  form_->DocumentSettings()->SetWarnInfo(kStatistics);
  WhenAdjustShown([](const testing::AdjustControls& d) {
    d.txtAxis[0]->setText("X");
    d.txtAmount[0]->setText("1.");
    d.cmdOK->click();
  });
  form_->Action("buttonGlobalTranslate")->trigger();
  QCOMPARE(Text(doc), QByteArray("G0 X11. Y0.\r\nG53 X-508.\r\nG10 L2 P1 X-269.39 "
                                 "Y-254.65\r\nG1 X21. Y0.\r\n"));
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QVERIFY(messages_.Shown()[0].text.startsWith("2 coordinates were changed."));
  QVERIFY(messages_.Shown()[0].text.endsWith(
      " 2 blocks with a machine position or offset data (G53, G10, G28, G30) were left alone."));

  messages_.Clear();
  WhenAdjustShown([](const testing::AdjustControls& d) {
    d.txtAngle->setText("90");
    d.cmdOK->click();
  });
  form_->Action("buttonGlobalRotate")->trigger();
  const QByteArray rotated = Text(doc);
  // QVERIFY2 prints the rotated text if the check fails.
  QVERIFY2(rotated.contains("\r\nG53 X-508.\r\nG10 L2 P1 X-269.39 Y-254.65\r\n"),
           rotated.constData());
  QVERIFY2(!rotated.contains("Y-508"), rotated.constData());
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QVERIFY(messages_.Shown()[0].text.endsWith(
      " 2 blocks with a machine position or offset data (G53, G10, G28, G30) were left alone."));
}

void AdjustCommandTest::rotateWithG18ShowsOnlyTheWarningBox() {
  TMDIChild* doc = NewDocument("G18\r\nG1 X10 Y0\r\nM30\r\n");
  // With the report off, the G18 error is the only box expected.
  form_->DocumentSettings()->SetWarnInfo(0);
  WhenAdjustShown([](const testing::AdjustControls& d) {
    QCOMPARE(d.pageControlAdjust->currentWidget(), d.tabRotate);
    d.txtAngle->setText("90");
    d.cmdOK->click();
  });
  form_->Action("buttonGlobalRotate")->trigger();
  QVERIFY(Text(doc) != QByteArray("G18\r\nG1 X10 Y0\r\nM30\r\n"));
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].text,
           QString("IMPORTANT: G18 or G19 commands were encountered. Arcs in the non-XY planes "
                   "will be incorrect."));
  QCOMPARE(messages_.Shown()[0].icon, platform::MessageIcon::Error);
}

void AdjustCommandTest::workfileFailureKeepsTextAndUndo() {
  // Kept for the whole test; with it in place, the expected result of the run is the workfile
  // error.
  const testing::ScopedTemporaryFolder missing(config_->path() + "/missing");

  TMDIChild* doc = NewDocument("G1 X1 Y2\r\nG1 X3 Y4\r\n");
  // Appending through Scintilla adds an undo step after the reset, so the undo check below shows
  // that the failed run kept that history.
  doc->Editor()->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, 3UL, "M30");
  const QByteArray before = Text(doc);
  form_->DocumentSettings()->SetWarnInfo(0);
  WhenAdjustShown([](const testing::AdjustControls& d) {
    d.txtAxis[0]->setText("X");
    d.txtAmount[0]->setText("1");
    d.cmdOK->click();
  });
  form_->Action("buttonGlobalTranslate")->trigger();
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].text, QString("Can not open workfile."));
  QCOMPARE(messages_.Shown()[0].icon, platform::MessageIcon::Error);
  QCOMPARE(Text(doc), before);
  // One undo removes only the appended M30, proving that the failed run added no step of its own.
  QVERIFY(doc->Editor()->isUndoAvailable());
  doc->Editor()->undo();
  QCOMPARE(Text(doc), QByteArray("G1 X1 Y2\r\nG1 X3 Y4\r\n"));
}

void AdjustCommandTest::selectedBlocksOnlyChangeTheirLinesAndStaySelected() {
  QByteArray text;
  for (int n = 1; n <= 10; ++n) text += "G1 X" + QByteArray::number(n) + "\r\n";
  TMDIChild* doc = NewDocument(text);
  form_->DocumentSettings()->SetWarnInfo(0);
  // Lines 4 to 9, ending in column 1 of line 9 (0-based for the editor).
  doc->Editor()->setSelection(3, 0, 8, 0);
  WhenAdjustShown([](const testing::AdjustControls& d) {
    // With a selection present, the dialog opens with "selected only" checked.
    QVERIFY(d.ckSelectedOnly->isChecked());
    d.txtAxis[0]->setText("X");
    d.txtAmount[0]->setText("100");
    d.cmdOK->click();
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    // The editor is looked up as a child of the dialog's parent widget. The check runs while the
    // dialog is still open, before closing clears the selection.
    QCOMPARE(d->parentWidget()->findChild<QsciScintilla*>()->hasSelectedText(), true);
    d->parentWidget()->findChild<QsciScintilla*>()->getSelection(&l1, &c1, &l2, &c2);
    QCOMPARE(QList<int>({l1, c1, l2, c2}), QList<int>({3, 0, 8, 0}));
  });
  form_->Action("mnuGTransform")->trigger();
  QByteArray expected;
  for (int n = 1; n <= 10; ++n)
    expected += "G1 X" + QByteArray::number(n >= 4 && n <= 8 ? n + 100 : n) + "\r\n";
  QCOMPARE(Text(doc), expected);
  // Closing the dialog ends the selection at the start of the caret's line.
  QVERIFY(!doc->Editor()->hasSelectedText());
}

// Runs the slots with a full QApplication, which the main form and the dialog need.
QTEST_MAIN(AdjustCommandTest)
#include "adjust_command_test.moc"
