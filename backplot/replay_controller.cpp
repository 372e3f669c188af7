/*
 * Turns the backplot window's replay commands into ReplayView requests and moves the replay
 * position the renderer reads. The controller holds references to the window's step and
 * first-drawn-point counters, so commands write straight into them, while ReplayState carries the
 * timer and button settings the window mirrors. Stepping goes through ShowBlockData, which
 * dispatches on Direction to Forward or Back; both move the step and use WalkFrom to find the
 * point whose block the panels, lights and line mark follow. The replay timer and the auto-repeat
 * timer reuse these stepping paths, and StartReplay picks the timer interval from the spinner.
 */
#include "backplot/replay_controller.h"

#include <algorithm>
#include <cstdio>

namespace corvelle::backplot {

namespace {

// A frame the window draws on its own schedule (the commands that leave
// the view to the next frame).
constexpr int kNextFrameCode = 1;

// DBL_MAX stands for an unset value and gives no text rather than a huge number.
std::optional<std::string> Format(const char* format, double value) {
  if (value == DBL_MAX) return std::nullopt;
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, value);
  return std::string(buffer);
}

// Spinner positions step by 20, so the quotient is the speed index: 60 and 70 both give 3
// (Speed60); anything below 20 clamps to Speed20 and above 100 to Speed100.
int SpeedIndex(int spinnerPosition) {
  return std::clamp(spinnerPosition / kReplaySpeedIncrement, static_cast<int>(Speed20),
                    static_cast<int>(Speed100));
}

}  // namespace

std::optional<std::string> FeedText(double feed) { return Format("%-5.4f", feed); }
std::optional<std::string> SpeedText(double speed) { return Format("%-5.1f", speed); }
std::optional<std::string> ToolText(double tool) { return Format("%-8.0f", tool); }

std::string PositionText(double x, double y, double z) {
  char buffer[1200];
  std::snprintf(buffer, sizeof buffer, "X: %-5.4f,  Y: %-5.4f  Z: %-5.4f", x, y, z);
  return buffer;
}

std::optional<std::string> RadiusCompCaption(std::uint32_t flags, const std::string& radiusComp) {
  // Left is tested first, so with both compensation bits set the caption takes the left form.
  if (flags & PathFlagBits::CompensationLeft) return "< " + radiusComp;
  if (flags & PathFlagBits::CompensationRight) return radiusComp + " >";
  return std::nullopt;
}

template <typename Keep>
int ReplayController::WalkFrom(int step, Keep keep) const {
  const int n = static_cast<int>(path_.Data().Path.size());
  // No step, no step index or an empty path gives -1; otherwise the scan runs from the step's end
  // point, clamped to 0, to the path's end.
  if (step <= 0 || path_.Data().StepIndex.empty() || n == 0) return -1;
  for (int i = std::max(0, path_.StepEnd(step)); i < n; ++i)
    if (keep(path_.Data().Path.BlockAt(static_cast<std::size_t>(i)))) return i;
  return -1;
}

ReplayView ReplayController::NextBlock() {
  state_.Direction = RepeatDirection::Forward;
  state_.Clear1Enabled = true;
  return ShowBlockData();
}

ReplayView ReplayController::PrevBlock() {
  state_.Direction = RepeatDirection::Back;
  return ShowBlockData();
}

ReplayView ReplayController::ShowBlockData() {
  switch (state_.Direction) {
    case RepeatDirection::Forward:
      return Forward(false);
    case RepeatDirection::Back:
      return Back();
    default:
      return {};
  }
}

ReplayView ReplayController::StepReplayFast() { return Forward(true); }

ReplayView ReplayController::Forward(bool fast) {
  ReplayView v;
  if (!fast) {
    state_.KeepInfoText = false;
    v.InfoText = std::string();
  }
  // The step stops at StepCount, so forward at the last step repeats the walk for that step.
  if (step_ < path_.Data().StepCount) ++step_;
  state_.PrevBlockEnabled = true;
  const int step = step_;
  const int at = WalkFrom(step, [step](const PathBlock& b) { return step <= b.Step; });
  // Set before the early returns, so a frame is drawn even when no point is found or the end is
  // reached.
  v.RenderCode = fast ? ReplayRenderCodes::Fast : ReplayRenderCodes::Forward;
  if (at < 0) return v;
  const CoordVal& p = path_.Data().Path[static_cast<std::size_t>(at)];
  // Exact comparison: only a point whose flags are the end marker alone stops the timer and the
  // running replay.
  if (p.Flags == PathFlagBits::EndMarker) {
    state_.TimerEnabled = false;
    state_.ReplayRunning = false;
    return v;
  }
  // A pen-up point leaves the panels and lights as they are; the non-fast line mark still follows
  // it.
  if (p.Flags != PathFlagBits::PenUp) {
    v.BlockPoint = at;
    v.Lights = !fast;
  }
  if (!fast) v.MarkLine = path_.Data().Path.BlockOf(p).Line;
  return v;
}

ReplayView ReplayController::Back() {
  ReplayView v;
  v.InfoText = std::string();
  // The step never drops below 1; standing at 1 disables the button that leads here.
  if (step_ > 1)
    --step_;
  else
    state_.PrevBlockEnabled = false;
  const int step = step_;
  // The first point of the step after: the block just taken back.
  const int at = WalkFrom(step, [step](const PathBlock& b) { return step < b.Step; });
  v.RenderCode = ReplayRenderCodes::Back;
  if (at < 0) return v;
  const CoordVal& p = path_.Data().Path[static_cast<std::size_t>(at)];
  // Back has no end-marker case; lights follow every non-pen-up point and the line is always
  // marked.
  if (p.Flags != PathFlagBits::PenUp) {
    v.BlockPoint = at;
    v.Lights = true;
  }
  v.MarkLine = path_.Data().Path.BlockOf(p).Line;
  return v;
}

ReplayView ReplayController::TimerTick() {
  // Speeds 80 and 100 take fast steps (panels only), 20 to 60 a full NextBlock; StartReplay never
  // enables the timer at Speed100.
  return state_.ReplaySpeed > Speed60 ? StepReplayFast() : NextBlock();
}

ReplayView ReplayController::StartReplay(int spinnerPosition) {
  ReplayView v;
  state_.ReplaySpeed = SpeedIndex(spinnerPosition);
  state_.KeepInfoText = false;
  v.FocusView = true;
  v.InfoText = std::string();
  state_.Clear1Enabled = false;
  state_.ReplayRunning = true;
  v.ClearDocumentMark = true;
  // Position 40 gives Speed40 and a 30 ms tick; 60 and 80 share the 1 ms interval and differ only
  // in TimerTick's choice.
  switch (state_.ReplaySpeed) {
    case Speed20:
      state_.TimerInterval = kReplayInterval20;
      state_.TimerEnabled = true;
      break;
    case Speed40:
      state_.TimerInterval = kReplayInterval40;
      state_.TimerEnabled = true;
      break;
    case Speed60:
    case Speed80:
      state_.TimerInterval = kReplayIntervalFast;
      state_.TimerEnabled = true;
      break;
    default:
      // 100 %: no replay, the whole path at once.
      v.MarkLine = 0;
      // ReplayRunning ends false here, so SpeedChanged ignores the spinner until a slower replay
      // starts.
      step_ = 0;
      state_.PrevBlockEnabled = false;
      state_.TimerEnabled = false;
      state_.ReplayRunning = false;
      v.RenderCode = ReplayRenderCodes::FullPath;
      break;
  }
  return v;
}

ReplayView ReplayController::Pause(int lastDrawnStep) {
  ReplayView v;
  v.InfoText = std::string();
  state_.PrevBlockEnabled = true;
  // ReplayRunning stays set, so a speed change after a pause starts the replay again.
  step_ = std::max(0, lastDrawnStep);
  state_.TimerEnabled = false;
  state_.Clear1Enabled = true;
  return v;
}

ReplayView ReplayController::Rewind() {
  ReplayView v;
  state_.KeepInfoText = false;
  state_.TimerEnabled = false;
  state_.Clear1Enabled = false;
  drawStart_ = 0;
  // Forward increments before walking, so the next NextBlock shows step 2.
  step_ = 1;
  state_.PrevBlockEnabled = false;
  v.MarkLine = 0;
  v.RenderCode = ReplayRenderCodes::Rewind;
  return v;
}

ReplayView ReplayController::Clear(int lastDrawnIndex) {
  ReplayView v;
  v.InfoText = std::string();
  // Drawing restarts at the last drawn point, leaving what came before it out of later frames.
  drawStart_ = std::max(0, lastDrawnIndex);
  v.RenderCode = ReplayRenderCodes::Clear;
  return v;
}

ReplayView ReplayController::SpeedChanged(int spinnerPosition) {
  if (!state_.ReplayRunning) return {};
  return StartReplay(spinnerPosition);
}

ReplayView ReplayController::NextTool() {
  ReplayView v;
  state_.TimerEnabled = false;
  state_.KeepInfoText = true;
  // Entry 0 is the whole path, as in ChooseTool. At step 40 with tools ending at 30 and 75 this
  // jumps to 75; with no match the view is empty, yet the timer is stopped.
  for (int i = 1; i < path_.ToolListCount(); ++i) {
    const ToolListEntry& e = path_.Data().ToolList[static_cast<std::size_t>(i)];
    if (e.EndStep > step_ || e.EndStep == 0) {
      step_ = e.EndStep;
      v.ClearPanels = true;
      v.InfoText = e.Text;
      v.MarkLine = e.Line;
      v.RenderCode = ReplayRenderCodes::NextTool;
      break;
    }
  }
  return v;
}

ReplayView ReplayController::NextOptionalStop() {
  ReplayView v;
  state_.KeepInfoText = true;
  // Past the stop shown, so that the next press finds the next one.
  if (step_ > 0) ++step_;
  for (const OpStopEntry& stop : path_.Data().OpStops)
    if (stop.Step > step_) {
      step_ = stop.Step - 1;
      v.ClearPanels = true;
      v.InfoText = std::string();
      v.MarkLine = stop.Line;
      break;
    }
  // The timer keeps running; the view follows at the next frame.
  v.RenderCode = kNextFrameCode;
  return v;
}

ReplayView ReplayController::ChooseTool(int item) {
  ReplayView v;
  // Item 0 passes even with an empty tool list; other items must be below ToolListCount.
  if (item < 0 || item >= std::max(1, path_.ToolListCount())) return v;
  if (item == 0) {
    drawStart_ = 0;
    step_ = 0;
  } else {
    const ToolListEntry& e = path_.Data().ToolList[static_cast<std::size_t>(item)];
    drawStart_ = e.FirstPoint;
    step_ = e.EndStep;
    v.MarkLine = e.Line;
  }
  v.RenderCode = ReplayRenderCodes::ToolList;
  return v;
}

void ReplayController::StepBarMouseDown(StepButton button) {
  if (button == StepButton::NextBlock) state_.Direction = RepeatDirection::Forward;
  if (button == StepButton::PrevBlock) state_.Direction = RepeatDirection::Back;
  // Other leaves both Direction and the repeat timer untouched.
  if (button != StepButton::Other) state_.RepeatEnabled = true;
}

void ReplayController::StepBarMouseUp() {
  state_.RepeatEnabled = false;
  state_.RepeatInterval = kRepeatStartMs;
  // With Direction None a late RepeatTick returns an empty view.
  state_.Direction = RepeatDirection::None;
}

ReplayView ReplayController::RepeatTick() {
  ReplayView v = ShowBlockData();
  // From 500 ms the interval drops 50 per tick, reaching 100 after eight ticks and staying there.
  if (state_.RepeatInterval > kRepeatMinMs) state_.RepeatInterval -= kRepeatDecrementMs;
  return v;
}

bool ReplayController::MarksLine(int line) const {
  return !(state_.ReplaySpeed == Speed60 && state_.TimerEnabled && (line % 2) != 0);
}

std::optional<std::string> ReplayController::ShowToolPosition(double x, double y, double z,
                                                              bool show) {
  // While a tool or stop text is kept, the position is not even recorded.
  if (state_.KeepInfoText) return std::nullopt;
  if (x == state_.LastToolPosition[0] && y == state_.LastToolPosition[1] &&
      z == state_.LastToolPosition[2])
    return std::nullopt;
  // Recorded even when `show` is false, so a later call at the same point gives no text.
  state_.LastToolPosition[0] = x;
  state_.LastToolPosition[1] = y;
  state_.LastToolPosition[2] = z;
  if (!show) return std::nullopt;
  return PositionText(x, y, z);
}

}  // namespace corvelle::backplot
