#include "shell/ncdoc/nc_document.h"

#include <Qsci/qsciscintilla.h>

#include "appcore/editor_bytes.h"

namespace corvelle {

NcDocument::NcDocument(QsciScintilla* editor) : editor_(editor) {}

std::string_view NcDocument::Bytes() const { return EditorBytes(editor_); }

void NcDocument::SetText(std::string_view bytes) { SetEditorBytes(editor_, bytes); }

int NcDocument::LineCount() const { return editor_->lines(); }

void NcDocument::SetLineBreak(LineBreakForm form) {
  lineBreak_ = form;
  // The editor ends typed lines in the same form, and the byte adapter writes
  // results and inserts with it.
  SetEditorLineBreakForm(editor_, form);
}

std::string_view NcDocument::InLineBreaks(std::string_view text, std::string& storage) const {
  if (lineBreak_ == LineBreakForm::CrLf || text.find_first_of("\r\n") == std::string_view::npos)
    return text;
  storage = WithLineBreaks(text, lineBreak_);
  return storage;
}

bool NcDocument::IsModified() const { return editor_->isModified(); }

void NcDocument::SetModified(bool modified) {
  if (modified && !editor_->isModified()) {
    // The editor only knows "changed since the save point": leave it by a
    // change that cancels itself out.
    const bool wasReadOnly = editor_->isReadOnly();
    editor_->setReadOnly(false);
    editor_->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    editor_->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, " ");
    editor_->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 0UL, 1L);
    editor_->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    editor_->setReadOnly(wasReadOnly);
  } else if (!modified) {
    editor_->setModified(false);
  }
}

}  // namespace corvelle
