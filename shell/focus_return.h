#pragma once
// Where the keyboard goes as windows open and close.
//
// A window the user opens (by a key or a menu) gets the keyboard: under a
// window manager that would otherwise leave it with the document, as on a
// display without one, where nobody hands it over at all. Typed text then
// lands in the window's fields and Escape closes it.
//
// When a message box or a tool window that had the keyboard closes, the
// keyboard goes back to the main window. Until the window system activates
// another window, no window is active: keys then reach the document's editor
// as letters while the main window's shortcuts (which need their window
// active) stay silent.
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
  void ReturnFocus();
  // A window of ours that opened while the program has the keyboard.
  bool TakesTheKeyboard(const QWidget* window) const;
  QPointer<QWidget> main_;
  QPointer<QWidget> lastActive_;  // the window of ours that was activated last
};

}  // namespace corvelle
