#pragma once
// Lines, positions and the view of a QScintilla editor (its bytes come from
// the editor adapter, appcore/editor_bytes.h).
#include "appcore/editor_bytes.h"

class QsciScintilla;

namespace corvelle::ncdoc {

// A message to the editor component with numbers for its two arguments.
long EditorSend(QsciScintilla* editor, unsigned int message, long wParam = 0, long lParam = 0);

// 1-based line of a byte position, and the reverse.
int EditorLineOf(QsciScintilla* editor, long position);
long EditorLineStart(QsciScintilla* editor, int line);
long EditorLineEnd(QsciScintilla* editor, int line);
int EditorLineCount(QsciScintilla* editor);

// The program's blocks as a user counts them: the empty text behind a final
// line break is no block (a program of 16,562 lines ending in a break has
// 16,562, wherever the caret stands).
int EditorBlockCount(QsciScintilla* editor);

// Selects from `anchor` to `caret` and shows the caret.
void EditorSelect(QsciScintilla* editor, long anchor, long caret);
// Puts the view's first line back (0-based, as the editor reports it).
void EditorRestoreTopLine(QsciScintilla* editor, long topLine);
long EditorTopLine(QsciScintilla* editor);

// The caret's 0-based line and its index in that line, as getCursorPosition
// gives them but without counting the line's characters one by one: in the
// editor's 8-bit mode a character is a byte. A key at the end of a line of
// megabytes must not pay for the line.
void EditorCaretLineIndex(QsciScintilla* editor, int* line, int* index);

// QScintilla reports every caret move with the caret's column counted from
// the start of the line, which on a line of megabytes cost more than the key
// itself. The editor reports it from EditorCaretLineIndex instead. Brace
// matching, which rode on the same report, is not used by document editors.
void ReportCaretWithoutCounting(QsciScintilla* editor);

}  // namespace corvelle::ncdoc
