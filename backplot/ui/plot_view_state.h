#pragma once
// What the backplot window shows and how: the camera (rotations, pan, view
// box and panel size, as the view sums take them), the colours of a frame,
// the view modes, the replay position the frames stop at and what the last
// frame drew. The window owns one; others read it through the window.
#include <string>

#include "backplot/view_math.h"

namespace corvelle::backplot {

// A frame whose view differs from the one before draws a coarse copy of at
// most this many segments, and the full picture follows once the view has
// stood still for kSettleMs.
inline constexpr int kInteractiveSegmentLimit = 100000;
inline constexpr int kSettleMs = 150;

struct PlotViewState : ViewState {
  PlotViewState() { PanZ = -8; }

  double AxisLength = 2.0;
  // GL colours (0..1) of the path and the background.
  float RapidColour[3] = {0, 0, 1}, FeedColour[3] = {0, 0, 1}, HighlightColour[3] = {0, 1, 0};
  float BackgroundColour[3] = {1, 1, 1};
  // The Defined Box colour mode's corners.
  double BoxMin[3] = {0, 0, 0}, BoxMax[3] = {0, 0, 0};
  // Why the frame is drawn (kept for the -dbgp trace).
  int RenderCallCode = 0;
  bool GLReady = false;
  bool DebugGL = false;

  // --- modes ----------------------------------------------------------------
  bool LatheMode = false;
  bool EDMMode = false;
  std::string PlotTitle;
  int RotationStep = 3;

  // --- overplot -------------------------------------------------------------
  // A second program is attached; while it is hidden only the first is drawn.
  bool OverplotOn = false;
  bool OverplotVisible = false;
  std::string OverplotName;
  float OverplotColour[3] = {0.5f, 0.5f, 0.5f};
  float OverplotColourStart[3] = {0, 0, 0};
  float OverplotColourEnd[3] = {0, 0, 0};
  float OverplotColourStep[3] = {0, 0, 0};

  // --- replay ---------------------------------------------------------------
  // The replay position (0: the whole path) and the first point drawn.
  int DrawStartIndex = 0;
  int ReplayStep = 0;
  int LastDrawnStep = 0;
  int LastDrawnIndex = 0;

  // --- frames while the view moves -------------------------------------------
  int InteractiveSegmentLimit = kInteractiveSegmentLimit;
  // What the last frame drew: path segments, and whether from the coarse copy.
  int LastFrameSegments = 0;
  bool LastFrameCoarse = false;

  // The self-running show goes on (off: it ends after its current step).
  bool ShowRunning = false;
};

}  // namespace corvelle::backplot
