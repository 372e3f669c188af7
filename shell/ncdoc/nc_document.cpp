#include "shell/ncdoc/nc_document.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "appcore/editor_bytes.h"
#include "editing/engines/workfile.h"
#include "shell/ncdoc/editor_text.h"
#include "shell/ncdoc/null_stand_in.h"

namespace corvelle {

using Sci = QsciScintillaBase;

NcDocument::NcDocument() : buffer_(std::make_unique<QsciScintilla>()) {
  // Documents are 8-bit Windows-1252 bytes, not UTF-8; typed lines end CR LF.
  SetEightBitMode(buffer_.get());
  SetEditorEndOfLine(buffer_.get(), lineBreak_);
  // Nobody listens to the buffer's own change reports.
  buffer_->SendScintilla(Sci::SCI_SETMODEVENTMASK, 0UL);
}

NcDocument::~NcDocument() = default;

void NcDocument::ShowIn(QsciScintilla* editor) {
  view_ = editor;
  if (!editor) return;
  ShowBufferIn(buffer_.get(), editor);
  HideFileStandIns(editor);
}

std::string_view NcDocument::Bytes() const { return EditorBytes(buffer_.get()); }

void NcDocument::SetText(std::string_view bytes) {
  SetEditorBytes(buffer_.get(), bytes, lineBreak_);
}

int NcDocument::LineCount() const { return ncdoc::EditorLineCount(buffer_.get()); }

long NcDocument::LineStart(int line) const {
  return ncdoc::EditorLineStart(buffer_.get(), line + 1);
}

std::string_view NcDocument::LineBytes(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  return EditorRangeBytes(buffer_.get(), ncdoc::EditorLineStart(buffer_.get(), line + 1),
                          ncdoc::EditorLineEnd(buffer_.get(), line + 1));
}

void NcDocument::ReplaceRange(long begin, long end, std::string_view bytes) {
  std::string converted;
  bytes = InLineBreaks(bytes, converted);
  QsciScintilla* const b = buffer_.get();
  const long length = b->SendScintilla(Sci::SCI_GETLENGTH);
  begin = std::clamp(begin, 0L, length);
  end = std::clamp(end, begin, length);
  const bool wasReadOnly = b->isReadOnly();
  b->setReadOnly(false);
  b->SendScintilla(Sci::SCI_SETTARGETSTART, static_cast<unsigned long>(begin));
  b->SendScintilla(Sci::SCI_SETTARGETEND, static_cast<unsigned long>(end));
  b->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.data());
  b->setReadOnly(wasReadOnly);
}

void NcDocument::ReplaceSelection(std::string_view bytes) {
  ReplaceSelectionBytes(view_ ? view_ : buffer_.get(), bytes, lineBreak_);
}

namespace {

// Empties the undo history and leaves the document modified. The editor
// only knows "away from the save point", and emptying the history moves the
// save point to where the text stands. Two empty container steps, each
// undone at once, move the save point out of reach: the document stays
// modified until it is saved, there is nothing to undo, and the one step
// left to redo changes no text.
void ForgetUndoKeepModified(QsciScintilla* buffer) {
  buffer->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
  buffer->SendScintilla(Sci::SCI_ADDUNDOACTION, 0UL, 0L);
  buffer->SendScintilla(Sci::SCI_SETSAVEPOINT);
  buffer->SendScintilla(Sci::SCI_UNDO);
  buffer->SendScintilla(Sci::SCI_ADDUNDOACTION, 0UL, 0L);
  buffer->SendScintilla(Sci::SCI_UNDO);
}

bool EndsOpen(std::string_view text) {
  return !text.empty() && text.back() != '\n' && text.back() != '\r';
}

}  // namespace

void NcDocument::PutCommandResult(std::string result, UndoAfter undo) {
  if (finalBreakDropped_ && EndsOpen(Bytes())) KeepFinalLineOpen(result);
  QsciScintilla* const b = buffer_.get();
  const long length = b->SendScintilla(Sci::SCI_GETLENGTH);
  if (undo == UndoAfter::OneStep) {
    b->SendScintilla(Sci::SCI_BEGINUNDOACTION);
    ReplaceRange(0, length, result);
    b->SendScintilla(Sci::SCI_ENDUNDOACTION);
    return;
  }
  // The history is emptied anyway: keep no copy of the old text for it.
  b->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
  ReplaceRange(0, length, result);
  b->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1UL);
  ForgetUndoKeepModified(b);
}

std::string_view NcDocument::FileText(std::string& storage) const {
  const std::string_view text = Bytes();
  // Saving puts the break back behind a text that is not empty.
  if (!finalBreakDropped_ || text.empty()) return text;
  storage.reserve(text.size() + 2);
  storage.assign(text);
  storage += "\r\n";
  return storage;
}

void NcDocument::SetLineBreak(LineBreakForm form) {
  lineBreak_ = form;
  // Typed Enter ends lines in the same form; results and inserts are written
  // in it by whoever asks the document for it.
  SetEditorEndOfLine(buffer_.get(), form);
}

std::string_view NcDocument::InLineBreaks(std::string_view text, std::string& storage) const {
  return InLineBreakForm(text, lineBreak_, storage);
}

// The editor component's own flag, which every editor of the text keeps
// from the text's save-point notices (a replaced whole text with its history
// emptied counts as changed, as it did in the window's editor).
bool NcDocument::IsModified() const { return buffer_->isModified(); }

void NcDocument::SetModified(bool modified) {
  QsciScintilla* const b = buffer_.get();
  if (modified && !IsModified()) {
    // The editor only knows "changed since the save point": leave it by a
    // change that cancels itself out.
    const bool wasReadOnly = b->isReadOnly();
    b->setReadOnly(false);
    b->SendScintilla(Sci::SCI_BEGINUNDOACTION);
    b->SendScintilla(Sci::SCI_INSERTTEXT, 0UL, " ");
    b->SendScintilla(Sci::SCI_DELETERANGE, 0UL, 1L);
    b->SendScintilla(Sci::SCI_ENDUNDOACTION);
    b->setReadOnly(wasReadOnly);
  } else if (!modified) {
    // Every editor showing the text hears of the save point.
    b->SendScintilla(Sci::SCI_SETSAVEPOINT);
  }
}

void NcDocument::ClearUndo() { buffer_->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER); }

void NcDocument::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  ApplyEditLock();
}

void NcDocument::SetLocked(bool locked) {
  locked_ = locked;
  ApplyEditLock();
}

void NcDocument::ApplyEditLock() {
  buffer_->setReadOnly(RefusesEdits());
  // The view's own input handling follows (the flag itself is the text's).
  if (view_) view_->setReadOnly(RefusesEdits());
}

}  // namespace corvelle
