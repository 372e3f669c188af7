#include "shell/edit_shortcuts.h"

#include <Qsci/qsciscintillabase.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace corvelle {

EditShortcuts::EditShortcuts(QWidget* mainWindow, QList<QAction*> items,
                             std::function<void()> refresh)
    : QObject(mainWindow), items_(std::move(items)), refresh_(std::move(refresh)) {
  mainWindow->installEventFilter(this);
}

bool EditShortcuts::eventFilter(QObject* watched, QEvent* event) {
  // The override query reaches the main window only when no widget inside it
  // claimed the key for itself; the item's shortcut is looked up right after.
  if (event->type() == QEvent::ShortcutOverride && refresh_) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* item : items_) {
      if (!item->shortcuts().contains(pressed)) continue;
      // A document's editor keeps its own keys even while it is read-only
      // (where it does not claim them): Ctrl+A selects, Ctrl+C copies there.
      if (qobject_cast<QsciScintillaBase*>(QApplication::focusWidget())) {
        key->accept();
        return true;
      }
      refresh_();
      break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace corvelle
