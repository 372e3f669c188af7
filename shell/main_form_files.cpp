// The document commands of the File and Window menus: the File menu's
// handlers (their work is done by the file commands, which see this window
// through the host below), Close, Exit, Cascade and Tile, and the document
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
#include "shell/file_commands.h"
#include "shell/file_commands_host.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/save_names.h"

namespace corvelle {
namespace {

// The main window as the file commands see it.
class MainWindowFilesHost : public FileCommandsHost {
 public:
  MainWindowFilesHost(TMainForm& form, const QHash<QString, QMenu*>& menus,
                      const QString& lastFolder, const SettingsWiring& settings)
      : form_(form), menus_(menus), lastFolder_(lastFolder), settings_(settings) {}

  const WindowServices& Services() const override { return form_.Services(); }
  settings::RegData* Settings() const override { return form_.DocumentSettings(); }
  StartupModes& Startup() override { return form_.Startup(); }
  QString LastFolder() const override { return lastFolder_; }
  QString StartFolder() const override { return settings_.StartDir(); }
  QWidget* Window() override { return &form_; }
  QAction* Command(const char* name) const override {
    return form_.Action(QString::fromLatin1(name));
  }
  QMenu* Menu(const char* name) const override { return menus_.value(QString::fromLatin1(name)); }
  void SetApplicationTitle(const QString& title) override { form_.SetApplicationTitle(title); }
  void SetSaveEnabled(bool on) override { form_.SetSaveEnabled(on); }
  void ShowFileType(int fileType) override { form_.ShowFileType(fileType); }
  void ShowMissingFile(const QString& name) override { form_.ShowMissingFile(name); }
  QMdiArea* DocumentArea() const override { return form_.MdiArea(); }
  TMDIChild* ActiveDocument() const override { return form_.ActiveChild(); }
  QList<TMDIChild*> Documents() const override { return form_.Children(); }
  TMDIChild* NewDocumentWindow() override { return form_.NewChild(); }
  void ApplyEditorSettings(TMDIChild* child) override { form_.ApplyEditorSettings(child); }
  void DescribeDocument(TMDIChild* child) override { form_.DescribeDocument(child); }

 private:
  TMainForm& form_;
  const QHash<QString, QMenu*>& menus_;
  const QString& lastFolder_;
  const SettingsWiring& settings_;
};

}  // namespace

void TMainForm::CreateFileCommands() {
  filesHost_ = std::make_unique<MainWindowFilesHost>(*this, menus_, LastFolder, settings_);
  files_ = std::make_unique<FileCommands>(*filesHost_);
}

// --- the File menu's handlers -------------------------------------------------------
void TMainForm::mnuFNewClick() { files_->New(); }
void TMainForm::mnuFOpenClick() { files_->Open(); }
void TMainForm::mnuFSaveClick() { files_->Save(); }
void TMainForm::mnuFSaveAsClick() { files_->SaveAs(); }
void TMainForm::mnuFInsertClick() { files_->Insert(); }
void TMainForm::mnuFmruClick(int position) { files_->OpenRecentEntry(position); }
void TMainForm::mnuFileClick() { files_->RefreshFileMenu(); }
void TMainForm::OpenRecentFile(const QString& path) { files_->OpenRecentFile(path); }
void TMainForm::UpdateRecentFilesMenu(const QString& name) { files_->UpdateRecentFiles(name); }
QList<QAction*> TMainForm::RecentFileItems() const { return files_->RecentFileItems(); }
void TMainForm::OpenFileInChild(const QString& path, bool readOnly, DocumentReading reading) {
  files_->OpenFileInChild(path, readOnly, reading == DocumentReading::PlainText);
}
bool TMainForm::IsFileOpenInChild(const QString& path) const {
  return files_->IsFileOpenInChild(path);
}
bool TMainForm::SaveDocumentFile(NcDocument& document, const QString& path, bool clearModified) {
  return files_->SaveDocumentFile(document, path, clearModified);
}
bool TMainForm::SaveFileAs(TMDIChild* window) { return files_->SaveFileAs(window); }
QString TMainForm::FilterDefaultExtension(const QString& filter, int index) {
  SetCheckpoint(10021);
  return DefaultExtensionOfFilter(filter, index);
}

TMDIChild* TMainForm::ActiveChild() const {
  QMdiSubWindow* sub = mdiArea_->activeSubWindow();
  if (!sub) sub = mdiArea_->currentSubWindow();
  return sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
}

QList<TMDIChild*> TMainForm::Children() const {
  QList<TMDIChild*> children;
  for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
    if (auto* child = qobject_cast<TMDIChild*>(sub->widget())) children << child;
  }
  return children;
}

TMDIChild* TMainForm::NewChild() {
  auto* child = new TMDIChild(this);
  QMdiSubWindow* sub = mdiArea_->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  WatchDocumentsForHex();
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

void TMainForm::SetSaveEnabled(bool on) { Action("mnuFSave")->setEnabled(on); }

void TMainForm::SetNextChangeButtonsEnabled(bool on) {
  for (const char* name : {"ButtonFindTchg", "ButtonFindSchg", "ButtonFindFchg"})
    Action(name)->setEnabled(on);
}

void TMainForm::SetGotoMarkEnabled(bool on, bool dropDown) {
  Action("buttonFindMark")->setEnabled(on);
  SetMarkDropDown("buttonFindMark", dropDown);
}

void TMainForm::ShowFileType(int fileType) {
  if (fileType >= 0 && fileType < ListFiletypes->count()) ListFiletypes->setCurrentIndex(fileType);
}

}  // namespace corvelle
