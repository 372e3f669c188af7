#pragma once
// The Resequence tool window: the stored renumbering options and the choices
// of one run. It stays open (modeless, on top) for any number of runs on
// whichever document is active; the document side renumbers on its signals.
#include <QDialog>
#include <array>
#include <string>

#include "editing/dialogs/dialog_texts.h"
#include "editing/engines/resequence.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvelle {

class TReseq : public QDialog {
  Q_OBJECT
 public:
  // `stored`: the stored options of the active document (the number boxes,
  // the check boxes and the character list); `numberBlocks`: the run's last
  // Number Blocks state, or true for a conversational document.
  TReseq(const ResequenceOptions& stored, bool numberBlocks, QWidget* parent = nullptr,
         const WindowServices& texts = ProgramServices());

  // Whether the active document has a selection when the window is shown:
  // Selected Blocks Only starts checked exactly then.
  void SetDocumentHasSelection(bool hasSelection) { hasSelection_ = hasSelection; }

  // The options as the boxes stand (a box that is no number reads 0), with
  // Number Blocks; `lines` is left to ResequenceLineRange.
  ResequenceOptions Options() const;
  bool NumberBlocks() const;
  bool StartAtCursor() const;
  bool SelectedBlocksOnly() const;
  // The five number boxes as typed (Increment, Starting Number, Start at
  // Block, Number of Digits, Sequence Every): the settings keep the texts.
  std::array<std::string, 5> NumberTexts() const;

 signals:
  // Store Options() for the active document (Add / Change, Remove Only, Close).
  void optionsSaved();
  // Renumber the active document with Options() (or strip the numbers only).
  void renumberRequested(bool removeOnly);
  // Close was pressed: the run's Number Blocks state is NumberBlocks() unless
  // the active document is conversational.
  void closeClicked();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Controls, named as the handlers know them.
  QLabel* lblIncrement = nullptr;
  QLineEdit* txtIncrement = nullptr;
  QLabel* lblStartNum = nullptr;
  QLineEdit* txtStartNum = nullptr;
  QLabel* lblStartBlockNum = nullptr;
  QLineEdit* txtStartBlockNum = nullptr;
  QLabel* lblNumDigits = nullptr;
  QLineEdit* txtNumDigits = nullptr;
  QLabel* lblSkipNum = nullptr;
  QLineEdit* txtSkipNum = nullptr;
  QCheckBox* ckNoSeqChars = nullptr;
  QLineEdit* txtNoSeqChars = nullptr;
  QCheckBox* ckStartCursor = nullptr;
  QCheckBox* ckSelected = nullptr;
  QCheckBox* ckSuppressLeading = nullptr;
  QCheckBox* ckTCOnly = nullptr;
  QCheckBox* ckNoComments = nullptr;
  QCheckBox* ckNoBlanks = nullptr;
  QCheckBox* ckBlankAfter = nullptr;
  QCheckBox* ckSerialize = nullptr;
  QPushButton* cmdReseq = nullptr;
  QPushButton* cmdRemove = nullptr;
  QPushButton* cmdClose = nullptr;

  void TranslateCaptions(const WindowServices& texts);
  void SaveOptions();
  void cmdReseqClick();
  void cmdRemoveClick();
  void cmdCloseClick();

  bool hasSelection_ = false;
};

}  // namespace corvelle
