#pragma once
// The modal walker: the one place where the meaning of a run of motion
// records is worked out. Every consumer that walks a program's records (the
// tool-path builder, the preview, the time estimate, the writers) feeds them
// here, in program order, and reads back one ResolvedMove per record: the
// plane, the positions, the kind of motion, the arc, the drilling cycle, the
// compensation and the offsets in force. Consumers decide how to draw, time
// or write a move; they never decode the G-code bits of a record themselves.
//
// The walker holds modal state only (no record vector): it may be fed a
// record at a time, a chunk at a time (ModalWalkerSink below, fed by the
// readers' record sink) or from a vector. It serves the records of all three
// readers (G-code, APT CL and conversational): they all express plane,
// motion, compensation and cycles in the same GCodes bits.
//
// Whether a record moves the tool is decided by IsMotionRecord
// (ncmodel/motion_record.h), the rule the G-code reader itself applies when
// it resolves positions; the walker asks nothing else.
#include <cstddef>
#include <cstdint>

#include "ncmodel/arc_geometry.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/motion_record_sink.h"

namespace corvelle {

// What the block does, after the modal motion mode is applied.
enum class MotionKind : std::uint8_t {
  // The block does not move the tool; or (Moves true) it moves it before any
  // motion mode is in force (X5 as a program's first block): the position
  // changes, the way it gets there is unknown.
  None,
  Rapid,                // G0 in force
  Feed,                 // G1 in force
  ArcClockwise,         // G2 in force (in `plane`)
  ArcCounterClockwise,  // G3 in force (in `plane`)
  Cycle,                // a hole of the drilling cycle in force (see ResolvedCycle)
  Dwell,                // G4: the tool waits, P seconds (record.P)
  ReferenceReturn,  // G28, G30: the tool goes to a reference point; its axis words are a via point
};

// G94 / G95 (on a lathe also G98 / G99, see WalkerOptions::LatheFeedCodes):
// how the F word is to be read.
enum class FeedRateMode : std::uint8_t {
  PerMinute,      // G94 (the state before any of these codes)
  PerRevolution,  // G95
  InverseTime,    // G93: F is 1 / the move's minutes
};

// G40 / G41 / G42: cutter radius compensation in force.
enum class Compensation : std::uint8_t { Off, Left, Right };

// G98 / G99: the level a drilling cycle returns to after each hole.
enum class CycleReturn : std::uint8_t {
  InitialLevel,  // G98 (the state before any G98/G99)
  RPlane,        // G99
};

// The offsets of the offset-table entries a reader matches (BlockFlags bits
// 24-31, the backplot's fixture grid): entry i moves the program's origin by
// Value[i] (X, Y, Z) in machine coordinates.
struct FixtureOffsetValues {
  double Value[kOffsetMatchEntries][3] = {};
};

// Where a walk starts and which codes it counts as drilling cycles. The
// defaults are those of a milling program read with default reader options.
struct WalkerOptions {
  int StartPlane = 17;            // 17, 18 or 19: the plane before any G17..G19
  bool StartIncremental = false;  // G91 in force before any G90/G91
  // U, V and W words move the tool (the reader's IncrementalUVW option): the
  // same option must be given to the walker as to the reader.
  bool IncrementalUVW = false;
  // BlockFlags bits (BlockFlagBits::G7x / G8x) of the codes that start a
  // drilling cycle. Zero (a lathe view): no code starts one.
  std::uint32_t CycleCodes = kDefaultCycleCodes;
  // A lathe's dialect: G98 and G99 choose feed per minute and per
  // revolution, not the level a drilling cycle returns to; G95 and a G94
  // without a place do so too on the lathes that name them so.
  bool LatheFeedCodes = false;
  // Feed per revolution and constant surface speed in force from the
  // program's start (a lathe estimate's "Default to" boxes): the program's
  // own G96/G97 and feed codes change them as they change any mode.
  bool ForcePerRevolution = false;
  bool ForceSurfaceSpeed = false;
  // The values of the work offsets the program may call (the backplot's
  // fixture grid), or none: every offset is then taken as 0, so that a
  // change of offset moves nothing and G53 positions are taken from the
  // G92 shift and the G52 offset alone.
  const FixtureOffsetValues* FixtureOffsets = nullptr;
  // A change of units (G20 to G21 or back) keeps the machine where it is:
  // the position, the G92 shift, the G52 offset and the work offsets are
  // taken into the new units, so that the first move after it runs from
  // where the tool stands (1 inch is 25.4 mm, not 1 mm). Off, positions
  // stay the numbers the program wrote, as a drawing of one scale shows
  // them. Nothing changes before the program has named its units once.
  bool FollowUnits = false;
  // The offsets the program sets itself (G10 L2 / L20 of G54..G59) move
  // the origin as they do on the control: in the table given, else in the
  // walk's own (every offset 0 until the program sets it). Off (a writer,
  // which keeps the source's numbers), only a G10 L20 of the offset in
  // force places the tool, at the coordinates it gives.
  bool ProgramOffsets = true;

  // G81..G89.
  static constexpr std::uint32_t kDefaultCycleCodes = 0x7FC00;
};

// The drilling cycles a drawing draws as holes, as its cycle check boxes say
// (the backplot's Cyclemap: bit 3 G73, 4 G74, 6 G76, 10..18 G81..G89), and
// the boxes as they stand at first use: G73, G74, G76 and G81..G88, so that
// a left-hand tap and a fine bore are drawn as the holes a tap (G84) is
// (bits 2, 5 and 9 stand as they always have). A cycle whose box is clear
// is read all the same (ReaderOptionBits::MillDrillingCycles): its blocks
// are drawn as the moves to the holes, never as a plunge to a bottom. The
// backplot and the preview draw a program's cycles alike through these.
inline constexpr std::uint32_t kFirstUseCyclemap = 261756;
// The walker's CycleCodes for the boxes.
std::uint32_t DrawnCycleCodes(std::uint32_t cyclemap);

// The walker options that match the G-code reader's option word: start
// plane, start G91, U/V/W moves, and the G73/G74/G76 cycle options; a lathe
// (ReaderOptionBits::Lathe) draws no drilling cycles and reads G98/G99 as
// feed modes.
WalkerOptions WalkerOptionsFor(ReaderOptions readerOptions);

// The drilling cycle of a ResolvedMove (kind Cycle, or any record while a
// cycle is in force).
struct ResolvedCycle {
  int Code = 0;  // 73..89 (the G code), 0: no cycle in force
  CycleReturn Return = CycleReturn::InitialLevel;
  // The R plane, a level: the record's R once a block of the cycle in force
  // has given an R word (the G-code reader holds the level there, a G91
  // block's R taken from the initial level); UnsetValue: none yet. (The
  // record's R is modal: an arc's radius is no R plane.)
  double RPlane = UnsetValue;
  // Kind Cycle only: the bottom of the hole (the record's CycleZ, a level;
  // where the block gave none, the level the hole starts from) and the level the tool
  // is left at (the R plane with G99 and an R plane known, else the initial
  // level, the record's Z).
  double Bottom = UnsetValue;
  double Retract = UnsetValue;
};

// One record, resolved. Positions are absolute program coordinates (G91
// input already added up; no G92 shift and no fixture offset added: add
// MachineOffsetOf to show where the machine is). They are the reader's
// positions but where the machine says otherwise: an axis a block does not
// give keeps its machine position across a change of work offset (its
// program value changes by the change), and a G53 block's words are
// machine positions. Consumers take positions from here, not from the
// record's X, Y and Z.
struct ResolvedMove {
  const CorvelleExportRecMemory* Record = nullptr;  // the record (valid while it is)

  // THE motion answer: IsMotionRecord(record, motion mode in force before
  // the block, the walker's U/V/W option); besides, a drilling-cycle block
  // told to repeat 0 times (L0) drills nothing (not in a walk without
  // drilling cycles, CycleCodes 0).
  bool Moves = false;
  MotionKind Kind = MotionKind::None;
  // The modal motion code (0..3) in force after the block; -1 before any.
  // A G0..G3 word changes it even on a block that does not move (G10 G1).
  int MotionMode = -1;

  int Plane = 17;            // 17, 18 or 19, in force for this block
  bool Incremental = false;  // G91 in force (input only: positions are already absolute)
  FeedRateMode Feed = FeedRateMode::PerMinute;
  bool ConstantSurfaceSpeed = false;  // G96 in force (G97 ends it)
  Compensation Comp = Compensation::Off;

  // Where the tool stands before the block, and where the block's own words
  // put it. For a block that does not move End equals Start, except that a
  // block setting coordinates (G92, or G52/G53 without motion) moves the
  // program position to its axis words as the reader does (Shift keeps the
  // machine where it was). For a cycle hole End is the hole at the initial
  // level (the record's X, Y, Z); the tool is left at Cycle.Retract.
  double Start[3] = {0.0, 0.0, 0.0};
  double End[3] = {0.0, 0.0, 0.0};
  // False until a block with an X, Y or Z word has moved the tool: Start
  // is then only the reader's assumed origin.
  bool PositionKnown = false;

  // Arcs (kind ArcClockwise / ArcCounterClockwise): the centre (absolute,
  // from the record's I, J, K), the radius (from the end point, in the
  // plane) and the sweep in degrees, in (0, 360]; start = end is a full
  // circle. ArcValid is false when an end or centre coordinate of the plane
  // is unset, or when an R arc's radius is too small for its chord
  // (ErrorBits::RadiusTooSmall): no arc can be drawn or timed.
  double Centre[3] = {0.0, 0.0, 0.0};
  double Radius = 0.0;
  double SweepDegrees = 0.0;
  bool ArcValid = false;
  // The arc in the plane it turns in: the plane's axes in turning order
  // (TurnAxesOfPlane: in G18 Z first, X second), the angle of the start
  // point about the centre on those axes, in [0, 360) (0 when the start or
  // the end lies on the centre: the arc is then a full circle of the end's
  // radius), and the sweep with its sense: > 0 counter-clockwise from First
  // towards Second (G3), < 0 clockwise (G2), SweepDegrees in size. The point
  // of the arc at angle a is Centre + Radius * (cos a, sin a) on (First,
  // Second); the third axis runs from Start to End. Consumers draw, time
  // and measure arcs from these alone.
  PlaneAxes ArcAxes = TurnAxesOfPlane(17);
  double StartAngleDegrees = 0.0;
  double SignedSweepDegrees = 0.0;

  ResolvedCycle Cycle;  // the drilling cycle in force (Code 0: none)
  // Words of the block itself: a cycle code of the walk's set that leaves
  // its cycle in force (not one a motion code on the same block ends), and
  // G80.
  bool CycleNamed = false;
  bool CycleCancelled = false;
  // A conversational cycle call: its moves are already written out by the
  // reader as records of their own; this record marks the call's position.
  bool ConversationalCycleCall = false;

  // Offsets in force after the block.
  double WorkOffset = UnsetValue;     // 54..59 (record.WorkOffset); UnsetValue: none named
  int FixtureEntry = -1;              // offset-table entry matched by this block (BlockFlags 24-31)
  double Shift[3] = {0.0, 0.0, 0.0};  // G92 shift
  // Last G52 X/Y/Z words (G52 X0 Y0 Z0 cancels): the origin of the local
  // coordinates the program positions are given in. A G52 block moves no
  // tool: the program position of the tool changes by the offset's change.
  double LocalOffset[3] = {0.0, 0.0, 0.0};
  // What is added to a program position (Start, End, Centre) to show where
  // the machine is, before any fixture offset: the G92 shift and the G52
  // local offset.
  double ShiftOf(int axis) const { return Shift[axis] + LocalOffset[axis]; }
  // The work offset in force after the block: the value of the offset-table
  // entry last matched (WalkerOptions::FixtureOffsets; 0 without a table).
  double FixtureOffset[3] = {0.0, 0.0, 0.0};
  // All that lies between a program position and the machine's.
  double MachineOffsetOf(int axis) const { return ShiftOf(axis) + FixtureOffset[axis]; }

  // A G53 block that moves straight (G0 or G1 in force; with G2 or G3 a
  // control refuses it, and it is read as the arc it names): its axis words (the record's X, Y, Z
  // for the axes it names) are machine coordinates, End holds them as program positions (machine
  // value less MachineOffsetOf). Nothing of the offsets in force changes; Kind is Feed with G1 in
  // force, None before any motion mode, else Rapid.
  bool MachineCoordinates = false;
  // A hole that the L count of a drilling-cycle block repeats: the reader
  // writes every hole as a record of its own (ContentFlagBits::RepeatedHole),
  // each L - 1 after the block's own, at the next increment in G91 and at the
  // same place in G90. The block's own record keeps its CycleL, so a writer
  // that writes the L word skips these.
  bool RepeatedHole = false;

  // The tool in the spindle after the block: the tool named (record.Tool)
  // when the last M6 was met; until the program's first M6 the tool last
  // named, as in a program that changes tools by T words alone. A T word
  // after that only pre-selects the next tool.
  double SpindleTool = UnsetValue;

  bool ProgramEnd = false;  // M2 or M30 on the block
  // The block holds a code no output models (GCode2Bits::Unmodelled): it
  // never moves here, and a drawing or an estimate says it was not drawn
  // or timed.
  bool Unmodelled = false;
  // ... and leaves no move out (GCode2Bits::UnmodelledInPlace): a mode or a
  // setting given without a place, which a drawing or an estimate names as
  // one it ran without.
  bool UnmodelledInPlace = false;
};

class ModalWalker {
 public:
  explicit ModalWalker(const WalkerOptions& options = WalkerOptions{});

  // Resolves the next record of the program. The answer is valid until the
  // next call.
  const ResolvedMove& Step(const CorvelleExportRecMemory& record);
  // The answer to the last Step.
  const ResolvedMove& Last() const { return move_; }

  // A second program is walked on from here (an overplot): its coordinates
  // start without the first program's G92 shift and G52 offset; other modal
  // states stay.
  void ClearShift();

 private:
  void Modal(const CorvelleExportRecMemory& r);
  void Position(const CorvelleExportRecMemory& r);
  void Arc();
  void Drill(const CorvelleExportRecMemory& r);
  void ChangeOffsets(const CorvelleExportRecMemory& r);
  void SetOffsets(const CorvelleExportRecMemory& r);
  void TakeOffset(const double value[3]);
  const FixtureOffsetValues& Offsets() const {
    return ownOffsets_ ? offsets_ : *options_.FixtureOffsets;
  }
  void ChangeUnits(const CorvelleExportRecMemory& r);
  void CancelShift(const CorvelleExportRecMemory& r);
  bool GivesAxis(const CorvelleExportRecMemory& r, int axis) const;

  WalkerOptions options_;
  ResolvedMove move_;
  double position_[3] = {0.0, 0.0, 0.0};
  double localChange_[3] = {0.0, 0.0, 0.0};  // what this block's G52 changed
  // What the walk's program position differs from the reader's by (the
  // record's X, Y, Z): the changes of work offset an axis went through
  // since a block last gave it in G90, and the G53 moves.
  double correction_[3] = {0.0, 0.0, 0.0};
  bool axisKnown_[3] = {false, false, false};  // a block has placed the axis
  bool toolChangeSeen_ = false;                // an M6 was met
  int units_ = 0;                              // 20 or 21 once named (FollowUnits)
  // The offset table as the program's G10 blocks left it (a copy of the
  // options' table once one changes it), and the entry in force.
  FixtureOffsetValues offsets_;
  bool ownOffsets_ = false;
  int entryInForce_ = -1;
};

// The moves of one hole as the drawings show them (a move of kind Cycle, or
// any move while a drilling cycle is in force), once the tool stands over
// the hole at the level it was left at (Start's Z): down to the R plane at
// rapid when one is known, down to the bottom at feed, back up to the level
// the cycle returns to at rapid. A move of another kind met while a cycle
// is in force (a reference return) drills nothing: one stop where it ends.
struct HoleStop {
  double Z = 0.0;
  bool Rapid = false;
  bool RPlane = false;  // the stop at the R plane
};
struct HoleStops {
  HoleStop Stop[3];
  int Count = 0;
};
HoleStops HoleStopsOf(const ResolvedMove& hole);

// Receives the resolved moves of a walk, in program order.
class ResolvedMoveConsumer {
 public:
  virtual ~ResolvedMoveConsumer() = default;
  // Returning false ends the walk (and the reading: the sink says stop).
  virtual bool TakeMove(const ResolvedMove& move) = 0;
  // Called once per chunk after its moves (progress, budgets); false stops.
  virtual bool ChunkDone(const CorvelleExportRecMemory* /*records*/, std::size_t /*count*/) {
    return true;
  }
};

// The record sink that walks each chunk a reader hands over and passes the
// resolved moves on: the form in which every consumer reads a program
// without holding its records.
class ModalWalkerSink : public MotionRecordSink {
 public:
  ModalWalkerSink(ModalWalker& walker, ResolvedMoveConsumer& consumer)
      : walker_(walker), consumer_(consumer) {}
  bool TakeRecords(const CorvelleExportRecMemory* records, std::size_t count) override;

 private:
  ModalWalker& walker_;
  ResolvedMoveConsumer& consumer_;
};

}  // namespace corvelle
