// The backplot window's life as a table of moves: every move the table
// allows is made, every other is refused and leaves the state as it was.
#include "backplot/ui/plot_window_state.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace corvelle::backplot {
namespace {

using S = PlotState;

constexpr S kStates[] = {S::Constructing, S::Hidden,  S::Starting, S::Building, S::Ready,
                         S::Working,      S::Closing, S::Failed,   S::Closed};

// The moves as the window's life reads them, written out apart from the
// table they check.
const std::set<std::pair<S, S>>& AllowedMoves() {
  static const std::set<std::pair<S, S>> moves = {
      {S::Constructing, S::Hidden}, {S::Constructing, S::Closed}, {S::Hidden, S::Starting},
      {S::Hidden, S::Closed},       {S::Starting, S::Building},   {S::Starting, S::Closing},
      {S::Building, S::Ready},      {S::Building, S::Failed},     {S::Building, S::Closing},
      {S::Ready, S::Building},      {S::Ready, S::Working},       {S::Ready, S::Failed},
      {S::Ready, S::Closed},        {S::Working, S::Ready},       {S::Working, S::Closing},
      {S::Working, S::Failed},      {S::Closing, S::Closed},      {S::Failed, S::Building},
      {S::Failed, S::Closed},
  };
  return moves;
}

// The moves from a new window to `state`.
std::vector<S> WayTo(S state) {
  switch (state) {
    case S::Constructing:
      return {};
    case S::Hidden:
      return {S::Hidden};
    case S::Starting:
      return {S::Hidden, S::Starting};
    case S::Building:
      return {S::Hidden, S::Starting, S::Building};
    case S::Ready:
      return {S::Hidden, S::Starting, S::Building, S::Ready};
    case S::Working:
      return {S::Hidden, S::Starting, S::Building, S::Ready, S::Working};
    case S::Closing:
      return {S::Hidden, S::Starting, S::Closing};
    case S::Failed:
      return {S::Hidden, S::Starting, S::Building, S::Failed};
    case S::Closed:
      return {S::Closed};
  }
  return {};
}

TEST(PlotWindowStateTest, MovesOnlyWhereTheTableAllows) {
  for (const S from : kStates) {
    for (const S to : kStates) {
      PlotWindowState state;
      for (const S step : WayTo(from)) ASSERT_TRUE(state.MoveTo(step));
      ASSERT_EQ(state.Now(), from);
      const bool allowed = AllowedMoves().count({from, to}) != 0;
      EXPECT_EQ(state.MayMoveTo(to), allowed) << int(from) << " -> " << int(to);
      EXPECT_EQ(state.MoveTo(to), allowed) << int(from) << " -> " << int(to);
      EXPECT_EQ(state.Now(), allowed ? to : from) << int(from) << " -> " << int(to);
    }
  }
}

TEST(PlotWindowStateTest, LeaveMovesOnlyFromTheStateItNames) {
  PlotWindowState state;
  EXPECT_FALSE((state.Leave<S::Building, S::Ready>()));
  EXPECT_EQ(state.Now(), S::Constructing);
  EXPECT_TRUE((state.Leave<S::Constructing, S::Hidden>()));
  EXPECT_EQ(state.Now(), S::Hidden);
  // The end of the window's life comes from any state.
  for (const S step : {S::Starting, S::Building}) ASSERT_TRUE(state.MoveTo(step));
  state.End();
  EXPECT_EQ(state.Now(), S::Closed);
}

}  // namespace
}  // namespace corvelle::backplot
