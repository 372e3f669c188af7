/*
 * Claims Ctrl+Tab and Ctrl+Shift+Tab for one window from an application-wide filter: keys aimed at
 * widgets of that window turn its tab pages on the press and then run the callback, and both press
 * and release are swallowed; all other events pass.
 */
#include "calculators/transform_ui/page_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>

namespace corvelle {

PageKeys::PageKeys(QWidget* window, QTabWidget* pages, std::function<void()> turned)
    : QObject(window), window_(window), pages_(pages), turned_(std::move(turned)) {
  // Installed after the document area's own watcher, so it sees the keys first.
  qApp->installEventFilter(this);
}

bool PageKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
  if (!tab || !(key->modifiers() & Qt::ControlModifier)) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != window_) return false;
  if (event->type() == QEvent::KeyPress && pages_ && pages_->count() > 0) {
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    const int count = pages_->count();
    // Going back adds count-1 so % never sees a negative value: with 3 pages, back from page 0
    // gives (0+2)%3 = 2.
    pages_->setCurrentIndex((pages_->currentIndex() + (back ? count - 1 : 1)) % count);
    if (turned_) turned_();
  }
  return true;
}

}  // namespace corvelle
