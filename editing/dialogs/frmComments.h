#pragma once
// The Remove Comments tool window: the characters that start comments and
// what to remove. It stays open (modeless, on top); Start asks the document
// side to run the engine on the active document, and closing asks it to
// store the options.
#include <QDialog>
#include <string>

#include "editing/dialogs/dialog_texts.h"
#include "editing/engines/remove_comments.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvelle {

class TCommentProc : public QDialog {
  Q_OBJECT
 public:
  // `stored`: the stored options of the active document (flags 1, 2 and 4,
  // and the comment characters); `conversational`: the active document is a
  // conversational program, whose comments always start with ';'.
  TCommentProc(const RemoveCommentsOptions& stored, bool conversational, QWidget* parent = nullptr,
               const WindowServices& texts = ProgramServices());

  void SetDocumentHasSelection(bool hasSelection) { hasSelection_ = hasSelection; }

  // Flags 1, 2 and 4 and the characters as the controls stand; the
  // conversational flag and the line range are the document side's.
  RemoveCommentsOptions Options() const;
  bool SelectedBlocksOnly() const;

 signals:
  void startRequested();
  // The window closes (any way): store Options() for the active document.
  void optionsToStore();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Controls, named as the handlers know them.
  QGroupBox* frame1 = nullptr;
  QLabel* lblComments = nullptr;
  QLineEdit* txtComments = nullptr;
  QCheckBox* optTabComments = nullptr;
  QCheckBox* optRemoveCmtLines = nullptr;
  QCheckBox* optRemoveCmtStrings = nullptr;
  QCheckBox* ckSelectedOnly = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdClose = nullptr;

  void TranslateCaptions(const WindowServices& texts);

  bool hasSelection_ = false;
};

}  // namespace corvelle
