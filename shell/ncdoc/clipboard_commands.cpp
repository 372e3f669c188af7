#include "shell/ncdoc/clipboard_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "appcore/checkpoint.h"
#include "platform/busy_cursor.h"

namespace corvelle::ncdoc {
using platform::BusyCursor;

void CopySelection(QsciScintilla* editor) {
  if (editor) editor->copy();
}

void CutOrDeleteSelection(QsciScintilla* editor, CutMode mode) {
  SetCheckpoint(10113);
  if (!editor) return;
  // Asked of the editor itself: QsciScintilla's own flag follows the
  // selection only once the editor's notifications have been delivered.
  if (editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEMPTY)) {
    // As the Del key; a cut without a selection does nothing.
    if (mode == CutMode::Delete) editor->SendScintilla(QsciScintillaBase::SCI_CLEAR);
    return;
  }
  BusyCursor busy;
  if (mode == CutMode::Cut) {
    editor->cut();
  } else {
    editor->removeSelectedText();
  }
}

void PasteClipboard(QsciScintilla* editor) {
  SetCheckpoint(10114);
  if (!editor) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return;
  BusyCursor busy;
  editor->paste();
}

}  // namespace corvelle::ncdoc
