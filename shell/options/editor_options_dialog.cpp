/*
 * Presents the editor's options on five tab pages, loads them from settings when the dialog first
 * shows, and writes them back only when OK is pressed. The constructor builds the pages in tab
 * order, wires the buttons, translates captions when a language is loaded, and hides controls the
 * host does not want. On first show, FormShow reads stored values through ReadValues, and the
 * controls plus a few working fields then hold the edits. At OK, Values gathers them for
 * StoreEditorOptions and the host callbacks. Manage File Extensions, the options reset and the
 * reference-file restore act at once, without OK. Whether the dialog closes by OK or Cancel, done
 * runs FormClose exactly once.
 */
#include "shell/options/editor_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "appcore/window_services.h"
#include "editing/find_ui/find_ui_support.h"
#include "platform/cp1252_codec.h"
#include "shell/options/editor_options_widgets.h"
#include "shell/options/option_resets.h"
#include "shell/options/set_extensions_dialog.h"

namespace corvelle {
namespace {

// Stored as the dialog's helpContext property in the constructor.
constexpr int kEditorOptionsHelpContext = 100;

// Settings text is held as CP1252 bytes: Q decodes it for the controls, and B encodes control text
// back when Values builds the result.
QString Q(const std::string& bytes) { return platform::DecodeCp1252(bytes); }
std::string B(const QString& text) { return platform::EncodeCp1252(text); }

// A field that refuses white space; the change-word fields also upper-case
// and hold at most four characters.
void RefuseWhiteSpace(QLineEdit* field) {
  // The pattern \S* matches only runs of non-white-space characters, including none, so a field
  // may be emptied but no space or tab can be typed or pasted. The validator is parented to the
  // field and is deleted with it.
  field->setValidator(new QRegularExpressionValidator(QRegularExpression("\\S*"), field));
}
void MakeChangeWordField(QLineEdit* field) {
  RefuseWhiteSpace(field);
  field->setMaxLength(4);
  // textEdited fires only for user edits, not for setText, so the setText below does not re-enter
  // this lambda. The cursor is saved and restored because setText moves it to the end. Example:
  // typing m after T leaves "Tm" with the cursor at 2; the field becomes "TM" with the cursor
  // still at 2.
  QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
    const int at = field->cursorPosition();
    field->setText(text.toUpper());
    field->setCursorPosition(at);
  });
}

}  // namespace

TeditOptions::TeditOptions(EditorOptionsHost host, QWidget* parent)
    : QDialog(parent), host_(std::move(host)), services_(*host_.services) {
  setObjectName("editOptions");
  setWindowTitle("Editor Options");
  setProperty("helpContext", kEditorOptionsHelpContext);
  pages = new QTabWidget(this);
  pages->setObjectName("PageControl1");
  // The build order fixes the tab order. It must also come before TranslateCaptions and the hide
  // calls below, because those find controls by object name or use the created pointers.
  BuildFilesPage();
  BuildAppearancePage();
  BuildCncPage();
  BuildSendToPage();
  BuildMiscPage();
  const OkCancelButtons buttons = MakeOkCancel(this, "cmdOK", "cmdCancel");
  cmdOK = buttons.ok;
  cmdCancel = buttons.cancel;
  connect(cmdOK, &QPushButton::clicked, this, &TeditOptions::cmdOKClick);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addLayout(buttons.row);

  // A falsy showRelatedFiles also hides the Related Files button, so in view mode or without that
  // callback the button never shows.
  if (host_.languageLoaded) TranslateCaptions();
  if (host_.viewMode) {
    cmdRelatedFiles->hide();
    cmdSaveOptionsSetup->hide();
  }
  if (!host_.showRelatedFiles) cmdRelatedFiles->hide();
  if (host_.oldWindows) opt1Instance->hide();
}

TeditOptions::~TeditOptions() = default;

void TeditOptions::BuildFilesPage() {
  auto* page = new QWidget;
  page->setObjectName("TabSheet1");
  pages->addTab(page, "Files");
  txtStartDir = new QLineEdit(page);
  txtStartDir->setObjectName("txtStartDir");
  cmdBrowse = new QPushButton("...", page);
  cmdBrowse->setObjectName("cmdBrowse");
  txtDefaultSaveDir = new QLineEdit(page);
  txtDefaultSaveDir->setObjectName("txtDefaultSaveDir");
  cmdBrowseDefaultSaveDir = new QPushButton("...", page);
  cmdBrowseDefaultSaveDir->setObjectName("cmdBrowseDefaultSaveDir");
  for (QPushButton* b : {cmdBrowse, cmdBrowseDefaultSaveDir}) {
    // autoDefault is turned off so that pressing Enter in the dialog does not trigger a browse
    // button. The same is done for every other action button on the pages.
    b->setAutoDefault(false);
    // The pressed button is passed along so one handler can serve both folder fields.
    connect(b, &QPushButton::clicked, this, [this, b] { cmdBrowseClick(b); });
  }
  auto* folders = new QFormLayout;
  // The field gets stretch 1 so it takes the spare width while the "..." button keeps its size
  // hint.
  auto row = [page](QLineEdit* field, QPushButton* button) {
    auto* h = new QHBoxLayout;
    h->addWidget(field, 1);
    h->addWidget(button);
    return h;
  };
  auto* lblStartDir = new QLabel("Default Directory (File Open)", page);
  lblStartDir->setObjectName("lblStartDir");
  auto* lblDefaultSaveDir = new QLabel("Default Directory (File Save)", page);
  lblDefaultSaveDir->setObjectName("lblDefaultSaveDir");
  folders->addRow(lblStartDir, row(txtStartDir, cmdBrowse));
  folders->addRow(lblDefaultSaveDir, row(txtDefaultSaveDir, cmdBrowseDefaultSaveDir));

  auto* gbFileExt = new QGroupBox("File Extensions", page);
  gbFileExt->setObjectName("gbFileExt");
  // The grid has a fixed row count, kFilterGridRows, and two columns: description and extensions.
  // ReadValues fills every row and Values reads every row back.
  StringGrid1 = new QTableWidget(options::kFilterGridRows, 2, gbFileExt);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->setToolTip(
      "Description and extension.  Do not enter the period. Separate multiple extensions with "
      "semicolons");
  StringGrid1->setItemDelegate(new RefusingDelegate("().|", StringGrid1));
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The minimum height shows four rows plus the header, with 3 pixels for the frame.
  StringGrid1->setMinimumHeight(StringGrid1->verticalHeader()->defaultSectionSize() * 4 +
                                StringGrid1->horizontalHeader()->sizeHint().height() + 3);
  optUseEBO = new QCheckBox("Save Options Based on File Extension", gbFileExt);
  optUseEBO->setObjectName("optUseEBO");
  cmdSaveOptionsSetup = new QPushButton("Manage File Extensions", gbFileExt);
  cmdSaveOptionsSetup->setObjectName("cmdSaveOptionsSetup");
  cmdSaveOptionsSetup->setAutoDefault(false);
  connect(cmdSaveOptionsSetup, &QPushButton::clicked, this,
          &TeditOptions::cmdSaveOptionsSetupClick);
  auto* ext = new QVBoxLayout(gbFileExt);
  ext->addWidget(StringGrid1);
  auto* extRow = new QHBoxLayout;
  extRow->addWidget(optUseEBO);
  extRow->addStretch();
  extRow->addWidget(cmdSaveOptionsSetup);
  ext->addLayout(extRow);

  auto* groupBox5 = new QGroupBox("Other File Options", page);
  groupBox5->setObjectName("groupBox5");
  ckNoNulls = new QCheckBox("Delete Null Characters When File is Read", groupBox5);
  ckNoNulls->setObjectName("ckNoNulls");
  auto* lblNullChar =
      new QLabel("Character Used to Represent Null Characters Contained in Files", groupBox5);
  lblNullChar->setObjectName("lblNullChar");
  comboNullChar = new QComboBox(groupBox5);
  comboNullChar->setObjectName("comboNullChar");
  ckAutoBackup = new QCheckBox("Automatically create backup files", groupBox5);
  ckAutoBackup->setObjectName("ckAutoBackup");
  cmdRelatedFiles = new QPushButton("Setup Related Files", groupBox5);
  cmdRelatedFiles->setObjectName("cmdRelatedFiles");
  cmdRelatedFiles->setAutoDefault(false);
  connect(cmdRelatedFiles, &QPushButton::clicked, this, &TeditOptions::cmdRelatedFilesClick);
  auto* other = new QGridLayout(groupBox5);
  // The null-deletion box spans both columns. The label and combo share row 1, and the backup box
  // and Related Files button share row 2.
  other->addWidget(ckNoNulls, 0, 0, 1, 2);
  other->addWidget(lblNullChar, 1, 0);
  other->addWidget(comboNullChar, 1, 1);
  other->addWidget(ckAutoBackup, 2, 0);
  other->addWidget(cmdRelatedFiles, 2, 1);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(folders);
  layout->addWidget(gbFileExt);
  layout->addWidget(groupBox5);
}

void TeditOptions::BuildCncPage() {
  auto* page = new QWidget;
  page->setObjectName("TabSheet3");
  pages->addTab(page, "CNC Program Properties");
  auto* panelGCode = new QGroupBox("G Code Files", page);
  panelGCode->setObjectName("panelGCode");
  auto* panelCNCPP1 = new QGroupBox("Method of Starting Comments", panelGCode);
  panelCNCPP1->setObjectName("panelCNCPP1");
  auto* lblCommentStarters = new QLabel("Characters that start comments:", panelCNCPP1);
  lblCommentStarters->setObjectName("lblCommentStarters");
  txtCommentStarters = new QLineEdit(panelCNCPP1);
  txtCommentStarters->setObjectName("txtCommentStarters");
  RefuseWhiteSpace(txtCommentStarters);
  ckTabComments = new QCheckBox("TAB can start comment:", panelCNCPP1);
  ckTabComments->setObjectName("ckTabComments");
  // Right-to-left puts the box after its text, so it reads like the form's label-and-field rows.
  ckTabComments->setLayoutDirection(Qt::RightToLeft);
  auto* comments = new QFormLayout(panelCNCPP1);
  comments->addRow(lblCommentStarters, txtCommentStarters);
  comments->addRow(ckTabComments);

  auto* panelCNCPP2 = new QGroupBox("Feeds and Speeds", panelGCode);
  panelCNCPP2->setObjectName("panelCNCPP2");
  txtToolChg = new QLineEdit(panelCNCPP2);
  txtToolChg->setObjectName("txtToolChg");
  txtSpeedChg = new QLineEdit(panelCNCPP2);
  txtSpeedChg->setObjectName("txtSpeedChg");
  txtFeedChg = new QLineEdit(panelCNCPP2);
  txtFeedChg->setObjectName("txtFeedChg");
  // All three change-word fields refuse white space, are upper-cased as typed and hold at most
  // four characters.
  for (QLineEdit* f : {txtToolChg, txtSpeedChg, txtFeedChg}) MakeChangeWordField(f);
  auto* changes = new QFormLayout(panelCNCPP2);
  const struct {
    const char* name;
    const char* text;
    QLineEdit* field;
  } rows[] = {{"CNCPPLabel1", "Word for Tool Change: ", txtToolChg},
              {"CNCPPLabel2", "Word for Speed Change: ", txtSpeedChg},
              {"CNCPPLabel3", "Word for Feedrate Change: ", txtFeedChg}};
  for (const auto& r : rows) {
    auto* label = new QLabel(r.text, panelCNCPP2);
    label->setObjectName(r.name);
    changes->addRow(label, r.field);
  }
  cmdCNCPropDefaults = new QPushButton("Restore Default Values", panelGCode);
  cmdCNCPropDefaults->setObjectName("cmdCNCPropDefaults");
  cmdCNCPropDefaults->setAutoDefault(false);
  connect(cmdCNCPropDefaults, &QPushButton::clicked, this, &TeditOptions::cmdCNCPropDefaultsClick);
  auto* g = new QVBoxLayout(panelGCode);
  g->addWidget(panelCNCPP1);
  g->addWidget(panelCNCPP2);
  g->addWidget(cmdCNCPropDefaults, 0, Qt::AlignRight);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(panelGCode);
  layout->addStretch();
}

void TeditOptions::BuildMiscPage() {
  auto* page = new QWidget;
  page->setObjectName("TabSheet5");
  pages->addTab(page, "Miscellaneous");
  optSingleInstance = new QCheckBox("Do not run multiple editor copies", page);
  optSingleInstance->setObjectName("optSingleInstance");
  QFont bold = optSingleInstance->font();
  bold.setBold(true);
  optSingleInstance->setFont(bold);

  auto* panelToolBar = new QGroupBox("Tool Bars", page);
  panelToolBar->setObjectName("panelToolBar");
  optTBSmall = new QRadioButton("Small", panelToolBar);
  optTBSmall->setObjectName("optTBSmall");
  optTBLarge = new QRadioButton("Large", panelToolBar);
  optTBLarge->setObjectName("optTBLarge");
  optTBNone = new QRadioButton("None", panelToolBar);
  optTBNone->setObjectName("optTBNone");
  // toggled fires both for the button turning off and for the one turning on, so every switch
  // re-runs the handler. The three buttons share panelToolBar as parent and are therefore mutually
  // exclusive.
  for (QRadioButton* r : {optTBSmall, optTBLarge, optTBNone})
    connect(r, &QRadioButton::toggled, this, &TeditOptions::optTBSmallClick);
  optAllowToolbarUpdate = new QCheckBox("Allow toolbar customizing and docking", panelToolBar);
  optAllowToolbarUpdate->setObjectName("optAllowToolbarUpdate");
  optShowAuxToolbar = new QCheckBox("Show auxiliary toolbar", panelToolBar);
  optShowAuxToolbar->setObjectName("optShowAuxToolbar");
  auto* bars = new QGridLayout(panelToolBar);
  bars->addWidget(optTBSmall, 0, 0);
  bars->addWidget(optTBLarge, 1, 0);
  bars->addWidget(optTBNone, 2, 0);
  bars->addWidget(optAllowToolbarUpdate, 0, 1);
  bars->addWidget(optShowAuxToolbar, 1, 1);

  auto* panelDialogOptions = new QGroupBox("Show Warnings and Information?", page);
  panelDialogOptions->setObjectName("panelDialogOptions");
  auto* warn = new QVBoxLayout(panelDialogOptions);
  const struct {
    QCheckBox** box;
    const char* name;
    const char* text;
  } boxes[] = {
      {&optWngNullRead, "optWngNullRead", "Notify when file containing nulls is read"},
      {&optWngNullWrite, "optWngNullWrite", "Notify when file containing nulls is saved"},
      {&optWngActionNotSaved, "optWngActionNotSaved",
       "Warn if file should be saved before editor makes file-wide changes"},
      {&optWngActionStats, "optWngActionStats",
       "Show statistics and comments after file-wide changes"},
  };
  // Each entry holds the address of a member pointer, so the loop assigns optWngNullRead and the
  // others directly.
  for (const auto& b : boxes) {
    *b.box = new QCheckBox(b.text, panelDialogOptions);
    (*b.box)->setObjectName(b.name);
    warn->addWidget(*b.box);
  }

  panelResets = new QGroupBox("Reset to Defaults", page);
  panelResets->setObjectName("panelResets");
  // The two reset buttons carry only icons; the label beside each supplies its text.
  cmdResetOptions = new QPushButton(panelResets);
  cmdResetOptions->setObjectName("cmdResetOptions");
  cmdResetOptions->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  auto* lblResetOptions =
      new QLabel("Restore most editor options to their \"as installed\" settings", panelResets);
  lblResetOptions->setObjectName("lblResetOptions");
  cmdResetReferences = new QPushButton(panelResets);
  cmdResetReferences->setObjectName("cmdResetReferences");
  cmdResetReferences->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  lblResetReferences = new QLabel("Restore the original CNC reference file", panelResets);
  lblResetReferences->setObjectName("lblResetReferences");
  for (QPushButton* b : {cmdResetOptions, cmdResetReferences}) b->setAutoDefault(false);
  connect(cmdResetOptions, &QPushButton::clicked, this, &TeditOptions::cmdResetOptionsClick);
  connect(cmdResetReferences, &QPushButton::clicked, this, &TeditOptions::cmdResetReferencesClick);
  auto* resets = new QGridLayout(panelResets);
  resets->addWidget(cmdResetOptions, 0, 0);
  resets->addWidget(lblResetOptions, 0, 1);
  resets->addWidget(cmdResetReferences, 1, 0);
  resets->addWidget(lblResetReferences, 1, 1);
  resets->setColumnStretch(1, 1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(optSingleInstance);
  layout->addWidget(panelToolBar);
  layout->addWidget(panelDialogOptions);
  layout->addWidget(panelResets);
  layout->addStretch();
}

// Walks name/number tables and hands each found control its translated text. An empty translation
// keeps the built-in caption. A name with no child in this dialog is skipped, because findChild
// returns null. A name listed twice, such as gbFileExt, gets Translate called once per entry, in
// table order.
void TeditOptions::TranslateCaptions() {
  const struct {
    const char* name;
    int number;
  } controls[] = {
      {"cmdOK", 306},
      {"cmdCancel", 326},
      {"lblStartDir", 270},
      {"lblDefaultSaveDir", 1180},
      {"gbFileExt", 192},
      {"gbFileExt", 1376},
      {"optUseEBO", 741},
      {"cmdSaveOptionsSetup", 745},
      {"groupBox5", 1375},
      {"ckNoNulls", 845},
      {"lblNullChar", 290},
      {"ckAutoBackup", 193},
      {"cmdRelatedFiles", 332},
      {"panelGCode", 1185},
      {"panelCNCPP1", 140},
      {"lblCommentStarters", 142},
      {"ckTabComments", 143},
      {"panelCNCPP2", 141},
      {"CNCPPLabel1", 144},
      {"CNCPPLabel2", 145},
      {"CNCPPLabel3", 146},
      {"cmdCNCPropDefaults", 323},
      {"optSingleInstance", 1181},
      {"panelToolBar", 276},
      {"panelToolBar", 1377},
      {"optTBSmall", 278},
      {"optTBLarge", 279},
      {"optTBNone", 280},
      {"optAllowToolbarUpdate", 339},
      {"optShowAuxToolbar", 949},
      {"panelDialogOptions", 631},
      {"optWngNullRead", 627},
      {"optWngNullWrite", 628},
      {"optWngActionNotSaved", 629},
      {"optWngActionStats", 630},
      {"panelResets", 323},
      {"lblResetOptions", 1378},
      {"lblResetReferences", 1379},
      {"groupBox2", 366},
      {"lblBG", 271},
      {"lblFG", 272},
      {"lblComments", 273},
      {"lblToolBG", 299},
      {"cmdSetWords", 327},
      {"cmdDefaults", 323},
      {"groupBox3", 1182},
      {"cBoxItalics", 1183},
      {"cBoxBold", 1184},
      {"cBoxFixedFontsOnly", 1186},
      {"cmdFontDefault", 325},
      {"ckUpperCase", 108},
      {"cbLocalMenuItem", 284},
      {"lblMenuText", 285},
      {"cmdSendToAdd", 371},
      {"cmdSendToDelete", 372},
      {"lblCmdLine", 286},
      {"lblToolTip", 287},
      {"opt1Instance", 288},
  };
  for (const auto& c : controls) {
    const QString text = services_.TranslatedText(c.number);
    if (text.isEmpty()) continue;
    if (QObject* control = findChild<QObject*>(c.name))
      services_.Translate(control, text, c.number);
  }
  const struct {
    const char* name;
    int number;
  } tabs[] = {{"TabSheet1", 365},
              {"TabSheet2", 375},
              {"TabSheet3", 376},
              {"TabSheet4", 369},
              {"TabSheet5", 368}};
  // Tab captions are set by page index, looked up through the page's object name, because tabs are
  // not child objects that Translate could reach.
  for (const auto& t : tabs) {
    const QString text = services_.TranslatedText(t.number);
    if (QWidget* page = findChild<QWidget*>(t.name); page && !text.isEmpty())
      pages->setTabText(pages->indexOf(page), text);
  }
  // The window title and the grid tooltip are not named controls in the table, so they are set
  // separately, again only when a translation exists.
  const QString caption = services_.TranslatedText(105);
  if (!caption.isEmpty()) setWindowTitle(caption);
  const QString hint = services_.TranslatedText(734);
  if (!hint.isEmpty()) StringGrid1->setToolTip(hint);
}

void TeditOptions::showEvent(QShowEvent* event) {
  // The shownOnce property limits FormShow to the first show. A later re-show keeps the
  // unconfirmed edits instead of reloading them.
  if (!property("shownOnce").toBool()) {
    setProperty("shownOnce", true);
    FormShow();
  }
  QDialog::showEvent(event);
}

// Places the dialog at the shared dialog place, if there is one, and loads every page from the
// stored options of host_.window. It is also called after Manage File Extensions to reload all
// pages.
void TeditOptions::FormShow() {
  if (host_.dialogPlace) MoveToDialogPlace(this, host_.dialogPlace);
  ReadValues(options::ReadEditorOptions(*host_.settings, host_.window));
}

void TeditOptions::ReadValues(const options::EditorOptionsValues& v) {
  // filling_ stays true until every control below has been set. Only then is the sample repainted,
  // once.
  filling_ = true;
  txtStartDir->setText(Q(v.startDir));
  txtDefaultSaveDir->setText(Q(v.defaultSaveDir));
  StringGrid1->setHorizontalHeaderLabels(
      {services_.Text(839, "Description"), services_.Text(840, "Extension")});
  QStringList rowNames{services_.Text(841, "Default")};
  // Row headers read "Default" and then the row numbers from 2. With five rows they are Default,
  // 2, 3, 4, 5.
  for (int r = 2; r <= options::kFilterGridRows; ++r) rowNames << QString::number(r);
  StringGrid1->setVerticalHeaderLabels(rowNames);
  for (int r = 0; r < options::kFilterGridRows; ++r) {
    // Missing stored rows come out blank and surplus stored rows are ignored. setItem lets the
    // table delete any item it replaces.
    const options::FilterRow row =
        r < static_cast<int>(v.filterRows.size()) ? v.filterRows[r] : options::FilterRow{};
    StringGrid1->setItem(r, 0, new QTableWidgetItem(Q(row.description)));
    StringGrid1->setItem(r, 1, new QTableWidgetItem(Q(row.extensions)));
  }
  StringGrid1->scrollToTop();
  optUseEBO->setChecked(v.useEBO);

  // Appearance: the sample shows the stored font and colours.
  TextColor = v.textColor;
  CommentColor = v.commentColor;
  ToolChangeColor = v.toolChangeColor;
  HighlightLetters = v.highlightLetters;
  LetterColors = v.letterColors;
  SetSampleBackground(v.backgroundColor);
  SetSampleFont(Q(v.fontName), static_cast<int>(v.fontSize), v.bold, v.italic);
  ckUpperCase->setChecked(v.upperCase);
  cBoxFixedFontsOnly->setChecked(host_.settings->GetFixedFontsOnly());
  SelectColour(colFG, TextColor);
  SelectColour(colBG, v.backgroundColor);
  SelectColour(colToolBG, ToolChangeColor);
  SelectColour(colComments, CommentColor);
  ckAutoBackup->setChecked(v.autoBackup);

  optTBSmall->setChecked(v.toolbarSmall);
  optTBLarge->setChecked(v.toolbarLarge);
  optTBNone->setChecked(v.toolbarNone);
  // Because the radios are exclusive, the last true flag set wins: small and large both true
  // leaves Large checked. If none is true, Large is chosen.
  if (!v.toolbarSmall && !v.toolbarLarge && !v.toolbarNone) optTBLarge->setChecked(true);
  optAllowToolbarUpdate->setChecked(v.allowToolbarUpdate);
  optShowAuxToolbar->setChecked(v.showAuxToolbar);
  optShowAuxToolbar->setEnabled(!optTBNone->isChecked());

  // The font list is filled before it is searched. An unmatched name gives index -1 and leaves no
  // entry selected.
  FillFontList();
  cBoxFontName->setCurrentIndex(
      cBoxFontName->findText(Q(v.fontName), Qt::MatchExactly | Qt::MatchCaseSensitive));
  ShowDrawnFontIfNoneChosen();
  // The size is truncated to an int before the lookup, so 10.5 looks for "10".
  cBoxFontSize->setCurrentIndex(
      cBoxFontSize->findText(QString::number(static_cast<int>(v.fontSize))));
  cBoxBold->setChecked(v.bold);
  cBoxItalics->setChecked(v.italic);

  if (host_.viewMode) {
    optAllowToolbarUpdate->hide();
    optShowAuxToolbar->hide();
  }
  if (host_.hideOptionResets) panelResets->hide();
  optSingleInstance->setChecked(v.singleInstance);
  // The reset-references row shows only when the distributed reference file exists in the program
  // folder, which is the same path cmdResetReferencesClick copies from.
  const bool dist = QFileInfo::exists(host_.programFolder + "/" + options::kDistReferenceFileName);
  cmdResetReferences->setVisible(dist);
  lblResetReferences->setVisible(dist);

  // Send To.
  cbLocalMenuItem->setChecked(v.localMenu);
  listSendTo->clear();
  SendToCommands.clear();
  SendToTips.clear();
  SendToFlags.clear();
  for (const options::SendToEntry& e : v.sendTo) {
    auto* item = new QListWidgetItem(Q(e.menuText), listSendTo);
    // Each list item keeps its index into the three parallel string lists. Reordering items
    // therefore never has to move the lists, and Values reads through this index.
    item->setData(Qt::UserRole, static_cast<int>(SendToCommands.size()));
    SendToCommands << Q(e.command);
    SendToTips << Q(e.tip);
    SendToFlags << Q(e.flag);
  }
  // Add is enabled only while the list holds fewer than kMaxSendToEntries entries.
  cmdSendToAdd->setEnabled(listSendTo->count() < options::kMaxSendToEntries);
  // listSendToClick then runs with no row current.
  listSendTo->setCurrentRow(-1);
  listSendToClick();

  ckNoNulls->setChecked(v.removeNulls);
  comboNullChar->clear();
  for (char c : host_.nullCharChoices) comboNullChar->addItem(Q(std::string(1, c)));
  const QString current = Q(std::string(1, v.nullSubstitute));
  // A stored substitute that is not among the offered choices is inserted at the top, so it can
  // still be shown. Example: with choices ".~" and stored '#', the combo holds "#", ".", "~" and
  // selects index 0.
  if (comboNullChar->findText(current) < 0) comboNullChar->insertItem(0, current);
  comboNullChar->setCurrentIndex(comboNullChar->findText(current));

  // The Related Files values go into a working copy. Only cmdRelatedFilesClick changes that copy,
  // and only Values hands it back.
  related_.extensions = v.relatedExtensions;
  related_.folder = v.relatedFolder;
  related_.options = v.relatedOptions;
  optWngNullRead->setChecked(v.warnNullRead);
  optWngNullWrite->setChecked(v.warnNullWrite);
  optWngActionNotSaved->setChecked(v.warnNotSaved);
  optWngActionStats->setChecked(v.warnStats);
  txtCommentStarters->setText(Q(v.commentStarters));
  ckTabComments->setChecked(v.tabComments);
  // changeWords is ordered tool, feed, speed, which is not the on-screen order (tool, speed,
  // feed). Values writes the same order, so both places must change together.
  txtToolChg->setText(Q(v.changeWords[0]));
  txtFeedChg->setText(Q(v.changeWords[1]));
  txtSpeedChg->setText(Q(v.changeWords[2]));
  filling_ = false;
  if (textTest) textTest->update();
}

// Builds the option set from the controls and working fields. Every grid row is included, blank
// ones too, and a missing cell becomes empty text.
options::EditorOptionsValues TeditOptions::Values() const {
  options::EditorOptionsValues v;
  v.startDir = B(txtStartDir->text());
  v.defaultSaveDir = B(txtDefaultSaveDir->text());
  for (int r = 0; r < options::kFilterGridRows; ++r) {
    const QTableWidgetItem* d = StringGrid1->item(r, 0);
    const QTableWidgetItem* e = StringGrid1->item(r, 1);
    v.filterRows.push_back({B(d ? d->text() : QString()), B(e ? e->text() : QString())});
  }
  v.useEBO = optUseEBO->isChecked();
  v.textColor = TextColor;
  // The background and font come from the sample, not from the combo boxes.
  v.backgroundColor = sampleBackground_;
  v.toolChangeColor = ToolChangeColor;
  v.commentColor = CommentColor;
  v.highlightLetters = HighlightLetters;
  v.letterColors = LetterColors;
  v.singleInstance = optSingleInstance->isChecked();
  v.removeNulls = ckNoNulls->isChecked();
  const std::string nul = B(comboNullChar->currentText());
  // Only the first byte of the encoded combo text is kept. Empty text falls back to
  // kDefaultNullSubstitute.
  v.nullSubstitute = nul.empty() ? settings::kDefaultNullSubstitute : nul[0];
  const QFont font = SampleFont();
  v.fontName = B(font.family());
  v.fontSize = font.pointSizeF();
  v.bold = font.bold();
  v.italic = font.italic();
  v.upperCase = ckUpperCase->isChecked();
  v.autoBackup = ckAutoBackup->isChecked();
  v.toolbarSmall = optTBSmall->isChecked();
  v.toolbarLarge = optTBLarge->isChecked();
  v.toolbarNone = optTBNone->isChecked();
  v.allowToolbarUpdate = optAllowToolbarUpdate->isChecked();
  v.showAuxToolbar = optShowAuxToolbar->isChecked();
  v.localMenu = cbLocalMenuItem->isChecked();
  // Entries are taken in the list's display order. QStringList::value returns an empty string for
  // an index out of range.
  for (int i = 0; i < listSendTo->count(); ++i) {
    const QListWidgetItem* item = listSendTo->item(i);
    const int k = item->data(Qt::UserRole).toInt();
    v.sendTo.push_back({B(item->text()), B(SendToCommands.value(k)), B(SendToTips.value(k)),
                        B(SendToFlags.value(k))});
  }
  v.relatedExtensions = related_.extensions;
  v.relatedFolder = related_.folder;
  v.relatedOptions = related_.options;
  v.warnNullRead = optWngNullRead->isChecked();
  v.warnNullWrite = optWngNullWrite->isChecked();
  v.warnNotSaved = optWngActionNotSaved->isChecked();
  v.warnStats = optWngActionStats->isChecked();
  v.commentStarters = B(txtCommentStarters->text());
  v.tabComments = ckTabComments->isChecked();
  v.changeWords = {B(txtToolChg->text()), B(txtFeedChg->text()), B(txtSpeedChg->text())};
  return v;
}

void TeditOptions::cmdOKClick() {
  // StoreEditorOptions returns a value that goes on to applyToolbarOptions. Each host callback is
  // optional and skipped when empty. accept comes last, and through done it runs FormClose.
  const int bars = options::StoreEditorOptions(*host_.settings, Values(), host_.window);
  if (host_.applyToolbarOptions) host_.applyToolbarOptions(bars);
  if (host_.rebuildSendTo) host_.rebuildSendTo();
  if (host_.showRelatedItems) host_.showRelatedItems(host_.settings->GetRelatedOption(4));
  if (host_.applyEditorSettingsToAll) host_.applyEditorSettingsToAll();
  accept();
}

void TeditOptions::done(int result) {
  // done runs for accept, reject and window close alike, so FormClose always runs before the
  // dialog ends.
  FormClose();
  QDialog::done(result);
}

void TeditOptions::FormClose() {
  // closed_ keeps the work below to a single run even if done is called again.
  if (closed_) return;
  closed_ = true;
  // The fixed-fonts-only choice and the dialog place are saved on Cancel as well, unlike the
  // values Values returns.
  host_.settings->SetFixedFontsOnly(cBoxFixedFontsOnly->isChecked());
  if (host_.dialogPlace) StoreDialogPlace(this, host_.dialogPlace);
}

void TeditOptions::cmdBrowseClick(QPushButton* pressed) {
  // The chooser starts at the folder in the field that belongs to the pressed button, and both
  // buttons share the same title text.
  const QString folder = QFileDialog::getExistingDirectory(
      this, services_.Text(122, "Locate Startup NC Program Directory"),
      pressed == cmdBrowse ? txtStartDir->text() : txtDefaultSaveDir->text());
  // A cancelled chooser returns an empty string and leaves the field unchanged.
  if (folder.isEmpty()) return;
  (pressed == cmdBrowse ? txtStartDir : txtDefaultSaveDir)
      ->setText(QDir::toNativeSeparators(folder));
}

void TeditOptions::cmdSaveOptionsSetupClick() {
  // The extension option sets are edited in the settings themselves, not in working values. After
  // the dialog is accepted they are applied at once.
  settings::OptionSets& sets = host_.settings->FileTypeSets();
  TSetEBO dialog(options::ReadExtensionItems(sets), host_.settings->GetFilter(), services_,
                 host_.languageLoaded, this);
  if (dialog.exec() != QDialog::Accepted) return;
  options::ApplyExtensionItems(sets, dialog.Items());
  // Every page afresh from what is now in force; unconfirmed changes go.
  FormShow();
  if (host_.applyEditorSettingsToAll) host_.applyEditorSettingsToAll();
}

void TeditOptions::cmdRelatedFilesClick() {
  // Edited on a copy: a cancelled Related Files dialog leaves nothing behind.
  RelatedFilesValues edited = related_;
  // The callback is checked again here even though its absence hides the button.
  if (host_.showRelatedFiles && host_.showRelatedFiles(this, edited)) related_ = edited;
}

// Only the CNC page fields are reset, and nothing is stored until OK.
void TeditOptions::cmdCNCPropDefaultsClick() {
  txtToolChg->setText("T");
  txtSpeedChg->setText("S");
  txtFeedChg->setText("F");
  txtCommentStarters->setText("(%;:@[");
  ckTabComments->setChecked(false);
}

// Serves all three toolbar radios: the auxiliary toolbar box can be changed only while a toolbar
// size is chosen.
void TeditOptions::optTBSmallClick() { optShowAuxToolbar->setEnabled(!optTBNone->isChecked()); }

void TeditOptions::cmdResetOptionsClick() {
  const QString question = services_.Text(
      1381,
      "This will reset almost all editor options and history to its 'As Installed' state. Are "
      "you sure you want to continue?");
  // No is the default button, so only an explicit Yes continues.
  if (services_.ShowMessage(services_.MessageCaption(), question, platform::MessageIcon::Warning,
                            platform::kYes | platform::kNo, platform::kNo) != platform::kYes)
    return;
  QString error;
  // Only a reset request is recorded here. The message below says the options and history are
  // reset at the next restart, and nothing in the open dialog changes.
  if (!options::RequestSettingsReset(host_.registryStoreFile, host_.settings->GetRegistryKey(),
                                     host_.settings->GetDncEnabled(), &error)) {
    services_.ShowMessage(services_.MessageCaption(),
                          "The options could not be marked for reset.\n" + error,
                          platform::MessageIcon::Error);
    return;
  }
  services_.ShowMessage(QString(),
                        services_.Text(1382,
                                       "Operation is complete. Options and history will be "
                                       "reset when the editor is restarted."),
                        platform::MessageIcon::Information);
}

void TeditOptions::cmdResetReferencesClick() {
  const QString source = host_.programFolder + "/" + options::kDistReferenceFileName;
  const QString target = host_.referenceFile;
  // An empty target path stops at once, before any question is asked.
  if (target.isEmpty()) {
    services_.ShowMessage(services_.MessageCaption(),
                          "The reference file cannot be restored: there is no folder for it.",
                          platform::MessageIcon::Error);
    return;
  }
  // The question is asked only when a user copy already exists, with Yes as the default. When no
  // copy exists, the file is copied without asking.
  if (QFileInfo::exists(target) &&
      services_.ShowMessage(services_.MessageCaption(),
                            services_.Text(1356,
                                           "All changes to the reference file will be discarded. "
                                           "Do you want to continue?"),
                            platform::MessageIcon::Warning, platform::kYes | platform::kNo,
                            platform::kYes) != platform::kYes)
    return;
  QString error;
  // ReplaceWithCopy reports failure through error. On failure the message says the target was left
  // as it was, and the host is not notified.
  if (!options::ReplaceWithCopy(source, target, &error)) {
    services_.ShowMessage(
        services_.MessageCaption(),
        "The reference file could not be restored; it was left as it was.\n" + error,
        platform::MessageIcon::Error);
    return;
  }
  // The host learns of the restore only after the copy succeeded.
  if (host_.referenceRestored) host_.referenceRestored();
}

}  // namespace corvelle
