/*
 * Builds a tool dialog that offers three blank-handling commands and records which one the user
 * picks. Each command button stores its BlanksCommand through Choose and accepts the dialog. Close
 * rejects it and leaves ChosenCommand empty. The caller reads ChosenCommand and SelectedBlocksOnly
 * once the dialog has closed.
 */
#include "editing/dialogs/blanks_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace corvelle {

TBlanks::TBlanks(bool hasSelection, QWidget* parent, const WindowServices& texts)
    : QDialog(parent, Qt::Tool) {
  setProperty("HelpContext", 50);  // F1: the program commands help page
  setWindowTitle(QStringLiteral("Insert or Remove Blanks"));
  cbSelOnly = NamedControl<QCheckBox>("cbSelOnly", QStringLiteral("Selected Blocks Only"), this);
  cmdInsert = NamedControl<QPushButton>("cmdInsert", QStringLiteral("Insert Blanks"), this);
  // The two example labels show one block with and without blanks. TranslateCaptions leaves them
  // alone, so they read the same in every language.
  lblInsert = NamedControl<QLabel>("lblInsert", QStringLiteral("N120  X2.2  Z5.0  F50."), this);
  cmdRemove = NamedControl<QPushButton>("cmdRemove", QStringLiteral("Remove Blanks"), this);
  lblRemove = NamedControl<QLabel>("lblRemove", QStringLiteral("N120X2.2Z5.0F50."), this);
  cmdRemoveBlankLines =
      NamedControl<QPushButton>("cmdRemoveBlankLines", QStringLiteral("Remove Blank Lines"), this);
  cmdCancel = NamedControl<QPushButton>("cmdCancel", QStringLiteral("Close"), this);
  cmdCancel->setDefault(true);

  auto* layout = new QGridLayout(this);
  layout->addWidget(cbSelOnly, 0, 0, 1, 2);
  layout->addWidget(cmdInsert, 1, 0);
  layout->addWidget(lblInsert, 1, 1);
  layout->addWidget(cmdRemove, 2, 0);
  layout->addWidget(lblRemove, 2, 1);
  layout->addWidget(cmdRemoveBlankLines, 3, 0);
  layout->addWidget(cmdCancel, 4, 1);

  TranslateCaptions(texts);
  // The box starts checked exactly when there is a selection and can be changed only then; with no
  // selection it stays disabled and unchecked.
  cbSelOnly->setChecked(hasSelection);
  cbSelOnly->setEnabled(hasSelection);

  connect(cmdInsert, &QPushButton::clicked, this, [this] { Choose(BlanksCommand::InsertBlanks); });
  connect(cmdRemove, &QPushButton::clicked, this, [this] { Choose(BlanksCommand::RemoveBlanks); });
  connect(cmdRemoveBlankLines, &QPushButton::clicked, this,
          [this] { Choose(BlanksCommand::RemoveBlankLines); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TBlanks::SelectedBlocksOnly() const {
  // Requiring the box to be enabled keeps the answer false whenever the dialog was opened without
  // a selection, whatever its checked state.
  return cbSelOnly->isEnabled() && cbSelOnly->isChecked();
}

void TBlanks::TranslateCaptions(const WindowServices& texts) {
  TranslateText(texts, 300, cmdCancel);
  TranslateText(texts, 307, cmdInsert);
  TranslateText(texts, 308, cmdRemove);
  TranslateText(texts, 336, cmdRemoveBlankLines);
  TranslateText(texts, 155, cbSelOnly);
  TranslateTitle(texts, 112, this);
}

void TBlanks::Choose(BlanksCommand command) {
  // The command is stored before accept, so it is already set when the caller reads the dialog's
  // result.
  chosen_ = command;
  accept();
}

}  // namespace corvelle
