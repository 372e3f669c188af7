// The replay position and what each replay command shows.
#include "backplot/replay_controller.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

using namespace corvelle::backplot;

namespace {

// Every point that Point builds carries this one feed, speed and tool; no test below varies them.
constexpr double kFeed = 250;
constexpr double kSpeed = 1200;
constexpr double kTool = 3;

// Builds one point of `step` on `line` with `flags`; X defaults to 0.
PointValues Point(int step, int line, std::uint32_t flags = 0, double x = 0) {
  PointValues p;
  p.X = x;
  p.Step = step;
  p.Line = line;
  p.Flags = flags;
  p.Feed = kFeed;
  p.Speed = kSpeed;
  p.Tool = kTool;
  return p;
}

// A path as the builder leaves it: steps in path order, the step index of
// each step's last point, the end marker last.
struct Fixture {
  BackplotPath Path;
  int ReplayStep = 0;
  int DrawStart = 0;
  // Declared after Path, ReplayStep and DrawStart, so those are built before the controller is
  // given them; the tests read ReplayStep and DrawStart after each call to see where the
  // controller moved them.
  ReplayController Replay{Path, ReplayStep, DrawStart};

  // Steps 1..`steps`, one point each on line step * 10, then the end marker.
  explicit Fixture(int steps, bool endMarkerAfterAnEmptyStep = false) {
    PathPoints points;
    points.push_back(Point(0, 1));
    for (int s = 1; s <= steps; ++s) points.push_back(Point(s, s * 10, 0, s));
    // With an empty step wanted, the end marker takes steps + 2, and step steps + 1 gets no point
    // of its own.
    const int endStep = steps + (endMarkerAfterAnEmptyStep ? 2 : 1);
    points.push_back(Point(endStep, 0, PathFlagBits::EndMarker));
    // Each step's entry ends as the index of its last point, because later points of a step
    // overwrite earlier ones.
    std::vector<int> stepIndex(static_cast<std::size_t>(endStep) + 1, 0);
    for (std::size_t i = 0; i < points.size(); ++i)
      stepIndex[static_cast<std::size_t>(points.Values(i).Step)] = static_cast<int>(i);
    // Carries the index forward over steps with no point. For Fixture(2, true) the points are
    // steps 0, 1 and 2 and the marker at step 4, so [0, 1, 2, 0, 3] becomes [0, 1, 2, 2, 3], and
    // step 3 takes step 2's last point.
    for (std::size_t s = 1; s < stepIndex.size(); ++s)
      stepIndex[s] = std::max(stepIndex[s], stepIndex[s - 1]);
    Path.AdoptPath(std::move(points), endStep - 1, std::move(stepIndex));
  }
  // The step of the point a view shows, or -1 when it shows no block.
  int StepOf(const ReplayView& v) const {
    return v.BlockPoint < 0 ? -1
                            : Path.Data().Path.Values(static_cast<std::size_t>(v.BlockPoint)).Step;
  }
};

}  // namespace

// NextBlock moves one step per call and shows that step's point and line. The call past the last
// step leaves the step where it stood and shows that step again.
TEST(ReplayController, ForwardStopsAtTheLastStepAndShowsItAgain) {
  constexpr int kSteps = 3;
  Fixture f(kSteps);
  for (int s = 1; s <= kSteps; ++s) {
    const ReplayView v = f.Replay.NextBlock();
    EXPECT_EQ(f.ReplayStep, s);
    EXPECT_EQ(f.StepOf(v), s);
    EXPECT_TRUE(v.Lights);
    EXPECT_EQ(v.MarkLine, s * 10);
    EXPECT_EQ(v.RenderCode, ReplayRenderCodes::Forward);
    EXPECT_TRUE(f.Replay.State().PrevBlockEnabled);
    EXPECT_TRUE(f.Replay.State().Clear1Enabled);
  }
  const ReplayView again = f.Replay.NextBlock();
  EXPECT_EQ(f.ReplayStep, kSteps);
  EXPECT_EQ(f.StepOf(again), kSteps);
}

TEST(ReplayController, BackShowsTheBlockTakenBackAndStopsAtStepOne) {
  Fixture f(4);
  for (int s = 0; s < 3; ++s) f.Replay.NextBlock();
  ReplayView v = f.Replay.PrevBlock();
  EXPECT_EQ(f.ReplayStep, 2);
  EXPECT_EQ(f.StepOf(v), 3);
  EXPECT_EQ(v.MarkLine, 30);
  EXPECT_EQ(v.RenderCode, ReplayRenderCodes::Back);
  f.Replay.PrevBlock();
  EXPECT_EQ(f.ReplayStep, 1);
  EXPECT_TRUE(f.Replay.State().PrevBlockEnabled);
  // At step 1 a further PrevBlock moves nothing and disables going back, yet it still shows step
  // 2's block.
  v = f.Replay.PrevBlock();
  EXPECT_EQ(f.ReplayStep, 1);
  EXPECT_FALSE(f.Replay.State().PrevBlockEnabled);
  EXPECT_EQ(f.StepOf(v), 2);
}

// This fixture puts an empty step 3 between step 2 and the end marker at step 4.
TEST(ReplayController, RunningReplayStopsAtTheEndMarker) {
  Fixture f(2, /*endMarkerAfterAnEmptyStep=*/true);
  f.Replay.StartReplay(40);
  EXPECT_TRUE(f.Replay.State().TimerEnabled);
  EXPECT_EQ(f.Replay.State().TimerInterval, kReplayInterval40);
  f.Replay.TimerTick();
  f.Replay.TimerTick();
  EXPECT_TRUE(f.Replay.State().TimerEnabled);
  // The third tick, past step 2, stops the timer, ends the running replay and shows neither a
  // block nor a line.
  const ReplayView end = f.Replay.TimerTick();
  EXPECT_FALSE(f.Replay.State().TimerEnabled);
  EXPECT_FALSE(f.Replay.State().ReplayRunning);
  EXPECT_EQ(end.BlockPoint, -1);
  EXPECT_FALSE(end.MarkLine.has_value());
}

// Speeds 20 and 40 get their own intervals, while 60 and 80 share the fast one; at 80 a tick
// lights nothing and marks no line.
TEST(ReplayController, SpeedsChooseIntervalsAndWhatFollows) {
  struct Case {
    int spinner;
    int interval;
    bool lights;
    bool marks;
  } cases[] = {{20, kReplayInterval20, true, true},
               {40, kReplayInterval40, true, true},
               {60, kReplayIntervalFast, true, true},
               {80, kReplayIntervalFast, false, false}};
  for (const Case& c : cases) {
    Fixture f(3);
    const ReplayView start = f.Replay.StartReplay(c.spinner);
    EXPECT_TRUE(start.ClearDocumentMark);
    EXPECT_TRUE(f.Replay.State().ReplayRunning);
    EXPECT_EQ(f.Replay.State().TimerInterval, c.interval) << c.spinner;
    const ReplayView tick = f.Replay.TimerTick();
    EXPECT_EQ(f.ReplayStep, 1) << c.spinner;
    EXPECT_EQ(f.StepOf(tick), 1) << c.spinner;
    EXPECT_EQ(tick.Lights, c.lights) << c.spinner;
    EXPECT_EQ(tick.MarkLine.has_value(), c.marks) << c.spinner;
  }
  // 100 %: the whole path at once, no timer.
  Fixture f(3);
  f.ReplayStep = 2;
  const ReplayView all = f.Replay.StartReplay(100);
  EXPECT_EQ(f.ReplayStep, 0);
  EXPECT_FALSE(f.Replay.State().TimerEnabled);
  EXPECT_FALSE(f.Replay.State().ReplayRunning);
  EXPECT_EQ(all.MarkLine, 0);
  EXPECT_EQ(all.RenderCode, ReplayRenderCodes::FullPath);
}

TEST(ReplayController, SixtyPercentMarksOnlyEvenLinesWhileRunning) {
  Fixture f(3);
  f.Replay.StartReplay(60);
  EXPECT_FALSE(f.Replay.MarksLine(7));
  EXPECT_TRUE(f.Replay.MarksLine(8));
  // Once paused, an odd line is marked again.
  f.Replay.Pause(1);
  EXPECT_TRUE(f.Replay.MarksLine(7));
  // A speed change while paused restarts the replay.
  f.Replay.SpeedChanged(20);
  EXPECT_TRUE(f.Replay.State().TimerEnabled);
  EXPECT_EQ(f.Replay.State().TimerInterval, kReplayInterval20);
}

TEST(ReplayController, HoldingAStepButtonRepeatsFaster) {
  Fixture f(30);
  f.Replay.StepBarMouseDown(StepButton::NextBlock);
  EXPECT_TRUE(f.Replay.State().RepeatEnabled);
  EXPECT_EQ(f.Replay.State().RepeatInterval, kRepeatStartMs);
  // Each tick steps one block and shortens the interval by 50 until it holds at 100. Ten ticks
  // from step 0 reach step 10, so the mouse-down itself moves nothing.
  const int expected[] = {450, 400, 350, 300, 250, 200, 150, 100, 100, 100};
  for (int gap : expected) {
    f.Replay.RepeatTick();
    EXPECT_EQ(f.Replay.State().RepeatInterval, gap);
  }
  EXPECT_EQ(f.ReplayStep, 10);
  // Letting go stops the repeat and puts its interval and direction back to their starting values.
  f.Replay.StepBarMouseUp();
  EXPECT_FALSE(f.Replay.State().RepeatEnabled);
  EXPECT_EQ(f.Replay.State().RepeatInterval, kRepeatStartMs);
  EXPECT_EQ(f.Replay.State().Direction, RepeatDirection::None);
  // Back repeats back; anything else on the bar does not repeat.
  f.Replay.StepBarMouseDown(StepButton::PrevBlock);
  f.Replay.RepeatTick();
  EXPECT_EQ(f.ReplayStep, 9);
  f.Replay.StepBarMouseUp();
  f.Replay.StepBarMouseDown(StepButton::Other);
  EXPECT_FALSE(f.Replay.State().RepeatEnabled);
}

TEST(ReplayController, OptionalStopsJumpJustBeforeEachStop) {
  Fixture f(10);
  f.Path.SetOpStops({{4, 40}, {8, 80}});
  // Each stop is a step and a line. The jump lands one step short of the stop's step, so stop 4
  // gives step 3, and it marks the stop's line.
  ReplayView v = f.Replay.NextOptionalStop();
  EXPECT_EQ(f.ReplayStep, 3);
  EXPECT_EQ(v.MarkLine, 40);
  EXPECT_TRUE(v.ClearPanels);
  EXPECT_TRUE(f.Replay.State().KeepInfoText);
  v = f.Replay.NextOptionalStop();
  EXPECT_EQ(f.ReplayStep, 7);
  EXPECT_EQ(v.MarkLine, 80);
  // With no stop left past step 7, the step moves on to 8 and no line is marked.
  v = f.Replay.NextOptionalStop();
  EXPECT_EQ(f.ReplayStep, 8);
  EXPECT_FALSE(v.MarkLine.has_value());
}

TEST(ReplayController, ToolListAndNextTool) {
  Fixture f(10);
  // Each entry is a name, a draw start, a last step and a marked line. A last step of 0 sends the
  // step to 0, as with T2, and the all-zero "Show All" entry resets both the draw start and the
  // step.
  f.Path.SetToolList({{"Show All", 0, 0, 0}, {"T1", 1, 4, 2}, {"T2", 5, 0, 50}});
  ReplayView v = f.Replay.ChooseTool(1);
  EXPECT_EQ(f.DrawStart, 1);
  EXPECT_EQ(f.ReplayStep, 4);
  EXPECT_EQ(v.MarkLine, 2);
  EXPECT_EQ(v.RenderCode, ReplayRenderCodes::ToolList);
  f.Replay.ChooseTool(0);
  EXPECT_EQ(f.DrawStart, 0);
  EXPECT_EQ(f.ReplayStep, 0);

  f.ReplayStep = 2;
  f.Replay.StartReplay(20);
  // Next Tool stops the running timer, jumps from step 2 to T1's last step 4 and names the tool in
  // the info text.
  v = f.Replay.NextTool();
  EXPECT_FALSE(f.Replay.State().TimerEnabled);
  EXPECT_EQ(f.ReplayStep, 4);
  EXPECT_EQ(v.InfoText, "T1");
  EXPECT_EQ(v.MarkLine, 2);
  v = f.Replay.NextTool();
  EXPECT_EQ(f.ReplayStep, 0);  // the last tool runs to the end
  EXPECT_EQ(v.InfoText, "T2");

  // Nothing beyond "Show All": only the timer stops.
  Fixture g(3);
  g.Path.SetToolList({{"Show All", 0, 0, 0}});
  g.ReplayStep = 2;
  g.Replay.StartReplay(20);
  // With only "Show All" listed there is no next tool, so the step stays at 2 and the render code
  // is 0.
  v = g.Replay.NextTool();
  EXPECT_FALSE(g.Replay.State().TimerEnabled);
  EXPECT_EQ(g.ReplayStep, 2);
  EXPECT_EQ(v.RenderCode, 0);
}

TEST(ReplayController, PauseRewindAndClear) {
  Fixture f(6);
  f.Replay.StartReplay(20);
  // Pause sets the step it is given and stops the timer; the replay still counts as running and
  // Clear stays enabled.
  f.Replay.Pause(4);
  EXPECT_EQ(f.ReplayStep, 4);
  EXPECT_FALSE(f.Replay.State().TimerEnabled);
  EXPECT_TRUE(f.Replay.State().ReplayRunning);
  EXPECT_TRUE(f.Replay.State().Clear1Enabled);
  f.Replay.Clear(3);
  EXPECT_EQ(f.DrawStart, 3);
  const ReplayView v = f.Replay.Rewind();
  EXPECT_EQ(f.DrawStart, 0);
  EXPECT_EQ(f.ReplayStep, 1);
  EXPECT_FALSE(f.Replay.State().PrevBlockEnabled);
  EXPECT_EQ(v.MarkLine, 0);
}

TEST(ReplayController, EmptyPathMovesOnlyTheCounter) {
  BackplotPath path;
  int step = 0, start = 0;
  ReplayController replay(path, step, start);
  // A default path has no point, so a step shows no block and no line, and going back leaves the
  // step at 0.
  const ReplayView v = replay.NextBlock();
  EXPECT_EQ(v.BlockPoint, -1);
  EXPECT_FALSE(v.MarkLine.has_value());
  replay.PrevBlock();
  EXPECT_EQ(step, 0);
}

TEST(ReplayController, PanelTextsAndToolPosition) {
  // Feed text has four decimals and speed text one; a feed of DBL_MAX gives no text.
  EXPECT_EQ(FeedText(12.5), "12.5000");
  EXPECT_EQ(SpeedText(1200), "1200.0");
  // The tool number is padded with spaces to eight characters.
  EXPECT_EQ(ToolText(5), "5       ");
  EXPECT_FALSE(FeedText(DBL_MAX).has_value());
  // Left compensation puts the arrow before the caption and right compensation after it; no
  // compensation gives no caption.
  EXPECT_EQ(RadiusCompCaption(PathFlagBits::CompensationLeft, "Radius Comp"), "< Radius Comp");
  EXPECT_EQ(RadiusCompCaption(PathFlagBits::CompensationRight, "Radius Comp"), "Radius Comp >");
  EXPECT_FALSE(RadiusCompCaption(0, "Radius Comp").has_value());

  Fixture f(2);
  // Position text comes only when the tool has moved. After NextOptionalStop, which keeps the info
  // text, even a new position gives none.
  EXPECT_EQ(f.Replay.ShowToolPosition(1, 2, 3, true), "X: 1.0000,  Y: 2.0000  Z: 3.0000");
  EXPECT_FALSE(f.Replay.ShowToolPosition(1, 2, 3, true).has_value());  // did not move
  f.Replay.NextOptionalStop();                                         // keeps the info text
  EXPECT_FALSE(f.Replay.ShowToolPosition(4, 5, 6, true).has_value());
}
