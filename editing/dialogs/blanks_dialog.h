#pragma once
// The Insert or Remove Blanks dialog: three commands on the whole text or on
// the selected lines. It only collects the choice; the document window runs it.
#include <QDialog>
#include <optional>

#include "editing/dialogs/dialog_texts.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace corvelle {

enum class BlanksCommand { InsertBlanks, RemoveBlanks, RemoveBlankLines };

class TBlanks : public QDialog {
  Q_OBJECT
 public:
  // `hasSelection`: the document's editor has a selection.
  explicit TBlanks(bool hasSelection, QWidget* parent = nullptr,
                   const WindowServices& texts = ProgramServices());

  std::optional<BlanksCommand> ChosenCommand() const { return chosen_; }
  bool SelectedBlocksOnly() const;

 private:
  // Controls, named as the handlers know them.
  QCheckBox* cbSelOnly = nullptr;
  QPushButton* cmdInsert = nullptr;
  QLabel* lblInsert = nullptr;
  QPushButton* cmdRemove = nullptr;
  QLabel* lblRemove = nullptr;
  QPushButton* cmdRemoveBlankLines = nullptr;
  QPushButton* cmdCancel = nullptr;

  void TranslateCaptions(const WindowServices& texts);
  void Choose(BlanksCommand command);

  std::optional<BlanksCommand> chosen_;
};

}  // namespace corvelle
