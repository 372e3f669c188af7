// Hooks of the main window that later work fills in. Each does nothing (or the
// least that start-up needs) until its window or command exists.
#include "shell/appcore/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {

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

// --- find and replace and the manual compare of a document window ----------------
void TMainForm::FindNextFrom(TMDIChild*) {}
void TMainForm::ShowFindReplace() {}
void TMainForm::EndManualCompareForChild(TMDIChild*) {}

// --- Edit-menu tools and inserts, automatic and manual compare --------------------
void TMainForm::mnuELAbsIncClick() {}
void TMainForm::mnuEAsciiClick() {}
void TMainForm::mnuEShowHexClick() {}
void TMainForm::mnuEDateTimeClick() {}
void TMainForm::mnuEFilenameClick() {}
void TMainForm::mnuEOpskipClick() {}
void TMainForm::mnuACompareAutoClick() {}
void TMainForm::mnuACompareManualClick() {}

}  // namespace corvelle
