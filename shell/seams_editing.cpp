// Hooks of the main window that later work fills in. Each does nothing (or the
// least that start-up needs) until its window or command exists.
#include "shell/appcore/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {

// --- Action > Comments: the remove-comments tool window ----------------------------
void TMainForm::mnuGCommentsClick() {}

}  // namespace corvelle
