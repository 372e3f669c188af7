// The main window as its documents and parts see it.
#include "shell/main_form_host.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

#include "appcore/window_services.h"
#include "editing/compare_ui/compare_ui_services.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell/settings_wiring.h"

namespace corvelle {

MainFormHost::MainFormHost(TMainForm& form, MainFormParts& parts, SettingsWiring& settings,
                           ToolWindows& tools, DialogPlace& dialogPlace,
                           const bool& textsTranslated)
    : QObject(&form),
      form_(form),
      parts_(parts),
      settings_(settings),
      tools_(tools),
      dialogPlace_(dialogPlace),
      textsTranslated_(textsTranslated) {
  setObjectName("MainFormHost");
}

// --- the window and what every part may ask -----------------------------------------
QWidget* MainFormHost::Window() { return &form_; }
QMainWindow* MainFormHost::Frame() { return &form_; }
const WindowServices& MainFormHost::Services() const { return form_.Services(); }
settings::RegData* MainFormHost::Settings() const { return settings_.get(); }
std::shared_ptr<settings::RegData> MainFormHost::SettingsRecord() const {
  return settings_.Record();
}
const StartupModes& MainFormHost::Modes() const { return form_.Startup(); }
bool MainFormHost::ViewMode() const { return Modes().ViewMode; }
bool MainFormHost::TextMode() const { return Modes().TextMode; }
bool MainFormHost::TextsTranslated() const { return textsTranslated_; }
ToolWindows& MainFormHost::Tools() { return tools_; }

QAction* MainFormHost::Command(const char* name) const {
  return parts_.menus->Command(QString::fromLatin1(name));
}

QMenu* MainFormHost::Menu(const char* name) const {
  return parts_.menus->Menu(QString::fromLatin1(name));
}

void MainFormHost::AddCommand(QAction* command) { parts_.menus->Add(command); }
int MainFormHost::ToolbarOptions() const { return settings_.ToolbarOptions(); }
int MainFormHost::RelatedOptions() const { return settings_.RelatedOptions(); }
QString MainFormHost::StartDir() const { return settings_.StartDir(); }
QString MainFormHost::LastFolder() const { return form_.LastOpenFolder(); }
DialogPlace* MainFormHost::SharedDialogPlace() { return &dialogPlace_; }

// The shared dialog place goes to the settings whenever a window stores it,
// so that it is saved with them at the end of the run.
void MainFormHost::StoreDialogPosition() {
  settings::RegData* s = Settings();
  if (!s) return;
  const int pos[2] = {dialogPlace_.left, dialogPlace_.top};
  s->SetDialogPos(pos);
}

QMdiArea* MainFormHost::DocumentArea() const { return form_.MdiArea(); }
TMDIChild* MainFormHost::ActiveDocument() const { return form_.ActiveChild(); }
QList<TMDIChild*> MainFormHost::Documents() const { return form_.Children(); }

// --- what the parts ask of one another ------------------------------------------------
bool MainFormHost::HexWindowOpen() const { return tools_.IsOpen(ToolWindow::Hex); }

void MainFormHost::SetMarkDropDown(const char* name, bool dropDown) {
  parts_.editTools->SetMarkDropDown(name, dropDown);
}

void MainFormHost::RunTransform() { parts_.commands->mnuGTransformClick(); }
void MainFormHost::Activate(TMDIChild* document) { parts_.commands->mnuWListClick(document); }
QString MainFormHost::ReferenceFile() const { return parts_.help->ReferenceFile(); }
void MainFormHost::ApplyBarOptions(int toolbarOptions) {
  parts_.bars->ApplyBarOptions(toolbarOptions);
}
void MainFormHost::RebuildSendTo() { parts_.sendTo->RebuildSendTo(); }

QString MainFormHost::ChooseProgramFile(const QString& title) {
  return parts_.compare->ChooseCompareFile(title);
}

QString MainFormHost::CompareLeftName() const { return parts_.compare->State().LeftName; }
CompareUiServices MainFormHost::CompareServices() { return parts_.compare->CompareServices(); }

// --- documents and files ----------------------------------------------------------------
void MainFormHost::NewDocument() { form_.mnuFNewClick(); }
TMDIChild* MainFormHost::NewDocumentWindow() { return form_.NewChild(); }

void MainFormHost::OpenFoundFile(const QString& path) {
  const bool readOnly = TMainForm::HasReadOnlyAttribute(path) || form_.IsFileOpenInChild(path);
  form_.OpenFileInChild(path, readOnly);
  form_.UpdateRecentFilesMenu(path);
}

const StartupModes& MainFormHost::Startup() const { return form_.Startup(); }
void MainFormHost::NoLongerReuseFirstWindow() { form_.NoLongerReuseFirstWindow(); }
void MainFormHost::ShowMissingFile(const QString& name) { form_.ShowMissingFile(name); }

TMDIChild* MainFormHost::OpenToCompare(const QString& path) {
  const bool readOnly = !QFileInfo(path).isWritable() || form_.IsFileOpenInChild(path);
  form_.NoLongerReuseFirstWindow();
  form_.OpenFileInChild(path, readOnly);
  form_.UpdateRecentFilesMenu(path);
  return form_.ActiveChild();
}

TMDIChild* MainFormHost::OpenReadOnly(const QString& path) {
  // The chosen file goes into a window of its own, never into the base one.
  form_.NoLongerReuseFirstWindow();
  const QList<TMDIChild*> before = form_.Children();
  form_.OpenFileInChild(path, true);
  TMDIChild* opened = form_.ActiveChild();
  if (opened == nullptr || before.contains(opened)) return nullptr;
  form_.UpdateRecentFilesMenu(path);
  return opened;
}

bool MainFormHost::SaveDocumentFile(NcDocument& document, const QString& path, bool clearModified) {
  return form_.Files().SaveDocumentFile(document, path, clearModified);
}

bool MainFormHost::SaveFileAs(TMDIChild* window) { return form_.Files().SaveFileAs(window); }

void MainFormHost::PlaceBesideDocuments(QWidget* panel) {
  auto* client = new QWidget(&form_);
  client->setObjectName("MainClient");
  auto* layout = new QHBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QWidget* area = form_.takeCentralWidget();
  layout->addWidget(panel);
  if (area) layout->addWidget(area, 1);
  form_.setCentralWidget(client);
}

void MainFormHost::TileVertically() { form_.mnuWTileVClick(); }
void MainFormHost::CloseWindow() { form_.close(); }
void MainFormHost::ExitProgram() { form_.mnuFExitClick(); }

// --- DocumentHost -----------------------------------------------------------------------------
bool MainFormHost::MacroLibraryLoaded() const { return parts_.macro->MacroLibraryLoaded(); }
void MainFormHost::ShowProgress(double value) { form_.ShowProgress(value); }
void MainFormHost::SetStatusPanelText(int n, const QString& text) {
  form_.SetStatusPanelText(n, text);
}
QFont MainFormHost::StatusFont() const { return form_.statusBar()->font(); }

int MainFormHost::PathPanelWidth() const {
  const QLabel* panel = form_.StatusPanel(0);
  return panel ? panel->width() : form_.statusBar()->width();
}

void MainFormHost::SetApplicationTitle(const QString& title) { form_.SetApplicationTitle(title); }
void MainFormHost::SetSaveEnabled(bool on) { form_.SetSaveEnabled(on); }
void MainFormHost::SetNextChangeButtonsEnabled(bool on) { form_.SetNextChangeButtonsEnabled(on); }
void MainFormHost::SetGotoMarkEnabled(bool on, bool dropDown) {
  form_.SetGotoMarkEnabled(on, dropDown);
}
void MainFormHost::ShowFileType(int fileType) { form_.ShowFileType(fileType); }

QString MainFormHost::CommandCaption(const char* name) const {
  const QAction* action = Command(name);
  return action ? action->text() : QString();
}

QSize MainFormHost::DocumentAreaSize() const {
  return form_.MdiArea() ? form_.MdiArea()->viewport()->size() : QSize();
}

void MainFormHost::DescribeDocument(TMDIChild* child) { form_.DescribeDocument(child); }
void MainFormHost::ApplyEditorSettings(TMDIChild* child) { form_.ApplyEditorSettings(child); }
void MainFormHost::ApplyEditorSettingsToAll() { form_.ApplyEditorSettingsToAll(); }

void MainFormHost::EndManualCompareForChild(TMDIChild* child) {
  parts_.compare->EndManualCompareForChild(child);
}

void MainFormHost::FindNextFrom(TMDIChild* child) { parts_.search->FindNextFrom(child); }
void MainFormHost::ShowFindReplace() { parts_.search->ShowFindReplace(); }

void MainFormHost::QuickSend() {
  if (MainFormDnc* dnc = form_.Dnc()) dnc->QuickSend();
}

void MainFormHost::RunMacroCommand() { parts_.macro->mnuCTessaroClick(); }

void MainFormHost::OpenRelatedFileWindow(TMDIChild* owner, const QString& path) {
  parts_.related->OpenRelatedFileWindow(owner, path);
}

AdjustSession* MainFormHost::KeptAdjustValues() { return parts_.calculators->KeptAdjustValues(); }
int MainFormHost::TakeAdjustStartPage() { return parts_.calculators->TakeAdjustStartPage(); }

}  // namespace corvelle
