// Help, the DNC help, the CNC Reference window, the About box and the help
// handler every window's F1 reaches.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeySequence>
#include <QTimer>

#include "appcore/checkpoint.h"
#include "shell/help/cnc_reference.h"
#include "shell/help/frmAboutPellory.h"
#include "shell/help/help_contexts.h"
#include "shell/help/help_request.h"
#include "shell/help/help_window.h"
#include "shell/main_form.h"

namespace corvelle {

void TMainForm::WireHelpCommands() {
  QAction* help = Action("mnuHHelp");
  help->setShortcut(QKeySequence(Qt::Key_F1));
  help->setEnabled(true);
  connect(help, &QAction::triggered, this, &TMainForm::mnuHHelpClick);
  Action("mnuDNCHelp")->setEnabled(true);
  connect(Action("mnuDNCHelp"), &QAction::triggered, this, &TMainForm::mnuDNCHelpClick);
  Action("mnuHelpReference")->setEnabled(true);
  connect(Action("mnuHelpReference"), &QAction::triggered, this, &TMainForm::mnuHelpReferenceClick);
  // Every window's F1 and RequestHelp come here.
  help::InstallHelpHandler([this](int command, int context) {
    bool callHelp = true;
    AppHelp(command, context, &callHelp);
  });
  qApp->installEventFilter(new help::HelpKeyFilter(this));
  connect(this, &QObject::destroyed, [] { help::InstallHelpHandler(nullptr); });
}

void TMainForm::mnuHHelpClick() {
  bool callHelp = true;
  AppHelp(help::kHelpContextCommand, help::kMainWindow, &callHelp);
}

void TMainForm::mnuDNCHelpClick() {
  ShowHelpPage(QString::fromStdString(help::DncHelpFile(HelpFile.toStdString())),
               help::kDncCommands);
}

bool TMainForm::AppHelp(int command, int context, bool* callHelp) {
  SetCheckpoint(10105);
  const help::HelpTarget target =
      help::ResolveHelpRequest(command, context, HelpFile.toStdString());
  if (!target.file.empty()) ShowHelpPage(QString::fromStdString(target.file), target.context);
  if (target.handled && callHelp) *callHelp = false;
  return true;
}

bool TMainForm::ShowHelpFolder(const QString& folder) {
  return ShowHelpPage(folder, help::kNoHelpContext);
}

bool TMainForm::ShowHelpPage(const QString& helpFile, int context) {
  auto* window = tools_.Get<THelpWindow>(ToolWindow::Help);
  if (!window) {
    // One help window for the run; it closes with the main window.
    window = new THelpWindow(Services(), this);
    tools_.Register(ToolWindow::Help, window);
  }
  return window->ShowContext(helpFile, context);
}

void TMainForm::mnuHelpReferenceClick() {
  // An open reference window is left where it is.
  // (A closed one is only waiting for its deletion.)
  if (QWidget* open = tools_.Window(ToolWindow::CncReference); open && open->isVisible()) return;
  CncReferencePlaces places;
  places.referenceFile = ReferenceFile;
  if (Settings()) {
    places.storeFile = Settings()->StoreFile();
    places.settingsKey = Settings()->GetRegistryKey();
  }
  auto* window = new TCNCRef(Services(), places, this);
  tools_.Register(ToolWindow::CncReference, window);
  window->show();
}

void TMainForm::mnuHAboutClick() {
  SetCheckpoint(10011);
  TAbout about(QCoreApplication::applicationFilePath(), this);
  about.exec();
}

}  // namespace corvelle
