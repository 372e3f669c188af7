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
    {S::Starting, {S::Building, S::Closed}},
    // A close asked while the build's progress shows (a timer of the show,
    // the main window closing) closes at once: what the build still does
    // afterwards draws and shows nothing.
    {S::Building, {S::Ready, S::Failed, S::Closed}},
    {S::Ready, {S::Building, S::Working, S::Failed, S::Closed}},
    // No rebuild and no close while the work reads the path and its plan.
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
