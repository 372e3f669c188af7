// The main window's first show: the tables the documents draw with, help and
// the CNC reference file, DNC, the placement, the first document window and
// the command line's files by mode, the trimming of view and restricted mode,
// and the notice after an update.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <utility>

#include "appcore/checkpoint.h"
#include "appcore/exception_handler.h"
#include "appcore/language_table.h"
#include "appcore/window_services.h"
#include "platform/config_dir.h"
#include "platform/message_service.h"
#include "platform/registry_store.h"
#include "shell/help/frmNewFeatures.h"
#include "shell/help/help_contexts.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {
namespace {

QRect ScreenArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// Share of the screen's free area, in percent, a first start takes.
constexpr int kFirstStartShare = 80;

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

void TMainForm::SetMessageCaption() { ProgramServices().SetMessageCaption("Ambrith Corvelle"); }

void TMainForm::CloseSoon() {
  // Closed from the event loop: the window is still being shown here.
  QTimer::singleShot(0, this, [this] { close(); });
}

void TMainForm::ShowMissingFile(const QString& name) {
  MessageText = TextOr(53, "File not found: ") + name;
  platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::Warning);
}

// The reference file lives in the configuration folder, beside the other
// files of the user; the distributed copy beside the program seeds it once.
void TMainForm::SetupReferenceFile() {
  const QString folder = platform::ConfigDir();
  if (folder.isEmpty()) return;  // the item keeps its state
  ReferenceFile = folder + "/Corvelle Reference File.rtf";
  QAction* item = Action("mnuHelpReference");
  if (QFileInfo(ReferenceFile).isFile()) {
    item->setVisible(true);
    return;
  }
  const QString dist = QCoreApplication::applicationDirPath() + "/Corvelle Dist Reference File.rtf";
  // QFile::copy never overwrites a file that appeared meanwhile.
  item->setVisible(QFileInfo::exists(dist) && QDir().mkpath(folder) &&
                   QFile::copy(dist, ReferenceFile));
}

void TMainForm::PlaceMainWindow() {
  const QRect screen = ScreenArea();
  if (startup_.BackplotOnly) {
    // Out of sight until the first paint hides it.
    setWindowState(Qt::WindowNoState);
    move(screen.width() - 1, screen.height() - 5);
    return;
  }
  // The dialogs' shared place was read with the settings, before the tool
  // windows were made (a compare run never shows this window).
  if (Settings()) Settings()->GetMainPos(MainPlacement.data());
  const int left = MainPlacement[0];
  if (left == -1) {
    setWindowState(Qt::WindowMaximized);
  } else if (left == -2) {
    // First start: the toolkit's own size would fold the menu bar; the
    // window takes most of the screen, centred, and that size is saved.
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect area = primary ? primary->availableGeometry() : screen;
    const QSize size(area.width() * kFirstStartShare / 100, area.height() * kFirstStartShare / 100);
    resize(size);
    move(area.left() + (area.width() - size.width()) / 2,
         area.top() + (area.height() - size.height()) / 2);
  } else {
    setWindowState(Qt::WindowNoState);
    resize(MainPlacement[2], MainPlacement[3]);
    int x = MainPlacement[0], y = MainPlacement[1];
    // A placement saved on a larger or a missing monitor comes back on screen.
    if (x >= screen.width() - 10) x = 1;
    if (y >= screen.height() - 10) y = 1;
    move(x, y);
  }
}

// Step of the modes that load the first window directly. False when FormShow
// ends here.
bool TMainForm::OpenFirstWindowFile(TMDIChild* first, const QString& file) {
  if (!QFileInfo(file).isFile()) {
    first->setWindowTitle(TextOr(131, "Untitled:") + QString::number(Children().size()));
    ShowMissingFile(file);
    if (startup_.EditCompareMode) RequestTerminate();
    // A print run without its file has failed: it ends without a window.
    if (startup_.PrintAndClose) {
      // Said on standard error too: a print run is often started by a script.
      std::fprintf(stderr, "dravon: cannot print %s: file not found\n",
                   QFile::encodeName(file).constData());
      RequestTerminate();
      return false;
    }
    return true;
  }
  const bool readOnly = HasReadOnlyAttribute(file);
  QString caption = QFileInfo(file).fileName();
  if (readOnly) caption += TextOr(127, " (Read Only)");
  if (startup_.ViewMode) {
    caption += TextOr(128, "  - View Mode");
    for (const char* menu : {"mnuEdit", "mnuGlobal", "mnuWindow"})
      menus_.value(menu)->menuAction()->setVisible(false);
  }
  first->setWindowTitle(caption);
  first->LoadFile(file, readOnly);
  startup_.ReuseFirstWindow = false;
  if (startup_.DncEnabled && HasCommandLineSwitch("-x")) startup_.CloseAfterSend = true;
  if (HasCommandLineSwitch("-d")) QuickSend();
  if (startup_.PrintAndClose) {
    first->SetModified(false);
    if (!PrintFromCommandLine(first)) {
      // Nothing could be printed: the run ends as a failure.
      EndProgramWithError();
      CloseSoon();
    }
    return false;
  }
  return true;
}

void TMainForm::FormShow() {
  SetCheckpoint(10017);
  if (Settings()) Settings()->FileTypeSets().RebuildFileTypes();

  AptCommentWords = {"$$", "PPRINT", "PARTNO", "REMARK"};
  AptMajorWords = {"CIRCLE", "END", "FROM", "GOTO", "MOVARC", "RAPID"};
  AptMajorColor = QColor(0, 128, 0);
  AptMinorWords = {"LOADTL", "SPINDL", "FEDRAT", "SELCTL", "DELAY",  "CUTCOM", "OPSTOP",
                   "STOP",   "AUXFUN", "PREFUN", "DEFSUB", "ENDSUB", "CALSUB", "GOHOME",
                   "OPSKIP", "UNITS",  "ORIGIN", "MODE",   "COOLNT", "CYCLE"};
  AptMinorWords.sort(Qt::CaseInsensitive);
  AptMinorColor = QColor(0, 128, 128);
  NullCharChoices = std::string("~`^") + '\xA4' + '\xAC';

  SetMessageCaption();
  HelpFile = QString::fromStdString(
      help::MainHelpFile(QCoreApplication::applicationFilePath().toStdString(), startup_.ViewMode));
  SetupReferenceFile();
  if (startup_.DncEnabled) SetupDnc();

  PlaceMainWindow();
  if (HasCommandLineSwitch("-f")) setWindowState(Qt::WindowMaximized);

  // The first document window, untitled until a file fills it.
  TMDIChild* first = NewChild();
  auto* firstSub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
  first->Document().SetPath("^~^1");
  ApplyEditorSettings(first);
  firstSub->show();
  mdiArea_->setActiveSubWindow(firstSub);
  DescribeDocument(first);
  const QPointer<TMDIChild> firstGuard(first);

  QString file;
  if (startup_.EditCompareMode || startup_.TwoFileMode) {
    startup_.SecondFileName = CommandLineFileArg(1);
    file = startup_.SecondFileName;
  } else {
    file = CommandLineFileArg(1);
    if (file.isEmpty()) file = CommandLineFileArg(0);
  }
  if (!file.isEmpty()) file = GetLongFileName(file);
  if (!startup_.SecondFileName.isEmpty())
    startup_.SecondFileName = GetLongFileName(startup_.SecondFileName);

  const QString untitled = TextOr(131, "Untitled:");
  if (file.isEmpty()) {
    first->setWindowTitle(untitled + QString::number(Children().size()));
  } else if (startup_.BackplotOnly || startup_.EditCompareMode || startup_.TwoFileMode ||
             startup_.PrintAndClose || HasCommandLineSwitch("-d")) {
    if (!OpenFirstWindowFile(first, file)) return;
  }
  if (!firstGuard) return;
  first->SetModified(false);
  first->UpdateWindowListCaption();

  bool several = false;
  if (startup_.EditCompareMode || startup_.TwoFileMode) {
    const QString left = CommandLineFileArg(0);
    if (!QFileInfo(left).isFile()) {
      ShowMissingFile(left);
      RequestTerminate();
      return;
    }
    OpenFileInChild(GetLongFileName(left), true);
    mnuWTileVClick();
    if (startup_.EditCompareMode) ShowCompareWindow(GetLongFileName(left), file);
  } else if (!HasCommandLineSwitch("-d") && !startup_.PrintAndClose && !startup_.BackplotOnly) {
    QStringList names;
    CommandLineFileArgs(names);
    for (int i = 0; i < names.size(); ++i) {
      if (!OpenNamedFile(names[i], i)) {
        if (firstGuard && first->windowTitle().isEmpty())
          first->setWindowTitle(untitled + QString::number(Children().size()));
        continue;
      }
      if (names.size() > 1) several = true;
    }
  }

  if (startup_.ViewMode) {
    if (file.isEmpty()) {
      MessageText = TextOr(84, "No filename provided");
      platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::Error);
      CloseSoon();
    } else if (firstGuard && first->IsUntitled()) {
      CloseSoon();
    }
    TrimViewMode();
  }
  if (startup_.RestrictedFileMode) {
    if (firstGuard && first->IsUntitled()) CloseSoon();
    TrimRestrictedMode();
  }
  const bool analysis = menus_.value("mnuACompare")->menuAction()->isVisible() ||
                        Action("mnuAGeneral")->isVisible() || Action("mnuABPlot")->isVisible();
  menus_.value("mnuAnalysis")->menuAction()->setVisible(analysis);

  UpdateRecentFilesMenu(QString());
  QCoreApplication::processEvents();
  if (!startup_.EditCompareMode && !startup_.TwoFileMode && !several && firstGuard)
    firstSub->showMaximized();

  if (!startup_.ViewMode) ShowNewFeaturesNotice();
}

void TMainForm::TrimViewMode() {
  for (const char* item : {"mnuFNew", "mnuFOpen", "mnuFClose", "mnuFSave", "mnuFSaveAs",
                           "mnuFInsert", "mnuFSearchInFiles"}) {
    Action(item)->setVisible(false);
  }
  for (const char* menu : {"mnuEdit", "mnuGlobal", "mnuWindow", "mnuCalcs", "mnuACompare"})
    menus_.value(menu)->menuAction()->setVisible(false);
  if (startup_.ViewCompare) {
    menus_.value("mnuACompare")->menuAction()->setVisible(true);
    Action("mnuACompareManual")->setVisible(false);
  }
  Action("mnuABPlot")->setVisible(startup_.ViewBackplot);
  bars_.Main->setUpdatesEnabled(false);
  for (const char* button :
       {"ButtonNew", "ButtonOpen", "ButtonSave", "ButtonSaveAs", "ButtonCut", "ButtonCopy",
        "ButtonPaste", "ButtonUndo", "buttonFindMark", "ButtonWindowsCascade",
        "ButtonWindowsTileHorizontal", "ButtonWindowsTileVertical"}) {
    Action(button)->setVisible(false);
  }
  bars_.Main->setUpdatesEnabled(true);
}

void TMainForm::TrimRestrictedMode() {
  for (const char* item : {"mnuFNew", "mnuFOpen", "mnuFClose", "mnuFSearchInFiles", "mnuFSaveAs",
                           "mnuFInsert", "ButtonNew", "ButtonOpen", "ButtonSaveAs"}) {
    Action(item)->setVisible(false);
  }
  menus_.value("mnuACompare")->menuAction()->setVisible(false);
}

// Shown at every start after an update until it is acknowledged, and again
// after the next release number.
void TMainForm::ShowNewFeaturesNotice() {
  if (!Settings()) return;
  platform::RegistryStore store(Settings()->StoreFile());
  const std::string key = Settings()->GetRegistryKey();
  if (!store.Load() || !store.KeyExists(key)) return;
  bool changed = false;
  const uint32_t release = store.ReadDword(key, "Release").value_or(0);
  if (release < static_cast<uint32_t>(ReleaseNumber)) {
    store.WriteDword(key, "NewFeatures", 1);
    store.WriteDword(key, "Release", static_cast<uint32_t>(ReleaseNumber));
    changed = true;
  }
  ShowNewFeatures = store.ReadDword(key, "NewFeatures").value_or(0) != 0;
  if (changed) SaveNoticeState(store);
  if (!ShowNewFeatures) return;
  // Modal to the whole program, without a nested loop inside the first show:
  // the box is read when the notice closes. Shown at each start until the
  // user asks not to see it again.
  auto* notice = new TNewFeatures(Services(), this);
  notice->setAttribute(Qt::WA_DeleteOnClose);
  notice->setWindowModality(Qt::ApplicationModal);
  connect(notice, &QDialog::finished, this, [this, notice] {
    if (!notice->optNoShow->isChecked() || !Settings()) return;
    platform::RegistryStore latest(Settings()->StoreFile());
    if (!latest.Load()) return;
    latest.DeleteValue(Settings()->GetRegistryKey(), "NewFeatures");
    SaveNoticeState(latest);
  });
  // Opened once the main window is on the screen: a window the window
  // manager maps before the main window ends up behind it. The notice is
  // the main window's own (transient for it), so it stays above it after.
  OnceExposed(this, [notice] {
    notice->open();
    notice->raise();
    notice->activateWindow();
  });
}

void TMainForm::SaveNoticeState(const platform::RegistryStore& store) {
  QString error;
  if (!store.Save(&error)) {
    platform::ShowMessage(Services().MessageCaption(), "Cannot write the settings: " + error,
                          platform::MessageIcon::Warning);
  }
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shownOnce_) {
    shownOnce_ = true;
    RunGuarded([this] { FormShow(); });
    // The bar layout is applied once the window and its docking areas exist.
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { FormPaint(); }); });
  }
}

}  // namespace corvelle
