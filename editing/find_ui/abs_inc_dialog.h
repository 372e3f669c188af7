#pragma once
// The Absolute <-> Incremental dialog: converts the X, Y and Z words of the
// selected blocks of the document handed to it, from a start position found
// in the blocks above the selection. Shown modally; the conversion replaces
// the selection in one undoable edit.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "appcore/window_services.h"
#include "editing/engines/abs_inc.h"
#include "editing/find_ui/find_ui_support.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QsciScintilla;

namespace corvelle {

// What the dialog needs of the program around it.
struct AbsIncEnvironment {
  DialogPlace* place = nullptr;
  // The warning bits of the settings: 4 asks to save before the change, 8
  // reports circle and dwell blocks after it.
  int warnInfo = 0;
  // Asks to save the modified document; false when the user cancels.
  std::function<bool()> confirmSave;
  QString messageCaption;
  // Texts, messages; nullptr: the program's.
  const WindowServices* services = nullptr;
};

class TAbsIncL : public QDialog {
  Q_OBJECT
 public:
  // Widens the editor's selection to whole lines and works out the start
  // position; a selection holding G90 or G91 is refused at once (the message
  // shows and Convert stays disabled).
  TAbsIncL(QsciScintilla* editor, const NcContext& context, AbsIncEnvironment environment,
           QWidget* parent = nullptr);

  void optAbsToIncClick();
  void cmdOkClick();
  void cmdCloseClick();
  void TranslateCaptions();

  // The text of the last message the dialog showed.
  const QString& LastMessage() const { return messageText_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // Controls, named as the handlers know them.
  QGroupBox* boxOp = nullptr;
  QRadioButton* optAbsToInc = nullptr;
  QRadioButton* optIncToAbs = nullptr;
  QGroupBox* boxOpts = nullptr;
  QCheckBox* cbG9091start = nullptr;
  QCheckBox* cbG9091end = nullptr;
  QLabel* lblDass = nullptr;
  QLineEdit* txtDass = nullptr;  // the spinner's read-only text
  QSpinBox* updnDass = nullptr;
  QGroupBox* boxCurrPos = nullptr;
  QLabel* lblX = nullptr;
  QLabel* lblY = nullptr;
  QLabel* lblZ = nullptr;
  QLineEdit* txtCurrX = nullptr;
  QLineEdit* txtCurrY = nullptr;
  QLineEdit* txtCurrZ = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdClose = nullptr;

  const WindowServices& Services() const {
    return environment_.services ? *environment_.services : ProgramServices();
  }
  void FindStartPosition(int firstLine);
  void FillBoxes(const AbsIncStart& start);
  std::array<QLineEdit*, 3> Boxes() const { return {txtCurrX, txtCurrY, txtCurrZ}; }
  void updnDassChange();

  QsciScintilla* editor_;
  NcContext context_;
  AbsIncEnvironment environment_;
  QString messageText_;
  int firstLine_ = 0;
  std::array<QString, 3> foundTexts_;
};

}  // namespace corvelle
