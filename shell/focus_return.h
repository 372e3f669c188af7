#pragma once
// Where the keyboard goes as windows open and close.
//
// A window the user opens (by a key or a menu) gets the keyboard: under a
// window manager that would otherwise leave it with the document, as on a
// display without one, where nobody hands it over at all. Typed text then
// lands in the window's fields and Escape closes it.
//
// When a message box, a dialog or a tool window that had the keyboard
// closes, the keyboard goes back to the window that asked for it (the one
// that had the keyboard when it opened), to the field that had it there;
// when that window has gone too, to the one that asked for it, and in the
// end to the main window. A window manager that hands the keyboard to
// another window as the box goes (its owner, or the main window) is
// overruled. Until the window system activates another window, no window is
// active: keys then reach the document's editor as letters while the main
// window's shortcuts (which need their window active) stay silent.
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace corvelle {

class FocusReturn : public QObject {
 public:
  // Watches every window of the program on behalf of `mainWindow`.
  explicit FocusReturn(QWidget* mainWindow);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Gives the keyboard to `target` unless a window opened since `generation`.
  void ReturnFocus(QPointer<QWidget> target, unsigned generation);
  // The window the keyboard goes back to when `window` closes.
  QWidget* AskerOf(QWidget* window) const;
  // A window of ours that opened while the program has the keyboard.
  bool TakesTheKeyboard(const QWidget* window) const;
  QPointer<QWidget> main_;
  QPointer<QWidget> lastActive_;  // the window of ours that was activated last
  // The window that had the keyboard when each window opened.
  QHash<const QWidget*, QPointer<QWidget>> askers_;
  // Counts the windows that opened; a return waits for none.
  unsigned generation_ = 0;
  // Where the keyboard is going back to, for a moment after a window closed
  // (the window manager's own choice may come after the program's).
  QPointer<QWidget> returning_;
  QDeadlineTimer returnUntil_;
  int returnAttempts_ = 0;
};

}  // namespace corvelle
