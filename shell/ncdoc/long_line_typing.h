#pragma once
// Typing on a line of megabytes (a CAM program written without line breaks).
// The editor lays out a changed line whole, once to bring the caret into view
// and, when the colouring then changes the new character's colour, once more
// to paint it. For a plain character typed on such a line the editor here
// inserts it, colours it and only then brings the caret into view, so the
// line is laid out once a key, and the caret's line keeps its layout while
// the window is drawn. Short lines take the editor's own path.
class QsciScintilla;

namespace corvelle::ncdoc {

// Installs the typing path on `editor`. Install it before any other key
// filter of the editor: filters installed later see the key first (the
// upper-case option replaces the key before it reaches this path).
void InstallLongLineTyping(QsciScintilla* editor);

// Types `ch` (printable ASCII) at the caret the same way when it stands
// alone on a long line (no selection, inserting, the text editable); false,
// with nothing typed, anywhere else. The document window types its keys
// through this inside its guarded write.
bool TypeOnLongLine(QsciScintilla* editor, char ch);

}  // namespace corvelle::ncdoc
