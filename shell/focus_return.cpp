#include "shell/focus_return.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace corvelle {

namespace {

// How often a window manager that hands the keyboard elsewhere as a box
// closes is overruled before the program gives in.
constexpr int kReturnAttempts = 3;
// How long after a window closed the window manager's choice is overruled.
constexpr int kReturnWindowMs = 500;

}  // namespace

FocusReturn::FocusReturn(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow) {
  qApp->installEventFilter(this);
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return QObject::eventFilter(watched, event);
  auto* window = static_cast<QWidget*>(watched);
  if (!window->isWindow()) return QObject::eventFilter(watched, event);
  bool boxStands = false;
  if (event->type() == QEvent::Hide && window != main_) {
    // A modal box that came while it stood (over a progress that goes
    // before the box) keeps the keyboard. The windows that asked through
    // this one ask through its asker from now on: it may be deleted before
    // they close.
    QWidget* modal = QApplication::activeModalWidget();
    boxStands = modal && modal != window && modal->isVisible() && askers_.value(modal) == window;
    QWidget* through = AskerOf(window);
    for (QPointer<QWidget>& other : askers_)
      if (other == window) other = through;
  }
  if (event->type() == QEvent::WindowDeactivate && window == returning_ &&
      !returnUntil_.hasExpired() && QApplication::activeWindow() == nullptr) {
    // The window manager took the keyboard from the window it went back to
    // and gave it to none of ours (late, on a busy machine): back it goes.
    if (++returnAttempts_ <= kReturnAttempts)
      QTimer::singleShot(0, this, [this, target = returning_, generation = generation_] {
        ReturnFocus(target, generation);
      });
    else
      returning_ = nullptr;
  } else if (event->type() == QEvent::WindowActivate) {
    lastActive_ = window;
    if (returning_ && returnUntil_.hasExpired()) returning_ = nullptr;
    if (returning_ && window != returning_) {
      // The window manager gave the keyboard to another window as the box
      // went (its owner, or the main window): it goes where it belongs.
      if (++returnAttempts_ <= kReturnAttempts)
        QTimer::singleShot(0, this, [this, target = returning_, generation = generation_] {
          ReturnFocus(target, generation);
        });
      else
        returning_ = nullptr;
    }
  } else if (event->type() == QEvent::Show && !event->spontaneous() && TakesTheKeyboard(window)) {
    // While the keyboard is on its way back after a box, the window it goes
    // to asked for this one too (a box that follows a box): the window that
    // is active in that moment may be the window manager's own choice.
    // A window shown for another that is still on its way to the screen (the
    // progress of a picture's build before its window shows) hands the
    // keyboard to that window.
    QWidget* active = QApplication::activeWindow();
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QWidget* asker = owner && owner != main_ && !owner->isVisible() ? owner
                     : returning_ && !returnUntil_.hasExpired()     ? returning_.data()
                     : active && active != window                   ? active
                                                                    : lastActive_.data();
    askers_[window] = asker;
    ++generation_;
    returning_ = nullptr;
    // Asked before the window is mapped: the window system hands the
    // keyboard over as it maps it.
    window->activateWindow();
  } else if (event->type() == QEvent::Hide && window != main_ &&
             (window == lastActive_ || window == QApplication::activeWindow())) {
    // Only a window of ours that had the keyboard last: a window hidden while
    // the user works in another program takes nothing back.
    QWidget* asker = AskerOf(window);
    askers_.remove(window);
    if (boxStands) {
      lastActive_ = nullptr;
      return QObject::eventFilter(watched, event);
    }
    lastActive_ = nullptr;
    returning_ = asker;
    returnUntil_.setRemainingTime(kReturnWindowMs);
    returnAttempts_ = 0;
    QTimer::singleShot(0, this,
                       [this, target = QPointer<QWidget>(asker), generation = generation_] {
                         ReturnFocus(target, generation);
                       });
  }
  return QObject::eventFilter(watched, event);
}

QWidget* FocusReturn::AskerOf(QWidget* window) const {
  QWidget* asker = askers_.value(window);
  // A chain of windows that closed before it: the first still open (no
  // more steps than there are windows, whatever the chain holds).
  for (qsizetype steps = askers_.size(); asker && steps > 0; --steps) {
    if (asker != window && asker->isVisible() && !asker->isMinimized()) return asker;
    asker = askers_.value(asker);
  }
  return main_;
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
  // Only while the user works in the program (or a box of it has just
  // closed and the keyboard is on its way back): a window that opens while
  // another program has the keyboard does not take it away.
  return QApplication::activeWindow() != nullptr || (returning_ && !returnUntil_.hasExpired());
}

void FocusReturn::ReturnFocus(QPointer<QWidget> target, unsigned generation) {
  // A window opened since the box closed: it has the keyboard.
  if (generation != generation_) return;
  if (!target || !target->isVisible() || target->isMinimized()) target = main_;
  if (!target || !target->isVisible() || target->isMinimized()) {
    returning_ = nullptr;
    return;
  }
  if (returning_) {
    returning_ = target;
    // A window manager's late choice is counted from the keyboard's return.
    returnUntil_.setRemainingTime(kReturnWindowMs);
  }
  if (QApplication::activeWindow() != target) {
    target->activateWindow();
    QApplication::setActiveWindow(target);
  }
  // The field that had the keyboard in the window gets it back.
  if (!QApplication::focusWidget() && target->focusWidget()) target->focusWidget()->setFocus();
}

}  // namespace corvelle
