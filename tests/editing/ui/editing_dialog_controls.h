/*
 * Bundles, for each editing dialog, pointers to its child widgets found by object name, so tests
 * can click and type into them without the dialogs exposing those widgets as members. Each struct
 * takes a dialog pointer and looks up all of its controls once, in its constructor, through
 * NamedChild or NamedChildren. It keeps the dialog pointer for operator->, which forwards calls to
 * the dialog itself. The structs delete nothing they hold, so the dialog must outlive them, and
 * the pointers show the widget tree as it stood at construction.
 */
#pragma once
// The editing dialogs' controls as their tests reach them: by the names the
// dialogs give them.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <array>

#include "editing/dialogs/blanks_dialog.h"
#include "editing/dialogs/delete_column_dialog.h"
#include "editing/dialogs/end_of_block_dialog.h"
#include "editing/dialogs/frmComments.h"
#include "editing/dialogs/frmReseq.h"
#include "editing/dialogs/word_format_dialog.h"
#include "tests/support/named_child.h"

namespace corvelle::testing {

// Controls of the end-of-block dialog: the character box and its four buttons.
struct EobControls {
  explicit EobControls(Teob* d)
      : dialog(d),
        txtEOBChar(NamedChild<QLineEdit>(d, "txtEOBChar")),
        cmdAddEOB(NamedChild<QPushButton>(d, "cmdAddEOB")),
        cmdDelEOB(NamedChild<QPushButton>(d, "cmdDelEOB")),
        cmdCRLF(NamedChild<QPushButton>(d, "cmdCRLF")),
        cmdClose(NamedChild<QPushButton>(d, "cmdClose")) {}
  // Lets a controls object stand in for the dialog, so calls like ui->EobChar() reach the dialog
  // directly.
  Teob* operator->() const { return dialog; }

  Teob* dialog;
  QLineEdit* txtEOBChar;
  // In the tests, clicking cmdCRLF accepts the dialog and records EobMode::BreakAfter as its
  // command.
  QPushButton *cmdAddEOB, *cmdDelEOB, *cmdCRLF, *cmdClose;
};

// Controls of the blanks dialog; cbSelOnly is the selected-blocks option, which the dialog
// disables when no selection exists.
struct BlanksControls {
  explicit BlanksControls(TBlanks* d)
      : dialog(d),
        cbSelOnly(NamedChild<QCheckBox>(d, "cbSelOnly")),
        cmdInsert(NamedChild<QPushButton>(d, "cmdInsert")),
        cmdRemove(NamedChild<QPushButton>(d, "cmdRemove")),
        cmdRemoveBlankLines(NamedChild<QPushButton>(d, "cmdRemoveBlankLines")),
        cmdCancel(NamedChild<QPushButton>(d, "cmdCancel")) {}
  TBlanks* operator->() const { return dialog; }

  TBlanks* dialog;
  QCheckBox* cbSelOnly;
  QPushButton *cmdInsert, *cmdRemove, *cmdRemoveBlankLines, *cmdCancel;
};

struct DeleteColumnControls {
  explicit DeleteColumnControls(Tdelcolumn* d)
      : dialog(d),
        txtStartCol(NamedChild<QLineEdit>(d, "txtStartCol")),
        txtEndCol(NamedChild<QLineEdit>(d, "txtEndCol")),
        ckSelectedOnly(NamedChild<QCheckBox>(d, "ckSelectedOnly")),
        cmdStart(NamedChild<QPushButton>(d, "cmdStart")),
        cmdClose(NamedChild<QPushButton>(d, "cmdClose")) {}
  Tdelcolumn* operator->() const { return dialog; }

  Tdelcolumn* dialog;
  // The column boxes accept digits only, and the dialog takes an end column below the start column
  // as typed.
  QLineEdit *txtStartCol, *txtEndCol;
  QCheckBox* ckSelectedOnly;
  QPushButton *cmdStart, *cmdClose;
};

// Controls of the word-format dialog: the try row, the letter buttons, the number layout boxes and
// the two buttons.
struct WordFormatControls {
  explicit WordFormatControls(TWordFormat* d)
      : dialog(d),
        cmdTry(NamedChild<QPushButton>(d, "cmdTry")),
        txtTry(NamedChild<QLineEdit>(d, "txtTry")),
        lblTry(NamedChild<QLabel>(d, "lblTry")),
        LetterButtons(NamedChildren<QToolButton, 26>(d, "butLetters")),
        ckNoDecIfZero(NamedChild<QCheckBox>(d, "ckNoDecIfZero")),
        txtIPart(NamedChild<QLineEdit>(d, "txtIPart")),
        txtDPart(NamedChild<QLineEdit>(d, "txtDPart")),
        txtDAss(NamedChild<QLineEdit>(d, "txtDAss")),
        cmdOK(NamedChild<QPushButton>(d, "cmdOK")),
        cmdClose(NamedChild<QPushButton>(d, "cmdClose")) {}
  TWordFormat* operator->() const { return dialog; }

  TWordFormat* dialog;
  QPushButton* cmdTry;
  QLineEdit* txtTry;
  QLabel* lblTry;
  // A (index 0) to Z.
  std::array<QToolButton*, 26> LetterButtons;
  QCheckBox* ckNoDecIfZero;
  QLineEdit *txtIPart, *txtDPart, *txtDAss;
  QPushButton *cmdOK, *cmdClose;
};

// Controls of the resequence window: five number boxes, the skip-characters box, five options and
// three buttons.
struct ReseqControls {
  explicit ReseqControls(TReseq* d)
      : dialog(d),
        txtIncrement(NamedChild<QLineEdit>(d, "txtIncrement")),
        txtStartNum(NamedChild<QLineEdit>(d, "txtStartNum")),
        txtStartBlockNum(NamedChild<QLineEdit>(d, "txtStartBlockNum")),
        txtNumDigits(NamedChild<QLineEdit>(d, "txtNumDigits")),
        txtSkipNum(NamedChild<QLineEdit>(d, "txtSkipNum")),
        txtNoSeqChars(NamedChild<QLineEdit>(d, "txtNoSeqChars")),
        ckSelected(NamedChild<QCheckBox>(d, "ckSelected")),
        ckSuppressLeading(NamedChild<QCheckBox>(d, "ckSuppressLeading")),
        ckNoComments(NamedChild<QCheckBox>(d, "ckNoComments")),
        ckBlankAfter(NamedChild<QCheckBox>(d, "ckBlankAfter")),
        ckSerialize(NamedChild<QCheckBox>(d, "ckSerialize")),
        cmdReseq(NamedChild<QPushButton>(d, "cmdReseq")),
        cmdRemove(NamedChild<QPushButton>(d, "cmdRemove")),
        cmdClose(NamedChild<QPushButton>(d, "cmdClose")) {}
  TReseq* operator->() const { return dialog; }

  TReseq* dialog;
  // These are declared in the order NumberTexts() returns their texts in the tests: increment,
  // start number, start block, digits, skip.
  QLineEdit *txtIncrement, *txtStartNum, *txtStartBlockNum, *txtNumDigits, *txtSkipNum;
  // Feeds skipCharacters in the options; blanks typed here are left out of it.
  QLineEdit* txtNoSeqChars;
  QCheckBox *ckSelected, *ckSuppressLeading, *ckNoComments, *ckBlankAfter, *ckSerialize;
  QPushButton *cmdReseq, *cmdRemove, *cmdClose;
};

// Controls of the remove-comments window. In conversational mode the dialog disables txtComments
// and optTabComments.
struct CommentControls {
  explicit CommentControls(TCommentProc* d)
      : dialog(d),
        txtComments(NamedChild<QLineEdit>(d, "txtComments")),
        optTabComments(NamedChild<QCheckBox>(d, "optTabComments")),
        optRemoveCmtLines(NamedChild<QCheckBox>(d, "optRemoveCmtLines")),
        optRemoveCmtStrings(NamedChild<QCheckBox>(d, "optRemoveCmtStrings")),
        ckSelectedOnly(NamedChild<QCheckBox>(d, "ckSelectedOnly")),
        cmdOK(NamedChild<QPushButton>(d, "cmdOK")),
        cmdClose(NamedChild<QPushButton>(d, "cmdClose")) {}
  TCommentProc* operator->() const { return dialog; }

  TCommentProc* dialog;
  QLineEdit* txtComments;
  QCheckBox *optTabComments, *optRemoveCmtLines, *optRemoveCmtStrings, *ckSelectedOnly;
  QPushButton *cmdOK, *cmdClose;
};

}  // namespace corvelle::testing
