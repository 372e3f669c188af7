/*
 * Builds the two time-estimate pages, mill ("3 Axis") and lathe ("2 Axis"), as tabs of one widget,
 * reads their fields into TimePageSettings and writes an estimate's results back into their
 * labels. The constructor builds both pages from shared row helpers. It then tags each numeric
 * field with a key-filter property, which eventFilter reads to drop keys the field does not take,
 * and wires text changes so that each page's Recalc is enabled only while both of its rate fields
 * hold a number. A Recalc click or a user's change of page emits RecalcRequested; a lathe Recalc
 * first takes the maximum-speed override. ShowPage sets choosingPage_ so that a change of page
 * made in code emits nothing.
 */
#include "analysis/ui/time_pages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "platform/cp1252_codec.h"

namespace corvelle::analysis {

namespace {

// Value labels: light blue, as the rest of the analysis window.
const char* const kValueStyle = "background-color: #A6CAF0;";
const char* const kErrorStyle = "color: red; font-family: Arial; font-size: 11px;";

// Every string passing between the fields and the estimate goes through these two, so the estimate
// always sees CP1252 bytes.
QString Text(const std::string& s) { return platform::DecodeCp1252(s); }
std::string Bytes(const QString& s) { return platform::EncodeCp1252(s); }

// maxLength caps what can be typed: the decimals fields take one character, so with the Digits
// filter they hold 0 to 9.
QLineEdit* Edit(const char* name, const char* text, int maxLength, QWidget* parent) {
  auto* e = new QLineEdit(QString::fromLatin1(text), parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaxLength(maxLength);
  return e;
}

QLabel* Label(const char* name, const char* text, QWidget* parent) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// Starts at "0", right-aligned on the light-blue style; ShowResult overwrites the text once an
// estimate has run.
QLabel* Value(const char* name, QWidget* parent) {
  QLabel* l = Label(name, "0", parent);
  l->setStyleSheet(QString::fromLatin1(kValueStyle));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// Starts as "No errors". ShowResult only sets it when the result carries a message, so an older
// message otherwise stays.
QLabel* ErrorLabel(const char* name, QWidget* parent) {
  QLabel* l = Label(name, "No errors", parent);
  l->setStyleSheet(QString::fromLatin1(kErrorStyle));
  l->setWordWrap(true);
  return l;
}

// Returns the same label so that the call can sit inside addWidget.
QLabel* Bold(QLabel* l) {
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

// The rows both pages share: tool-change time, rapid feed and the two
// decimals fields, each with its caption.
struct SettingRowNames {
  // Object names for the shared rows, since the same layout is built on both pages under different
  // names.
  const char *tcCaption, *tcField, *rapidCaption, *rapidField;
  const char *decimalsCaption, *decimalsText, *axisField, *feedField;
};
struct SettingFields {
  QLineEdit *tc, *rapid, *axis, *feed;
};
// Appends three rows from `row` and leaves `row` just past them, with captions over columns 0 and
// 1 and fields in column 2. On the lathe page the rows before it leave row at 5, so these rows
// take 5, 6 and 7.
SettingFields AddSettingRows(QGridLayout* grid, int& row, QWidget* page, const SettingRowNames& n) {
  SettingFields f;
  grid->addWidget(Label(n.tcCaption, "Average tool change time (Seconds):", page), row, 0, 1, 2);
  // The tool-change time defaults to 10 seconds in at most 5 characters; the rapid rate takes
  // kDefaultRapidRate in at most 9.
  f.tc = Edit(n.tcField, "10", 5, page);
  grid->addWidget(f.tc, row++, 2);
  grid->addWidget(Label(n.rapidCaption, "RAPID feedrate (IPM or MMPM):", page), row, 0, 1, 2);
  f.rapid = Edit(n.rapidField, kDefaultRapidRate, 9, page);
  grid->addWidget(f.rapid, row++, 2);
  grid->addWidget(Label(n.decimalsCaption, n.decimalsText, page), row, 0, 1, 2);
  auto* decimals = new QHBoxLayout;
  // Axis and feedrate decimals sit side by side in the one field cell.
  f.axis = Edit(n.axisField, "0", 1, page);
  f.feed = Edit(n.feedField, "0", 1, page);
  decimals->addWidget(f.axis);
  decimals->addWidget(f.feed);
  grid->addLayout(decimals, row++, 2);
  return f;
}

// A result row: caption, distance, time.
void AddResultRow(QGridLayout* grid, int& row, QLabel* caption, QLabel* distance, QLabel* time) {
  grid->addWidget(caption, row, 0);
  // A null distance leaves column 1 empty, as the Cycle row does.
  if (distance) grid->addWidget(distance, row, 1);
  grid->addWidget(time, row++, 2);
}

// Characters a field takes from the keyboard; control characters
// (backspace, the clipboard keys) always pass.
enum class KeyFilter { None, Rates, Digits };

// A field never tagged has no property, and an invalid QVariant converts to 0, which is
// KeyFilter::None, so such a field passes every key.
KeyFilter FilterOf(const QObject* o) {
  return static_cast<KeyFilter>(o->property("corvelleKeyFilter").toInt());
}
void SetFilter(QLineEdit* e, KeyFilter f) {
  e->setProperty("corvelleKeyFilter", static_cast<int>(f));
}

// Digits pass under both filters, and '+' and '.' only under Rates. So '-' is refused everywhere,
// and a Digits field cannot take a decimal point.
bool KeyAllowed(KeyFilter filter, QChar c) {
  if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
  return filter == KeyFilter::Rates && (c == QLatin1Char('+') || c == QLatin1Char('.'));
}

// True when SettingNumber accepts the text; the number itself is thrown away, because this only
// decides whether Recalc is enabled.
bool Converts(const QLineEdit* e) {
  double v = 0.0;
  return SettingNumber(Bytes(e->text()), v);
}

}  // namespace

TimePages::TimePages(QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("PageControl2"));
  auto* mill = new QWidget(this);
  mill->setObjectName(QStringLiteral("tabTime3"));
  auto* lathe = new QWidget(this);
  lathe->setObjectName(QStringLiteral("tabTime2"));
  BuildMillPage(mill);
  BuildLathePage(lathe);
  addTab(mill, QStringLiteral("3 Axis"));
  addTab(lathe, QStringLiteral("2 Axis"));

  // These loops read the pointers that BuildMillPage and BuildLathePage assign, so they must run
  // after both. Tool-change times and rapid rates take digits, '+' and '.'.
  for (QLineEdit* e : {txtTCTime_, txtRapidUpm_, txtTCTimeLathe_, txtRapidUpmLathe_})
    SetFilter(e, KeyFilter::Rates);
  // Decimals fields and the maximum speed take digits only.
  for (QLineEdit* e : {txtDAss_, txtDAssFR_, txtDAssLathe_, txtDAssFRLathe_, txtMaxRPM_})
    SetFilter(e, KeyFilter::Digits);
  // The filter is installed on this widget, so eventFilter sees each keypress before the field
  // does.
  for (QLineEdit* e : {txtTCTime_, txtRapidUpm_, txtDAss_, txtDAssFR_, txtTCTimeLathe_,
                       txtRapidUpmLathe_, txtDAssLathe_, txtDAssFRLathe_, txtMaxRPM_})
    e->installEventFilter(this);

  // Both fields of a page feed one handler that checks both of them, so a change in either
  // re-tests the pair.
  connect(txtTCTime_, &QLineEdit::textChanged, this, &TimePages::txtTCTimeChange);
  connect(txtRapidUpm_, &QLineEdit::textChanged, this, &TimePages::txtTCTimeChange);
  connect(txtTCTimeLathe_, &QLineEdit::textChanged, this, &TimePages::txtTCTimeLatheChange);
  connect(txtRapidUpmLathe_, &QLineEdit::textChanged, this, &TimePages::txtTCTimeLatheChange);
  // Ticking the override enables the speed field directly, with no handler in between.
  connect(optOverrideMaxRPM_, &QCheckBox::toggled, txtMaxRPM_, &QLineEdit::setEnabled);
  connect(cmdRecalcTime_, &QPushButton::clicked, this, &TimePages::cmdRecalcTimeClick);
  connect(cmdReCalcLathe_, &QPushButton::clicked, this, &TimePages::cmdReCalcLatheClick);
  connect(this, &QTabWidget::currentChanged, this, &TimePages::PageControl2Change);
}

void TimePages::BuildMillPage(QWidget* page) {
  auto* grid = new QGridLayout(page);
  int row = 0;
  const SettingFields f = AddSettingRows(
      grid, row, page,
      {"lblTCTime", "txtTCTime", "lblRapidUpm", "txtRapidUpm", "lblDAss",
       "Assumed number of decimal positions (Axis, Feedrate):", "txtDAss", "txtDAssFR"});
  txtTCTime_ = f.tc;
  txtRapidUpm_ = f.rapid;
  txtDAss_ = f.axis;
  txtDAssFR_ = f.feed;

  // The column headers come after the setting rows, so the results grid starts below them.
  grid->addWidget(Label("lblTitleCol2", "Distance", page), row, 1);
  grid->addWidget(Label("lblTitleCol3", "Time Est.", page), row++, 2);
  lblRapidDistOut_ = Value("lblRapidDistOut", page);
  lblRapidTimeOut_ = Value("lblRapidTimeOut", page);
  lblLinearDistOut_ = Value("lblLinearDistOut", page);
  lblLinearTimeOut_ = Value("lblLinearTimeOut", page);
  lblArcDistOut_ = Value("lblArcDistOut", page);
  lblArcTimeOut_ = Value("lblArcTimeOut", page);
  lblCycTimeOut_ = Value("lblCycTimeOut", page);
  AddResultRow(grid, row, Label("lblRapidOut", "Rapid:", page), lblRapidDistOut_, lblRapidTimeOut_);
  AddResultRow(grid, row, Label("lblLinearOut", "Linear:", page), lblLinearDistOut_,
               lblLinearTimeOut_);
  AddResultRow(grid, row, Label("lblArcOut", "Circular:", page), lblArcDistOut_, lblArcTimeOut_);
  AddResultRow(grid, row, Label("lblCycOut", "Cycle:", page), nullptr, lblCycTimeOut_);
  lblTCOut_ = Label("lblTCOut", "Tool Change(s):", page);
  lblTCTimeOut_ = Value("lblTCTimeOut", page);
  grid->addWidget(lblTCOut_, row, 0);
  // The tool-change value spans the distance and time columns, since it has no distance.
  grid->addWidget(lblTCTimeOut_, row++, 1, 1, 2);
  grid->addWidget(Bold(Label("lblTotalTimeOutDesc", "Total:", page)), row, 0);
  lblTotalTimeOut_ = Value("lblTotalTimeOut", page);
  grid->addWidget(lblTotalTimeOut_, row++, 1, 1, 2);
  lblRatesUsed_ = Label("lblRatesUsed", "", page);
  lblRatesUsed_->setWordWrap(true);
  grid->addWidget(lblRatesUsed_, row++, 0, 1, 3);
  lblTimeError_ = ErrorLabel("lblTimeError", page);
  // The error message shares its row with Recalc and takes the first two columns.
  grid->addWidget(lblTimeError_, row, 0, 1, 2);
  cmdRecalcTime_ = new QPushButton(QStringLiteral("Recalc"), page);
  cmdRecalcTime_->setObjectName(QStringLiteral("cmdRecalcTime"));
  grid->addWidget(cmdRecalcTime_, row++, 2);
  // The empty row below takes all spare height, which keeps the rows packed at the top.
  grid->setRowStretch(row, 1);
}

void TimePages::BuildLathePage(QWidget* page) {
  auto* grid = new QGridLayout(page);
  int row = 0;
  optForceCSS_ = new QCheckBox(QStringLiteral("RPM - Default to Constant Surface Speed"), page);
  optForceCSS_->setObjectName(QStringLiteral("optForceCSS"));
  optForceIPR_ = new QCheckBox(QStringLiteral("Feedrate - Default to unit per revolution"), page);
  optForceIPR_->setObjectName(QStringLiteral("optForceIPR"));
  optDiaProgramming_ = new QCheckBox(QStringLiteral("Diameter programming"), page);
  optDiaProgramming_->setObjectName(QStringLiteral("optDiaProgramming"));
  optOverrideMaxRPM_ = new QCheckBox(QStringLiteral("Override Max RPM------------->"), page);
  optOverrideMaxRPM_->setObjectName(QStringLiteral("optOverrideMaxRPM"));
  // Defaults to 3000 and starts disabled until the override box is ticked.
  txtMaxRPM_ = Edit("txtMaxRPM", "3000", 10, page);
  txtMaxRPM_->setEnabled(false);
  grid->addWidget(optForceCSS_, row++, 0, 1, 3);
  grid->addWidget(optForceIPR_, row++, 0, 1, 3);
  grid->addWidget(optDiaProgramming_, row++, 0, 1, 3);
  grid->addWidget(optOverrideMaxRPM_, row, 0, 1, 2);
  grid->addWidget(txtMaxRPM_, row++, 2);

  auto* panel = new QWidget(page);
  panel->setObjectName(QStringLiteral("Panel3"));
  auto* units = new QHBoxLayout(panel);
  optEnglishLathe_ = new QRadioButton(QStringLiteral("English"), panel);
  optEnglishLathe_->setObjectName(QStringLiteral("optEnglishLathe"));
  // English starts checked; the two buttons share the panel as parent, which makes them exclusive.
  optEnglishLathe_->setChecked(true);
  optMetricLathe_ = new QRadioButton(QStringLiteral("Metric"), panel);
  optMetricLathe_->setObjectName(QStringLiteral("optMetricLathe"));
  units->addWidget(optEnglishLathe_);
  units->addWidget(optMetricLathe_);
  grid->addWidget(panel, row++, 0, 1, 3);

  const SettingFields f = AddSettingRows(
      grid, row, page,
      {"lblTCTimeLathe", "txtTCTimeLathe", "lblRapidUPMLathe", "txtRapidUpmLathe", "lblDAssLathe",
       "Number of decimal positions (Axis, Feedrate):", "txtDAssLathe", "txtDAssFRLathe"});
  txtTCTimeLathe_ = f.tc;
  txtRapidUpmLathe_ = f.rapid;
  txtDAssLathe_ = f.axis;
  txtDAssFRLathe_ = f.feed;

  grid->addWidget(Label("lblDistLathe", "Distance", page), row, 1);
  grid->addWidget(Label("lblTimeLathe", "Time Est.", page), row++, 2);
  lblRapidDistOutLathe_ = Value("lblRapidDistOutLathe", page);
  lblRapidTimeOutLathe_ = Value("lblRapidTimeOutLathe", page);
  lblLinearDistOutLathe_ = Value("lblLinearDistOutLathe", page);
  lblLinearTimeOutLathe_ = Value("lblLinearTimeOutLathe", page);
  lblArcDistOutLathe_ = Value("lblArcDistOutLathe", page);
  lblArcTimeOutLathe_ = Value("lblArcTimeOutLathe", page);
  AddResultRow(grid, row, Label("lblRapidOutDescLathe", "Rapid:", page), lblRapidDistOutLathe_,
               lblRapidTimeOutLathe_);
  AddResultRow(grid, row, Label("lblLinearOutDescLathe", "Linear:", page), lblLinearDistOutLathe_,
               lblLinearTimeOutLathe_);
  AddResultRow(grid, row, Label("lblArcOutDescLathe", "Circular:", page), lblArcDistOutLathe_,
               lblArcTimeOutLathe_);
  lblTCOutDescLathe_ = Label("lblTCOutDescLathe", "Tool Change(s):", page);
  lblTCOutLathe_ = Value("lblTCOutLathe", page);
  grid->addWidget(lblTCOutDescLathe_, row, 0);
  grid->addWidget(lblTCOutLathe_, row++, 1);
  grid->addWidget(Bold(Label("lblTimeEstDesc", "Time estimate:", page)), row, 0);
  lblTimeEstOut_ = Value("lblTimeEstOut", page);
  grid->addWidget(lblTimeEstOut_, row++, 1, 1, 2);
  grid->addWidget(Label("lblSpeedRangeDesc", "Speed range:", page), row, 0);
  lblSpeedRangeOut_ = Value("lblSpeedRangeOut", page);
  // Value sets "0", but the speed range starts empty.
  lblSpeedRangeOut_->clear();
  grid->addWidget(lblSpeedRangeOut_, row++, 1, 1, 2);
  lblRatesUsedLathe_ = Label("lblRatesUsedLathe", "", page);
  lblRatesUsedLathe_->setWordWrap(true);
  grid->addWidget(lblRatesUsedLathe_, row++, 0, 1, 3);
  lblTimeErrorLathe_ = ErrorLabel("lblTimeErrorLathe", page);
  grid->addWidget(lblTimeErrorLathe_, row, 0, 1, 2);
  cmdReCalcLathe_ = new QPushButton(QStringLiteral("Recalc"), page);
  cmdReCalcLathe_->setObjectName(QStringLiteral("cmdReCalcLathe"));
  grid->addWidget(cmdReCalcLathe_, row++, 2);
  grid->setRowStretch(row, 1);
}

// Reads only the rate, time, speed and mode controls. The decimals fields and the diameter box are
// not part of these settings; the window reaches them through the accessors.
TimePageSettings TimePages::Settings() const {
  TimePageSettings s;
  s.TCTime = Bytes(txtTCTime_->text());
  s.RapidUpm = Bytes(txtRapidUpm_->text());
  s.TCTimeLathe = Bytes(txtTCTimeLathe_->text());
  s.RapidUpmLathe = Bytes(txtRapidUpmLathe_->text());
  s.MaxRPM = Bytes(txtMaxRPM_->text());
  s.ForceCSS = optForceCSS_->isChecked();
  s.ForceIPR = optForceIPR_->isChecked();
  s.MetricLathe = optMetricLathe_->isChecked();
  return s;
}

// Each setText emits textChanged, so the Recalc buttons are re-enabled or disabled to match the
// new values.
void TimePages::SetSettings(const TimePageSettings& s, bool overrideMaxRpm) {
  txtTCTime_->setText(Text(s.TCTime));
  txtRapidUpm_->setText(Text(s.RapidUpm));
  txtTCTimeLathe_->setText(Text(s.TCTimeLathe));
  txtRapidUpmLathe_->setText(Text(s.RapidUpmLathe));
  txtMaxRPM_->setText(Text(s.MaxRPM));
  optForceCSS_->setChecked(s.ForceCSS);
  optForceIPR_->setChecked(s.ForceIPR);
  (s.MetricLathe ? optMetricLathe_ : optEnglishLathe_)->setChecked(true);
  optOverrideMaxRPM_->setChecked(overrideMaxRpm);
  // setChecked with an unchanged state emits no toggled, so the field's enabled state is set here
  // explicitly.
  txtMaxRPM_->setEnabled(overrideMaxRpm);
}

// With the box unticked, the override is dropped and maxRpm_ keeps its old value. With the box
// ticked, an unreadable field leaves both the flag and the value as they were.
bool TimePages::TakeMaxRpmOverride() {
  if (!optOverrideMaxRPM_->isChecked()) {
    maxRpmOverridden_ = false;
    return true;
  }
  double v = 0.0;
  if (!SettingNumber(Bytes(txtMaxRPM_->text()), v)) {
    txtMaxRPM_->setText(QStringLiteral("????"));
    return false;
  }
  maxRpm_ = v;
  maxRpmOverridden_ = true;
  return true;
}

void TimePages::ShowResult(const EstimateResult& r) {
  // An unreadable speed shows only in the field; no label is touched.
  if (r.MaxRPMUnreadable) {
    txtMaxRPM_->setText(QStringLiteral("????"));
    return;
  }
  // Without a run, the labels keep the last estimate's texts.
  if (!r.Ran) return;
  const TimePageTexts& l = r.Labels;
  // Pairs each label with its text in the result; the mill and lathe labels are all set on every
  // run.
  const std::pair<QLabel*, const std::string*> labels[] = {
      {lblRapidDistOut_, &l.lblRapidDistOut},
      {lblLinearDistOut_, &l.lblLinearDistOut},
      {lblArcDistOut_, &l.lblArcDistOut},
      {lblRapidTimeOut_, &l.lblRapidTimeOut},
      {lblLinearTimeOut_, &l.lblLinearTimeOut},
      {lblArcTimeOut_, &l.lblArcTimeOut},
      {lblCycTimeOut_, &l.lblCycTimeOut},
      {lblTCTimeOut_, &l.lblTCTimeOut},
      {lblTCOut_, &l.lblTCOut},
      {lblTotalTimeOut_, &l.lblTotalTimeOut},
      {lblRapidDistOutLathe_, &l.lblRapidDistOutLathe},
      {lblLinearDistOutLathe_, &l.lblLinearDistOutLathe},
      {lblArcDistOutLathe_, &l.lblArcDistOutLathe},
      {lblRapidTimeOutLathe_, &l.lblRapidTimeOutLathe},
      {lblLinearTimeOutLathe_, &l.lblLinearTimeOutLathe},
      {lblArcTimeOutLathe_, &l.lblArcTimeOutLathe},
      {lblTCOutLathe_, &l.lblTCOutLathe},
      {lblTCOutDescLathe_, &l.lblTCOutDescLathe},
      {lblTimeEstOut_, &l.lblTimeEstOut},
      {lblSpeedRangeOut_, &l.lblSpeedRangeOut},
      {lblRatesUsed_, &l.lblRatesUsed},
      {lblRatesUsedLathe_, &l.lblRatesUsedLathe},
  };
  for (const auto& [label, text] : labels) label->setText(Text(*text));
  if (r.TimeError) lblTimeError_->setText(Text(*r.TimeError));
  if (r.TimeErrorLathe) lblTimeErrorLathe_->setText(Text(*r.TimeErrorLathe));
  // Emptying a field disables its page's Recalc until a number is typed.
  if (r.EmptyRapidUpm) txtRapidUpm_->clear();
  if (r.EmptyRapidUpmLathe) txtRapidUpmLathe_->clear();
  if (r.EmptyTCTimeLathe) txtTCTimeLathe_->clear();
  // Only the mill Recalc can be disabled from here; the lathe button follows its fields alone.
  if (r.DisableRecalcTime) cmdRecalcTime_->setEnabled(false);
}

// setCurrentIndex emits currentChanged before it returns, so the guard must be set around the call
// for PageControl2Change to skip its emit and Recalc.
void TimePages::ShowPage(bool lathe) {
  choosingPage_ = true;
  setCurrentIndex(lathe ? kLathePage : kMillPage);
  choosingPage_ = false;
}

// The mill pass needs no override step and always emits.
void TimePages::cmdRecalcTimeClick() { emit RecalcRequested(RecalcMill); }

void TimePages::cmdReCalcLatheClick() {
  if (!TakeMaxRpmOverride()) return;
  emit RecalcRequested(RecalcLathe);
}

void TimePages::txtTCTimeChange() {
  cmdRecalcTime_->setEnabled(Converts(txtTCTime_) && Converts(txtRapidUpm_));
}

void TimePages::txtTCTimeLatheChange() {
  cmdReCalcLathe_->setEnabled(Converts(txtTCTimeLathe_) && Converts(txtRapidUpmLathe_));
}

// Announces the user's change first, then asks for a pass of the page now shown. Any other index
// emits only the announcement.
void TimePages::PageControl2Change(int index) {
  if (choosingPage_) return;
  emit PageChangedByUser(index);
  if (index == kLathePage)
    cmdReCalcLatheClick();
  else if (index == kMillPage)
    cmdRecalcTimeClick();
}

// A key whose text holds any refused character is consumed, because returning true keeps it from
// the field. Keys with no text, such as arrows, pass untouched.
bool TimePages::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const KeyFilter filter = FilterOf(watched);
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (filter != KeyFilter::None && !text.isEmpty()) {
      for (const QChar c : text)
        if (!KeyAllowed(filter, c)) return true;  // dropped
    }
  }
  return QTabWidget::eventFilter(watched, event);
}

}  // namespace corvelle::analysis
