#pragma once
// What the calculator window tests share: an environment that records the
// drags a window starts, and a document editor to drop them on.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <memory>
#include <string>

#include "calculators/ui/calculator_window_support.h"

namespace corvelle::testing {

// The drags a window started, in place of a real drag.
struct DragRecorder {
  std::unique_ptr<QMimeData> last;
  QWidget* source = nullptr;
  int count = 0;

  void Attach(CalculatorEnvironment& environment) {
    environment.startDrag = [this](QWidget* from, QMimeData* data) {
      last.reset(data);
      source = from;
      ++count;
    };
  }
  QString Text() const { return last ? last->text() : QString(); }
};

// A left-button press on `widget`, as the user starts a drag.
inline void PressOn(QWidget* widget) {
  QTest::mousePress(widget, Qt::LeftButton, {}, widget->rect().center());
  QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Replaces a box's text by typing, key by key.
inline void TypeInto(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, text);
}

// Shows page `index` of a page control by clicking its tab.
inline void ClickTab(QTabWidget* pages, int index) {
  QTabBar* bar = pages->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  QCOMPARE(pages->currentIndex(), index);
}

// A document editor as the document windows set it up: 8-bit, CR LF.
inline std::unique_ptr<QsciScintilla> NewEditor(const std::string& text) {
  auto editor = std::make_unique<QsciScintilla>();
  editor->setUtf8(false);
  editor->setEolMode(QsciScintilla::EolWindows);
  editor->setText(QString::fromStdString(text));
  editor->resize(400, 200);
  editor->show();
  return editor;
}

// Drops `data` on the editor over character `position`, as the mouse would.
inline void DropAt(QsciScintilla* editor, const QMimeData* data, int position) {
  QWidget* viewport = editor->viewport();
  const long x = editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL,
                                       static_cast<long>(position));
  const long y = editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                       static_cast<long>(position));
  const QPoint at(static_cast<int>(x) + 1, static_cast<int>(y) + 3);
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
}

// Pixels of exactly `colour` that `picture` shows where it stands in its
// window, as the window paints itself (whatever lies on top counts too).
inline int PixelsShown(const QWidget* picture, const QColor& colour) {
  QWidget* window = picture->window();
  const QImage image = window->grab().toImage();
  const QRect area(picture->mapTo(window, QPoint(0, 0)), picture->size());
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y).rgb() == colour.rgb()) ++count;
  return count;
}

// Enough strokes of a colour to be a drawing rather than a stray pixel.
inline constexpr int kMinDrawnPixels = 40;

}  // namespace corvelle::testing
