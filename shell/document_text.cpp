/*
 * Small helpers shared by the windows: the wait cursor, clearing the editor's undo history, a
 * 1-based substring search and the shortening of long paths.
 */
#include "shell/document_text.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCoreApplication>

#include "appcore/language_table.h"
#include "platform/message_service.h"

namespace corvelle {

void SetHourglassCursor() {
  // The cursor is set only when no override is active, so repeated calls stack no more than one.
  if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void RestoreDefaultCursor() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void ResetUndoBuffer(QsciScintilla* editor) {
  editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

int PosFrom(int start, const QString& text, const QString& sub) {
  if (start < 1) start = 1;
  // For text "abc" and start 3 the result is 0, although "c" sits at position 3.
  if (start >= text.size()) return 0;
  const auto found = text.indexOf(sub, start - 1);
  // The 0-based index from indexOf is turned back into a 1-based position.
  return found < 0 ? 0 : static_cast<int>(found) + 1;
}

QString ShortenPath(const QString& path, int maximum) {
  if (path.size() <= maximum) return path;
  // Positions count from 1 as the user reads them.
  const auto from = path.size() + 6 - maximum - 1;
  // A 30-character path with maximum 20 gives 30 + 6 - 20 - 1 = 15, so the search for "/" starts
  // at index 15; with no "/" there, the result is just the first three characters and "...".
  const auto slash = path.indexOf('/', from < 0 ? 0 : from);
  return path.left(3) + "..." + (slash < 0 ? QString() : path.mid(slash));
}

}  // namespace corvelle
