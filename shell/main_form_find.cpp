// The Find/Replace tool window of the main window: created hidden at start-up,
// shown by the Find commands, and reused by the documents' find-next key (F3)
// whether it is shown or not. Start-up also wires the other editing tools and
// the compare commands here.
#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include "editing/find_ui/frmFindRep.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {

DocumentTarget TMainForm::DocumentTargetOf(TMDIChild* child) const {
  DocumentTarget target;
  if (!child) return target;
  target.editor = child->Editor();
  target.fileType = child->Document().FileType();
  target.relatedWindow = child->IsRelatedWindow();
  if (Settings()) {
    target.commentStarters = Settings()->GetCommentStarters(child);
    target.nullSubstitute = Settings()->GetNullSubstitute();
  }
  return target;
}

void TMainForm::CreateStartupForms() {
  if (Settings()) {
    int pos[2] = {settings::kNoPosition, 0};
    Settings()->GetDialogPos(pos);
    DialogPosition.left = pos[0];
    DialogPosition.top = pos[1];
  }

  auto* findReplace = new TfindReplace(this, Services());
  tools_.Register(ToolWindow::FindReplace, findReplace);
  findReplace->ActiveDocument = [this] { return DocumentTargetOf(ActiveChild()); };
  findReplace->Place = &DialogPosition;
  findReplace->ViewMode = startup_.ViewMode;
  findReplace->TextMode = startup_.TextMode;
  // Switch -r: the window's 3 ms timer lets other programs run while a long
  // search holds the processor.
  if (startup_.UseDelayTimer) {
    findReplace->DelayTimer = [this](bool on) {
      if (on) {
        DelayTimer->start();
      } else {
        DelayTimer->stop();
      }
    };
  }
  if (Settings()) {
    findReplace->LoadOptions(Settings()->GetCharSearch(), Settings()->GetSearchIgnoreComments());
  }
  connect(findReplace, &TfindReplace::OptionsStored, this,
          [this](bool characterSearch, bool ignoreComments) {
            if (!Settings()) return;
            Settings()->SetCharSearch(characterSearch);
            Settings()->SetSearchIgnoreComments(ignoreComments);
            StoreDialogPosition();
          });

  CreateComparePanel();
  WireEditingCommands();
}

// The shared dialog place goes to the settings whenever a window stores it,
// so that it is saved with them at the end of the run.
void TMainForm::StoreDialogPosition() {
  if (!Settings()) return;
  const int pos[2] = {DialogPosition.left, DialogPosition.top};
  Settings()->SetDialogPos(pos);
}

TfindReplace* TMainForm::FindReplaceWindow() const {
  return tools_.Get<TfindReplace>(ToolWindow::FindReplace);
}

void TMainForm::ShowFindReplace() {
  auto* findReplace = FindReplaceWindow();
  if (!findReplace) return;
  findReplace->show();
  // Asked again while it is open: the keyboard goes back to its search text.
  findReplace->raise();
  findReplace->activateWindow();
  findReplace->ddmruFind->setFocus();
  findReplace->ddmruFind->lineEdit()->selectAll();
}

void TMainForm::FindNextFrom(TMDIChild* child) {
  TfindReplace* findReplace = FindReplaceWindow();
  if (!findReplace || !child) return;
  // The search works on the active document: the one whose key was pressed.
  findReplace->cmdFindNextClick();
}

// The menu items themselves are connected with the other main-window
// commands; here the mark buttons get their drop-downs.
void TMainForm::WireEditingCommands() { CreateMarkPopups(); }

}  // namespace corvelle
