#pragma once
// The Edit menu's inserts on a document editor and the marks drop-down. The
// main window's handlers (date and time, file name, block delete, the mark
// menu) call these with the active document's editor.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>
#include <functional>

#include "appcore/window_services.h"
#include "editing/engines/edit_inserts.h"

class QMenu;
class QsciScintilla;

namespace corvelle {

// The user's short date with a four-digit year, a blank and the time without
// seconds.
QString DateTimeText(const QDateTime& when, const QLocale& locale);

// What an insert did. Each goes into the document as one guarded write,
// one step for Undo: when memory runs out the document is as it was (text,
// modified mark, undo history) and the caller tells the user. A read-only
// document takes nothing.
enum class InsertOutcome { Inserted, Nothing, OutOfMemory };

// Inserts the date and time at the caret (in place of a selection).
InsertOutcome InsertDateTime(QsciScintilla* editor,
                             const QDateTime& when = QDateTime::currentDateTime(),
                             const QLocale& locale = QLocale());

// Inserts the document's path at the caret, upper-cased when typing is
// upper-cased for the document; nothing for an untitled document.
InsertOutcome InsertFileName(QsciScintilla* editor, const QString& filePath, bool upperCase);

// Block Delete: '/' in front of the caret's or the selected lines, as one
// undoable edit. Returns the number of slashes inserted, or -1 when memory
// ran out (none then).
int InsertBlockDeleteChars(QsciScintilla* editor);

// Rebuilds the drop-down: one entry per mark that exists (all ten for the
// Set kind; "&All" in addition for Clear), each entry's data its tag (the
// mark number, 10 for all). `onClick` gets the tag; with MarkMenuKind::None
// the entries do nothing.
void FillMarkMenu(QMenu* menu, MarkMenuKind kind, const std::array<bool, 10>& marks,
                  const std::function<void(int tag)>& onClick,
                  const WindowServices& services = ProgramServices());

}  // namespace corvelle
