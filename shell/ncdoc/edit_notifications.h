#pragma once
// QScintilla (2.13) answers every inserted or deleted text with an
// accessibility event whose offset it counts from the start of the document,
// even when no accessibility client listens: each keystroke, cut or paste in
// the middle of a 100 MB program then costs about half a second. Turning off
// the editor's text-change notifications removes that cost.
class QsciScintilla;

namespace corvelle::ncdoc {

// Stops the editor's insert/delete notifications (the editor still styles,
// marks, undoes and reports its modified state through modificationChanged).
// The editor no longer emits textChanged or linesChanged: a window that needs
// to react to edits should use modificationChanged, cursorPositionChanged or
// SCN_UPDATEUI instead.
void LimitEditNotifications(QsciScintilla* editor);

}  // namespace corvelle::ncdoc
