/*
 * Thin wrappers over Scintilla messages that convert between the editor's 0-based lines and the
 * 1-based lines the callers use. Positions are byte offsets. The file also replaces QScintilla's
 * caret report with one that does not count characters.
 */
#include "shell/ncdoc/editor_text.h"

#include <Qsci/qsciscintilla.h>

#include <memory>

namespace corvelle::ncdoc {

using Sci = QsciScintillaBase;

long EditorSend(QsciScintilla* e, unsigned int message, long wParam, long lParam) {
  return e->SendScintilla(message, static_cast<unsigned long>(wParam), lParam);
}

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

int EditorBlockCount(QsciScintilla* e) {
  const int lines = EditorLineCount(e);
  const long length = e->SendScintilla(Sci::SCI_GETLENGTH);
  // An empty document or a single line is returned as counted. Otherwise a final CR or LF removes
  // one: "G1\nG2\n" has 3 editor lines and 2 blocks.
  if (lines < 2 || length == 0) return lines;
  const auto last = static_cast<char>(
      e->SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(length - 1)));
  return last != '\n' && last != '\r' ? lines : lines - 1;
}

void EditorSelect(QsciScintilla* e, long anchor, long caret) {
  e->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}
long EditorTopLine(QsciScintilla* e) { return e->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE); }
void EditorRestoreTopLine(QsciScintilla* e, long topLine) {
  e->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(topLine));
}

// The index is the byte distance from the line start, found with two lookups instead of a walk
// through the line.
void EditorCaretLineIndex(QsciScintilla* e, int* line, int* index) {
  const long caret = e->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const long lineNumber =
      e->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
  *line = static_cast<int>(lineNumber);
  *index = static_cast<int>(
      caret - e->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lineNumber)));
}

void ReportCaretWithoutCounting(QsciScintilla* e) {
  // The disconnect fails when QScintilla's handler is already gone. A second call then returns
  // here instead of adding a second lambda.
  if (!QObject::disconnect(e, SIGNAL(SCN_UPDATEUI(int)), e, SLOT(handleUpdateUI(int)))) return;
  // Shared so every copy of the lambda sees one last-reported position. It starts at -1, so the
  // first update reports.
  auto reported = std::make_shared<long>(-1);
  QObject::connect(e, &QsciScintillaBase::SCN_UPDATEUI, e, [e, reported](int) {
    const long caret = e->SendScintilla(Sci::SCI_GETCURRENTPOS);
    // SCN_UPDATEUI also fires for scrolling and restyling; only a moved caret is reported.
    if (caret == *reported) return;
    *reported = caret;
    int line = 0, index = 0;
    EditorCaretLineIndex(e, &line, &index);
    emit e->cursorPositionChanged(line, index);
  });
}

}  // namespace corvelle::ncdoc
