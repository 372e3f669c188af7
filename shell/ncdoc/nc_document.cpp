#include "shell/ncdoc/nc_document.h"

#include <Qsci/qsciscintilla.h>

#include "appcore/editor_bytes.h"

namespace corvelle {

NcDocument::NcDocument(QsciScintilla* editor) : editor_(editor) {}

std::string_view NcDocument::Bytes() const { return EditorBytes(editor_); }

void NcDocument::SetText(std::string_view bytes) { SetEditorBytes(editor_, bytes, lineBreak_); }

void NcDocument::ReplaceSelection(std::string_view bytes) {
  ReplaceSelectionBytes(editor_, bytes, lineBreak_);
}

int NcDocument::LineCount() const { return editor_->lines(); }

void NcDocument::SetLineBreak(LineBreakForm form) {
  lineBreak_ = form;
  // Typed Enter ends lines in the same form; results and inserts are written
  // in it by whoever asks the document for it.
  SetEditorEndOfLine(editor_, form);
}

std::string_view NcDocument::InLineBreaks(std::string_view text, std::string& storage) const {
  return InLineBreakForm(text, lineBreak_, storage);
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
