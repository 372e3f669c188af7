#include "analysis/run_tracer.h"

#include <cmath>
#include <limits>
#include <utility>

#include "analysis/writer_words.h"

namespace corvelle::analysis {
namespace {

constexpr double kAptInsert = 2.0;
constexpr std::uint8_t kAllAxes = 0x7;
constexpr double kInch = 25.4;  // millimetres

// A block the reading could not follow into its call.
constexpr std::uint32_t kUnfollowedCall = ErrorBits::SubprogramCallsItself |
                                          ErrorBits::SubprogramNotFound |
                                          ErrorBits::SubprogramMaxLevel;

StepKind KindOf(const ResolvedMove& move) {
  switch (move.Kind) {
    case MotionKind::Rapid:
      return StepKind::Rapid;
    case MotionKind::Feed:
      return StepKind::Feed;
    case MotionKind::ArcClockwise:
      return move.ArcValid ? StepKind::ArcClockwise : StepKind::Move;
    case MotionKind::ArcCounterClockwise:
      return move.ArcValid ? StepKind::ArcCounterClockwise : StepKind::Move;
    case MotionKind::Cycle:
      return StepKind::Hole;
    case MotionKind::ReferenceReturn:
      return StepKind::ReferenceReturn;
    default:
      return StepKind::Move;
  }
}

}  // namespace

RunTracer::RunTracer(StepSink& trace, double shortest, std::vector<int> namedLines)
    : trace_(trace), shortest_(shortest), namedLines_(std::move(namedLines)) {}

void RunTracer::Mark(StepKind kind, int line) {
  RunStep mark = state_;
  mark.Kind = kind;
  mark.Line = line;
  trace_.Take(mark);
  // A block the reading does not follow may have moved the tool anywhere:
  // the next move counts even where the reading has the tool already.
  if (kind != StepKind::Named) {
    moved_ = false;
    state_.Unknown = kAllAxes;
  }
}

void RunTracer::Place(const ResolvedMove& move) {
  const CorvelleExportRecMemory& r = *move.Record;
  const std::uint32_t g = r.GCodes;
  // A change of work offset, or of offset values, puts the tool at numbers
  // of the new frame that the control works out.
  const bool offsetChange = (g & GCodeBits::G54to59) && !(g & GCodeBits::G53) &&
                            !IsUnset(r.WorkOffset) && r.WorkOffset != workOffset_;
  if (offsetChange) workOffset_ = r.WorkOffset;
  if (offsetChange || (g & GCodeBits::G10)) state_.Unknown = kAllAxes;
  std::uint32_t given = AxesGiven(r);
  constexpr std::uint32_t kConversationalIncrements =
      LetterBits::IncrementalX | LetterBits::IncrementalY | LetterBits::IncrementalZ;
  if (r.Letters & kConversationalIncrements)
    for (int a = 0; a < 3; ++a)
      if (r.Letters & (LetterBits::IncrementalX << a)) given &= ~(1u << a);
  // A reference return leaves the axes it sends away where no program
  // coordinate names them; a move in machine coordinates is at numbers of
  // the machine.
  if (move.Kind == MotionKind::ReferenceReturn) {
    state_.Unknown |= given == 0 ? kAllAxes : given;
    return;
  }
  if (move.MachineCoordinates) {
    state_.Unknown |= given;
    return;
  }
  // A hole's Z word is its bottom: the tool ends at the R plane (G99) or
  // where it started.
  if (move.Kind == MotionKind::Cycle) {
    given &= ~4u;
    if (move.Cycle.Return == CycleReturn::RPlane && !IsUnset(move.Cycle.RPlane)) given |= 4u;
  }
  if (move.Moves && !move.Incremental) state_.Unknown &= ~given;
}

// A move the output's decimals cannot say: a straight one to where the tool
// stands, or an arc of less than half a turn whose ends lie that near.
bool RunTracer::Short(const RunStep& step, const ResolvedMove& move) const {
  if (!moved_ || step.Kind == StepKind::Hole || step.Kind == StepKind::ReferenceReturn)
    return false;
  double d2 = 0.0;
  for (int a = 0; a < 3; ++a) d2 += (step.End[a] - state_.End[a]) * (step.End[a] - state_.End[a]);
  if (!(d2 <= shortest_ * shortest_)) return false;
  return !IsArc(step.Kind) || move.SweepDegrees < 180.0;
}

void RunTracer::MarkNamedUpTo(int line) {
  while (nextNamed_ < namedLines_.size() && namedLines_[nextNamed_] <= line)
    Mark(StepKind::Named, namedLines_[nextNamed_++]);
}

void RunTracer::Finish() { MarkNamedUpTo(std::numeric_limits<int>::max()); }

// What the record sets of the machine's state: feed, spindle, coolant.
void RunTracer::Follow(const CorvelleExportRecMemory& r) {
  // A feed of 0 is none, as the writers take it: the feed before stays.
  if (r.Feed != 0.0) state_.Feed = r.Feed;
  // A top speed (G50 S, MAXRPM) is no speed the spindle turns at.
  if (r.BlockFlags & BlockFlagBits::SpeedLimit)
    state_.Clamp = r.Speed;
  else
    state_.Speed = r.Speed;
  constexpr std::uint32_t kTopSpeed =
      ContentFlagBits::Conversational | ContentFlagBits::TopSpindleSpeed;
  if ((r.ContentFlags & kTopSpeed) == ContentFlagBits::TopSpindleSpeed)
    state_.Clamp = r.OffsetNumber;
  if (r.GCodes2 & GCode2Bits::G68) rotated_ = true;
  if (r.GCodes2 & GCode2Bits::G69) rotated_ = false;
  const std::uint32_t units = r.GCodes2 & (GCode2Bits::G20 | GCode2Bits::G21);
  if (units == GCode2Bits::G20) state_.Inch = true;
  if (units == GCode2Bits::G21) state_.Inch = false;
  const std::uint32_t m = r.MCodes;
  if (m & (MCodeBits::M3 | MCodeBits::M13)) state_.Spindle = 1;
  if (m & (MCodeBits::M4 | MCodeBits::M14)) state_.Spindle = -1;
  if (m & (MCodeBits::M5 | MCodeBits::M19)) state_.Spindle = 0;
  if (m & MCodeBits::M9) state_.Coolant = 0;
  if (m & MCodeBits::M7) state_.Coolant |= kMistCoolant;
  if (m & (MCodeBits::M8 | MCodeBits::M13 | MCodeBits::M14)) state_.Coolant |= kFloodCoolant;
}

void RunTracer::Take(const ResolvedMove& move) {
  const CorvelleExportRecMemory& r = *move.Record;
  MarkNamedUpTo(r.Line);
  Follow(r);
  state_.FeedMode = move.Feed;
  state_.SurfaceSpeed = move.ConstantSurfaceSpeed;
  state_.Tool = move.SpindleTool;
  state_.Plane = static_cast<std::uint8_t>(move.Plane);
  if ((r.ContentFlags & ContentFlagBits::PrintRecord) && r.OffsetNumber == kAptInsert) {
    Mark(StepKind::Carried, r.Line);
    return;
  }
  if ((move.Unmodelled && !move.UnmodelledInPlace) || (r.Errors & kUnfollowedCall))
    Mark(StepKind::Unfollowed, r.Line);
  if (!move.Moves || move.Kind == MotionKind::Dwell) {
    Place(move);
    return;
  }
  // A conversational cycle call marks where the call stood: its hole is a
  // step already.
  if (move.ConversationalCycleCall) return;
  Place(move);
  RunStep step = state_;
  step.Framed = move.Incremental || rotated_ || move.ShiftOf(0) != 0.0 || move.ShiftOf(1) != 0.0 ||
                move.ShiftOf(2) != 0.0;
  if (state_.Inch && !IsUnset(step.Feed) && step.FeedMode != FeedRateMode::InverseTime)
    step.Feed *= kInch;
  // A conversational cycle's rise to its second set-up clearance goes at
  // rapid.
  step.Kind = IsConversationalCycleRetract(r) ? StepKind::Rapid : KindOf(move);
  step.Line = r.Line;
  // Places as the work offset has them: the G92 shift and the G52 local
  // offset worked in, as an output without those codes writes them.
  // Both runs compare in millimetres.
  const double scale = state_.Inch ? kInch : 1.0;
  const auto shifted = [&move, scale](double v, int axis) {
    return IsUnset(v) ? v : (v + move.ShiftOf(axis)) * scale;
  };
  for (int a = 0; a < 3; ++a) step.End[a] = shifted(move.End[a], a);
  if (IsArc(step.Kind)) {
    for (int a = 0; a < 3; ++a) step.Centre[a] = shifted(move.Centre[a], a);
  }
  if (step.Kind == StepKind::Hole) {
    const int axis = move.Plane == 17 ? 2 : move.Plane == 18 ? 1 : 0;
    step.RLevel = shifted(move.Cycle.RPlane, axis);
    step.Bottom = shifted(move.Cycle.Bottom, axis);
    step.Return = shifted(move.Cycle.Retract, axis);
  } else {
    step.RLevel = step.Bottom = step.Return = UnsetValue;
  }
  if (Short(step, move)) return;
  trace_.Take(step);
  for (int a = 0; a < 3; ++a) state_.End[a] = step.End[a];
  // A hole leaves the tool at its return level.
  if (step.Kind == StepKind::Hole && !IsUnset(step.Return)) state_.End[2] = step.Return;
  moved_ = true;
}

}  // namespace corvelle::analysis
