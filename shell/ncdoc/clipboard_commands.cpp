#include "shell/ncdoc/clipboard_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "appcore/checkpoint.h"
#include "platform/busy_cursor.h"
#include "shell/ncdoc/nc_document.h"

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
  NcDocument::Write write(document, {.oneUndoStep = true});
  // Asked of the editor itself: QsciScintilla's own flag follows the
  // selection only once the editor's notifications have been delivered.
  if (editor->SendScintilla(Sci::SCI_GETSELECTIONEMPTY)) {
    // As the Del key; a cut without a selection does nothing.
    if (mode == CutMode::Cut) return true;
    const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long next =
        editor->SendScintilla(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(caret));
    return write.Run(0, static_cast<std::size_t>(next - caret),
                     [](QsciScintilla* e) { e->SendScintilla(Sci::SCI_CLEAR); });
  }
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
  // The clipboard's text as the editor takes it: one byte a character, a
  // line break may become two.
  const QString text = data->text();
  const std::size_t adding = static_cast<std::size_t>(text.size() + text.count('\n'));
  NcDocument::Write write(document, {.oneUndoStep = true});
  return write.Run(adding, SelectedLength(editor), [](QsciScintilla* e) { e->paste(); });
}

bool UndoLastStep(NcDocument& document) {
  QsciScintilla* editor = EditableView(document);
  if (!editor || !editor->isUndoAvailable()) return true;
  BusyCursor busy;
  // What a step puts back is known only as it runs: the text is kept beside.
  NcDocument::Write write(document, {});
  return write.RunWhole([](QsciScintilla* e) { e->SendScintilla(Sci::SCI_UNDO); });
}

bool TypeOverSelection(NcDocument& document, std::string_view text) {
  if (!EditableView(document)) return true;
  NcDocument::Write write(document, {.oneUndoStep = true});
  return write.ReplaceSelection(text);
}

}  // namespace corvelle::ncdoc
