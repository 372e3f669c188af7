#pragma once
// The replay of the backplot: the path shown block by block. The controller
// keeps the replay position and says what each command shows (the block's
// point for the panels and lights, the source line to mark, the info text,
// the frame to draw) and how the two timers should run; the window owns the
// timers and the widgets and applies what it is told. No Qt here.
#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>

#include "backplot/path_model.h"

namespace corvelle::backplot {

// Spinner positions of the replay speed and the speed index they give.
inline constexpr int kReplaySpeedMin = 20;
inline constexpr int kReplaySpeedMax = 100;
inline constexpr int kReplaySpeedIncrement = 20;
enum ReplaySpeedIndex : int {
  Speed20 = 1,
  Speed40 = 2,
  Speed60 = 3,
  Speed80 = 4,
  Speed100 = 5,
};
// Replay timer intervals by speed index (ms).
inline constexpr int kReplayInterval20 = 200;
inline constexpr int kReplayInterval40 = 30;
inline constexpr int kReplayIntervalFast = 1;
// The step buttons' auto-repeat: the first repeat after kRepeatStartMs, each
// following one kRepeatDecrementMs sooner down to kRepeatMinMs.
inline constexpr int kRepeatStartMs = 500;
inline constexpr int kRepeatDecrementMs = 50;
inline constexpr int kRepeatMinMs = 100;

enum class RepeatDirection : int { None = 0, Forward = 1, Back = 2 };
// Which step button the mouse went down on.
enum class StepButton { Other, NextBlock, PrevBlock };

// Render call codes of the replay commands.
namespace ReplayRenderCodes {
inline constexpr int Rewind = 6;
inline constexpr int FullPath = 7;
inline constexpr int HideRapids = 10;
inline constexpr int HideOpskips = 11;
inline constexpr int ToolList = 12;
inline constexpr int NextTool = 13;
inline constexpr int Clear = 34;
inline constexpr int Forward = 36;
inline constexpr int Back = 38;
inline constexpr int Fast = 39;
}  // namespace ReplayRenderCodes

// What a command asks the window to show. Unset parts leave things as they are.
struct ReplayView {
  // The block whose feed, speed and tool the panels show (index into Path).
  int BlockPoint = -1;
  // The six lights and the Radius Comp caption follow the block too.
  bool Lights = false;
  // Mark this source line in the active document (0: take the mark away).
  std::optional<int> MarkLine;
  // The info text below the view: emptied, or a text.
  std::optional<std::string> InfoText;
  // Panels feed, speed and tool emptied.
  bool ClearPanels = false;
  // Take the mark off the document now (a replay starts).
  bool ClearDocumentMark = false;
  // Focus to the drawing panel.
  bool FocusView = false;
  // Draw a frame with this call code (0: none).
  int RenderCode = 0;
};

// The replay state the window mirrors into its timers and buttons.
struct ReplayState {
  int ReplaySpeed = 0;  // 1..5 once a replay was started
  bool ReplayRunning = false;
  RepeatDirection Direction = RepeatDirection::None;
  bool KeepInfoText = false;
  bool TimerEnabled = false;  // the replay timer
  int TimerInterval = kReplayInterval20;
  bool RepeatEnabled = false;  // the auto-repeat timer
  int RepeatInterval = kRepeatStartMs;
  bool PrevBlockEnabled = false;
  bool Clear1Enabled = false;
  // The position the info text shows last (none yet).
  double LastToolPosition[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
};

class ReplayController {
 public:
  // The controller works on the window's replay position (`replayStep`,
  // 0 = the whole path) and first drawn point (`drawStartIndex`), which the
  // renderer reads.
  ReplayController(const BackplotPath& path, int& replayStep, int& drawStartIndex)
      : path_(path), step_(replayStep), drawStart_(drawStartIndex) {}

  // The state the window mirrors into its timers and buttons.
  const ReplayState& State() const { return state_; }

  // Where the replay stands, to go back to when the window stops a command
  // on its way (a long jump the user stopped).
  struct Position {
    ReplayState State;
    int Step = 0;
    int DrawStart = 0;
  };
  Position Where() const { return {state_, step_, drawStart_}; }
  void GoBack(const Position& p) {
    state_ = p.State;
    step_ = p.Step;
    drawStart_ = p.DrawStart;
  }

  // --- commands -------------------------------------------------------------
  ReplayView NextBlock();  // "Forward one block", Space
  ReplayView PrevBlock();  // "Back one block", Backspace
  // One step in the current direction.
  ReplayView ShowBlockData();
  // A forward step of the fast replay: panels only, no lights, no mark.
  ReplayView StepReplayFast();
  // The replay timer's tick.
  ReplayView TimerTick();
  // "Redraw" at the speed spinner's position.
  ReplayView StartReplay(int spinnerPosition);
  ReplayView Pause(int lastDrawnStep);
  ReplayView Rewind();
  ReplayView Clear(int lastDrawnIndex);
  // The speed spinner moved: a running replay restarts at the new speed.
  ReplayView SpeedChanged(int spinnerPosition);
  ReplayView NextTool();
  ReplayView NextOptionalStop();
  // The tool list's item: 0 shows the whole path.
  ReplayView ChooseTool(int item);
  // Auto-repeat of the step buttons.
  void StepBarMouseDown(StepButton button);
  void StepBarMouseUp();
  ReplayView RepeatTick();

  // Whether a mark of `line` shows now: while a 60 % replay runs only even
  // lines are marked, so the document keeps up.
  bool MarksLine(int line) const;
  // The tool position text for the point where a step-limited frame stops;
  // none when the info text is kept or the point did not move.
  std::optional<std::string> ShowToolPosition(double x, double y, double z, bool show);

 private:
  ReplayView Forward(bool fast);
  ReplayView Back();
  // The first point from the step's last point whose block `keep` accepts; -1.
  template <typename Keep>
  int WalkFrom(int step, Keep keep) const;

  ReplayState state_;
  const BackplotPath& path_;
  int& step_;
  int& drawStart_;
};

// The panel texts of a point's values; none for an unset value.
std::optional<std::string> FeedText(double feed);
std::optional<std::string> SpeedText(double speed);
std::optional<std::string> ToolText(double tool);
// "X: %-5.4f,  Y: %-5.4f  Z: %-5.4f"
std::string PositionText(double x, double y, double z);
// The Radius Comp caption for a point's flags; none when neither side is on.
std::optional<std::string> RadiusCompCaption(std::uint32_t flags, const std::string& radiusComp);

}  // namespace corvelle::backplot
