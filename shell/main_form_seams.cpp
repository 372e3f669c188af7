// Start-up and shut-down steps of the main window that belong to subsystems
// not built yet. Each one does nothing, or answers the setting's "as installed"
// value, until its subsystem fills it in; the callers in main_form.cpp already
// run them at their place in the start-up order.
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {

// --- settings record (RegData) ----------------------------------------------
// FormCreate: load the settings from the registry store.
void TMainForm::LoadSettingsFromRegistry() {}
// Close: save them back (guarded; a failure does not stop the other writes).
void TMainForm::SaveSettingsToRegistry() {}
// "SingleInstanceSw": off as installed; for now only -sx turns single-instance mode on.
bool TMainForm::SettingSingleInstance() const { return false; }
// "dnc": off as installed.
bool TMainForm::SettingDncEnabled() const { return false; }
// "ToolbarSw": 1 (small images) as installed.
int TMainForm::SettingToolbarOptions() const { return 1; }
// "RFOptions": flags 1 and 3 as installed (Open/Close Related hidden).
int TMainForm::SettingRelatedOptions() const { return 10; }
// "LocalMenu": off as installed.
bool TMainForm::SettingLocalMenu() const { return false; }
// "StartDir": empty as installed.
QString TMainForm::SettingStartDir() const { return QString(); }
void TMainForm::SetSettingStartDir(const QString&) {}

// --- per-file-type option sets --------------------------------------------------
void TMainForm::OpenPerFileTypeSettings(const QString&) {}
// After a settings reset during this start the per-file-type file is erased.
void TMainForm::ErasePerFileTypeSettingsAfterReset() {}

// --- outside toolbox ------------------------------------------------------------
// There is no automation toolbox on this platform: its menu item stays hidden.
bool TMainForm::ProbeOutsideToolbox() { return false; }

// --- Send To ------------------------------------------------------------------
void TMainForm::BuildSendToSubmenu() {}
void TMainForm::BuildSendToMenu(bool) {}

// --- block tokenizer: its shared word tables start empty ------------------------
void TMainForm::ResetBlockTokenizer() {}

// --- main-window texts from the language table -----------------------------------
void TMainForm::TranslateCaptions(int) {}

// --- find-and-replace tool window and the hidden file-dialog panels --------------
void TMainForm::CreateStartupForms() {}

// --- command-line compare (-c) -------------------------------------------------
// The compare window is not built yet: with no window to show, the run ends.
void TMainForm::StartCommandLineCompare() {
  CompareLeftName = CommandLineFileArg(0);
  CompareRightName = CommandLineFileArg(1);
  if (CompareLeftName.isEmpty() != CompareRightName.isEmpty()) {
    ShowStartError(83, "Error in command line. Two filenames required.");
    return;
  }
  CompareLeftIsFile = !CompareLeftName.isEmpty();
  CompareRightIsFile = !CompareRightName.isEmpty();
  RequestTerminate();
}

// --- recent files ---------------------------------------------------------------
void TMainForm::UpdateRecentFilesMenu(const QString&) {}

// --- editor settings and file-type detection of a document window ---------------
void TMainForm::ApplyEditorSettings(TMDIChild*) {}
void TMainForm::DetectFileType(TMDIChild* child) { child->FileType = TextMode ? 1 : 0; }

}  // namespace corvelle
