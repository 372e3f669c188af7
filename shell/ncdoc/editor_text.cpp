#include "shell/ncdoc/editor_text.h"

#include <Qsci/qsciscintilla.h>

namespace corvelle::ncdoc {

using Sci = QsciScintillaBase;

int EditorLineOf(QsciScintilla* e, long position) {
  return static_cast<int>(
             e->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position))) +
         1;
}
long EditorLineStart(QsciScintilla* e, int line) {
  return e->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
}
long EditorLineEnd(QsciScintilla* e, int line) {
  return e->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line - 1));
}
int EditorLineCount(QsciScintilla* e) {
  return static_cast<int>(e->SendScintilla(Sci::SCI_GETLINECOUNT));
}

void EditorSelect(QsciScintilla* e, long anchor, long caret) {
  e->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}
long EditorTopLine(QsciScintilla* e) { return e->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE); }
void EditorRestoreTopLine(QsciScintilla* e, long topLine) {
  e->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(topLine));
}

}  // namespace corvelle::ncdoc
