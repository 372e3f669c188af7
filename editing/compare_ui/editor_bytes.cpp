/*
 * Moves raw bytes into and out of QScintilla editors through Scintilla messages, so document text
 * never passes through a QString conversion. Loading clears the editor and appends the bytes with
 * the read-only flag lifted and then restored. Snapshots copy the whole buffer once and cut
 * per-line views from that copy. The selection helpers index Scintilla's character buffer directly
 * with Scintilla positions, which count bytes.
 */
#include "editing/compare_ui/editor_bytes.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace corvelle {

// Code page 0 makes Scintilla treat each byte as one character, so carets and selections step byte
// by byte.
void SetEightBitMode(QsciScintilla* editor) {
  editor->setUtf8(false);
  editor->SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, 0ul, 0l);
}

void SetEditorBytes(QsciScintilla* editor, std::string_view text) {
  // A read-only editor refuses modifications, so the flag is lifted for the reload and put back
  // exactly as it was.
  const bool readOnly = editor->isReadOnly();
  editor->setReadOnly(false);
  editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  // An empty text leaves the editor just cleared. APPENDTEXT takes an explicit length, so zero
  // bytes inside the text are kept.
  if (!text.empty())
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()),
                          text.data());
  editor->setReadOnly(readOnly);
}

EditorSnapshot TakeEditorSnapshot(const QsciScintilla* editor) {
  EditorSnapshot snap;
  // SCI_GETCHARACTERPOINTER gives the buffer as one contiguous block. It is copied into snap.Text,
  // and the line views are cut from that copy rather than from the editor.
  const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const auto* data =
      static_cast<const char*>(editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  if (data != nullptr && length > 0) snap.Text.assign(data, static_cast<std::size_t>(length));
  const int lines = editor->lines();
  snap.Lines.reserve(static_cast<std::size_t>(lines));
  for (int i = 0; i < lines; ++i) {
    const long start =
        editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(i));
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                           static_cast<unsigned long>(i));
    // Both ends are clamped to the copied length, and the end is kept at least at the start, so a
    // view never passes the copy. Example: a first line "G1 X5\r\n" gives start 0 and end 5, so
    // the view is "G1 X5" without its line break.
    const std::size_t from = std::min(static_cast<std::size_t>(start), snap.Text.size());
    const std::size_t to = std::min(static_cast<std::size_t>(std::max(start, end)), snap.Text.size());
    snap.Lines.emplace_back(snap.Text.data() + from, to - from);
  }
  return snap;
}

std::string SelectedBytes(const QsciScintilla* editor) {
  const long start = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
  if (end <= start) return {};
  const auto* data =
      static_cast<const char*>(editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  if (data == nullptr) return {};
  return std::string(data + start, static_cast<std::size_t>(end - start));
}

// With no selection, start equals end, so the target is empty and the bytes are simply inserted at
// the caret. The caret then sits just after the inserted bytes with nothing selected: start 10
// plus 4 bytes puts it at 14.
void ReplaceSelectionBytes(QsciScintilla* editor, std::string_view text) {
  const long start = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
  editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(start));
  editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(end));
  editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()),
                        text.data());
  const long caret = start + static_cast<long>(text.size());
  editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(caret), caret);
}

void SelectLineStart(QsciScintilla* editor, int line, int columns) {
  const long start =
      editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                   static_cast<unsigned long>(line));
  // Example: a line from 100 to 150 with columns 20 selects 100 to 120. With columns -1 it selects
  // 100 to 150.
  if (columns >= 0) end = std::min(end, start + columns);
  // The anchor at the end and the caret at the start keep the line's
  // beginning in view.
  editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(end), start);
  editor->ensureLineVisible(line);
}

}  // namespace corvelle
