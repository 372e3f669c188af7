// The main window's first show: the tables the documents draw with, help and
// the CNC reference file, DNC, the placement, the first document window and
// the command line's files by mode, the trimming of view and restricted mode,
// and the notice after an update.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

#include "appcore/checkpoint.h"
#include "appcore/exception_handler.h"
#include "appcore/language_table.h"
#include "appcore/window_services.h"
#include "platform/message_service.h"
#include "shell/command_names.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/main_form_host.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"

namespace corvelle {
namespace {

QRect ScreenArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// Share of the screen's free area, in percent, a first start takes.
constexpr int kFirstStartShare = 80;

void CloseSoon(QWidget* window) {
  // Closed from the event loop: the window is still being shown here.
  QTimer::singleShot(0, window, [window] { window->close(); });
}

}  // namespace

void TMainForm::ShowMissingFile(const QString& name) {
  MessageText = TextOr(53, "File not found: ") + name;
  platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::Warning);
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
    if (startup_.EditCompareMode) terminateRequested_ = true;
    // A print run without its file has failed: it ends without a window.
    if (startup_.PrintAndClose) {
      // Said on standard error too: a print run is often started by a script.
      std::fprintf(stderr, "dravon: cannot print %s: file not found\n",
                   QFile::encodeName(file).constData());
      terminateRequested_ = true;
      return false;
    }
    return true;
  }
  OpenHow how;
  how.readOnly = HasReadOnlyAttribute(file);
  how.into = first;
  if (startup_.ViewMode) {
    how.captionNote = TextOr(128, "  - View Mode");
    for (const char* menu : {command::mnuEdit, command::mnuGlobal, command::mnuWindow})
      parts_->menus->Menu(menu)->menuAction()->setVisible(false);
  }
  // Untitled again should the file not be read.
  first->setWindowTitle(TextOr(131, "Untitled:") + QString::number(Children().size()));
  const bool opened = files_->OpenDocument(file, how) != nullptr;
  if (startup_.DncEnabled && HasCommandLineSwitch("-x")) startup_.CloseAfterSend = true;
  if (HasCommandLineSwitch("-d")) host_->QuickSend();
  if (startup_.PrintAndClose) {
    first->SetModified(false);
    // Nothing could be printed: the run ends as a failure.
    if (!opened || !parts_->print->PrintFromCommandLine(first)) exitCode_ = 1;
    CloseSoon(this);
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

  SetMessageCaption();
  parts_->help->Setup(startup_.ViewMode);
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
      terminateRequested_ = true;
      return;
    }
    OpenFileInChild(GetLongFileName(left), true);
    mnuWTileVClick();
    if (startup_.EditCompareMode) parts_->compare->ShowCompareWindow(GetLongFileName(left), file);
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
      CloseSoon(this);
    } else if (firstGuard && first->IsUntitled()) {
      CloseSoon(this);
    }
    parts_->bars->Bar(1)->setUpdatesEnabled(false);
    parts_->menus->TrimViewMode(startup_);
    parts_->bars->Bar(1)->setUpdatesEnabled(true);
  }
  if (startup_.RestrictedFileMode) {
    if (firstGuard && first->IsUntitled()) CloseSoon(this);
    parts_->menus->TrimRestrictedMode();
  }
  const bool analysis = parts_->menus->Menu(command::mnuACompare)->menuAction()->isVisible() ||
                        Action(command::mnuAGeneral)->isVisible() ||
                        Action(command::mnuABPlot)->isVisible();
  parts_->menus->Menu(command::mnuAnalysis)->menuAction()->setVisible(analysis);

  UpdateRecentFilesMenu(QString());
  QCoreApplication::processEvents();
  if (!startup_.EditCompareMode && !startup_.TwoFileMode && !several && firstGuard)
    firstSub->showMaximized();

  if (!startup_.ViewMode) parts_->help->ShowNewFeaturesNotice();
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

void TMainForm::FormPaint() {
  SetCheckpoint(10112);
  if (startup_.BackplotOnly) {
    if (painted_) return;
    painted_ = true;
    hide();
    parts_->analysis->StartBackplotOnly();
    return;
  }
  parts_->bars->LoadBarLayout(1);
  parts_->bars->LoadBarLayout(2);
  firstPaintDone_ = true;
}

}  // namespace corvelle
