#pragma once
// The mouse's ways of changing a document: a text dropped into it (from
// another window or program), its own selection dragged to a new place or
// out of it, and X11's middle-click paste of the primary selection. Each
// change is one write into the document (see NcDocument::Write): one step
// for Undo, all or nothing. Nothing changes in a text that refuses edits
// or while a write is open in it.
#include <string>

class QMimeData;

namespace corvelle {
class NcDocument;
}

namespace corvelle::ncdoc {

// The bytes a text from the clipboard or a drag puts in: one a character,
// as the editor's own Paste takes them (what its Copy gave comes back
// byte for byte), every line break as CR LF.
std::string TransferredBytes(const QMimeData& data);

// What a drag of the document's selection carries: its text as Copy gives
// it, and which selection of which document it is, so that a drop back
// into the same text moves it. Null without a selection of one piece.
QMimeData* DraggedSelection(const NcDocument& document);

// What a drop did to the text.
enum class Dropped {
  // Nothing: the text takes no change now, or the drop holds no text.
  Nothing,
  // The dropped text went in: a drag that moves it takes it out where it
  // came from.
  Inserted,
  // The document's own selection was moved or copied, or left where it
  // was: there is nothing for the drag to take out.
  WithinText,
  // Memory ran out: the text is as it was.
  OutOfMemory,
};
// A text dropped at byte `at` of the document's view goes in there, the
// caret then behind it. The document's own dragged selection (see
// DraggedSelection) is moved there with `move`, or copied, and stays
// selected; dropped onto itself it stays where it is and the caret goes to
// `at`.
Dropped DropText(NcDocument& document, const QMimeData& data, long at, bool move);

// A drag moved bytes [begin, end) (the selection when it began) to another
// window or program: they leave the text, when it still holds them
// selected. False when memory ran out: the text is then as it was.
bool RemoveDraggedOut(NcDocument& document, long begin, long end);

// X11's middle-click: the primary selection's text at byte `at`, the caret
// then behind it (the caret goes to `at` also when nothing can be pasted).
// False when memory ran out: the text is then as it was.
bool PasteSelectionAt(NcDocument& document, long at);

}  // namespace corvelle::ncdoc
