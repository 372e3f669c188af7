/*
 * Runs the basic calculator window on top of the GeneralCalculator engine. The constructor lays
 * out the display, keypad, decimals slider and Copy/Close buttons, then connects each control to
 * one engine call followed by Refresh. Refresh is the only path from engine state to the screen:
 * display text, error colour, keypad enabled state and which button holds focus. Keys typed in any
 * child widget reach FormKeyPress through the event filter, so keys and clicks follow the same
 * engine-then-Refresh route. CalculatorLink supplies the decimal separator, translated captions
 * and the shared window position that is restored on show and saved on close.
 */
#include "calculators/ui/general_calculator_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace corvelle {

const QColor TCalcGeneral::kDisplayColour(Qt::yellow);
const QColor TCalcGeneral::kErrorColour(Qt::red);

// calc_ is built from link_'s decimal separator, so link_ must stay declared before calc_ in the
// class.
TCalcGeneral::TCalcGeneral(CalculatorEnvironment environment, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      link_(std::move(environment)),
      calc_(link_.DecimalSeparator()) {
  setProperty("HelpContext", 60);  // F1: the calculators help page
  setObjectName("CalcGeneral");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Calculator");

  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  lblC = new QLabel(this);
  lblC->setObjectName("lblC");
  lblC->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblC->setAutoFillBackground(true);
  lblC->setFrameShape(QFrame::Panel);
  lblC->setFrameShadow(QFrame::Sunken);
  lblC->setMinimumWidth(150);
  QFont displayFont = lblC->font();
  displayFont.setPixelSize(13);
  lblC->setFont(displayFont);
  butClr = new QPushButton("C", this);
  butClr->setObjectName("butClr");
  top->addWidget(lblC, 1);
  top->addWidget(butClr);
  outer->addLayout(top);

  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  auto* keypad = new QGridLayout(Panel2);
  keypad->setContentsMargins(0, 0, 0, 0);
  auto button = [this](const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption, Panel2);
    b->setObjectName(name);
    return b;
  };
  for (int d = 0; d < 10; ++d) butDigit[d] = button(QString::number(d), QString("but%1").arg(d));
  butDecimal = button(".", "butDecimal");
  butPlusMinus = button("+ / -", "butPlusMinus");
  // Index 0 is left blank so that both arrays can be indexed directly by operator code, from
  // OpEquals to OpDivide.
  const char* operatorCaptions[] = {"", "=", "+", "-", "*", "/"};
  const char* operatorNames[] = {"", "butEQ", "butADD", "butSUB", "butMULT", "butDIV"};
  for (int code = OpEquals; code <= OpDivide; ++code)
    butOperator[code] = button(operatorCaptions[code], operatorNames[code]);
  const char* functionCaptions[] = {"SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN"};
  const char* functionNames[] = {"butSIN", "butCOS", "butTAN", "butASIN", "butACOS", "butATAN"};
  for (int i = 0; i < 6; ++i) butFunction[i] = button(functionCaptions[i], functionNames[i]);

  // 7 8 9 /, 4 5 6 *, 1 2 3 -, 0 . +/- +, SIN COS TAN = (two rows), ASIN ACOS ATAN.
  for (int d = 1; d <= 9; ++d) keypad->addWidget(butDigit[d], 2 - (d - 1) / 3, (d - 1) % 3);
  keypad->addWidget(butOperator[OpDivide], 0, 3);
  keypad->addWidget(butOperator[OpMultiply], 1, 3);
  keypad->addWidget(butOperator[OpSubtract], 2, 3);
  keypad->addWidget(butDigit[0], 3, 0);
  keypad->addWidget(butDecimal, 3, 1);
  keypad->addWidget(butPlusMinus, 3, 2);
  keypad->addWidget(butOperator[OpAdd], 3, 3);
  for (int i = 0; i < 3; ++i) {
    keypad->addWidget(butFunction[i], 4, i);
    keypad->addWidget(butFunction[i + 3], 5, i);
  }
  // The = key spans rows 4 and 5 of column 3. The Expanding vertical policy lets it fill both rows
  // instead of keeping one button's height.
  keypad->addWidget(butOperator[OpEquals], 4, 3, 2, 1);
  butOperator[OpEquals]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  outer->addWidget(Panel2);

  auto* bottom = new QGridLayout;
  TrackBar1 = new QSlider(Qt::Horizontal, this);
  TrackBar1->setObjectName("TrackBar1");
  TrackBar1->setRange(GeneralCalculator::kMinDecimals, GeneralCalculator::kMaxDecimals);
  TrackBar1->setValue(GeneralCalculator::kStartDecimals);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setTickInterval(1);
  // With a page step of 1, each click on the slider track changes the decimals by exactly one.
  TrackBar1->setPageStep(1);
  auto* lblDec = new QLabel("3     -     6", this);
  lblDec->setAlignment(Qt::AlignCenter);
  cmdCopy = new QPushButton("Copy", this);
  cmdCopy->setObjectName("cmdCopy");
  cmdCopy->setAutoDefault(false);
  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  cmdClose->setAutoDefault(false);
  bottom->addWidget(TrackBar1, 0, 0);
  bottom->addWidget(lblDec, 1, 0);
  bottom->addWidget(cmdCopy, 0, 1);
  bottom->addWidget(cmdClose, 1, 1);
  outer->addLayout(bottom);

  for (int d = 0; d < 10; ++d)
    connect(butDigit[d], &QPushButton::clicked, this, [this, d] {
      // The digit index becomes its character, for example d = 7 gives '7'.
      calc_.EnterDigit(static_cast<char>('0' + d));
      Refresh();
    });
  connect(butDecimal, &QPushButton::clicked, this, [this] {
    calc_.EnterDecimal();
    Refresh();
  });
  connect(butPlusMinus, &QPushButton::clicked, this, [this] {
    calc_.ToggleSign();
    Refresh();
  });
  for (int code = OpEquals; code <= OpDivide; ++code)
    connect(butOperator[code], &QPushButton::clicked, this, [this, code] {
      calc_.ApplyOperator(code);
      Refresh();
    });
  for (int i = 0; i < 6; ++i)
    connect(butFunction[i], &QPushButton::clicked, this, [this, i] {
      // The code assumes the function codes follow FnSin in the same order as the captions. For
      // example, i = 3 (ASIN) sends FnSin + 3.
      calc_.ApplyFunction(FnSin + i);
      Refresh();
    });
  connect(butClr, &QPushButton::clicked, this, [this] {
    calc_.Clear();
    Refresh();
  });
  connect(TrackBar1, &QSlider::valueChanged, this, [this](int decimals) {
    calc_.SetDecimals(decimals);
    Refresh();
  });
  connect(cmdCopy, &QPushButton::clicked, this, &TCalcGeneral::cmdCopyClick);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

  // The display can be dragged only while the engine is not in error, so error words never leave
  // the window.
  new ResultDrag(
      lblC, link_, [this] { return lblC->text(); }, [this] { return !calc_.IsError(); });

  // Every key typed anywhere in the window reaches the calculator first.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

  TranslateCaptions();
  // The engine is shown before the first Refresh so that the first paint already shows the
  // engine's starting display.
  calc_.Show();
  Refresh();
}

void TCalcGeneral::TranslateCaptions() {
  setWindowTitle(link_.Text(116, windowTitle()));
  cmdClose->setText(link_.Text(300, cmdClose->text()));
  cmdCopy->setText(link_.Text(328, cmdCopy->text()));
}

void TCalcGeneral::showEvent(QShowEvent* event) {
  // The decimal key's caption follows the current separator each time the window opens.
  butDecimal->setText(QString(QChar(calc_.DecimalSeparator())));
  calc_.Show();
  {
    // The signal is blocked so that resetting the slider does not run its valueChanged handler,
    // which would call SetDecimals and Refresh.
    const QSignalBlocker block(TrackBar1);
    TrackBar1->setValue(GeneralCalculator::kStartDecimals);
  }
  link_.MoveToSharedPlace(this);
  QDialog::showEvent(event);
  Refresh();
}

// The position is stored before the base class closes the window. deleteLater defers destruction
// until control returns to the event loop.
void TCalcGeneral::done(int result) {
  link_.StoreSharedPlace(this);
  QDialog::done(result);
  deleteLater();
}

void TCalcGeneral::Refresh() {
  lblC->setText(QString::fromStdString(calc_.DisplayText()));
  QPalette palette = lblC->palette();
  palette.setColor(QPalette::Window, calc_.IsError() ? kErrorColour : kDisplayColour);
  palette.setColor(QPalette::WindowText, Qt::black);
  lblC->setPalette(palette);
  // In error, only the keypad panel is disabled. Clear sits outside Panel2 and stays usable for
  // leaving the error.
  Panel2->setEnabled(!calc_.IsError());
  (calc_.FocusButton() == CalculatorFocus::Clear ? butClr : butOperator[OpEquals])->setFocus();
}

// Returns true when the key is consumed. Escape, Return, Enter and Space return false so Qt's
// normal dialog and button handling still applies to them.
bool TCalcGeneral::FormKeyPress(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
      event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
    return false;
  const std::optional<char> key = TypedCharacter(event->text());
  if (!key) return false;
  // A key the engine does not map to a button is still consumed, but nothing is refreshed.
  if (calc_.PressKey(*key) == CalculatorButton::None) return true;
  Refresh();
  return true;
}

bool TCalcGeneral::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are inspected. A consumed key never reaches the child widget that had focus.
  if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent*>(event)))
    return true;
  return QDialog::eventFilter(watched, event);
}

void TCalcGeneral::keyPressEvent(QKeyEvent* event) {
  // Covers keys that reach the dialog itself rather than a child widget with the filter.
  if (FormKeyPress(event)) return;
  QDialog::keyPressEvent(event);
}

void TCalcGeneral::cmdCopyClick() {
  // An error's words are no number to paste into a program.
  if (!calc_.IsError()) QApplication::clipboard()->setText(lblC->text());
  // Refresh also moves focus back to Clear or = after the click on Copy.
  Refresh();
}

}  // namespace corvelle
