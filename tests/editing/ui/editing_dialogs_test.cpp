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

using namespace corvelle;

class EditingDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void endOfBlockButtonsFollowTheCharacter() {
    Teob dialog(';', 2);
    QVERIFY(dialog.cmdAddEOB->isEnabled());
    QVERIFY(dialog.cmdCRLF->isEnabled());
    QVERIFY(!dialog.cmdDelEOB->isEnabled());  // two lines only
    dialog.txtEOBChar->clear();
    QVERIFY(!dialog.cmdAddEOB->isEnabled());
    QVERIFY(!dialog.cmdDelEOB->isEnabled());
    QTest::keyClicks(dialog.txtEOBChar, "$");
    QVERIFY(dialog.cmdDelEOB->isEnabled());
    QCOMPARE(dialog.EobChar(), '$');

    Teob none('\0', 10);
    QVERIFY(none.txtEOBChar->text().isEmpty());
    QVERIFY(!none.cmdAddEOB->isEnabled());
    none.cmdClose->click();
    QCOMPARE(none.EobChar(), '\0');
    QVERIFY(!none.ChosenCommand().has_value());
  }

  void endOfBlockCommandIsHandedBack() {
    Teob dialog(';', 10);
    dialog.show();
    dialog.cmdCRLF->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.ChosenCommand() == EobMode::BreakAfter);
  }

  void languageTextsReplaceCaptions() {
    struct Texts : WindowServices {
      QString TranslatedText(int n) const override {
        return n == 172 ? QStringLiteral("Anfuegen") : QString();
      }
    } texts;
    Teob dialog(';', 10, nullptr, texts);
    QCOMPARE(dialog.cmdAddEOB->text(), QStringLiteral("Anfuegen"));
    QCOMPARE(dialog.cmdDelEOB->text(), QStringLiteral("Remove EOB Characters"));
  }

  void blanksSelectedOnlyFollowsTheSelection() {
    TBlanks without(false);
    QVERIFY(!without.cbSelOnly->isEnabled());
    QVERIFY(!without.SelectedBlocksOnly());
    TBlanks with(true);
    QVERIFY(with.SelectedBlocksOnly());
    with.cmdRemoveBlankLines->click();
    QVERIFY(with.ChosenCommand() == BlanksCommand::RemoveBlankLines);
  }

  void deleteColumnBoxesAndStart() {
    Tdelcolumn dialog(false);
    QVERIFY(!dialog.ckSelectedOnly->isEnabled());
    dialog.txtStartCol->clear();
    QVERIFY(!dialog.cmdStart->isEnabled());
    QTest::keyClicks(dialog.txtStartCol, "5x");  // letters cannot be typed
    QCOMPARE(dialog.txtStartCol->text(), QStringLiteral("5"));
    QVERIFY(dialog.cmdStart->isEnabled());
    QTest::keyClicks(dialog.txtEndCol, "2");
    QCOMPARE(dialog.StartColumn(), 5);
    QCOMPARE(dialog.EndColumn(), 2);
    QSignalSpy start(&dialog, &Tdelcolumn::startRequested);
    dialog.show();
    dialog.cmdStart->click();
    QCOMPARE(start.count(), 1);
    QVERIFY(dialog.isVisible());  // stays open for another range

    Tdelcolumn selected(true);
    QVERIFY(selected.SelectedBlocksOnly());
    selected.show();
    selected.cmdStart->click();
    QVERIFY(!selected.isVisible());
  }

  void wordFormatLettersEnableStart() {
    WordFormatOptions stored;
    stored.digitsAfter = 3;
    TWordFormat dialog(stored);
    dialog.show();
    QVERIFY(!dialog.cmdOK->isEnabled());
    QCOMPARE(dialog.LetterButtons.size(), 26);
    dialog.LetterButtons[25]->click();  // Z
    dialog.LetterButtons[23]->click();  // X
    QVERIFY(dialog.cmdOK->isEnabled());
    QCOMPARE(dialog.SelectedLetters(), std::string("XxZz"));
    dialog.LetterButtons[25]->click();
    dialog.LetterButtons[23]->click();
    QVERIFY(!dialog.cmdOK->isEnabled());
    QCOMPARE(dialog.Options().digitsAfter, 3);
    QCOMPARE(dialog.BuildFormatString(), QStringLiteral("%#7.3f"));
  }

  void wordFormatTryAndStart() {
    TWordFormat dialog{WordFormatOptions()};
    dialog.show();
    dialog.cmdTry->click();
    QCOMPARE(dialog.lblTry->text(), QStringLiteral("1.2340"));
    dialog.txtTry->setText(QStringLiteral("-0"));
    dialog.ckNoDecIfZero->setChecked(true);
    dialog.cmdTry->click();
    QCOMPARE(dialog.lblTry->text(), QStringLiteral("-.0000"));
    dialog.txtTry->setText(QStringLiteral("abc"));
    dialog.cmdTry->click();
    QCOMPARE(dialog.lblTry->text(), QStringLiteral("-.0000"));

    QSignalSpy start(&dialog, &TWordFormat::startRequested);
    dialog.LetterButtons[0]->click();
    dialog.cmdOK->click();
    QCOMPARE(start.count(), 1);
    QVERIFY(dialog.isVisible());
    dialog.txtDPart->clear();
    QCOMPARE(dialog.Options().digitsAfter, 4);
    QTest::keyClicks(dialog.txtIPart, "x");
    QCOMPARE(dialog.txtIPart->text(), QStringLiteral("3"));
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
    TReseq window(stored, true);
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
    QTest::keyClicks(window.txtNoSeqChars, " ;");  // blanks are dropped
    QCOMPARE(window.Options().skipCharacters, std::string("%O;"));
  }

  void resequenceButtonsNormaliseAndRequest() {
    TReseq window{ResequenceOptions(), false};
    window.SetDocumentHasSelection(true);
    window.show();
    QVERIFY(window.SelectedBlocksOnly());
    QSignalSpy saved(&window, &TReseq::optionsSaved);
    QSignalSpy renumber(&window, &TReseq::renumberRequested);

    window.txtNumDigits->clear();
    window.txtStartNum->clear();
    window.cmdReseq->click();  // no digits: nothing happens
    QCOMPARE(renumber.count(), 0);
    QCOMPARE(window.txtStartNum->text(), QStringLiteral("0"));

    window.txtSkipNum->clear();
    window.txtStartBlockNum->clear();
    window.txtIncrement->clear();
    window.cmdRemove->click();  // Remove Only works without digits
    QCOMPARE(renumber.count(), 1);
    QCOMPARE(renumber.at(0).at(0).toBool(), true);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(window.txtNumDigits->text(), QStringLiteral("4"));
    QCOMPARE(window.txtSkipNum->text(), QStringLiteral("0"));
    QCOMPARE(window.txtStartBlockNum->text(), QStringLiteral("1"));
    QCOMPARE(window.Options().increment, 0);  // Increment is not normalised

    window.cmdReseq->click();
    QCOMPARE(renumber.count(), 2);
    QCOMPARE(renumber.at(1).at(0).toBool(), false);

    QSignalSpy closing(&window, &TReseq::closeClicked);
    window.cmdClose->click();
    QCOMPARE(closing.count(), 1);
    QCOMPARE(saved.count(), 3);
    QVERIFY(!window.isVisible());
  }

  void removeCommentsOptionsAndClose() {
    RemoveCommentsOptions stored;
    stored.flags = RemoveCommentBlocks | TabStartsComment;
    stored.commentChars = "(;";
    TCommentProc window(stored, false);
    window.show();
    QVERIFY(!window.ckSelectedOnly->isEnabled());
    QCOMPARE(window.Options().flags, RemoveCommentBlocks | TabStartsComment);
    QTest::keyClicks(window.txtComments, " :\t");
    QCOMPARE(window.Options().commentChars, std::string("(;:"));
    QSignalSpy start(&window, &TCommentProc::startRequested);
    window.cmdOK->click();
    QCOMPARE(start.count(), 1);
    QVERIFY(window.isVisible());
    QSignalSpy store(&window, &TCommentProc::optionsToStore);
    window.cmdClose->click();
    QCOMPARE(store.count(), 1);

    TCommentProc conversational(RemoveCommentsOptions(), true);
    conversational.SetDocumentHasSelection(true);
    conversational.show();
    QVERIFY(!conversational.txtComments->isEnabled());
    QVERIFY(!conversational.optTabComments->isEnabled());
    QVERIFY(conversational.SelectedBlocksOnly());
  }
};

QTEST_MAIN(EditingDialogsTest)
#include "editing_dialogs_test.moc"
