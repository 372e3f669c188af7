#pragma once
// The bytes of a QScintilla editor in 8-bit mode: documents are Windows-1252
// text, so they go in and out as bytes, never through a QString.
#include <string>
#include <string_view>
#include <vector>

class QsciScintilla;

namespace corvelle {

// Puts the editor in 8-bit mode (no UTF-8, no code page).
void SetEightBitMode(QsciScintilla* editor);

// Replaces the whole text.
void SetEditorBytes(QsciScintilla* editor, std::string_view text);

// A copy of the editor's text with one view per editor line (line ends left out).
struct EditorSnapshot {
  std::string Text;
  std::vector<std::string_view> Lines;
};
EditorSnapshot TakeEditorSnapshot(const QsciScintilla* editor);

// The selected bytes (empty without a selection).
std::string SelectedBytes(const QsciScintilla* editor);

// Inserts bytes in place of the selection (or at the caret).
void ReplaceSelectionBytes(QsciScintilla* editor, std::string_view text);

// Selects the first `columns` characters of 0-based line `line` (the whole
// line when it is shorter or `columns` is negative), caret at the line's start.
void SelectLineStart(QsciScintilla* editor, int line, int columns = -1);

}  // namespace corvelle
