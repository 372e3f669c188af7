// Help, the DNC help, the CNC Reference window, the About box, the notice of
// a new release and the help handler every window's F1 reaches.
#include "shell/main_form_help.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <utility>

#include "appcore/checkpoint.h"
#include "appcore/window_services.h"
#include "platform/config_dir.h"
#include "platform/message_service.h"
#include "platform/registry_store.h"
#include "shell/command_names.h"
#include "shell/help/cnc_reference.h"
#include "shell/help/frmAboutPellory.h"
#include "shell/help/frmNewFeatures.h"
#include "shell/help/help_contexts.h"
#include "shell/help/help_request.h"
#include "shell/help/help_window.h"
#include "shell/settings/reg_data.h"
#include "shell/tool_windows.h"

namespace corvelle {
namespace {

// Runs `act` once `window` is on the screen (the window manager has mapped
// it), at once when it already is.
class ExposedWatcher : public QObject {
 public:
  ExposedWatcher(QWindow* window, std::function<void()> act)
      : QObject(window), act_(std::move(act)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      // After the expose is handled, outside the window system's event.
      QTimer::singleShot(0, parent(), act_);
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void()> act_;
};

void OnceExposed(QWidget* window, std::function<void()> act) {
  QWindow* handle = window->windowHandle();
  if (handle == nullptr || handle->isExposed()) {
    QTimer::singleShot(0, window, std::move(act));
    return;
  }
  new ExposedWatcher(handle, std::move(act));
}

}  // namespace

MainFormHelp::MainFormHelp(HelpServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName("MainFormHelp");
  QAction* help = services_.frame.Command(command::mnuHHelp);
  help->setShortcut(QKeySequence(Qt::Key_F1));
  const struct {
    const char* name;
    void (MainFormHelp::*handler)();
  } commands[] = {
      {command::mnuHHelp, &MainFormHelp::mnuHHelpClick},
      {command::mnuDNCHelp, &MainFormHelp::mnuDNCHelpClick},
      {command::mnuHelpReference, &MainFormHelp::mnuHelpReferenceClick},
      {command::mnuHAbout, &MainFormHelp::mnuHAboutClick},
  };
  for (const auto& c : commands) {
    QAction* command = services_.frame.Command(c.name);
    connect(command, &QAction::triggered, this, c.handler);
    command->setEnabled(true);
  }
  // DNC help shows when DNC is on.
  services_.frame.Command(command::mnuDNCHelp)->setVisible(false);
  // Every window's F1 and RequestHelp come here.
  help::InstallHelpHandler([this](int command, int context) {
    bool callHelp = true;
    AppHelp(command, context, &callHelp);
  });
  qApp->installEventFilter(new help::HelpKeyFilter(this));
}

MainFormHelp::~MainFormHelp() { help::InstallHelpHandler(nullptr); }

void MainFormHelp::Setup(bool viewMode) {
  helpFile_ = QString::fromStdString(
      help::MainHelpFile(QCoreApplication::applicationFilePath().toStdString(), viewMode));
  SetupReferenceFile();
}

void MainFormHelp::mnuHHelpClick() {
  bool callHelp = true;
  AppHelp(help::kHelpContextCommand, help::kMainWindow, &callHelp);
}

void MainFormHelp::mnuDNCHelpClick() {
  ShowHelpPage(QString::fromStdString(help::DncHelpFile(helpFile_.toStdString())),
               help::kDncCommands);
}

bool MainFormHelp::AppHelp(int command, int context, bool* callHelp) {
  SetCheckpoint(10105);
  const help::HelpTarget target =
      help::ResolveHelpRequest(command, context, helpFile_.toStdString());
  if (!target.file.empty()) ShowHelpPage(QString::fromStdString(target.file), target.context);
  if (target.handled && callHelp) *callHelp = false;
  return true;
}

bool MainFormHelp::ShowHelpFolder(const QString& folder) {
  return ShowHelpPage(folder, help::kNoHelpContext);
}

bool MainFormHelp::ShowHelpPage(const QString& helpFile, int context) {
  auto* window = services_.tools.Tools().Get<THelpWindow>(ToolWindow::Help);
  if (!window) {
    // One help window for the run; it closes with the main window.
    window = new THelpWindow(services_.frame.Services(), services_.frame.Window());
    services_.tools.Tools().Register(ToolWindow::Help, window);
  }
  return window->ShowContext(helpFile, context);
}

void MainFormHelp::mnuHelpReferenceClick() {
  // An open reference window is left where it is.
  // (A closed one is only waiting for its deletion.)
  if (QWidget* open = services_.tools.Tools().Window(ToolWindow::CncReference);
      open && open->isVisible())
    return;
  CncReferencePlaces places;
  places.referenceFile = referenceFile_;
  if (const settings::RegData* s = services_.run.Settings()) {
    places.storeFile = s->StoreFile();
    places.settingsKey = s->GetRegistryKey();
  }
  auto* window = new TCNCRef(services_.frame.Services(), places, services_.frame.Window());
  services_.tools.Tools().Register(ToolWindow::CncReference, window);
  window->show();
}

void MainFormHelp::mnuHAboutClick() {
  SetCheckpoint(10011);
  TAbout about(QCoreApplication::applicationFilePath(), services_.frame.Window());
  about.exec();
}

// The reference file lives in the configuration folder, beside the other
// files of the user; the distributed copy beside the program seeds it once.
void MainFormHelp::SetupReferenceFile() {
  const QString folder = platform::ConfigDir();
  if (folder.isEmpty()) return;  // the item keeps its state
  referenceFile_ = folder + "/Corvelle Reference File.rtf";
  QAction* item = services_.frame.Command(command::mnuHelpReference);
  if (QFileInfo(referenceFile_).isFile()) {
    item->setVisible(true);
    return;
  }
  const QString dist = QCoreApplication::applicationDirPath() + "/Corvelle Dist Reference File.rtf";
  // QFile::copy never overwrites a file that appeared meanwhile.
  item->setVisible(QFileInfo::exists(dist) && QDir().mkpath(folder) &&
                   QFile::copy(dist, referenceFile_));
}

// Shown at every start after an update until it is acknowledged, and again
// after the next release number.
void MainFormHelp::ShowNewFeaturesNotice() {
  const settings::RegData* s = services_.run.Settings();
  if (!s) return;
  platform::RegistryStore store(s->StoreFile());
  const std::string key = s->GetRegistryKey();
  if (!store.Load() || !store.KeyExists(key)) return;
  bool changed = false;
  const uint32_t release = store.ReadDword(key, "Release").value_or(0);
  if (release < static_cast<uint32_t>(releaseNumber_)) {
    store.WriteDword(key, "NewFeatures", 1);
    store.WriteDword(key, "Release", static_cast<uint32_t>(releaseNumber_));
    changed = true;
  }
  const bool showNotice = store.ReadDword(key, "NewFeatures").value_or(0) != 0;
  if (changed) SaveNoticeState(store);
  if (!showNotice) return;
  // Modal to the whole program, without a nested loop inside the first show:
  // the box is read when the notice closes. Shown at each start until the
  // user asks not to see it again.
  auto* notice = new TNewFeatures(services_.frame.Services(), services_.frame.Window());
  notice->setAttribute(Qt::WA_DeleteOnClose);
  notice->setWindowModality(Qt::ApplicationModal);
  connect(notice, &QDialog::finished, this, [this, notice] {
    const settings::RegData* settingsNow = services_.run.Settings();
    if (!notice->NoShowAgain() || !settingsNow) return;
    platform::RegistryStore latest(settingsNow->StoreFile());
    if (!latest.Load()) return;
    latest.DeleteValue(settingsNow->GetRegistryKey(), "NewFeatures");
    SaveNoticeState(latest);
  });
  // Opened once the main window is on the screen: a window the window
  // manager maps before the main window ends up behind it. The notice is
  // the main window's own (transient for it), so it stays above it after.
  OnceExposed(services_.frame.Window(), [notice] {
    notice->open();
    notice->raise();
    notice->activateWindow();
  });
}

void MainFormHelp::SaveNoticeState(const platform::RegistryStore& store) {
  QString error;
  if (!store.Save(&error)) {
    platform::ShowMessage(services_.frame.Services().MessageCaption(),
                          "Cannot write the settings: " + error, platform::MessageIcon::Warning);
  }
}

}  // namespace corvelle
