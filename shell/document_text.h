#pragma once
// Routines over a document's text that many windows share: the editor's bytes,
// the selection, the undo buffer, the wait cursor and the path shortening of
// hints and recent-file entries.
#include <QString>
#include <string>
#include <string_view>

// The editor's bytes (EditorBytes, SetEditorBytes, the selection) and its
// quiet edit notifications come from the one editor adapter.
#include "appcore/editor_bytes.h"

class QsciScintilla;

namespace corvelle {

void SetHourglassCursor();
void RestoreDefaultCursor();

void ResetUndoBuffer(QsciScintilla* editor);

// 1-based position of `sub` in `text` at or after `start` (below 1 counts as
// 1); 0 when not found and whenever `start` is not below the text's length.
int PosFrom(int start, const QString& text, const QString& sub);

// A path longer than `maximum`: its first three characters, "..." and the
// tail from the first folder separator at or after length + 6 - maximum.
QString ShortenPath(const QString& path, int maximum);

}  // namespace corvelle
