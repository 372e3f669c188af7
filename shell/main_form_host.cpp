// The main window as its document windows see it.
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

// Parented to the main window, so Qt deletes it with the window; the form, parts and services it
// refers to must outlive it, since only references to them are kept.
MainFormHost::MainFormHost(TMainForm& form, MainFormParts& parts, const MainFormServices& services)
    : QObject(&form), form_(form), parts_(parts), services_(services) {
  setObjectName("MainFormHost");
}

// --- services and settings ---------------------------------------------------------
const WindowServices& MainFormHost::Services() const { return services_.frame.Services(); }
// The documents get the writable settings from the run services, so what they change goes into the
// same settings the rest of the run reads and saves.
settings::RegData* MainFormHost::DocumentSettings() const {
  return services_.run.WritableSettings();
}
bool MainFormHost::TextsTranslated() const { return services_.run.TextsTranslated(); }
bool MainFormHost::ViewOnly() const { return services_.run.ViewMode(); }
bool MainFormHost::TextOnly() const { return services_.run.TextMode(); }
bool MainFormHost::MacroLibraryLoaded() const { return parts_.macro->MacroLibraryLoaded(); }
// The macro part answers true only while a run is writing into this very document; only then is
// *changedBefore set, to whether the document was already modified before the run began.
bool MainFormHost::MacroRunWritesInto(const TMDIChild* document, bool* changedBefore) const {
  return parts_.macro->RunWritesInto(document, changedBefore);
}
// Does nothing unless a run writes into this document; otherwise the lines already written are
// taken back, the waiting ones are dropped and the library is asked to close.
void MainFormHost::StopMacroRunInto(TMDIChild* document) { parts_.macro->StopRunInto(document); }
// One place is shared by all dialogs; storing it copies it into the settings, so it is saved with
// them at the end of the run.
DialogPlace* MainFormHost::SharedDialogPlace() { return services_.tools.SharedDialogPlace(); }
void MainFormHost::StoreDialogPosition() { services_.tools.StoreDialogPosition(); }

// --- the frame -------------------------------------------------------------------------
void MainFormHost::ShowProgress(double value) { form_.ShowProgress(value); }
void MainFormHost::SetStatusPanelText(int n, const QString& text) {
  form_.SetStatusPanelText(n, text);
}
QFont MainFormHost::StatusFont() const { return form_.statusBar()->font(); }

// Status panel 0 holds the path; without that panel the whole status bar's width is given instead.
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

// An unknown command name gives an empty caption rather than failing.
QString MainFormHost::CommandCaption(const char* name) const {
  const QAction* action = services_.frame.Command(name);
  return action ? action->text() : QString();
}

// Before the document area exists, this returns a default QSize, which is invalid, so callers must
// check it before using it as a size.
QSize MainFormHost::DocumentAreaSize() const {
  return form_.MdiArea() ? form_.MdiArea()->viewport()->size() : QSize();
}

// --- documents -------------------------------------------------------------------------
TMDIChild* MainFormHost::ActiveChild() const { return services_.documents.Active(); }
void MainFormHost::DescribeDocument(TMDIChild* child) { form_.DescribeDocument(child); }
void MainFormHost::ApplyEditorSettings(TMDIChild* child) { form_.ApplyEditorSettings(child); }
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

// When the DNC part is absent, Quick Send does nothing.
void MainFormHost::QuickSend() {
  if (MainFormDnc* dnc = form_.Dnc()) dnc->QuickSend();
}

// Same path as the menu item: wakes the dialog when the library is already loaded, otherwise loads
// it and opens the dialog.
void MainFormHost::RunMacroCommand() { parts_.macro->mnuCTessaroClick(); }

void MainFormHost::OpenRelatedFileWindow(TMDIChild* owner, const QString& path) {
  parts_.related->OpenRelatedFileWindow(owner, path);
}

AdjustSession* MainFormHost::KeptAdjustValues() { return parts_.calculators->KeptAdjustValues(); }
int MainFormHost::TakeAdjustStartPage() { return parts_.calculators->TakeAdjustStartPage(); }

}  // namespace corvelle
