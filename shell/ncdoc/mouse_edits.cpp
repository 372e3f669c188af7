#include "shell/ncdoc/mouse_edits.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <new>

#include "appcore/editor_bytes.h"
#include "ncmodel/line_break_form.h"
#include "platform/busy_cursor.h"
#include "shell/ncdoc/clipboard_commands.h"
#include "shell/ncdoc/nc_document.h"

namespace corvelle::ncdoc {
using platform::BusyCursor;
using Sci = QsciScintillaBase;

namespace {

constexpr char kDraggedSelectionFormat[] = "application/x-corvelle-dragged-selection";

// Which selection of which document a drag carries: the process, the
// document and the selection's bytes.
QByteArray SelectionMark(const NcDocument& document, long begin, long end) {
  return QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
         QByteArray::number(reinterpret_cast<quintptr>(&document)) + ' ' +
         QByteArray::number(static_cast<qlonglong>(begin)) + ' ' +
         QByteArray::number(static_cast<qlonglong>(end));
}

struct Selection {
  long begin = 0;
  long end = 0;
  bool onePiece = false;
};

Selection SelectionOf(QsciScintilla* editor) {
  const bool onePiece = editor->SendScintilla(Sci::SCI_GETSELECTIONS) == 1 &&
                        editor->SendScintilla(Sci::SCI_GETSELECTIONMODE) == Sci::SC_SEL_STREAM;
  return {editor->SendScintilla(Sci::SCI_GETSELECTIONSTART),
          editor->SendScintilla(Sci::SCI_GETSELECTIONEND), onePiece};
}

long Length(QsciScintilla* editor) { return editor->SendScintilla(Sci::SCI_GETLENGTH); }

void Select(QsciScintilla* editor, long anchor, long caret) {
  editor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

// `make`'s bytes in `bytes`; false when there was no memory for them.
template <typename Make>
bool MadeWithinMemory(std::string& bytes, Make&& make) {
  try {
    bytes = make();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

std::string TransferredBytes(const QMimeData& data) {
  // The editor's own Copy writes its bytes as Latin-1 characters. Line
  // breaks of every form come in as CR LF, which the document's write puts
  // in its own form, as Paste does.
  const QByteArray bytes = data.text().toLatin1();
  return WithLineBreaks(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        LineBreakForm::CrLf);
}

QMimeData* DraggedSelection(const NcDocument& document) {
  QsciScintilla* editor = document.View();
  if (!editor) return nullptr;
  const Selection selection = SelectionOf(editor);
  if (!selection.onePiece || selection.begin >= selection.end) return nullptr;
  const std::string_view bytes = EditorRangeBytes(editor, selection.begin, selection.end);
  auto* data = new QMimeData;
  data->setText(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
  data->setData(kDraggedSelectionFormat, SelectionMark(document, selection.begin, selection.end));
  return data;
}

Dropped DropText(NcDocument& document, const QMimeData& data, long at, bool move) {
  QsciScintilla* editor = EditableView(document);
  if (!editor) return Dropped::Nothing;
  const Selection selection = SelectionOf(editor);
  const bool own =
      selection.onePiece && selection.begin < selection.end &&
      data.data(kDraggedSelectionFormat) == SelectionMark(document, selection.begin, selection.end);
  at = std::clamp(at, 0L, Length(editor));
  if (own && at >= selection.begin && at <= selection.end &&
      (move || (at > selection.begin && at < selection.end))) {
    // Onto itself: nothing moves.
    editor->SendScintilla(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(at));
    return Dropped::WithinText;
  }
  BusyCursor busy;
  std::string bytes;
  if (!MadeWithinMemory(bytes, [&] {
        return own ? std::string(EditorRangeBytes(editor, selection.begin, selection.end))
                   : TransferredBytes(data);
      }))
    return Dropped::OutOfMemory;
  if (bytes.empty()) return Dropped::Nothing;
  const bool moving = own && move;
  const long removed = moving ? selection.end - selection.begin : 0;
  const long lengthBefore = Length(editor);
  bool ok = false;
  {
    NcDocument::Write write(document, {.oneUndoStep = true});
    if (moving) {
      // Taken out first: a place behind the selection moves up by its length.
      if (at > selection.begin) at -= removed;
      ok = write.Replace(selection.begin, selection.end, {}) && write.Replace(at, at, bytes);
    } else {
      ok = write.Replace(at, at, bytes);
    }
    // The moved or copied text stays selected, to be dragged on; a
    // selection is offered to the display at once, a copy of it made for
    // that: memory running out there takes the drop back too. Dropped from
    // elsewhere, the caret stands behind it, as after a paste.
    ok = ok && write.Within([&](QsciScintilla* view) {
      const long behind = at + Length(view) - lengthBefore + removed;
      if (own)
        Select(view, at, behind);
      else
        view->SendScintilla(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(behind));
    });
  }
  if (!ok) return Dropped::OutOfMemory;
  return own ? Dropped::WithinText : Dropped::Inserted;
}

bool RemoveDraggedOut(NcDocument& document, long begin, long end) {
  QsciScintilla* editor = EditableView(document);
  if (!editor || begin >= end) return true;
  const Selection selection = SelectionOf(editor);
  if (selection.begin != begin || selection.end != end) return true;
  NcDocument::Write write(document, {.oneUndoStep = true});
  return write.Replace(begin, end, {});
}

bool PasteSelectionAt(NcDocument& document, long at) {
  QsciScintilla* editor = document.View();
  if (!editor) return true;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
  // Read before the caret moves: the primary selection may be this text's own.
  std::string bytes;
  if (data && data->hasText() &&
      !MadeWithinMemory(bytes, [data] { return TransferredBytes(*data); }))
    return false;
  editor->SendScintilla(Sci::SCI_SETEMPTYSELECTION,
                        static_cast<unsigned long>(std::clamp(at, 0L, Length(editor))));
  if (bytes.empty() || !EditableView(document)) return true;
  BusyCursor busy;
  NcDocument::Write write(document, {.oneUndoStep = true});
  return write.ReplaceSelection(bytes);
}

}  // namespace corvelle::ncdoc
