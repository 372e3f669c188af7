// Action > Comments: the Remove Comments tool window. It is the main
// window's (one at a time, modeless) and works on whichever document is
// active when Start is pressed.
#include <Qsci/qsciscintilla.h>

#include <QPointer>

#include "editing/dialogs/frmComments.h"
#include "editing/engines/remove_comments.h"
#include "shell/editing_windows.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {
namespace {

// The Remove Comments window while it exists.
QPointer<TCommentProc> CommentProc;

RemoveCommentsOptions StoredCommentOptions(const settings::RegData* s, const TMDIChild* doc) {
  RemoveCommentsOptions options;
  if (!s) return options;
  options.flags = (s->GetRemCmtStrings(doc) ? RemoveEmbeddedComments : 0) |
                  (s->GetRemCmtLines(doc) ? RemoveCommentBlocks : 0) |
                  (s->GetRemTabCmnts(doc) ? TabStartsComment : 0);
  options.commentChars = s->GetRemComments(doc);
  if (options.commentChars.empty()) options.commentChars = std::string(kDefaultRemoveCommentChars);
  return options;
}

}  // namespace

void TMainForm::mnuGCommentsClick() {
  TMDIChild* doc = ActiveChild();
  if (!doc || doc->LineCount() <= 1 ||
      (doc->Document().FileType() != 0 && doc->Document().FileType() != 3) || CommentProc)
    return;
  auto* window = new TCommentProc(StoredCommentOptions(Settings(), doc),
                                  doc->Document().FileType() == 3, this, EditingDialogTexts(this));
  window->setAttribute(Qt::WA_DeleteOnClose);
  CommentProc = window;

  connect(window, &TCommentProc::startRequested, window, [this, window] {
    TMDIChild* active = ActiveChild();
    if (!active) return;
    RemoveCommentsOptions options = window->Options();
    if (active->Document().FileType() == 3) options.flags |= ConversationalProgram;
    active->RunRemoveComments(options, window->SelectedBlocksOnly());
  });
  // Every way of closing stores the options (Esc closes without a close event).
  connect(window, &QDialog::finished, window, [this, window] {
    StoreEditingDialogPlace(window, this);
    TMDIChild* active = ActiveChild();
    if (!active || !Settings()) return;
    const RemoveCommentsOptions options = window->Options();
    Settings()->SetRemCmtStrings((options.flags & RemoveEmbeddedComments) != 0, active);
    Settings()->SetRemCmtLines((options.flags & RemoveCommentBlocks) != 0, active);
    Settings()->SetRemTabCmnts((options.flags & TabStartsComment) != 0, active);
    Settings()->SetRemComments(options.commentChars, active);
  });

  window->SetDocumentHasSelection(doc->Editor()->hasSelectedText());
  PlaceEditingDialog(window, this);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace corvelle
