// The document commands of the File and Window menus: the File menu's
// handlers (their work is done by the file commands, which see this window
// through MainFormHost), Close, Exit, Cascade and Tile, and the document
// windows' frame.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>

#include "appcore/checkpoint.h"
#include "platform/freed_block_reuse.h"
#include "shell/command_names.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/main_form_host.h"
#include "shell/main_form_parts.h"
#include "shell/main_form_services.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/save_names.h"

namespace corvelle {

// --- the File menu's handlers -------------------------------------------------------
void TMainForm::mnuFNewClick() { files_->New(); }
void TMainForm::mnuFOpenClick() { files_->Open(); }
void TMainForm::mnuFSaveClick() { files_->Save(); }
void TMainForm::mnuFSaveAsClick() { files_->SaveAs(); }
void TMainForm::mnuFInsertClick() { files_->Insert(); }
void TMainForm::mnuFmruClick(int position) { files_->OpenRecentEntry(position); }
void TMainForm::mnuFileClick() { files_->RefreshFileMenu(); }
void TMainForm::UpdateRecentFilesMenu(const QString& name) { files_->UpdateRecentFiles(name); }
QList<QAction*> TMainForm::RecentFileItems() const { return files_->RecentFileItems(); }
bool TMainForm::OpenFileInChild(const QString& path, bool readOnly, DocumentReading reading) {
  return files_->OpenFileInChild(path, readOnly, reading == DocumentReading::PlainText);
}
bool TMainForm::IsFileOpenInChild(const QString& path) const {
  return files_->IsFileOpenInChild(path);
}
QString TMainForm::FilterDefaultExtension(const QString& filter, int index) {
  SetCheckpoint(10021);
  return DefaultExtensionOfFilter(filter, index);
}

TMDIChild* TMainForm::ActiveChild() const { return DocumentList(*mdiArea_).Active(); }
QList<TMDIChild*> TMainForm::Children() const { return DocumentList(*mdiArea_).All(); }

TMDIChild* TMainForm::NewChild() {
  auto* child = new TMDIChild(host_.get());
  QMdiSubWindow* sub = mdiArea_->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // A closed document's text and styles go back to the system, not only to
  // the heap: after a big program the process would hold its size.
  connect(sub, &QObject::destroyed, this, [] { platform::GiveFreedBlocksBack(); });
  parts_->editTools->WatchDocumentsForHex();
  return child;
}

// The Save button and the file-type list follow the active document.
void TMainForm::ChildActivated(QMdiSubWindow* sub) {
  auto* child = sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
  if (child == activeChild_) return;
  if (activeChild_) activeChild_->FormDeactivate();
  activeChild_ = child;
  if (child) {
    child->FormActivate();
    SetStatusPanelText(1, child->StatusText());
  } else {
    SetStatusPanelText(1, QString());
  }
  mnuFileClick();
}

void TMainForm::mnuFCloseClick() {
  SetCheckpoint(10006);
  if (QMdiSubWindow* sub = mdiArea_->activeSubWindow()) sub->close();
}

void TMainForm::mnuFExitClick() { close(); }

void TMainForm::mnuWCascadeClick() { mdiArea_->cascadeSubWindows(); }

void TMainForm::mnuWTileHClick() {
  // Windows stacked one above the other, each as wide as the frame.
  const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList();
  if (subs.isEmpty()) return;
  const QRect area = mdiArea_->viewport()->rect();
  const int h = area.height() / static_cast<int>(subs.size());
  int y = 0;
  for (QMdiSubWindow* sub : subs) {
    sub->showNormal();
    sub->setGeometry(0, y, area.width(), h);
    y += h;
  }
}

void TMainForm::mnuWTileVClick() { mdiArea_->tileSubWindows(); }

// --- progress, status and buttons ----------------------------------------------
void TMainForm::ShowProgress(double value) {
  if (value < 0) {
    PBar->hide();
    statusBar()->setSizeGripEnabled(true);
    return;
  }
  if (value == 0) {
    statusBar()->setSizeGripEnabled(false);
    PBar->setRange(0, 100);
    PBar->setValue(0);
    PBar->show();
  } else {
    PBar->setValue(static_cast<int>(std::min(value, 100.0)));
  }
  QCoreApplication::processEvents();
}

void TMainForm::SetStatusPanelText(int n, const QString& text) {
  if (QLabel* panel = StatusPanel(n)) panel->setText(text);
}

void TMainForm::SetSaveEnabled(bool on) { Action(command::mnuFSave)->setEnabled(on); }

void TMainForm::SetNextChangeButtonsEnabled(bool on) {
  for (const char* name :
       {command::ButtonFindTchg, command::ButtonFindSchg, command::ButtonFindFchg})
    Action(name)->setEnabled(on);
}

void TMainForm::SetGotoMarkEnabled(bool on, bool dropDown) {
  Action(command::buttonFindMark)->setEnabled(on);
  parts_->editTools->SetMarkDropDown(command::buttonFindMark, dropDown);
}

void TMainForm::ShowFileType(int fileType) {
  if (fileType >= 0 && fileType < ListFiletypes->count()) ListFiletypes->setCurrentIndex(fileType);
}

}  // namespace corvelle
