#pragma once
// The keys of a document's editor. The editor component keeps only caret
// movement and selection for itself (Alt+Shift with the arrows selects a
// rectangle, Insert switches overtype); every key that changes the text is
// a command of the document window, which writes through the guarded write
// like its menu item (see typing_commands.h and clipboard_commands.h). Keys
// the program gives no meaning (the component's own lower and upper case,
// duplicate, cut, swap and delete line, zoom, ...) do nothing.
//
//   key                                   command
//   Ctrl+Z                                Undo
//   Ctrl+Y, Ctrl+Shift+Z                  Redo
//   Ctrl+X, Shift+Del                     Cut
//   Ctrl+C, Ctrl+Ins                      Copy
//   Ctrl+V, Shift+Ins                     Paste
//   Del                                   Delete (the selection, or the
//                                         character at the caret)
//   Backspace                             Delete with a selection, else the
//                                         character before the caret
//   Ctrl+Backspace, Ctrl+Del              the word before, the word after
//   a typed character, Enter, Tab         the key's text (at the caret, in
//                                         place of the selection, or of each
//                                         line's piece of a rectangle)
//   Tab over a selection of lines         indent them
//   Shift+Tab                             outdent the selected lines (or
//                                         the caret's line)
#include <string>

class QKeyEvent;
class QsciScintilla;

namespace corvelle::ncdoc {

// Strips the component's key map down to caret movement and selection.
void KeepTypingAndCaretKeys(QsciScintilla* editor);

enum class EditKey {
  None,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  Delete,
  DeleteBack,
  DeleteWordBefore,
  DeleteWordAfter,
  Type,
  Indent,
  Outdent,
  Nothing
};

// Where a key meets the text.
struct KeyPlace {
  // The selection holds text (a rectangle of no width holds none).
  bool selection = false;
  // The selection runs over several lines and is no rectangle.
  bool lines = false;
  // The key is in the component's key map (caret movement, selection).
  bool componentKey = false;
};

// The command a key stands for: None for the component's own key (caret
// movement, selection), Nothing for a chord with Ctrl or Alt that no one
// gives a meaning (the component would type its letter).
EditKey EditKeyOf(const QKeyEvent& key, const KeyPlace& place);
// Where `key` meets `editor`'s text now.
KeyPlace KeyPlaceOf(QsciScintilla* editor, const QKeyEvent& key);

// The bytes a typed key puts in (`Type`): Enter a line break, Tab a tab,
// else its 8-bit text, in capitals with `upperCase`.
std::string TypedBytes(const QKeyEvent& key, bool upperCase);
// The key types a character (Enter and Tab type none).
bool TypesCharacter(const QKeyEvent& key);

}  // namespace corvelle::ncdoc
