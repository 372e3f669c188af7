#pragma once
// Edit > Cut, Copy, Paste and Delete on a document's editor. The editor's own
// operations keep large documents fast (measured by bench_ncdoc: well under
// 100 ms for half a megabyte in a 20 MB program), so every size takes the
// same path and gives the same text, with undo kept.
class QsciScintilla;

namespace corvelle::ncdoc {

enum class CutMode { Delete = 0, Cut = 1 };

void CopySelection(QsciScintilla* editor);
// Cut moves the selection to the clipboard (nothing without a selection);
// Delete removes the selection, or the character at the caret without one.
void CutOrDeleteSelection(QsciScintilla* editor, CutMode mode);
// Replaces the selection with the clipboard's text; nothing when the
// clipboard holds no text.
void PasteClipboard(QsciScintilla* editor);

}  // namespace corvelle::ncdoc
