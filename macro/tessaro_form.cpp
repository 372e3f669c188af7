/*
 * A Qt tool window that picks a macro file from a folder, shows its description, picture and
 * parameter grid, and runs it through the Engine member. The constructor builds the controls and
 * connects the engine's hooks to the dialog: output lines go to the host callback, status text to
 * the message label, and event pumping keeps the windows usable during a run. It then loads the
 * settings. FormShow places the window and applies the language texts on the first show. Loading a
 * file fills the grid, Process reads the grid back and runs the macro with the other controls
 * locked, and FormDestroy stores the folder, place and column choice in the settings store once.
 */
#include "macro/tessaro_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTime>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "macro/tessaro.h"
#include "platform/atomic_file_writer.h"
#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "platform/registry_store.h"

namespace {

using corvelle::platform::DecodeCp1252;
using corvelle::platform::EncodeCp1252;

// Appended to every candidate root in DefaultMacroFolder.
constexpr char kSamplesTail[] = "Corvelle/Samples/Tessaro Samples";
constexpr char kTitlePrefix[] = "Tessaro:   ";
constexpr char kMessageCaption[] = "Tessaro";
// The frame corner of the dialog on first use, and where a saved place that
// lies on no screen any more comes back.
constexpr QPoint kDesignedPlace(421, 360);
constexpr QPoint kOffScreenPlace(10, 10);
// White in odd rows, a light blue in even ones, as the dialog always drew them.
const QColor kOddRowColour(0xFF, 0xFF, 0xFF);
const QColor kEvenRowColour(166, 202, 240);
// Upper bound, header row included, on the grid height after a load.
constexpr int kMaxVisibleRows = 8;
constexpr int kPictureWidth = 450;
constexpr int kPictureBottomMargin = 35;

// MacroDir is held in the file system's 8-bit form; these two convert through Qt's file name
// encoding, one in each direction.
QString FileSystemText(const std::string& path) { return QFile::decodeName(path.c_str()); }
std::string FileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Draws every cell of the parameter grid itself and gives the value editor
// the dialog's key filter.
class VarGridDelegate : public QStyledItemDelegate {
 public:
  VarGridDelegate(QObject* parent, QObject* keyFilter)
      : QStyledItemDelegate(parent), keyFilter_(keyFilter) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // option.widget may be some other widget or null, and then no cell counts as focused.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = view && view->currentIndex() == index;
    // Only a selected cell that is not the one being edited is highlighted.
    const bool highlighted = selected && !focused;
    // Worked: Qt row 0 is grid row 1, odd, so white; Qt row 1 is light blue, and so on,
    // alternating.
    const int gridRow = index.row() + 1;  // row 0 is the header
    QColor back = gridRow % 2 == 1 ? kOddRowColour : kEvenRowColour;
    QColor fore = option.palette.color(QPalette::Text);
    if (highlighted) {
      back = option.palette.color(QPalette::Highlight);
      fore = option.palette.color(QPalette::HighlightedText);
    }
    int align = Qt::AlignLeft;
    // The variable-name column is centred and drawn in the palette's Dark colour even when it is
    // highlighted.
    if (index.column() == 0) {
      align = Qt::AlignHCenter;
      fore = option.palette.color(QPalette::Dark);
    }
    painter->save();
    painter->fillRect(option.rect, back);
    painter->setFont(option.font);
    painter->setPen(fore);
    // Inset by two pixels at left and top; the text is never wrapped.
    painter->drawText(option.rect.adjusted(2, 2, 0, 0),
                      align | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
    painter->restore();
  }

  // Every editor is a frameless line edit whose key presses pass through the dialog's eventFilter,
  // which drops non-numeric characters in "#" rows.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->installEventFilter(keyFilter_);
    return editor;
  }

 private:
  QObject* keyFilter_;
};

}  // namespace

Tmacroform::Tmacroform(QWidget* owner, MacroOutputCallback output)
    : QWidget(owner, Qt::Tool), OutputCallback(output) {
  setObjectName("macroform");
  // The controls must exist before the hooks, because the status hook writes into lblMessage.
  BuildControls();

  TMacroHooks hooks;
  hooks.emitLine = [this](const std::string& line) { EmitLine(line); };
  hooks.setStatus = [this](const std::string& text) { lblMessage->setText(DecodeCp1252(text)); };
  // The engine calls this during a run, so the host's windows and this dialog's Interrupt and
  // Close buttons keep responding.
  hooks.pumpEvents = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
  hooks.dateText = [] {
    return EncodeCp1252(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
  };
  hooks.timeText = [] {
    return EncodeCp1252(QLocale().toString(QTime::currentTime(), QLocale::LongFormat));
  };
  // A language text that is absent comes back as an empty string.
  hooks.languageText = [this](int n) { return HasLanguageText(n) ? LangTexts.Text(n) : ""; };
  const QString point = QLocale().decimalPoint();
  // Only a single ASCII decimal point replaces the hook's separator; a longer or non-ASCII one
  // leaves the hooks' own value.
  if (point.size() == 1 && point[0].unicode() < 0x80) hooks.decimalSeparator = point[0].toLatin1();
  Engine.Hooks() = std::move(hooks);

  LoadSettings();
  // A stored folder that no longer exists falls back to the default samples folder, and the list
  // is filled only when that folder exists too.
  if (!QFileInfo(FileSystemText(MacroDir)).isDir()) MacroDir = FileSystemPath(DefaultMacroFolder());
  if (QFileInfo(FileSystemText(MacroDir)).isDir()) {
    cxShellSpecMacroDir->setText(QDir::toNativeSeparators(FileSystemText(MacroDir)));
    ShowMacroFolder();
  }
  // The height without a picture; ShowMacroPicture returns to it.
  BaseHeight = height();
  // Sees every key of the dialog first, as Esc must close it from any control.
  qApp->installEventFilter(this);
}

Tmacroform::~Tmacroform() {
  // The application-wide filter is removed before FormDestroy saves the settings; FormDestroy does
  // its work only once, whoever calls it.
  qApp->removeEventFilter(this);
  FormDestroy();
}

void Tmacroform::BuildControls() {
  setFixedSize(kClientWidth, kClientHeight);
  // The same corner as kDesignedPlace; FormShow places the frame again on the first show.
  move(421, 360);
  // FormShow replaces this with the full title.
  ShowTitle(QStringLiteral("Tessaro 9"));
  QFont font = this->font();
  font.setPixelSize(11);
  setFont(font);

  lblMacroDirectory = new QLabel("Macro Directory:", this);
  lblMacroDirectory->setObjectName("lblMacroDirectory");
  lblMacroDirectory->setGeometry(2, 5, 138, 13);
  lblMacroDirectory->setAlignment(Qt::AlignCenter);

  cxShellSpecMacroDir = new QLineEdit(this);
  cxShellSpecMacroDir->setObjectName("cxShellSpecMacroDir");
  cxShellSpecMacroDir->setGeometry(140, 2, 106, 21);
  cxShellSpecMacroDir->setToolTip("Specify directory containing macros");
  connect(cxShellSpecMacroDir, &QLineEdit::editingFinished, this,
          &Tmacroform::cxShellSpecMacroDirPropertiesEditValueChanged);
  cmdBrowseMacroDir = new QToolButton(this);
  cmdBrowseMacroDir->setObjectName("cmdBrowseMacroDir");
  cmdBrowseMacroDir->setText("...");
  cmdBrowseMacroDir->setGeometry(246, 2, 23, 21);
  cmdBrowseMacroDir->setToolTip(cxShellSpecMacroDir->toolTip());
  connect(cmdBrowseMacroDir, &QToolButton::clicked, this, &Tmacroform::BrowseMacroDir);

  fileList = new QListWidget(this);
  fileList->setObjectName("fileList");
  fileList->setGeometry(0, 27, 265, 100);
  connect(fileList, &QListWidget::currentRowChanged, this, &Tmacroform::fileListClick);

  Memo2 = new QPlainTextEdit(this);
  Memo2->setObjectName("Memo2");
  Memo2->setGeometry(272, 5, 332, 122);
  Memo2->setReadOnly(true);
  Memo2->setFrameShape(QFrame::NoFrame);
  Memo2->setFocusPolicy(Qt::ClickFocus);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo2->setBackgroundRole(QPalette::Window);
  QFont memoFont("Arial");
  memoFont.setPixelSize(11);
  Memo2->setFont(memoFont);

  // One empty row until a macro is loaded.
  varEditor = new QTableWidget(1, 3, this);
  varEditor->setObjectName("varEditor");
  varEditor->setGeometry(1, 132, 604, 57);
  varEditor->verticalHeader()->hide();
  varEditor->verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
  varEditor->verticalHeader()->setMinimumSectionSize(1);
  varEditor->horizontalHeader()->setFixedHeight(kHeaderRowHeight);
  varEditor->horizontalHeader()->setMinimumSectionSize(0);
  varEditor->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  varEditor->setHorizontalHeaderLabels({"Variable", "Description", "Value"});
  varEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  varEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Any edit trigger opens the delegate's editor, so typing into a value cell starts editing at
  // once.
  varEditor->setEditTriggers(QAbstractItemView::AllEditTriggers);
  varEditor->setSelectionMode(QAbstractItemView::SingleSelection);
  varEditor->setTabKeyNavigation(true);
  // The table owns the delegate; the dialog is the key filter handed to every editor it creates.
  varEditor->setItemDelegate(new VarGridDelegate(varEditor, this));

  cbCol1Disp = new QCheckBox("Show Variable Names", this);
  cbCol1Disp->setObjectName("cbCol1Disp");
  cbCol1Disp->setGeometry(2, 308, 247, 17);
  cbCol1Disp->setToolTip("Show column containing actual variable names");
  connect(cbCol1Disp, &QCheckBox::toggled, this, &Tmacroform::cbCol1DispClick);

  cbVerbose = new QCheckBox("Verbose Output", this);
  cbVerbose->setObjectName("cbVerbose");
  cbVerbose->setGeometry(250, 308, 191, 17);
  cbVerbose->setToolTip("Include original macro statements and other information in output");

  cmdHelp = new QToolButton(this);
  cmdHelp->setObjectName("cmdHelp");
  cmdHelp->setText("?");
  cmdHelp->setGeometry(464, 300, 25, 25);
  connect(cmdHelp, &QToolButton::clicked, this, &Tmacroform::cmdHelpClick);

  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  cmdClose->setGeometry(496, 303, 110, 25);
  connect(cmdClose, &QPushButton::clicked, this, &Tmacroform::cmdCloseClick);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(2, 330, 386, 22);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  lblMessage = new QLabel(Panel1);
  lblMessage->setObjectName("lblMessage");
  QFont bold = font;
  bold.setBold(true);
  bold.setPixelSize(12);
  lblMessage->setFont(bold);
  auto* panelLayout = new QHBoxLayout(Panel1);
  panelLayout->setContentsMargins(2, 1, 2, 1);
  panelLayout->addWidget(lblMessage);

  cmdInterrupt = new QPushButton("Interrupt", this);
  cmdInterrupt->setObjectName("cmdInterrupt");
  cmdInterrupt->setGeometry(389, 330, 105, 25);
  cmdInterrupt->setEnabled(false);
  cmdInterrupt->setToolTip("Stop a long-running macro");
  connect(cmdInterrupt, &QPushButton::clicked, this, &Tmacroform::cmdInterruptClick);

  cmdProcess = new QPushButton("Process", this);
  cmdProcess->setObjectName("cmdProcess");
  cmdProcess->setGeometry(496, 330, 110, 25);
  cmdProcess->setEnabled(false);
  cmdProcess->setToolTip("Run the selected macro");
  connect(cmdProcess, &QPushButton::clicked, this, &Tmacroform::cmdProcessClick);

  shapeBottomLine = new QFrame(this);
  shapeBottomLine->setObjectName("shapeBottomLine");
  shapeBottomLine->setGeometry(0, 360, kClientWidth, 2);
  shapeBottomLine->setFrameShape(QFrame::HLine);
  // The line and the picture are shown only for a macro that has a picture.
  shapeBottomLine->hide();

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(1, kPictureTop, kPictureWidth, kPictureHeight);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->hide();

  // Tab goes through list, description, grid, the run buttons and the verbose box, then Close, the
  // folder controls, the column box and help.
  QWidget::setTabOrder(fileList, Memo2);
  QWidget::setTabOrder(Memo2, varEditor);
  QWidget::setTabOrder(varEditor, cmdProcess);
  QWidget::setTabOrder(cmdProcess, cmdInterrupt);
  QWidget::setTabOrder(cmdInterrupt, cbVerbose);
  QWidget::setTabOrder(cbVerbose, cmdClose);
  QWidget::setTabOrder(cmdClose, cxShellSpecMacroDir);
  QWidget::setTabOrder(cxShellSpecMacroDir, cmdBrowseMacroDir);
  QWidget::setTabOrder(cmdBrowseMacroDir, cbCol1Disp);
  QWidget::setTabOrder(cbCol1Disp, cmdHelp);
}

void Tmacroform::SetTargetName(const QString& name) {
  targetName_ = name;
  ShowTitle(baseTitle_);
}

// The base title is kept so SetTargetName can redo the suffix: base "Tessaro 9" with target "X"
// gives "Tessaro 9 - X".
void Tmacroform::ShowTitle(const QString& title) {
  baseTitle_ = title;
  setWindowTitle(targetName_.isEmpty() ? title : title + QStringLiteral(" - ") + targetName_);
}

bool Tmacroform::EmitLine(const std::string& text) {
  // Without a callback nothing is sent and false comes back; the callback's own result is ignored.
  if (!OutputCallback) return false;
  OutputCallback(text.c_str());  // an empty line is "", never a null pointer
  return true;
}

void Tmacroform::LoadSettings() {
  using corvelle::platform::RegistryStore;
  RegistryStore store(RegistryStore::DefaultFilePath());
  store.Load();
  // Without the settings key every field keeps the value it was constructed with.
  if (!store.KeyExists(kSettingsKey)) return;
  MacroDir = FileSystemPath(DecodeCp1252(store.ReadString(kSettingsKey, "Directory").value_or("")));
  const auto left = store.ReadDword(kSettingsKey, "DialogposL");
  const auto top = store.ReadDword(kSettingsKey, "DialogposT");
  // A missing position becomes kUnsetPosition, which FormShow reads as first use.
  DialogPosLeft = left ? static_cast<int32_t>(*left) : kUnsetPosition;
  DialogPosTop = top ? static_cast<int32_t>(*top) : kUnsetPosition;
  ShowVars = store.ReadDword(kSettingsKey, "ShowVars").value_or(0) != 0;
}

void Tmacroform::SaveSettings() {
  using corvelle::platform::RegistryStore;
  // Read afresh, so values the host wrote meanwhile are kept.
  RegistryStore store(RegistryStore::DefaultFilePath());
  store.Load();
  store.CreateKey(kSettingsKey);
  // An empty folder writes no Directory value, so the stored one stays.
  if (!MacroDir.empty())
    store.WriteString(kSettingsKey, "Directory", EncodeCp1252(FileSystemText(MacroDir)));
  // A negative position passes through uint32_t and comes back unchanged from the int32_t cast in
  // LoadSettings.
  store.WriteDword(kSettingsKey, "DialogposL", static_cast<uint32_t>(DialogPosLeft));
  store.WriteDword(kSettingsKey, "DialogposT", static_cast<uint32_t>(DialogPosTop));
  store.WriteDword(kSettingsKey, "ShowVars", ShowVars ? 1 : 0);
  QString error;
  if (!store.Save(&error))
    corvelle::platform::ShowMessage(kMessageCaption, error, corvelle::platform::MessageIcon::Error);
}

bool Tmacroform::IsOffScreen(int left, int top) {
  // The top-left corner on a screen's free area (not under a panel), so that
  // the title bar can be grabbed.
  const QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
  // A point that lies on no screen also counts as off screen.
  return screen == nullptr || !screen->availableGeometry().contains(QPoint(left, top));
}

QString Tmacroform::HostProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString Tmacroform::DefaultMacroFolder() {
  // Beside an installed (or built) program first, then the system's shared
  // data folders.
  QStringList roots{QDir::cleanPath(HostProgramFolder() + "/../share")};
  QString shared = qEnvironmentVariable("XDG_DATA_DIRS");
  // An unset or empty variable uses the usual default list.
  if (shared.isEmpty()) shared = "/usr/local/share:/usr/share";
  roots += shared.split(':', Qt::SkipEmptyParts);
  for (const QString& root : roots) {
    const QString folder = root + "/" + kSamplesTail;
    if (QFileInfo(folder).isDir()) return folder;
  }
  // When no candidate exists this picks the first shared data folder, or the one beside the
  // program when that is the only root. With XDG_DATA_DIRS unset it is
  // /usr/local/share/Corvelle/Samples/Tessaro Samples.
  return roots.value(1, roots.first()) + "/" + kSamplesTail;
}

bool Tmacroform::LoadLanguageFile() {
  LangTexts.Clear();
  const QString path = HostProgramFolder() + "/" + kLanguageFileName;
  // Returns false only when the file is absent; a file that cannot be read still counts as loaded,
  // with no texts.
  if (!QFileInfo(path).isFile()) return false;
  std::string bytes;
  if (corvelle::platform::ReadFileBytes(path, &bytes)) LangTexts.LoadFromText(bytes);
  return true;
}

bool Tmacroform::HasLanguageText(int n) const { return LangTexts.Has(n); }

QString Tmacroform::LanguageTextOr(const QString& builtin, int n) const {
  // The language file's text n, decoded from Windows-1252, or the built-in text.
  return HasLanguageText(n) ? DecodeCp1252(LangTexts.Text(n)) : builtin;
}

void Tmacroform::ApplyLanguageCaptions() {
  // Each control's current text is its own fallback, so a text missing from the file keeps the
  // built-in caption.
  cmdProcess->setText(LanguageTextOr(cmdProcess->text(), 10));
  lblMacroDirectory->setText(LanguageTextOr(lblMacroDirectory->text(), 11));
  cmdInterrupt->setText(LanguageTextOr(cmdInterrupt->text(), 12));
  cbVerbose->setText(LanguageTextOr(cbVerbose->text(), 13));
  cmdClose->setText(LanguageTextOr(cmdClose->text(), 14));
  cbCol1Disp->setText(LanguageTextOr(cbCol1Disp->text(), 105));
  cxShellSpecMacroDir->setToolTip(LanguageTextOr(cxShellSpecMacroDir->toolTip(), 150));
  cmdInterrupt->setToolTip(LanguageTextOr(cmdInterrupt->toolTip(), 151));
  cbVerbose->setToolTip(LanguageTextOr(cbVerbose->toolTip(), 152));
  cbCol1Disp->setToolTip(LanguageTextOr(cbCol1Disp->toolTip(), 153));
  cmdProcess->setToolTip(LanguageTextOr(cmdProcess->toolTip(), 154));
}

void Tmacroform::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event comes with every re-show; placement and language setup run for the first one
  // only.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void Tmacroform::FormShow() {
  // The saved place is the frame's corner; the first use opens at the
  // designed place rather than wherever the window system puts a new window
  // (the screen's corner, title bar off the screen, on a bare display).
  QPoint corner = kDesignedPlace;
  // Only the left position is tested for unset, and the top is taken along with it.
  if (DialogPosLeft != kUnsetPosition)
    corner = IsOffScreen(DialogPosLeft, DialogPosTop) ? kOffScreenPlace
                                                      : QPoint(DialogPosLeft, DialogPosTop);
  corvelle::platform::PlaceFrameAt(this, corner, frame_);
  cbCol1Disp->setChecked(ShowVars);
  LangLoaded = LoadLanguageFile();
  if (LangLoaded) ApplyLanguageCaptions();
  SizeGridColumns();
  varEditor->setHorizontalHeaderLabels({LanguageTextOr("Variable", 102),
                                        LanguageTextOr("Description", 101),
                                        LanguageTextOr("Value", 103)});
  // rows counts the header, and each grid line adds one pixel: one data row gives 2 +
  // kDefaultRowHeight + kHeaderRowHeight.
  const int rows = varEditor->rowCount() + 1;
  varEditor->setFixedHeight(rows + (rows - 1) * kDefaultRowHeight + kHeaderRowHeight);
  // Replaces the title that BuildControls set; a loaded macro later puts its own title in its
  // place.
  ShowTitle(QString("Tessaro") + QChar(0x2122) + " (9.0.0) Processor for Corvelle");
}

void Tmacroform::SizeGridColumns() {
  // A hidden variable column has zero width, and the description column gets whatever the viewport
  // leaves after the value column.
  const int var = ShowVars ? kVarColumnWidth : 0;
  varEditor->setColumnWidth(0, var);
  varEditor->setColumnHidden(0, var == 0);
  varEditor->setColumnWidth(2, kValueColumnWidth);
  varEditor->setColumnWidth(1, varEditor->viewport()->width() - var - kValueColumnWidth);
}

void Tmacroform::cbCol1DispClick() {
  ShowVars = cbCol1Disp->isChecked();
  SizeGridColumns();
}

void Tmacroform::closeEvent(QCloseEvent* event) {
  // Still shown: the place is stored once the dialog is gone.
  corvelle::platform::NoteFrame(this, &frame_);
  RequestClose();
  event->accept();
}

void Tmacroform::RequestClose() {
  CloseRequested = true;
  // Only a running macro gets an interrupt request; closeRequested is emitted in either case.
  if (Engine.IsRunning()) Engine.RequestInterrupt();
  emit closeRequested();
}

void Tmacroform::cmdCloseClick() {
  // Interrupts any run and handles pending events, then closes through closeEvent.
  Engine.RequestInterrupt();
  QCoreApplication::processEvents();
  close();
}

void Tmacroform::cmdInterruptClick() { Engine.RequestInterrupt(); }

void Tmacroform::cmdHelpClick() {
  // The macro help is a folder of pages beside the host program, opened at
  // its first page in the host's help window; a missing help, or a desktop
  // without a browser where the host has no help window, is said on the
  // status line.
  const QString folder = HostProgramFolder() + "/" + kHelpFileName;
  bool shown = false;
  // invokeMethod fails when the host has no such method, and the browser path below is tried then.
  // A host that has the method but answers false gets the not-found line instead.
  if (QWidget* host = parentWidget();
      host && QMetaObject::invokeMethod(host, TESSARO_HOST_HELP_METHOD, Qt::DirectConnection,
                                        Q_RETURN_ARG(bool, shown), Q_ARG(QString, folder))) {
    if (!shown)
      lblMessage->setText(QStringLiteral("Help not found: ") + QDir::toNativeSeparators(folder));
    return;
  }
  QString path = folder;
  // A folder opens at its index.html.
  if (QFileInfo(path).isDir()) path += QStringLiteral("/index.html");
  if (!QFileInfo(path).isFile()) {
    lblMessage->setText(QStringLiteral("Help not found: ") + QDir::toNativeSeparators(path));
    return;
  }
  // A false result from openUrl means the desktop has nothing to open the page with.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    lblMessage->setText(QStringLiteral("No browser to show the help: ") +
                        QDir::toNativeSeparators(path));
}

bool Tmacroform::AcceptsGridCharacter(const QString& text) const {
  const QTableWidgetItem* variable = varEditor->item(varEditor->currentRow(), 0);
  // Only rows whose variable starts with "#" are limited to digits, signs and the point; "$" rows,
  // empty rows and no current row accept any character.
  if (!variable || !variable->text().startsWith('#')) return true;
  const QChar c = text.at(0);
  return c.isDigit() || c == '\b' || c == '+' || c == '-' || c == '.';
}

bool Tmacroform::eventFilter(QObject* watched, QEvent* event) {
  // Installed on the whole application, so it first lets through every event that is not a key
  // press or that belongs to a widget in another window.
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Esc is consumed and closes the dialog from any control.
  if (key->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  // A character typed into the value editor of a "#" row.
  if (widget->parentWidget() == varEditor->viewport() && qobject_cast<QLineEdit*>(widget) &&
      key->text().size() == 1 && key->text().at(0) >= QChar(' '))
    return !AcceptsGridCharacter(key->text());
  return false;
}

void Tmacroform::ShowMacroFolder() {
  // Blocked signals keep the clearing and deselecting from calling fileListClick. No row stays
  // selected, so a macro loads only when the user picks one.
  const QSignalBlocker block(fileList);
  fileList->clear();
  QDir dir(FileSystemText(MacroDir));
  // Only files matching *.macro, sorted by name without regard to case.
  fileList->addItems(dir.entryList({"*.macro"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
  fileList->setCurrentRow(-1);
}

void Tmacroform::cxShellSpecMacroDirPropertiesEditValueChanged() {
  // Runs on editingFinished and from BrowseMacroDir.
  const QString path = QDir::fromNativeSeparators(cxShellSpecMacroDir->text().trimmed());
  // The box names existing folders only: a mistyped path goes back to the
  // folder in use.
  if (!QFileInfo(path).isDir()) {
    cxShellSpecMacroDir->setText(QDir::toNativeSeparators(FileSystemText(MacroDir)));
    return;
  }
  const std::string folder = FileSystemPath(QDir::cleanPath(path));
  // The same folder, after cleanPath, is neither reloaded nor saved.
  if (folder == MacroDir) return;
  MacroDir = folder;
  cxShellSpecMacroDir->setText(QDir::toNativeSeparators(FileSystemText(MacroDir)));
  ShowMacroFolder();
  SaveSettings();
}

void Tmacroform::BrowseMacroDir() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, lblMacroDirectory->text(), FileSystemText(MacroDir));
  // An empty result means the folder dialog was cancelled.
  if (folder.isEmpty()) return;
  cxShellSpecMacroDir->setText(QDir::toNativeSeparators(folder));
  cxShellSpecMacroDirPropertiesEditValueChanged();
}

void Tmacroform::fileListClick() {
  // The list is locked during a run; a change from code cannot start a load
  // under the running macro either.
  if (Engine.IsRunning() || !fileList->currentItem()) return;
  // The grid shrinks to one empty row before the load, so a failed or empty file leaves it blank.
  varEditor->setRowCount(1);
  for (int c = 0; c < 3; ++c) varEditor->setItem(0, c, new QTableWidgetItem);
  lblMessage->clear();
  Memo2->clear();
  const QString path = QDir(FileSystemText(MacroDir)).filePath(fileList->currentItem()->text());
  ShowMacroPicture(path);

  TMacroLoadResult loaded;
  try {
    loaded = Engine.LoadMacroFile(FileSystemPath(path));
  } catch (const std::exception& e) {
    corvelle::platform::ShowMessage(kMessageCaption, QString::fromLocal8Bit(e.what()),
                                    corvelle::platform::MessageIcon::Error);
    return;
  }
  if (loaded.empty) return;  // the engine has put "Empty file" in the status
  cmdProcess->setEnabled(true);
  ShowTitle(kTitlePrefix + DecodeCp1252(loaded.title));
  for (const std::string& line : loaded.description) Memo2->appendPlainText(DecodeCp1252(line));
  Memo2->moveCursor(QTextCursor::Start);

  varEditor->setRowCount(static_cast<int>(loaded.rows.size()));
  for (size_t r = 0; r < loaded.rows.size(); ++r) {
    const TMacroGridRow& row = loaded.rows[r];
    const int qtRow = static_cast<int>(r);
    const QString texts[3] = {DecodeCp1252(row.variable), DecodeCp1252(row.description),
                              DecodeCp1252(row.value)};
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      // Only the Value column can be edited.
      if (c < 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);  // fixed columns
      varEditor->setItem(qtRow, c, item);
    }
  }
  const int rows = varEditor->rowCount() + 1;
  // Worked: 3 rows give 4 × (kDefaultRowHeight + 1); 20 rows stop at 8 ×.
  varEditor->setFixedHeight(std::min(rows, kMaxVisibleRows) * (kDefaultRowHeight + 1));
  SizeGridColumns();
}

void Tmacroform::ShowMacroPicture(const QString& macroPath) {
  const QFileInfo info(macroPath);
  // The picture is a .bmp with the macro's complete base name in the same folder: "a.b.macro"
  // looks for "a.b.bmp".
  const QString picture = info.dir().filePath(info.completeBaseName() + ".bmp");
  if (QFileInfo(picture).isFile()) {
    shapeBottomLine->show();
    Image1->setPixmap(QPixmap(picture));
    Image1->show();
    setFixedHeight(kPictureTop + kPictureHeight + kPictureBottomMargin);
  } else if (!Image1->isHidden()) {
    Image1->hide();
    Image1->clear();
    shapeBottomLine->hide();
    setFixedHeight(BaseHeight);
  }
}

void Tmacroform::SetRunning(bool running) {
  // A second run inside the first, or a new macro loaded under a running
  // one, would run over a body that is being replaced.
  cmdProcess->setEnabled(!running);
  fileList->setEnabled(!running);
  cxShellSpecMacroDir->setEnabled(!running);
  cmdBrowseMacroDir->setEnabled(!running);
  // Interrupt is the only one of these controls that is live during a run.
  cmdInterrupt->setEnabled(running);
}

void Tmacroform::cmdProcessClick() {
  if (Engine.IsRunning()) return;
  // A value still being typed counts.
  for (QLineEdit* editor : varEditor->viewport()->findChildren<QLineEdit*>())
    if (!editor->isHidden()) emit varEditor->itemDelegate()->commitData(editor);
  // Every row goes in, with a missing cell as an empty string and the rest encoded to
  // Windows-1252.
  std::vector<TMacroGridRow> grid;
  for (int r = 0; r < varEditor->rowCount(); ++r) {
    auto text = [&](int c) {
      const QTableWidgetItem* item = varEditor->item(r, c);
      return item ? EncodeCp1252(item->text()) : std::string();
    };
    grid.push_back({text(0), text(1), text(2)});
  }
  lblMessage->clear();
  SetRunning(true);
  try {
    // Returns when the macro ends; meanwhile the engine pumps events through its hook.
    Engine.RunMacro(grid, cbVerbose->isChecked());
  } catch (const std::exception& e) {
    // The controls are enabled again before the message, so the dialog is usable after a failed
    // run.
    SetRunning(false);
    corvelle::platform::ShowMessage(kMessageCaption, DecodeCp1252(e.what()),
                                    corvelle::platform::MessageIcon::Error);
    return;
  }
  SetRunning(false);
}

void Tmacroform::FormDestroy() {
  // A second call does nothing, so the settings are saved once.
  if (destroyed_) return;
  destroyed_ = true;
  const QPoint corner = corvelle::platform::FrameCorner(this, &frame_);
  DialogPosLeft = corner.x();
  DialogPosTop = corner.y();
  LangTexts.Clear();
  SaveSettings();
}
