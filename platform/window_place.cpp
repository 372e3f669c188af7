#include "platform/window_place.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace corvelle::platform {

namespace {

QRect ScreenAreaAt(QPoint at) {
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// The frame around a shown window (nothing on a display without a window
// manager, or before the window manager has framed it; a hidden window's
// frame is not kept).
QMargins FrameOf(const QWidget* window) {
  if (!window->isVisible()) return {};
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                  frame.right() - client.right(), frame.bottom() - client.bottom());
}

// The frame the window will get: the one seen at this place before, else the
// one of the window it belongs to (the same window manager frames both).
QMargins ExpectedFrame(const QWidget* window, const WindowFrame& frame) {
  if (frame.known) return frame.margins;
  const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  if (owner == nullptr) owner = QApplication::activeWindow();
  return owner && owner != window ? FrameOf(owner) : QMargins();
}

}  // namespace

QPoint PlaceOnScreen(QPoint at, QSize size, const QRect& screen) {
  if (!screen.isValid()) return at;
  const int width = std::min(size.width(), screen.width());
  const int height = std::min(size.height(), screen.height());
  return QPoint(std::clamp(at.x(), screen.left(), screen.left() + screen.width() - width),
                std::clamp(at.y(), screen.top(), screen.top() + screen.height() - height));
}

// move() takes the frame's corner only before the window exists and only
// where the window manager honours it; setGeometry() places the client area
// everywhere, so the frame is added here.
void PlaceFrameAt(QWidget* window, QPoint corner, const WindowFrame& frame) {
  if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
  const QSize size = window->size();
  const QMargins margins = ExpectedFrame(window, frame);
  const QPoint at = PlaceOnScreen(corner, size.grownBy(margins), ScreenAreaAt(corner));
  window->setGeometry(QRect(at + QPoint(margins.left(), margins.top()), size));
}

// A frame read while the window manager is still framing (or unframing) the
// window can come with its bottom-right edges but not yet its top-left ones:
// only a frame with its corner is noted.
void NoteFrame(const QWidget* window, WindowFrame* frame) {
  const QMargins seen = FrameOf(window);
  if (seen.left() > 0 || seen.top() > 0) *frame = {seen, true};
}

QPoint FrameCorner(const QWidget* window, WindowFrame* frame) {
  NoteFrame(window, frame);
  const QMargins margins = ExpectedFrame(window, *frame);
  return window->geometry().topLeft() - QPoint(margins.left(), margins.top());
}

}  // namespace corvelle::platform
