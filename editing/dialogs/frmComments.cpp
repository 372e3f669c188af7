/*
 * Builds a modeless, always-on-top tool window for removing comments from the active document. The
 * controls start from the stored RemoveCommentsOptions: the comment characters are decoded from
 * Windows-1252 bytes, and the three checkboxes are set from flag bits. Start only emits
 * startRequested and leaves the window open, so the document side reads Options and
 * SelectedBlocksOnly itself. Closing through Close emits optionsToStore, and the selected-blocks
 * box is refreshed from SetDocumentHasSelection's value each time the window is shown.
 */
#include "editing/dialogs/frmComments.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace corvelle {

TCommentProc::TCommentProc(const RemoveCommentsOptions& stored, bool conversational,
                           QWidget* parent, const WindowServices& texts)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Remove Comments"));
  setModal(false);
  frame1 =
      NamedControl<QGroupBox>("frame1", QStringLiteral("Methods of Identifying Comments"), this);
  lblComments = NamedControl<QLabel>("lblComments",
                                     QStringLiteral("Characters that start comments:"), frame1);
  txtComments = NamedControl<QLineEdit>("txtComments", BoxText(stored.commentChars), frame1);
  // White space never starts a comment here (TAB has its own box).
  txtComments->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[^ \\t\\r\\n\\v\\f]*")), this));
  optTabComments =
      NamedControl<QCheckBox>("optTabComments", QStringLiteral("TAB can start comment"), frame1);
  auto* frameLayout = new QVBoxLayout(frame1);
  auto* charsRow = new QHBoxLayout;
  charsRow->addWidget(lblComments);
  charsRow->addWidget(txtComments);
  frameLayout->addLayout(charsRow);
  frameLayout->addWidget(optTabComments);

  optRemoveCmtLines = NamedControl<QCheckBox>(
      "optRemoveCmtLines", QStringLiteral("Remove comment blocks       e.g.  (CONTOUR)"), this);
  optRemoveCmtStrings = NamedControl<QCheckBox>(
      "optRemoveCmtStrings", QStringLiteral("Remove imbedded comments  e.g.  G4 P1.0  (DELAY)"),
      this);
  ckSelectedOnly =
      NamedControl<QCheckBox>("ckSelectedOnly", QStringLiteral("Selected Blocks Only"), this);
  // Disabled until showEvent sets it from hasSelection_, so SetDocumentHasSelection must be called
  // before the window is shown for its value to take effect.
  ckSelectedOnly->setEnabled(false);
  cmdOK = NamedControl<QPushButton>("cmdOK", QStringLiteral("Start"), this);
  cmdClose = NamedControl<QPushButton>("cmdClose", QStringLiteral("Close"), this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame1);
  layout->addWidget(optRemoveCmtLines);
  layout->addWidget(optRemoveCmtStrings);
  layout->addWidget(ckSelectedOnly);
  layout->addLayout(buttons);

  // Each checkbox reads its own bit of stored.flags. Options rebuilds the flags from these three
  // boxes alone.
  optRemoveCmtStrings->setChecked((stored.flags & RemoveEmbeddedComments) != 0);
  optRemoveCmtLines->setChecked((stored.flags & RemoveCommentBlocks) != 0);
  optTabComments->setChecked((stored.flags & TabStartsComment) != 0);
  TranslateCaptions(texts);
  // For conversational programs the comment character is fixed, so the character box and the TAB
  // option are disabled, though Options still reads their values.
  if (conversational) {
    lblComments->setEnabled(false);
    txtComments->setEnabled(false);
    optTabComments->setEnabled(false);
  }

  connect(cmdOK, &QPushButton::clicked, this, &TCommentProc::startRequested);
  // Close goes through close rather than reject, so closeEvent runs and emits optionsToStore.
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

RemoveCommentsOptions TCommentProc::Options() const {
  RemoveCommentsOptions o;
  o.flags = (optRemoveCmtStrings->isChecked() ? RemoveEmbeddedComments : 0) |
            (optRemoveCmtLines->isChecked() ? RemoveCommentBlocks : 0) |
            (optTabComments->isChecked() ? TabStartsComment : 0);
  o.commentChars = BoxBytes(txtComments->text());
  return o;
}

bool TCommentProc::SelectedBlocksOnly() const {
  return ckSelectedOnly->isEnabled() && ckSelectedOnly->isChecked();
}

void TCommentProc::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ckSelectedOnly->setEnabled(hasSelection_);
  ckSelectedOnly->setChecked(hasSelection_);
}

void TCommentProc::closeEvent(QCloseEvent* event) {
  // The signal goes out before the base handler runs, while the controls still hold the values
  // Options will read.
  emit optionsToStore();
  QDialog::closeEvent(event);
}

void TCommentProc::TranslateCaptions(const WindowServices& texts) {
  TranslateTitle(texts, 990, this);
  if (!texts.TranslatedText(140).isEmpty()) frame1->setTitle(texts.TranslatedText(140));
  TranslateText(texts, 142, lblComments);
  if (!texts.TranslatedText(143).isEmpty()) {
    QString text = texts.TranslatedText(143);
    while (text.startsWith(QLatin1Char(' '))) text.remove(0, 1);
    optTabComments->setText(text);
  }
  TranslateText(texts, 991, optRemoveCmtLines);
  TranslateText(texts, 992, optRemoveCmtStrings);
  TranslateText(texts, 155, ckSelectedOnly);
  TranslateText(texts, 310, cmdOK);
  TranslateText(texts, 300, cmdClose);
}

}  // namespace corvelle
