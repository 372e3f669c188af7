// Whole program lines dropped into a document (a calculator's points): they
// go in as blocks of their own, through the document's guarded write.
#include <Qsci/qsciscintilla.h>

#include <QDropEvent>
#include <QMimeData>

#include "calculators/ui/calculator_window_support.h"
#include "platform/cp1252_codec.h"
#include "shell/mdi_child.h"

namespace corvelle {

bool TMDIChild::DropWholeLines(QDropEvent* drop) {
  const QMimeData* data = drop->mimeData();
  if (!data || !data->hasFormat(kWholeLinesFormat) || !data->hasText()) return false;
  if (text1->isReadOnly() || document_.Writing()) {
    drop->ignore();
    return true;
  }
  using Sci = QsciScintillaBase;
  const QPointF at = drop->position();
  const long pos = text1->SendScintilla(
      Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(at.x()), static_cast<long>(at.y()));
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

}  // namespace corvelle
