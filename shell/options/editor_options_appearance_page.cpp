// The Appearance page of Editor Options: colours, font and upper-case
// typing, shown at once on a small sample program drawn the way the
// documents colour their words.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "appcore/window_services.h"
#include "platform/cp1252_codec.h"
#include "shell/ncdoc/document_settings.h"
#include "shell/ncdoc/line_classes.h"
#include "shell/options/editor_options_dialog.h"
#include "shell/options/editor_options_widgets.h"
#include "shell/options/word_colors_dialog.h"

namespace corvelle {
namespace {

// The colours the boxes offer, each with its name (stored colour values).
struct NamedColour {
  const char* name;
  // The value is each box item's data: SelectColour finds an entry by it and ColourOf reads it
  // back, so a box hands back exactly the stored setting, the two window entries from settings
  // included.
  int value;
};
// Every colour box gets all of these, in this order, each with a 12 by 12 swatch; a stored colour
// not listed here is added later by SelectColour.
constexpr NamedColour kColours[] = {
    {"Black", 0x000000},
    {"Maroon", 0x000080},
    {"Green", 0x008000},
    {"Olive", 0x008080},
    {"Navy", 0x800000},
    {"Purple", 0x800080},
    {"Teal", 0x808000},
    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},
    {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},
    {"Money Green", 0xC0DCC0},
    {"Sky Blue", 0xF0CAA6},
    {"Cream", 0xF0FBFF},
    {"Medium Gray", 0xA4A0A0},
    {"Window", settings::kClWindow},
    {"Window Text", settings::kClWindowText},
};
// UpdateSampleFont turns the chosen item's text back into a number, so each item's text must stay
// a plain point size.
constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26};
// The size the sample takes when no size is selected.
constexpr int kFallbackFontSize = 10;
// cmdFontDefaultClick selects this only where the name list holds exactly this text; otherwise
// findText gives -1 and the name box shows no item.
constexpr char kDefaultFontName[] = "Courier New";

// Each line is drawn by its index in textTestDrawLine, classified as a G-code line.
const QStringList kSampleLines = {"N20(PROGRAM P11050-A)", "N30 G0 X5.000 Z4.500", "N40 T5 M6",
                                  "N50 G1 Z1.000 F20.0"};

}  // namespace

// The sample spans both columns at the top, with colours at the left, fonts at the right and the
// upper-case box beneath. Every widget is parented to a group box or the page, so the tab owns
// them. The four colour rows come from one table, so each box gets the same items and its own
// change slot.
void TeditOptions::BuildAppearancePage() {
  auto* page = new QWidget;
  page->setObjectName("TabSheet2");
  pages->addTab(page, "Appearance");
  auto* panel1 = new QGroupBox(page);
  panel1->setObjectName("Panel1");
  textTest = new SampleText(
      kSampleLines, [this](QPainter& p, int i, const QRect& r) { textTestDrawLine(p, i, r); },
      panel1);
  auto* sample = new QVBoxLayout(panel1);
  sample->setContentsMargins(0, 0, 0, 0);
  sample->addWidget(textTest);

  auto* groupBox2 = new QGroupBox("Colors", page);
  groupBox2->setObjectName("groupBox2");
  auto* colours = new QGridLayout(groupBox2);
  // The loop creates each box through `box`, which writes the new combo into the dialog member it
  // points at; `changed` is the slot that box's choice calls.
  const struct {
    QComboBox** box;
    const char* name;
    const char* label;
    const char* labelName;
    void (TeditOptions::*changed)();
  } boxes[] = {
      {&colBG, "colBG", "Background:", "lblBG", &TeditOptions::colBGChange},
      {&colFG, "colFG", "Text:", "lblFG", &TeditOptions::colFGChange},
      {&colComments, "colComments", "Comments:", "lblComments", &TeditOptions::colCommentsChange},
      {&colToolBG, "colToolBG", "Background color on tool changes:", "lblToolBG",
       &TeditOptions::colToolBGChange},
  };
  int row = 0;
  for (const auto& b : boxes) {
    auto* label = new QLabel(b.label, groupBox2);
    label->setObjectName(b.labelName);
    *b.box = new QComboBox(groupBox2);
    (*b.box)->setObjectName(b.name);
    for (const NamedColour& c : kColours) {
      QPixmap swatch(12, 12);
      swatch.fill(ncdoc::SettingsColour(c.value));
      (*b.box)->addItem(QIcon(swatch), c.name, c.value);
    }
    // activated fires only on the user's choice, not on setCurrentIndex, so selecting a colour
    // from code never runs these slots; code that selects must update the sample itself, as
    // cmdDefaultsClick does.
    connect(*b.box, &QComboBox::activated, this, b.changed);
    colours->addWidget(label, row, 0);
    colours->addWidget(*b.box, row, 1);
    ++row;
  }
  cmdSetWords = new QPushButton("Highlight Words", groupBox2);
  cmdSetWords->setObjectName("cmdSetWords");
  cmdDefaults = new QPushButton("Restore Default Colors", groupBox2);
  cmdDefaults->setObjectName("cmdDefaults");
  colours->addWidget(cmdSetWords, row, 0);
  colours->addWidget(cmdDefaults, row, 1);
  connect(cmdSetWords, &QPushButton::clicked, this, &TeditOptions::cmdSetWordsClick);
  connect(cmdDefaults, &QPushButton::clicked, this, &TeditOptions::cmdDefaultsClick);

  auto* groupBox3 = new QGroupBox("Character Fonts", page);
  groupBox3->setObjectName("groupBox3");
  cBoxFontName = new QComboBox(groupBox3);
  cBoxFontName->setObjectName("cBoxFontName");
  cBoxFontName->setMaxVisibleItems(12);
  cBoxFontSize = new QComboBox(groupBox3);
  cBoxFontSize->setObjectName("cBoxFontSize");
  for (int size : kFontSizes) cBoxFontSize->addItem(QString::number(size));
  cBoxItalics = new QCheckBox("Italics", groupBox3);
  cBoxItalics->setObjectName("cBoxItalics");
  QFont italic = cBoxItalics->font();
  italic.setItalic(true);
  cBoxItalics->setFont(italic);
  cBoxBold = new QCheckBox("Bold", groupBox3);
  cBoxBold->setObjectName("cBoxBold");
  QFont bold = cBoxBold->font();
  bold.setBold(true);
  cBoxBold->setFont(bold);
  cBoxFixedFontsOnly = new QCheckBox("Show Fonts With Fixed-width Characters Only", groupBox3);
  cBoxFixedFontsOnly->setObjectName("cBoxFixedFontsOnly");
  cmdFontDefault = new QPushButton("Restore Default Font", groupBox3);
  cmdFontDefault->setObjectName("cmdFontDefault");
  // These signals also come only from the user; cmdFontDefaultClick therefore sets the boxes and
  // calls SetSampleFont itself.
  connect(cBoxFontName, &QComboBox::activated, this, &TeditOptions::UpdateSampleFont);
  connect(cBoxFontSize, &QComboBox::activated, this, &TeditOptions::UpdateSampleFont);
  connect(cBoxBold, &QCheckBox::clicked, this, &TeditOptions::UpdateSampleFont);
  connect(cBoxItalics, &QCheckBox::clicked, this, &TeditOptions::UpdateSampleFont);
  connect(cBoxFixedFontsOnly, &QCheckBox::clicked, this, &TeditOptions::cBoxFixedFontsOnlyClick);
  connect(cmdFontDefault, &QPushButton::clicked, this, &TeditOptions::cmdFontDefaultClick);
  auto* fonts = new QGridLayout(groupBox3);
  fonts->addWidget(cBoxFontName, 0, 0);
  fonts->addWidget(cBoxFontSize, 0, 1);
  fonts->addWidget(cBoxBold, 1, 0);
  fonts->addWidget(cBoxItalics, 1, 1);
  fonts->addWidget(cBoxFixedFontsOnly, 2, 0, 1, 2);
  fonts->addWidget(cmdFontDefault, 3, 0);

  ckUpperCase = new QCheckBox("Convert Keyboard Input to Upper Case", page);
  ckUpperCase->setObjectName("ckUpperCase");
  // With auto-default off, focus on one of these buttons does not make it the button that Enter
  // presses.
  for (QPushButton* b : {cmdSetWords, cmdDefaults, cmdFontDefault}) b->setAutoDefault(false);

  auto* layout = new QGridLayout(page);
  layout->addWidget(panel1, 0, 0, 1, 2);
  layout->addWidget(groupBox2, 1, 0);
  layout->addWidget(groupBox3, 1, 1);
  layout->addWidget(ckUpperCase, 2, 0, 1, 2);
}

// The sample's own font is the working font choice, which UpdateSampleFont and
// ShowDrawnFontIfNoneChosen read back.
QFont TeditOptions::SampleFont() const { return textTest->font(); }

void TeditOptions::SetSampleFont(const QString& name, int pointSize, bool bold, bool italic) {
  QFont font(name);
  // A size of zero or below gives 10, e.g. when a size text does not read as a number.
  font.setPointSize(pointSize > 0 ? pointSize : kFallbackFontSize);
  font.setBold(bold);
  font.setItalic(italic);
  // The name stays as stored even where the system substitutes another face.
  font.setFamilies({name});
  textTest->setFont(font);
  textTest->update();
}

void TeditOptions::SetSampleBackground(int colour) {
  // The colour is kept apart from the palette because textTestDrawLine fills each line with it and
  // SampleRunColor paints tab runs in it; the palette covers the rest of the widget.
  sampleBackground_ = colour;
  QPalette p = textTest->palette();
  p.setColor(QPalette::Window, ncdoc::SettingsColour(colour));
  textTest->setPalette(p);
  textTest->update();
}

// An unlisted colour, e.g. 0x123456, is appended as "$00123456"; the next call for it finds that
// item by its data, so it is added once per box.
void TeditOptions::SelectColour(QComboBox* box, int colour) {
  int index = box->findData(colour);
  if (index < 0) {
    // A colour of the user's own: listed under its value.
    QPixmap swatch(12, 12);
    swatch.fill(ncdoc::SettingsColour(colour));
    box->addItem(QIcon(swatch), QStringLiteral("$%1").arg(colour, 8, 16, QChar('0')), colour);
    index = box->count() - 1;
  }
  box->setCurrentIndex(index);
}

// With no current item, currentData is empty and this gives 0.
int TeditOptions::ColourOf(const QComboBox* box) const { return box->currentData().toInt(); }

// The background goes only into sampleBackground_ through SetSampleBackground; the other three
// slots set the dialog's own fields and repaint.
void TeditOptions::colBGChange() { SetSampleBackground(ColourOf(colBG)); }
void TeditOptions::colFGChange() {
  TextColor = ColourOf(colFG);
  textTest->update();
}
void TeditOptions::colCommentsChange() {
  CommentColor = ColourOf(colComments);
  textTest->update();
}
void TeditOptions::colToolBGChange() {
  ToolChangeColor = ColourOf(colToolBG);
  textTest->update();
}

// Comments become blue, text the window text colour, and both backgrounds the window colour;
// HighlightLetters is emptied while LetterColors stay as they are.
void TeditOptions::cmdDefaultsClick() {
  CommentColor = settings::kBlue;
  SelectColour(colComments, CommentColor);
  ToolChangeColor = settings::kClWindow;
  SelectColour(colBG, settings::kClWindow);
  SelectColour(colToolBG, settings::kClWindow);
  SetSampleBackground(settings::kClWindow);
  TextColor = settings::kClWindowText;
  SelectColour(colFG, TextColor);
  HighlightLetters.clear();
  textTest->update();
}

// The word dialog starts from the current background, text colour and letters; its results are
// taken only on Accepted, and the sample is repainted either way.
void TeditOptions::cmdSetWordsClick() {
  TwordColors wordColors(sampleBackground_, TextColor, HighlightLetters, LetterColors, services_,
                         host_.languageLoaded, this);
  if (wordColors.exec() == QDialog::Accepted) {
    HighlightLetters = wordColors.HighlightLetters();
    LetterColors = wordColors.LetterColors();
  }
  textTest->update();
}

void TeditOptions::FillFontList() {
  // The earlier choice is found again only by an exact, case-sensitive match; if the new filter
  // drops it, nothing is selected and ShowDrawnFontIfNoneChosen picks the drawn face.
  const QString remembered = cBoxFontName->currentText();
  cBoxFontName->clear();
  const bool fixedOnly = cBoxFixedFontsOnly->isChecked();
  QStringList names;
  for (const QString& family : QFontDatabase::families()) {
    if (fixedOnly && !QFontDatabase::isFixedPitch(family)) continue;
    // Only a repeat of the name just before is skipped, so equal names that are not side by side
    // both stay.
    if (!names.isEmpty() && names.last() == family) continue;
    names << family;
  }
  // A system that reports no face of fixed pitch still offers its faces.
  if (names.isEmpty())
    for (const QString& family : QFontDatabase::families())
      if (names.isEmpty() || names.last() != family) names << family;
  // Sorting comes after filtering and ignores case.
  names.sort(Qt::CaseInsensitive);
  for (const QString& name : names) {
    cBoxFontName->addItem(name);
    // Each name is shown in its own face.
    cBoxFontName->setItemData(cBoxFontName->count() - 1, QFont(name), Qt::FontRole);
  }
  cBoxFontName->setCurrentIndex(
      cBoxFontName->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive));
  ShowDrawnFontIfNoneChosen();
}

// A stored face this system does not have (the first-use default among
// them) leaves the list without a choice: it shows the face the sample and
// the documents are drawn in instead.
void TeditOptions::ShowDrawnFontIfNoneChosen() {
  // A real choice is left alone, and an empty list has nothing to pick. QFontInfo gives the face
  // actually drawn, which can differ from the name asked for; an exact match is tried first, then
  // one that ignores case.
  if (cBoxFontName->currentIndex() >= 0 || cBoxFontName->count() == 0) return;
  const QString drawn = QFontInfo(SampleFont()).family();
  int index = cBoxFontName->findText(drawn, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) index = cBoxFontName->findText(drawn, Qt::MatchFixedString);
  if (index >= 0) cBoxFontName->setCurrentIndex(index);
}

void TeditOptions::cBoxFixedFontsOnlyClick() { FillFontList(); }

// With no name selected the sample keeps its present family; with no size it takes 10.
void TeditOptions::UpdateSampleFont() {
  const QString name =
      cBoxFontName->currentIndex() >= 0 ? cBoxFontName->currentText() : SampleFont().family();
  const int size =
      cBoxFontSize->currentIndex() >= 0 ? cBoxFontSize->currentText().toInt() : kFallbackFontSize;
  SetSampleFont(name, size, cBoxBold->isChecked(), cBoxItalics->isChecked());
}

// The sample becomes bold Courier New at 10 points, and the boxes are set to match; 10 is among
// kFontSizes, so the size box always finds it.
void TeditOptions::cmdFontDefaultClick() {
  SetSampleFont(kDefaultFontName, kFallbackFontSize, true, false);
  cBoxBold->setChecked(true);
  cBoxItalics->setChecked(false);
  cBoxFontName->setCurrentIndex(
      cBoxFontName->findText(kDefaultFontName, Qt::MatchExactly | Qt::MatchCaseSensitive));
  cBoxFontSize->setCurrentIndex(cBoxFontSize->findText(QString::number(kFallbackFontSize)));
}

// Comments take CommentColor; tabs take the background, so they show as space; letters A to Z
// index LetterColors, e.g. 'G' gives LetterColors[6]; anything else takes TextColor.
int TeditOptions::SampleRunColor(char cls) const {
  if (cls == ncdoc::kClassComment) return CommentColor;
  if (cls == ncdoc::kClassTab) return sampleBackground_;
  if (cls >= 'A' && cls <= 'Z') return LetterColors[cls - 'A'];
  return TextColor;
}

void TeditOptions::DrawSampleRun(QPainter& painter, int x, int y, const QString& text, int colour,
                                 bool toolLine) {
  // The run's box is as wide as its text in the painter's font; on a tool-change line it is filled
  // first, so the highlight sits under that run's text only.
  const QFontMetrics m(painter.font());
  const QRect run(x, y, m.horizontalAdvance(text), m.height());
  if (toolLine) painter.fillRect(run, ncdoc::SettingsColour(ToolChangeColor));
  painter.setPen(ncdoc::SettingsColour(colour));
  painter.drawText(run, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void TeditOptions::textTestDrawLine(QPainter& painter, int index, const QRect& rect) {
  // An index past the list gives an empty string, and an empty line draws nothing, not even the
  // background.
  const QString line = textTest->Lines().value(index);
  if (line.isEmpty()) return;
  // The sample is read with the stored comment starters and tool letter of
  // the document the dialog edits, and the working highlight letters.
  ncdoc::LineClassOptions o;
  o.Context = ncdoc::DocumentContext(*host_.settings, host_.window, FileTypeGCode);
  o.HighlightLetters = HighlightLetters;
  o.ToolChangeBackground = true;
  // CP1252 has one byte per character, so a byte offset into the classes also counts characters of
  // `line` for left and mid.
  const std::string bytes = platform::EncodeCp1252(line);
  const ncdoc::LineClasses classes = ncdoc::ClassifyLine(bytes, o);
  painter.fillRect(rect, ncdoc::SettingsColour(sampleBackground_));
  const QFontMetrics m(painter.font());
  size_t start = 0;
  // Bytes of one class side by side make one run; each run's x is the width of the whole text
  // before it, so runs join as if the line were drawn in one piece.
  while (start < bytes.size()) {
    size_t end = start + 1;
    while (end < bytes.size() && classes.Classes[end] == classes.Classes[start]) ++end;
    const int x = rect.left() + m.horizontalAdvance(line.left(static_cast<int>(start)));
    DrawSampleRun(painter, x, rect.top(),
                  line.mid(static_cast<int>(start), static_cast<int>(end - start)),
                  SampleRunColor(classes.Classes[start]), classes.ToolLine);
    start = end;
  }
}

}  // namespace corvelle
