#pragma once
// The backplot window's life in one place: the states it is in and the moves
// between them. The window asks for a move; the table below allows it or
// refuses it, and a refused move leaves the state as it was: the caller
// handles the refusal (MoveTo), or asks only for a move the table allows
// from a state it names (Leave, checked as it compiles). Each question the window's code asks about
// its state (may a frame draw the path, may a replay command run, may the window close now) is one
// of the questions below, so that no flag beside the state can disagree with it.
//
//   Constructing -> Hidden -> Starting -> Building -> Ready
//   Ready    -> Building (Refresh, Setup, a view mode, the overplot)
//   Ready    -> Working  -> Ready (a new colouring or zoom level, a jump)
//   Starting, Building, Working -> Closing -> Closed (closed from the events
//            a progress runs: the work stops first, then the window closes)
//   Building, Ready, Working -> Failed (memory ran out for a frame's arrays)
//   Failed   -> Building (Refresh)
//   Constructing, Hidden, Ready, Failed -> Closed
//
// The replay's own position and timers are the replay controller's; the
// caches of a frame (its plan, zoom level, coarse copy) are the frame's.
#include <cstdint>

namespace corvelle::backplot {

enum class PlotState : std::uint8_t {
  // The constructor runs: resizes draw nothing.
  Constructing,
  // Made, never shown.
  Hidden,
  // Being shown for the first time: its title and settings are read, and a
  // large program's build may run ahead on a thread of its own.
  Starting,
  // The path is built anew and its first frame's arrays made, under a
  // progress: frames drawn meanwhile leave the path out.
  Building,
  // The path is drawn; commands and the replay run.
  Ready,
  // A long piece of a frame's work (a new colouring, a new zoom level's
  // points, a replay's jump) runs under a progress: the events that run
  // meanwhile leave the replay alone, and a close waits for its end.
  Working,
  // Closed while it started, built or worked: the work stops, then the
  // window closes.
  Closing,
  // Memory ran out while a frame's arrays were made: the picture says so
  // and draws no path until a rebuild (Refresh) makes them again.
  Failed,
  // Closed: its settings and placement are stored, its GL objects freed.
  Closed,
};

inline constexpr int kPlotStateCount = static_cast<int>(PlotState::Closed) + 1;

namespace plot_moves {

using S = PlotState;

constexpr unsigned Bit(S state) { return 1U << static_cast<unsigned>(state); }

// The moves the window may make: a row for each state it leaves, in the
// order of the states, with the states it may go to from there.
struct Row {
  S From;
  unsigned To;
};
inline constexpr Row kRows[kPlotStateCount] = {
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
    if (static_cast<int>(kRows[i].From) != i) return false;
  return true;
}
static_assert(RowsInStateOrder(), "a row for each state, in the order of the states");

}  // namespace plot_moves

// Whether the window may move from `from` to `to`.
constexpr bool PlotMoveAllowed(PlotState from, PlotState to) {
  return (plot_moves::kRows[static_cast<int>(from)].To & plot_moves::Bit(to)) != 0;
}

class PlotWindowState {
 public:
  PlotState Now() const { return now_; }
  bool Is(PlotState state) const { return now_ == state; }
  // Moves to `to` where the table allows it; false (the state unchanged)
  // where it does not, which the caller handles.
  [[nodiscard]] bool MoveTo(PlotState to);
  bool MayMoveTo(PlotState to) const { return PlotMoveAllowed(now_, to); }
  // Moves from `From` to `To` when the window is in `From`, a move the
  // table allows (checked as the code is compiled): no refusal to handle.
  // False when the window was in another state and stays there.
  template <PlotState From, PlotState To>
  bool Leave() {
    static_assert(PlotMoveAllowed(From, To), "a move the table forbids");
    if (now_ != From) return false;
    now_ = To;
    return true;
  }
  // The window object goes, whatever it was doing (its destructor): no move
  // of the table, the end of its life.
  void End() { now_ = PlotState::Closed; }

  // The first show has not yet begun to build.
  bool BeforeFirstShow() const {
    return Is(PlotState::Constructing) || Is(PlotState::Hidden) || Is(PlotState::Starting);
  }
  // Frames leave the path out: it is being built, its arrays could not be
  // made, or the window is about to close.
  bool LeavesPathOut() const {
    return Is(PlotState::Building) || Is(PlotState::Failed) || Is(PlotState::Closing);
  }
  // Work runs under a progress whose events must leave the replay alone.
  bool Busy() const { return Is(PlotState::Working) || Is(PlotState::Closing); }

 private:
  PlotState now_ = PlotState::Constructing;
};

}  // namespace corvelle::backplot
