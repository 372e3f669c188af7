// Hooks of the main window that later work fills in. Each does nothing (or the
// least that start-up needs) until its window or command exists.
#include "shell/appcore/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {

// --- main-window texts from the language table -----------------------------------
void TMainForm::TranslateCaptions(int) {}

// --- editor settings and file-type detection of a document window ---------------
void TMainForm::ApplyEditorSettings(TMDIChild*) {}
void TMainForm::DetectFileType(TMDIChild* child) { child->FileType = TextMode ? 1 : 0; }

}  // namespace corvelle
