/*
 * Applies a move only where the state table allows it.
 */
#include "backplot/ui/plot_window_state.h"

namespace corvelle::backplot {

bool PlotWindowState::MoveTo(PlotState to) {
  if (!PlotMoveAllowed(now_, to)) return false;
  now_ = to;
  return true;
}

}  // namespace corvelle::backplot
