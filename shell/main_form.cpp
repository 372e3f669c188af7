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
#include <QProgressBar>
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
#include "shell/backplot_wiring.h"
#include "shell/focus_return.h"
#include "shell/mdi_child.h"

namespace corvelle {
namespace {

// The checkpoint timer fires after a quiet period so that a later error shows
// that the program had been idle.
constexpr int kSecTriggerInterval = 310644;

QString FolderPart(const QString& name) { return name.left(name.lastIndexOf('/') + 1); }

}  // namespace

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
  CreateMenus();
  CreateBars();
  CreateStatusBar();
  ConnectCommands();
  WireHelpCommands();
  WireRelatedCommands();
  // Long searches let other programs run: every 3 ms the program yields.
  DelayTimer = new QTimer(this);
  DelayTimer->setObjectName("DelayTimer");
  DelayTimer->setInterval(3);
  connect(DelayTimer, &QTimer::timeout, this, &TMainForm::DelayTimerTimer);
  SecTrigger = new QTimer(this);
  SecTrigger->setInterval(kSecTriggerInterval);
  connect(SecTrigger, &QTimer::timeout, this, &TMainForm::SecTriggerTimer);
}

TMainForm::~TMainForm() {
  SetCheckpoint(10009);
  // The frame reports its last activation changes while it is torn down.
  mdiArea_->disconnect(this);
  // The backplot window asks its host on the way out: it goes while the
  // host is still here.
  delete tools_.Window(ToolWindow::Backplot);
}

bool TMainForm::InstanceListening() const {
  return instanceChannel_ && instanceChannel_->IsListening();
}

void TMainForm::SecTriggerTimer() { SetCheckpoint(10033); }

void TMainForm::ShowStartError(int textNumber, const QString& english) {
  MessageText = TextOr(textNumber, english);
  platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::Error);
  RequestTerminate();
}

void TMainForm::FormCreate() {
  SetCheckpoint(10002);
  ReleaseNumber = 900;
  SetApplicationExceptionHandler(ExceptionHandler::ShowInternalError);
  // The box captions are known before any step can fail.
  SetMessageCaption();

  // A failing step is reported by the internal-error handler; the remaining
  // steps are skipped and the program still runs.
  RunGuarded([this] {
    const QStringList& args = ProgramArguments();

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

    ReseqSerialize = false;
    setWindowTitle("Corvelle");
    SetMessageCaption();

    // Run-time libraries beside the program: their commands show only when present.
    const QString dir = QCoreApplication::applicationDirPath();
    MacroAvailable = platform::ProbeLibrary(dir + "/libtessaro.so", "InitMacroProcessor", true);
    Action("mnuCTessaro")->setVisible(MacroAvailable);
    PreviewAvailable = platform::ProbeLibrary(dir + "/libfaskel.so", nullptr, true);
    Action("mnuFSearchInFiles")->setVisible(PreviewAvailable);
    if (ProbeOutsideToolbox()) {
      Action("mnuCMTB")->setText("Machinist &ToolBox");
      Action("mnuCMTB")->setVisible(true);
    }
    BuildSendToSubmenu();

    // Switches into mode flags.
    startup_.Adopt(ReadCommandLineModes(args));
    const CommandLineModes& switches = startup_.Switches();
    startup_.DncEnabled = switches.DncSwitch || settings_.DncEnabled();
    AdjustKept = AdjustSession();
    if (switches.HideEditorOptions) Action("mnuOEditor")->setVisible(false);

    if (SwitchesIncompatible(switches)) ShowStartError(82, "Incompatible Command Line Options.");
    if (!CommandLineFileArg(0).isEmpty() && HasCommandLineSwitch("-m"))
      startup_.RestrictedFileMode = true;
    if (startup_.EditCompareMode) {
      startup_.SecondFileName = CommandLineFileArg(1);
      if (startup_.SecondFileName.isEmpty()) {
        ShowStartError(83, "Error in command line. Two filenames required.");
      }
    }

    BuildSendToMenu(settings_.LocalMenu());
    if ((settings_.RelatedOptions() & 0x10) &&
        (!startup_.ViewMode || HasCommandLineSwitch("-rf"))) {
      Action("mnuFOpenRelated")->setVisible(true);
      Action("mnuFCloseRelated")->setVisible(true);
    }
    if (startup_.TextMode) {
      menus_.value("mnuCalcs")->menuAction()->setVisible(false);
      Action("mnuOTool")->setVisible(false);
      Action("mnuAGeneral")->setVisible(false);
      menus_.value("mnuSFands")->menuAction()->setVisible(false);
      ListFiletypes->setEnabled(false);
    }
    startup_.ReuseFirstWindow = true;
    ApplyBarOptions(settings_.ToolbarOptions());

    ResetBlockTokenizer();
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
    } ownHints[] = {
        {"ButtonFandS", 141}, {"buttonGlobalTranslate", 695}, {"buttonGlobalRotate", 696}};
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
    CreateStartupForms();
    if (startup_.CompareMode) StartCommandLineCompare();
    // The saved size is given before the window first shows as well: given
    // only while its show runs, a window manager may keep the size the
    // window was created with. The show places it again.
    if (!startup_.CompareMode) PlaceMainWindow();
  });
}

bool TMainForm::HasReadOnlyAttribute(const QString& path) {
  const QFileInfo info(path);
  return !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
}

bool TMainForm::OpenNamedFile(const QString& givenName, int index) {
  const QString fileName = AbsoluteName(givenName);
  if (!CanReadOrSay(fileName)) return false;
  const QString name = GetLongFileName(fileName);
  const bool readOnly = HasReadOnlyAttribute(name) || IsFileOpenInChild(name);
  OpenFileInChild(name, readOnly);
  UpdateRecentFilesMenu(name);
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

  const QStringList names = SplitHandOverText(text);
  for (int i = 0; i < names.size(); ++i) {
    const QString& name = names[i];
    // A single letter or a bare drive is no file name.
    if (name.size() <= 2) continue;
    OpenNamedFile(name, i);
  }
}

}  // namespace corvelle
