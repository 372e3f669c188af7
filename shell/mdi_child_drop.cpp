// The mouse's writes into a document: whole program lines dropped in (a
// calculator's points) go in as blocks of their own; any other text dropped
// in, the selection dragged to a new place or out, and X11's middle-click
// paste each go through the document's guarded write, as their menu
// commands do. The editor's own handlers of these write past the guard.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <new>

#include "calculators/ui/calculator_window_support.h"
#include "platform/cp1252_codec.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/mouse_edits.h"

namespace corvelle {
namespace {

using Sci = QsciScintillaBase;

long PositionAt(QsciScintilla* editor, QPointF at) {
  return editor->SendScintilla(Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(at.x()),
                               static_cast<long>(at.y()));
}

// The text area begins behind the margins.
bool InMargin(QsciScintilla* editor, QPointF at) {
  long margins = editor->SendScintilla(Sci::SCI_GETMARGINLEFT);
  for (unsigned long m = 0; m < 5; ++m)
    margins += editor->SendScintilla(Sci::SCI_GETMARGINWIDTHN, m);
  return at.x() < margins;
}

// The editor holds a left press until it hears the button come up: a
// drag the window ran instead of the editor's own ends it where it began.
void EndPress(QsciScintilla* editor, QPoint at) {
  QMouseEvent up(QEvent::MouseButtonRelease, at, editor->viewport()->mapToGlobal(at),
                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(editor->viewport(), &up);
}

}  // namespace

bool TMDIChild::DropWholeLines(QDropEvent* drop) {
  const QMimeData* data = drop->mimeData();
  if (!data || !data->hasFormat(kWholeLinesFormat) || !data->hasText()) return false;
  if (text1->isReadOnly() || document_.Writing()) {
    drop->ignore();
    return true;
  }
  const long pos = PositionAt(text1, drop->position());
  const long line =
      text1->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
  const long lineStart =
      text1->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  std::string lines = platform::EncodeCp1252(data->text());
  if (lines.empty()) return false;
  if (lines.back() != '\n' && lines.back() != '\r') lines += "\r\n";
  // On a block's start the lines go before it; anywhere else in it, after it.
  long insertAt = lineStart;
  if (pos > lineStart) {
    const long lineCount = text1->SendScintilla(Sci::SCI_GETLINECOUNT);
    if (line + 1 < lineCount) {
      insertAt =
          text1->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
    } else {
      // The last block has no line break of its own (the file's final one is
      // kept aside until a save): the lines follow a new one, and the last
      // of them is the open one.
      insertAt = text1->SendScintilla(Sci::SCI_GETLENGTH);
      while (!lines.empty() && (lines.back() == '\n' || lines.back() == '\r')) lines.pop_back();
      lines.insert(0, "\r\n");
    }
  }
  if (!document_.ReplaceRange(insertAt, insertAt, lines)) {
    ShowOutOfMemoryForEdit();
  } else {
    text1->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(insertAt));
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  return true;
}

bool TMDIChild::DropText(QDropEvent* drop) {
  const QMimeData* data = drop->mimeData();
  // Dropped files are the editor's notice to give.
  if (!data || data->hasUrls() || !data->hasText()) return false;
  // The editor showed where the text would go; the drop is over.
  QDragLeaveEvent left;
  QCoreApplication::sendEvent(text1->viewport(), &left);
  if (text1->isReadOnly() || document_.Writing() || IsLoading()) {
    drop->ignore();
    return true;
  }
  const ncdoc::Dropped dropped = ncdoc::DropText(
      document_, *data, PositionAt(text1, drop->position()), drop->dropAction() == Qt::MoveAction);
  switch (dropped) {
    case ncdoc::Dropped::Inserted:
      drop->accept();
      break;
    case ncdoc::Dropped::WithinText:
      // Moved within the text: nothing is left for the drag to take out.
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      break;
    case ncdoc::Dropped::OutOfMemory:
      // Refused: a drag that moves the text leaves it where it came from.
      drop->ignore();
      ShowOutOfMemoryForEdit();
      break;
    case ncdoc::Dropped::Nothing:
      drop->ignore();
      break;
  }
  text1->setFocus();
  return true;
}

bool TMDIChild::PasteSelectionAt(const QMouseEvent* press) {
  if (!QGuiApplication::clipboard()->supportsSelection()) return false;
  text1->setFocus();
  if (!ncdoc::PasteSelectionAt(document_, PositionAt(text1, press->position())))
    ShowOutOfMemoryForEdit();
  return true;
}

void TMDIChild::NoteDragPress(const QMouseEvent* press) {
  dragArmed_ = false;
  if (press->button() != Qt::LeftButton || (press->modifiers() & Qt::ShiftModifier) ||
      InMargin(text1, press->position()))
    return;
  // The third click of a triple click selects a line.
  if (QDateTime::currentMSecsSinceEpoch() - lastDoubleClick_ < QApplication::doubleClickInterval())
    return;
  if (text1->SendScintilla(Sci::SCI_GETSELECTIONEMPTY)) return;
  const long at = PositionAt(text1, press->position());
  // Its edges count: the editor would drag from there too.
  const long begin = text1->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = text1->SendScintilla(Sci::SCI_GETSELECTIONEND);
  if (at < begin || at > end) return;
  dragArmed_ = true;
  dragPress_ = press->position().toPoint();
}

bool TMDIChild::DragSelection(const QMouseEvent* move) {
  if (!dragArmed_) return false;
  if (!(move->buttons() & Qt::LeftButton)) {
    dragArmed_ = false;
    return false;
  }
  // The editor would begin its own drag sooner: it sees none of these moves.
  if ((move->position().toPoint() - dragPress_).manhattanLength() <
      QApplication::startDragDistance())
    return true;
  dragArmed_ = false;
  QMimeData* data = nullptr;
  try {
    data = ncdoc::DraggedSelection(document_);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemoryForEdit();
  }
  if (!data) {
    // No drag (a selection of several pieces, or no memory for its text):
    // the press ends as a click.
    EndPress(text1, dragPress_);
    return true;
  }
  const long begin = text1->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = text1->SendScintilla(Sci::SCI_GETSELECTIONEND);
  QPointer<QDrag> drag = new QDrag(text1);
  drag->setMimeData(data);
  // The drag runs events until the drop: the window may be closed meanwhile.
  const QPointer<TMDIChild> self(this);
  const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
  if (!self) return true;
  const QObject* target = drag ? drag->target() : nullptr;
  // The editor hears the button come up; the selection the drop left stays.
  const long anchor = text1->SendScintilla(Sci::SCI_GETANCHOR);
  const long caret = text1->SendScintilla(Sci::SCI_GETCURRENTPOS);
  EndPress(text1, dragPress_);
  text1->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
  if (action == Qt::MoveAction && target != text1->viewport() &&
      !ncdoc::RemoveDraggedOut(document_, begin, end))
    ShowOutOfMemoryForEdit();
  return true;
}

}  // namespace corvelle
