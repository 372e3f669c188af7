// The tool-path builder: runs the reader that fits the document and walks its
// records, as the reader hands them over, into the path.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "backplot/path_model.h"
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
    {ErrorBits::TangentToZeroLength, 987, "Arc tangent to zero length line in CT command in block ",
     true},
};

// Cycle codes of a record's BlockFlags (the layout of Cyclemap) and the cycle
// numbers the path carries for them.
struct CycleCode {
  int Bit;
  int Number;
};
constexpr CycleCode kCycleCodes[] = {
    {3, CycleG73},  {4, CycleG74},  {6, CycleG76},  {10, CycleG81}, {11, CycleG82}, {12, CycleG83},
    {13, CycleG84}, {14, CycleG85}, {15, CycleG86}, {16, CycleG87}, {17, CycleG88}, {18, CycleG89},
};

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
    if (settings.Cyclemap & (1 << 3)) w |= RO::G73Cycle;
    if (settings.Cyclemap & (1 << 4)) w |= RO::G74Cycle;
    if (settings.Cyclemap & (1 << 6)) w |= RO::G76Cycle;
    if (!edmMode) w |= RO::IncrementalUVW;
  } else {
    w ^= RO::IgnoreG91;
    w |= RO::IncrementalUVW | RO::Lathe;
  }
  if (settings.StartCond & StartCondBits::M98ToNWord) w |= RO::NWordLabels;
  return w;
}

// Walks the records into the path, one at a time, as the reader hands them
// over; it keeps the modal state the walk needs between chunks.
class BackplotPath::Walker : public MotionRecordSink {
 public:
  Walker(BackplotPath& model, const ToolpathRequest& request, const BackplotSettings& settings,
         ReaderOptions options, const NcContext& context)
      : m_(model),
        request_(request),
        settings_(settings),
        options_(options),
        budget_(request.WorkBytes, request.StopRequested) {
    plane_ = request.LatheMode ? 18.0 : 17.0;
    wireW_ = request.EDMMode ? settings.EDMZ : 0.0;
    toolLetter_ = context.ChangeLetter[0];
    if (toolLetter_ >= 'a' && toolLetter_ <= 'z') toolLetter_ = static_cast<char>(toolLetter_ - 32);
    toolNumber_ = context.ChangeNumber[0];
  }

  bool TakeRecords(const Rec* records, std::size_t count) override {
    for (std::size_t i = 0; i < count && !stop_; ++i) {
      const std::size_t before = m_.Path.size();
      Walk(records[i]);
      // Every point is charged to the build's budget; a build that spends it
      // (or is stopped) ends here and shows what it has.
      if (!budget_.ChargeFor(records[i], m_.Path.size() - before, sizeof(CoordVal))) {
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
  // The next records belong to the overplot program.
  void StartOverplot() { overplotPending_ = true; }

  void Finish() {
    // The end marker: the point last built, one step and one line on.
    CoordVal end = pt_;
    end.Flags = PF::EndMarker;
    end.Step = step_ + 1;
    end.Line = lastLine_ + 1;
    m_.Path.push_back(end);
    m_.StepCount = step_;

    // The path starts from above its highest point (not in the wire view,
    // whose Z is the wire height). No extents: nothing to lift it to.
    if (!request_.EDMMode && startIndex_ != kNoStartPoint && m_.PathMax[2] != -DBL_MAX)
      m_.Path[static_cast<std::size_t>(startIndex_)].Z = m_.PathMax[2];

    m_.BuildStepIndex();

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
  static bool Has(const Rec& r, char letter) { return (r.Letters & L(letter)) != 0; }
  double Offset(int a) const { return m_.ActiveFixtureOffset[a] + m_.G92Shift[a]; }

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
    m_.Path.push_back(pt_);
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

  void Walk(const Rec& r) {
    // 1. The point's marks start afresh; an active cycle keeps its number.
    pt_.Flags = cycleActive_ ? (pt_.Flags & PF::CycleNumberMask) : 0;
    pt_.Marks = 0;
    pt_.Emphasis = 0;
    // 2. Records that hold nothing.
    if ((r.GCodes | r.MCodes | r.Letters | r.Errors) == 0) return;
    // 3.
    if (r.Errors) Errors(r);
    // 4.
    bool draw = m_.IsMotionRecord(r);
    if ((options_ & ReaderOptionBits::IncrementalUVW) && (r.Letters & (L('U') | L('V') | L('W'))))
      draw = true;
    const bool blockDelete = (r.Letters & LetterBits::BlockDelete) != 0;
    if (request_.HideOpskips && blockDelete) draw = false;
    // 5. The program's end ends the walk, unless a second program follows.
    if ((r.MCodes & (MCodeBits::M30 | MCodeBits::M2)) && !overplotting_) stop_ = true;
    // 6.
    if (overplotPending_) {
      overplotPending_ = false;
      pt_.Marks |= PathMarkBits::OverplotStart;
      for (double& s : m_.G92Shift) s = 0.0;
    }
    // 7.
    if (r.MCodes & MCodeBits::M1) {
      pt_.Flags |= PF::OptionalStop;
      if (m_.OpStopCount() < kMaxOpStops) m_.OpStops.push_back({step_, r.Line});
    }
    // 8.
    if (blockDelete) pt_.Flags |= PF::BlockDelete;
    // 9. Modal states.
    if (r.GCodes & GCodeBits::G17)
      plane_ = 17.0;
    else if (r.GCodes & GCodeBits::G18)
      plane_ = 18.0;
    else if (r.GCodes & GCodeBits::G19)
      plane_ = 19.0;
    if (r.GCodes & GCodeBits::G91) incremental_ = true;
    if (r.GCodes & GCodeBits::G90) incremental_ = false;
    if (r.GCodes & GCodeBits::G41) compLeft_ = true;
    if (r.GCodes & GCodeBits::G42) compRight_ = true;
    if (r.GCodes & GCodeBits::G40) compLeft_ = compRight_ = false;
    if (r.GCodes & GCodeBits::G28) {
      pt_.Marks |= PathMarkBits::ReferenceReturn;
      draw = true;
    }
    if (incremental_) pt_.Flags |= PF::Incremental;
    if (compLeft_) pt_.Flags |= PF::CompensationLeft;
    if (compRight_) pt_.Flags |= PF::CompensationRight;
    if (r.GCodes & GCodeBits::G98) returnToR_ = false;
    if (r.GCodes & GCodeBits::G99) returnToR_ = true;
    // 10. Drilling cycles (the lathe view draws none).
    const bool cycleCode = (r.GCodes & (GCodeBits::G70to79 | GCodeBits::G81to89)) != 0;
    if (cycleCode && !request_.LatheMode) {
      for (const CycleCode& c : kCycleCodes) {
        if (!(r.BlockFlags & (1u << c.Bit)) || !(settings_.Cyclemap & (1 << c.Bit))) continue;
        cycleActive_ = true;
        pt_.Flags = (pt_.Flags & ~PF::CycleNumberMask) |
                    (static_cast<std::uint32_t>(c.Number) << PF::CycleNumberShift);
      }
      if (r.CycleL == 0.0) draw = false;
    }
    // 11.
    if (r.GCodes & (GCodeBits::G80 | GCodeBits::Motion)) cycleActive_ = false;
    // 12.
    constexpr std::uint32_t kConvCyclePoint =
        ContentFlagBits::Conversational | ContentFlagBits::ConvCycleCall;
    if (cycleActive_ || (r.ContentFlags & kConvCyclePoint) == kConvCyclePoint)
      pt_.Flags |= PF::CyclePoint;
    else
      pt_.Flags &= ~PF::CyclePoint;
    // 13.
    if (cycleActive_ && !IsUnset(r.R)) cycleR_ = r.R;
    // 14. Fixture command.
    const std::uint32_t fixture = r.BlockFlags >> BlockFlagBits::OffsetMatchShift;
    if (fixture != 0xFF && fixture < kFixtureEntries) {
      pt_.Flags |= PF::FixtureOffset | (fixture << PF::FixtureIndexShift);
      for (int a = 0; a < 3; ++a) m_.ActiveFixtureOffset[a] = m_.FixtureOffset[fixture][a];
    }
    // 15. G92 shifts the coordinates of what follows.
    if (r.GCodes & GCodeBits::G92) {
      if (Has(r, 'X')) m_.G92Shift[0] += cur_[0] - r.X;
      if (Has(r, 'Y')) m_.G92Shift[1] += cur_[1] - r.Y;
      if (Has(r, 'Z')) m_.G92Shift[2] += cur_[2] - r.Z;
    }
    // 16.
    if (Has(r, 'U') && Has(r, 'V')) m_.UVSeen = true;
    // 17. Changes of feed, speed and tool.
    if (r.Feed != lastFeed_) {
      pt_.Flags |= PF::FeedChange;
      pt_.Feed = lastFeed_ = r.Feed;
    }
    if (r.Speed != lastSpeed_) {
      pt_.Flags |= PF::SpeedChange;
      pt_.Speed = lastSpeed_ = r.Speed;
    }
    if (r.Tool != lastTool_) {
      pt_.Flags |= PF::ToolChange;
      pt_.Tool = lastTool_ = r.Tool;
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
    // point at the current position.
    if (!draw && ((pt_.Flags & PF::MarkerWorthy) || (pt_.Marks & PathMarkBits::OverplotStart))) {
      pt_.Flags |= PF::PenUp;
      pt_.Line = r.Line;
      pt_.X = cur_[0] + m_.G92Shift[0];
      pt_.Y = cur_[1] + m_.G92Shift[1];
      pt_.Z = cur_[2] + m_.G92Shift[2];
      TakeStep(r.Line);
      Append(mode_ == 0.0 || (r.GCodes & GCodeBits::G0), false);
      return;
    }
    // 22. The block moves the tool.
    if (draw) {
      pt_.Flags &= ~PF::PenUp;
      cur_[0] = r.X;
      cur_[1] = r.Y;
      centre_[0] = r.I;
      centre_[1] = r.J;
      if (!cycleActive_) {
        cur_[2] = r.Z;
        centre_[2] = r.K;
      }
      if (r.GCodes & GCodeBits::G0) mode_ = 0.0;
      if (r.GCodes & GCodeBits::G1) mode_ = 1.0;
      if (r.GCodes & GCodeBits::G2) mode_ = 2.0;
      if (r.GCodes & GCodeBits::G3) mode_ = 3.0;
    }
    // 23. Before the first position an arc left in a cycle is a rapid.
    double mode = mode_;
    if (noPositionYet_ && cycleActive_ && (mode == 2.0 || mode == 3.0)) mode = 0.0;
    if (IsUnset(mode)) return;
    // 24. Arcs.
    if (mode > 1.0) {
      if (draw) {
        m_.AddArcPoints({cur_[0], cur_[1], cur_[2], centre_[0], centre_[1], centre_[2]},
                        {prev_[0], prev_[1], prev_[2]}, mode, plane_, r.Line, step_, pt_.Flags,
                        lastFeed_, lastSpeed_, lastTool_);
        for (int a = 0; a < 3; ++a) prev_[a] = cur_[a];
        TakeStep(r.Line);
      }
      return;
    }
    // 25. Straight moves.
    bool positioning = false;
    if (noPositionYet_) {
      for (int a = 0; a < 3; ++a) prev_[a] = cur_[a];
      positioning = true;
      if (r.Letters & (L('X') | L('Y') | L('Z'))) noPositionYet_ = false;
    }
    if (!draw) {
      if (positioning) pt_.Flags = PF::PenUp;
      return;
    }
    Point(r, mode, positioning);
  }

  void Point(const Rec& r, double mode, bool positioning) {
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
    for (int a = 0; a < 3; ++a) prev_[a] = cur_[a];
    pt_.Line = r.Line;
    const bool rapid = mode == 0.0;
    if (rapid) pt_.Flags |= PF::Rapid;
    // The pen-up points of the blocks met before the path had a position
    // carry nothing else.
    if (positioning) pt_.Flags = cycleActive_ ? pt_.Flags | PF::PenUp : PF::PenUp;
    constexpr std::uint32_t kEmphasisMarks = ContentFlagBits::Conversational | 0x1;
    pt_.Emphasis = (r.ContentFlags & kEmphasisMarks) == kEmphasisMarks ? kEmphasised : 0;
    TakeStep(r.Line);
    if (!cycleActive_) {
      Append(rapid);
      return;
    }
    Drill(r, rapid);
  }

  // A drilling cycle at the hole (X, Y): the record's Z is the level the tool
  // starts from, its cycle Z the bottom of the hole.
  void Drill(const Rec& r, bool rapid) {
    const bool haveR = !IsUnset(cycleR_);
    pt_.Flags |= PF::CycleMove;
    if (haveR) pt_.Flags &= ~PF::CyclePoint;
    Append(rapid);
    pt_.Flags &= ~PF::PenUp;
    pt_.Step = step_;  // the moves of the hole carry the following step
    const double fixtureZ = Offset(2);
    if (haveR) {
      pt_.Flags |= PF::CyclePoint | PF::Rapid;
      pt_.Z = cycleR_ + fixtureZ;
      Append(true);
    }
    pt_.Flags &= ~(PF::CyclePoint | PF::Rapid);
    // A hole without a depth yet is drawn at the level it starts from.
    const double bottom = IsUnset(r.CycleZ) ? cur_[2] : r.CycleZ;
    pt_.Z = bottom + fixtureZ;
    Append(false);
    const double retract = (returnToR_ && haveR) ? cycleR_ : r.Z;
    pt_.Flags |= PF::Rapid;
    pt_.Z = retract + fixtureZ;
    Append(true);
    pt_.Flags &= ~PF::CycleMove;
    cur_[2] = retract;
  }

  BackplotPath& m_;
  const ToolpathRequest& request_;
  const BackplotSettings& settings_;
  const ReaderOptions options_;
  WorkBudget budget_;
  char toolLetter_ = 'T';
  int toolNumber_ = -1;
  bool overplotting_ = false;
  bool overplotPending_ = false;
  long long lines_ = 0;
  bool stop_ = false;

  double plane_ = 17.0;
  double mode_ = UnsetValue;
  bool incremental_ = false, compLeft_ = false, compRight_ = false;
  bool cycleActive_ = false;
  bool returnToR_ = false;
  double cycleR_ = UnsetValue;
  double cur_[3] = {0, 0, 0};
  double centre_[3] = {0, 0, 0};
  double prev_[3] = {0, 0, 0};
  double wireU_ = 0.0, wireV_ = 0.0, wireW_ = 0.0;
  double lastFeed_ = UnsetValue, lastSpeed_ = UnsetValue, lastTool_ = UnsetValue;
  int step_ = 1;
  int lastLine_ = 0;
  bool haveLastLine_ = false;
  bool noPositionYet_ = true;
  bool drawnSeen_ = false;
  int startIndex_ = kNoStartPoint;
  CoordVal pt_;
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

void BackplotPath::BuildStepIndex() {
  StepIndex.assign(static_cast<std::size_t>(StepCount) + 2, -1);
  StepIndex[0] = 0;
  for (std::size_t i = 0; i < Path.size(); ++i) {
    const int s = Path[i].Step;
    if (s >= 0 && static_cast<std::size_t>(s) < StepIndex.size())
      StepIndex[s] = static_cast<int>(i);
  }
  for (std::size_t s = 1; s < StepIndex.size(); ++s)
    if (StepIndex[s] < 0) StepIndex[s] = StepIndex[s - 1];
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
  switch (ctx.FileType) {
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
    case FileTypeAptCl:
      outOfMemory = ReadAptClProgram(doc.Text, ctx, AptReaderOptions{}, sink).FirstErrorMessage ==
                    kAptOutOfMemoryText;
      break;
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
  const bool useTable = ParseFixtureOffsets(settings.OffStrg, context.DecimalSeparator);
  if (useTable) {
    for (int i = 0; i < kFixtureEntries; ++i) {
      table.Letter[i] = FixtureLetter[i];
      table.Value[i] = FixtureNumber[i];
    }
  }
  const ReaderOptions options = ReaderOptionWord(settings, request.LatheMode, request.EDMMode);
  BuildFileType = context.FileType;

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
    StepIndex = {0, 0};
    StepCount = 0;
    CoordVal end;
    end.Flags = PathFlagBits::EndMarker;
    end.Step = 1;
    Path.push_back(end);
    BuildStatusText = kOutOfMemoryText;
  }
}

}  // namespace corvelle::backplot
