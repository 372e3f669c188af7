/*
 * Builds the Highlight Words dialog: 27 letter labels, 16 palette panels and a default-text panel,
 * each keeping its stored colour value in a property. Pressing a panel starts a drag that carries
 * the panel's object name. A WordLabel asks the dialog whether that name is an acceptable drop,
 * then has the dialog copy the panel's colour onto the label. OK rebuilds the highlight letters
 * and their colour slots from the labels: every label not in the default text colour becomes
 * highlighted.
 */
#include "shell/options/word_colors_dialog.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "appcore/window_services.h"
#include "shell/ncdoc/document_settings.h"
#include "shell/options/editor_options_widgets.h"

namespace corvelle {
namespace {

// The palette: name and stored colour value (0x00BBGGRR), in panel order.
struct PanelColour {
  const char* name;
  int value;
};
constexpr PanelColour kPanelColours[16] = {
    {"red", 0x0000FF},   {"purple", 0x800080},  {"green", 0x008000},  {"maroon", 0x000080},
    {"blue", 0xFF0000},  {"navy", 0x800000},    {"black", 0x000000},  {"teal", 0x808000},
    {"white", 0xFFFFFF}, {"gray", 0x808080},    {"yellow", 0x00FFFF}, {"silver", 0xC0C0C0},
    {"aqua", 0xFFFF00},  {"fuchsia", 0xFF00FF}, {"lime", 0x00FF00},   {"olive", 0x008080},
};
// Top row red, green, blue, black, white, yellow, aqua, lime; the bottom
// row the others, as panel indexes.
constexpr int kTopRow[8] = {0, 2, 4, 6, 8, 10, 12, 14};
constexpr int kBottomRow[8] = {1, 3, 5, 7, 9, 11, 13, 15};

// Labels and panels share this property name, so LabelColor and PanelColor read back exactly what
// SetLabelColor and PaintPanel stored.
constexpr char kColourProperty[] = "storedColour";

// Maps a label's first character to its slot: 'A' gives 0, 'Z' 25 and '#' 26, matching the 27
// entries of letterColors_.
int SlotOf(QChar first) { return first == '#' ? 26 : first.unicode() - 'A'; }

class ColourPanel : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // No drag distance is waited for, so a single left press already starts the drag.
    if (event->button() != Qt::LeftButton) return;
    auto* mime = new QMimeData;
    // The payload is the object name, which the dialog turns back into the panel with findChild.
    mime->setData(kColourPanelMime, objectName().toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
  }
};

class WordLabel : public QLabel {
 public:
  WordLabel(const QString& text, TwordColors* dialog) : QLabel(text, dialog), dialog_(dialog) {
    setAcceptDrops(true);
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    // The dialog decides acceptance, so a foreign or unknown name is refused while the drag is
    // still hovering.
    if (dialog_->Label1DragOver(this, PanelName(event->mimeData())))
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dropEvent(QDropEvent* event) override {
    const QString name = PanelName(event->mimeData());
    if (!dialog_->Label1DragOver(this, name)) return event->ignore();
    dialog_->Label1DragDrop(this, name);
    event->acceptProposedAction();
  }

 private:
  static QString PanelName(const QMimeData* mime) {
    // Missing or foreign mime data gives an empty name, which Label1DragOver refuses.
    return mime && mime->hasFormat(kColourPanelMime)
               ? QString::fromUtf8(mime->data(kColourPanelMime))
               : QString();
  }
  TwordColors* dialog_;
};

void PaintPanel(QFrame* panel, int colour) {
  // The value is kept as given, while the palette shows its resolved QColor.
  panel->setProperty(kColourProperty, colour);
  panel->setAutoFillBackground(true);
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, ncdoc::SettingsColour(colour));
  panel->setPalette(p);
}

}  // namespace

TwordColors::TwordColors(int background, int textColor, const std::string& highlightLetters,
                         const std::array<int, 27>& letterColors, const WindowServices& services,
                         bool translate, QWidget* parent)
    : QDialog(parent),
      services_(services),
      translate_(translate),
      background_(background),
      textColor_(textColor),
      highlightLetters_(highlightLetters),
      letterColors_(letterColors) {
  setObjectName("wordColors");
  setWindowTitle("Highlight Words");
  auto* words = new QGridLayout;
  QFont bold = font();
  bold.setBold(true);
  bold.setPixelSize(16);
  for (int i = 0; i < 27; ++i) {
    // Captions look like "A0.0" and "#99"; only the first character is used, by FormShow and
    // StoreLabelColor, to find the letter's slot.
    const QString caption = i < 26 ? QString(QChar('A' + i)) + "0.0" : QStringLiteral("#99");
    auto* label = new WordLabel(caption, this);
    label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    label->setFont(bold);
    Labels[i] = label;
    // Four columns A-G, H-N, O-U, V-Z; '#' below the last.
    words->addWidget(label, i < 26 ? i % 7 : 6, i < 26 ? i / 7 : 3);
  }
  auto* top = new QHBoxLayout;
  auto* bottom = new QHBoxLayout;
  for (int i = 0; i < 16; ++i) {
    Panels[i] = MakePanel(nullptr, kPanelColours[i].value);
    Panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
    Panels[i]->setToolTip(kPanelColours[i].name);
  }
  for (int i : kTopRow) top->addWidget(Panels[i]);
  for (int i : kBottomRow) bottom->addWidget(Panels[i]);
  // panText is itself a draggable ColourPanel, so dropping it on a label gives that label the
  // default text colour, which StoreLabelColor treats as not highlighted.
  panText = MakePanel("panText", textColor_);
  auto* panTextLabel = new QLabel("Default text color", panText);
  panTextLabel->setObjectName("panTextCaption");
  auto* panTextLayout = new QHBoxLayout(panText);
  panTextLayout->addWidget(panTextLabel, 0, Qt::AlignCenter);
  // Clicks on the caption pass through to panText, so the panel can be dragged from anywhere on
  // its face.
  panTextLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblHLinstructions = new QLabel("Set color by dragging it to the  desired address word", this);
  lblHLinstructions->setObjectName("lblHLinstructions");
  const OkCancelButtons buttons = MakeOkCancel(this, "cmdOK", "cmdCancel");
  cmdOK = buttons.ok;
  cmdCancel = buttons.cancel;
  connect(cmdOK, &QPushButton::clicked, this, &TwordColors::cmdOKClick);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblHLinstructions);
  layout->addLayout(words);
  layout->addLayout(top);
  layout->addLayout(bottom);
  layout->addWidget(panText);
  layout->addLayout(buttons.row);
  FormShow();
}

QFrame* TwordColors::MakePanel(const char* name, int colour) {
  auto* panel = new ColourPanel(this);
  if (name) panel->setObjectName(name);
  panel->setFrameShape(QFrame::Box);
  panel->setMinimumSize(24, 24);
  panel->setCursor(Qt::DragCopyCursor);
  PaintPanel(panel, colour);
  return panel;
}

void TwordColors::FormShow() {
  if (translate_) {
    const QString caption = services_.TranslatedText(327);
    if (!caption.isEmpty()) setWindowTitle(caption);
    services_.Translate(panText->findChild<QLabel*>("panTextCaption"), "Default text color", 321);
    services_.Translate(lblHLinstructions, lblHLinstructions->text(), 342);
    services_.Translate(cmdCancel, "Cancel", 326);
    services_.Translate(cmdOK, "OK", 306);
  }
  QPalette p = palette();
  p.setColor(QPalette::Window, ncdoc::SettingsColour(background_));
  setPalette(p);
  setAutoFillBackground(true);
  for (QLabel* label : Labels) {
    const QChar first = label->text().at(0);
    const bool lit =
        highlightLetters_.find(static_cast<char>(first.unicode())) != std::string::npos;
    SetLabelColor(label, lit ? letterColors_[SlotOf(first)] : textColor_);
  }
  // A panel in the background colour could not be seen.
  const QColor back = ncdoc::SettingsColour(background_);
  for (QFrame* panel : Panels) panel->setVisible(ncdoc::SettingsColour(PanelColor(panel)) != back);
  // The default text panel is hidden on the same test; while it is hidden, no label can be reset
  // to the default colour.
  panText->setVisible(ncdoc::SettingsColour(textColor_) != back);
}

void TwordColors::SetLabelColor(QLabel* label, int colour) {
  label->setProperty(kColourProperty, colour);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, ncdoc::SettingsColour(colour));
  label->setPalette(p);
}

int TwordColors::LabelColor(const QLabel* label) const {
  return label->property(kColourProperty).toInt();
}
int TwordColors::PanelColor(const QWidget* panel) const {
  return panel->property(kColourProperty).toInt();
}

bool TwordColors::Label1DragOver(QLabel* label, const QString& panelName) const {
  // The count confirms the label belongs to this dialog. The panel must be panText or one of the
  // 16 palette panels, so any other child with that name is refused.
  if (panelName.isEmpty() || !std::count(Labels.begin(), Labels.end(), label)) return false;
  auto* panel = findChild<QFrame*>(panelName);
  return panel && (panel == panText || std::count(Panels.begin(), Panels.end(), panel));
}

void TwordColors::Label1DragDrop(QLabel* label, const QString& panelName) {
  if (!Label1DragOver(label, panelName)) return;
  SetLabelColor(label, PanelColor(findChild<QFrame*>(panelName)));
}

void TwordColors::StoreLabelColor(const QLabel* label) {
  const int colour = LabelColor(label);
  // A label in the default text colour is not highlighted: its letter is left out, and its slot
  // keeps its old value.
  if (colour == PanelColor(panText)) return;
  const QChar first = label->text().at(0);
  // Letters are appended in label order, A..Z and then '#', so the rebuilt string reads, for
  // example, "BK#" whatever order it was given in.
  highlightLetters_ += static_cast<char>(first.unicode());
  letterColors_[SlotOf(first)] = colour;
}

void TwordColors::cmdOKClick() {
  // The string is cleared first, so only labels still coloured end up in it. Only this method
  // changes the working values; without OK they stay as they were passed in.
  highlightLetters_.clear();
  for (const QLabel* label : Labels) StoreLabelColor(label);
  accept();
}

}  // namespace corvelle
