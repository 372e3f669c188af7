#pragma once
// The Delete by Column dialog: the column range and whether only the
// selected lines change. Start asks the document window to delete; the
// dialog stays open for another range unless only selected lines changed.
#include <QDialog>

#include "editing/dialogs/dialog_texts.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvelle {

class Tdelcolumn : public QDialog {
  Q_OBJECT
 public:
  explicit Tdelcolumn(bool hasSelection, QWidget* parent = nullptr,
                      const WindowServices& texts = ProgramServices());

  // The start box as a number (0 when empty) and the end box (0 when empty:
  // the start column only), as DeleteColumnOptions takes them.
  int StartColumn() const;
  int EndColumn() const;
  bool SelectedBlocksOnly() const;

 signals:
  // The document window deletes the columns now (StartColumn, EndColumn,
  // SelectedBlocksOnly).
  void startRequested();

 private:
  // Controls, named as the handlers know them.
  QLabel* Label1 = nullptr;
  QLineEdit* txtStartCol = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* txtEndCol = nullptr;
  QCheckBox* ckSelectedOnly = nullptr;
  QPushButton* cmdStart = nullptr;
  QPushButton* cmdClose = nullptr;

  void TranslateCaptions(const WindowServices& texts);
  void cmdStartClick();
};

}  // namespace corvelle
