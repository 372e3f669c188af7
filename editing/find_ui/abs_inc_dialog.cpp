/*
 * Converts the selected blocks between absolute and incremental coordinates. The constructor
 * builds the widgets, widens the selection to whole lines, refuses a selection that already holds
 * an absolute/incremental mode word, and otherwise fills the X, Y and Z boxes with the tool
 * position found in the lines above. That search is also what enables Convert. Convert reads the
 * boxes and options, runs ConvertAbsInc on the selected text and puts the result in place of the
 * selection. It then disables itself and reports any warnings. Showing the dialog places and
 * translates it, and closing it stores its place.
 */
#include "editing/find_ui/abs_inc_dialog.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "appcore/window_services.h"
#include "editing/find_ui/scintilla_find_editor.h"
#include "platform/message_service.h"

namespace corvelle {

namespace {

// The validator admits only these characters, in any order; whether the text is a number is
// decided by ReadPositionBoxes when Convert is pressed. Parented to the box, the validator goes
// with it.
QLineEdit* NewPositionBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  // Only digits, signs and the point reach a position box.
  box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9+\\-.]*"), box));
  return box;
}

}  // namespace

TAbsIncL::TAbsIncL(QsciScintilla* editor, const NcContext& context, AbsIncEnvironment environment,
                   QWidget* parent)
    : QDialog(parent), editor_(editor), context_(context), environment_(std::move(environment)) {
  setObjectName("AbsIncL");
  setWindowTitle("Absolute <-> Incremental");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setProperty("HelpContext", 30);

  boxOp = new QGroupBox("1. Operation", this);
  boxOp->setObjectName("boxOp");
  optAbsToInc = new QRadioButton("Absolute to Incremental", boxOp);
  optAbsToInc->setObjectName("optAbsToInc");
  optAbsToInc->setChecked(true);
  optIncToAbs = new QRadioButton("Incremental to Absolute ", boxOp);
  optIncToAbs->setObjectName("optIncToAbs");
  auto* opLayout = new QVBoxLayout(boxOp);
  opLayout->addWidget(optAbsToInc);
  opLayout->addWidget(optIncToAbs);

  boxOpts = new QGroupBox("2. Options", this);
  boxOpts->setObjectName("boxOpts");
  cbG9091start = new QCheckBox("Insert G91 at start", boxOpts);
  cbG9091start->setObjectName("cbG9091start");
  cbG9091end = new QCheckBox("Insert G90 at end", boxOpts);
  cbG9091end->setObjectName("cbG9091end");
  // Incremental values run as incremental moves only behind a G91 (and the
  // program goes on absolute behind a G90): both are written unless the
  // user says otherwise.
  cbG9091start->setChecked(true);
  cbG9091end->setChecked(true);
  lblDass = new QLabel("Decimal positions to assume if no decimal point:", boxOpts);
  lblDass->setObjectName("lblDass");
  updnDass = new QSpinBox(boxOpts);
  updnDass->setObjectName("updnDass");
  // No wrapping, so the arrows stop at 0 and 9 instead of jumping from one end to the other.
  updnDass->setRange(0, 9);
  updnDass->setValue(kDefaultDecimalsAssumed);
  updnDass->setWrapping(false);
  // The number changes only through the arrows.
  txtDass = updnDass->findChild<QLineEdit*>();
  // When the spin box has no line edit child, it simply stays editable by typing.
  if (txtDass != nullptr) {
    txtDass->setObjectName("txtDass");
    txtDass->setReadOnly(true);
  }
  auto* optsLayout = new QGridLayout(boxOpts);
  optsLayout->addWidget(cbG9091start, 0, 0, 1, 2);
  optsLayout->addWidget(cbG9091end, 1, 0, 1, 2);
  optsLayout->addWidget(lblDass, 2, 0);
  optsLayout->addWidget(updnDass, 2, 1);

  boxCurrPos = new QGroupBox("3. Specify Current Tool Position (Decimal Point Required)", this);
  boxCurrPos->setObjectName("boxCurrPos");
  lblX = new QLabel("X:", boxCurrPos);
  lblY = new QLabel("Y:", boxCurrPos);
  lblZ = new QLabel("Z:", boxCurrPos);
  txtCurrX = NewPositionBox(boxCurrPos, "txtCurrX");
  txtCurrY = NewPositionBox(boxCurrPos, "txtCurrY");
  txtCurrZ = NewPositionBox(boxCurrPos, "txtCurrZ");
  auto* posLayout = new QHBoxLayout(boxCurrPos);
  for (auto [label, box] : {std::pair{lblX, txtCurrX}, {lblY, txtCurrY}, {lblZ, txtCurrZ}}) {
    posLayout->addWidget(label);
    posLayout->addWidget(box);
  }

  cmdOk = new QPushButton("Convert", this);
  cmdOk->setObjectName("cmdOk");
  // Convert is enabled only by FindStartPosition, so each early return at the end of the
  // constructor leaves the dialog unable to convert.
  cmdOk->setEnabled(false);
  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdClose);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(boxOp);
  layout->addWidget(boxOpts);
  layout->addWidget(boxCurrPos);
  layout->addLayout(buttons);
  resize(344, 228);

  connect(optAbsToInc, &QRadioButton::clicked, this, &TAbsIncL::optAbsToIncClick);
  // Both buttons share one slot, which looks at which of them is checked.
  connect(optIncToAbs, &QRadioButton::clicked, this, &TAbsIncL::optAbsToIncClick);
  connect(cmdOk, &QPushButton::clicked, this, &TAbsIncL::cmdOkClick);
  connect(cmdClose, &QPushButton::clicked, this, &TAbsIncL::cmdCloseClick);
  connect(updnDass, &QSpinBox::valueChanged, this, &TAbsIncL::updnDassChange);

  ScintillaFindEditor view(editor_);
  if (!view.HasSelection()) return;
  const TextPos start = view.SelectionStart();
  // The selection is reduced to the whole lines it touches; an empty span leaves the selection and
  // the boxes as they are.
  const LineSpan lines = WholeLinesOfSelection(start, view.SelectionEnd(),
                                               static_cast<int>(view.LineText(start.line).size()));
  if (lines.Empty()) return;
  // The selection is set again from column 1 of the first line to one past the last character of
  // the last line, so the conversion sees whole blocks.
  view.Select({lines.last, static_cast<int>(view.LineText(lines.last).size()) + 1},
              {lines.first, 1});
  // A selection already containing the mode words the conversion would insert is refused with an
  // error; Convert stays disabled.
  if (ContainsAbsIncMode(view.SelectedText())) {
    messageText_ = Services().Text(kAbsIncRefusedG90G91,
                                   QString::fromLatin1(AbsIncMessageText(kAbsIncRefusedG90G91)));
    Services().ShowMessage(environment_.messageCaption, messageText_, platform::MessageIcon::Error);
    return;
  }
  FindStartPosition(lines.first);
}

void TAbsIncL::FindStartPosition(int firstLine) {
  firstLine_ = firstLine;
  ScintillaFindEditor view(editor_);
  std::string above;
  for (int line = 1; line < firstLine; ++line) {
    if (line > 1) above += "\r\n";
    above += view.LineText(line);
  }
  FillBoxes(corvelle::FindStartPosition(above, updnDass->value(), context_));
  cmdOk->setEnabled(true);
}

// Each box's text is also kept in foundTexts_, so updnDassChange can tell a found position from
// one the user typed.
void TAbsIncL::FillBoxes(const AbsIncStart& start) {
  const auto boxes = Boxes();
  for (std::size_t axis = 0; axis < 3; ++axis) {
    foundTexts_[axis] =
        QString::fromStdString(PositionBoxText(start.position[axis], start.decimals[axis]));
    boxes[axis]->setText(foundTexts_[axis]);
  }
}

void TAbsIncL::updnDassChange() {
  // The found position reads numbers without a point with the assumed
  // decimals; follow a change unless the user typed a position himself.
  if (firstLine_ == 0) return;
  const auto boxes = Boxes();
  for (std::size_t axis = 0; axis < 3; ++axis)
    if (boxes[axis]->text() != foundTexts_[axis]) return;
  FindStartPosition(firstLine_);
}

// The check box captions follow the direction, so each names the word that direction inserts: G91
// then G90 for absolute to incremental, G90 then G91 for the reverse.
void TAbsIncL::optAbsToIncClick() {
  if (optAbsToInc->isChecked()) {
    cbG9091start->setText(Services().Text(638, "Insert G91 at start"));
    cbG9091end->setText(Services().Text(639, "Insert G90 at end"));
  } else {
    cbG9091start->setText(Services().Text(640, "Insert G90 at start"));
    cbG9091end->setText(Services().Text(641, "Insert G91 at end"));
  }
}

void TAbsIncL::cmdOkClick() {
  std::array<std::string, 3> texts;
  const auto boxes = Boxes();
  for (std::size_t axis = 0; axis < 3; ++axis) texts[axis] = boxes[axis]->text().toStdString();
  AbsIncSettings settings;
  std::string reason;
  // A negative result means all three boxes were read; otherwise it is the index 0..2 of the box
  // that failed, with `reason` saying why.
  const int bad = ReadPositionBoxes(texts, settings.start, settings.boxDecimals, &reason);
  if (bad >= 0) {
    // A refusal says why; the box to mend then has the focus, its text selected.
    QLineEdit* box = boxes[static_cast<std::size_t>(bad)];
    messageText_ = QString::fromStdString(reason);
    Services().ShowMessage(environment_.messageCaption, messageText_,
                           platform::MessageIcon::Warning);
    box->setFocus();
    box->selectAll();
    return;
  }
  settings.assumedDecimals = updnDass->value();
  settings.absToInc = optAbsToInc->isChecked();
  settings.insertAtStart = cbG9091start->isChecked();
  settings.insertAtEnd = cbG9091end->isChecked();
  // With bit 4 of warnInfo set, a confirmSave callback that returns false cancels the conversion
  // before anything is touched; without a callback there is no question.
  if ((environment_.warnInfo & 4) != 0 && environment_.confirmSave && !environment_.confirmSave())
    return;
  ScintillaFindEditor view(editor_);
  // Nothing is converted when the selection has gone.
  if (!view.HasSelection()) return;
  const AbsIncResult result = ConvertAbsInc(view.SelectedText(), settings, context_);
  // Any code other than kAbsIncConverted is shown as an error, and the selected text stays
  // unchanged.
  if (result.code != kAbsIncConverted) {
    messageText_ =
        Services().Text(result.code, QString::fromLatin1(AbsIncMessageText(result.code)));
    Services().ShowMessage(environment_.messageCaption, messageText_, platform::MessageIcon::Error);
    return;
  }
  // On a read-only editor the conversion result is dropped without a message.
  if (editor_->isReadOnly()) return;
  if (!ScintillaFindEditor(editor_, ScintillaFindEditor::Writes::EachGuarded)
           .ReplaceSelection(result.output)) {
    // Memory ran out: the document is as it was, the blocks still selected.
    Services().ShowOutOfMemory();
    return;
  }
  // The converted blocks are no longer selected: another Convert would have
  // nothing to work on.
  cmdOk->setEnabled(false);

  // Circle and dwell blocks are reported when the settings ask for it;
  // parameter words always, as the positions after them may be wrong.
  messageText_.clear();
  const bool report = (environment_.warnInfo & 8) != 0;
  for (int code : result.warnings) {
    const QString english = QString::fromLatin1(AbsIncMessageText(code));
    // The parameter warning is appended in its English text; the other warnings go through the
    // language texts, and only with bit 8 of warnInfo set.
    if (code == kAbsIncParameterWarning)
      messageText_ += english;
    else if (report)
      messageText_ += Services().Text(code, english);
  }
  if (!messageText_.isEmpty())
    Services().ShowMessage(environment_.messageCaption, messageText_, platform::MessageIcon::None);
}

void TAbsIncL::cmdCloseClick() { reject(); }

void TAbsIncL::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only a show triggered by the program places and translates the dialog; a show event coming
  // from the window system changes neither.
  if (event->spontaneous()) return;
  MoveToDialogPlace(this, environment_.place);
  TranslateCaptions();
}

// Every way of closing passes through done, so the dialog's place is stored for Close, Esc and the
// title bar alike.
void TAbsIncL::done(int result) {
  StoreDialogPlace(this, environment_.place);
  QDialog::done(result);
}

// Each caption is replaced by its language text of the given number, with the current caption as
// the fallback.
void TAbsIncL::TranslateCaptions() {
  Services().Translate(this, windowTitle(), 783);
  Services().Translate(cmdOk, cmdOk->text(), 337);
  Services().Translate(cmdClose, cmdClose->text(), 300);
  Services().Translate(optIncToAbs, optIncToAbs->text(), 637);
  Services().Translate(optAbsToInc, optAbsToInc->text(), 636);
  Services().Translate(cbG9091start, cbG9091start->text(), 638);
  Services().Translate(cbG9091end, cbG9091end->text(), 639);
  Services().Translate(lblDass, lblDass->text(), 154);
  Services().Translate(boxOp, boxOp->title(), 633);
  Services().Translate(boxOpts, boxOpts->title(), 634);
  Services().Translate(boxCurrPos, boxCurrPos->title(), 635);
}

}  // namespace corvelle
