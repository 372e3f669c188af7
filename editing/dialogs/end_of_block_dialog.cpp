/*
 * Builds a tool dialog for the end-of-block character and its three commands: add the character,
 * remove it, or break lines after it. The box starts with the file type's character, and the
 * command buttons are enabled only while it holds one. A command button records its EobMode
 * through Choose and accepts; Close rejects. The caller reads EobChar in either case and
 * ChosenCommand only after acceptance.
 */
#include "editing/dialogs/end_of_block_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvelle {

Teob::Teob(char eobChar, int editorLineCount, QWidget* parent, const WindowServices& texts)
    : QDialog(parent, Qt::Tool) {
  setProperty("HelpContext", 50);  // F1: the program commands help page
  setWindowTitle(QStringLiteral("End of Block"));
  GroupBox1 = NamedControl<QGroupBox>("GroupBox1", QStringLiteral("EOB Commands"), this);
  cmdAddEOB =
      NamedControl<QPushButton>("cmdAddEOB", QStringLiteral("Add EOB Characters"), GroupBox1);
  cmdDelEOB =
      NamedControl<QPushButton>("cmdDelEOB", QStringLiteral("Remove EOB Characters"), GroupBox1);
  cmdCRLF =
      NamedControl<QPushButton>("cmdCRLF", QStringLiteral("Add CR/LF After EOB's"), GroupBox1);
  auto* commands = new QVBoxLayout(GroupBox1);
  commands->addWidget(cmdAddEOB);
  commands->addWidget(cmdDelEOB);
  commands->addWidget(cmdCRLF);

  lblEOBChar = NamedControl<QLabel>("lblEOBChar", QStringLiteral("End of Block Character:"), this);
  txtEOBChar = NamedControl<QLineEdit>("txtEOBChar", this);
  txtEOBChar->setMaxLength(1);
  // CharacterText turns a zero character into an empty box, so with no character all three
  // commands start disabled.
  txtEOBChar->setText(CharacterText(eobChar));
  cmdClose = NamedControl<QPushButton>("cmdClose", QStringLiteral("Close"), this);
  cmdClose->setDefault(true);

  auto* charRow = new QHBoxLayout;
  charRow->addWidget(lblEOBChar);
  charRow->addWidget(txtEOBChar);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(charRow);
  layout->addWidget(cmdClose);

  TranslateCaptions(texts);

  const bool hasChar = !txtEOBChar->text().isEmpty();
  cmdAddEOB->setEnabled(hasChar);
  cmdCRLF->setEnabled(hasChar);
  // Remove also needs more than two lines, but only here; txtEOBCharChange later enables it from
  // the box alone.
  cmdDelEOB->setEnabled(hasChar && editorLineCount > 2);

  connect(txtEOBChar, &QLineEdit::textChanged, this, &Teob::txtEOBCharChange);
  connect(cmdAddEOB, &QPushButton::clicked, this, [this] { Choose(EobMode::Add); });
  connect(cmdDelEOB, &QPushButton::clicked, this, [this] { Choose(EobMode::Remove); });
  connect(cmdCRLF, &QPushButton::clicked, this, [this] { Choose(EobMode::BreakAfter); });
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

char Teob::EobChar() const { return BoxCharacter(txtEOBChar->text()); }

void Teob::TranslateCaptions(const WindowServices& texts) {
  TranslateTitle(texts, 111, this);
  TranslateText(texts, 300, cmdClose);
  TranslateText(texts, 172, cmdAddEOB);
  TranslateText(texts, 173, cmdDelEOB);
  TranslateText(texts, 174, cmdCRLF);
  // The group box title goes through setTitle, since TranslateText calls setText; without a table
  // entry it keeps its own title.
  GroupBox1->setTitle(!texts.TranslatedText(171).isEmpty() ? texts.TranslatedText(171)
                                                           : GroupBox1->title());
  TranslateText(texts, 175, lblEOBChar);
}

void Teob::txtEOBCharChange() {
  const bool hasChar = !txtEOBChar->text().isEmpty();
  cmdAddEOB->setEnabled(hasChar);
  cmdDelEOB->setEnabled(hasChar);
  cmdCRLF->setEnabled(hasChar);
}

void Teob::Choose(EobMode mode) {
  // A nonempty box can still yield 0 when its character has no Windows-1252 form; the click is
  // then ignored and the dialog stays open.
  if (EobChar() == '\0') return;
  chosen_ = mode;
  accept();
}

}  // namespace corvelle
