// The main window as its documents and file commands see it.
#include "shell/main_form_host.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

#include "appcore/window_services.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"
#include "shell/main_form_parts.h"
#include "shell/main_form_services.h"
#include "shell/mdi_child.h"

namespace corvelle {

MainFormHost::MainFormHost(TMainForm& form, MainFormParts& parts, const MainFormServices& services)
    : QObject(&form), form_(form), parts_(parts), services_(services) {
  setObjectName("MainFormHost");
}

// --- asked by both ---------------------------------------------------------------------
const WindowServices& MainFormHost::Services() const { return services_.frame.Services(); }
settings::RegData* MainFormHost::Settings() const { return services_.run.Settings(); }
void MainFormHost::SetApplicationTitle(const QString& title) { form_.SetApplicationTitle(title); }
void MainFormHost::SetSaveEnabled(bool on) { form_.SetSaveEnabled(on); }
void MainFormHost::ShowFileType(int fileType) { form_.ShowFileType(fileType); }
void MainFormHost::DescribeDocument(TMDIChild* child) { form_.DescribeDocument(child); }
void MainFormHost::ApplyEditorSettings(TMDIChild* child) { form_.ApplyEditorSettings(child); }

// --- FileCommandsHost ----------------------------------------------------------------------
const StartupModes& MainFormHost::Startup() const { return services_.run.Modes(); }
void MainFormHost::NoLongerReuseFirstWindow() { form_.NoLongerReuseFirstWindow(); }
QString MainFormHost::LastFolder() const { return form_.LastOpenFolder(); }
QString MainFormHost::StartFolder() const { return services_.run.StartDir(); }
QWidget* MainFormHost::Window() { return services_.frame.Window(); }
QAction* MainFormHost::Command(const char* name) const { return services_.frame.Command(name); }
QMenu* MainFormHost::Menu(const char* name) const { return services_.frame.Menu(name); }
void MainFormHost::ShowMissingFile(const QString& name) { form_.ShowMissingFile(name); }
QMdiArea* MainFormHost::DocumentArea() const { return services_.documents.Area(); }
TMDIChild* MainFormHost::ActiveDocument() const { return services_.documents.Active(); }
QList<TMDIChild*> MainFormHost::Documents() const { return services_.documents.All(); }
TMDIChild* MainFormHost::NewDocumentWindow() { return form_.NewChild(); }

// --- DocumentHost ----------------------------------------------------------------------------
bool MainFormHost::TextsTranslated() const { return services_.run.TextsTranslated(); }
bool MainFormHost::ViewOnly() const { return services_.run.ViewMode(); }
bool MainFormHost::TextOnly() const { return services_.run.TextMode(); }
bool MainFormHost::MacroLibraryLoaded() const { return parts_.macro->MacroLibraryLoaded(); }
DialogPlace* MainFormHost::SharedDialogPlace() { return services_.tools.SharedDialogPlace(); }
void MainFormHost::StoreDialogPosition() { services_.tools.StoreDialogPosition(); }
void MainFormHost::ShowProgress(double value) { form_.ShowProgress(value); }
void MainFormHost::SetStatusPanelText(int n, const QString& text) {
  form_.SetStatusPanelText(n, text);
}
QFont MainFormHost::StatusFont() const { return form_.statusBar()->font(); }

int MainFormHost::PathPanelWidth() const {
  const QLabel* panel = form_.StatusPanel(0);
  return panel ? panel->width() : form_.statusBar()->width();
}

void MainFormHost::SetNextChangeButtonsEnabled(bool on) { form_.SetNextChangeButtonsEnabled(on); }
void MainFormHost::SetGotoMarkEnabled(bool on, bool dropDown) {
  form_.SetGotoMarkEnabled(on, dropDown);
}

QString MainFormHost::CommandCaption(const char* name) const {
  const QAction* action = Command(name);
  return action ? action->text() : QString();
}

QSize MainFormHost::DocumentAreaSize() const {
  return form_.MdiArea() ? form_.MdiArea()->viewport()->size() : QSize();
}

void MainFormHost::DetectFileType(TMDIChild* child) { form_.DetectFileType(child); }
void MainFormHost::ApplyEditorSettingsToAll() { form_.ApplyEditorSettingsToAll(); }

bool MainFormHost::SaveDocumentFile(NcDocument& document, const QString& path, bool clearModified) {
  return form_.Files().SaveDocumentFile(document, path, clearModified);
}

bool MainFormHost::SaveFileAs(TMDIChild* window) { return form_.Files().SaveFileAs(window); }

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
