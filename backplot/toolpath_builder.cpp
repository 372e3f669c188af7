// The tool-path builder: runs the reader that fits the document and walks its
// records, as the reader hands them over, into the path.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "backplot/path_model.h"
#include "ncmodel/modal_walker.h"
#include "ncmodel/motion_record_sink.h"
#include "ncmodel/work_budget.h"

namespace corvelle::backplot {

namespace {

namespace PF = PathFlagBits;
using Rec = CorvelleExportRecMemory;

constexpr std::uint32_t L(char c) { return LetterBits::Of(c); }

// Record error bits and their texts, in the order in which a later one
// replaces an earlier one in the status text.
struct ErrorText {
  std::uint32_t Bit;
  int Number;
  const char* BuiltIn;
  bool WithLine;
};
constexpr ErrorText kErrorTexts[] = {
    {ErrorBits::SubprogramMaxLevel, 966, "Subroutine max level exceeded", false},
    {ErrorBits::SubprogramNotFound, 967, "Subroutine not found", false},
    {ErrorBits::SubprogramCallsItself, 965, "Subroutine calls itself", false},
    {ErrorBits::InvalidLabelCall, 986, "Invalid call of subprogram", false},
    {ErrorBits::RadiusFullCircle, 968, "R-word used for 360 degree circle in block ", true},
    {ErrorBits::ZeroRadius, 975, "Zero radius arc in block ", true},
    // An R arc whose chord is longer than its diameter: drawn as nothing.
    {ErrorBits::RadiusTooSmall, 977, "Start to end distance greater than radius in block ", true},
    {ErrorBits::TangentToZeroLength, 987, "Arc tangent to zero length line in CT command in block ",
     true},
};

// A block whose code no output models (a macro call, a probing move).
constexpr std::string_view kNotDrawnText =
    "Not drawn: a code the backplot does not model in block ";
// One that leaves no move out (a mode or a setting): the path is whole, and
// what the code changes in how the control runs it is not shown.
constexpr std::string_view kDrawnWithoutText =
    "Drawn without a code the backplot does not model in block ";
// A lathe's G92, which some controls run as a threading cycle: the drawing
// says which reading it took.
constexpr std::string_view kLatheG92Text =
    "Drawn with G92 read as a coordinate setting (a threading cycle on some lathes) in block ";

// The cycle number the path carries for a drilling cycle's G code.
int PathCycleNumber(int code) {
  switch (code) {
    case 73:
      return CycleG73;
    case 74:
      return CycleG74;
    case 76:
      return CycleG76;
    default:
      return CycleG81 + (code - 81);
  }
}

constexpr int kNoStartPoint = -1;

}  // namespace

ReaderOptions BackplotPath::ReaderOptionWord(const BackplotSettings& settings, bool latheMode,
                                             bool edmMode) {
  namespace RO = ReaderOptionBits;
  ReaderOptions w = static_cast<ReaderOptions>(settings.StartCond) << 8;
  if (settings.ArcOverride == ArcRelativeToStart) w |= RO::ArcCentreRelative;
  if (settings.ArcOverride == ArcAbsolute) w |= RO::ArcCentreAbsolute;
  if (settings.ArcOverride == ArcRelativeInverse) w |= RO::ArcCentreRelativeInverse;
  if (!latheMode) {
    w &= ~(RO::Lathe | RO::DiameterX | RO::IgnoreG91);
    w |= RO::MillDrillingCycles;
    if (!edmMode) w |= RO::IncrementalUVW;
  } else {
    w = LatheViewOptions(w);
  }
  if (settings.StartCond & StartCondBits::M98ToNWord) w |= RO::NWordLabels;
  return w;
}

// Walks the records into the path, one at a time, as the reader hands them
// over. What a record means (plane, positions, motion, cycle, offsets) comes
// from the modal walker; this class only decides how to draw it.
class BackplotPath::Walker : public MotionRecordSink {
 public:
  Walker(BackplotPath& model, const ToolpathRequest& request, const BackplotSettings& settings,
         ReaderOptions options, const NcContext& context)
      : m_(model),
        request_(request),
        fixtures_(FixtureValues(model)),
        walker_(WalkOptions(request, settings, options, fixtures_)),
        budget_(request.WorkBytes, request.StopRequested) {
    wireW_ = request.EDMMode ? settings.EDMZ : 0.0;
    toolLetter_ = context.ChangeLetter(0);
    if (toolLetter_ >= 'a' && toolLetter_ <= 'z') toolLetter_ = static_cast<char>(toolLetter_ - 32);
    toolNumber_ = context.ChangeNumber(0);
  }

  bool TakeRecords(const Rec* records, std::size_t count) override {
    for (std::size_t i = 0; i < count && !stop_; ++i) {
      const std::size_t bytesBefore = m_.PathBytes();
      const std::size_t pointsBefore = m_.Path.size();
      Walk(walker_.Step(records[i]));
      // What the path keeps (points, blocks, arcs, steps) and what the view
      // keeps to draw its points is charged to the build's budget; a build
      // that spends it (or is stopped) ends here and shows what it has.
      const std::size_t cost =
          m_.PathBytes() - bytesBefore + (m_.Path.size() - pointsBefore) * kViewBytesPerPoint;
      if (!budget_.ChargeFor(records[i], cost, 1)) {
        stop_ = true;
        m_.BuildStatusText = budget_.Message();
      }
    }
    if (request_.Progress && count != 0 && lines_ > 0) {
      const long long line = records[count - 1].Line;
      request_.Progress(static_cast<int>(std::min<long long>(100, line * 100 / lines_)));
    }
    return !stop_;
  }

  // The lines of the program the next records come from.
  void StartProgram(std::string_view text) {
    lines_ = static_cast<long long>(std::count(text.begin(), text.end(), '\n')) + 1;
  }
  // A second program follows: the end of the first does not end the walk.
  void ExpectOverplot() { overplotting_ = true; }
  // The next records belong to the overplot program: its coordinates start
  // without the first program's G92 shift.
  void StartOverplot() {
    overplotPending_ = true;
    walker_.ClearShift();
  }

  void Finish() {
    // The end marker: the point last built, one step and one line on.
    PointValues end = pt_;
    end.Flags = PF::EndMarker;
    end.Step = step_ + 1;
    end.Line = lastLine_ + 1;
    m_.AddPoint(end);
    m_.StepCount = step_;

    // The path starts from above its highest point (not in the wire view,
    // whose Z is the wire height). No extents: nothing to lift it to.
    if (!request_.EDMMode && startIndex_ != kNoStartPoint && m_.PathMax[2] != -DBL_MAX)
      m_.Path.SetZ(static_cast<std::size_t>(startIndex_), m_.PathMax[2]);

    m_.FinishStepIndex();

    if (caretStep_ > 3)
      m_.ToolList.push_back({m_.Text(request_, BuildTexts::StopAtCursor, "Stop at cursor"), 0,
                             caretStep_, caretLine_});
    if (caretStep_ != 0)
      m_.ToolList.push_back({m_.Text(request_, BuildTexts::StartAtCursor, "Start at cursor"),
                             m_.StepEnd(caretStep_), 0, 0});
    if (selectionLastStep_ - selectionFirstStep_ > 1)
      m_.ToolList.push_back({m_.Text(request_, BuildTexts::ShowSelected, "Show selected"),
                             m_.StepEnd(selectionFirstStep_), selectionLastStep_, caretLine_});
  }

 private:
  // The drilling cycles the settings draw (none in the lathe view), and the
  // plane the view starts in.
  static WalkerOptions WalkOptions(const ToolpathRequest& request, const BackplotSettings& settings,
                                   ReaderOptions options, const FixtureOffsetValues& fixtures) {
    WalkerOptions o = WalkerOptionsFor(options);
    o.StartPlane = request.LatheMode ? 18 : 17;
    o.CycleCodes =
        request.LatheMode ? 0 : DrawnCycleCodes(static_cast<std::uint32_t>(settings.Cyclemap));
    // A grid of offsets all 0 is read without its table (see Build): the
    // walk then keeps the offsets the program sets itself (G10) by their
    // G54..G59, as the preview does.
    bool any = false;
    for (const auto& entry : fixtures.Value)
      for (const double v : entry) any = any || v != 0.0;
    o.FixtureOffsets = any ? &fixtures : nullptr;
    return o;
  }
  // The fixture grid's offsets, for the walk to keep the machine where it
  // is when the program calls another one.
  static FixtureOffsetValues FixtureValues(const BackplotPath& model) {
    FixtureOffsetValues v;
    for (int i = 0; i < kFixtureEntries && i < kOffsetMatchEntries; ++i)
      for (int a = 0; a < 3; ++a) v.Value[i][a] = model.FixtureOffset[i][a];
    return v;
  }
  double Offset(int a) const { return m_.ActiveFixtureOffset[a] + m_.G92Shift[a]; }
  bool OffsetChanged(const ResolvedMove& mv) const {
    for (int a = 0; a < 3; ++a)
      if (mv.FixtureOffset[a] != m_.ActiveFixtureOffset[a]) return true;
    return false;
  }

  // Takes the point's step and moves the counter on when the block's line
  // is a new one.
  void TakeStep(int line) {
    pt_.Step = step_;
    if (!haveLastLine_ || line != lastLine_) {
      ++step_;
      lastLine_ = line;
      haveLastLine_ = true;
    }
  }

  // `move`: a point of a moving block, which may be the start point.
  void Append(bool rapid, bool move = true) {
    m_.UpdateExtents(pt_, rapid);
    if (move && !drawnSeen_) {
      if (pt_.Flags & PF::PenUp)
        startIndex_ = static_cast<int>(m_.Path.size());
      else
        drawnSeen_ = true;
    }
    m_.AddPoint(pt_);
  }

  void Errors(const Rec& r) {
    for (const ErrorText& e : kErrorTexts) {
      if (!(r.Errors & e.Bit)) continue;
      m_.BuildStatusText = m_.Text(request_, e.Number, e.BuiltIn);
      if (e.WithLine) m_.BuildStatusText += std::to_string(r.Line);
    }
    if (r.Errors & ErrorBits::NoDecimalPoint) m_.MissingDecimals = true;
  }

  void ToolEntry(const Rec& r) {
    std::string text(1, toolLetter_);
    if (toolNumber_ == -1) {
      if (!IsUnset(r.Tool)) {
        char number[48];
        std::snprintf(number, sizeof number, "%-8.0f", r.Tool);
        text += number;
      }
    } else {
      text += std::to_string(toolNumber_);
    }
    text += m_.Text(request_, BuildTexts::Block, " (block ");
    text += std::to_string(r.Line);
    text += ')';
    if (m_.ToolList.size() > 1) m_.ToolList.back().EndStep = step_;
    m_.ToolList.push_back({std::move(text), static_cast<int>(m_.Path.size()), 0, r.Line});
  }

  void Walk(const ResolvedMove& mv) {
    const Rec& r = *mv.Record;
    // 1. The point's marks start afresh; an active cycle keeps its number.
    pt_.Flags = cycleActive_ ? (pt_.Flags & PF::CycleNumberMask) : 0;
    pt_.Marks = 0;
    pt_.Emphasis = 0;
    // 2. Records that hold nothing.
    if ((r.GCodes | r.MCodes | r.Letters | r.Errors) == 0) return;
    // 3.
    if (r.Errors) Errors(r);
    // A code no output models is never drawn as a move: the status says so.
    // One that leaves every move drawn is named while nothing else is.
    if (mv.Unmodelled && !mv.UnmodelledInPlace)
      m_.BuildStatusText = std::string(kNotDrawnText) + std::to_string(r.Line);
    else if (mv.UnmodelledInPlace && m_.BuildStatusText.empty())
      m_.BuildStatusText = std::string(kDrawnWithoutText) + std::to_string(r.Line);
    else if ((r.GCodes2 & GCode2Bits::LatheG92) && m_.BuildStatusText.empty())
      m_.BuildStatusText = std::string(kLatheG92Text) + std::to_string(r.Line);
    // 4.
    bool draw = mv.Moves;
    if (draw && (r.Letters & L('Y'))) m_.YSeen = true;
    const bool blockDelete = (r.Letters & LetterBits::BlockDelete) != 0;
    if (request_.HideOpskips && blockDelete) draw = false;
    // 5. The program's end ends the walk, unless a second program follows.
    if (mv.ProgramEnd && !overplotting_) stop_ = true;
    // 6.
    if (overplotPending_) {
      overplotPending_ = false;
      pt_.Marks |= PathMarkBits::OverplotStart;
    }
    // 7.
    if (r.MCodes & MCodeBits::M1) {
      pt_.Flags |= PF::OptionalStop;
      if (m_.OpStopCount() < kMaxOpStops) m_.OpStops.push_back({step_, r.Line});
    }
    // 8.
    if (blockDelete) pt_.Flags |= PF::BlockDelete;
    // 9. Modal states.
    const bool referenceReturn = mv.Kind == MotionKind::ReferenceReturn;
    if (referenceReturn) {
      pt_.Marks |= PathMarkBits::ReferenceReturn;
      draw = true;
    }
    if (mv.Incremental) pt_.Flags |= PF::Incremental;
    if (mv.Comp == Compensation::Left) pt_.Flags |= PF::CompensationLeft;
    if (mv.Comp == Compensation::Right) pt_.Flags |= PF::CompensationRight;
    // 10, 11. Drilling cycles (the walk's options leave out those the
    // settings do not draw, and all of them in the lathe view).
    cycleActive_ = mv.Cycle.Code != 0;
    if (cycleActive_)
      pt_.Flags =
          (pt_.Flags & ~PF::CycleNumberMask) |
          (static_cast<std::uint32_t>(PathCycleNumber(mv.Cycle.Code)) << PF::CycleNumberShift);
    // 12.
    if (cycleActive_ || mv.ConversationalCycleCall)
      pt_.Flags |= PF::CyclePoint;
    else
      pt_.Flags &= ~PF::CyclePoint;
    // 14. Fixture command.
    if (mv.FixtureEntry >= 0 && mv.FixtureEntry < kFixtureEntries) {
      const auto fixture = static_cast<std::uint32_t>(mv.FixtureEntry);
      pt_.Flags |= PF::FixtureOffset | (fixture << PF::FixtureIndexShift);
      for (int a = 0; a < 3; ++a) m_.ActiveFixtureOffset[a] = mv.FixtureOffset[a];
      // The tool stays where it is: the walker has its position in the new
      // offset's coordinates.
      if (!mv.Moves)
        for (int a = 0; a < 3; ++a) cur_[a] = mv.Start[a];
    } else if (OffsetChanged(mv)) {
      // Offsets the program sets itself (G10) and calls: no entry of the
      // grid is named, the origin moves all the same.
      for (int a = 0; a < 3; ++a) m_.ActiveFixtureOffset[a] = mv.FixtureOffset[a];
      if (!mv.Moves)
        for (int a = 0; a < 3; ++a) cur_[a] = mv.Start[a];
    }
    // 15. G92 and G52 shift the coordinates of what follows; the tool stays
    // where it is, so the drawn position is taken into the new coordinates.
    for (int a = 0; a < 3; ++a) {
      const double change = mv.ShiftOf(a) - m_.G92Shift[a];
      cur_[a] -= change;
      m_.G92Shift[a] = mv.ShiftOf(a);
    }
    // 16.
    if ((r.Letters & L('U')) && (r.Letters & L('V'))) m_.UVSeen = true;
    // 17. Changes of feed, speed and tool.
    if (r.Feed != lastFeed_) {
      pt_.Flags |= PF::FeedChange;
      pt_.Feed = lastFeed_ = r.Feed;
    }
    if (r.Speed != lastSpeed_) {
      pt_.Flags |= PF::SpeedChange;
      pt_.Speed = lastSpeed_ = r.Speed;
    }
    // The tool is the one in the spindle: a T word that only pre-selects
    // the next tool changes nothing yet.
    if (mv.SpindleTool != lastTool_) {
      pt_.Flags |= PF::ToolChange;
      pt_.Tool = lastTool_ = mv.SpindleTool;
    }
    // 18.
    if ((r.BlockFlags & BlockFlagBits::ToolChange) && m_.ToolListCount() < kMaxToolListEntries)
      ToolEntry(r);
    // 19.
    if (r.BlockFlags & BlockFlagBits::CaretLine) {
      caretStep_ = step_;
      caretLine_ = r.Line;
    }
    if (r.BlockFlags & BlockFlagBits::SelectionFirstLine) selectionFirstStep_ = step_;
    if (r.BlockFlags & BlockFlagBits::SelectionLastLine) {
      selectionLastStep_ = step_;
      caretLine_ = r.Line;
    }
    // 20.
    if (!IsUnset(r.Subprogram)) pt_.Flags |= PF::Subprogram;

    // 21. A block that does not move but changes something keeps a pen-up
    // point where the drawn path stands.
    if (!draw && ((pt_.Flags & PF::MarkerWorthy) || (pt_.Marks & PathMarkBits::OverplotStart))) {
      pt_.Flags |= PF::PenUp;
      pt_.Line = r.Line;
      pt_.X = cur_[0] + Offset(0);
      pt_.Y = cur_[1] + Offset(1);
      pt_.Z = cur_[2] + Offset(2);
      TakeStep(r.Line);
      Append(mv.MotionMode == 0 || (r.GCodes & GCodeBits::G0), false);
      return;
    }
    // 22. The block moves the tool. A hole is reached at the level the
    // tool was left at by the hole before.
    if (draw) {
      pt_.Flags &= ~PF::PenUp;
      cur_[0] = mv.End[0];
      cur_[1] = mv.End[1];
      cur_[2] = mv.Kind == MotionKind::Cycle ? mv.Start[2] : mv.End[2];
    }
    // 23. A hole is drawn straight whatever motion mode is in force.
    double mode = mv.MotionMode < 0 ? UnsetValue : static_cast<double>(mv.MotionMode);
    if (cycleActive_ && (mode == 2.0 || mode == 3.0)) mode = 0.0;
    // A move in machine coordinates goes straight, at rapid unless G1 is in force.
    if (mv.MachineCoordinates && mv.MotionMode >= 0) mode = mv.Kind == MotionKind::Feed ? 1.0 : 0.0;
    if (IsUnset(mode)) return;
    // 24. Arcs (a reference return goes home straight).
    if (mode > 1.0 && !referenceReturn) {
      if (draw) {
        // The tool is left at the arc's end: the end marker stands there.
        if (m_.AddArcPoints(mv, {r.Line, step_, pt_.Flags, lastFeed_, lastSpeed_, lastTool_}) > 0) {
          const CoordVal end = m_.Path.back();
          pt_.X = end.X;
          pt_.Y = end.Y;
          pt_.Z = end.Z;
        }
        TakeStep(r.Line);
      }
      return;
    }
    // 25. Straight moves.
    bool positioning = false;
    if (noPositionYet_) {
      positioning = true;
      if (r.Letters & (L('X') | L('Y') | L('Z'))) noPositionYet_ = false;
    }
    if (!draw) {
      if (positioning) pt_.Flags = PF::PenUp;
      return;
    }
    Point(mv, mode, positioning);
  }

  void Point(const ResolvedMove& mv, double mode, bool positioning) {
    const Rec& r = *mv.Record;
    pt_.X = cur_[0] + Offset(0);
    pt_.Y = cur_[1] + Offset(1);
    pt_.Z = cur_[2] + Offset(2);
    if (!request_.EDMMode) {
      pt_.U = pt_.V = pt_.W = DBL_MAX;
      if (m_.BuildFileType == FileTypeAptCl && !IsUnset(r.U) && !IsUnset(r.V) && !IsUnset(r.W)) {
        pt_.Marks |= PathMarkBits::ToolAxis;
        pt_.U = r.U;
        pt_.V = r.V;
        pt_.W = r.W;
      }
    } else {
      if (!IsUnset(r.U)) wireU_ = r.U;
      if (!IsUnset(r.V)) wireV_ = r.V;
      if (!IsUnset(r.W) && r.W != 0.0) wireW_ = r.W;
      pt_.U = pt_.X + wireU_;
      pt_.V = pt_.Y + wireV_;
      pt_.W = wireW_;
      pt_.Marks |= PathMarkBits::Wire;
    }
    pt_.Line = r.Line;
    const bool rapid = mode == 0.0;
    if (rapid) pt_.Flags |= PF::Rapid;
    // The pen-up points of the blocks met before the path had a position
    // carry nothing else.
    if (positioning) pt_.Flags = cycleActive_ ? pt_.Flags | PF::PenUp : PF::PenUp;
    constexpr std::uint32_t kEmphasisMarks = ContentFlagBits::Conversational | 0x1;
    pt_.Emphasis = (r.ContentFlags & kEmphasisMarks) == kEmphasisMarks ? kEmphasised : 0;
    TakeStep(r.Line);
    if (!cycleActive_ || mv.MachineCoordinates) {
      Append(rapid);
      return;
    }
    Drill(mv, rapid);
  }

  // A drilling cycle at the hole (X, Y): down from the level the tool
  // stands at to the bottom, back to the level the cycle returns to.
  void Drill(const ResolvedMove& mv, bool rapid) {
    const HoleStops hole = HoleStopsOf(mv);
    pt_.Flags |= PF::CycleMove;
    if (hole.Stop[0].RPlane) pt_.Flags &= ~PF::CyclePoint;
    Append(rapid);
    pt_.Flags &= ~PF::PenUp;
    pt_.Step = step_;  // the moves of the hole carry the following step
    const double fixtureZ = Offset(2);
    for (int i = 0; i < hole.Count; ++i) {
      const HoleStop& stop = hole.Stop[i];
      pt_.Flags &= ~(PF::CyclePoint | PF::Rapid);
      if (stop.RPlane) pt_.Flags |= PF::CyclePoint;
      if (stop.Rapid) pt_.Flags |= PF::Rapid;
      pt_.Z = stop.Z + fixtureZ;
      Append(stop.Rapid);
    }
    pt_.Flags &= ~PF::CycleMove;
    cur_[2] = hole.Stop[hole.Count - 1].Z;
  }

  BackplotPath& m_;
  const ToolpathRequest& request_;
  FixtureOffsetValues fixtures_;
  ModalWalker walker_;
  WorkBudget budget_;
  char toolLetter_ = 'T';
  int toolNumber_ = -1;
  bool overplotting_ = false;
  bool overplotPending_ = false;
  long long lines_ = 0;
  bool stop_ = false;

  bool cycleActive_ = false;   // a drawn drilling cycle was in force after the last record
  double cur_[3] = {0, 0, 0};  // where the drawn path stands (program coordinates)
  double wireU_ = 0.0, wireV_ = 0.0, wireW_ = 0.0;
  double lastFeed_ = UnsetValue, lastSpeed_ = UnsetValue, lastTool_ = UnsetValue;
  int step_ = 1;
  int lastLine_ = 0;
  bool haveLastLine_ = false;
  bool noPositionYet_ = true;
  bool drawnSeen_ = false;
  int startIndex_ = kNoStartPoint;
  PointValues pt_;
  int caretStep_ = 0, selectionFirstStep_ = 0, selectionLastStep_ = 0, caretLine_ = 0;
};

std::string BackplotPath::Text(const ToolpathRequest& request, int number,
                               const char* builtIn) const {
  if (request.Texts) {
    std::string t = request.Texts(number);
    if (!t.empty()) return t;
  }
  return builtIn;
}

void BackplotPath::AddPoint(const PointValues& point) {
  Path.push_back(point);
  if (StepIndex.empty()) StepIndex.push_back(0);
  if (point.Step < 0) return;
  const auto step = static_cast<std::size_t>(point.Step);
  while (StepIndex.size() <= step) StepIndex.push_back(-1);
  StepIndex[step] = static_cast<int>(Path.size() - 1);
}

void BackplotPath::FinishStepIndex() {
  // Steps past the end marker's have no entry.
  StepIndex.resize(static_cast<std::size_t>(StepCount) + 2, -1);
  StepIndex[0] = StepIndex[0] < 0 ? 0 : StepIndex[0];
  for (std::size_t s = 1; s < StepIndex.size(); ++s)
    if (StepIndex[s] < 0) StepIndex[s] = StepIndex[s - 1];
}

void BackplotPath::BuildStepIndex() {
  StepIndex.assign(static_cast<std::size_t>(StepCount) + 2, -1);
  StepIndex[0] = 0;
  for (std::size_t i = 0; i < Path.size(); ++i) {
    const int s = Path.BlockAt(i).Step;
    if (s >= 0 && static_cast<std::size_t>(s) < StepIndex.size())
      StepIndex[s] = static_cast<int>(i);
  }
  FinishStepIndex();
}

namespace {

// Runs the reader that fits the document's type into the walker.
// Reads the document into the walk. Throws std::bad_alloc when the reader ran
// out of memory: the readers keep what they read and say so in their status,
// and a path cut short must not look complete.
void ReadDocument(const ToolpathDocument& doc, const OffsetMatchTable* table, ReaderOptions options,
                  int decimals, MotionRecordSink& sink) {
  bool outOfMemory = false;
  const NcContext& ctx = *doc.Context;
  switch (ctx.FileType()) {
    case FileTypeGCode: {
      GCodeReadRequest request;
      request.Text = doc.Text;
      request.CaretLine = doc.CaretLine;
      request.SelectionFirstLine = doc.SelectionFirstLine;
      request.SelectionLastLine = doc.SelectionLastLine;
      request.OffsetTable = table;
      request.Options = options;
      request.DecimalsAxis = decimals;
      request.DecimalsFeed = 0;
      outOfMemory = BuildMotionRecords(ctx, request, sink) == GCodeReadResult::OutOfMemory;
      break;
    }
    case FileTypeAptCl: {
      AptReaderOptions o;
      o.OffsetTable = table;
      outOfMemory =
          ReadAptClProgram(doc.Text, ctx, o, sink).FirstErrorMessage == kAptOutOfMemoryText;
      break;
    }
    case FileTypeConversational: {
      ConversationalReadOptions o;
      o.CaretLine = doc.CaretLine;
      o.SelectionFirstLine = doc.SelectionFirstLine;
      o.SelectionLastLine = doc.SelectionLastLine;
      outOfMemory = ReadConversationalProgram(doc.Text, ctx, o, sink) ==
                    ConversationalReadStatus::OutOfMemory;
      break;
    }
    default:  // plain text: no path
      break;
  }
  if (outOfMemory) throw std::bad_alloc();
}

}  // namespace

std::vector<int> BuildTextNumbers() {
  std::vector<int> numbers = {BuildTexts::ShowAll, BuildTexts::Block, BuildTexts::StartAtCursor,
                              BuildTexts::StopAtCursor, BuildTexts::ShowSelected};
  for (const ErrorText& e : kErrorTexts) numbers.push_back(e.Number);
  return numbers;
}

void BackplotPath::BuildToolpath(const ToolpathRequest& request, const BackplotSettings& settings) {
  if (request.Document == nullptr || request.Document->Context == nullptr) {
    ResetLists(request);
    return;
  }
  const bool overplot = request.OverplotOn && request.OverplotDocument != nullptr &&
                        request.OverplotDocument->Context != nullptr;
  Build(request, settings, *request.Document->Context,
        [&](MotionRecordSink& sink, const OffsetMatchTable* table, ReaderOptions options) {
          Walker& walker = static_cast<Walker&>(sink);
          if (overplot) walker.ExpectOverplot();
          if (request.Progress) walker.StartProgram(request.Document->Text);
          ReadDocument(*request.Document, table, options, settings.NumDec, sink);
          if (!overplot) return;
          walker.StartOverplot();
          if (request.Progress) walker.StartProgram(request.OverplotDocument->Text);
          ReadDocument(*request.OverplotDocument, table, options, settings.NumDec, sink);
        });
}

void BackplotPath::BuildToolpathFromRecords(const std::vector<CorvelleExportRecMemory>& records,
                                            const ToolpathRequest& request,
                                            const BackplotSettings& settings,
                                            const NcContext& context,
                                            const std::vector<CorvelleExportRecMemory>* overplot) {
  Build(request, settings, context,
        [&](MotionRecordSink& sink, const OffsetMatchTable*, ReaderOptions) {
          Walker& walker = static_cast<Walker&>(sink);
          if (overplot != nullptr) walker.ExpectOverplot();
          walker.TakeRecords(records.data(), records.size());
          if (overplot == nullptr) return;
          walker.StartOverplot();
          walker.TakeRecords(overplot->data(), overplot->size());
        });
}

void BackplotPath::ResetLists(const ToolpathRequest& request) {
  ToolList.clear();
  ToolList.push_back({Text(request, BuildTexts::ShowAll, "Show All"), 0, 0, 0});
  OpStops.clear();
}

void BackplotPath::Build(const ToolpathRequest& request, const BackplotSettings& settings,
                         const NcContext& context, const RecordFeed& feed) {
  ResetLists(request);
  EDMMode = request.EDMMode;
  IgnoreRapidsZoom = settings.IgnoreRapidsZoom;
  OffsetMatchTable table;
  const bool useTable = ParseFixtureOffsets(settings.OffStrg, context.DecimalSeparator());
  if (useTable) {
    for (int i = 0; i < kFixtureEntries; ++i) {
      table.Letter[i] = FixtureLetter[i];
      table.Value[i] = FixtureNumber[i];
    }
  }
  const ReaderOptions options = ReaderOptionWord(settings, request.LatheMode, request.EDMMode);
  BuildFileType = context.FileType();

  for (int a = 0; a < 3; ++a) ActiveFixtureOffset[a] = G92Shift[a] = 0.0;
  ResetExtents();
  BuildStatusText.clear();
  MissingDecimals = false;
  Path.clear();
  StepIndex.clear();

  try {
    Walker walker(*this, request, settings, options, context);
    feed(walker, useTable ? &table : nullptr, options);
    walker.Finish();
  } catch (const std::bad_alloc&) {
    // No room for the whole path: show none rather than a part of it that
    // looks complete, and say why.
    Path.release();
    StepIndex = {0};
    StepCount = 0;
    PointValues end;
    end.Flags = PathFlagBits::EndMarker;
    end.Step = 1;
    AddPoint(end);
    FinishStepIndex();
    BuildStatusText = kOutOfMemoryText;
  }
}

}  // namespace corvelle::backplot
