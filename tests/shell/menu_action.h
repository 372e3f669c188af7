#pragma once
// A main-window command as the user reaches it: the menus on its path drop
// down first, from the menu bar's menu down to its own, which is where items
// disabled at design get enabled.
#include <QAction>
#include <QMenu>

#include "shell/main_form.h"

namespace corvelle::testing {

inline QAction* ReachAction(const TMainForm& form, const char* name) {
  QAction* action = form.Action(name);
  QList<QMenu*> path;
  for (QAction* item = action; item;) {
    QMenu* menu = nullptr;
    for (QObject* owner : item->associatedObjects())
      if ((menu = qobject_cast<QMenu*>(owner))) break;
    if (!menu) break;
    path.prepend(menu);
    item = menu->menuAction();
  }
  for (QMenu* menu : path) emit menu->aboutToShow();
  return action;
}

}  // namespace corvelle::testing
