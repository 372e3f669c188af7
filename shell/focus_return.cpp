#include "shell/focus_return.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace corvelle {

FocusReturn::FocusReturn(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow) {
  qApp->installEventFilter(this);
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return QObject::eventFilter(watched, event);
  auto* window = static_cast<QWidget*>(watched);
  if (!window->isWindow()) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::WindowActivate) {
    lastActive_ = window;
  } else if (event->type() == QEvent::Show && !event->spontaneous() && TakesTheKeyboard(window)) {
    // Asked before the window is mapped: the window system hands the
    // keyboard over as it maps it.
    window->activateWindow();
  } else if (event->type() == QEvent::Hide && window != main_ && window == lastActive_) {
    // Only a window of ours that had the keyboard last: a window hidden while
    // the user works in another program takes nothing back.
    lastActive_ = nullptr;
    QTimer::singleShot(0, this, [this] { ReturnFocus(); });
  }
  return QObject::eventFilter(watched, event);
}

bool FocusReturn::TakesTheKeyboard(const QWidget* window) const {
  if (window == main_ || window->testAttribute(Qt::WA_ShowWithoutActivating)) return false;
  switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
      break;
    default:
      return false;  // menus, tips, the drop-downs of boxes
  }
  // Only while the user works in the program: a window that opens while
  // another program has the keyboard does not take it away.
  return QApplication::activeWindow() != nullptr;
}

void FocusReturn::ReturnFocus() {
  if (!main_ || !main_->isVisible() || main_->isMinimized()) return;
  QWidget* active = QApplication::activeWindow();
  // Another window of ours took over (a box opened next): leave it.
  if (active && active != main_) return;
  if (!active) {
    main_->activateWindow();
    QApplication::setActiveWindow(main_);
  }
  // The document keeps the keyboard where nothing else has it.
  if (!QApplication::focusWidget() && main_->focusWidget()) main_->focusWidget()->setFocus();
}

}  // namespace corvelle
