#pragma once
// The Edit menu's keys (Ctrl+Z, Ctrl+Y, Ctrl+X, Ctrl+C, Ctrl+V, Del, Ctrl+A) act on
// the active document from anywhere in the main window, the file-type list
// included. A field that edits text itself (the document's editor, a line
// edit) claims its keys first and keeps them; otherwise the items' enabled
// states are brought up to date, as when the menu drops down, just before the
// key reaches its item.
#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QWidget;

namespace corvelle {

class EditShortcuts : public QObject {
 public:
  // Watches `mainWindow` on its behalf; `refresh` sets the items' states.
  EditShortcuts(QWidget* mainWindow, QList<QAction*> items, std::function<void()> refresh);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<QAction*> items_;
  std::function<void()> refresh_;
};

}  // namespace corvelle
