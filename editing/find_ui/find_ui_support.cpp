#include "editing/find_ui/find_ui_support.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "platform/cp1252_codec.h"

namespace corvelle {

namespace {

// Moves the window system makes in this long after a window shows (adding
// its frame) are not the user's.
constexpr qint64 kSettleMs = 500;
constexpr char kAskedPlace[] = "corvelleAskedPlace";
constexpr char kShownPlace[] = "corvelleShownPlace";

// Notes where the window system put the window once it showed.
class ShownPlaceWatcher : public QObject {
 public:
  explicit ShownPlaceWatcher(QWidget* window) : QObject(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show) {
      clock_.start();
      window->setProperty(kShownPlace, window->pos());
    } else if (event->type() == QEvent::Move && clock_.isValid() && clock_.elapsed() < kSettleMs) {
      window->setProperty(kShownPlace, window->pos());
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QElapsedTimer clock_;
};

QRect ScreenAreaAt(QPoint at) {
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

QPoint PlaceOnScreen(QPoint at, QSize size, const QRect& screen) {
  if (!screen.isValid()) return at;
  const int width = std::min(size.width(), screen.width());
  const int height = std::min(size.height(), screen.height());
  return QPoint(std::clamp(at.x(), screen.left(), screen.left() + screen.width() - width),
                std::clamp(at.y(), screen.top(), screen.top() + screen.height() - height));
}

void MoveToDialogPlace(QWidget* window, const DialogPlace* place) {
  if (place == nullptr || place->left == kNoDialogPlace) return;
  const QPoint stored(place->left, place->top);
  // Not shown yet: the size it was given, else the size its layout asks for.
  const QSize size = window->testAttribute(Qt::WA_Resized)
                         ? window->size()
                         : window->sizeHint().expandedTo(window->minimumSize());
  const QPoint at = PlaceOnScreen(stored, size, ScreenAreaAt(stored));
  window->move(at);
  window->setProperty(kAskedPlace, at);
  window->setProperty(kShownPlace, QVariant());
  if (!window->findChild<ShownPlaceWatcher*>(QString(), Qt::FindDirectChildrenOnly))
    new ShownPlaceWatcher(window);
}

void StoreDialogPlace(const QWidget* window, DialogPlace* place) {
  if (place == nullptr) return;
  QPoint at = window->pos();
  const QVariant asked = window->property(kAskedPlace);
  const QVariant shown = window->property(kShownPlace);
  if (asked.isValid() && shown.isValid()) at = asked.toPoint() + (at - shown.toPoint());
  place->left = at.x();
  place->top = at.y();
}

NcContext DocumentTarget::Context() const {
  NcContext context(commentStarters, nullSubstitute);
  context.FileType = fileType;
  return context;
}

QString ShownText(std::string_view bytes) { return platform::DecodeCp1252(bytes); }
std::string DocumentBytes(const QString& text) { return platform::EncodeCp1252(text); }

}  // namespace corvelle
