/*
 * Builds a modeless, always-on-top tool window for adding, changing or removing sequence numbers.
 * The five number boxes and the skip options start from the stored ResequenceOptions, and Number
 * Blocks starts from the separate numberBlocks argument. Each button first normalises the number
 * boxes and emits optionsSaved through SaveOptions. Add / Change and Remove Only then emit
 * renumberRequested with false or true, while Close emits closeClicked and closes. The document
 * side reads Options, NumberTexts and the single-value getters when these signals arrive, so it
 * sees the normalised boxes.
 */
#include "editing/dialogs/frmReseq.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace corvelle {

namespace {

// A box that does not read as a number other than 0 gets `replacement`.
void Normalise(QLineEdit* box, const char* replacement) {
  // BoxNumber gives 0 both for an empty or unreadable box and for one reading 0. For example, an
  // empty Number of Digits box and one reading 0 both become 4.
  if (BoxNumber(box->text(), 0) == 0) box->setText(QString::fromLatin1(replacement));
}

}  // namespace

TReseq::TReseq(const ResequenceOptions& stored, bool numberBlocks, QWidget* parent,
               const WindowServices& texts)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setProperty("HelpContext", 50);  // F1: the program commands help page
  setWindowTitle(QStringLiteral("Resequence"));
  setModal(false);
  auto* digits =
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  // All five number boxes share the one digits-only validator, and the lambda fills both the label
  // and the box pointers by reference.
  auto makeBox = [&](QLabel*& label, const char* labelName, const char* caption, QLineEdit*& box,
                     const char* boxName, int maxLength, int value) {
    label = NamedControl<QLabel>(labelName, QString::fromLatin1(caption), this);
    box = NamedControl<QLineEdit>(boxName, QString::number(value), this);
    box->setMaxLength(maxLength);
    box->setValidator(digits);
  };
  makeBox(lblIncrement, "lblIncrement", "Increment:", txtIncrement, "txtIncrement", 6,
          stored.increment);
  makeBox(lblStartNum, "lblStartNum", "Starting Number:", txtStartNum, "txtStartNum", 6,
          stored.startNumber);
  makeBox(lblStartBlockNum, "lblStartBlockNum", "Start at Block:", txtStartBlockNum,
          "txtStartBlockNum", 6, stored.startAtBlock);
  // Number of Digits is limited to one character, so it holds 0 to 9.
  makeBox(lblNumDigits, "lblNumDigits", "Number of Digits:", txtNumDigits, "txtNumDigits", 1,
          stored.digits);
  makeBox(lblSkipNum, "lblSkipNum", "Sequence Every:", txtSkipNum, "txtSkipNum", 6,
          stored.sequenceEvery);

  ckNoSeqChars = NamedControl<QCheckBox>(
      "ckNoSeqChars", QStringLiteral("  Do Not Sequence Blocks Starting With:"), this);
  txtNoSeqChars = NamedControl<QLineEdit>("txtNoSeqChars", BoxText(stored.skipCharacters), this);
  // Spaces cannot be typed among the skip characters.
  txtNoSeqChars->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^ ]*")), this));
  ckStartCursor = NamedControl<QCheckBox>("ckStartCursor", QStringLiteral("Start at Cursor"), this);
  ckSelected = NamedControl<QCheckBox>("ckSelected", QStringLiteral("Selected Blocks Only"), this);
  ckSuppressLeading =
      NamedControl<QCheckBox>("ckSuppressLeading", QStringLiteral("Suppress Leading Zeros"), this);
  ckTCOnly =
      NamedControl<QCheckBox>("ckTCOnly", QStringLiteral("Sequence Tool Changes Only"), this);
  ckNoComments =
      NamedControl<QCheckBox>("ckNoComments", QStringLiteral("Do Not Sequence Comments"), this);
  ckNoBlanks =
      NamedControl<QCheckBox>("ckNoBlanks", QStringLiteral("Do Not Sequence Empty Blocks"), this);
  ckBlankAfter = NamedControl<QCheckBox>("ckBlankAfter",
                                         QStringLiteral("Insert Blank Space After Seqno"), this);
  ckSerialize = NamedControl<QCheckBox>("ckSerialize",
                                        QStringLiteral("Number Blocks (No \"N\" in Seqno)"), this);
  cmdReseq = NamedControl<QPushButton>("cmdReseq", QStringLiteral("Add / Change"), this);
  cmdReseq->setDefault(true);
  cmdRemove = NamedControl<QPushButton>("cmdRemove", QStringLiteral("Remove Only"), this);
  cmdClose = NamedControl<QPushButton>("cmdClose", QStringLiteral("Close"), this);

  auto* layout = new QGridLayout(this);
  int row = 0;
  // The five number rows take grid rows 0 to 4, the skip-characters row takes row 5, the eight
  // checkboxes take rows 6 to 13 and the buttons take row 14.
  for (auto [label, box] : {std::pair{lblIncrement, txtIncrement},
                            {lblStartNum, txtStartNum},
                            {lblStartBlockNum, txtStartBlockNum},
                            {lblNumDigits, txtNumDigits},
                            {lblSkipNum, txtSkipNum}}) {
    layout->addWidget(label, row, 0);
    layout->addWidget(box, row, 1);
    ++row;
  }
  layout->addWidget(ckNoSeqChars, row, 0);
  layout->addWidget(txtNoSeqChars, row++, 1);
  for (QCheckBox* box : {ckStartCursor, ckSelected, ckSuppressLeading, ckTCOnly, ckNoComments,
                         ckNoBlanks, ckBlankAfter, ckSerialize})
    layout->addWidget(box, row++, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdReseq);
  buttons->addWidget(cmdRemove);
  buttons->addWidget(cmdClose);
  layout->addLayout(buttons, row, 0, 1, 2);

  // Start at Cursor is not restored from the stored options, and Selected Blocks Only is set in
  // showEvent.
  ckSuppressLeading->setChecked(stored.suppressLeadingZeros);
  ckNoComments->setChecked(stored.skipComments);
  ckBlankAfter->setChecked(stored.blankAfter);
  ckNoBlanks->setChecked(stored.skipEmptyBlocks);
  ckTCOnly->setChecked(stored.toolChangesOnly);
  ckNoSeqChars->setChecked(stored.skipBlocksStartingWith);
  ckSerialize->setChecked(numberBlocks);
  TranslateCaptions(texts);

  connect(cmdReseq, &QPushButton::clicked, this, &TReseq::cmdReseqClick);
  connect(cmdRemove, &QPushButton::clicked, this, &TReseq::cmdRemoveClick);
  connect(cmdClose, &QPushButton::clicked, this, &TReseq::cmdCloseClick);
}

ResequenceOptions TReseq::Options() const {
  ResequenceOptions o;
  // Every number falls back to 0 when its box is empty or unreadable. For example, an empty
  // Increment box gives increment 0, which SaveOptions does not replace.
  o.increment = BoxNumber(txtIncrement->text(), 0);
  o.startNumber = BoxNumber(txtStartNum->text(), 0);
  o.startAtBlock = BoxNumber(txtStartBlockNum->text(), 0);
  o.digits = BoxNumber(txtNumDigits->text(), 0);
  o.sequenceEvery = BoxNumber(txtSkipNum->text(), 0);
  o.suppressLeadingZeros = ckSuppressLeading->isChecked();
  o.skipComments = ckNoComments->isChecked();
  o.blankAfter = ckBlankAfter->isChecked();
  o.skipEmptyBlocks = ckNoBlanks->isChecked();
  o.toolChangesOnly = ckTCOnly->isChecked();
  o.skipBlocksStartingWith = ckNoSeqChars->isChecked();
  o.skipCharacters = BoxBytes(txtNoSeqChars->text());
  o.numberBlocks = ckSerialize->isChecked();
  return o;
}

bool TReseq::NumberBlocks() const { return ckSerialize->isChecked(); }
bool TReseq::StartAtCursor() const { return ckStartCursor->isChecked(); }
bool TReseq::SelectedBlocksOnly() const { return ckSelected->isChecked(); }

// Returns the raw box texts, before any conversion to numbers, in the order increment, start
// number, start block, digits, sequence every.
std::array<std::string, 5> TReseq::NumberTexts() const {
  return {txtIncrement->text().toStdString(), txtStartNum->text().toStdString(),
          txtStartBlockNum->text().toStdString(), txtNumDigits->text().toStdString(),
          txtSkipNum->text().toStdString()};
}

void TReseq::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Re-checked on every show from hasSelection_, so the box reflects the document as the window
  // appears rather than any earlier choice.
  ckSelected->setChecked(hasSelection_);
}

// The replacements run before optionsSaved, so listeners storing the options read the normalised
// texts; Increment and the skip characters are left as typed.
void TReseq::SaveOptions() {
  Normalise(txtStartNum, "0");
  Normalise(txtNumDigits, "4");
  Normalise(txtSkipNum, "0");
  Normalise(txtStartBlockNum, "1");
  emit optionsSaved();
}

void TReseq::cmdReseqClick() {
  // A start number that reads as 0 is rewritten as "0", for example an empty box or 000.
  if (BoxNumber(txtStartNum->text(), 0) == 0) txtStartNum->setText(QStringLiteral("0"));
  // No digits: nothing to number with.
  if (BoxNumber(txtNumDigits->text(), 0) == 0) return;
  // Reached only with a nonzero digit count, and saving before the request means the renumbering
  // reads the normalised boxes.
  SaveOptions();
  emit renumberRequested(false);
}

void TReseq::cmdRemoveClick() {
  SaveOptions();
  // Remove Only skips the digit check of Add / Change, so an empty digits box is simply normalised
  // to 4 before removal is requested.
  emit renumberRequested(true);
}

void TReseq::cmdCloseClick() {
  SaveOptions();
  // closeClicked goes out after the options are saved and before the window closes.
  emit closeClicked();
  close();
}

void TReseq::TranslateCaptions(const WindowServices& texts) {
  // Text 0 names the primary font of the language.
  if (!texts.TranslatedText(0).isEmpty()) {
    // The font family named by text 0 goes on the dialog and on each of the five number labels.
    for (QWidget* w : std::initializer_list<QWidget*>{this, lblIncrement, lblStartNum,
                                                      lblStartBlockNum, lblNumDigits, lblSkipNum}) {
      QFont font = w->font();
      font.setFamily(texts.TranslatedText(0));
      w->setFont(font);
    }
  }
  TranslateTitle(texts, 110, this);
  TranslateText(texts, 162, lblIncrement);
  TranslateText(texts, 163, lblStartNum);
  TranslateText(texts, 164, lblStartBlockNum);
  TranslateText(texts, 165, lblNumDigits);
  TranslateText(texts, 166, lblSkipNum);
  TranslateText(texts, 661, ckNoSeqChars);
  TranslateText(texts, 167, ckStartCursor);
  TranslateText(texts, 155, ckSelected);
  TranslateText(texts, 168, ckSuppressLeading);
  TranslateText(texts, 662, ckTCOnly);
  TranslateText(texts, 169, ckNoComments);
  TranslateText(texts, 195, ckNoBlanks);
  TranslateText(texts, 194, ckBlankAfter);
  TranslateText(texts, 199, ckSerialize);
  TranslateText(texts, 305, cmdReseq);
  TranslateText(texts, 304, cmdRemove);
  TranslateText(texts, 300, cmdClose);
}

}  // namespace corvelle
