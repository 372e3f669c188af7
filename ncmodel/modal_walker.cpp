#include "ncmodel/modal_walker.h"

#include <cmath>

#include "ncmodel/arc_geometry.h"

namespace corvelle {

namespace {

using Rec = CorvelleExportRecMemory;
namespace G = GCodeBits;

constexpr std::uint32_t L(char c) { return LetterBits::Of(c); }
constexpr std::uint32_t kCycleGCodes = G::G70to79 | G::G81to89;
constexpr double kFirstWorkOffset = 54;  // G54
constexpr int kWorkOffsets = 6;          // G54..G59
// Blocks whose axis words are no position: offset data, a reference
// return's via point, a dwell time.
constexpr std::uint32_t kWordsNoPosition = G::G10 | G::G28 | G::G4;

double Axis(const Rec& r, int a) { return a == 0 ? r.X : a == 1 ? r.Y : r.Z; }
bool HasAxis(const Rec& r, int a) { return (r.Letters & L(static_cast<char>('X' + a))) != 0; }
double Centre(const Rec& r, int a) { return a == 0 ? r.I : a == 1 ? r.J : r.K; }

// The G code of a BlockFlags cycle bit: bits 0..9 G70..G79, 10..18 G81..G89.
int CycleCodeOfBit(int bit) { return bit < 10 ? 70 + bit : 81 + (bit - 10); }

}  // namespace

std::uint32_t DrawnCycleCodes(std::uint32_t cyclemap) {
  constexpr std::uint32_t kDrawable = BlockFlagBits::G7x(73) | BlockFlagBits::G7x(74) |
                                      BlockFlagBits::G7x(76) | WalkerOptions::kDefaultCycleCodes;
  return cyclemap & kDrawable;
}

WalkerOptions WalkerOptionsFor(ReaderOptions readerOptions) {
  namespace RO = ReaderOptionBits;
  WalkerOptions o;
  o.StartPlane = (readerOptions & RO::DefaultPlaneG18) ? 18 : 17;
  o.StartIncremental = (readerOptions & RO::StartIncremental) != 0;
  o.IncrementalUVW = (readerOptions & RO::IncrementalUVW) != 0;
  if (readerOptions & RO::G73Cycle) o.CycleCodes |= BlockFlagBits::G7x(73);
  if (readerOptions & RO::G74Cycle) o.CycleCodes |= BlockFlagBits::G7x(74);
  if (readerOptions & RO::G76Cycle) o.CycleCodes |= BlockFlagBits::G7x(76);
  if (readerOptions & RO::Lathe) {
    o.CycleCodes = 0;
    o.LatheFeedCodes = true;
  }
  return o;
}

ModalWalker::ModalWalker(const WalkerOptions& options) : options_(options) {
  move_.Plane = options.StartPlane;
  move_.Incremental = options.StartIncremental;
  if (options.ForcePerRevolution) move_.Feed = FeedRateMode::PerRevolution;
  move_.ConstantSurfaceSpeed = options.ForceSurfaceSpeed;
}

void ModalWalker::ClearShift() {
  for (double& s : move_.Shift) s = 0.0;
  for (double& s : move_.LocalOffset) s = 0.0;
}

// Does the block put the axis at a program position of its own? (A Z word
// while a drilling cycle is in force is the hole's depth.)
bool ModalWalker::GivesAxis(const Rec& r, int axis) const {
  if (!HasAxis(r, axis) || IsUnset(Axis(r, axis))) return false;
  return axis != 2 || (move_.Cycle.Code == 0 && !(r.GCodes & kCycleGCodes));
}

// A new work offset (a matched entry of the offset table) moves the origin,
// not the tool: every axis already placed keeps its machine position, so its
// program position changes by the offset's change. An axis the block gives
// in G90 is then placed by its word as usual; in G91 the word adds to the
// position taken into the new offset.
void ModalWalker::ChangeOffsets(const Rec& r) {
  // G53 names no offset: the one in force before is in force after.
  if (r.GCodes & (G::G10 | G::G53)) return;
  if (options_.FixtureOffsets == nullptr) {
    // Without a table every offset is 0 but those the program set itself
    // (G10): the walk's own table holds G54..G59 from entry 0.
    const double named = r.WorkOffset;
    if (!ownOffsets_ || !(r.GCodes & G::G54to59) || named != std::trunc(named) ||
        named < kFirstWorkOffset || named >= kFirstWorkOffset + kWorkOffsets)
      return;
    entryInForce_ = static_cast<int>(named - kFirstWorkOffset);
    TakeOffset(offsets_.Value[entryInForce_]);
    return;
  }
  if (move_.FixtureEntry < 0 || move_.FixtureEntry >= kOffsetMatchEntries) return;
  entryInForce_ = move_.FixtureEntry;
  TakeOffset(Offsets().Value[move_.FixtureEntry]);
}

void ModalWalker::TakeOffset(const double value[3]) {
  for (int a = 0; a < 3; ++a) {
    const double change = value[a] - move_.FixtureOffset[a];
    move_.FixtureOffset[a] = value[a];
    if (!axisKnown_[a] || change == 0.0) continue;
    position_[a] -= change;
    correction_[a] -= change;
  }
}

// G10 L2 P.. (the offset's values) and G10 L20 P.. (the values that make
// the tool's place the given coordinates): the program changes the table
// the drawing works from. Set on the offset in force, the origin moves at
// once, and the tool's program position with it.
void ModalWalker::SetOffsets(const Rec& r) {
  constexpr double kValues = 2;
  constexpr double kHere = 20;
  if (!(r.GCodes & G::G10)) return;
  if (r.CycleL != kValues && r.CycleL != kHere) return;
  // The entry the block sets: the reader's match in the backplot's table,
  // else G54..G59 by P in the walk's own.
  std::uint32_t entry = r.BlockFlags >> BlockFlagBits::OffsetMatchShift;
  if (options_.FixtureOffsets == nullptr && !options_.ProgramOffsets) {
    // The reader puts the tool where an L20 of the offset in force says
    // (its X, Y, Z then equal the words it keeps in U, V, W).
    const double words[3] = {r.U, r.V, r.W};
    for (int a = 0; a < 3; ++a)
      if (r.CycleL == kHere && HasAxis(r, a) && !IsUnset(words[a]) && Axis(r, a) == words[a]) {
        position_[a] = Axis(r, a);
        correction_[a] = 0.0;
      }
    return;
  }
  if (options_.FixtureOffsets == nullptr) {
    if (r.P != std::trunc(r.P) || r.P < 1 || r.P > kWorkOffsets) return;
    entry = static_cast<std::uint32_t>(r.P - 1);
  } else if (entry >= static_cast<std::uint32_t>(kOffsetMatchEntries)) {
    return;
  }
  if (!ownOffsets_ && options_.FixtureOffsets != nullptr) offsets_ = *options_.FixtureOffsets;
  ownOffsets_ = true;
  // The reader keeps the values of the X, Y, Z words in U, V, W.
  const double given[3] = {r.U, r.V, r.W};
  double* value = offsets_.Value[entry];
  for (int a = 0; a < 3; ++a) {
    if (!HasAxis(r, a) || IsUnset(given[a])) continue;
    if (r.CycleL == kHere)
      value[a] = position_[a] + move_.FixtureOffset[a] - given[a];
    else
      value[a] = move_.Incremental ? value[a] + given[a] : given[a];
  }
  // The offset in force: the one the program last named (G54 before any),
  // as the record's WorkOffset and the block's P (1..6: G54..G59) tell.
  const double inForce = IsUnset(r.WorkOffset) ? kFirstWorkOffset : r.WorkOffset;
  if (static_cast<int>(entry) == entryInForce_ || r.P + kFirstWorkOffset - 1 == inForce) {
    entryInForce_ = static_cast<int>(entry);
    TakeOffset(value);
    // After L20 the reader, too, stands at the given coordinates.
    if (r.CycleL == kHere)
      for (int a = 0; a < 3; ++a)
        if (HasAxis(r, a) && !IsUnset(given[a])) correction_[a] = 0.0;
  }
}

// G92.1: the shift ends on the axes the block names (every axis where it
// names none). The machine stays where it is: the tool's program position
// is its machine position less what remains, the shift's size further on.
void ModalWalker::CancelShift(const Rec& r) {
  const bool any = (r.Letters & (L('X') | L('Y') | L('Z'))) != 0;
  for (int a = 0; a < 3; ++a) {
    if (any && !HasAxis(r, a)) continue;
    position_[a] += move_.Shift[a];
    correction_[a] += move_.Shift[a];
    move_.Shift[a] = 0.0;
  }
}

// Everything the walk holds from the blocks before is taken into the units
// the block names; the block's own words are in those units already.
void ModalWalker::ChangeUnits(const Rec& r) {
  const std::uint32_t named = r.GCodes2 & (GCode2Bits::G20 | GCode2Bits::G21);
  if (!options_.FollowUnits || named == 0) return;
  const int units = (named & GCode2Bits::G21) ? 21 : 20;
  const int before = units_;
  units_ = units;
  if (before == 0 || before == units) return;
  constexpr double kMillimetresPerInch = 25.4;
  const double factor = units == 21 ? kMillimetresPerInch : 1.0 / kMillimetresPerInch;
  for (int a = 0; a < 3; ++a) {
    const double to = position_[a] * factor;
    correction_[a] += to - position_[a];
    position_[a] = to;
    move_.Shift[a] *= factor;
    move_.LocalOffset[a] *= factor;
    move_.FixtureOffset[a] *= factor;
  }
  // The work offsets too: a control holds them as lengths, the program reads
  // them in its units (a G53 move, a later call of an offset, one the
  // program sets on).
  if (!ownOffsets_ && options_.FixtureOffsets == nullptr) return;
  if (!ownOffsets_) offsets_ = *options_.FixtureOffsets;
  ownOffsets_ = true;
  for (auto& entry : offsets_.Value)
    for (double& v : entry) v *= factor;
}

const ResolvedMove& ModalWalker::Step(const Rec& r) {
  move_.Record = &r;
  ChangeUnits(r);
  const int modeBefore = move_.MotionMode;
  move_.Moves = IsMotionRecord(r, modeBefore < 0 ? UnsetValue : static_cast<double>(modeBefore),
                               options_.IncrementalUVW);
  Modal(r);
  // A drilling cycle told to repeat 0 times (L0) drills nothing.
  if ((r.GCodes & kCycleGCodes) && options_.CycleCodes != 0 && r.CycleL == 0.0) move_.Moves = false;
  move_.ProgramEnd = (r.MCodes & (MCodeBits::M2 | MCodeBits::M30)) != 0;
  move_.Unmodelled = (r.GCodes2 & GCode2Bits::Unmodelled) != 0;
  move_.UnmodelledInPlace = move_.Unmodelled && (r.GCodes2 & GCode2Bits::UnmodelledInPlace) != 0;
  if (r.MCodes & MCodeBits::M6) {
    toolChangeSeen_ = true;
    move_.SpindleTool = r.Tool;
  } else if (!toolChangeSeen_) {
    move_.SpindleTool = r.Tool;
  }
  move_.ConversationalCycleCall =
      (r.ContentFlags & (ContentFlagBits::Conversational | ContentFlagBits::ConvCycleCall)) ==
      (ContentFlagBits::Conversational | ContentFlagBits::ConvCycleCall);
  move_.RepeatedHole =
      (r.ContentFlags & (ContentFlagBits::Conversational | ContentFlagBits::RepeatedHole)) ==
      ContentFlagBits::RepeatedHole;
  // G53 moves straight in machine coordinates: at the G0 or G1 in force,
  // or, on a block without a motion code of its own while an arc or a
  // cycle is modal, at rapid, as the controls that write it so run it.
  move_.MachineCoordinates = move_.Moves && (r.GCodes & G::G53) != 0 &&
                             (move_.MotionMode < 2 || !(r.GCodes & (G::Motion | kCycleGCodes)));
  ChangeOffsets(r);
  SetOffsets(r);
  Position(r);
  return move_;
}

void ModalWalker::Modal(const Rec& r) {
  const std::uint32_t g = r.GCodes;
  if (g & G::G17) move_.Plane = 17;
  if (g & G::G18) move_.Plane = 18;
  if (g & G::G19) move_.Plane = 19;
  if (g & G::G91) move_.Incremental = true;
  if (g & G::G90) move_.Incremental = false;
  if (r.GCodes2 & GCode2Bits::G93) move_.Feed = FeedRateMode::InverseTime;
  if (!options_.LatheFeedCodes) {
    if (g & G::G94) move_.Feed = FeedRateMode::PerMinute;
    if (g & G::G95) move_.Feed = FeedRateMode::PerRevolution;
  }
  if (g & G::G41) move_.Comp = Compensation::Left;
  if (g & G::G42) move_.Comp = Compensation::Right;
  if (g & G::G40) move_.Comp = Compensation::Off;
  if (g & G::G96) move_.ConstantSurfaceSpeed = true;
  if (g & G::G97) move_.ConstantSurfaceSpeed = false;
  if (options_.LatheFeedCodes) {
    // The lathes that name their feed modes G94 and G95 (G98 and G99 on
    // the others) are read alike; a G94 that gives a place without a motion
    // code is the facing cycle of the others, no feed mode.
    constexpr std::uint32_t kPlaces = L('X') | L('Z') | L('U') | L('W');
    if ((g & G::G94) && (!(r.Letters & kPlaces) || (g & G::Motion)))
      move_.Feed = FeedRateMode::PerMinute;
    if (g & G::G95) move_.Feed = FeedRateMode::PerRevolution;
    if (g & G::G98) move_.Feed = FeedRateMode::PerMinute;
    if (g & G::G99) move_.Feed = FeedRateMode::PerRevolution;
  } else {
    if (g & G::G98) move_.Cycle.Return = CycleReturn::InitialLevel;
    if (g & G::G99) move_.Cycle.Return = CycleReturn::RPlane;
  }
  if (g & G::G0) move_.MotionMode = 0;
  if (g & G::G1) move_.MotionMode = 1;
  if (g & G::G2) move_.MotionMode = 2;
  if (g & G::G3) move_.MotionMode = 3;

  // Drilling cycles: a code of the walk's set starts one (the last such bit
  // names it); G80 or a motion code ends it.
  bool named = false;
  // A block no output models (a lathe's turning cycle) starts no cycle the
  // walk follows.
  if ((g & kCycleGCodes) && !(r.GCodes2 & GCode2Bits::Unmodelled)) {
    for (int bit = 0; bit < 19; ++bit)
      if ((r.BlockFlags & options_.CycleCodes) & (1u << bit)) {
        move_.Cycle.Code = CycleCodeOfBit(bit);
        named = true;
      }
  }
  if (g & (G::G80 | G::Motion)) move_.Cycle.Code = 0;
  // The hole data end with their cycle: a later cycle names its own R.
  if (move_.Cycle.Code == 0) move_.Cycle.RPlane = UnsetValue;
  move_.CycleNamed = named && move_.Cycle.Code != 0;
  move_.CycleCancelled = (g & G::G80) != 0;
  // The R plane: the record's R, a level (see ResolvedCycle::RPlane), from
  // the cycle's first R word on; not the R of a block whose words are no
  // hole's (offset data, a rotation's angle, a macro call's argument).
  const bool holeWords = !(g & G::G10) && !(r.GCodes2 & (GCode2Bits::G68 | GCode2Bits::NoMove));
  const bool rGiven = (r.Letters & L('R')) || !IsUnset(move_.Cycle.RPlane);
  if (move_.Cycle.Code != 0 && holeWords && rGiven && !IsUnset(r.R)) move_.Cycle.RPlane = r.R;

  if (!IsUnset(r.WorkOffset)) move_.WorkOffset = r.WorkOffset;
  const std::uint32_t entry = r.BlockFlags >> BlockFlagBits::OffsetMatchShift;
  move_.FixtureEntry = entry == 0xFF ? -1 : static_cast<int>(entry);
  for (int a = 0; a < 3; ++a) {
    localChange_[a] = 0.0;
    if (!(g & G::G52) || !HasAxis(r, a) || IsUnset(Axis(r, a))) continue;
    localChange_[a] = Axis(r, a) - move_.LocalOffset[a];
    move_.LocalOffset[a] = Axis(r, a);
  }
}

void ModalWalker::Position(const Rec& r) {
  for (int a = 0; a < 3; ++a) move_.Start[a] = move_.End[a] = position_[a];
  move_.ArcValid = false;
  move_.ArcAxes = TurnAxesOfPlane(move_.Plane);
  move_.Radius = move_.SweepDegrees = move_.StartAngleDegrees = move_.SignedSweepDegrees = 0.0;
  move_.Cycle.Bottom = move_.Cycle.Retract = UnsetValue;
  const std::uint32_t g = r.GCodes;

  // G92: the given axes take the given values; the machine stays where it
  // is, so the shift takes up the difference.
  if (g & G::G92)
    for (int a = 0; a < 3; ++a)
      if (HasAxis(r, a)) move_.Shift[a] += position_[a] - Axis(r, a);
  if (r.GCodes2 & GCode2Bits::G92Cancel) CancelShift(r);

  if ((g & G::G28) || (r.GCodes2 & GCode2Bits::G30))
    move_.Kind = MotionKind::ReferenceReturn;
  else if (g & G::G4)
    move_.Kind = MotionKind::Dwell;
  else
    move_.Kind = MotionKind::None;

  if (!move_.Moves) {
    if (g & G::G52) {
      // The tool stays where it is; its coordinates are now taken from the
      // new local origin.
      for (int a = 0; a < 3; ++a) position_[a] = move_.End[a] = position_[a] - localChange_[a];
    } else if (!(g & kWordsNoPosition) && !(r.GCodes2 & (GCode2Bits::G68 | GCode2Bits::NoMove))) {
      // The reader takes the axis words of a block that sets coordinates
      // (G92) as the new position.
      for (int a = 0; a < 3; ++a)
        if (HasAxis(r, a) && !IsUnset(Axis(r, a))) {
          position_[a] = move_.End[a] = Axis(r, a);
          correction_[a] = 0.0;
          axisKnown_[a] = true;
        }
    }
    return;
  }

  // A centre worked out from the reader's start point moves with it; one
  // the words place absolutely stands where they put it (in the block's
  // units and frame), however far the reader's start was from the tool.
  const bool placed = (r.ContentFlags & ContentFlagBits::AbsoluteCentre) != 0;
  for (int a = 0; a < 3; ++a) move_.Centre[a] = Centre(r, a) + (placed ? 0.0 : correction_[a]);
  for (int a = 0; a < 3; ++a) {
    if (move_.MachineCoordinates && HasAxis(r, a) && !IsUnset(Axis(r, a))) {
      move_.End[a] = Axis(r, a) - move_.MachineOffsetOf(a);
      correction_[a] = move_.End[a] - Axis(r, a);
      axisKnown_[a] = true;
      continue;
    }
    if (GivesAxis(r, a)) {
      if (!move_.Incremental) correction_[a] = 0.0;
      axisKnown_[a] = true;
    }
    move_.End[a] = IsUnset(Axis(r, a)) ? Axis(r, a) : Axis(r, a) + correction_[a];
  }
  if (r.Letters & (L('X') | L('Y') | L('Z'))) move_.PositionKnown = true;

  if (move_.MachineCoordinates) {
    move_.Kind = move_.MotionMode == 1 && move_.Cycle.Code == 0 ? MotionKind::Feed
                 : move_.MotionMode < 0                         ? MotionKind::None
                                                                : MotionKind::Rapid;
  } else if (move_.Kind == MotionKind::ReferenceReturn) {
  } else if (move_.Cycle.Code != 0) {
    move_.Kind = MotionKind::Cycle;
    Drill(r);
  } else if (move_.MotionMode == 2 || move_.MotionMode == 3) {
    move_.Kind = move_.MotionMode == 2 ? MotionKind::ArcClockwise : MotionKind::ArcCounterClockwise;
    Arc();
  } else if (move_.MotionMode == 1) {
    move_.Kind = MotionKind::Feed;
  } else if (move_.MotionMode == 0) {
    move_.Kind = MotionKind::Rapid;
  }
  for (int a = 0; a < 3; ++a) position_[a] = move_.End[a];
  if (move_.Kind == MotionKind::Cycle) position_[2] = move_.Cycle.Retract;
}

void ModalWalker::Arc() {
  // The angles are measured on the plane's axes in turning order, so that
  // G2 turns clockwise in every plane (in G18 seen from +Y).
  const PlaneAxes& ax = move_.ArcAxes;
  const double e1 = move_.End[ax.First], e2 = move_.End[ax.Second];
  const double c1 = move_.Centre[ax.First], c2 = move_.Centre[ax.Second];
  if (IsUnset(e1) || IsUnset(e2) || IsUnset(c1) || IsUnset(c2)) return;
  // An R arc whose radius cannot reach its end has no centre: a control
  // stops there, and no arc is drawn or timed about a centre left over.
  if (move_.Record->Errors & ErrorBits::RadiusTooSmall) return;
  move_.ArcValid = true;
  move_.Radius = std::hypot(e1 - c1, e2 - c2);
  double from = VectorAngleDeg(move_.Start[ax.First] - c1, move_.Start[ax.Second] - c2);
  double to = VectorAngleDeg(e1 - c1, e2 - c2);
  if (from == kNoAngle || to == kNoAngle) from = to = 0.0;
  // The shortened degree factor can round a direction just below the +first
  // axis up to a whole turn.
  if (from == 360.0) from = 0.0;
  if (to == 360.0) to = 0.0;
  // An end that meets the start closes the circle, whichever side of the
  // start the sums of the blocks before left it.
  if (ArcEndsMeet(move_.Start[ax.First], move_.Start[ax.Second], e1, e2)) to = from;
  const bool clockwise = move_.Kind == MotionKind::ArcClockwise;
  double sweep = clockwise ? from - to : to - from;
  if (sweep <= 0.0) sweep += 360.0;
  move_.SweepDegrees = sweep;
  move_.StartAngleDegrees = from;
  move_.SignedSweepDegrees = clockwise ? -sweep : sweep;
}

void ModalWalker::Drill(const Rec& r) {
  ResolvedCycle& c = move_.Cycle;
  c.Bottom = IsUnset(r.CycleZ) ? move_.Start[2] : r.CycleZ;
  const bool toR = c.Return == CycleReturn::RPlane && !IsUnset(c.RPlane);
  c.Retract = toR ? c.RPlane : move_.End[2];
}

HoleStops HoleStopsOf(const ResolvedMove& hole) {
  HoleStops h;
  // A move met in a cycle that drills no hole (a reference return, a move in
  // machine coordinates) leaves the tool where it ends: no plunge to R.
  if (hole.Kind != MotionKind::Cycle) {
    h.Stop[h.Count++] = {hole.End[2], true, false};
    return h;
  }
  const ResolvedCycle& c = hole.Cycle;
  if (!IsUnset(c.RPlane)) h.Stop[h.Count++] = {c.RPlane, true, true};
  h.Stop[h.Count++] = {c.Bottom, false, false};
  h.Stop[h.Count++] = {c.Retract, true, false};
  return h;
}

bool ModalWalkerSink::TakeRecords(const CorvelleExportRecMemory* records, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (!consumer_.TakeMove(walker_.Step(records[i]))) return false;
  return consumer_.ChunkDone(records, count);
}

}  // namespace corvelle
