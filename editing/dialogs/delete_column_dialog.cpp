/*
 * Builds a tool dialog that collects a column range and the selected-lines choice for deleting by
 * column, and stays open for further ranges. Start emits startRequested, and the document window
 * then reads StartColumn, EndColumn and SelectedBlocksOnly. The dialog closes itself afterwards
 * only when the deletion was limited to selected lines; Close rejects it.
 */
#include "editing/dialogs/delete_column_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace corvelle {

Tdelcolumn::Tdelcolumn(bool hasSelection, QWidget* parent, const WindowServices& texts)
    : QDialog(parent, Qt::Tool) {
  setProperty("HelpContext", 50);  // F1: the program commands help page
  setWindowTitle(QStringLiteral("Delete by Column"));
  Label1 = NamedControl<QLabel>("Label1", QStringLiteral("Delete column"), this);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // One digits-only validator serves both column boxes, and with a maximum length of 3 each box
  // holds at most 999.
  auto* digits =
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  txtStartCol = NamedControl<QLineEdit>("txtStartCol", QStringLiteral("1"), this);
  txtStartCol->setMaxLength(3);
  txtStartCol->setValidator(digits);
  Label2 = NamedControl<QLabel>("Label2", QStringLiteral("to"), this);
  txtEndCol = NamedControl<QLineEdit>("txtEndCol", this);
  txtEndCol->setMaxLength(3);
  txtEndCol->setValidator(digits);
  ckSelectedOnly =
      NamedControl<QCheckBox>("ckSelectedOnly", QStringLiteral("Selected Blocks Only"), this);
  ckSelectedOnly->setLayoutDirection(Qt::RightToLeft);  // text on the left
  cmdStart = NamedControl<QPushButton>("cmdStart", QStringLiteral("Start"), this);
  cmdClose = NamedControl<QPushButton>("cmdClose", QStringLiteral("Close"), this);

  auto* layout = new QGridLayout(this);
  layout->addWidget(Label1, 0, 0);
  layout->addWidget(txtStartCol, 0, 1);
  layout->addWidget(Label2, 0, 2);
  layout->addWidget(txtEndCol, 0, 3);
  layout->addWidget(ckSelectedOnly, 1, 0, 1, 4);
  layout->addWidget(cmdStart, 2, 1);
  layout->addWidget(cmdClose, 2, 3);

  TranslateCaptions(texts);
  // Enabled and checked both follow hasSelection. Without a selection SelectedBlocksOnly is always
  // false, because it needs the box enabled.
  ckSelectedOnly->setEnabled(hasSelection);
  ckSelectedOnly->setChecked(hasSelection);

  // Start is enabled only while the start box holds text; the box begins as 1, so Start begins
  // enabled.
  connect(txtStartCol, &QLineEdit::textChanged, this,
          [this](const QString& text) { cmdStart->setEnabled(!text.isEmpty()); });
  connect(cmdStart, &QPushButton::clicked, this, &Tdelcolumn::cmdStartClick);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

int Tdelcolumn::StartColumn() const { return BoxNumber(txtStartCol->text(), 0); }
int Tdelcolumn::EndColumn() const { return BoxNumber(txtEndCol->text(), 0); }
bool Tdelcolumn::SelectedBlocksOnly() const {
  return ckSelectedOnly->isEnabled() && ckSelectedOnly->isChecked();
}

void Tdelcolumn::TranslateCaptions(const WindowServices& texts) {
  TranslateTitle(texts, 575, this);
  TranslateText(texts, 310, cmdStart);
  TranslateText(texts, 300, cmdClose);
  TranslateText(texts, 155, ckSelectedOnly);
  TranslateText(texts, 291, Label1);
  TranslateText(texts, 292, Label2);
}

void Tdelcolumn::cmdStartClick() {
  // The choice is read before emitting, so the decision to close rests on the controls as they
  // stood when Start was clicked, whatever the slots of startRequested change.
  const bool selectedOnly = SelectedBlocksOnly();
  emit startRequested();
  if (selectedOnly) reject();
}

}  // namespace corvelle
