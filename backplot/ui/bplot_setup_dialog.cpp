/*
 * Setup dialog for the backplot. The constructor builds four tabs and the Set/Cancel row, and the
 * first showEvent runs FormShow, which translates the captions through the host and loads the
 * controls from scope_.Settings. Values() reads the controls back over a copy of scope_.Settings,
 * so settings that no control shows pass through unchanged. Set checks the offset grid first, and
 * only if it passes does it store the cycle bits in scope_.Settings and accept. The XYZ and
 * display-defaults buttons write view angles straight into scope_.Settings at the click. Key
 * filters limit what can be typed into the numeric fields and the grid editors.
 */
#include "backplot/ui/bplot_setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

#include "backplot/toolbar_layout.h"
#include "backplot/ui/backplot_host.h"
#include "backplot/ui/cycle_pictures.h"

namespace corvelle::backplot {

namespace {

constexpr int kHelpContext = 130;
constexpr int kFileTypeConversational = 3;
constexpr int kGridColumnWidth = 89;
constexpr int kGridRowHeight = 16;
constexpr int kCyclePictureSize = 32;

// Sets or clears one bit mask in place and leaves all other bits alone. For example, bits 0b0101
// with flag 0b0100 and on false becomes 0b0001.
void SetFlag(std::int32_t& bits, std::int32_t flag, bool on) {
  if (on)
    bits |= flag;
  else
    bits &= ~flag;
}

// The colours a colour box lists, with their names (0x00BBGGRR).
struct NamedColour {
  std::int32_t Value;
  const char* Name;
};
// Each value is stored as 0x00BBGGRR, which is the layout QColorOf unpacks. The order here is the
// order of the items in all four colour boxes.
constexpr NamedColour kNamedColours[] = {
    {0x000000, "Black"}, {0x000080, "Maroon"},      {0x008000, "Green"},
    {0x008080, "Olive"}, {0x800000, "Navy"},        {0x800080, "Purple"},
    {0x808000, "Teal"},  {0x808080, "Gray"},        {0xC0C0C0, "Silver"},
    {0x0000FF, "Red"},   {0x00FF00, "Lime"},        {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},  {0xFF00FF, "Fuchsia"},     {0xFFFF00, "Aqua"},
    {0xFFFFFF, "White"}, {0xC0DCC0, "Money Green"}, {0xF0CAA6, "Sky Blue"},
    {0xF0FBFF, "Cream"}, {0xA4A0A0, "Medium Gray"},
};

// Takes red from the low byte and blue from the third byte. For example, 0x0000FF gives red 255,
// green 0, blue 0, which is the entry named "Red".
QColor QColorOf(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The colour fills a 16 by 12 icon, and a one-pixel black border keeps light colours such as White
// visible against the list.
QIcon Swatch(std::int32_t c) {
  QPixmap pm(16, 12);
  pm.fill(QColorOf(c));
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.drawRect(0, 0, 15, 11);
  return QIcon(pm);
}

// Drops the typed characters `allowed` refuses; editing keys pass.
class KeyFilter : public QObject {
 public:
  KeyFilter(QObject* parent, std::function<bool(QChar)> allowed)
      : QObject(parent), allowed_(std::move(allowed)) {}
  // Returning true swallows the key. Only a single printable character typed without Ctrl is put
  // to the test, so Backspace, Delete, the arrows and Ctrl shortcuts always reach the editor.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const QString text = key->text();
      if (text.size() == 1 && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier) &&
          !allowed_(text.at(0)))
        return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool(QChar)> allowed_;
};

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The grid's editors: letters, digits and '.' for a command; digits, signs
// and the decimal separator for an offset.
class OffsetDelegate : public QStyledItemDelegate {
 public:
  OffsetDelegate(QObject* parent, char separator)
      : QStyledItemDelegate(parent), separator_(separator) {}
  // A fresh filter is installed on every editor the grid opens, and its parent is that editor, so
  // the filter goes when the editor does.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The separator is copied into a local because the lambda captures by value and outlives this
    // call.
    const char sep = separator_;
    if (index.column() == 0)
      editor->installEventFilter(new KeyFilter(editor, [](QChar c) {
        // Column 0 holds the command, so only ASCII letters, digits and '.' are accepted. The
        // check below 0x80 keeps out accented and other non-ASCII letters.
        return IsDigit(c) || c == QLatin1Char('.') ||
               (c.unicode() < 0x80 && QChar::isLetter(c.unicode()));
      }));
    else
      editor->installEventFilter(new KeyFilter(editor, [sep](QChar c) {
        // Offset columns accept digits, '+', '-' and the decimal separator given to the dialog. A
        // '.' is refused there when the separator is ','.
        return IsDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-') ||
               c == QLatin1Char(sep);
      }));
    return editor;
  }

 private:
  char separator_;
};

// Sets the object name and hands the same pointer back, so a control can be created, named and
// stored in one expression.
template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QLatin1String(name));
  return w;
}

}  // namespace

// The tabs are added in the order of the Create calls, and that order is the tab order the user
// sees. FormShow hides three of them by widget, not by position.
TBPlotSetup::TBPlotSetup(QWidget* owner, const SetupScope& scope, int fileType,
                         char decimalSeparator)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      scope_(scope),
      fileType_(fileType),
      decimalSeparator_(decimalSeparator) {
  setObjectName("BPlotSetup");
  setWindowTitle(QStringLiteral("Backplot Setup"));
  setProperty("HelpContext", kHelpContext);
  setMinimumSize(429, 294);
  auto* layout = new QVBoxLayout(this);
  PageControl = Named(new QTabWidget(this), "PageControl");
  layout->addWidget(PageControl, 1);
  CreateBasicTab();
  CreateDisplayTab();
  CreateFixtureTab();
  CreateCyclesTab();
  auto* bottom = new QHBoxLayout;
  cbTempSetup = Named(new QCheckBox(QStringLiteral("Apply changes to this session only"), this),
                      "cbTempSetup");
  bottom->addWidget(cbTempSetup, 1);
  cmdSet = Named(new QPushButton(QStringLiteral("Set"), this), "cmdSet");
  cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
  // As the default button, Set is the one that Enter in a field presses.
  cmdSet->setDefault(true);
  bottom->addWidget(cmdSet);
  bottom->addWidget(cmdCancel);
  layout->addLayout(bottom);
  connect(cmdSet, &QPushButton::clicked, this, &TBPlotSetup::cmdSetClick);
  // Cancel rejects without reading any control. Changes already written into scope_.Settings by
  // the XYZ or display-defaults buttons are not undone here.
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TBPlotSetup::CreateBasicTab() {
  tabBasic = Named(new QWidget, "tabBasic");
  PageControl->addTab(tabBasic, QStringLiteral("Basic Options"));
  auto* outer = new QVBoxLayout(tabBasic);
  gboxStartUpCond =
      Named(new QGroupBox(QStringLiteral("Machine Characteristics"), tabBasic), "gboxStartUpCond");
  outer->addWidget(gboxStartUpCond);
  auto* g = new QGridLayout(gboxStartUpCond);
  lblArcOverride = Named(new QLabel(QStringLiteral(" I,J,K usage on G2/G3:")), "lblArcOverride");
  listArcOverride = Named(new QComboBox, "listArcOverride");
  listArcOverride->addItems({QStringLiteral("Auto"), QStringLiteral("Relative to start  point"),
                             QStringLiteral("Absolute"),
                             QStringLiteral("Relative with inverse signs")});
  g->addWidget(lblArcOverride, 0, 0);
  g->addWidget(listArcOverride, 0, 1);
  // The field takes one character and only digits, so it can hold 0 to 9 or be empty. Values()
  // turns an empty field back into kDefaultDecimalsAssumed.
  txtNumDecimals = Named(new QLineEdit(QString::number(kDefaultDecimalsAssumed)), "txtNumDecimals");
  txtNumDecimals->setMaxLength(1);
  txtNumDecimals->setFixedWidth(30);
  txtNumDecimals->installEventFilter(new KeyFilter(txtNumDecimals, IsDigit));
  lblNumDecimals =
      Named(new QLabel(QStringLiteral("Number of decimals to assume if no decimal point")),
            "lblNumDecimals");
  g->addWidget(txtNumDecimals, 1, 0, Qt::AlignRight);
  g->addWidget(lblNumDecimals, 1, 1);
  int row = 2;
  // The lambda captures row by reference, so each call puts its check box on the next full-width
  // grid row and leaves row pointing past the last one for the fixed-Z line.
  auto box = [&](QCheckBox*& out, const char* name, const char* text) {
    out = Named(new QCheckBox(QString::fromLatin1(text)), name);
    g->addWidget(out, row++, 0, 1, 2);
  };
  box(cbIJKNotModal, "cbIJKNotModal", "I,J,K are NOT modal (Will be assumed zero if not in block)");
  box(cbStartUpG91, "cbStartUpG91", "Machine defaults to incremental motion (G91)");
  box(cbNWordIsSub, "cbNWordIsSub", "M98 can jump to N-word");
  box(cbLatheDiaProgramming, "cbLatheDiaProgramming", "Lathe programs use diameter programming");
  box(cbLatheHonorG90G91, "cbLatheHonorG90G91",
      "Lathe programs use G90 / G91 for absolute / incremental");
  txtFixedZ = Named(new QLineEdit(QStringLiteral("1.0")), "txtFixedZ");
  txtFixedZ->setFixedWidth(80);
  const char sep = decimalSeparator_;
  txtFixedZ->installEventFilter(new KeyFilter(txtFixedZ, [sep](QChar c) {
    return IsDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char(sep);
  }));
  lblFixedZ = Named(new QLabel(QStringLiteral("Fixed Z value (above part bottom) for wire EDM")),
                    "lblFixedZ");
  g->addWidget(txtFixedZ, row, 0, Qt::AlignRight);
  g->addWidget(lblFixedZ, row, 1);
}

void TBPlotSetup::CreateDisplayTab() {
  tabColors = Named(new QWidget, "tabColors");
  PageControl->addTab(tabColors, QStringLiteral("Display"));
  auto* g = new QGridLayout(tabColors);
  // Every colour box lists the same kNamedColours entries, each with its icon and with its
  // 0x00BBGGRR value as item data. BoxColour and SetBoxColour work through that data.
  auto colour = [&](QComboBox*& out, QLabel*& label, const char* name, const char* labelName,
                    const char* text, int row) {
    out = Named(new QComboBox, name);
    for (const NamedColour& c : kNamedColours)
      out->addItem(Swatch(c.Value), QString::fromLatin1(c.Name), c.Value);
    label = Named(new QLabel(QString::fromLatin1(text)), labelName);
    g->addWidget(out, row, 0);
    g->addWidget(label, row, 1);
  };
  colour(colBG, lblBG, "colBG", "lblBG", "Background", 0);
  colour(colFeed, lblFeed, "colFeed", "lblFeed", "Feedrate Motion", 1);
  colour(colRapid, lblRapid, "colRapid", "lblRapid", "Rapid Motion", 2);
  colour(colHighlight, lblColorHighlight, "colHighlight", "lblColorHighlight", "Highlight", 3);
  cbIncludeFilename =
      Named(new QCheckBox(QStringLiteral("Include file name when printing")), "cbIncludeFilename");
  cbPlotDateTime =
      Named(new QCheckBox(QStringLiteral("Include Date and Time when printing")), "cbPlotDateTime");
  g->addWidget(cbIncludeFilename, 4, 0, 1, 2);
  g->addWidget(cbPlotDateTime, 5, 0, 1, 2);
  panToolbar = Named(new QGroupBox(QStringLiteral("Tool Bar")), "panToolbar");
  auto* tb = new QVBoxLayout(panToolbar);
  optTBSmall = Named(new QRadioButton(QStringLiteral("Small")), "optTBSmall");
  optTBLarge = Named(new QRadioButton(QStringLiteral("Large")), "optTBLarge");
  optAllowToolbarUpdate =
      Named(new QCheckBox(QStringLiteral("Allow toolbar customizing and docking")),
            "optAllowToolbarUpdate");
  tb->addWidget(optTBSmall);
  tb->addWidget(optTBLarge);
  tb->addWidget(optAllowToolbarUpdate);
  // The tool bar group spans rows 0 to 3 of column 2, beside the four colour rows, and the XYZ
  // group below it spans rows 4 and 5.
  g->addWidget(panToolbar, 0, 2, 4, 1);
  panXYZview = Named(new QGroupBox, "panXYZview");
  auto* xyz = new QGridLayout(panXYZview);
  cmdSetXYZ = Named(new QPushButton(QStringLiteral("XYZ")), "cmdSetXYZ");
  lblXYZAngle = Named(new QLabel(QStringLiteral("Set current rotation angle as XYZ button view")),
                      "lblXYZAngle");
  cbOpenAngles = Named(new QCheckBox(QStringLiteral("Use this view at start up")), "cbOpenAngles");
  xyz->addWidget(cmdSetXYZ, 0, 0);
  xyz->addWidget(lblXYZAngle, 0, 1);
  xyz->addWidget(cbOpenAngles, 1, 0, 1, 2);
  g->addWidget(panXYZview, 4, 2, 2, 1);
  cbIgnoreRapids =
      Named(new QCheckBox(QStringLiteral("Ignore rapid moves for \"Show all\" zoom views")),
            "cbIgnoreRapids");
  g->addWidget(cbIgnoreRapids, 6, 0, 1, 2);
  cmdDefaultDisplay =
      Named(new QPushButton(QStringLiteral("Restore Defaults")), "cmdDefaultDisplay");
  g->addWidget(cmdDefaultDisplay, 6, 2);
  connect(cmdSetXYZ, &QPushButton::clicked, this, &TBPlotSetup::cmdSetXYZClick);
  connect(cmdDefaultDisplay, &QPushButton::clicked, this, &TBPlotSetup::cmdDefaultDisplayClick);
}

void TBPlotSetup::CreateFixtureTab() {
  tabFixtureOffsets = Named(new QWidget, "tabFixtureOffsets");
  PageControl->addTab(tabFixtureOffsets, QStringLiteral("Fixture Offsets"));
  auto* v = new QVBoxLayout(tabFixtureOffsets);
  lblFixtureOffsets = Named(
      new QLabel(QStringLiteral("Command and X, Y, Z offsets as entered into the CNC controller")),
      "lblFixtureOffsets");
  v->addWidget(lblFixtureOffsets);
  // The grid is the same size as FixtureGrid. GridCells and SetGridCells walk every cell, so the
  // cells must all exist.
  OffsetGrid = Named(new QTableWidget(kFixtureEntries, kFixtureColumns), "OffsetGrid");
  OffsetGrid->horizontalHeader()->hide();
  OffsetGrid->verticalHeader()->hide();
  OffsetGrid->horizontalHeader()->setDefaultSectionSize(kGridColumnWidth);
  OffsetGrid->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
  OffsetGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  OffsetGrid->setItemDelegate(new OffsetDelegate(OffsetGrid, decimalSeparator_));
  // An item is created for every cell, because the loops in GridCells and SetGridCells call item()
  // without a null check.
  for (int r = 0; r < kFixtureEntries; ++r)
    for (int c = 0; c < kFixtureColumns; ++c) OffsetGrid->setItem(r, c, new QTableWidgetItem);
  v->addWidget(OffsetGrid, 1);
  auto* buttons = new QHBoxLayout;
  cmdClearOffsets = Named(new QPushButton(QStringLiteral("Clear Values")), "cmdClearOffsets");
  cmdDefaultOffsets =
      Named(new QPushButton(QStringLiteral("Restore Defaults")), "cmdDefaultOffsets");
  buttons->addWidget(cmdClearOffsets);
  buttons->addStretch(1);
  buttons->addWidget(cmdDefaultOffsets);
  v->addLayout(buttons);
  connect(cmdClearOffsets, &QPushButton::clicked, this, &TBPlotSetup::cmdClearOffsetsClick);
  connect(cmdDefaultOffsets, &QPushButton::clicked, this, &TBPlotSetup::cmdDefaultOffsetsClick);
}

void TBPlotSetup::CreateCyclesTab() {
  tabCycles = Named(new QWidget, "tabCycles");
  PageControl->addTab(tabCycles, QStringLiteral("Cycles"));
  auto* v = new QVBoxLayout(tabCycles);
  lblCycles = Named(new QLabel(QStringLiteral("Cycles to display:")), "lblCycles");
  v->addWidget(lblCycles);
  gboxMCCycles = Named(new QGroupBox(QStringLiteral("Machining Centers")), "gboxMCCycles");
  auto* g = new QGridLayout(gboxMCCycles);
  // Each G code in kCycleBoxes gets a picture and a check box, and CycleChecks[i] lines up with
  // kCycleBoxes[i]. CycleBits and FormShow rely on that shared index.
  for (std::size_t i = 0; i < kCycleBoxes.size(); ++i) {
    const QString name = QStringLiteral("optG%1").arg(kCycleBoxes[i].GCode);
    CycleChecks[i] = new QCheckBox(QStringLiteral("G%1").arg(kCycleBoxes[i].GCode));
    CycleChecks[i]->setObjectName(name);
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgG%1").arg(kCycleBoxes[i].GCode));
    picture->setPixmap(CyclePicture(kCycleBoxes[i].GCode, kCyclePictureSize));
    picture->setToolTip(CycleChecks[i]->text());
    // Six boxes go in each column pair. For example, i = 7 gives row 1, with the picture in column
    // 2 and the check box in column 3.
    const int row = static_cast<int>(i % 6), column = 2 * static_cast<int>(i / 6);
    g->addWidget(picture, row, column);
    g->addWidget(CycleChecks[i], row, column + 1);
  }
  v->addWidget(gboxMCCycles, 1);
  cmdDefaultCycles = Named(new QPushButton(QStringLiteral("Restore Defaults")), "cmdDefaultCycles");
  v->addWidget(cmdDefaultCycles, 0, Qt::AlignRight);
  connect(cmdDefaultCycles, &QPushButton::clicked, this, &TBPlotSetup::cmdDefaultCyclesClick);
}

// Returns the 0x00BBGGRR value stored with the current item.
std::int32_t TBPlotSetup::BoxColour(const QComboBox* box) { return box->currentData().toInt(); }

void TBPlotSetup::SetBoxColour(QComboBox* box, std::int32_t colour) {
  // Looks the colour up by its item data, not by its name.
  int item = box->findData(colour);
  if (item < 0) {
    // A colour of its own, listed under its value.
    box->addItem(Swatch(colour), QStringLiteral("$%1").arg(colour, 6, 16, QLatin1Char('0')),
                 colour);
    item = box->count() - 1;
  }
  box->setCurrentIndex(item);
}

// Reads the cells into a FixtureGrid of std::string, row by row and column by column. An empty
// cell gives an empty string.
FixtureGrid TBPlotSetup::GridCells() const {
  FixtureGrid grid;
  for (int r = 0; r < kFixtureEntries; ++r)
    for (int c = 0; c < kFixtureColumns; ++c)
      grid[r][c] = OffsetGrid->item(r, c)->text().toStdString();
  return grid;
}

void TBPlotSetup::SetGridCells(const FixtureGrid& grid) {
  for (int r = 0; r < kFixtureEntries; ++r)
    for (int c = 0; c < kFixtureColumns; ++c)
      OffsetGrid->item(r, c)->setText(QString::fromStdString(grid[r][c]));
}

// ORs together the bits of the checked boxes. With none checked the result is 0, and after Restore
// Defaults it holds every box's bit.
std::int32_t TBPlotSetup::CycleBits() const {
  std::int32_t bits = 0;
  for (std::size_t i = 0; i < kCycleBoxes.size(); ++i)
    if (CycleChecks[i]->isChecked()) bits |= kCycleBoxes[i].Bit;
  return bits;
}

void TBPlotSetup::showEvent(QShowEvent* event) {
  // FormShow runs only on the first show, so reopening the same dialog keeps what the user edited
  // instead of reloading the settings.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
  QDialog::showEvent(event);
}

void TBPlotSetup::FormShow() {
  TranslateCaptions();
  // A conversational file uses only the Display tab. The tab is selected before the others are
  // hidden, so the current page is never a hidden one.
  if (fileType_ == kFileTypeConversational) {
    PageControl->setCurrentWidget(tabColors);
    for (QWidget* tab : {tabBasic, tabFixtureOffsets, tabCycles})
      PageControl->setTabVisible(PageControl->indexOf(tab), false);
  }
  const BackplotSettings& s = scope_.Settings;
  for (std::size_t i = 0; i < kCycleBoxes.size(); ++i)
    CycleChecks[i]->setChecked((s.Cyclemap & kCycleBoxes[i].Bit) != 0);
  SetBoxColour(colBG, s.ColorBG);
  SetBoxColour(colFeed, s.ColorFeed);
  SetBoxColour(colRapid, s.ColorRapid);
  SetBoxColour(colHighlight, s.ColorHighlight);
  SetGridCells(FixtureGridFromEntries(s.OffStrg));
  cbIncludeFilename->setChecked(s.PlotFName);
  cbPlotDateTime->setChecked(s.PlotDate);
  cbIgnoreRapids->setChecked(s.IgnoreRapidsZoom);
  cbStartUpG91->setChecked(s.StartCond & StartCondBits::Incremental);
  cbIJKNotModal->setChecked(s.StartCond & StartCondBits::NonModalIJK);
  cbLatheDiaProgramming->setChecked(s.StartCond & StartCondBits::DiameterX);
  cbLatheHonorG90G91->setChecked(s.StartCond & StartCondBits::LatheG90G91);
  cbNWordIsSub->setChecked(s.StartCond & StartCondBits::M98ToNWord);
  // Printf formats with '.', which is then swapped for the dialog's separator. For example, 1.0
  // becomes "1.00000", or "1,00000" when the separator is ','.
  QString z = QString::asprintf("%-4.5f", s.EDMZ);
  z.replace(QLatin1Char('.'), QLatin1Char(decimalSeparator_));
  txtFixedZ->setText(z);
  txtNumDecimals->setText(QString::number(s.NumDec));
  // A stored index outside the list falls back to item 0, Auto. For example, 7 or -1 shows Auto.
  listArcOverride->setCurrentIndex(
      s.ArcOverride >= 0 && s.ArcOverride < listArcOverride->count() ? s.ArcOverride : 0);
  cbOpenAngles->setChecked(s.UseOpenAngles);
  optTBLarge->setChecked(s.ToolbarSwB & ToolbarSwBBits::LargePictures);
  // The two radio buttons always take opposite states from the one LargePictures bit, so exactly
  // one is checked.
  optTBSmall->setChecked(!(s.ToolbarSwB & ToolbarSwBBits::LargePictures));
  optAllowToolbarUpdate->setChecked(s.ToolbarSwB & ToolbarSwBBits::Customizing);
}

BackplotSettings TBPlotSetup::Values() const {
  // Starts from the stored settings, so fields with no control here are carried through, including
  // Cyclemap and the view angles that Set and the buttons wrote into scope_.Settings.
  BackplotSettings s = scope_.Settings;
  s.ColorBG = BoxColour(colBG);
  s.ColorFeed = BoxColour(colFeed);
  s.ColorRapid = BoxColour(colRapid);
  s.ColorHighlight = BoxColour(colHighlight);
  SetFlag(s.StartCond, StartCondBits::Incremental, cbStartUpG91->isChecked());
  SetFlag(s.StartCond, StartCondBits::NonModalIJK, cbIJKNotModal->isChecked());
  SetFlag(s.StartCond, StartCondBits::DiameterX, cbLatheDiaProgramming->isChecked());
  SetFlag(s.StartCond, StartCondBits::LatheG90G91, cbLatheHonorG90G91->isChecked());
  SetFlag(s.StartCond, StartCondBits::M98ToNWord, cbNWordIsSub->isChecked());
  double z = 0;
  s.EDMZ =
      FixtureNumberText(txtFixedZ->text().trimmed().toStdString(), decimalSeparator_, z) ? z : 0.0;
  bool ok = false;
  const int decimals = txtNumDecimals->text().trimmed().toInt(&ok);
  s.NumDec = ok ? decimals : kDefaultDecimalsAssumed;
  s.ArcOverride = listArcOverride->currentIndex();
  s.PlotFName = cbIncludeFilename->isChecked();
  s.PlotDate = cbPlotDateTime->isChecked();
  // The tool bar word is rebuilt from the two controls, so any other bit it held before is
  // dropped.
  s.ToolbarSwB = (optAllowToolbarUpdate->isChecked() ? ToolbarSwBBits::Customizing : 0) |
                 (optTBLarge->isChecked() ? ToolbarSwBBits::LargePictures : 0);
  s.OffStrg = FixtureEntriesFromGrid(GridCells());
  s.UseOpenAngles = cbOpenAngles->isChecked();
  s.IgnoreRapidsZoom = cbIgnoreRapids->isChecked();
  return s;
}

bool TBPlotSetup::TempSetup() const { return cbTempSetup->isChecked(); }

void TBPlotSetup::cmdSetClick() {
  // The check runs on a copy of the cells, and the copy is written back whether or not it passed,
  // so any change the check made to the cells shows either way.
  FixtureGrid grid = GridCells();
  const bool valid = ValidateFixtureGrid(grid, decimalSeparator_);
  SetGridCells(grid);
  if (!valid) {
    std::string text;
    if (!scope_.Host.TranslatedText(SetupTexts::InvalidOffsets, &text))
      text = SetupTexts::kInvalidOffsets;
    scope_.Host.ShowError(this, text);
    // Opens the offsets tab so the user lands on the cells that failed the check.
    PageControl->setCurrentWidget(tabFixtureOffsets);
    return;  // the dialog stays open and nothing is taken over
  }
  // The cycle bits are stored only once the grid has passed, just before accept.
  scope_.Settings.Cyclemap = CycleBits();
  accept();
}

void TBPlotSetup::cmdClearOffsetsClick() {
  FixtureGrid grid = GridCells();
  ClearFixtureOffsets(grid);
  SetGridCells(grid);
}

void TBPlotSetup::cmdDefaultOffsetsClick() {
  FixtureGrid grid = GridCells();
  RestoreDefaultFixtureOffsets(grid);
  SetGridCells(grid);
}

void TBPlotSetup::cmdDefaultCyclesClick() {
  // All boxes are checked, so CycleBits then returns the OR of every kCycleBoxes bit.
  for (QCheckBox* box : CycleChecks) box->setChecked(true);
}

void TBPlotSetup::cmdDefaultDisplayClick() {
  SetBoxColour(colBG, kDefaultColorBG);
  SetBoxColour(colFeed, kDefaultColorFeed);
  SetBoxColour(colRapid, kDefaultColorRapid);
  SetBoxColour(colHighlight, kDefaultColorHighlight);
  // The default view angles go into scope_.Settings at the click, while the colour defaults only
  // change the boxes until Values() reads them.
  scope_.Settings.ViewR0 = kDefaultViewR[0];
  scope_.Settings.ViewR1 = kDefaultViewR[1];
  scope_.Settings.ViewR2 = kDefaultViewR[2];
  scope_.Settings.UseOpenAngles = false;
  cbOpenAngles->setChecked(false);
}

void TBPlotSetup::cmdSetXYZClick() {
  // Copies the current rotation into the stored XYZ view at the click, even if the dialog is later
  // cancelled.
  scope_.Settings.ViewR0 = scope_.Current.RotX;
  scope_.Settings.ViewR1 = scope_.Current.RotY;
  scope_.Settings.ViewR2 = scope_.Current.RotZ;
}

void TBPlotSetup::TranslateCaptions() {
  // Calls the given member setter on the control only when the host has a text for number n.
  // Without one, the English caption set when the tab was built stays.
  auto text = [this](int n, auto* control, auto setter) {
    std::string t;
    if (scope_.Host.TranslatedText(n, &t)) (control->*setter)(QString::fromStdString(t));
  };
  // The cast makes the setter a QWidget member called on a QWidget pointer, so the lambda's
  // member-pointer call type-checks.
  text(810, static_cast<QWidget*>(this), &QWidget::setWindowTitle);
  text(312, cmdSet, &QPushButton::setText);
  text(326, cmdCancel, &QPushButton::setText);
  text(829, cbTempSetup, &QCheckBox::setText);
  const std::pair<int, QWidget*> tabs[] = {
      {811, tabBasic}, {813, tabColors}, {814, tabFixtureOffsets}, {812, tabCycles}};
  // Tabs are found by widget rather than by position, so a translation reaches the right tab even
  // after FormShow has hidden some.
  for (const auto& [n, tab] : tabs) {
    std::string t;
    if (scope_.Host.TranslatedText(n, &t))
      PageControl->setTabText(PageControl->indexOf(tab), QString::fromStdString(t));
  }
  text(785, gboxStartUpCond, &QGroupBox::setTitle);
  text(790, lblArcOverride, &QLabel::setText);
  // The four arc choices take consecutive text numbers, one for each item, in list order.
  for (int i = 0; i < 4; ++i) {
    std::string t;
    if (scope_.Host.TranslatedText(791 + i, &t))
      listArcOverride->setItemText(i, QString::fromStdString(t));
  }
  text(179, lblNumDecimals, &QLabel::setText);
  text(789, cbIJKNotModal, &QCheckBox::setText);
  text(784, cbStartUpG91, &QCheckBox::setText);
  text(847, cbNWordIsSub, &QCheckBox::setText);
  text(777, cbLatheDiaProgramming, &QCheckBox::setText);
  text(836, cbLatheHonorG90G91, &QCheckBox::setText);
  text(837, lblFixedZ, &QLabel::setText);
  text(833, lblBG, &QLabel::setText);
  text(824, lblFeed, &QLabel::setText);
  text(826, lblRapid, &QLabel::setText);
  text(788, lblColorHighlight, &QLabel::setText);
  text(323, cmdDefaultDisplay, &QPushButton::setText);
  // Both Restore Defaults buttons share one text number, so they always read the same.
  text(323, cmdDefaultCycles, &QPushButton::setText);
  text(816, cbIncludeFilename, &QCheckBox::setText);
  text(817, cbPlotDateTime, &QCheckBox::setText);
  text(276, panToolbar, &QGroupBox::setTitle);
  text(278, optTBSmall, &QRadioButton::setText);
  text(279, optTBLarge, &QRadioButton::setText);
  text(339, optAllowToolbarUpdate, &QCheckBox::setText);
  text(834, lblXYZAngle, &QLabel::setText);
  text(962, cbOpenAngles, &QCheckBox::setText);
  text(848, cbIgnoreRapids, &QCheckBox::setText);
  text(961, lblFixtureOffsets, &QLabel::setText);
  text(823, cmdClearOffsets, &QPushButton::setText);
  text(822, cmdDefaultOffsets, &QPushButton::setText);
  text(959, lblCycles, &QLabel::setText);
  text(960, gboxMCCycles, &QGroupBox::setTitle);
}

}  // namespace corvelle::backplot
