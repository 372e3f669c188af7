#include "preview/preview_path.h"

#include <climits>
#include <unordered_map>

#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/conv_reader.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/nc_context.h"
#include "ncmodel/work_budget.h"

namespace corvelle::preview {

namespace {

using Rec = CorvelleExportRecMemory;
namespace G = GCodeBits;
namespace M = MCodeBits;

constexpr std::uint32_t L(char c) { return LetterBits::Of(c); }
constexpr std::uint32_t kXYZ = L('X') | L('Y') | L('Z');
constexpr std::uint32_t kProgramEnd = M::M30 | M::M2;
constexpr int kNoMode = -1;
// The running block plus 20 nested calls.
constexpr std::size_t kMaxCallEntries = 21;

// Only '(' starts a comment in a previewed program, whatever the editor's
// per-extension comment characters are.
const NcContext& PreviewContext() {
  static const NcContext context("(");
  return context;
}

// Reads the records of one pass, each charged to the pass's budget.
void ReadRecords(PreviewState& state, std::string_view text, int type, WorkBudget& budget) {
  const NcContext& context = PreviewContext();
  BudgetedRecordCollector records(state.records, budget);
  if (type == FileTypeGCode) {
    GCodeReadRequest request;
    request.Text = text;
    ReaderOptions options = static_cast<ReaderOptions>(state.readerOptionWord) << 8;
    if (state.arcCentreMode == 1) options |= ReaderOptionBits::ArcCentreRelative;
    if (state.arcCentreMode == 2) options |= ReaderOptionBits::ArcCentreAbsolute;
    if (state.arcCentreMode == 3) options |= ReaderOptionBits::ArcCentreRelativeInverse;
    if (!state.lathe) options &= ~ReaderOptionBits::DiameterX;
    request.Options = options;
    BuildMotionRecords(context, request, records);
  } else if (type == FileTypeAptCl) {
    ReadAptClProgram(text, context, AptReaderOptions{}, records);
  } else {
    ReadConversationalProgram(text, context, ConversationalReadOptions{}, state.records);
    ChargeReadRecords(budget, state.records);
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
  explicit LabelIndex(const std::vector<Rec>& records) : records_(records) {}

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
    if (records_.empty()) return;
    // Walking back, the nearest end record at or after each index is known,
    // and the last entry written for a label is its first record.
    std::int64_t nextEnd = static_cast<std::int64_t>(records_.size()) - 1;
    for (std::int64_t i = nextEnd; i >= 0; --i) {
      const Rec& r = records_[static_cast<std::size_t>(i)];
      if (r.MCodes & (M::M99 | kProgramEnd)) nextEnd = i;
      if (!IsUnset(r.Subprogram)) blocks_[r.Subprogram] = {i, nextEnd, -1};
    }
  }

  const std::vector<Rec>& records_;
  bool built_ = false;
  std::unordered_map<double, CallEntry> blocks_;
};

int MotionModeOf(const Rec& r, int mode) {
  if (r.GCodes & G::G0) mode = 0;
  if (r.GCodes & G::G1) mode = 1;
  if (r.GCodes & G::G2) mode = 2;
  if (r.GCodes & G::G3) mode = 3;
  return mode;
}

class PathBuilder {
 public:
  PathBuilder(PreviewState& state, bool countAll, WorkBudget& budget)
      : s_(state),
        records_(state.records),
        countAll_(countAll),
        labels_(state.records),
        budget_(budget) {
    plane_ = s_.lathe ? 18 : 17;
    running_ = {0, static_cast<std::int64_t>(records_.size()), -1};
  }

  void Walk() {
    const auto n = static_cast<std::int64_t>(records_.size());
    std::int64_t i = 0;
    while (!stop_) {
      if (jump_) {
        jump_ = false;
        i = running_.start;
      }
      if (i >= n) break;
      const Rec& r = records_[static_cast<std::size_t>(i)];
      const std::size_t before = s_.points.size();
      Record(r, i);
      // The points share the pass's budget with its records: a pass that
      // spends it ends here with the picture drawn so far.
      if (!budget_.Charge(s_.points.size() - before, sizeof(PreviewPoint), r.Line)) break;
      ++i;
    }
    PreviewPoint end;
    if (!s_.points.empty()) {
      const PreviewPoint& last = s_.points.back();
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
  void Record(const Rec& r, std::int64_t& i) {
    std::uint32_t flags = 0;
    if (r.GCodes == 0 && r.GCodes2 == 0 && r.MCodes == 0 && r.Letters == 0) return;
    bool motion = IsPreviewMotion(s_, r, mode_);
    if (r.MCodes & kProgramEnd) stop_ = true;
    if (r.Letters & LetterBits::BlockDelete) flags |= PointFlags::BlockDelete;

    if (r.GCodes & G::G17) plane_ = 17;
    if (r.GCodes & G::G18) plane_ = 18;
    if (r.GCodes & G::G19) plane_ = 19;
    if (r.GCodes & G::G91) incremental_ = true;
    if (r.GCodes & G::G90) incremental_ = false;
    if (r.GCodes & G::G41) compLeft_ = true;
    if (r.GCodes & G::G42) compRight_ = true;
    if (r.GCodes & G::G40) compLeft_ = compRight_ = false;
    if (incremental_) flags |= PointFlags::Incremental;
    if (compLeft_) flags |= PointFlags::CompensationLeft;
    if (compRight_) flags |= PointFlags::CompensationRight;

    // A drilling cycle told to repeat 0 times drills nothing.
    if ((r.GCodes & (G::G70to79 | G::G81to89)) && !s_.lathe && r.CycleL == 0.0) motion = false;

    if (r.GCodes & G::G92) {
      const double current[3] = {cur_[0], cur_[1], cur_[2]};
      const double given[3] = {r.X, r.Y, r.Z};
      for (int a = 0; a < 3; ++a)
        if (r.Letters & L(static_cast<char>('X' + a))) shift_[a] += current[a] - given[a];
    }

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
        p.x = s_.points.back().x;
        p.y = s_.points.back().y;
        p.z = s_.points.back().z;
      }
      // It stands where the path already is (or at the origin before any
      // move): counting it could only pull the view towards the origin.
      Append(p, false, r.Line);
      return;
    }

    if (motion) {
      cur_[0] = r.X;
      cur_[1] = r.Y;
      cur_[2] = r.Z;
      cur_[3] = r.I;
      cur_[4] = r.J;
      cur_[5] = r.K;
      mode_ = MotionModeOf(r, mode_);
    }

    if (mode_ == 2 || mode_ == 3) {
      if (!motion) return;
      ArcRequest arc;
      for (int a = 0; a < 3; ++a) {
        arc.end[a] = cur_[a];
        arc.centre[a] = cur_[3 + a];
        arc.start[a] = last_[a];
      }
      arc.mode = mode_;
      arc.plane = plane_;
      arc.shift = shift_;
      arc.base = Base(r, flags);
      if (AddArcPoints(s_, arc) > 0) NextStep(r.Line);
      for (int a = 0; a < 3; ++a) last_[a] = cur_[a];
      return;
    }
    if (mode_ == kNoMode) return;

    if (firstMove_) {
      for (int a = 0; a < 3; ++a) last_[a] = cur_[a];
      flags = PointFlags::NoLine;
      if (r.Letters & kXYZ) firstMove_ = false;
    }
    if (!motion) return;
    if (mode_ == 0) flags |= PointFlags::Rapid;
    PreviewPoint p = Base(r, flags);
    p.x = cur_[0] + shift_[0];
    p.y = cur_[1] + shift_[1];
    p.z = cur_[2] + shift_[2];
    for (int a = 0; a < 3; ++a) last_[a] = cur_[a];
    Append(p, mode_ == 1 || countAll_, r.Line);
  }

  // A subprogram call. False when the record is skipped.
  bool Call(const Rec& r, std::int64_t i) {
    if (r.P == r.Subprogram) return false;  // calls itself
    if (stack_.size() >= kMaxCallEntries) return false;
    const CallEntry block = labels_.Find(r.P);
    if (block.start < 0) return false;  // no such label: nothing to return to
    // The G-code reader follows the calls it can: the called blocks then
    // stand right after the call, and following the call again here would
    // draw them twice.
    const auto next = static_cast<std::size_t>(i) + 1;
    if (next < records_.size() && records_[next].Subprogram == r.P) return true;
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
           ((records_[static_cast<std::size_t>(i)].MCodes & M::M99) || i == running_.end)) {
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
  const std::vector<Rec>& records_;
  const bool countAll_;
  LabelIndex labels_;
  WorkBudget& budget_;

  double cur_[6] = {0, 0, 0, 0, 0, 0};
  double last_[3] = {0, 0, 0};
  double shift_[3] = {0, 0, 0};
  int mode_ = kNoMode;
  int plane_ = 17;
  bool incremental_ = false, compLeft_ = false, compRight_ = false;
  bool stop_ = false;
  bool firstMove_ = true;
  bool jump_ = false;
  double feed_ = DBL_MAX, speed_ = DBL_MAX, tool_ = DBL_MAX;
  std::int32_t step_ = 1;
  std::int32_t lastLine_ = INT32_MAX;
  CallEntry running_;
  std::vector<CallEntry> stack_;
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

bool IsPreviewMotion(PreviewState& state, const CorvelleExportRecMemory& record, int motionMode) {
  // A block that only names a plane or cancels a cycle does not move, even
  // with G0 on it (a CAM header's "G0 G17 G40 G80 G90"). With an axis word
  // it is a move like any other: headers and post-processors put these
  // codes on motion blocks all the time.
  constexpr std::uint32_t kPlaneOrCancel = G::G17 | G::G18 | G::G19 | G::G80;
  const bool motion = ((record.GCodes & kPlaneOrCancel) == 0 || (record.Letters & kXYZ) != 0) &&
                      IsMotionRecord(record, motionMode < 0 ? UnsetValue : motionMode);
  if (motion && (record.Letters & L('Y'))) state.yWordSeen = true;
  return motion;
}

void BuildPreviewPath(PreviewState& state, std::string_view text, int type, bool countAll) {
  if (type != FileTypeGCode && type != FileTypeAptCl && type != FileTypeConversational) return;
  state.records.clear();
  // The records may take half the budget, the points what the records left:
  // a program whose records alone would fill it still gets a picture.
  WorkBudget reading(state.workBytes / 2);
  ReadRecords(state, text, type, reading);
  WorkBudget drawing(state.workBytes - reading.SpentBytes());
  WalkPreviewRecords(state, countAll, drawing);
  // The point where the picture ends: the drawing's when it ended first.
  if (!drawing.Ended()) state.workMessage = reading.Message();
}

void WalkPreviewRecords(PreviewState& state, bool countAll) {
  WorkBudget budget(state.workBytes);
  WalkPreviewRecords(state, countAll, budget);
}

void WalkPreviewRecords(PreviewState& state, bool countAll, WorkBudget& budget) {
  state.extents = Extents{};
  state.points = PreviewPath();
  PathBuilder(state, countAll, budget).Walk();
  state.workMessage = budget.Message();
  // One set of records at a time: give their memory back before the next pass.
  state.records = std::vector<CorvelleExportRecMemory>();
}

}  // namespace corvelle::preview
