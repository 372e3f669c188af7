#include "shell/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>

#include "appcore/checkpoint.h"
#include "appcore/exception_handler.h"
#include "appcore/language_table.h"
#include "platform/config_dir.h"
#include "platform/library_probe.h"
#include "platform/message_service.h"
#include "platform/single_instance_channel.h"
#include "platform/window_stacking.h"
#include "shell/command_names.h"
#include "shell/file_commands.h"
#include "shell/focus_return.h"
#include "shell/main_form_dnc.h"
#include "shell/main_form_host.h"
#include "shell/main_form_parts.h"
#include "shell/main_form_services.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"

namespace corvelle {
namespace {

// The checkpoint timer fires after a quiet period so that a later error shows
// that the program had been idle.
constexpr int kSecTriggerInterval = 310644;

QString FolderPart(const QString& name) { return name.left(name.lastIndexOf('/') + 1); }

}  // namespace

void SetMessageCaption() { ProgramServices().SetMessageCaption("Ambrith Corvelle"); }

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainForm");
  SetCheckpoint(10001);
  mdiArea_ = new QMdiArea(this);
  mdiArea_->setObjectName("ClientArea");
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea_);
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, &TMainForm::ChildActivated);
  new FocusReturn(this);
  qApp->installEventFilter(new platform::ModalAboveToolWindows(this));
  // The window cannot be made smaller than this.
  setMinimumSize(350, 240);

  // The menus, the services the parts are given, then the file commands and
  // the parts that own the other commands, each with the services it uses.
  parts_ = std::make_unique<MainFormParts>();
  MainFormParts& parts = *parts_;
  parts.menus = std::make_unique<MainFormMenus>(menuBar(), this);
  partServices_ = std::make_unique<MainFormServices>(MainFormServices{
      MainFrame(*this, *parts.menus, Services()), RunSettings(settings_, startup_, LanguageLoaded),
      ToolPlaces(tools_, DialogPosition, settings_), DocumentList(*mdiArea_)});
  host_ = std::make_unique<MainFormHost>(*this, parts, *partServices_);
  MakeParts();
  ListFiletypes = parts.bars->FileTypeList();
  for (int i = 0; i < 3; ++i) statusPanels_[i] = parts.bars->StatusPanel(i);
  PBar = parts.bars->Progress();
  connect(ListFiletypes, qOverload<int>(&QComboBox::activated), parts.commands.get(),
          &MainFormCommands::ListFiletypesClick);

  // The document commands of the File and Window menus.
  const struct {
    const char* name;
    void (TMainForm::*handler)();
  } fileCommands[] = {
      {command::mnuFNew, &TMainForm::mnuFNewClick},
      {command::mnuFOpen, &TMainForm::mnuFOpenClick},
      {command::mnuFClose, &TMainForm::mnuFCloseClick},
      {command::mnuFSave, &TMainForm::mnuFSaveClick},
      {command::mnuFSaveAs, &TMainForm::mnuFSaveAsClick},
      {command::mnuFInsert, &TMainForm::mnuFInsertClick},
      {command::mnuFExit, &TMainForm::mnuFExitClick},
      {command::mnuWCascade, &TMainForm::mnuWCascadeClick},
      {command::mnuWTileH, &TMainForm::mnuWTileHClick},
      {command::mnuWTileV, &TMainForm::mnuWTileVClick},
  };
  for (const auto& c : fileCommands) connect(Action(c.name), &QAction::triggered, this, c.handler);
  connect(parts.menus->Menu(command::mnuFile), &QMenu::aboutToShow, this, &TMainForm::mnuFileClick);
  // DNC shows when it is enabled (FormShow).
  parts.menus->Menu(command::mnuDNC)->menuAction()->setVisible(false);

  SecTrigger = new QTimer(this);
  SecTrigger->setInterval(kSecTriggerInterval);
  connect(SecTrigger, &QTimer::timeout, this, [] { SetCheckpoint(10033); });
}

TMainForm::~TMainForm() {
  SetCheckpoint(10009);
  // The frame reports its last activation changes while it is torn down.
  mdiArea_->disconnect(this);
  // The backplot window asks its host on the way out: it goes while the
  // host is still here.
  delete tools_.Window(ToolWindow::Backplot);
  // The DNC side works through the parts' services, which go with the
  // window's members: it goes before them.
  delete dnc_;
  dnc_ = nullptr;
}

QAction* TMainForm::Action(const QString& name) const { return parts_->menus->Command(name); }

const WindowServices& TMainForm::Services() const { return ProgramServices(); }

bool TMainForm::InstanceListening() const {
  return instanceChannel_ && instanceChannel_->IsListening();
}

void TMainForm::FormCreate() {
  SetCheckpoint(10002);
  parts_->help->SetCurrentRelease(900);
  SetApplicationExceptionHandler(ExceptionHandler::ShowInternalError);
  // The box captions are known before any step can fail.
  SetMessageCaption();

  // A failing step is reported by the internal-error handler; the remaining
  // steps are skipped and the program still runs.
  RunGuarded([this] {
    MainFormParts& parts = *parts_;
    const QStringList& args = ProgramArguments();
    // A start that cannot go on says why and ends the program.
    const auto startError = [this](int textNumber, const QString& english) {
      MessageText = TextOr(textNumber, english);
      platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::Error);
      terminateRequested_ = true;
    };

    // Language table, then the settings.
    LanguageLoaded = LoadLanguageFile();
    settings_.Load(Services());

    // Single instance: listen for later starts.
    if ((settings_.SingleInstance() || HasCommandLineSwitch("-sx")) && !instanceChannel_) {
      instanceChannel_ = new platform::SingleInstanceChannel(this);
      QString error;
      if (!instanceChannel_->Listen([this](const QByteArray& text) { WMCopyData(text); }, &error)) {
        ShowInternalError("Cannot listen for later starts: " + error);
      }
    }

    // Per-file-type settings file in the configuration folder, else beside the program.
    const QString configDir = platform::EnsureConfigDir();
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString iniName = program.completeBaseName() + "ebo.ini";
    perFileTypeSettingsPath_ =
        configDir.isEmpty() ? program.absolutePath() + "/" + iniName : configDir + "/" + iniName;
    settings_.OpenPerFileTypeSettings(perFileTypeSettingsPath_, mdiArea_, Services());
    settings_.ErasePerFileTypeSettingsAfterReset();

    setWindowTitle("Corvelle");
    SetMessageCaption();

    // Run-time libraries beside the program: their commands show only when
    // present. There is no outside toolbox on this platform: its item stays hidden.
    parts.macro->ProbeLibrary();
    const QString dir = QCoreApplication::applicationDirPath();
    PreviewAvailable = platform::ProbeLibrary(dir + "/libfaskel.so", nullptr, true);
    Action(command::mnuFSearchInFiles)->setVisible(PreviewAvailable);
    parts.sendTo->BuildSendToSubmenu();

    // Switches into mode flags.
    startup_ = ModesOfSwitches(ReadCommandLineModes(args));
    const CommandLineModes& switches = startup_.Switches;
    startup_.DncEnabled = switches.DncSwitch || settings_.DncEnabled();
    if (switches.HideEditorOptions) Action(command::mnuOEditor)->setVisible(false);

    if (SwitchesIncompatible(switches)) startError(82, "Incompatible Command Line Options.");
    if (!CommandLineFileArg(0).isEmpty() && HasCommandLineSwitch("-m"))
      startup_.RestrictedFileMode = true;
    if (startup_.EditCompareMode) {
      startup_.SecondFileName = CommandLineFileArg(1);
      if (startup_.SecondFileName.isEmpty()) {
        startError(83, "Error in command line. Two filenames required.");
      }
    }

    parts.sendTo->BuildSendToMenu(settings_.LocalMenu());
    if ((settings_.RelatedOptions() & 0x10) &&
        (!startup_.ViewMode || HasCommandLineSwitch("-rf"))) {
      Action(command::mnuFOpenRelated)->setVisible(true);
      Action(command::mnuFCloseRelated)->setVisible(true);
    }
    if (startup_.TextMode) {
      parts.menus->Menu(command::mnuCalcs)->menuAction()->setVisible(false);
      Action(command::mnuOTool)->setVisible(false);
      Action(command::mnuAGeneral)->setVisible(false);
      parts.menus->Menu(command::mnuSFands)->menuAction()->setVisible(false);
      ListFiletypes->setEnabled(false);
    }
    LetFirstWindowTakeNextFile();
    parts.bars->ApplyBarOptions(settings_.ToolbarOptions());

    startup_.OldWindows = false;
    PBar->hide();
    SecTrigger->start();

    if (LanguageLoaded) {
      SetApplicationExceptionHandler(ExceptionHandler::IgnoreException);
      RunGuarded([this] { TranslateCaptions(1); });
      RunGuarded([this] { TranslateCaptions(2); });
      SetApplicationExceptionHandler(ExceptionHandler::ShowInternalError);
    }
    // Buttons share their menu twin's action, and with it the translated hint;
    // the buttons without a twin take their own texts.
    const struct {
      const char* action;
      int number;
    } ownHints[] = {{command::ButtonFandS, 141},
                    {command::buttonGlobalTranslate, 695},
                    {command::buttonGlobalRotate, 696}};
    for (const auto& own : ownHints) {
      if (HasTranslatedText(own.number)) Action(own.action)->setToolTip(TextOr(own.number, {}));
    }
    if (HasTranslatedText(574)) ListFiletypes->setToolTip(TextOr(574, {}));

    MessageText = TextOr(100, "Open a File");
    SetApplicationExceptionHandler(ExceptionHandler::ShowInternalError);

    if (settings_.StartDir().isEmpty()) {
      const QString samples = "/usr/share/corvelle/Samples/CNC Programs";
      if (QFileInfo(samples).isDir()) settings_.SetStartDir(samples);
    }

    // The forms made at start-up: the shared place of the dialogs, the
    // Find/Replace window, the manual compare's panel, the marks drop-downs.
    if (Settings()) {
      int pos[2] = {settings::kNoPosition, 0};
      Settings()->GetDialogPos(pos);
      DialogPosition.left = pos[0];
      DialogPosition.top = pos[1];
    }
    parts.search->CreateFindReplace();
    parts.compare->CreateComparePanel();
    parts.editTools->CreateMarkPopups();

    // -c: only one name shows its error, and the program ends. A command
    // line refused above ends the run with its one box: nothing it names is read.
    if (startup_.CompareMode && !terminateRequested_ && !parts.compare->StartCommandLineCompare())
      terminateRequested_ = true;
    // The saved size is given before the window first shows as well: given
    // only while its show runs, a window manager may keep the size the
    // window was created with. The show places it again.
    if (!startup_.CompareMode) PlaceMainWindow();
  });
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  SetCheckpoint(10029);
  parts_->bars->FitStatusPanels();
}

bool TMainForm::ShowHelpFolder(const QString& folder) {
  return parts_->help->ShowHelpFolder(folder);
}

bool TMainForm::HasReadOnlyAttribute(const QString& path) {
  const QFileInfo info(path);
  return !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
}

bool TMainForm::OpenNamedFile(const QString& givenName, int index) {
  const QString fileName = FileCommands::AbsoluteName(givenName);
  if (!files_->CanReadOrSay(fileName)) return false;
  const QString name = GetLongFileName(fileName);
  const bool readOnly = HasReadOnlyAttribute(name) || IsFileOpenInChild(name);
  // Only a file that opened is a recent one.
  if (OpenFileInChild(name, readOnly)) UpdateRecentFilesMenu(name);
  if (index == 0 && settings_.StartDir().isEmpty() && !FolderPart(name).isEmpty()) {
    LastFolder = FolderPart(name);
  }
  if (startup_.ViewMode) {
    if (TMDIChild* child = ActiveChild()) {
      child->setWindowTitle(child->windowTitle() + TextOr(128, "  - View Mode"));
    }
  }
  mnuWCascadeClick();
  return true;
}

void TMainForm::WMCopyData(const QByteArray& text) {
  // A later start asked for this window: bring it to the front and flash it.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  QApplication::alert(this);
  // A dialog that stands (Adjust, a question) stays above the window with
  // the keyboard: the files open behind it.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->raise();
    modal->activateWindow();
  }

  const QStringList names = SplitHandOverText(text);
  for (int i = 0; i < names.size(); ++i) {
    const QString& name = names[i];
    // A single letter or a bare drive is no file name.
    if (name.size() <= 2) continue;
    OpenNamedFile(name, i);
  }
}

}  // namespace corvelle
