#include "backplot/ui/plot_window_state.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace corvelle::backplot {

namespace {

using S = PlotState;

// The moves the window may make: a row for each state it leaves, the states
// it may go to from there.
struct Moves {
  S From;
  std::initializer_list<S> To;
};
const Moves kMoves[] = {
    {S::Constructing, {S::Hidden, S::Closed}},
    {S::Hidden, {S::Starting, S::Closed}},
    // A progress runs the events while the window starts, builds or works:
    // a close asked from them (a timer of the show, the main window closing)
    // waits for the work to stop, so that no window goes from inside its
    // own work; and no rebuild starts while work reads the path.
    {S::Starting, {S::Building, S::Closing}},
    {S::Building, {S::Ready, S::Failed, S::Closing}},
    {S::Ready, {S::Building, S::Working, S::Failed, S::Closed}},
    {S::Working, {S::Ready, S::Closing, S::Failed}},
    {S::Closing, {S::Closed}},
    {S::Failed, {S::Building, S::Closed}},
    {S::Closed, {}},
};

constexpr std::array<const char*, kPlotStateCount> kNames = {"Constructing", "Hidden", "Starting",
                                                             "Building",     "Ready",  "Working",
                                                             "Closing",      "Failed", "Closed"};

}  // namespace

bool PlotMoveAllowed(PlotState from, PlotState to) {
  for (const Moves& row : kMoves)
    if (row.From == from)
      for (S allowed : row.To)
        if (allowed == to) return true;
  return false;
}

const char* PlotStateName(PlotState state) {
  const auto i = static_cast<std::size_t>(state);
  return i < kNames.size() ? kNames[i] : "?";
}

bool PlotWindowState::MoveTo(PlotState to) {
  if (!PlotMoveAllowed(now_, to)) return false;
  now_ = to;
  return true;
}

}  // namespace corvelle::backplot
