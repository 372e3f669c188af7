#pragma once
#include <string_view>

// Edit > Undo, Cut, Copy, Paste and Delete on a document, and a key typed
// over a selection. The editor's own
// operations keep large documents fast (measured by bench_ncdoc: well under
// 100 ms for half a megabyte in a 20 MB program), so every size takes the
// same path and gives the same text, with undo kept. Each change is a write
// into the document (see NcDocument::Write): all or nothing.
class QsciScintilla;

namespace corvelle {
class NcDocument;
}

namespace corvelle::ncdoc {

// The editor a change of the document goes through, or null when the text
// takes none now (no view, read-only, or a write open in it).
QsciScintilla* EditableView(const NcDocument& document);

enum class CutMode { Delete = 0, Cut = 1 };

void CopySelection(QsciScintilla* editor);
// Cut moves the selection to the clipboard (nothing without a selection);
// Delete removes the selection, or the character at the caret without one.
// Nothing in a text that refuses edits or while a write is open in it.
// False when memory ran out: the text is then as it was.
bool CutOrDeleteSelection(NcDocument& document, CutMode mode);
// Replaces the selection with the clipboard's text (a rectangle the editor
// copied goes in as a rectangle, see PasteRectangle); nothing when the
// clipboard holds no text, the text refuses edits or a write is open in it.
// The clipboard is read once. False when memory ran out: the text is then
// as it was.
bool PasteClipboard(NcDocument& document);
// Takes the last step back (with the step before it when the last goes on
// from it: a word typed on over a selection); nothing without one, in a
// text that refuses edits or while a write is open in it. False when memory
// ran out: the text is then as it was.
bool UndoLastStep(NcDocument& document);
// Takes forward again what the last Undo took back; the same conditions.
bool RedoStep(NcDocument& document);
// A key's text (line breaks put in the document's form) in place of the
// selection, one step for Undo; the same conditions.
bool TypeOverSelection(NcDocument& document, std::string_view text);

}  // namespace corvelle::ncdoc
