#pragma once
// The main window's two tool bars and what their saved layout needs: the
// buttons in item order (the saved hidden-items mask counts them from 0),
// whether the layout was applied this run, and the placement it set.
#include <QList>
#include <optional>

#include "shell/bar_layout.h"

class QAction;
class QToolBar;

namespace corvelle {

struct ToolBars {
  // Bar 1 (the main toolbar, "barManagerBar2") or 2 (the Action toolbar,
  // "barManagerBar3"); nullptr for any other number.
  QToolBar* Bar(int n) const { return n == 1 ? Main : n == 2 ? Action : nullptr; }

  QToolBar* Main = nullptr;
  QToolBar* Action = nullptr;
  QList<QAction*> Items[2];
  bool LayoutLoaded[2] = {false, false};
  // Where the bars stood once the saved layout was applied.
  std::optional<BarPlacement> Placement[2];
};

}  // namespace corvelle
