#pragma once
// The keys of a document's editor. The editor component keeps only typing,
// caret movement and selection for itself; every other key that changes
// the text is a command of the document window, which writes through the
// guarded write like its menu item. Keys the program gives no meaning (the
// component's own lower and upper case, duplicate, cut, swap and delete
// line, redo, zoom, ...) do nothing.
//
//   key                                   command
//   Ctrl+Z                                Undo
//   Ctrl+X, Shift+Del                     Cut
//   Ctrl+C, Ctrl+Ins                      Copy
//   Ctrl+V, Shift+Ins                     Paste
//   Del                                   Delete (the selection, or the
//                                         character at the caret)
//   Backspace with a selection            Delete
//   a typed character, Enter or Tab       the key's text in place of the
//     with a selection                    selection
//
// Without a selection, typing, Enter, Tab and Backspace are the
// component's own: they add or take out a character at the caret.
#include <string>

class QKeyEvent;
class QsciScintilla;

namespace corvelle::ncdoc {

// Strips the component's key map down to typing, caret movement and
// selection.
void KeepTypingAndCaretKeys(QsciScintilla* editor);

enum class EditKey { None, Undo, Cut, Copy, Paste, Delete, TypeOverSelection, Nothing };

// The command a key stands for: None for the component's own key (typing,
// caret movement, selection), Nothing for a chord with Ctrl or Alt that no
// one gives a meaning (the component would type its letter). `selection`:
// the editor holds one; `componentKey`: the key is in its key map.
EditKey EditKeyOf(const QKeyEvent& key, bool selection, bool componentKey);
// The key is in the editor's key map.
bool IsComponentKey(QsciScintilla* editor, const QKeyEvent& key);

// The bytes a key typed over a selection puts in (`TypeOverSelection`):
// Enter a line break, Tab a tab, else its 8-bit text.
std::string TypedBytes(const QKeyEvent& key);

}  // namespace corvelle::ncdoc
