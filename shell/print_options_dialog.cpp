/*
 * Implements the Print Options dialog, built in code from Qt widgets and filled from the document
 * settings. The constructor lays out the controls and restores the assigned-font flag and the
 * margin. FormShow runs on the first show only; it fills the printer list and sets the other
 * choices from the stored option word and the active document's selection. A QPrinter for the
 * listed entry is cached in printer_ and rebuilt only when the entry changes, and ListedPrinter
 * applies the chosen orientation before each use. Print checks the margin, stores the choices,
 * asks for a file name when the PDF entry is chosen, and passes a PrintJob to commands_.Print; the
 * dialog closes unless that fails.
 */
#include "shell/print_options_dialog.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "appcore/checkpoint.h"
#include "appcore/window_services.h"
#include "platform/cp1252_codec.h"
#include "shell/document_host.h"
#include "shell/help/help_contexts.h"
#include "shell/help/help_request.h"
#include "shell/mdi_child.h"
#include "shell/print_preview.h"
#include "shell/settings/reg_data.h"

namespace corvelle {
namespace {

const char kYellow[] = "background-color: rgb(255, 255, 0);";

QGroupBox* Group(QWidget* parent, const char* name, const QString& title) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(name);
  return box;
}

template <typename Control>
Control* Named(Control* control, const char* name) {
  control->setObjectName(name);
  return control;
}

}  // namespace

// The checked states set below are defaults; FormShow overwrites most of them once a document and
// settings exist. Key presses in the margin field pass through eventFilter.
TSelPrinter::TSelPrinter(QWidget* owner, DocumentHost* host, PrintCommands commands)
    : QDialog(owner), host_(host), commands_(std::move(commands)) {
  setObjectName("SelPrinter");
  help::SetHelpContext(this, help::kPrinterSelection);
  setWindowTitle("Print Options");
  setWindowFlag(Qt::Tool);
  SetCheckpoint(13001);

  GroupBox3 = Group(this, "GroupBox3", "Page Headings");
  txtHeading = Named(new QLineEdit(GroupBox3), "txtHeading");
  txtHeading->setStyleSheet(kYellow);
  cbPageNumbers = Named(new QCheckBox("Include Page Numbers", GroupBox3), "cbPageNumbers");
  cbDateTime = Named(new QCheckBox("Include Date and Time", GroupBox3), "cbDateTime");
  cbPageNumbers->setChecked(true);
  cbDateTime->setChecked(true);
  auto* headings = new QVBoxLayout(GroupBox3);
  headings->addWidget(txtHeading);
  auto* headingChecks = new QHBoxLayout;
  headingChecks->addWidget(cbPageNumbers);
  headingChecks->addWidget(cbDateTime);
  headings->addLayout(headingChecks);

  GroupBox2 = Group(this, "GroupBox2", "Orientation");
  optPortrait = Named(new QRadioButton("Portrait", GroupBox2), "optPortrait");
  optLandscape = Named(new QRadioButton("Landscape", GroupBox2), "optLandscape");
  optPortrait->setChecked(true);
  auto* orientation = new QVBoxLayout(GroupBox2);
  orientation->addWidget(optPortrait);
  orientation->addWidget(optLandscape);

  GroupBox1 = Group(this, "GroupBox1", "Options");
  optAll = Named(new QRadioButton("Print All", GroupBox1), "optAll");
  optSelected = Named(new QRadioButton("Print Selected Blocks", GroupBox1), "optSelected");
  optAll->setChecked(true);
  lblLeftMargin = Named(new QLabel("Left Margin (Inches):", GroupBox1), "lblLeftMargin");
  txtLeftMargin = Named(new QLineEdit(".2", GroupBox1), "txtLeftMargin");
  txtLeftMargin->installEventFilter(this);
  auto* options = new QGridLayout(GroupBox1);
  options->addWidget(optAll, 0, 0, 1, 2);
  options->addWidget(optSelected, 1, 0, 1, 2);
  options->addWidget(lblLeftMargin, 2, 0);
  options->addWidget(txtLeftMargin, 2, 1);

  GroupBox5 = Group(this, "GroupBox5", "Printer Font");
  optEditorFont = Named(new QRadioButton("Use Editor Font", GroupBox5), "optEditorFont");
  optAssignedFont = Named(new QRadioButton("Use Assigned Font", GroupBox5), "optAssignedFont");
  cmdAssignFont = Named(new QPushButton("Assign Font", GroupBox5), "cmdAssignFont");
  optEditorFont->setChecked(true);
  auto* fonts = new QVBoxLayout(GroupBox5);
  fonts->addWidget(optEditorFont);
  fonts->addWidget(optAssignedFont);
  fonts->addWidget(cmdAssignFont);

  GroupBox6 = Group(this, "GroupBox6", "Highlighting Options");
  optPHighlightNone = Named(new QRadioButton("None", GroupBox6), "optPHighlightNone");
  optPHighlightColor =
      Named(new QRadioButton("Use Editor Colors", GroupBox6), "optPHighlightColor");
  optPHighlightBold = Named(new QRadioButton("Bold Characters", GroupBox6), "optPHighlightBold");
  optPHighlightNone->setChecked(true);
  auto* highlighting = new QVBoxLayout(GroupBox6);
  highlighting->addWidget(optPHighlightNone);
  highlighting->addWidget(optPHighlightColor);
  highlighting->addWidget(optPHighlightBold);

  GroupBox4 = Group(this, "GroupBox4", "Printer");
  listPrinter = Named(new QComboBox(GroupBox4), "listPrinter");
  listPrinter->setStyleSheet(kYellow);
  auto* printer = new QVBoxLayout(GroupBox4);
  printer->addWidget(listPrinter);

  cmdPPreview = Named(new QPushButton("Preview", this), "cmdPPreview");
  cmdDProperties = Named(new QPushButton("Properties", this), "cmdDProperties");
  cmdCancel = Named(new QPushButton("Cancel", this), "cmdCancel");
  cmdOK = Named(new QPushButton("Print", this), "cmdOK");
  cmdOK->setDefault(true);
  // Only Print stays auto-default, so Enter prints whichever button has the focus.
  for (QPushButton* b : {cmdPPreview, cmdDProperties, cmdCancel}) b->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(GroupBox3, 0, 0, 1, 2);
  grid->addWidget(GroupBox2, 1, 0);
  grid->addWidget(GroupBox1, 1, 1);
  grid->addWidget(GroupBox5, 2, 0);
  grid->addWidget(GroupBox6, 2, 1);
  grid->addWidget(GroupBox4, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {cmdPPreview, cmdDProperties, cmdCancel, cmdOK}) buttons->addWidget(b);
  grid->addLayout(buttons, 4, 0, 1, 2);

  connect(cmdOK, &QPushButton::clicked, this, &TSelPrinter::cmdOKClick);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdPPreview, &QPushButton::clicked, this, &TSelPrinter::cmdPPreviewClick);
  connect(cmdDProperties, &QPushButton::clicked, this, &TSelPrinter::cmdDPropertiesClick);
  connect(cmdAssignFont, &QPushButton::clicked, this, &TSelPrinter::cmdAssignFontClick);

  TranslateCaptions();
  // Only the font choice and the margin are restored here. The margin is stored as Latin-1 bytes.
  // The printer, orientation and other options wait for FormShow, which also needs an active
  // document.
  if (settings::RegData* s = host_ ? host_->DocumentSettings() : nullptr) {
    optAssignedFont->setChecked(s->GetPrintAssignedFont());
    txtLeftMargin->setText(QString::fromLatin1(s->GetLeftMargin()));
  }
}

TSelPrinter::~TSelPrinter() = default;

void TSelPrinter::TranslateCaptions() {
  // Captions stay English unless the host reports translated texts. Each entry pairs a control
  // with its English caption and its number in the language table; the English text is the
  // fallback.
  if (!host_ || !host_->TextsTranslated()) return;
  const WindowServices& t = host_->Services();
  t.Translate(this, "Print Options", 104);
  const struct {
    QObject* control;
    const char* english;
    int number;
  } texts[] = {
      {GroupBox3, "Page Headings", 249},
      {cbPageNumbers, "Include Page Numbers", 250},
      {cbDateTime, "Include Date and Time", 251},
      {GroupBox2, "Orientation", 252},
      {optPortrait, "Portrait", 253},
      {optLandscape, "Landscape", 254},
      {GroupBox1, "Options", 257},
      {optAll, "Print All", 255},
      {optSelected, "Print Selected Blocks", 256},
      {lblLeftMargin, "Left Margin (Inches):", 296},
      {GroupBox5, "Printer Font", 293},
      {optEditorFont, "Use Editor Font", 294},
      {optAssignedFont, "Use Assigned Font", 295},
      {cmdAssignFont, "Assign Font", 331},
      {GroupBox6, "Highlighting Options", 684},
      {optPHighlightNone, "None", 280},
      {optPHighlightColor, "Use Editor Colors", 685},
      {optPHighlightBold, "Bold Characters", 686},
      {GroupBox4, "Printer", 258},
      {cmdPPreview, "Preview", 317},
      {cmdDProperties, "Properties", 318},
      {cmdCancel, "Cancel", 326},
      {cmdOK, "Print", 306},
  };
  for (const auto& text : texts) t.Translate(text.control, text.english, text.number);
}

QString TSelPrinter::Text(int number, const QString& english) const {
  // Without a host, the English text is returned unchanged.
  return host_ ? host_->Services().Text(number, english) : english;
}

TMDIChild* TSelPrinter::Document() const { return host_ ? host_->ActiveChild() : nullptr; }

void TSelPrinter::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent fires on every show. shown_ limits loading and centring to the first one, so choices
  // made before the dialog is hidden and shown again are not reset.
  if (shown_) return;
  shown_ = true;
  FormShow();
  if (QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());
}

void TSelPrinter::FormShow() {
  TMDIChild* child = Document();
  settings::RegData* s = host_ ? host_->DocumentSettings() : nullptr;
  // Without a document or settings nothing is loaded and printers_ stays empty; ListedPrinter
  // fills it later when needed.
  if (!child || !s) return;
  printers_ = PrinterChoices();
  listPrinter->clear();
  listPrinter->addItems(printers_);
  listPrinter->setCurrentIndex(ResolvePrinterIndex(s->GetPrinterIndex(), printers_));
  if (!child->IsUntitled()) txtHeading->setText(child->Document().Path());
  // With no selection, both range buttons are disabled and Print All stays checked. With a
  // selection, Print Selected Blocks is preselected.
  const bool selection = child->Editor()->hasSelectedText();
  optAll->setEnabled(selection);
  optSelected->setEnabled(selection);
  if (selection) optSelected->setChecked(true);
  // The landscape and highlighting bits only ever check a button and never clear one, so a cleared
  // bit leaves the Portrait and None defaults.
  const int word = s->GetPrintOptions();
  if (word & kPrintLandscape) optLandscape->setChecked(true);
  cbPageNumbers->setChecked(word & kPrintPageNumbers);
  cbDateTime->setChecked(word & kPrintDateTime);
  if (word & kPrintEditorColours) optPHighlightColor->setChecked(true);
  if (word & kPrintBoldCharacters) optPHighlightBold->setChecked(true);
  LoadPrinterDevMode(listPrinter->currentIndex());
  SetCheckpoint(13006);
}

void TSelPrinter::LoadPrinterDevMode(int index) {
  SetCheckpoint(13013);
  // The cached printer is reused while the index is unchanged, so settings made under Properties
  // last until another entry is listed. A new index discards them.
  if (printer_ && index == loadedIndex_) return;
  SetCheckpoint(13014);
  printer_ = MakePrinter(printers_, index);
  loadedIndex_ = index;
  SetCheckpoint(13015);
}

QPrinter& TSelPrinter::ListedPrinter() {
  // Covers the case where FormShow never filled the list. An empty combo box reports -1, and then
  // the default entry is used.
  if (printers_.isEmpty()) printers_ = PrinterChoices();
  LoadPrinterDevMode(listPrinter->currentIndex() >= 0 ? listPrinter->currentIndex()
                                                      : DefaultPrinterIndex(printers_));
  // Orientation is set from the radio buttons on every call, so the buttons decide.
  // cmdDPropertiesClick copies page-setup changes back into them for this reason.
  printer_->setPageOrientation(optLandscape->isChecked() ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
  return *printer_;
}

bool TSelPrinter::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses in the margin field are checked; returning true swallows the key. Only the
  // first character of the key's text is looked at. Digits must be ASCII, and both '.' and the
  // user's separator (for example ',') are accepted. cmdOKClick still checks the whole value.
  if (watched == txtLeftMargin && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Keys that type nothing (Backspace, arrows, Delete) pass; of the typed
    // characters only digits and a decimal point do.
    if (!text.isEmpty() && text.at(0).isPrint()) {
      const QChar c = text.at(0);
      if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('.') && c != MarginSeparator())
        return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

int TSelPrinter::OptionWord() const {
  // Each choice is one bit ORed in. Portrait and "None" highlighting add no bit, so a word of 0
  // means portrait, no headings extras and no highlighting.
  return (optLandscape->isChecked() ? kPrintLandscape : 0) |
         (cbPageNumbers->isChecked() ? kPrintPageNumbers : 0) |
         (cbDateTime->isChecked() ? kPrintDateTime : 0) |
         (optPHighlightColor->isChecked() ? kPrintEditorColours : 0) |
         (optPHighlightBold->isChecked() ? kPrintBoldCharacters : 0);
}

PrintSetup TSelPrinter::CurrentSetup() const {
  PrintSetup setup;
  setup.Options = OptionWord();
  setup.Heading = txtHeading->text();
  // Whatever ReadPrintMargin gives is kept as-is; cmdOKClick treats a false result as "not a
  // number".
  setup.Margin = ReadPrintMargin(txtLeftMargin->text(), MarginSeparator());
  TMDIChild* child = Document();
  settings::RegData* s = host_ ? host_->DocumentSettings() : nullptr;
  // Without a document or settings, Font and Lines keep their defaults.
  if (!child || !s) return setup;
  setup.Font = ChosenPrintFont(*s, child, optAssignedFont->isChecked());
  setup.Lines = {1, child->LineCount()};
  if (optSelected->isChecked() && child->Editor()->hasSelectedText()) {
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    // QScintilla gives zero-based lines and columns. SelectedPrintLines turns the start line, end
    // line and end column into the range to print.
    child->Editor()->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    setup.Lines = SelectedPrintLines(lineFrom, lineTo, indexTo);
  }
  return setup;
}

QString TSelPrinter::AskPdfName() {
  TMDIChild* child = Document();
  FileDialogRequest request;
  request.title = "Print to PDF";
  request.filter = "PDF Files (*.pdf)|*.pdf";
  // A titled document starts the save dialog at its own folder with its name ending in ".pdf". An
  // untitled one starts at "untitled.pdf" with no folder given.
  const QString beside =
      child && !child->IsUntitled() ? PdfBeside(child->Document().Path()) : QString();
  request.folder = beside.isEmpty() ? QString() : QFileInfo(beside).absolutePath();
  request.fileName =
      beside.isEmpty() ? QStringLiteral("untitled.pdf") : QFileInfo(beside).fileName();
  if (!host_->Services().FileDialogs().RunSave(this, request) || request.files.isEmpty())
    return QString();
  QString name = request.files.first();
  // ".pdf" is added only when the chosen name has no extension: "report" becomes "report.pdf",
  // while "report.txt" is kept.
  if (QFileInfo(name).suffix().isEmpty()) name += ".pdf";
  return name;
}

void TSelPrinter::cmdOKClick() {
  SetCheckpoint(13002);
  TMDIChild* child = Document();
  settings::RegData* s = host_ ? host_->DocumentSettings() : nullptr;
  if (!child || !s) return;
  // The assigned-font flag is stored before the margin is checked, so it is kept even when the
  // margin is refused.
  s->SetPrintAssignedFont(optAssignedFont->isChecked());
  // An empty margin counts as "0". A value that does not parse shows a warning, selects the field
  // and leaves the dialog open with nothing else stored.
  if (txtLeftMargin->text().trimmed().isEmpty()) txtLeftMargin->setText("0");
  if (!ReadPrintMargin(txtLeftMargin->text(), MarginSeparator())) {
    SetCheckpoint(13002);
    host_->Services().ShowMessage(
        host_->Services().MessageCaption(),
        "The left margin is not a number of inches: " + txtLeftMargin->text(),
        platform::MessageIcon::Warning);
    txtLeftMargin->setFocus();
    txtLeftMargin->selectAll();
    return;
  }
  // The margin is stored in the form StoredPrintMargin gives it, as Latin-1 bytes.
  s->SetLeftMargin(
      StoredPrintMargin(txtLeftMargin->text(), MarginSeparator()).toLatin1().toStdString());
  const PrintSetup setup = CurrentSetup();
  s->SetPrintOptions(setup.Options);
  SetCheckpoint(13003);
  SetCheckpointValue(setup.Options);
  SetCheckpoint(13012);
  // ListedPrinter runs before the index is stored, so the printer handed to Print matches both the
  // listed entry and the orientation.
  QPrinter& printer = ListedPrinter();
  SetCheckpointValue(listPrinter->currentIndex());
  s->SetPrinterIndex(listPrinter->currentIndex());

  PrintJob job;
  if (IsPdfPrinter(printers_, listPrinter->currentIndex())) {
    job.PdfFile = AskPdfName();
    // The choices are already stored when the file dialog opens; cancelling it prints nothing and
    // leaves this dialog open.
    if (job.PdfFile.isEmpty()) return;
  }
  // The job is named with the heading as typed; the pages get the heading with the date when that
  // option is on.
  job.DocumentName = setup.Heading;
  SetCheckpoint(13007);
  job.Heading = setup.Heading;
  if (setup.Options & kPrintDateTime) {
    job.Heading = HeadingWithDate(job.Heading, QDateTime::currentDateTime());
    SetCheckpoint(13008);
  }
  SetCheckpointValue(optEditorFont->isChecked() ? 1000 : 1001);
  job.Font = setup.Font;
  // The margin has already parsed by this point; value_or(0) only covers the case where the setup
  // has no value.
  job.Margin = setup.Margin.value_or(0);
  job.Options = setup.Options;
  job.Lines = setup.Lines;
  QString error;
  const PrintOutcome outcome = commands_.Print(child, printer, job, &error);
  // Only Failed keeps the dialog open, with the reason shown. Printed and Cancelled both close it.
  if (outcome == PrintOutcome::Failed) {
    host_->Services().ShowMessage(host_->Services().MessageCaption(), error,
                                  platform::MessageIcon::Error);
    return;
  }
  accept();
}

void TSelPrinter::cmdPPreviewClick() {
  TPPreview preview(this);
  preview.exec();
}

void TSelPrinter::cmdDPropertiesClick() {
  QPrinter& printer = ListedPrinter();
  // Page setup edits the cached printer directly, so its changes reach the next Print. The
  // orientation is then copied back to the radio buttons, since ListedPrinter would otherwise
  // overwrite it with the old choice.
  QPageSetupDialog properties(&printer, this);
  properties.exec();
  if (printer.pageLayout().orientation() == QPageLayout::Landscape)
    optLandscape->setChecked(true);
  else
    optPortrait->setChecked(true);
}

void TSelPrinter::cmdAssignFontClick() {
  SetCheckpoint(13004);
  settings::RegData* s = host_ ? host_->DocumentSettings() : nullptr;
  if (!s) return;
  QFont preset(platform::DecodeCp1252(s->GetPrintFontName()));
  // The preset uses the same style codes as the settings (1 bold, 2 italic, 3 both), and a stored
  // size of 0 or less opens at 10 pt.
  preset.setPointSize(s->GetPrintFontSize() > 0 ? s->GetPrintFontSize() : 10);
  const int style = s->GetPrintFontStyle();
  preset.setBold(style == 1 || style == 3);
  preset.setItalic(style == 2 || style == 3);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, preset, this);
  // On cancel nothing is stored. Choosing a font stores it but does not select Use Assigned Font.
  if (!ok) return;
  SetCheckpoint(13005);
  s->SetPrintFontName(platform::EncodeCp1252(chosen.family()));
  s->SetPrintFontSize(chosen.pointSize() > 0 ? chosen.pointSize()
                                             : static_cast<int>(chosen.pointSizeF() + 0.5));
  // The style goes back in the same code: bold and italic together give 1 + 2 = 3.
  s->SetPrintFontStyle((chosen.bold() ? 1 : 0) + (chosen.italic() ? 2 : 0));
}

}  // namespace corvelle
