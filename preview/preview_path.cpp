#include "preview/preview_path.h"

#include <climits>
#include <memory>
#include <unordered_map>

#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/conv_reader.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/modal_walker.h"
#include "ncmodel/motion_record_sink.h"
#include "ncmodel/nc_context.h"
#include "ncmodel/work_budget.h"

namespace corvelle::preview {

namespace {

using Rec = CorvelleExportRecMemory;
namespace M = MCodeBits;

constexpr std::uint32_t L(char c) { return LetterBits::Of(c); }
constexpr std::uint32_t kXYZ = L('X') | L('Y') | L('Z');
constexpr std::uint32_t kProgramEnd = M::M30 | M::M2;
// A block whose code no output models (a macro call, a probing move).
constexpr const char* kNotDrawnText = "Not drawn: a code the preview does not model in block ";
// One that leaves no move out (a mode or a setting): the picture is whole.
constexpr const char* kDrawnWithoutText =
    "Drawn without a code the preview does not model in block ";
// A lathe's G92, which some controls run as a threading cycle: the picture
// says which reading it took.
constexpr const char* kLatheG92Text =
    "Drawn with G92 read as a coordinate setting (a threading cycle on some lathes) in block ";
constexpr int kNoMode = -1;
// The running block plus 20 nested calls.
constexpr std::size_t kMaxCallEntries = 21;

// A previewed program is read with the comment characters every editor
// starts with, so that the picture shows what the backplot draws of it:
// words after a ';' are a comment there too, never moves.
const NcContext& PreviewContext() {
  static const NcContext context(kDefaultCommentStarters);
  return context;
}

ReaderOptions ReaderOptionsOf(const PreviewState& state) {
  ReaderOptions options = static_cast<ReaderOptions>(state.readerOptionWord) << 8;
  if (state.arcCentreMode == 1) options |= ReaderOptionBits::ArcCentreRelative;
  if (state.arcCentreMode == 2) options |= ReaderOptionBits::ArcCentreAbsolute;
  if (state.arcCentreMode == 3) options |= ReaderOptionBits::ArcCentreRelativeInverse;
  // A turning program is read as the backplot's lathe view reads it with its
  // machine settings as installed: X words are diameters.
  if (state.lathe) return LatheViewOptions(options | ReaderOptionBits::DiameterX);
  // Drilling cycles are read as the backplot reads them (G73, G74 and G76
  // among them).
  return (options & ~ReaderOptionBits::DiameterX) | ReaderOptionBits::MillDrillingCycles;
}

// The walk of a preview: the plane it starts in, the drilling cycles the
// backplot draws at first use, and none in the lathe view (where L0 then
// means nothing either).
WalkerOptions WalkOptionsOf(const PreviewState& state) {
  WalkerOptions o = WalkerOptionsFor(ReaderOptionsOf(state));
  o.StartPlane = state.lathe ? 18 : 17;
  o.CycleCodes = state.lathe ? 0 : DrawnCycleCodes(kFirstUseCyclemap);
  return o;
}

// Reads one pass's program into `sink`, a chunk of records at a time.
void ReadInto(const PreviewState& state, std::string_view text, int type, MotionRecordSink& sink) {
  const NcContext& context = PreviewContext();
  if (type == FileTypeGCode) {
    GCodeReadRequest request;
    request.Text = text;
    request.Options = ReaderOptionsOf(state);
    BuildMotionRecords(context, request, sink);
  } else if (type == FileTypeAptCl) {
    ReadAptClProgram(text, context, AptReaderOptions{}, sink);
  } else {
    ReadConversationalProgram(text, context, ConversationalReadOptions{}, sink);
  }
}

// A label block: the index of its first record and of the record that ends
// it (M99, M30 or M2; else the last record). -1 when the label is missing.
struct CallEntry {
  std::int64_t start = -1;
  std::int64_t end = -1;
  std::int64_t call = -1;
};

// Where each subprogram number first occurs, found in one walk over the
// records the first time a pass needs it, so that calls inside a long
// program cost no scan each.
class LabelIndex {
 public:
  explicit LabelIndex(const std::vector<Rec>* records) : records_(records) {}

  CallEntry Find(double label) {
    if (!built_) Build();
    CallEntry entry;
    if (const auto it = blocks_.find(label); it != blocks_.end()) {
      entry.start = it->second.start;
      entry.end = it->second.end;
    }
    return entry;
  }

 private:
  void Build() {
    built_ = true;
    if (records_ == nullptr || records_->empty()) return;
    const std::vector<Rec>& records = *records_;
    // Walking back, the nearest end record at or after each index is known,
    // and the last entry written for a label is its first record.
    std::int64_t nextEnd = static_cast<std::int64_t>(records.size()) - 1;
    for (std::int64_t i = nextEnd; i >= 0; --i) {
      const Rec& r = records[static_cast<std::size_t>(i)];
      if (r.MCodes & (M::M99 | kProgramEnd)) nextEnd = i;
      if (!IsUnset(r.Subprogram)) blocks_[r.Subprogram] = {i, nextEnd, -1};
    }
  }

  const std::vector<Rec>* records_;
  bool built_ = false;
  std::unordered_map<double, CallEntry> blocks_;
};

// Turns resolved moves into the preview's points. It walks either a record
// vector it may jump about in (subprogram calls the reader left unexpanded)
// or the records a reader hands over in chunks, which it never holds.
class PathBuilder : public MotionRecordSink {
 public:
  // `records`: the vector walked by Walk(); null for a walk through the sink.
  PathBuilder(PreviewState& state, bool countAll, WorkBudget& budget,
              const std::vector<Rec>* records)
      : s_(state),
        records_(records),
        countAll_(countAll),
        labels_(records),
        budget_(budget),
        walker_(WalkOptionsOf(state)) {
    if (records_ != nullptr) running_ = {0, static_cast<std::int64_t>(records_->size()), -1};
  }

  // The walk of the record vector, calls followed.
  void Walk() {
    const auto n = static_cast<std::int64_t>(records_->size());
    std::int64_t i = 0;
    while (!stop_) {
      if (jump_) {
        jump_ = false;
        i = running_.start;
      }
      if (i >= n) break;
      if (!Take((*records_)[static_cast<std::size_t>(i)], i)) break;
      ++i;
    }
  }

  // The walk through the sink: the reader has expanded every call it could.
  bool TakeRecords(const Rec* records, std::size_t count) override {
    for (std::size_t k = 0; k < count && !stop_; ++k) {
      std::int64_t none = -1;
      if (!Take(records[k], none)) return false;
    }
    return !stop_;
  }

  // A reader writing out subprogram calls asks here: a picture nobody wants
  // any more ends before the first record.
  bool StillWanted() override { return !stop_ && budget_.StillWanted(1); }

  // The end marker after the last point.
  void Finish() {
    PreviewPoint end;
    if (!s_.points.empty()) {
      const PreviewPoint last = s_.points.back();
      end.x = last.x;
      end.y = last.y;
      end.z = last.z;
      end.step = last.step + 1;
      end.line = last.line + 1;
    } else {
      end.step = 1;
      end.line = 1;
    }
    end.flags = PointFlags::NoLine | PointFlags::EndOfPath;
    s_.points.push_back(end);
  }

 private:
  // One record: false when the budget ends the walk here.
  bool Take(const Rec& r, std::int64_t& i) {
    const std::size_t bytesBefore = s_.points.Bytes();
    const std::size_t pointsBefore = s_.points.size();
    Record(walker_.Step(r), i);
    // A pass that spends its budget ends here with the picture drawn so far.
    const std::size_t cost =
        s_.points.Bytes() - bytesBefore + (s_.points.size() - pointsBefore) * kDrawBytesPerPoint;
    if (!budget_.ChargeFor(r, cost, 1)) {
      stop_ = true;
      return false;
    }
    return true;
  }

  void Record(const ResolvedMove& mv, std::int64_t& i) {
    const Rec& r = *mv.Record;
    std::uint32_t flags = 0;
    if (r.GCodes == 0 && r.GCodes2 == 0 && r.MCodes == 0 && r.Letters == 0) return;
    if (mv.Moves && (r.Letters & L('Y'))) s_.yWordSeen = true;
    // A code no output models is never drawn as a move: the picture says
    // where the first such block stands.
    // One that leaves every move drawn is named until a block is not drawn.
    if (mv.Unmodelled && !mv.UnmodelledInPlace && !moveLeftOut_) {
      s_.notDrawnMessage = std::string(kNotDrawnText) + std::to_string(r.Line);
      moveLeftOut_ = true;
    } else if (mv.UnmodelledInPlace && s_.notDrawnMessage.empty()) {
      s_.notDrawnMessage = std::string(kDrawnWithoutText) + std::to_string(r.Line);
    } else if ((r.GCodes2 & GCode2Bits::LatheG92) && s_.notDrawnMessage.empty()) {
      s_.notDrawnMessage = std::string(kLatheG92Text) + std::to_string(r.Line);
    }
    // A reference return is a move of the tool, drawn where the walker
    // leaves it, as the backplot draws it.
    const bool motion = mv.Moves || mv.Kind == MotionKind::ReferenceReturn;
    if (mv.ProgramEnd) stop_ = true;
    if (r.Letters & LetterBits::BlockDelete) flags |= PointFlags::BlockDelete;
    if (mv.Incremental) flags |= PointFlags::Incremental;
    if (mv.Comp == Compensation::Left) flags |= PointFlags::CompensationLeft;
    if (mv.Comp == Compensation::Right) flags |= PointFlags::CompensationRight;

    if (r.Feed != feed_) {
      flags |= PointFlags::FeedChanged;
      feed_ = r.Feed;
    }
    if (r.Speed != speed_) {
      flags |= PointFlags::SpeedChanged;
      speed_ = r.Speed;
    }
    if (r.Tool != tool_) {
      flags |= PointFlags::ToolChanged;
      tool_ = r.Tool;
    }

    if ((r.MCodes & M::M98) && (r.Letters & L('P')) && !Call(r, i)) return;

    // A block that calls ends the running block only once the call returns.
    if (!jump_) ReturnWhileAtEnd(i);

    if (!motion && (flags & PointFlags::BlockStateMask)) {
      PreviewPoint p = Base(r, flags | PointFlags::NoLine);
      if (!s_.points.empty()) {
        const PreviewPoint last = s_.points.back();
        p.x = last.x;
        p.y = last.y;
        p.z = last.z;
      }
      // It stands where the path already is (or at the origin before any
      // move): counting it could only pull the view towards the origin.
      Append(p, false, r.Line);
      return;
    }

    if (motion) {
      for (int a = 0; a < 3; ++a) cur_[a] = mv.End[a];
      // A hole is reached at the level the hole before left the tool at.
      if (mv.Kind == MotionKind::Cycle) cur_[2] = mv.Start[2];
      mode_ = mv.MotionMode;
    }
    double shift[3];
    for (int a = 0; a < 3; ++a) shift[a] = mv.MachineOffsetOf(a);
    // A drilling hole is drawn straight, whatever motion mode is in force.
    const bool hole = mv.Cycle.Code != 0;
    int mode = mode_;
    if (hole && (mode == 2 || mode == 3)) mode = 0;
    // A move in machine coordinates goes straight, at rapid unless G1 is in
    // force (G53 after an arc names no arc), as the backplot draws it.
    if (mv.MachineCoordinates && mv.MotionMode >= 0) mode = mv.Kind == MotionKind::Feed ? 1 : 0;

    // A reference return goes home straight, whatever mode is in force.
    if ((mode == 2 || mode == 3) && mv.Kind != MotionKind::ReferenceReturn) {
      if (!motion) return;
      ArcRequest arc;
      arc.move = &mv;
      for (int a = 0; a < 3; ++a) arc.shift[a] = shift[a];
      arc.base = Base(r, flags);
      arc.turns = turns_.get();
      if (AddArcPoints(s_, arc) > 0) NextStep(r.Line);
      return;
    }
    if (mode == kNoMode) return;

    if (firstMove_) {
      flags = PointFlags::NoLine;
      if (r.Letters & kXYZ) firstMove_ = false;
    }
    if (!motion) return;
    if (mode == 0) flags |= PointFlags::Rapid;
    PreviewPoint p = Base(r, flags);
    p.x = cur_[0] + shift[0];
    p.y = cur_[1] + shift[1];
    p.z = cur_[2] + shift[2];
    // Until a block names a position the tool stands at an assumed origin
    // (a CAM header's "G0 G17 G40 G80 G90" moves it nowhere): counting that
    // could only pull the view towards the origin.
    Append(p, (mode == 1 || countAll_) && mv.PositionKnown, r.Line);
    if (hole) Drill(mv, p);
  }

  // The moves of a hole after the tool stands over it: as the backplot
  // draws them, point for point.
  void Drill(const ResolvedMove& mv, PreviewPoint p) {
    const HoleStops hole = HoleStopsOf(mv);
    for (int i = 0; i < hole.Count; ++i) {
      const HoleStop& stop = hole.Stop[i];
      p.flags &= ~(PointFlags::NoLine | PointFlags::Rapid);
      if (stop.Rapid) p.flags |= PointFlags::Rapid;
      p.z = stop.Z + mv.MachineOffsetOf(2);
      p.step = step_;
      Append(p, (!stop.Rapid || countAll_) && mv.PositionKnown, mv.Record->Line);
    }
    cur_[2] = hole.Stop[hole.Count - 1].Z;
  }

  // A subprogram call. False when the record is skipped.
  bool Call(const Rec& r, std::int64_t i) {
    if (r.P == r.Subprogram) return false;  // calls itself
    // Through the sink the reader has put the called blocks after the call.
    if (records_ == nullptr) return true;
    if (stack_.size() >= kMaxCallEntries) return false;
    const CallEntry block = labels_.Find(r.P);
    if (block.start < 0) return false;  // no such label: nothing to return to
    // The G-code reader follows the calls it can: the called blocks then
    // stand right after the call, and following the call again here would
    // draw them twice.
    const auto next = static_cast<std::size_t>(i) + 1;
    if (next < records_->size() && (*records_)[next].Subprogram == r.P) return true;
    running_.call = i;
    stack_.push_back(running_);
    running_ = block;
    jump_ = true;
    return true;
  }

  // Leaves every running subprogram that record i ends: a call standing on
  // a subprogram's last block returns from that subprogram too.
  void ReturnWhileAtEnd(std::int64_t& i) {
    while (!stack_.empty() &&
           (((*records_)[static_cast<std::size_t>(i)].MCodes & M::M99) || i == running_.end)) {
      running_ = stack_.back();
      stack_.pop_back();
      i = running_.call;
    }
  }

  PreviewPoint Base(const Rec& r, std::uint32_t flags) const {
    PreviewPoint p;
    p.line = r.Line;
    p.step = step_;
    p.flags = flags;
    p.feed = feed_;
    p.speed = speed_;
    p.tool = tool_;
    return p;
  }

  void Append(const PreviewPoint& p, bool counts, std::int32_t line) {
    s_.points.push_back(p);
    if (counts) UpdatePathExtents(s_, p);
    NextStep(line);
  }

  void NextStep(std::int32_t line) {
    if (line != lastLine_) {
      lastLine_ = line;
      ++step_;
    }
  }

  PreviewState& s_;
  const std::vector<Rec>* records_;
  const bool countAll_;
  LabelIndex labels_;
  WorkBudget& budget_;
  ModalWalker walker_;

  double cur_[3] = {0, 0, 0};  // where the drawn path stands (program coordinates)
  int mode_ = kNoMode;
  bool stop_ = false;
  bool firstMove_ = true;
  bool jump_ = false;
  bool moveLeftOut_ = false;  // a block's move is not drawn (notDrawnMessage names it)
  double feed_ = DBL_MAX, speed_ = DBL_MAX, tool_ = DBL_MAX;
  std::int32_t step_ = 1;
  std::int32_t lastLine_ = INT32_MAX;
  CallEntry running_;
  std::vector<CallEntry> stack_;
  // The arcs' extremes: a program that repeats its circles repeats their
  // angles.
  std::unique_ptr<TurnCache> turns_ = std::make_unique<TurnCache>();
};

}  // namespace

void ApplyPreviewSettings(PreviewState& state, const ColourRef* colours, const double* angles) {
  for (int a = 0; a < 3; ++a) state.rotation[a] = angles ? angles[a] : 0.0;
  state.pan[0] = state.pan[1] = 0.0;
  state.pan[2] = -8.0;
  state.background = colours ? colours[0] : kDefaultBackground;
  state.pathColour = colours ? colours[1] : kDefaultPath;
  state.rapidColour = colours ? colours[2] : kDefaultRapid;
  SetPreviewColours(state);
  state.view = ViewBox{};
}

void SetPreviewColours(PreviewState& state) {
  const auto fraction = [](ColourRef c, int byte) { return ((c >> (8 * byte)) & 0xFF) / 255.0; };
  for (int k = 0; k < 3; ++k)
    state.backgroundRgb[k] = static_cast<float>(fraction(state.background, k));
  state.pathRgb = {fraction(state.pathColour, 0), fraction(state.pathColour, 1),
                   fraction(state.pathColour, 2)};
  state.rapidRgb = {fraction(state.rapidColour, 0), fraction(state.rapidColour, 1),
                    fraction(state.rapidColour, 2)};
}

void UpdatePathExtents(PreviewState& state, const PreviewPoint& point) {
  const double v[3] = {point.x, point.y, point.z};
  for (int a = 0; a < 3; ++a) {
    if (v[a] < state.extents.min[a]) state.extents.min[a] = v[a];
    if (v[a] > state.extents.max[a]) state.extents.max[a] = v[a];
  }
  state.extentsSet = true;
}

void BuildPreviewPath(PreviewState& state, std::string_view text, int type, bool countAll) {
  if (type != FileTypeGCode && type != FileTypeAptCl && type != FileTypeConversational) return;
  state.notDrawnMessage.clear();
  // The records pass through a chunk at a time and are never kept: the
  // budget bounds the points.
  state.records = std::vector<CorvelleExportRecMemory>();
  state.extents = Extents{};
  state.points = PreviewPath();
  WorkBudget budget(state.workBytes, state.stopRequested);
  PathBuilder builder(state, countAll, budget, nullptr);
  ReadInto(state, text, type, builder);
  builder.Finish();
  state.workMessage = budget.Message();
  if (budget.End() == WorkEnd::Stopped) state.stopped = true;
}

void WalkPreviewRecords(PreviewState& state, bool countAll) {
  WorkBudget budget(state.workBytes, state.stopRequested);
  WalkPreviewRecords(state, countAll, budget);
}

void WalkPreviewRecords(PreviewState& state, bool countAll, WorkBudget& budget) {
  state.extents = Extents{};
  state.points = PreviewPath();
  PathBuilder builder(state, countAll, budget, &state.records);
  builder.Walk();
  builder.Finish();
  state.workMessage = budget.Message();
  if (budget.End() == WorkEnd::Stopped) state.stopped = true;
  // One set of records at a time: give their memory back before the next pass.
  state.records = std::vector<CorvelleExportRecMemory>();
}

}  // namespace corvelle::preview
