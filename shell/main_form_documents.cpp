// The main window's side of NC-aware documents: the editor settings brought
// into document windows, and the captions and hints of the main window from
// the language table.
#include <Qsci/qsciscintilla.h>

#include "appcore/checkpoint.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/editor_settings.h"
#include "shell/ncdoc/main_window_texts.h"

namespace corvelle {

// --- main-window texts from the language table -----------------------------------
void TMainForm::TranslateCaptions(int pass) {
  ncdoc::TranslateMainWindowTexts(this, pass, startup_.DncEnabled);
}

// --- editor settings --------------------------------------------------------------
// Font, colours and word colouring of one document, from the option set in
// force for it.
void TMainForm::ApplyEditorSettings(TMDIChild* child) {
  if (!child) return;
  if (!Settings()) {
    SetCheckpoint(10015);
    return;
  }
  child->Document().SetTextFile(ncdoc::ApplyEditorSettingsTo(
      child->Editor(), *Settings(), child, startup_.TextMode, child->Document().FileType()));
}

void TMainForm::ApplyEditorSettingsToAll() {
  SetCheckpoint(10016);
  for (TMDIChild* child : Children()) ApplyEditorSettings(child);
}

}  // namespace corvelle
