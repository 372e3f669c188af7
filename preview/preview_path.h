#pragma once
// The preview's tool path: the points that the picture joins with lines, the
// extents that the view is fitted to, and the pass that builds them from a
// program text through the NC model's readers.
#include <cfloat>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ncmodel/modal_walker.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/work_budget.h"
#include "preview/preview_points.h"

namespace corvelle::preview {

namespace PointFlags {
inline constexpr std::uint32_t Rapid = 0x1;
inline constexpr std::uint32_t Incremental = 0x2;
inline constexpr std::uint32_t ArcPoint = 0x4;
inline constexpr std::uint32_t FeedChanged = 0x10;
inline constexpr std::uint32_t SpeedChanged = 0x20;
inline constexpr std::uint32_t ToolChanged = 0x40;
inline constexpr std::uint32_t CompensationLeft = 0x100;
inline constexpr std::uint32_t CompensationRight = 0x200;
inline constexpr std::uint32_t BlockDelete = 0x800;
inline constexpr std::uint32_t EndOfPath = 0x8000;
inline constexpr std::uint32_t NoLine = 0x80000000;
// Bits that make a block without motion leave a (not drawn) point.
inline constexpr std::uint32_t BlockStateMask = 0xFF0;
}  // namespace PointFlags

// Every point is charged this much work besides what its path keeps: the
// drawing makes and hands GL a vertex for it, so that the budget bounds the
// time a picture takes as well as its memory.
inline constexpr std::size_t kDrawBytesPerPoint = 16;

// Colours as the caller gives them: 0x00BBGGRR.
using ColourRef = std::uint32_t;
inline constexpr ColourRef kDefaultBackground = 0xFFFFFF;  // white
inline constexpr ColourRef kDefaultPath = 0xFF0000;        // blue
inline constexpr ColourRef kDefaultRapid = 0x0000FF;       // red

struct Rgb {
  double r = 0.0, g = 0.0, b = 0.0;
};

struct ViewBox {
  double left = -10.0, right = 10.0, bottom = -10.0, top = 10.0;
  double nearZ = -9000000.0, farZ = 9000000.0;
};

struct Extents {
  double min[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
  double max[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  bool Empty() const { return min[0] > max[0]; }
};

// Everything one picture needs; a fresh one for every call.
struct PreviewState {
  // Records given by hand to WalkPreviewRecords, emptied after it. A pass
  // over a program text never fills it: its records stream through.
  std::vector<CorvelleExportRecMemory> records;
  PreviewPath points;
  // The bytes of points one pass may keep; a pass that reaches them draws
  // what it has, and workMessage says where it ended ("" for a whole path).
  std::size_t workBytes = kWorkBudgetBytes;
  std::string workMessage;
  // The first block with a code no output models, which is not drawn
  // ("" for none); the picture shows it where no workMessage does.
  std::string notDrawnMessage;
  // Asked now and then while a picture is made: true ends it where it is
  // (nobody wants it any more). May be empty.
  std::function<bool()> stopRequested;
  bool stopped = false;  // a pass or the drawing ended at stopRequested
  // The drawing leaves out the feed segments that can change no pixel; off
  // only to set the picture beside the one with every segment drawn.
  bool thinDrawing = true;
  std::size_t segmentsLeftOut = 0;  // by the last drawing

  double rotation[3] = {0.0, 0.0, 0.0};  // degrees about X, then Y, then Z
  double pan[3] = {0.0, 0.0, -8.0};
  ViewBox view;

  Extents extents;                     // of the counted points of the last pass
  bool extentsSet = false;             // some pass counted a point
  bool yWordSeen = false;              // a block that moves carried a Y word
  bool lathe = false;                  // drawn as a turning program (plane G18)
  std::uint32_t readerOptionWord = 0;  // 0x4: default plane G18
  int arcCentreMode = 0;               // 0: the reader decides

  ColourRef background = kDefaultBackground;
  ColourRef pathColour = kDefaultPath;
  ColourRef rapidColour = kDefaultRapid;
  float backgroundRgb[3] = {1.0f, 1.0f, 1.0f};
  Rgb pathRgb;
  Rgb rapidRgb;
};

// The reader option word's bit that makes plane G18 the default.
inline constexpr std::uint32_t kOptionWordPlaneG18 = 0x4;
// The lathe view: the program's X and Z axes lie in the picture plane.
inline constexpr double kLatheRotation[3] = {90.0, 90.0, 0.0};

// Sets the colours (null: the defaults), the view rotation, the pan and the
// view box of one picture.
void ApplyPreviewSettings(PreviewState& state, const ColourRef* colours, const double* angles);
// Turns the three colours into fractions (the lowest byte is red).
void SetPreviewColours(PreviewState& state);

// Widens the extents by the point and marks them set.
void UpdatePathExtents(PreviewState& state, const PreviewPoint& point);

// One build pass: reads `text` with the reader of `type` (0 G-code, 2 APT
// CL, 3 conversational; any other type leaves the points as they are) and
// fills the points as the reader hands its records over, holding none of
// them. With `countAll` rapid moves widen the extents too.
void BuildPreviewPath(PreviewState& state, std::string_view text, int type, bool countAll);

// The walk of one pass over the records already in `state.records`
// (subprogram calls the records leave unexpanded are followed): the points
// and extents from them, charged to `budget`; the records are released
// afterwards.
void WalkPreviewRecords(PreviewState& state, bool countAll, WorkBudget& budget);
// The same with a budget of its own (state.workBytes).
void WalkPreviewRecords(PreviewState& state, bool countAll);

// The points of the walker's arc (steps of 2.125 degrees from its start
// angle in the sense of its signed sweep, about its centre on its plane's
// axes in turning order; the third axis rises evenly) and its end, as
// PreviewPoints with `base`'s data and flags | ArcPoint, `shift` added, each
// widening the extents. Returns the number of points added, or -1 (none)
// when the walker has no arc to draw (an end or centre coordinate unset).
struct ArcRequest {
  const ResolvedMove* move = nullptr;
  double shift[3] = {0.0, 0.0, 0.0};  // G92 shift and G52 offset
  PreviewPoint base;                  // line, step, flags, feed, speed, tool of the points
  TurnCache* turns = nullptr;         // the cosines of angles met before, if kept
};
int AddArcPoints(PreviewState& state, const ArcRequest& arc);

}  // namespace corvelle::preview
