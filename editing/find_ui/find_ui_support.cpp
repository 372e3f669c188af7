#include "editing/find_ui/find_ui_support.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/cp1252_codec.h"

namespace corvelle {

namespace {

QRect ScreenAreaAt(QPoint at) {
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// The frame a window manager draws around `window`, once it has drawn it
// (nothing before, and nothing on a display without one).
QMargins FrameOf(const QWidget* window) {
  if (!window->isVisible()) return {};
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                  frame.right() - client.right(), frame.bottom() - client.bottom());
}

// The frame the window will get: the one seen on a window at this place
// before, else the one of the window it belongs to (the same window manager
// frames both).
QMargins ExpectedFrame(const QWidget* window, const DialogPlace& place) {
  if (place.frameKnown) return place.frame;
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

// The stored place is where the frame's top-left corner goes. The window is
// placed by its client area, which every window system reports the same way,
// and the frame is added by hand: a move() by the frame's corner is honoured
// only by some window managers and only before the window exists, so a place
// read back one way and restored the other creeps by the frame at each use.
void MoveToDialogPlace(QWidget* window, const DialogPlace* place) {
  if (place == nullptr || place->left == kNoDialogPlace) return;
  const QPoint stored(place->left, place->top);
  // Not shown yet: the size it was given, else the size its layout asks for.
  if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
  const QSize size = window->size();
  const QMargins frame = ExpectedFrame(window, *place);
  const QSize framed = size.grownBy(frame);
  const QPoint corner = PlaceOnScreen(stored, framed, ScreenAreaAt(stored));
  window->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size));
}

void StoreDialogPlace(const QWidget* window, DialogPlace* place) {
  if (place == nullptr) return;
  const QMargins seen = FrameOf(window);
  if (!seen.isNull()) {
    place->frame = seen;
    place->frameKnown = true;
  }
  const QMargins frame = seen.isNull() ? ExpectedFrame(window, *place) : seen;
  const QPoint corner = window->geometry().topLeft() - QPoint(frame.left(), frame.top());
  place->left = corner.x();
  place->top = corner.y();
}

NcContext DocumentTarget::Context() const {
  NcContext context(commentStarters, nullSubstitute);
  context.FileType = fileType;
  return context;
}

QString ShownText(std::string_view bytes) { return platform::DecodeCp1252(bytes); }
std::string DocumentBytes(const QString& text) { return platform::EncodeCp1252(text); }

}  // namespace corvelle
