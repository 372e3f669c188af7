/*
 * Gathers the editor, file type, related-window flag and comment settings of a document window
 * into the DocumentTarget the tool windows use.
 */
#include "shell/document_target.h"

#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"

namespace corvelle {

DocumentTarget DocumentTargetOf(TMDIChild* child, const settings::RegData* settings) {
  DocumentTarget target;
  if (!child) return target;
  target.editor = child->Editor();
  target.fileType = child->Document().FileType();
  target.relatedWindow = child->IsRelatedWindow();
  // Without settings the comment starters and NUL substitute keep DocumentTarget's defaults.
  if (settings) {
    target.commentStarters = settings->GetCommentStarters(child);
    target.nullSubstitute = settings->GetNullSubstitute();
  }
  return target;
}

}  // namespace corvelle
