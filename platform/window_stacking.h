#pragma once
// Boxes above the tool windows. Tool windows that stay on top (Find/Replace,
// Resequence, Remove Comments, the calculators ...) lie in the window
// manager's layer above every ordinary window, so a message box or a modal
// dialog opened from an ordinary window would open beneath them: its buttons
// hidden, and the tool window's own buttons blocked by it. While such a tool
// window is shown, every modal window opens in that layer too, above them.
#include <QObject>

class QWidget;

namespace corvelle::platform {

// A window of the program that stays on top is shown (other than `except`).
bool StayOnTopWindowShown(const QWidget* except = nullptr);

// Puts `window` (a top-level window about to show, or shown) above every
// tool window that stays on top, when one is shown; a window shown while none
// is, and one hidden again, keeps its own place.
void KeepAboveToolWindows(QWidget* window);

// Does it for every modal window of the program as it opens. Installed on the
// application by the main window.
class ModalAboveToolWindows : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace corvelle::platform
