// The editing dialogs driven through their widgets: what they enable, and
// the settings values and commands they hand back.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "editing/dialogs/blanks_dialog.h"
#include "editing/dialogs/delete_column_dialog.h"
#include "editing/dialogs/end_of_block_dialog.h"
#include "editing/dialogs/frmComments.h"
#include "editing/dialogs/frmReseq.h"
#include "editing/dialogs/word_format_dialog.h"
#include "tests/editing/ui/editing_dialog_controls.h"

using namespace corvelle;

// Each slot builds a dialog on the stack, wraps it in its controls struct and drives it through
// its widgets. A dialog is shown first wherever the test checks its visibility or its result.
class EditingDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void endOfBlockButtonsFollowTheCharacter() {
    // With ';' and a count of 2, the delete button starts disabled while add and CRLF are enabled.
    Teob dialog(';', 2);
    const testing::EobControls ui(&dialog);
    QVERIFY(ui.cmdAddEOB->isEnabled());
    QVERIFY(ui.cmdCRLF->isEnabled());
    QVERIFY(!ui.cmdDelEOB->isEnabled());  // two lines only
    // Without a character, neither adding nor deleting is offered.
    ui.txtEOBChar->clear();
    QVERIFY(!ui.cmdAddEOB->isEnabled());
    QVERIFY(!ui.cmdDelEOB->isEnabled());
    // keyClicks sends real key events, so the box's validators and edit handlers run as they would
    // for a user.
    QTest::keyClicks(ui.txtEOBChar, "$");
    QVERIFY(ui.cmdDelEOB->isEnabled());
    QCOMPARE(dialog.EobChar(), '$');

    // A '\0' character means none: the box starts empty and add stays disabled.
    Teob none('\0', 10);
    const testing::EobControls noneUi(&none);
    QVERIFY(noneUi.txtEOBChar->text().isEmpty());
    QVERIFY(!noneUi.cmdAddEOB->isEnabled());
    // Closing hands back '\0' and leaves ChosenCommand empty.
    noneUi.cmdClose->click();
    QCOMPARE(none.EobChar(), '\0');
    QVERIFY(!none.ChosenCommand().has_value());
  }

  void endOfBlockCommandIsHandedBack() {
    Teob dialog(';', 10);
    const testing::EobControls ui(&dialog);
    dialog.show();
    // The CRLF button accepts the dialog, so result() becomes Accepted, and it records BreakAfter.
    ui.cmdCRLF->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.ChosenCommand() == EobMode::BreakAfter);
  }

  void languageTextsReplaceCaptions() {
    struct Texts : WindowServices {
      QString TranslatedText(int n) const override {
        return n == 172 ? QStringLiteral("Anfuegen") : QString();
      }
    } texts;
    // The services object goes in as the fourth argument, after the nullptr.
    Teob dialog(';', 10, nullptr, texts);
    const testing::EobControls ui(&dialog);
    QCOMPARE(ui.cmdAddEOB->text(), QStringLiteral("Anfuegen"));
    QCOMPARE(ui.cmdDelEOB->text(), QStringLiteral("Remove EOB Characters"));
  }

  void blanksSelectedOnlyFollowsTheSelection() {
    // With no selection, the option is disabled and reads false. With a selection it reads true
    // without being clicked.
    TBlanks without(false);
    const testing::BlanksControls withoutUi(&without);
    QVERIFY(!withoutUi.cbSelOnly->isEnabled());
    QVERIFY(!without.SelectedBlocksOnly());
    TBlanks with(true);
    const testing::BlanksControls withUi(&with);
    QVERIFY(with.SelectedBlocksOnly());
    // Remove Blank Lines is recorded as the chosen command.
    withUi.cmdRemoveBlankLines->click();
    QVERIFY(with.ChosenCommand() == BlanksCommand::RemoveBlankLines);
  }

  void deleteColumnBoxesAndStart() {
    Tdelcolumn dialog(false);
    const testing::DeleteColumnControls ui(&dialog);
    QVERIFY(!ui.ckSelectedOnly->isEnabled());
    ui.txtStartCol->clear();
    QVERIFY(!ui.cmdStart->isEnabled());
    QTest::keyClicks(ui.txtStartCol, "5x");  // letters cannot be typed
    QCOMPARE(ui.txtStartCol->text(), QStringLiteral("5"));
    QVERIFY(ui.cmdStart->isEnabled());
    QTest::keyClicks(ui.txtEndCol, "2");
    // The 5 and 2 come back unordered; the dialog does not swap or reject an end column below the
    // start column.
    QCOMPARE(dialog.StartColumn(), 5);
    QCOMPARE(dialog.EndColumn(), 2);
    // The spy counts emissions of startRequested from here on.
    QSignalSpy start(&dialog, &Tdelcolumn::startRequested);
    dialog.show();
    ui.cmdStart->click();
    QCOMPARE(start.count(), 1);
    QVERIFY(dialog.isVisible());  // stays open for another range

    // When the document has a selection, Start closes the dialog instead of keeping it open.
    Tdelcolumn selected(true);
    const testing::DeleteColumnControls selectedUi(&selected);
    QVERIFY(selected.SelectedBlocksOnly());
    selected.show();
    selectedUi.cmdStart->click();
    QVERIFY(!selected.isVisible());
  }

  void wordFormatLettersEnableStart() {
    WordFormatOptions stored;
    stored.digitsAfter = 3;
    TWordFormat dialog(stored);
    const testing::WordFormatControls ui(&dialog);
    dialog.show();
    // With no letter chosen, OK stays disabled.
    QVERIFY(!ui.cmdOK->isEnabled());
    QCOMPARE(dialog.findChildren<QToolButton*>().size(), qsizetype(26));
    ui.LetterButtons[25]->click();  // Z
    ui.LetterButtons[23]->click();  // X
    QVERIFY(ui.cmdOK->isEnabled());
    // Letters come back in both cases and sorted, whatever the click order: Z then X gives "XxZz".
    QCOMPARE(dialog.SelectedLetters(), std::string("XxZz"));
    // A second click on each button takes its letter off again, leaving none.
    ui.LetterButtons[25]->click();
    ui.LetterButtons[23]->click();
    QVERIFY(!ui.cmdOK->isEnabled());
    QCOMPARE(dialog.Options().digitsAfter, 3);
    // The width is the digits before the point, plus the digits after, plus the point: 3 + 3 + 1 =
    // 7, where the defaults give %#8.4f.
    QCOMPARE(dialog.BuildFormatString(), QStringLiteral("%#7.3f"));
  }

  void wordFormatTryAndStart() {
    TWordFormat dialog{WordFormatOptions()};
    const testing::WordFormatControls ui(&dialog);
    dialog.show();
    // The try box starts with a sample value, which formats as 1.2340 under the defaults.
    ui.cmdTry->click();
    QCOMPARE(ui.lblTry->text(), QStringLiteral("1.2340"));
    ui.txtTry->setText(QStringLiteral("-0"));
    ui.ckNoDecIfZero->setChecked(true);
    ui.cmdTry->click();
    // Negative zero is not treated as zero, so the no-decimal-on-zero option leaves "-0" as
    // "-.0000".
    QCOMPARE(ui.lblTry->text(), QStringLiteral("-.0000"));
    ui.txtTry->setText(QStringLiteral("abc"));
    ui.cmdTry->click();
    // Text that is not a number leaves the previous result on the label.
    QCOMPARE(ui.lblTry->text(), QStringLiteral("-.0000"));

    QSignalSpy start(&dialog, &TWordFormat::startRequested);
    ui.LetterButtons[0]->click();
    // One letter is enough to enable OK. Start is emitted, and the window stays open.
    ui.cmdOK->click();
    QCOMPARE(start.count(), 1);
    QVERIFY(dialog.isVisible());
    ui.txtDPart->clear();
    // An empty digits-after box falls back to 4 rather than 0.
    QCOMPARE(dialog.Options().digitsAfter, 4);
    QTest::keyClicks(ui.txtIPart, "x");
    // The letter is rejected, and the box keeps its value of 3.
    QCOMPARE(ui.txtIPart->text(), QStringLiteral("3"));
  }

  void resequenceOptionsRoundTrip() {
    ResequenceOptions stored;
    stored.increment = 5;
    stored.startNumber = 100;
    stored.startAtBlock = 3;
    stored.digits = 5;
    stored.sequenceEvery = 2;
    stored.blankAfter = true;
    stored.toolChangesOnly = true;
    stored.skipBlocksStartingWith = true;
    stored.skipCharacters = "%O";
    // The second argument shows up as NumberBlocks(), and every stored option must read back
    // unchanged through the widgets.
    TReseq window(stored, true);
    const testing::ReseqControls ui(&window);
    const ResequenceOptions o = window.Options();
    QCOMPARE(o.increment, 5);
    QCOMPARE(o.startNumber, 100);
    QCOMPARE(o.startAtBlock, 3);
    QCOMPARE(o.digits, 5);
    QCOMPARE(o.sequenceEvery, 2);
    QVERIFY(o.blankAfter && o.toolChangesOnly && o.skipBlocksStartingWith);
    QVERIFY(!o.suppressLeadingZeros && !o.skipComments && !o.skipEmptyBlocks);
    QCOMPARE(o.skipCharacters, std::string("%O"));
    QVERIFY(window.NumberBlocks());
    QTest::keyClicks(ui.txtNoSeqChars, " ;");  // blanks are dropped
    // The blank is dropped and the ';' is appended: "%O" becomes "%O;".
    QCOMPARE(window.Options().skipCharacters, std::string("%O;"));
  }

  void resequenceButtonsNormaliseAndRequest() {
    TReseq window{ResequenceOptions(), false};
    const testing::ReseqControls ui(&window);
    // Once the document reports a selection, the selected-blocks option reads true.
    window.SetDocumentHasSelection(true);
    window.show();
    QVERIFY(window.SelectedBlocksOnly());
    QSignalSpy saved(&window, &TReseq::optionsSaved);
    QSignalSpy renumber(&window, &TReseq::renumberRequested);

    ui.txtNumDigits->clear();
    ui.txtStartNum->clear();
    ui.cmdReseq->click();  // no digits: nothing happens
    QCOMPARE(renumber.count(), 0);
    // Even when nothing is renumbered, the empty start number box is filled in with 0.
    QCOMPARE(ui.txtStartNum->text(), QStringLiteral("0"));

    ui.txtSkipNum->clear();
    ui.txtStartBlockNum->clear();
    ui.txtIncrement->clear();
    ui.cmdRemove->click();  // Remove Only works without digits
    QCOMPARE(renumber.count(), 1);
    QCOMPARE(renumber.at(0).at(0).toBool(), true);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(ui.txtNumDigits->text(), QStringLiteral("4"));
    QCOMPARE(ui.txtSkipNum->text(), QStringLiteral("0"));
    QCOMPARE(ui.txtStartBlockNum->text(), QStringLiteral("1"));
    QCOMPARE(window.Options().increment, 0);  // Increment is not normalised
    // The settings keep the boxes as typed, the empty Increment too.
    const std::array<std::string, 5> typed{"", "0", "1", "4", "0"};
    QVERIFY(window.NumberTexts() == typed);

    ui.cmdReseq->click();
    QCOMPARE(renumber.count(), 2);
    QCOMPARE(renumber.at(1).at(0).toBool(), false);

    QSignalSpy closing(&window, &TReseq::closeClicked);
    ui.cmdClose->click();
    QCOMPARE(closing.count(), 1);
    // Each button that acted saved the options once: Remove, Resequence and Close give 3.
    QCOMPARE(saved.count(), 3);
    QVERIFY(!window.isVisible());
  }

  void removeCommentsOptionsAndClose() {
    RemoveCommentsOptions stored;
    stored.flags = RemoveCommentBlocks | TabStartsComment;
    stored.commentChars = "(;";
    TCommentProc window(stored, false);
    const testing::CommentControls ui(&window);
    window.show();
    QVERIFY(!ui.ckSelectedOnly->isEnabled());
    QCOMPARE(window.Options().flags, RemoveCommentBlocks | TabStartsComment);
    // The blank and the tab are dropped and ':' is appended, so "(;" becomes "(;:".
    QTest::keyClicks(ui.txtComments, " :\t");
    QCOMPARE(window.Options().commentChars, std::string("(;:"));
    QSignalSpy start(&window, &TCommentProc::startRequested);
    ui.cmdOK->click();
    QCOMPARE(start.count(), 1);
    QVERIFY(window.isVisible());
    QSignalSpy store(&window, &TCommentProc::optionsToStore);
    ui.cmdClose->click();
    // Close hands the options back for storing exactly once.
    QCOMPARE(store.count(), 1);

    // The conversational flag disables the comment characters and the tab option, while the
    // selection still turns selected-blocks on.
    TCommentProc conversational(RemoveCommentsOptions(), true);
    const testing::CommentControls conversationalUi(&conversational);
    conversational.SetDocumentHasSelection(true);
    conversational.show();
    QVERIFY(!conversationalUi.txtComments->isEnabled());
    QVERIFY(!conversationalUi.optTabComments->isEnabled());
    QVERIFY(conversational.SelectedBlocksOnly());
  }
};

QTEST_MAIN(EditingDialogsTest)
#include "editing_dialogs_test.moc"
