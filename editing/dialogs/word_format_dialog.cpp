/*
 * The Word Format tool window: the constructor builds the controls, fills them from the stored
 * options and wires the buttons, and the controls are then read back on demand through Options()
 * and SelectedLetters(). Start stays disabled until at least one of the 26 letter toggles is down;
 * UpdateStart re-checks this on every toggle and each time the window is shown. Pressing Start
 * only emits startRequested and leaves the window open, while Try formats the sample box with the
 * current options. The three digit boxes take one digit each, and a click selects that digit so
 * the next key replaces it.
 */
#include "editing/dialogs/word_format_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace corvelle {

TWordFormat::TWordFormat(const WordFormatOptions& options, QWidget* parent,
                         const WindowServices& texts, char decimalSeparator)
    : QDialog(parent, Qt::Tool), decimalSeparator_(decimalSeparator) {
  setProperty("HelpContext", 50);  // F1: the program commands help page
  setWindowTitle(QStringLiteral("Word Format"));

  cmdTry = NamedControl<QPushButton>("cmdTry", QStringLiteral("Try -->"), this);
  txtTry = NamedControl<QLineEdit>("txtTry", QStringLiteral("1.234"), this);
  lblEqual = NamedControl<QLabel>("lblEqual", QStringLiteral("="), this);
  lblTry = NamedControl<QLabel>("lblTry", QStringLiteral("1.2340"), this);
  lblTry->setFrameShape(QFrame::Panel);
  lblLetters =
      NamedControl<QLabel>("lblLetters", QStringLiteral("Address Letters Affected:"), this);

  auto* letterPanel = new QWidget(this);
  // The panel has no layout: each button is placed by hand 20 pixels apart, so 26 buttons fill
  // exactly 520 pixels, with a 1-pixel top margin inside the 22-pixel height.
  letterPanel->setFixedSize(20 * 26, 22);
  for (int i = 0; i < 26; ++i) LetterButtons.append(AddLetterButton(i, letterPanel));

  ckDLead = NamedControl<QCheckBox>("ckDLead", QStringLiteral("Suppress Leading Zeros"), this);
  ckDyn = NamedControl<QCheckBox>("ckDyn", QStringLiteral("Include Decimal Point"), this);
  ckDTrail = NamedControl<QCheckBox>("ckDTrail", QStringLiteral("Suppress Trailing Zeros"), this);
  ckOneAfter =
      NamedControl<QCheckBox>("ckOneAfter", QStringLiteral("At Least 1 Zero After Decimal"), this);
  ckOneBefore = NamedControl<QCheckBox>("ckOneBefore",
                                        QStringLiteral("At Least 1 Zero Before Decimal"), this);
  ckNoDecIfZero = NamedControl<QCheckBox>(
      "ckNoDecIfZero", QStringLiteral("No Decimal on Zero Values (e.g. X1.33 Z0)"), this);
  ckPlus = NamedControl<QCheckBox>("ckPlus", QStringLiteral("Include + Sign if Positive"), this);

  lblIPart = NamedControl<QLabel>("lblIPart", QStringLiteral("Digits Before Decimal:"), this);
  lblDPart = NamedControl<QLabel>("lblDPart", QStringLiteral("Digits After Decimal:"), this);
  lblDAss = NamedControl<QLabel>("lblDAss", QStringLiteral("Decimals Assumed:"), this);
  // One validator is shared by all three boxes; it accepts an empty text or a single digit, and an
  // empty box later reads as the default that Options() passes to BoxNumber.
  auto* digit = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), this);
  const std::pair<QLineEdit**, const char*> boxes[] = {
      {&txtIPart, "txtIPart"}, {&txtDPart, "txtDPart"}, {&txtDAss, "txtDAss"}};
  for (const auto& [box, name] : boxes) {
    *box = NamedControl<QLineEdit>(name, QStringLiteral("0"), this);
    (*box)->setMaxLength(1);
    (*box)->setValidator(digit);
    (*box)->installEventFilter(this);
  }

  cmdOK = NamedControl<QPushButton>("cmdOK", QStringLiteral("Start"), this);
  // Off until a letter is down; UpdateStart keeps it in step with the letter buttons.
  cmdOK->setEnabled(false);
  cmdClose = NamedControl<QPushButton>("cmdClose", QStringLiteral("Close"), this);
  // Enter closes the window rather than starting a run.
  cmdClose->setDefault(true);

  auto* tryRow = new QHBoxLayout;
  tryRow->addWidget(cmdTry);
  tryRow->addWidget(txtTry);
  tryRow->addWidget(lblEqual);
  tryRow->addWidget(lblTry);
  auto* checks = new QVBoxLayout;
  for (QCheckBox* box : {ckDLead, ckDyn, ckDTrail, ckOneAfter, ckOneBefore, ckNoDecIfZero, ckPlus})
    checks->addWidget(box);
  auto* digits = new QGridLayout;
  digits->addWidget(lblIPart, 0, 0);
  digits->addWidget(txtIPart, 0, 1);
  digits->addWidget(lblDPart, 1, 0);
  digits->addWidget(txtDPart, 1, 1);
  digits->addWidget(lblDAss, 2, 0);
  digits->addWidget(txtDAss, 2, 1);
  auto* optionsRow = new QHBoxLayout;
  optionsRow->addLayout(checks);
  optionsRow->addLayout(digits);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tryRow);
  layout->addWidget(lblLetters);
  layout->addWidget(letterPanel);
  layout->addLayout(optionsRow);
  layout->addLayout(buttons);

  // Runs only after every control exists, because it sets the caption of each one.
  TranslateCaptions(texts);

  ckDyn->setChecked(options.includePoint);
  ckDTrail->setChecked(options.suppressTrailing);
  ckDLead->setChecked(options.suppressLeading);
  ckOneBefore->setChecked(options.oneBefore);
  ckOneAfter->setChecked(options.oneAfter);
  ckPlus->setChecked(options.plusSign);
  txtIPart->setText(QString::number(options.digitsBefore));
  txtDPart->setText(QString::number(options.digitsAfter));
  txtDAss->setText(QString::number(options.decimalsAssumed));
  ckNoDecIfZero->setChecked(options.noDecimalOnZero);

  connect(cmdTry, &QPushButton::clicked, this, &TWordFormat::cmdTryClick);
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // The check repeats the enabled rule, so Start never asks for a run with no letters chosen.
    if (AnyLetterDown()) emit startRequested();
  });
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

QToolButton* TWordFormat::AddLetterButton(int index, QWidget* panel) {
  // Named butLetters1 (A) to butLetters26 (Z), after the handler they share.
  auto* button = NamedControl<QToolButton>(QStringLiteral("butLetters%1").arg(index + 1), panel);
  button->setText(QString(QChar('A' + index)));
  button->setCheckable(true);  // each letter toggles on its own
  QFont font = button->font();
  font.setBold(true);
  button->setFont(font);
  button->setStyleSheet(QStringLiteral("color: blue"));
  // Letter D (index 3), for example, sits at x 60 to 80.
  button->setGeometry(20 * index, 1, 20, 20);
  // Every toggle recomputes whether Start is enabled.
  connect(button, &QToolButton::toggled, this, &TWordFormat::UpdateStart);
  return button;
}

WordFormatOptions TWordFormat::Options() const {
  WordFormatOptions o;
  o.includePoint = ckDyn->isChecked();
  o.suppressTrailing = ckDTrail->isChecked();
  o.suppressLeading = ckDLead->isChecked();
  o.oneBefore = ckOneBefore->isChecked();
  o.oneAfter = ckOneAfter->isChecked();
  o.plusSign = ckPlus->isChecked();
  // When a box is empty, the second argument is the value it reads as: 3 before the decimal, 4
  // after it and 0 assumed.
  o.digitsBefore = BoxNumber(txtIPart->text(), 3);
  o.digitsAfter = BoxNumber(txtDPart->text(), 4);
  o.decimalsAssumed = BoxNumber(txtDAss->text(), 0);
  o.noDecimalOnZero = ckNoDecIfZero->isChecked();
  return o;
}

std::string TWordFormat::SelectedLetters() const {
  std::string upper;
  // Buttons are scanned in index order, so the letters come out alphabetical: with X and Z down
  // the list is "XZ", which WordFormatLetterSet turns into the upper- and lower-case set.
  for (int i = 0; i < LetterButtons.size(); ++i)
    if (LetterButtons[i]->isChecked()) upper.push_back(static_cast<char>('A' + i));
  return WordFormatLetterSet(upper);
}

QString TWordFormat::BuildFormatString() const {
  // The namespace qualifier selects the free engine function; without it the call would resolve to
  // this member and recurse.
  return QString::fromStdString(corvelle::BuildFormatString(Options()));
}

bool TWordFormat::AnyLetterDown() const {
  for (const QToolButton* button : LetterButtons)
    if (button->isChecked()) return true;
  return false;
}

void TWordFormat::UpdateStart() { cmdOK->setEnabled(AnyLetterDown()); }

void TWordFormat::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Sets Start's state each time the window appears, from whichever letters are down at that
  // moment.
  UpdateStart();
}

bool TWordFormat::eventFilter(QObject* watched, QEvent* event) {
  // A click into a digit box selects its digit, so the next key replaces it.
  if (event->type() == QEvent::MouseButtonRelease) {
    if (auto* box = qobject_cast<QLineEdit*>(watched))
      QTimer::singleShot(0, box, &QLineEdit::selectAll);
  }
  // The release is not consumed here, so the box still gets the click.
  return QDialog::eventFilter(watched, event);
}

void TWordFormat::cmdTryClick() {
  const auto result = TryWordFormat(txtTry->text().toStdString(), Options(), decimalSeparator_);
  if (!result) {
    // An empty result means the sample could not be formatted; the result label keeps its previous
    // text.
    txtTry->setFocus();
    return;
  }
  QString shown = QString::fromStdString(*result);
  // Shown to the user in the user's notation.
  const int point = shown.indexOf(QLatin1Char('.'));
  // Only the first '.' is swapped: with ',' as separator, "1.2340" shows as "1,2340".
  if (point >= 0) shown[point] = QLatin1Char(decimalSeparator_);
  lblTry->setText(shown);
}

void TWordFormat::TranslateCaptions(const WindowServices& texts) {
  TranslateTitle(texts, 113, this);
  TranslateText(texts, 310, cmdOK);
  TranslateText(texts, 311, cmdTry);
  TranslateText(texts, 300, cmdClose);
  TranslateText(texts, 168, ckDLead);
  TranslateText(texts, 180, ckDyn);
  TranslateText(texts, 181, ckDTrail);
  TranslateText(texts, 182, ckOneAfter);
  TranslateText(texts, 183, ckOneBefore);
  TranslateText(texts, 184, ckPlus);
  TranslateText(texts, 849, ckNoDecIfZero);
  TranslateText(texts, 177, lblIPart);
  TranslateText(texts, 178, lblDPart);
  TranslateText(texts, 179, lblDAss);
  TranslateText(texts, 176, lblLetters);
}

}  // namespace corvelle
