#pragma once
// Hands the keyboard back to the main window when a message box or a tool
// window that had it closes. Until the window system activates another
// window, no window is active: keys then reach the document's editor as
// letters while the main window's shortcuts (which need their window active)
// stay silent.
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
  QPointer<QWidget> main_;
  QPointer<QWidget> lastActive_;  // the window of ours that was activated last
};

}  // namespace corvelle
