#pragma once
// Lines, positions and the view of a QScintilla editor (its bytes come from
// the editor adapter, appcore/editor_bytes.h).
#include "appcore/editor_bytes.h"

class QsciScintilla;

namespace corvelle::ncdoc {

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
