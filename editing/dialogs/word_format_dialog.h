#pragma once
// The Word Format dialog: the address letters to format, the ten number
// options, and a Try button that formats a sample number with them. Start
// asks the document window to run the engine; the dialog stays open so that
// further letters can be formatted in turn.
#include <QDialog>
#include <QList>
#include <string>

#include "editing/dialogs/dialog_texts.h"
#include "editing/engines/word_format.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace corvelle {

class TWordFormat : public QDialog {
  Q_OBJECT
 public:
  // `options`: the ten stored slots of the document's file type.
  // `decimalSeparator`: the user's, for the Try sample.
  explicit TWordFormat(const WordFormatOptions& options, QWidget* parent = nullptr,
                       const WindowServices& texts = ProgramServices(),
                       char decimalSeparator = '.');

  // The options as the controls stand, as they are stored after Start
  // (digit boxes that are empty read 3, 4 and 0).
  WordFormatOptions Options() const;
  // The chosen letters in upper and lower case, alphabetical: "XxZz".
  std::string SelectedLetters() const;
  QString BuildFormatString() const;
  bool AnyLetterDown() const;

 signals:
  // The document window formats the words now (Options, SelectedLetters)
  // and then stores Options for the file type.
  void startRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Controls, named as the handlers know them.
  QPushButton* cmdTry = nullptr;
  QLineEdit* txtTry = nullptr;
  QLabel* lblEqual = nullptr;
  QLabel* lblTry = nullptr;
  QLabel* lblLetters = nullptr;
  QList<QToolButton*> LetterButtons;
  QCheckBox* ckDLead = nullptr;
  QCheckBox* ckDyn = nullptr;
  QCheckBox* ckDTrail = nullptr;
  QCheckBox* ckOneAfter = nullptr;
  QCheckBox* ckOneBefore = nullptr;
  QCheckBox* ckNoDecIfZero = nullptr;
  QCheckBox* ckPlus = nullptr;
  QLabel* lblIPart = nullptr;
  QLabel* lblDPart = nullptr;
  QLabel* lblDAss = nullptr;
  QLineEdit* txtIPart = nullptr;
  QLineEdit* txtDPart = nullptr;
  QLineEdit* txtDAss = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdClose = nullptr;

  void TranslateCaptions(const WindowServices& texts);
  QToolButton* AddLetterButton(int index, QWidget* panel);
  void UpdateStart();
  void cmdTryClick();

  char decimalSeparator_;
};

}  // namespace corvelle
