/*
 * A modal dialog whose three pages apply arithmetic to letter addresses, rotate XY about a point,
 * or scale feed or spindle-speed words, each run on an AdjustTarget document. The constructor
 * builds and translates the widgets, routes every field through the dialog's key filter and wires
 * each page's fields to its Start rule. The first show loads session and stored values; Start
 * dispatches by current page to RunFeeds, RunRotate or RunTransform, which call the target's
 * engines and report. Closing copies the fields back to the session and the stored settings.
 * running_ blocks closing and a second Start while a command runs.
 */
#include "calculators/transform_ui/transform_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

#include "appcore/window_services.h"
#include "calculators/transform_ui/page_keys.h"
#include "platform/pasted_number.h"

namespace corvelle {
namespace {

// Stands for a feed or speed limit that no scan has found; the four limits are reset to it before
// each scan and compared to it by equality.
constexpr double kNoRange = std::numeric_limits<double>::max();
// Bounds for the arrow buttons: StepPercent clamps its position into 1..300.
constexpr int kPercentLow = 1, kPercentHigh = 300;

// Which keys a field takes.
enum class KeyRule { Signed, Unsigned, Digits, Letters };
// Name of the dynamic property that tags each field with its KeyRule as an int; the constructor
// and eventFilter read it back. A field without it reads as 0, which is Signed.
const char* const kRuleProperty = "adjustKeyRule";

// Every QLineEdit of the dialog is made here, so each carries its key rule; maxLength also bounds
// what eventFilter inserts into letter fields.
QLineEdit* Field(QWidget* parent, const char* name, int maxLength, const QString& text,
                 KeyRule rule) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(maxLength);
  edit->setProperty(kRuleProperty, static_cast<int>(rule));
  return edit;
}

// The number fields' keys: digits, and the signs and point the rule allows.
bool TakesNumberKey(KeyRule rule, QChar c) {
  const bool digit = c >= QChar('0') && c <= QChar('9');
  // Letters gives false because letter fields are handled by eventFilter itself and get no
  // validator. Unsigned allows '+' but not '-'; Digits takes no sign or point.
  switch (rule) {
    case KeyRule::Signed:
      return digit || c == QChar('+') || c == QChar('-') || c == QChar('.');
    case KeyRule::Unsigned:
      return digit || c == QChar('+') || c == QChar('.');
    case KeyRule::Digits:
      return digit;
    case KeyRule::Letters:
      break;
  }
  return false;
}

QLabel* Label(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// The current minimum and maximum are shown with three decimals and at least five wide: 12.5 gives
// "12.500", 1200 gives "1200.000".
QString Range(double value) { return QString::asprintf("%5.3f", value); }

}  // namespace

// Keeps references to the target, services, session and page request, so each must outlive the
// dialog. Nothing reads the document here; that waits for the first show.
TAdjust::TAdjust(AdjustTarget& target, const WindowServices& services, AdjustSession& session,
                 int& pageRequest, QWidget* parent)
    : QDialog(parent),
      target_(target),
      services_(services),
      session_(session),
      pageRequest_(pageRequest) {
  setProperty("HelpContext", 50);  // F1: the program commands help page
  setObjectName(QStringLiteral("Adjust"));
  setWindowTitle(QStringLiteral("Transform / Rotate / Feeds & Speeds"));
  // A tool window whose title bar holds only the close button.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  setMinimumSize(372, 246);

  pageControlAdjust = new QTabWidget(this);
  pageControlAdjust->setObjectName(QStringLiteral("pageControlAdjust"));

  // Transform.
  tabXform = new QWidget;
  tabXform->setObjectName(QStringLiteral("tabXform"));
  auto* xform = new QGridLayout(tabXform);
  QLabel* lblAxis = Label(tabXform, "lblAxis", "Letter Address(es)");
  QLabel* lblOp = Label(tabXform, "lblOp", "Operation(s)");
  QLabel* lblAmount = Label(tabXform, "lblAmount", "Adjustment Amount");
  QLabel* lblDecPosOut = Label(tabXform, "lblDecPosOut", "Dec Positions");
  xform->addWidget(lblAxis, 0, 0);
  xform->addWidget(lblOp, 0, 1);
  xform->addWidget(lblAmount, 0, 2);
  xform->addWidget(lblDecPosOut, 0, 3);
  // Rows are numbered from 1 in the object names. Letter fields take at most 9 letters; the
  // operator list order +, -, *, / is its index 0..3, which RunTransform sends as 1..4; the
  // decimals list puts Auto at index 0 and 0..7 at indexes 1..8.
  for (int k = 0; k < kTransformRows; ++k) {
    const QByteArray n = QByteArray::number(k + 1);
    txtAxis[k] = Field(tabXform, ("txtAxis" + n).constData(), 9, QString(), KeyRule::Letters);
    comboOp[k] = new QComboBox(tabXform);
    comboOp[k]->setObjectName(QString::fromLatin1("comboOp" + n));
    comboOp[k]->addItems({"+", "-", "*", "/"});
    txtAmount[k] =
        Field(tabXform, ("txtAmount" + n).constData(), 32767, QString(), KeyRule::Signed);
    comboDec[k] = new QComboBox(tabXform);
    comboDec[k]->setObjectName(QString::fromLatin1("comboDec" + n));
    comboDec[k]->addItems({"Auto", "0", "1", "2", "3", "4", "5", "6", "7"});
    xform->addWidget(txtAxis[k], k + 1, 0);
    xform->addWidget(comboOp[k], k + 1, 1);
    xform->addWidget(txtAmount[k], k + 1, 2);
    xform->addWidget(comboDec[k], k + 1, 3);
  }
  QLabel* lblDAss = Label(tabXform, "lblDAss", "Decimals to assume if input has no decimal point:");
  lblDAss->setWordWrap(true);
  // A one-character Digits field, so the assumed decimal count is 0 to 9.
  txtDAss = Field(tabXform, "txtDAss", 1, QStringLiteral("0"), KeyRule::Digits);
  cmdTransClear = new QPushButton(QStringLiteral("Clear"), tabXform);
  cmdTransClear->setObjectName(QStringLiteral("cmdTransClear"));
  // Enter never empties the letters: the button acts on a click or Space only.
  cmdTransClear->setAutoDefault(false);
  xform->addWidget(lblDAss, 4, 0, 1, 2);
  xform->addWidget(txtDAss, 4, 2);
  xform->addWidget(cmdTransClear, 4, 3);
  pageControlAdjust->addTab(tabXform, QStringLiteral("Transform"));

  // Rotate XY.
  tabRotate = new QWidget;
  tabRotate->setObjectName(QStringLiteral("tabRotate"));
  auto* rotate = new QGridLayout(tabRotate);
  QLabel* lblAngle = Label(tabRotate, "lblAngle", "Degrees to rotate:");
  txtAngle = Field(tabRotate, "txtAngle", 10, QStringLiteral("0.0"), KeyRule::Signed);
  QLabel* lblRotatePt = Label(tabRotate, "lblRotatePt", "Rotate about point:");
  QLabel* lblX = Label(tabRotate, "lblX", "X :");
  txtXPoint = Field(tabRotate, "txtXPoint", 10, QStringLiteral("0.0"), KeyRule::Signed);
  QLabel* lblY = Label(tabRotate, "lblY", "Y :");
  txtYPoint = Field(tabRotate, "txtYPoint", 10, QStringLiteral("0.0"), KeyRule::Signed);
  QLabel* lblDAssRotate =
      Label(tabRotate, "lblDAssRotate", "Decimals to assume if input has no decimal point:");
  txtDAssRotate = Field(tabRotate, "txtDAssRotate", 1, QStringLiteral("0"), KeyRule::Digits);
  QLabel* lblDOutRotate =
      Label(tabRotate, "lblDOutRotate", "Decimal positions to create in output (minimum):");
  txtDOutRotate = Field(tabRotate, "txtDOutRotate", 1, QStringLiteral("0"), KeyRule::Digits);
  cbIJNotModal = new QCheckBox(
      QStringLiteral("              I and J are NOT modal (Assume zero value if not in block):"),
      tabRotate);
  cbIJNotModal->setObjectName(QStringLiteral("cbIJNotModal"));
  // The long captions wrap where the screen is too narrow for them (a large
  // scale factor) rather than being cut.
  for (QLabel* caption : {lblDAssRotate, lblDOutRotate}) caption->setWordWrap(true);
  rotate->addWidget(lblAngle, 0, 0);
  rotate->addWidget(txtAngle, 0, 1);
  rotate->addWidget(lblRotatePt, 1, 0);
  rotate->addWidget(lblX, 1, 1);
  rotate->addWidget(txtXPoint, 1, 2);
  rotate->addWidget(lblY, 1, 3);
  rotate->addWidget(txtYPoint, 1, 4);
  rotate->addWidget(lblDAssRotate, 2, 0, 1, 4);
  rotate->addWidget(txtDAssRotate, 2, 4);
  rotate->addWidget(lblDOutRotate, 3, 0, 1, 4);
  rotate->addWidget(txtDOutRotate, 3, 4);
  rotate->addWidget(cbIJNotModal, 4, 0, 1, 5);
  pageControlAdjust->addTab(tabRotate, QStringLiteral("Rotate XY"));

  // Feeds & Speeds.
  tabFands = new QWidget;
  tabFands->setObjectName(QStringLiteral("tabFands"));
  auto* fands = new QGridLayout(tabFands);
  btnAdjustFeed = new QToolButton(tabFands);
  btnAdjustFeed->setObjectName(QStringLiteral("btnAdjustFeed"));
  btnAdjustFeed->setText(QStringLiteral("Feed Rate"));
  btnAdjustSpeed = new QToolButton(tabFands);
  btnAdjustSpeed->setObjectName(QStringLiteral("btnAdjustSpeed"));
  btnAdjustSpeed->setText(QStringLiteral("Spindle Speed"));
  // The group is exclusive, so exactly one of Feed Rate and Spindle Speed is down; Feed Rate
  // starts checked, and UpdateFeedSpeedRange and RunFeeds read which one is.
  auto* kinds = new QButtonGroup(this);
  for (QToolButton* b : {btnAdjustFeed, btnAdjustSpeed}) {
    b->setCheckable(true);
    kinds->addButton(b);
  }
  kinds->setExclusive(true);
  btnAdjustFeed->setChecked(true);
  auto* bar = new QHBoxLayout;
  bar->addWidget(btnAdjustFeed);
  bar->addWidget(btnAdjustSpeed);
  bar->addStretch();
  fands->addLayout(bar, 0, 0, 1, 4);
  QLabel* lblCurrMin = Label(tabFands, "lblCurrMin", "Current Minimum:");
  QLabel* lblCurrMax = Label(tabFands, "lblCurrMax", "Current Maximum:");
  lblCurrMinOut = Label(tabFands, "lblCurrMinOut", "None");
  lblCurrMaxOut = Label(tabFands, "lblCurrMaxOut", "None");
  for (QLabel* l : {lblCurrMinOut, lblCurrMaxOut}) {
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(240, 202, 166));
    l->setPalette(p);
  }
  QLabel* lblAdjustFandsPct = Label(tabFands, "lblAdjustFandsPct", "Percent of current:");
  txtAdjustFandsPct =
      Field(tabFands, "txtAdjustFandsPct", 32767, QStringLiteral("100"), KeyRule::Unsigned);
  // The arrows step upDownPosition_, not the number typed in the field, and write the clamped
  // position back as text.
  upDownUp = new QToolButton(tabFands);
  upDownUp->setObjectName(QStringLiteral("UpDown1Up"));
  upDownUp->setArrowType(Qt::UpArrow);
  upDownDown = new QToolButton(tabFands);
  upDownDown->setObjectName(QStringLiteral("UpDown1Down"));
  upDownDown->setArrowType(Qt::DownArrow);
  QLabel* lblMin = Label(tabFands, "lblMin", "Minimum result:");
  txtMinValue = Field(tabFands, "txtMinValue", 32767, QStringLiteral("1"), KeyRule::Unsigned);
  QLabel* lblMax = Label(tabFands, "lblMax", "Maximum result:");
  txtMaxValue = Field(tabFands, "txtMaxValue", 32767, QStringLiteral("99"), KeyRule::Unsigned);
  fands->addWidget(lblCurrMin, 1, 0);
  fands->addWidget(lblCurrMinOut, 1, 1);
  fands->addWidget(lblCurrMax, 2, 0);
  fands->addWidget(lblCurrMaxOut, 2, 1);
  fands->addWidget(lblAdjustFandsPct, 1, 2);
  auto* pct = new QHBoxLayout;
  pct->addWidget(txtAdjustFandsPct);
  pct->addWidget(upDownUp);
  pct->addWidget(upDownDown);
  fands->addLayout(pct, 1, 3);
  fands->addWidget(lblMin, 2, 2);
  fands->addWidget(txtMinValue, 2, 3);
  fands->addWidget(lblMax, 3, 2);
  fands->addWidget(txtMaxValue, 3, 3);
  // A doubled ampersand shows one '&' instead of marking a shortcut letter.
  pageControlAdjust->addTab(tabFands, QStringLiteral("Feeds && Speeds"));

  // The bottom row.
  ckSelectedOnly = new QCheckBox(QStringLiteral("Selected Blocks Only"), this);
  ckSelectedOnly->setObjectName(QStringLiteral("ckSelectedOnly"));
  // Disabled until FormShow finds a selection in the document.
  ckSelectedOnly->setEnabled(false);
  cmdOK = new QPushButton(QStringLiteral("Start"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  // Start stays disabled until a page's rule enables it.
  cmdOK->setEnabled(false);
  // Enter in a field starts the page's command once Start is enabled.
  cmdOK->setAutoDefault(false);
  cmdOK->setDefault(true);
  cmdClose = new QPushButton(QStringLiteral("Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  // With the keyboard on it, Enter closes.
  cmdClose->setAutoDefault(true);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(ckSelectedOnly);
  bottom->addStretch();
  bottom->addWidget(cmdOK);
  bottom->addWidget(cmdClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pageControlAdjust);
  layout->addLayout(bottom);

  // Captions from the language table.
  const std::pair<QObject*, std::pair<int, const char*>> captions[] = {
      {this, {114, "Transform / Rotate / Feeds & Speeds"}},
      {cmdOK, {310, "Start"}},
      {cmdClose, {300, "Close"}},
      {ckSelectedOnly, {155, "Selected Blocks Only"}},
      {lblAxis, {151, "Letter Address(es)"}},
      {lblOp, {196, "Operation(s)"}},
      {lblDAss, {179, "Decimals to assume if input has no decimal point:"}},
      {lblDAssRotate, {179, "Decimals to assume if input has no decimal point:"}},
      {lblAmount, {152, "Adjustment Amount"}},
      {btnAdjustFeed, {687, "Feed Rate"}},
      {btnAdjustSpeed, {688, "Spindle Speed"}},
      {lblCurrMin, {689, "Current Minimum:"}},
      {lblCurrMax, {690, "Current Maximum:"}},
      {lblAdjustFandsPct, {694, "Percent of current:"}},
      {lblMin, {691, "Minimum result:"}},
      {lblMax, {692, "Maximum result:"}},
      {lblCurrMinOut, {280, "None"}},
      {lblCurrMaxOut, {280, "None"}},
      {lblAngle, {676, "Degrees to rotate:"}},
      {lblRotatePt, {677, "Rotate about point:"}},
      {lblDecPosOut, {698, "Dec Positions"}},
      {cmdTransClear, {314, "Clear"}},
      {lblDOutRotate, {139, "Decimal positions to create in output (minimum):"}},
      {cbIJNotModal,
       {625, "              I and J are NOT modal (Assume zero value if not in block):"}},
  };
  // Each control gets its caption from the language table, passing the table number with the
  // English text; both decimals-assumed labels share entry 179.
  for (const auto& [control, text] : captions)
    services_.Translate(control, QString::fromLatin1(text.second), text.first);
  // Tab captions belong to the QTabWidget rather than to a control, so they are set by index from
  // Text instead of through Translate.
  const std::pair<int, std::pair<int, const char*>> tabs[] = {
      {0, {695, "Transform"}}, {1, {696, "Rotate XY"}}, {2, {141, "Feeds && Speeds"}}};
  for (const auto& [index, text] : tabs)
    pageControlAdjust->setTabText(index,
                                  services_.Text(text.first, QString::fromLatin1(text.second)));

  // Handlers.
  for (int k = 0; k < kTransformRows; ++k) {
    // Any change to any row's letters or amount re-runs the Transform rule, and likewise below for
    // the rotate and feeds fields; the setText calls in FormShow fire these too.
    connect(txtAxis[k], &QLineEdit::textChanged, this, &TAdjust::txtAxis1Change);
    connect(txtAmount[k], &QLineEdit::textChanged, this, &TAdjust::txtAxis1Change);
  }
  for (QLineEdit* e : {txtAngle, txtXPoint, txtYPoint})
    connect(e, &QLineEdit::textChanged, this, &TAdjust::txtAngleChange);
  for (QLineEdit* e : {txtAdjustFandsPct, txtMinValue, txtMaxValue})
    connect(e, &QLineEdit::textChanged, this, &TAdjust::txtAdjustFandsPctChange);
  // addTab has reparented the pages under pageControlAdjust, so this recursive search reaches the
  // fields of all three pages. Each gets the dialog as key filter; number fields also get a
  // validator built from the same key rule, with '.' as the point.
  for (QLineEdit* e : findChildren<QLineEdit*>()) {
    e->installEventFilter(this);
    const auto rule = static_cast<KeyRule>(e->property(kRuleProperty).toInt());
    if (rule == KeyRule::Letters) continue;
    // A pasted or dropped number is taken out of what came with it, or refused with the reason.
    auto* validator = new platform::PastedNumberValidator(
        [rule](QChar c) { return TakesNumberKey(rule, c); }, QChar('.'),
        [this](const QString& why) {
          // The validator's refusal reason is shown as a warning under the program's caption.
          services_.ShowMessage(services_.MessageCaption(), why, platform::MessageIcon::Warning);
        },
        e);
    // Only these fields know their unit; the others take a number alone.
    if (e == txtAngle) validator->SetOwnUnits({QStringLiteral("deg"), QString::fromUtf8("°")});
    if (e == txtAdjustFandsPct) validator->SetOwnUnits({QStringLiteral("%")});
    e->setValidator(validator);
  }
  // Turning to the feeds page triggers the range scan.
  connect(pageControlAdjust, &QTabWidget::currentChanged, this, &TAdjust::pageControlAdjustChange);
  // Ctrl+Tab turns the pages here; the document Start works on stays in front.
  new PageKeys(this, pageControlAdjust, [this] { FocusFirstField(); });
  connect(btnAdjustFeed, &QToolButton::clicked, this, [this] { ShowKindRange(true); });
  connect(btnAdjustSpeed, &QToolButton::clicked, this, [this] { ShowKindRange(false); });
  connect(cmdTransClear, &QPushButton::clicked, this, &TAdjust::cmdTransClearClick);
  connect(upDownUp, &QToolButton::clicked, this, [this] { StepPercent(1); });
  connect(upDownDown, &QToolButton::clicked, this, [this] { StepPercent(-1); });
  connect(cmdOK, &QPushButton::clicked, this, &TAdjust::cmdOKClick);
  // Close is ignored while a command runs; done itself also refuses most results then.
  connect(cmdClose, &QPushButton::clicked, this, [this] {
    if (!running_) done(QDialog::Accepted);
  });
}

// --- keys ------------------------------------------------------------------------
bool TAdjust::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  // Queued so it runs after the line edit has handled the press itself, which would otherwise
  // place the cursor and drop the selection. The press is not consumed.
  if (edit && event->type() == QEvent::MouseButtonPress &&
      static_cast<KeyRule>(edit->property(kRuleProperty).toInt()) == KeyRule::Digits) {
    // A one-character field is overwritten by the next key.
    QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
  }
  if (!edit || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const QString text = key->text();
  // Keys that type nothing (moves, deletes, shortcuts such as Ctrl+V) pass;
  // backspace is always taken.
  const bool chord = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  // Control characters such as Enter and Escape come below ' ' and pass untouched, so Enter still
  // reaches the default Start button.
  if (chord || text.size() != 1 || text[0] < QChar(' ') || key->key() == Qt::Key_Backspace)
    return QDialog::eventFilter(watched, event);
  const QChar c = text[0];
  // Returning true swallows the key. A number key the rule allows passes on to the field and its
  // validator; any other character is dropped.
  switch (const auto rule = static_cast<KeyRule>(edit->property(kRuleProperty).toInt())) {
    case KeyRule::Signed:
    case KeyRule::Unsigned:
    case KeyRule::Digits:
      return !TakesNumberKey(rule, c);
    // Letters are inserted upper-cased by the filter itself, and the key is always swallowed. A
    // letter already in any row, this one included, is refused: with "XY" in row 1, typing x in
    // row 2 does nothing. The length test counts what remains after a selection is replaced: 9
    // letters with 2 selected leaves 7, so one may go in.
    case KeyRule::Letters: {
      const QChar upper = c.toUpper();
      if (!(upper >= QChar('A') && upper <= QChar('Z'))) return true;
      for (QLineEdit* row : txtAxis)
        if (row->text().contains(upper)) return true;
      if (edit->text().size() - edit->selectedText().size() >= edit->maxLength()) return true;
      edit->insert(QString(upper));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// --- numbers ----------------------------------------------------------------------
std::optional<double> TAdjust::Converted(const QLineEdit* field) const {
  // Parses with the default QLocale's number rules, so the point character follows the locale;
  // empty or unreadable text gives nullopt.
  bool ok = false;
  const double value = QLocale().toDouble(field->text(), &ok);
  if (ok) return value;
  return std::nullopt;
}

// --- showing and closing -------------------------------------------------------------
void TAdjust::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow and the first focus run on the first show only, not each time the dialog is shown
  // again.
  if (!shown_) {
    shown_ = true;
    FormShow();
    FocusFirstField();
  }
}

// The keyboard goes to the page's first field: the first number typed lands there.
void TAdjust::FocusFirstField() {
  // Picks the angle, percent or first letter field by the current page; selectAll lets typing
  // replace the old text.
  QLineEdit* first = pageControlAdjust->currentWidget() == tabRotate  ? txtAngle
                     : pageControlAdjust->currentWidget() == tabFands ? txtAdjustFandsPct
                                                                      : txtAxis[0];
  first->setFocus();
  first->selectAll();
}

// The order counts. Combos are reset first; session values from an earlier close then fill the
// transform and rotate fields; the selection check comes before the page request so a feeds-page
// scan sees the right checkbox; last, stored settings replace the session values in every field
// they cover, so the session copy remains only when ReadStored fails.
void TAdjust::FormShow() {
  for (int k = 0; k < kTransformRows; ++k) {
    comboOp[k]->setCurrentIndex(0);
    comboDec[k]->setCurrentIndex(0);
  }
  if (!target_.HasDocument()) return;
  if (session_.valid) {
    for (int k = 0; k < kTransformRows; ++k) {
      txtAxis[k]->setText(QString::fromStdString(session_.letters[k]));
      // Session op indexes are clamped into 0..3, the four operators.
      comboOp[k]->setCurrentIndex(std::clamp(WholeNumberOr0(session_.opIndexes[k]), 0, 3));
      txtAmount[k]->setText(QString::fromStdString(session_.amounts[k]));
    }
    txtDAss->setText(QString::fromStdString(session_.decimalsAssumed));
    txtDAssRotate->setText(QString::fromStdString(session_.rotateDecimalsAssumed));
    txtDOutRotate->setText(QString::fromStdString(session_.rotateDecimalsOut));
  }
  const bool selection = target_.HasSelection();
  ckSelectedOnly->setEnabled(selection);
  ckSelectedOnly->setChecked(selection);
  // pageRequest_ is a one-shot request shared with the caller: it is cleared here, and a value
  // from kAdjustTransformPage to kAdjustFeedsPage selects tab page-1.
  if (pageRequest_ != 0) {
    const int page = pageRequest_;
    pageRequest_ = 0;
    if (page >= kAdjustTransformPage && page <= kAdjustFeedsPage) {
      // setCurrentIndex emits currentChanged only when the index changes, so the handler is called
      // directly when the tab is already current; an out-of-range request just runs it for the
      // current tab.
      const bool same = pageControlAdjust->currentIndex() == page - 1;
      pageControlAdjust->setCurrentIndex(page - 1);
      if (same) pageControlAdjustChange();
    } else {
      pageControlAdjustChange();
    }
  }
  const std::optional<AdjustStoredValues> stored = target_.ReadStored();
  if (!stored) {
    // Without stored settings only the feeds fields get defaults, split from the default list as
    // minimum, maximum, percent; the other fields keep their session or constructor text.
    const std::vector<std::string> f = SplitStoredList(kAdjustFandsDefault, 3);
    txtMinValue->setText(QString::fromStdString(f[0]));
    txtMaxValue->setText(QString::fromStdString(f[1]));
    txtAdjustFandsPct->setText(QString::fromStdString(f[2]));
    return;
  }
  const auto text = [](const std::string& s) { return QString::fromStdString(s); };
  const std::vector<std::string> f =
      SplitStoredList(StoredOrDefault(stored->fands, kAdjustFandsDefault), 3);
  txtMinValue->setText(text(f[0]));
  txtMaxValue->setText(text(f[1]));
  txtAdjustFandsPct->setText(text(f[2]));
  const std::vector<std::string> t1 =
      SplitStoredList(StoredOrDefault(stored->trans1, kAdjustTrans1Default), 7);
  // trans1 holds the three letter strings, the three amounts and the assumed decimals, in the
  // order FormClose writes them; letters are upper-cased and cut to the field's 9, decimals to one
  // character.
  for (int k = 0; k < kTransformRows; ++k) txtAxis[k]->setText(text(t1[k]).toUpper().left(9));
  for (int k = 0; k < kTransformRows; ++k) txtAmount[k]->setText(text(t1[3 + k]));
  txtDAss->setText(text(t1[6]).left(1));
  const std::vector<std::string> t2 =
      SplitStoredList(StoredOrDefault(stored->trans2, kAdjustTrans2Default), 6);
  // trans2 holds three op indexes then three decimals indexes; an index outside its combo falls
  // back to 0, which is + for the operators and Auto for decimals.
  for (int k = 0; k < kTransformRows; ++k) {
    const int op = WholeNumberOr0(t2[k]);
    const int dec = WholeNumberOr0(t2[3 + k]);
    comboOp[k]->setCurrentIndex(op >= 0 && op < comboOp[k]->count() ? op : 0);
    comboDec[k]->setCurrentIndex(dec >= 0 && dec < comboDec[k]->count() ? dec : 0);
  }
  const std::vector<std::string> r1 =
      SplitStoredList(StoredOrDefault(stored->rotate1, kAdjustRotate1Default), 2);
  txtDAssRotate->setText(text(r1[0]).left(1));
  txtDOutRotate->setText(text(r1[1]).left(1));
  // A missing rotate2 leaves the box unchecked.
  cbIJNotModal->setChecked((stored->rotate2.value_or(0) & kAdjustIJNotModalBit) != 0);
}

// While a command runs, every result but 2, the code the Run methods use after a memory failure,
// is dropped, so Escape cannot end the dialog mid-run. closed_ makes FormClose run only once.
void TAdjust::done(int result) {
  if (running_ && result != 2) return;
  if (!closed_) {
    closed_ = true;
    FormClose();
  }
  QDialog::done(result);
}

// Ends any selection, copies the transform and rotate fields into the session even when the
// document is gone, and writes the stored settings only while it exists. The session keeps the op
// indexes but not the decimals combos.
void TAdjust::FormClose() {
  if (target_.HasDocument() && target_.HasSelection()) target_.CaretToLineStart();
  for (int k = 0; k < kTransformRows; ++k) {
    session_.letters[k] = txtAxis[k]->text().toStdString();
    session_.opIndexes[k] = std::to_string(comboOp[k]->currentIndex());
    session_.amounts[k] = txtAmount[k]->text().toStdString();
  }
  session_.decimalsAssumed = txtDAss->text().toStdString();
  session_.rotateDecimalsAssumed = txtDAssRotate->text().toStdString();
  session_.rotateDecimalsOut = txtDOutRotate->text().toStdString();
  session_.valid = true;
  if (!target_.HasDocument()) return;
  const auto s = [](const QLineEdit* e) { return e->text().toStdString(); };
  AdjustStoredValues values;
  // The field orders here are the ones FormShow reads back: min, max, percent; letters, amounts,
  // assumed decimals; op indexes then decimals indexes.
  values.fands = JoinStoredList({s(txtMinValue), s(txtMaxValue), s(txtAdjustFandsPct)});
  values.trans1 = JoinStoredList({s(txtAxis[0]), s(txtAxis[1]), s(txtAxis[2]), s(txtAmount[0]),
                                  s(txtAmount[1]), s(txtAmount[2]), s(txtDAss)});
  std::vector<std::string> indexes;
  for (QComboBox* c : comboOp) indexes.push_back(std::to_string(c->currentIndex()));
  for (QComboBox* c : comboDec) indexes.push_back(std::to_string(c->currentIndex()));
  values.trans2 = JoinStoredList(indexes);
  values.rotate1 = JoinStoredList({s(txtDAssRotate), s(txtDOutRotate)});
  values.rotate2 = cbIJNotModal->isChecked() ? 1 : 0;
  target_.WriteStored(values);
}

// --- Start rules -------------------------------------------------------------------------
void TAdjust::txtAxis1Change() {
  std::array<std::string, kTransformRows> letters, amounts;
  for (int k = 0; k < kTransformRows; ++k) {
    letters[k] = txtAxis[k]->text().toStdString();
    amounts[k] = txtAmount[k]->text().toStdString();
  }
  cmdOK->setEnabled(TransformStartAllowed(letters, amounts));
}

void TAdjust::txtAngleChange() {
  // Emptiness is passed apart from the parsed value because Converted gives nullopt for both empty
  // and unreadable text; only the rule can tell them apart.
  cmdOK->setEnabled(RotateStartAllowed(Converted(txtAngle), txtXPoint->text().isEmpty(),
                                       Converted(txtXPoint), txtYPoint->text().isEmpty(),
                                       Converted(txtYPoint)));
}

void TAdjust::txtAdjustFandsPctChange() {
  // Before the first scan no range is known: nothing to scale yet.
  const double shownMin = btnAdjustFeed->isChecked() ? FeedMin : SpeedMin;
  // The last flag is true only after a scan found the kind whose button is down.
  cmdOK->setEnabled(FeedsStartAllowed(Converted(txtAdjustFandsPct), Converted(txtMinValue),
                                      Converted(txtMaxValue),
                                      rangeScanned_ && shownMin != kNoRange));
}

void TAdjust::pageControlAdjustChange() {
  // Only the feeds page with a document reacts; the scan runs once until a run clears
  // rangeScanned_.
  if (pageControlAdjust->currentWidget() != tabFands || !target_.HasDocument()) return;
  if (!rangeScanned_) UpdateFeedSpeedRange();
  // Whichever button is down, the feed range decides here.
  cmdOK->setEnabled(FeedMin != kNoRange);
}

// --- the range -----------------------------------------------------------------------------
void TAdjust::UpdateFeedSpeedRange() {
  if (!target_.HasDocument()) return;
  int first = -1, last = -1;
  // With Selected Blocks Only, the scan covers the lines between the selection's two ends in
  // either order, ignoring columns; it passes -1 for both when not limited.
  if (ckSelectedOnly->isChecked() && target_.HasSelection()) {
    const AdjustSelection s = target_.Selection();
    first = std::min(s.line1, s.line2);
    last = std::max(s.line1, s.line2);
  }
  const FeedSpeedRange range = ScanFeedSpeedRange(
      target_.Text(), first, last,
      {target_.ChangeLetter(kAdjustFeedKind), target_.ChangeLetter(kAdjustSpeedKind)},
      [this](std::string_view text, std::size_t from, int kind) {
        return target_.FindChange(text, from, kind);
      },
      target_.Context());
  // All four are reset before filling so a kind missing from this scan shows as not found rather
  // than keeping an old value.
  FeedMin = FeedMax = SpeedMin = SpeedMax = kNoRange;
  rangeScanned_ = true;
  if (range.Has(kAdjustFeedKind)) {
    FeedMin = range.feedMin;
    FeedMax = range.feedMax;
  }
  if (range.Has(kAdjustSpeedKind)) {
    SpeedMin = range.speedMin;
    SpeedMax = range.speedMax;
  }
  // The labels show the range of the button that is down, and are left as they are when that kind
  // was not found.
  if (btnAdjustFeed->isChecked() && range.Has(kAdjustFeedKind)) {
    lblCurrMinOut->setText(Range(FeedMin));
    lblCurrMaxOut->setText(Range(FeedMax));
  } else if (btnAdjustSpeed->isChecked() && range.Has(kAdjustSpeedKind)) {
    lblCurrMinOut->setText(Range(SpeedMin));
    lblCurrMaxOut->setText(Range(SpeedMax));
  }
}

// Shows the cached range of the chosen kind without scanning again, or None, then re-runs the
// feeds rule, which depends on that kind.
void TAdjust::ShowKindRange(bool feed) {
  const double low = feed ? FeedMin : SpeedMin;
  const double high = feed ? FeedMax : SpeedMax;
  if (low != kNoRange) {
    lblCurrMinOut->setText(Range(low));
    lblCurrMaxOut->setText(Range(high));
  } else {
    lblCurrMinOut->setText(QStringLiteral("None"));
    lblCurrMaxOut->setText(QStringLiteral("None"));
  }
  txtAdjustFandsPctChange();
}

// Clearing the texts fires textChanged, so the Transform Start rule runs again.
void TAdjust::cmdTransClearClick() {
  for (int k = 0; k < kTransformRows; ++k) {
    comboDec[k]->setCurrentIndex(0);
    comboOp[k]->setCurrentIndex(0);
    txtAmount[k]->clear();
    txtAxis[k]->clear();
  }
  txtDAss->setText(QStringLiteral("0"));
}

void TAdjust::StepPercent(int step) {
  // Clamped: at 300, +1 stays 300; at 1, -1 stays 1. Setting the text fires the feeds rule.
  upDownPosition_ = std::clamp(upDownPosition_ + step, kPercentLow, kPercentHigh);
  txtAdjustFandsPct->setText(QString::number(upDownPosition_));
}

// --- Start ---------------------------------------------------------------------------------
AdjustLines TAdjust::LineRange(AdjustSelection* selection) const {
  // With the box unchecked the default range is returned and *selection is left as it was;
  // otherwise the selection is saved so the caller can restore it after the text is reloaded.
  if (!ckSelectedOnly->isChecked()) return {};
  *selection = target_.Selection();
  return AdjustLineRange(true, selection->line1, selection->col1, selection->line2,
                         selection->col2);
}

namespace {

// The language table's texts for the report builders.
AdjustTextLookup LookupOf(const WindowServices& services) {
  // Captures services by reference, so the lookup must not outlive them; an empty translation
  // becomes nullopt.
  return [&services](int n) -> std::optional<std::string> {
    const QString t = services.TranslatedText(n);
    if (t.isEmpty()) return std::nullopt;
    return t.toStdString();
  };
}

}  // namespace

void TAdjust::Report(const std::string& message, bool planeWarning) {
  const QString caption = services_.MessageCaption();
  // The statistics bit wins and the report is shown as information; otherwise only a plane warning
  // is shown, as an error, and nothing when planeWarning is false.
  if (target_.WarnInfo() & kWarnStatistics) {
    services_.ShowMessage(caption, QString::fromStdString(message),
                          platform::MessageIcon::Information);
  } else if (planeWarning) {
    services_.ShowMessage(caption, QString::fromStdString(PlaneWarning(LookupOf(services_))),
                          platform::MessageIcon::Error);
  }
}

void TAdjust::cmdOKClick() {
  // running_ refuses a second Start while one runs. Both buttons are disabled during the run, and
  // Close comes back afterwards.
  if (running_ || !target_.HasDocument()) return;
  running_ = true;
  cmdOK->setEnabled(false);
  cmdClose->setEnabled(false);
  if (pageControlAdjust->currentWidget() == tabFands) {
    RunFeeds();
  } else if (pageControlAdjust->currentWidget() == tabRotate) {
    RunRotate();
  } else {
    RunTransform();
  }
  running_ = false;
  cmdClose->setEnabled(true);
  // The page's own rule decides again.
  if (pageControlAdjust->currentWidget() == tabFands) {
    txtAdjustFandsPctChange();
  } else if (pageControlAdjust->currentWidget() == tabRotate) {
    txtAngleChange();
  } else {
    txtAxis1Change();
  }
}

void TAdjust::RunFeeds() {
  // Any field that does not parse gets the focus and nothing runs.
  for (QLineEdit* field : {txtMinValue, txtMaxValue, txtAdjustFandsPct}) {
    if (!Converted(field)) {
      field->setFocus();
      return;
    }
  }
  if ((target_.WarnInfo() & kWarnSaveFirst) && !target_.ConfirmSave()) return;
  // Checked again after ConfirmSave, as the document can be gone by then.
  if (!target_.HasDocument()) return;
  const char letter =
      target_.ChangeLetter(btnAdjustFeed->isChecked() ? kAdjustFeedKind : kAdjustSpeedKind);
  // Limits that would cut the program's own words are confirmed first.
  if (!rangeScanned_) UpdateFeedSpeedRange();
  const bool feed = btnAdjustFeed->isChecked();
  // The question is asked only when the kind's range is known; any answer but Yes, with No as the
  // default, cancels the run.
  if ((feed ? FeedMin : SpeedMin) != kNoRange) {
    const std::optional<std::string> question = FeedsClampQuestion(
        letter, *Converted(txtAdjustFandsPct), *Converted(txtMinValue), *Converted(txtMaxValue),
        feed ? FeedMin : SpeedMin, feed ? FeedMax : SpeedMax);
    if (question &&
        services_.ShowMessage(services_.MessageCaption(), QString::fromStdString(*question),
                              platform::MessageIcon::Question, platform::kYes | platform::kNo,
                              platform::kNo) != platform::kYes)
      return;
  }
  AdjustSelection selection;
  const AdjustLines lines = LineRange(&selection);
  const AdjustRunResult run =
      target_.RunTransform(FeedsArguments(target_.FileType(), letter, *Converted(txtAdjustFandsPct),
                                          *Converted(txtMinValue), *Converted(txtMaxValue), lines));
  // After a memory failure the dialog closes with code 2; running_ is cleared first.
  if (run.memoryFailed) {
    running_ = false;
    done(2);
    return;
  }
  // A changed text invalidates the cached range, so it is scanned again and the labels show the
  // new values.
  if (run.changed != 0) {
    rangeScanned_ = false;
    UpdateFeedSpeedRange();
  }
  Report(FeedsReport(run.changed, letter, LookupOf(services_), run.leftAlone), false);
  // Loading the result replaced the text, so the saved selection is put back.
  if (ckSelectedOnly->isChecked()) target_.SetSelection(selection);
}

void TAdjust::RunRotate() {
  // Only the angle must parse; an empty or unreadable X or Y centre becomes 0.
  const std::optional<double> angle = Converted(txtAngle);
  if (!angle) {
    txtAngle->setFocus();
    return;
  }
  RotateArguments args;
  args.fileType = target_.FileType();
  args.angle = NormalizeRotateAngle(*angle);
  args.centre = {Converted(txtXPoint).value_or(0.0), Converted(txtYPoint).value_or(0.0)};
  AdjustSelection selection;
  const AdjustLines lines = LineRange(&selection);
  args.firstLine = lines.first;
  args.lastLine = lines.last;
  args.decimalsAssumed = WholeNumberOr0(txtDAssRotate->text().toStdString());
  args.decimalsOut = WholeNumberOr0(txtDOutRotate->text().toStdString());
  args.options = cbIJNotModal->isChecked() ? kRotateNonModalCentres : 0;
  const AdjustRunResult run = target_.RunRotate(args);
  if (run.memoryFailed) {
    running_ = false;
    done(2);
    return;
  }
  // The decimals note gets 0 assumed reads when nothing changed; the plane warning is asked for
  // only when a plane was seen and something changed.
  Report(RotateReport(run.changed, run.planeSeen != 0, LookupOf(services_), run.leftAlone) +
             AssumedDecimalsNote(run.changed != 0 ? run.assumedRead : 0, args.decimalsAssumed),
         run.planeSeen != 0 && run.changed != 0);
  if (ckSelectedOnly->isChecked()) target_.SetSelection(selection);
}

void TAdjust::RunTransform() {
  for (int k = 0; k < kTransformRows; ++k) {
    // A row with letters needs an amount that parses; an empty amount fails too, since Converted
    // gives nullopt for it.
    if (!txtAxis[k]->text().isEmpty() && !Converted(txtAmount[k])) {
      txtAmount[k]->setFocus();
      return;
    }
  }
  if ((target_.WarnInfo() & kWarnSaveFirst) && !target_.ConfirmSave()) return;
  if (!target_.HasDocument()) return;
  TransformArguments args;
  args.fileType = target_.FileType();
  bool any = false;
  for (int k = 0; k < kTransformRows; ++k) {
    args.letters[k] = txtAxis[k]->text().toStdString();
    any = any || !args.letters[k].empty();
    // The combo index 0..3 becomes the operator 1..4; rows without letters keep the argument
    // defaults for amount and decimals.
    args.ops[k] = comboOp[k]->currentIndex() + 1;
    if (!args.letters[k].empty() && !txtAmount[k]->text().isEmpty()) {
      args.amounts[k] = Converted(txtAmount[k]).value_or(0.0);
      args.decimals[k] =
          TransformRowDecimals(comboDec[k]->currentIndex(), txtAmount[k]->text().toStdString());
    }
  }
  // With no letters in any row nothing runs.
  if (!any) return;
  args.decimalsAssumed = WholeNumberOr0(txtDAss->text().toStdString());
  AdjustSelection selection;
  const AdjustLines lines = LineRange(&selection);
  args.firstLine = lines.first;
  args.lastLine = lines.last;
  const AdjustRunResult run = target_.RunTransform(args);
  if (run.memoryFailed) {
    running_ = false;
    done(2);
    return;
  }
  Report(TransformReport(run.changed, LookupOf(services_), run.leftAlone) +
             AssumedDecimalsNote(run.changed != 0 ? run.assumedRead : 0, args.decimalsAssumed),
         false);
  if (ckSelectedOnly->isChecked()) target_.SetSelection(selection);
}

}  // namespace corvelle
