// The services the main window's parts are given.
#include "shell/main_form_services.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "appcore/window_services.h"
#include "editing/find_ui/find_ui_support.h"
#include "shell/main_form_menus.h"
#include "shell/mdi_child.h"
#include "shell/settings_wiring.h"
#include "shell/startup_modes.h"
#include "shell/tool_windows.h"

namespace corvelle {

// --- MainFrame ------------------------------------------------------------------
QWidget* MainFrame::Window() const { return &window_; }

// The name is looked up as Latin-1 text among the window's commands.
QAction* MainFrame::Command(const char* name) const {
  QAction* command = menus_.Command(QString::fromLatin1(name));
  // A part that asks for a command the window never made is a fault of the
  // program: it stops here, naming the command, not later on a null.
  if (!command) qFatal("The main window has no command named \"%s\"", name);
  return command;
}

// Unlike Command, a missing menu is not stopped on: whatever the lookup gives is returned.
QMenu* MainFrame::Menu(const char* name) const { return menus_.Menu(QString::fromLatin1(name)); }
void MainFrame::AddCommand(QAction* command) const { menus_.Add(command); }

void MainFrame::PlaceBesideDocuments(QWidget* panel) const {
  PlaceWithDocuments(panel, true, "MainClient");
}

void MainFrame::PlaceUnderDocuments(QWidget* panel) const {
  PlaceWithDocuments(panel, false, "DncHolder");
}

// The document area leaves the window and goes into a new holder with the panel: beside puts the
// panel left of it in a row, otherwise below it in a column. A second call wraps the first holder
// in turn.
void MainFrame::PlaceWithDocuments(QWidget* panel, bool beside, const char* holderName) const {
  // takeCentralWidget removes the area without deleting it, so setCentralWidget on the holder
  // below does not destroy the documents.
  QWidget* area = window_.takeCentralWidget();
  auto* holder = new QWidget(&window_);
  holder->setObjectName(holderName);
  QBoxLayout* layout = beside ? static_cast<QBoxLayout*>(new QHBoxLayout(holder))
                              : static_cast<QBoxLayout*>(new QVBoxLayout(holder));
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (beside) layout->addWidget(panel);
  // The area's stretch of 1 gives it all spare room; with no central widget the holder carries the
  // panel alone.
  if (area) layout->addWidget(area, 1);
  if (!beside) layout->addWidget(panel);
  window_.setCentralWidget(holder);
}

void MainFrame::Close() const { window_.close(); }

// --- RunSettings ------------------------------------------------------------------
const settings::RegData* RunSettings::Settings() const { return settings_.get(); }
// Settings and WritableSettings return the same record, one read-only.
settings::RegData* RunSettings::WritableSettings() const { return settings_.get(); }
std::shared_ptr<settings::RegData> RunSettings::SettingsRecord() const {
  return settings_.Record();
}
bool RunSettings::ViewMode() const { return modes_.ViewMode; }
bool RunSettings::TextMode() const { return modes_.TextMode; }
int RunSettings::ToolbarOptions() const { return settings_.ToolbarOptions(); }
int RunSettings::RelatedOptions() const { return settings_.RelatedOptions(); }
QString RunSettings::StartDir() const { return settings_.StartDir(); }

// --- ToolPlaces -------------------------------------------------------------------
bool ToolPlaces::HexWindowOpen() const { return tools_.IsOpen(ToolWindow::Hex); }

// The shared dialog place goes to the settings whenever a window stores it,
// so that it is saved with them at the end of the run.
void ToolPlaces::StoreDialogPosition() const {
  // With no settings the position is not kept.
  settings::RegData* s = settings_.get();
  if (!s) return;
  // Stored as a pair, left first, then top.
  const int pos[2] = {place_.left, place_.top};
  s->SetDialogPos(pos);
}

// --- DocumentList -----------------------------------------------------------------
TMDIChild* DocumentList::Active() const {
  // activeSubWindow is null while the main window lacks focus; currentSubWindow still gives the
  // last active one then.
  QMdiSubWindow* sub = area_.activeSubWindow();
  if (!sub) sub = area_.currentSubWindow();
  return sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
}

// Subwindows whose widget is not a TMDIChild are skipped; the rest keep the area's list order.
QList<TMDIChild*> DocumentList::All() const {
  QList<TMDIChild*> children;
  for (QMdiSubWindow* sub : area_.subWindowList()) {
    if (auto* child = qobject_cast<TMDIChild*>(sub->widget())) children << child;
  }
  return children;
}

void DocumentList::TileVertically() const { area_.tileSubWindows(); }

}  // namespace corvelle
