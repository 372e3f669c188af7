#include "shell/ncdoc/clipboard_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <string>
#include <vector>

#include "appcore/checkpoint.h"
#include "platform/busy_cursor.h"
#include "shell/ncdoc/mouse_edits.h"
#include "shell/ncdoc/nc_document.h"
#include "shell/ncdoc/paste_shapes.h"
#include "shell/ncdoc/typing_commands.h"

namespace corvelle::ncdoc {
using platform::BusyCursor;
using Sci = QsciScintillaBase;

QsciScintilla* EditableView(const NcDocument& document) {
  QsciScintilla* editor = document.View();
  // The write lifts read-only for its length: the text's own state decides first.
  if (!editor || editor->isReadOnly() || document.RefusesEdits() || document.Writing())
    return nullptr;
  return editor;
}

namespace {

std::size_t SelectedLength(QsciScintilla* editor) {
  const long start = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
  return static_cast<std::size_t>(std::max(end - start, 0L));
}

}  // namespace

void CopySelection(QsciScintilla* editor) {
  if (editor) editor->copy();
}

bool CutOrDeleteSelection(NcDocument& document, CutMode mode) {
  SetCheckpoint(10113);
  QsciScintilla* editor = EditableView(document);
  if (!editor) return true;
  // Asked of the editor itself: QsciScintilla's own flag follows the
  // selection only once the editor's notifications have been delivered.
  if (editor->SendScintilla(Sci::SCI_GETSELECTIONEMPTY)) {
    // As the Del key; a cut without a selection does nothing.
    return mode == CutMode::Cut || DeleteForward(document);
  }
  NcDocument::Write write(document, {.oneUndoStep = true});
  BusyCursor busy;
  return write.Run(0, SelectedLength(editor), [mode](QsciScintilla* e) {
    if (mode == CutMode::Cut) {
      e->cut();
    } else {
      e->removeSelectedText();
    }
  });
}

bool PasteClipboard(NcDocument& document) {
  SetCheckpoint(10114);
  QsciScintilla* editor = EditableView(document);
  if (!editor) return true;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return true;
  BusyCursor busy;
  // The clipboard's text is asked of its owner once (a large one is copied
  // between the programs at every asking), as the editor's own Copy gave it.
  const bool rectangle = IsRectangleCopy(*data);
  const std::string bytes = TransferredBytes(*data);
  if (bytes.empty()) return true;
  return rectangle ? PasteRectangle(document, bytes) : PasteText(document, bytes);
}

bool UndoLastStep(NcDocument& document) {
  QsciScintilla* editor = EditableView(document);
  if (!editor || !editor->isUndoAvailable()) return true;
  std::vector<int>& together = document.UndoneTogether();
  // Nothing left to redo: whatever was undone before is out of reach.
  if (!editor->isRedoAvailable()) together.clear();
  together.reserve(together.size() + 1);
  BusyCursor busy;
  int steps = 0;
  bool ok = false;
  {
    NcDocument::Write write(document, {});
    ok = write.Undo(&steps);
  }
  if (ok)
    together.push_back(steps);
  else
    together.clear();
  return ok;
}

bool RedoStep(NcDocument& document) {
  QsciScintilla* editor = EditableView(document);
  if (!editor) return true;
  std::vector<int>& together = document.UndoneTogether();
  if (!editor->isRedoAvailable()) {
    together.clear();
    return true;
  }
  // What one Undo took back together comes forward together.
  const int steps = together.empty() ? 1 : together.back();
  if (!together.empty()) together.pop_back();
  BusyCursor busy;
  NcDocument::Write write(document, {});
  if (write.Redo(steps)) return true;
  together.clear();
  return false;
}

bool TypeOverSelection(NcDocument& document, std::string_view text) {
  if (!EditableView(document)) return true;
  NcDocument::Write write(document, {.oneUndoStep = true});
  return write.ReplaceSelection(text);
}

}  // namespace corvelle::ncdoc
