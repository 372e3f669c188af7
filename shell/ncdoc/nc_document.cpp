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
    : document_(document),
      editor_(document.Writer()),
      editorAlive_(editor_),
      guard_(editor_, mode),
      lengthAtStart_(editor_->SendScintilla(Sci::SCI_GETLENGTH)),
      caretAtStart_(editor_->SendScintilla(Sci::SCI_GETCURRENTPOS)) {
  ++document_.writes_;
  // Memory ran out as the guard marked the text's step.
  if (!guard_.Ok()) TakeBackBroken();
}

NcDocument::Write::~Write() {
  if (editorAlive_) --document_.writes_;
}

bool NcDocument::Write::Change(long begin, long end, std::size_t adding,
                               const std::function<void()>& calls) {
  QsciScintilla* const editor = Editor();
  if (!editor) return false;
  if (guard_.Ok()) {
    try {
      // What the part takes out is kept until the write ends: a text that
      // memory ran out in may refuse to give it back by Undo.
      Part part;
      part.begin = begin;
      part.lengthBefore = editor->SendScintilla(Sci::SCI_GETLENGTH);
      part.removed.assign(EditorRangeBytes(editor, begin, end));
      parts_.push_back(std::move(part));
    } catch (const std::bad_alloc&) {
      guard_.TakeBack();
    }
  }
  if (guard_.Ok() && guard_.Write(adding, static_cast<std::size_t>(end - begin), [&] {
        calls();
        Part& done = parts_.back();
        done.inserted = editor->SendScintilla(Sci::SCI_GETLENGTH) - done.lengthBefore +
                        static_cast<long>(done.removed.size());
      }))
    return true;
  TakeBackBroken();
  return false;
}

void NcDocument::Write::TakeBackBroken() {
  QsciScintilla* const editor = Editor();
  if (!editor || !guard_.TextBroken()) return;  // Undo takes the write back whole
  const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
  std::string text;
  try {
    text.assign(EditorRangeBytes(editor, 0, length));
    // The last part may have stopped between taking its range out and
    // putting its bytes in; the ones before it are whole.
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) {
      const auto at = static_cast<std::size_t>(part->begin);
      const long removed = static_cast<long>(part->removed.size());
      const long now = static_cast<long>(text.size());
      if (part->inserted >= 0) {
        text.replace(at, static_cast<std::size_t>(part->inserted), part->removed);
      } else if (now == part->lengthBefore - removed) {
        text.insert(at, part->removed);
      } else if (now != part->lengthBefore) {
        // Cut off inside its insert: the bytes before the range, its old
        // bytes, and the text after what went in.
        const long tail = part->lengthBefore - part->begin - removed;
        text = text.substr(0, at) + part->removed + text.substr(text.size() - tail);
      }
    }
    // Memory ran out in the write's own first mark, a character put in and
    // taken out again at the caret.
    if (parts_.empty() && static_cast<long>(text.size()) == lengthAtStart_ + 1)
      text.erase(static_cast<std::size_t>(caretAtStart_), 1);
  } catch (const std::exception&) {
    // No room to make the text before (or a part that cannot be told): the
    // text stays as it is, refusing changes, to be read and saved.
    guard_.TakeBack();
    return;
  }
  guard_.RestoreText(text);
}

bool NcDocument::Write::Replace(long begin, long end, std::string_view bytes) {
  QsciScintilla* const editor = Editor();
  if (!editor || !guard_.Ok()) return false;
  std::string converted;
  try {
    bytes = document_.InLineBreaks(bytes, converted);
  } catch (const std::bad_alloc&) {
    // No room for the text in the document's line breaks: the write ends
    // here, taken back whole.
    guard_.TakeBack();
    return false;
  }
  const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
  begin = std::clamp(begin, 0L, length);
  end = std::clamp(end, begin, length);
  return Change(begin, end, bytes.size(), [&] {
    editor->SendScintilla(Sci::SCI_SETTARGETSTART, static_cast<unsigned long>(begin));
    editor->SendScintilla(Sci::SCI_SETTARGETEND, static_cast<unsigned long>(end));
    editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()),
                          bytes.data());
  });
}

bool NcDocument::Write::ReplaceSelection(std::string_view bytes) {
  QsciScintilla* const editor = Editor();
  if (!editor) return false;
  const long start = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
  const long before = editor->SendScintilla(Sci::SCI_GETLENGTH);
  if (!Replace(start, end, bytes)) return false;
  const long caret = end + editor->SendScintilla(Sci::SCI_GETLENGTH) - before;
  editor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(caret), caret);
  return true;
}

bool NcDocument::Write::Run(std::size_t adding, std::size_t removing,
                            const std::function<void(QsciScintilla*)>& calls) {
  QsciScintilla* const editor = Editor();
  if (!editor) return false;
  // The calls change the selection (or, with none, what `removing` says
  // follows the caret).
  const long start = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
  const long end = std::min(std::max(editor->SendScintilla(Sci::SCI_GETSELECTIONEND),
                                     start + static_cast<long>(removing)),
                            length);
  return Change(start, end, adding, [&] { calls(editor); });
}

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
  return finalBreakDropped_ && !Bytes().empty() ? std::string_view("\r\n") : std::string_view();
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
