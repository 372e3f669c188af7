#pragma once
// The keys that change a document's text besides the clipboard's (see
// clipboard_commands.h): a typed key at the caret, over a selection or over
// a rectangle, Backspace, the word keys, and Tab and Shift+Tab over lines.
// Each is a write into the document (see NcDocument::Write), all or
// nothing, so that memory running short inside the editor component leaves
// the text as it was. Keys typed at the caret are no step of their own:
// the editor puts a word typed on in one step, as it always did. None
// changes a text that refuses edits or while a write is open in it.
//
//   key                           no selection         selection        rectangle
//   a character, Enter, Tab       at the caret         in its place     each line's piece
//   Backspace                     the one before       (Delete)         before each caret
//   Ctrl+Backspace, Ctrl+Del      to the word's edge   (Delete)         (Delete)
//   Tab over several lines        -                    indent           indent
//   Shift+Tab                     outdent the line     outdent          outdent
//
// A rectangle of no width types on every line; Enter over a rectangle
// takes each line's piece out and breaks the caret's line only.
#include <string_view>

namespace corvelle {
class NcDocument;
}

namespace corvelle::ncdoc {

// A key's bytes (line breaks put in the document's form) as the table above
// says; `character`: a printable character, which overtypes the one at the
// caret while the editor overtypes (Enter and Tab never do). A word typed
// on after its first character replaced a selection or a rectangle's
// pieces is one step for Undo with that first character. False when memory
// ran out: the text is then as it was.
bool TypeKey(NcDocument& document, std::string_view bytes, bool character);

// Backspace without a selection: the character before the caret (a CR LF
// line break whole), or before each caret of a rectangle of no width, on
// its own line.
bool DeleteBackward(NcDocument& document);

// Del without a selection: the character after the caret (a CR LF line
// break whole), or after each caret of a rectangle of no width, on its own
// line. One step.
bool DeleteForward(NcDocument& document);

// Ctrl+Backspace and Ctrl+Delete: from the caret to the start of the word
// before it, or to the start of the next word, by the editor's own word
// characters (a run of blanks goes with the word beside it), one step. A
// selection goes as with Delete.
bool DeleteWord(NcDocument& document, bool before);

// Tab over several selected lines puts a tab in front of each that holds
// text; Shift+Tab takes one blank (a tab or a space) from the front of each
// selected line, or of the caret's line, that starts with one. One step;
// the lines end up selected whole.
bool IndentLines(NcDocument& document, bool outdent);

}  // namespace corvelle::ncdoc
