#pragma once
// The End of Block dialog: the end-of-block character of the document's file
// type and the three commands on it. The dialog only collects the choice; the
// document window runs the command with the character it returns.
#include <QDialog>
#include <optional>

#include "editing/dialogs/dialog_texts.h"
#include "editing/engines/end_of_block.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvelle {

class Teob : public QDialog {
  Q_OBJECT
 public:
  // `eobChar`: the file type's character (0: none); `editorLineCount`: lines
  // of the document (Remove needs more than two at first).
  Teob(char eobChar, int editorLineCount, QWidget* parent = nullptr,
       const WindowServices& texts = ProgramServices());

  // The character in the box (0 when empty), to be stored for the file type
  // whichever button closed the dialog.
  char EobChar() const;
  // The command chosen (the dialog was accepted), or none (Close).
  std::optional<EobMode> ChosenCommand() const { return chosen_; }

 private:
  // Controls, named as the handlers know them.
  QLineEdit* txtEOBChar = nullptr;
  QPushButton* cmdAddEOB = nullptr;
  QPushButton* cmdDelEOB = nullptr;
  QPushButton* cmdCRLF = nullptr;
  QPushButton* cmdClose = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* lblEOBChar = nullptr;

  void TranslateCaptions(const WindowServices& texts);
  void txtEOBCharChange();
  void Choose(EobMode mode);

  std::optional<EobMode> chosen_;
};

}  // namespace corvelle
