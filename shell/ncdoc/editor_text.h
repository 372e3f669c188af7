#pragma once
// Reading a QScintilla editor's bytes without copying them.
#include <string_view>

class QsciScintilla;

namespace corvelle::ncdoc {

// The editor's whole text as one view into its buffer (valid until the next
// change of the text).
std::string_view EditorTextView(QsciScintilla* editor);

// 1-based line of a byte position, and the reverse.
int EditorLineOf(QsciScintilla* editor, long position);
long EditorLineStart(QsciScintilla* editor, int line);
long EditorLineEnd(QsciScintilla* editor, int line);
int EditorLineCount(QsciScintilla* editor);

// Selects from `anchor` to `caret` and shows the caret.
void EditorSelect(QsciScintilla* editor, long anchor, long caret);
// Puts the view's first line back (0-based, as the editor reports it).
void EditorRestoreTopLine(QsciScintilla* editor, long topLine);
long EditorTopLine(QsciScintilla* editor);

}  // namespace corvelle::ncdoc
