#include "shell/ncdoc/nc_document.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <new>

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

long NcDocument::Length() const { return buffer_->SendScintilla(Sci::SCI_GETLENGTH); }

QsciScintilla* NcDocument::Writer() const { return view_ ? view_ : buffer_.get(); }

int NcDocument::LineCount() const { return ncdoc::EditorLineCount(buffer_.get()); }

long NcDocument::LineStart(int line) const {
  return ncdoc::EditorLineStart(buffer_.get(), line + 1);
}

std::string_view NcDocument::LineBytes(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  return EditorRangeBytes(buffer_.get(), ncdoc::EditorLineStart(buffer_.get(), line + 1),
                          ncdoc::EditorLineEnd(buffer_.get(), line + 1));
}

// --- the one way in ---------------------------------------------------------------
NcDocument::Write::Write(NcDocument& document, GuardedEditorWrite::Mode mode)
    : document_(document), editorAlive_(document.Writer()), guard_(document.Writer(), mode) {
  ++document_.writes_;
}

NcDocument::Write::~Write() {
  if (editorAlive_) --document_.writes_;
}

bool NcDocument::Write::InDocumentBreaks(std::string_view& bytes, std::string& storage) {
  if (!editorAlive_ || !guard_.Ok()) return false;
  try {
    bytes = document_.InLineBreaks(bytes, storage);
  } catch (const std::bad_alloc&) {
    // No room for the text in the document's line breaks: the write ends
    // here, taken back whole.
    guard_.TakeBack();
    return false;
  }
  return true;
}

bool NcDocument::Write::Replace(long begin, long end, std::string_view bytes) {
  std::string converted;
  return InDocumentBreaks(bytes, converted) && guard_.Replace(begin, end, bytes);
}

bool NcDocument::Write::ReplaceSelection(std::string_view bytes) {
  std::string converted;
  return InDocumentBreaks(bytes, converted) && guard_.ReplaceSelection(bytes);
}

bool NcDocument::Write::ReplaceOwnBytes(long begin, long end, std::string_view bytes,
                                        GuardedEditorWrite::Restore restore) {
  return editorAlive_ && guard_.Replace(begin, end, bytes, std::move(restore));
}

bool NcDocument::Write::Run(std::size_t adding, std::size_t removing,
                            const std::function<void(QsciScintilla*)>& calls) {
  return editorAlive_ && guard_.Run(adding, removing, calls);
}

bool NcDocument::Write::RunWithin(long begin, long end, std::size_t adding,
                                  const std::function<void(QsciScintilla*)>& calls) {
  return editorAlive_ && guard_.RunWithin(begin, end, adding, calls);
}

bool NcDocument::Write::Within(const std::function<void(QsciScintilla*)>& calls) {
  return editorAlive_ && guard_.Within(calls);
}

bool NcDocument::Write::Undo(int* steps) { return editorAlive_ && guard_.Undo(steps); }

bool NcDocument::Write::Redo(int steps) { return editorAlive_ && guard_.Redo(steps); }

bool NcDocument::SetText(std::string_view bytes) {
  Write write(*this, {.oneUndoStep = true});
  return write.Replace(0, static_cast<long>(Bytes().size()), bytes);
}

bool NcDocument::ReplaceRange(long begin, long end, std::string_view bytes) {
  Write write(*this, {.oneUndoStep = true});
  return write.Replace(begin, end, bytes);
}

bool NcDocument::ReplaceSelection(std::string_view bytes) {
  Write write(*this, {.oneUndoStep = true});
  return write.ReplaceSelection(bytes);
}

namespace {

bool EndsOpen(std::string_view text) {
  return !text.empty() && text.back() != '\n' && text.back() != '\r';
}

// Room beyond a command's result in the text built for it: the first keys
// typed after it do not make the editor move the whole text.
constexpr std::size_t kRoomAfterResult = std::size_t{64} << 10;

}  // namespace

bool NcDocument::PutCommandResult(std::string result, UndoAfter undo) {
  try {
    if (finalBreakDropped_ && EndsOpen(Bytes())) KeepFinalLineOpen(result);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (undo == UndoAfter::OneStep) {
    Write write(*this, {.oneUndoStep = true});
    return write.Replace(0, static_cast<long>(Bytes().size()), result);
  }
  // No history is kept: the result is built beside the text and takes its
  // place once whole, so no copy of the old text is made for the history.
  std::string converted;
  std::string_view text;
  try {
    text = InLineBreaks(result, converted);
  } catch (const std::bad_alloc&) {
    return false;
  }
  {
    EditorDocumentBuilder built(buffer_.get(), text.size() + kRoomAfterResult, view_);
    if (!built.Append(text) || !built.Attach(view_)) return false;
  }
  ApplyEditLock();
  static_cast<void>(WithinMemory(buffer_.get(), [this] { EmptyUndoKeepModified(buffer_.get()); }));
  return true;
}

std::string_view NcDocument::FileEnd() const {
  return finalBreakDropped_ && Length() > 0 ? std::string_view("\r\n") : std::string_view();
}

std::string_view NcDocument::FileText(std::string& storage) const {
  const std::string_view text = Bytes();
  const std::string_view end = FileEnd();
  if (end.empty()) return text;
  storage.reserve(text.size() + end.size());
  storage.assign(text);
  storage += end;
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
  if (modified && !IsModified()) {
    // The editor only knows "changed since the save point": a write's own
    // first mark leaves it (a change that cancels itself out), one step for
    // Undo; memory running out leaves the text as it was.
    const Write mark(*this, {.oneUndoStep = true});
  } else if (!modified) {
    // Every editor showing the text hears of the save point.
    buffer_->SendScintilla(Sci::SCI_SETSAVEPOINT);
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
