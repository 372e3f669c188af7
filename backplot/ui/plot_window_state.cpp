#include "backplot/ui/plot_window_state.h"

namespace corvelle::backplot {

namespace {

using S = PlotState;

constexpr unsigned Bit(S state) { return 1U << static_cast<unsigned>(state); }

// The moves the window may make: a row for each state it leaves, in the
// order of the states, with the states it may go to from there.
struct Moves {
  S From;
  unsigned To;
};
constexpr Moves kMoves[kPlotStateCount] = {
    {S::Constructing, Bit(S::Hidden) | Bit(S::Closed)},
    {S::Hidden, Bit(S::Starting) | Bit(S::Closed)},
    // A progress runs the events while the window starts, builds or works:
    // a close asked from them (a timer of the show, the main window closing)
    // waits for the work to stop, so that no window goes from inside its
    // own work; and no rebuild starts while work reads the path.
    {S::Starting, Bit(S::Building) | Bit(S::Closing)},
    {S::Building, Bit(S::Ready) | Bit(S::Failed) | Bit(S::Closing)},
    {S::Ready, Bit(S::Building) | Bit(S::Working) | Bit(S::Failed) | Bit(S::Closed)},
    {S::Working, Bit(S::Ready) | Bit(S::Closing) | Bit(S::Failed)},
    {S::Closing, Bit(S::Closed)},
    {S::Failed, Bit(S::Building) | Bit(S::Closed)},
    {S::Closed, 0},
};

constexpr bool RowsInStateOrder() {
  for (int i = 0; i < kPlotStateCount; ++i)
    if (static_cast<int>(kMoves[i].From) != i) return false;
  return true;
}
static_assert(RowsInStateOrder(), "a row for each state, in the order of the states");

}  // namespace

bool PlotMoveAllowed(PlotState from, PlotState to) {
  return (kMoves[static_cast<int>(from)].To & Bit(to)) != 0;
}

bool PlotWindowState::MoveTo(PlotState to) {
  if (!PlotMoveAllowed(now_, to)) return false;
  now_ = to;
  return true;
}

}  // namespace corvelle::backplot
