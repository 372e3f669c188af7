#pragma once
// The backplot's path model: a document turned into the tool path the view
// draws, with the tables the replay, the tool list and the zoom use.
//
// No window here: the window (TBPlot) keeps a BackplotPath and hands the
// build what it reads from itself and the document (text, file type, caret
// and selection lines, view modes, the overplot document, Hide Opskips).
#include <array>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backplot/backplot_settings.h"
#include "backplot/coord_val.h"
#include "backplot/path_points.h"
#include "ncmodel/modal_walker.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/nc_context.h"
#include "ncmodel/work_budget.h"

namespace corvelle {
class MotionRecordSink;
}

namespace corvelle::backplot {

// One document as the build reads it.
struct ToolpathDocument {
  std::string_view Text;  // lines as the editor gives them
  // The document's comment set, change words, decimal separator and
  // FileType (0 G-code, 1 text, 2 APT CL, 3 conversational).
  const NcContext* Context = nullptr;
  // 1-based editor lines; -1 for none.
  int CaretLine = -1;
  int SelectionFirstLine = -1;
  int SelectionLastLine = -1;
};

struct ToolpathRequest {
  // The document to plot; null when there is no document window.
  const ToolpathDocument* Document = nullptr;
  // Overplot: the second program, walked behind the first.
  bool OverplotOn = false;
  const ToolpathDocument* OverplotDocument = nullptr;
  bool LatheMode = false;
  bool EDMMode = false;
  bool HideOpskips = false;  // the Opskips hide button is down
  // Text n of the language table, "" when it has none (the built-in English
  // text is used then). May be empty.
  std::function<std::string(int)> Texts;
  // Told how far the build has come (0..100, by source line) as the records
  // arrive, so that a long build can show its progress. May be empty.
  std::function<void(int percent)> Progress;
  // Asked now and then during the build: true ends it where it is (the
  // user pressed Stop or Esc). May be empty.
  std::function<bool()> StopRequested;
  // The bytes of path points one build may make: a build that reaches them
  // ends there, keeps its path so far and says so in BuildStatusText.
  std::size_t WorkBytes = kWorkBudgetBytes;
};

// Text numbers of the language table used by the build.
namespace BuildTexts {
inline constexpr int ShowAll = 964;
inline constexpr int Block = 806;
inline constexpr int StartAtCursor = 972;
inline constexpr int StopAtCursor = 973;
inline constexpr int ShowSelected = 974;
}  // namespace BuildTexts
// Every text number a build may ask its request's Texts for.
std::vector<int> BuildTextNumbers();

// What the view keeps to draw a point besides the path: its place among the
// points drawn (4) and its vertex and colour handed to GL (16), with room to
// spare (the colours of the segments are kept as runs of one colour). A
// build charges it for every point, kept or made again from its arc, so
// that the budget bounds the view as well.
inline constexpr std::size_t kViewBytesPerPoint = 24;

// The status text of a build that ran out of memory.
inline constexpr const char* kOutOfMemoryText = "Not enough memory for the tool path";

struct ToolListEntry {
  std::string Text;
  int FirstPoint = 0;  // index of the point at which the display begins
  int EndStep = 0;     // step at which it ends; 0: the end of the path
  int Line = 0;        // source line
};

struct OpStopEntry {
  int Step = 0;
  int Line = 0;
};

struct PathExtents {
  double Min[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
  double Max[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  void Widen(double x, double y, double z) {
    const double v[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
      if (v[a] < Min[a]) Min[a] = v[a];
      if (v[a] > Max[a]) Max[a] = v[a];
    }
  }
  bool Empty() const { return Min[0] > Max[0]; }
  bool HasSize() const {
    return !Empty() && (Min[0] != Max[0] || Min[1] != Max[1] || Min[2] != Max[2]);
  }
};

inline constexpr int kMaxToolListEntries = 99;  // tool entries while fewer
inline constexpr int kMaxOpStops = 1000;

// What a build leaves and the view state the geometry reads: the path
// model's data, read by the view, the replay and the tool list through
// BackplotPath::Data().
struct BackplotPathData {
  // --- build results ------------------------------------------------------------
  PathPoints Path;
  // Entry s: index of the last point of step s (a step without points: the
  // previous step's entry); StepCount + 2 entries, the last one the end marker.
  // Kept as the points are added.
  std::vector<int> StepIndex;
  int StepCount = 0;
  double PathMin[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
  double PathMax[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  bool PathHasSize = false;  // survives builds
  // The extents gathered in the same pass with and without rapid moves, so
  // that a change of IgnoreRapidsZoom needs no rebuild (UseExtents).
  PathExtents ExtentsWithRapids;
  PathExtents ExtentsWithoutRapids;
  std::string BuildStatusText;
  bool MissingDecimals = false;
  bool YSeen = false;   // survives builds
  bool UVSeen = false;  // survives builds
  int BuildFileType = FileTypeGCode;
  std::vector<ToolListEntry> ToolList;
  std::vector<OpStopEntry> OpStops;

  // --- fixture offsets ---------------------------------------------------------------
  std::array<char, kFixtureEntries> FixtureLetter{};
  std::array<double, kFixtureEntries> FixtureNumber{};
  std::array<std::array<double, 3>, kFixtureEntries> FixtureOffset{};
  double ActiveFixtureOffset[3] = {0, 0, 0};
  // The G92 shift and the G52 local offset in force (the walker's ShiftOf).
  double G92Shift[3] = {0, 0, 0};

  // --- view state the geometry reads ----------------------------------------------
  bool EDMMode = false;
  bool IgnoreRapidsZoom = false;
};

class BackplotPath : protected BackplotPathData {
 public:
  using CoordVal = backplot::CoordVal;

  // The path, its tables and the view state, read-only.
  const BackplotPathData& Data() const { return *this; }
  int ToolListCount() const { return static_cast<int>(ToolList.size()); }
  int OpStopCount() const { return static_cast<int>(OpStops.size()); }

  // The view modes the geometry reads.
  void SetEDMMode(bool edmMode) { EDMMode = edmMode; }
  void SetIgnoreRapidsZoom(bool ignoreRapidsZoom) { IgnoreRapidsZoom = ignoreRapidsZoom; }
  // The status line the build leaves, as the window amends it.
  void SetBuildStatusText(std::string text) { BuildStatusText = std::move(text); }
  // The fixture tables as ParseFixtureOffsets fills them, the offset in force
  // and the G92 shift.
  void SetFixtureTables(const std::array<char, kFixtureEntries>& letters,
                        const std::array<double, kFixtureEntries>& numbers,
                        const std::array<std::array<double, 3>, kFixtureEntries>& offsets) {
    FixtureLetter = letters;
    FixtureNumber = numbers;
    FixtureOffset = offsets;
  }
  void SetActiveFixtureOffset(const std::array<double, 3>& offset) {
    for (int a = 0; a < 3; ++a) ActiveFixtureOffset[a] = offset[static_cast<std::size_t>(a)];
  }
  void SetG92Shift(const std::array<double, 3>& shift) {
    for (int a = 0; a < 3; ++a) G92Shift[a] = shift[static_cast<std::size_t>(a)];
  }
  // A path made elsewhere than by a build: its points, its step count and
  // its step index (empty: made from the points, as BuildStepIndex does).
  void AdoptPath(PathPoints path, int stepCount, std::vector<int> stepIndex = {}) {
    Path = std::move(path);
    StepCount = stepCount;
    StepIndex = std::move(stepIndex);
    if (StepIndex.empty()) BuildStepIndex();
  }
  // The extents the view fits, as the view settles them.
  void SetPathExtents(const double min[3], const double max[3]) {
    for (int a = 0; a < 3; ++a) PathMin[a] = min[a], PathMax[a] = max[a];
  }
  void SetToolList(std::vector<ToolListEntry> list) { ToolList = std::move(list); }
  void SetOpStops(std::vector<OpStopEntry> stops) { OpStops = std::move(stops); }

  // Parses the 15 fixture entries (comma text: command, X, Y, Z offsets,
  // numbers with `decimalSeparator`); true when an offset read now is not 0.
  bool ParseFixtureOffsets(const std::array<std::string, kFixtureEntries>& offStrg,
                           char decimalSeparator = '.');
  // What every point of an arc carries besides its position.
  struct ArcPointData {
    int Line = 0;
    int Step = 0;
    std::uint32_t Flags = 0;
    double Feed = DBL_MAX, Speed = DBL_MAX, Tool = DBL_MAX;
  };
  // Appends a point to the path and notes it in the step index.
  void AddPoint(const PointValues& point);
  // Appends the chords of the walker's arc (3-degree steps from its start
  // angle in the sense of its signed sweep, about its centre on its plane's
  // axes in turning order, the third axis falling evenly from its start to
  // its end) and its exact end point, with the fixture offset and the shift
  // added. Returns the number of points, -1 when none.
  int AddArcPoints(const ResolvedMove& arc, const ArcPointData& data);
  // Widens the extents by the point; `rapid` points leave the extents without
  // rapids alone.
  void UpdateExtents(const PointValues& point, bool rapid = false);
  // Chooses the extents with or without rapid moves for PathMin/PathMax.
  void UseExtents(bool ignoreRapids);

  // Builds the path of the request's document (and overplot document). With
  // no document it only resets the tool list and the optional stops.
  void BuildToolpath(const ToolpathRequest& request, const BackplotSettings& settings);
  // The same walk over records already read (the request's documents are not
  // read); `context` gives the file type and the tool-change word.
  void BuildToolpathFromRecords(const std::vector<CorvelleExportRecMemory>& records,
                                const ToolpathRequest& request, const BackplotSettings& settings,
                                const NcContext& context,
                                const std::vector<CorvelleExportRecMemory>* overplot = nullptr);

  // Bounds-checked StepIndex: the index of the last point of `step`.
  int StepEnd(int step) const;
  // Fills StepIndex from Path and StepCount (a path not made by AddPoint).
  void BuildStepIndex();
  // Completes the StepIndex that AddPoint kept, once StepCount is known: the
  // steps without points take their previous step's entry.
  void FinishStepIndex();
  // The bytes the path and its step index take.
  std::size_t PathBytes() const { return Path.Bytes() + StepIndex.size() * sizeof(int); }

  // The reader option word the settings and view modes ask for.
  static ReaderOptions ReaderOptionWord(const BackplotSettings& settings, bool latheMode,
                                        bool edmMode);

 private:
  class Walker;
  using RecordFeed = std::function<void(MotionRecordSink&, const OffsetMatchTable*, ReaderOptions)>;
  void Build(const ToolpathRequest& request, const BackplotSettings& settings,
             const NcContext& context, const RecordFeed& feed);
  void ResetLists(const ToolpathRequest& request);
  void ResetExtents();
  std::string Text(const ToolpathRequest& request, int number, const char* builtIn) const;
};

}  // namespace corvelle::backplot
