#pragma once
// The accessible interface of the program's editors. Qt builds a widget's
// accessible interface as soon as the widget is shown, screen reader or not,
// and the editor control's own interface counts characters from the start of
// the document on every caret move: milliseconds per key at the top of a
// large program, a tenth of a second in its middle. Documents are 8-bit text,
// so a character offset is a byte position and this interface answers
// without counting.
class QsciScintilla;

namespace corvelle {

// Installs the factory that gives every QsciScintilla this interface; once
// per process, before the first editor is shown (later calls do nothing).
// Runs by itself when the application object is built in any program that
// links this unit, and SetEightBitMode calls it too.
void InstallEditorAccessibility();

}  // namespace corvelle
