// The main window's side of NC-aware documents: the file type a loaded
// document gets, the editor settings brought into document windows, and the
// captions and hints of the main window from the language table.
#include <Qsci/qsciscintilla.h>

#include "appcore/checkpoint.h"
#include "platform/cp1252_codec.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/editor_settings.h"
#include "shell/ncdoc/editor_text.h"
#include "shell/ncdoc/file_type_detection.h"
#include "shell/ncdoc/main_window_texts.h"
#include "shell/ncdoc/nc_lexer.h"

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

// --- file type of a newly loaded document ---------------------------------------
// -t makes every document a text file; otherwise the type remembered for the
// extension's option set, else the guess from the first lines.
void TMainForm::DetectFileType(TMDIChild* child) {
  if (!child) return;
  if (!Settings()) {
    child->Document().SetFileType(startup_.TextMode ? 1 : 0);
  } else {
    child->Document().SetFileType(ncdoc::DetermineFileType(
        startup_.TextMode, Settings()->FileTypeSets(),
        platform::EncodeCp1252(child->Document().Extension()), child->Document().Bytes()));
  }
  if (child->Document().FileType() == 1) child->Document().SetTextFile(true);
  if (ncdoc::NcLexer* lexer = ncdoc::EditorNcLexer(child->Editor()))
    lexer->SetFileType(child->Document().FileType(), child->Document().IsTextFile());
}

}  // namespace corvelle
