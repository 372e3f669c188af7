/*
 * Shows the character codes of one document line as three stacked fixed-width labels: high hex
 * digits, low hex digits, then the characters. A document window's mouse move calls
 * ShowEditorLineAt, which finds the line whose row holds the pointer and passes its text to
 * ShowLine. ShowLine splits the text into the three rows with HexRowsOf. The strip's height is
 * fixed, and resizing stretches only the label widths.
 */
#include "editing/find_ui/frmHexS.h"

#include <Qsci/qsciscintilla.h>

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

#include "editing/engines/ascii_hex.h"
#include "editing/find_ui/find_ui_support.h"
#include "editing/find_ui/scintilla_find_editor.h"

namespace corvelle {

namespace {

constexpr int kStripHeight = 75;
constexpr int kLabelHeight = 13;

}  // namespace

THexSingle::THexSingle(QWidget* parent) : QWidget(parent) {
  setObjectName("HexSingle");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  // Until a document's caption is shown, the window says what it is.
  setWindowTitle("Show Hex");
  // The rows line up column by column only in a fixed-pitch font.
  QFont font("Courier New", 8);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // Each label is 13 pixels tall, so these tops stack the rows with at most a pixel between them.
  const int tops[] = {1, 14, 28};
  QLabel** labels[] = {&lblHex1, &lblHex2, &lblHex3};
  for (int i = 0; i < 3; ++i) {
    QLabel* label = new QLabel("-----", this);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(0, tops[i], 434, kLabelHeight);
    *labels[i] = label;
  }
  lblHex1->setObjectName("lblHex1");
  lblHex2->setObjectName("lblHex2");
  lblHex3->setObjectName("lblHex3");
  // Only the width can change.
  setMinimumSize(100, kStripHeight);
  setMaximumHeight(kStripHeight);
  resize(435, kStripHeight);
}

void THexSingle::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (QLabel* label : {lblHex1, lblHex2, lblHex3})
    label->setGeometry(label->x(), label->y(), width() - 1, kLabelHeight);
}

void THexSingle::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void THexSingle::ShowLine(std::string_view line) {
  lblHex1->clear();
  lblHex2->clear();
  lblHex3->clear();
  // The rows stay cleared for an empty line, so no stale codes remain.
  if (line.empty()) return;
  const HexRows rows = HexRowsOf(line);
  lblHex1->setText(ShownText(rows.high));
  lblHex2->setText(ShownText(rows.low));
  lblHex3->setText(ShownText(rows.chars));
}

void THexSingle::ShowEditorLineAt(QsciScintilla* editor, const QPoint& position,
                                  const QString& documentCaption) {
  setWindowTitle(documentCaption);
  if (editor == nullptr) return;
  // The line whose row the pointer is in, wherever it is along the row;
  // below the last line there is none.
  using Sci = QsciScintillaBase;
  // The x is clamped to 0 so a pointer left of the viewport still maps to its row. Scintilla
  // returns the nearest position even below the last line, so the row test below is what rejects a
  // pointer that is over no line.
  const long pos = editor->SendScintilla(Sci::SCI_POSITIONFROMPOINT,
                                         static_cast<unsigned long>(std::max(0, position.x())),
                                         static_cast<long>(position.y()));
  const long line =
      editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
  const long lineStart =
      editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long top = editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, lineStart);
  const long height = editor->SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line));
  // For example, with top 40 and height 16, y 40 to 55 hits this line, while y 56 returns and
  // leaves the rows as they were.
  if (position.y() < top || position.y() >= top + height) return;
  // Scintilla counts lines from 0, but LineText counts them from 1.
  ShowLine(ScintillaFindEditor(editor).LineText(static_cast<int>(line) + 1));
}

}  // namespace corvelle
