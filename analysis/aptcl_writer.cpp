#include "analysis/aptcl_writer.h"

#include <cmath>
#include <string>
#include <utility>

#include "analysis/apt_card_lines.h"
#include "analysis/code_fates.h"
#include "analysis/record_walk.h"
#include "analysis/source_block_words.h"
#include "analysis/word_ledger.h"
#include "analysis/writer_words.h"
#include "ncmodel/arc_geometry.h"
#include "ncmodel/subprogram_expansion.h"

namespace corvelle::analysis {
namespace {

constexpr int kCaseGCode = 4;
constexpr int kCaseConversational = 5;
constexpr int kDelayDecimals = 3;
// G10 L50: the blocks up to G11 set the control's parameters.
constexpr double kDataInput = 50;
constexpr std::uint32_t kEveryAxis = 0x7;
// The work offset a control starts in.
constexpr double kFirstWorkOffset = 54;
constexpr std::uint32_t kZAxis = 0x4;
// A move before the program names a motion code is written as a GOTO, a
// feed: the safe guess.
constexpr double kMotionBeforeAny = 1;

struct CycleName {
  int Code;
  std::string_view Name;
};
// Every reader of APT CL takes BRKCHP for G87 (back boring): G73's chip-
// breaking pecks have no CYCLE name that comes back as G73, and go to the
// control as their blocks (see CycleHasName).
constexpr CycleName kCycleNames[] = {{81, "DRILL"}, {82, "CBORE"}, {83, "DEEP"},   {84, "TAP"},
                                     {85, "BORE"},  {86, "BORE6"}, {87, "BRKCHP"}, {88, "FINBOR"},
                                     {89, "BORE9"}, {79, "PULBOR"}};

bool CycleHasName(int code) {
  for (const CycleName& c : kCycleNames)
    if (c.Code == code) return true;
  return false;
}

class AptClWriter {
 public:
  AptClWriter(const WriterInput& in, TextSink& sink)
      : in_(in),
        sink_(sink),
        ledger_(in.Ledger),
        sourceWords_(in.OutputContext, in.DecimalsAssumed) {}

  void Run() {
    std::string head = "PARTNO " + in_.Texts->ConvertedFrom + in_.SourceName + "\r\n";
    if (!in_.Notice.empty()) head += "$$ " + in_.Notice + "\r\n";
    sink_.Write(WithinCardColumns(head));
    WriterLookAhead own;
    ahead_ = &InputLookAhead(in_, own);
    // An axis the program never gives stays where the reader put it: a GOTO
    // must name it, and no later block will.
    known_ = kEveryAxis & ~ahead_->AxesGiven();
    // Every GOTO names positions in the units in force where it stands: a
    // change of units keeps the tool where it is, so the positions before it
    // are taken into the new units (an axis the block leaves, the start of a
    // G91 move or arc), as a control takes them.
    WalkerOptions walk = WriterWalkerOptions(in_.ReadOptions);
    walk.FollowUnits = true;
    WalkRecords(in_.Reading, in_.Records, walk,
                [&](const ResolvedMove& move, std::size_t index) { Record(move, index); });
    text_.clear();
    WriteHeldRapid();
    sink_.Write(WithinCardColumns(text_));
    sink_.Write("FINI\r\n");
  }

 private:
  void Line(std::string_view statement) {
    text_.append(statement);
    text_ += kCrLf;
  }
  void EndLine() { text_ += kCrLf; }
  int D() const { return in_.DecimalsOut; }
  std::string NotConvertedLine(std::string_view source) const {
    return "$$ " + in_.Texts->NotConverted + std::string(source) + " ***********";
  }

  void Record(const ResolvedMove& move, std::size_t index) {
    const CorvelleExportRecMemory& r = *move.Record;
    move_ = &move;
    if (in_.Comments) {
      EchoSourceLines(in_, echo_, r, [&](std::string_view line) {
        sink_.Write(
            WithinCardColumns("$$" + in_.Texts->InputBlockComment + std::string(line) + " )\r\n"));
      });
    }
    text_.clear();
    const std::string_view source = in_.Source->Line(r.Line);
    if (in_.ConversionCase == kCaseGCode)
      ledger_.Open(r.Line, source);
    else
      ledger_.OpenRecord(r, source);
    carriedWhole_ = false;
    speedCarried_ = false;
    oneShot_.clear();
    pendingLabel_ = UnsetValue;
    // What the block means comes from the walk: whether it moves, the plane,
    // the motion mode and the cycle in force.
    bool motion = move.Moves;
    arcPlane_ = move.Plane;
    motionMode_ = WrittenMotionMode(move, kMotionBeforeAny);
    const bool cycleWasInForce = inCycle_;
    inCycle_ = move.Cycle.Code != 0;
    const std::uint32_t g = r.GCodes;
    const std::uint32_t m = r.MCodes;
    // A block no statement can say stands as its "Not converted" line
    // alone, as the G-code output writes it: no statement of it is live (a
    // datum set from a start the program never gave, a move to the number
    // of a Q parameter, a call that never returns, a word its reader passed
    // over).
    const std::string_view call = UnfollowedCallLine(in_, r);
    if (!call.empty() || (r.Errors & (ErrorBits::UnreadableValue | ErrorBits::NotFollowed))) {
      // The axes it names stand where the control alone knows.
      known_ &= ~AxesGiven(r);
      // (A marker line names the call on the line before it.)
      if (!call.empty() && call != source) ledger_.Open(r.Line - 1, call);
      ledger_.Named();
      sink_.Write(
          WithinCardColumns(NotConvertedLine(call.empty() ? source : call) + std::string(kCrLf)));
      return;
    }
    // A call of the control's own subprogram is said at the call.
    if (in_.CallsExpanded && IsExpansionMarker(source)) return;
    if (in_.ConversionCase == kCaseGCode && NeedsSourceWords(r))
      sourceWords_.Read(source);
    else
      sourceWords_.Clear();
    // Between G10 L50 and G11 the blocks are a control's data (parameter
    // numbers and values), no program: each goes to the control as it
    // stands.
    if (in_.ConversionCase == kCaseGCode && dataInput_ && !sourceWords_.Has('G', 11)) {
      CarriedBlock(source);
      sink_.Write(WithinCardColumns(text_));
      return;
    }
    if ((r.GCodes & GCodeBits::G10) && sourceWords_.Has('L', kDataInput)) dataInput_ = true;
    if (sourceWords_.Has('G', 11)) dataInput_ = false;
    // The rotation (G68): its centre and angle are worked into the moves'
    // positions by the reading, G69 ends it there.
    if (r.GCodes2 & GCode2Bits::G68)
      for (const char letter : {'X', 'Y', 'Z', 'R'}) ledger_.Written(letter);
    // A local offset (G52) is worked into the positions every GOTO names.
    if (g & GCodeBits::G52) {
      ledger_.WrittenCode('G', 52);
      for (const char letter : {'X', 'Y', 'Z'}) ledger_.Written(letter);
    }
    // Rotary axis words have no place in a GOTO: a move with them goes as
    // its block, a block of them alone as it stands.
    // (A record of a block read before, a repeated hole or a corner's
    // second move, said them with the block's first.)
    sourceStatements_ = in_.ConversionCase == kCaseGCode && r.Line != lastLine_;
    lastLine_ = r.Line;
    constexpr std::uint32_t kRotary =
        LetterBits::Of('A') | LetterBits::Of('B') | LetterBits::Of('C');
    rotary_.clear();
    if (sourceStatements_ && (r.Letters & kRotary)) rotary_ = sourceWords_.TextsOf("ABC");
    // The first and last block of a turning cycle's contour keep the labels
    // its P and Q name: the statement of the block's move carries it.
    if (sourceStatements_ && HasLetter(r, 'N') && !IsUnset(r.SequenceNumber) &&
        ahead_->IsContourLabel(r.SequenceNumber))
      pendingLabel_ = r.SequenceNumber;
    // The speed of the block goes with the SPINDL that keeps the spindle
    // turning (its mode, surface or revolutions, named there); a lathe's top
    // speed is its MAXRPM.
    topSpeed_ = Lathe() && (r.BlockFlags & BlockFlagBits::SpeedLimit) && HasLetter(r, 'S') &&
                !IsUnset(r.Speed);
    spindleSaysSpeed_ = HasLetter(r, 'S') && !IsUnset(r.Speed) && !topSpeed_ &&
                        SpindleAfter(m) != 0 &&
                        !(r.ContentFlags & ContentFlagBits::TopSpindleSpeed);
    // The modes every statement holds as its own: absolute values (a GOTO
    // names the place whatever mode the source moved in), the output's own
    // arc centres, the plane statements below, feed per minute until a
    // FEDRAT says otherwise, and the return level of the cycle statements.
    // (A lathe's G68 and G69 are a turret's mirror and its end: no reading
    // works them into the positions, and the G69 goes as its code.) The
    // motion codes too: every GOTO is a feed unless RAPID says otherwise,
    // a CIRCLE is an arc.
    const bool lathe = Lathe();
    ledger_.WrittenCodes('G', [lathe](double v) {
      return CodeFateOf('G', v, CodeOutput::AptCl, lathe) == CodeFate::Kept;
    });

    const bool blockDelete = (r.Letters & LetterBits::BlockDelete) != 0;
    if (blockDelete && !optionSkip_) {
      Line("OPSKIP/ ON");
      optionSkip_ = true;
    } else if (!blockDelete && optionSkip_) {
      Line("OPSKIP/ OFF");
      optionSkip_ = false;
    }
    if (r.ContentFlags & ContentFlagBits::Comment) {
      const std::size_t open = source.find('(');
      if (open != std::string_view::npos) Line("PPRINT " + std::string(source.substr(open)));
    }
    // Every GOTO, CIRCLE and GOHOME holds absolute values, whatever mode the
    // source moved in: no MODE/ INCR, which would have them read as
    // increments.
    Plane(g, GCodeBits::G17, 17, "MODE/ XYPLAN");
    Plane(g, GCodeBits::G18, 18, "MODE/ ZXPLAN");
    Plane(g, GCodeBits::G19, 19, "MODE/ YZPLAN");
    if (in_.ConversionCase == kCaseGCode && (in_.ReadOptions & ReaderOptionBits::Lathe))
      LatheXNotation(source);
    if (move.CycleCancelled) {
      // The cycle ends; a move on the same block (G80 G0 Z50.) still runs.
      Line("CYCLE/ OFF");
    } else if (cycleWasInForce && !inCycle_) {
      // A motion code ended the cycle: the written program must end it too.
      Line("CYCLE/ OFF");
    }
    if (!inCycle_) statedClear_ = statedDepth_ = UnsetValue;
    // A held rapid goes out before what must happen where it ends: a hole,
    // a subprogram's call, start or end, a datum set where the tool stands.
    // A hole whose R plane or depth is not the statement's (a block that
    // reads the R and Z in force in another distance mode) states the
    // cycle again: a GOTO drills as the last statement says.
    const bool cycleStatement =
        move.CycleNamed || (inCycle_ && move.Moves && !move.RepeatedHole && LevelsChanged(move));
    const bool programStatement =
        (m & (MCodeBits::M98 | MCodeBits::M99)) || (g & GCodeBits::G92) ||
        (HasLetter(r, 'O') && !IsUnset(ProgramNumberOf(r)) && ProgramNumberOf(r) != lastProgram_);
    if (cycleStatement || programStatement) WriteHeldRapid();
    // A hole drilled from a level the control alone knows (after a change
    // of work offset or a move in machine coordinates) goes to it as the
    // block it is: a CYCLE statement's depth counts from the GOTO's level.
    // A cycle with no CYCLE name of its own (G73) goes the same way: a
    // statement of another cycle would drill another way.
    // Once a cycle's holes go as blocks, the control runs the cycle: its
    // later holes go the same way, or they would be positionings only.
    const bool unnamedCycle = inCycle_ && !CycleHasName(move.Cycle.Code);
    if (!inCycle_ || move.CycleNamed) insertingCycle_ = false;
    // A G91 hole moves over from where the tool stands and counts its R
    // from there: it goes as its block wherever the control alone knows an
    // axis.
    const std::uint32_t needed = move.Incremental ? kEveryAxis : kZAxis;
    holeInserted_ = inCycle_ && move.Moves && in_.ConversionCase == kCaseGCode &&
                    (unnamedCycle || insertingCycle_ ||
                     ((known_ & needed) != needed && !IsUnset(lastGoto_[0])));
    if (holeInserted_) insertingCycle_ = true;
    if (holeInserted_) {
      // (the block is written with the move below)
    } else if (cycleStatement) {
      CycleStatement(r, move.Cycle);
    } else if (inCycle_ && (g & (GCodeBits::G98 | GCodeBits::G99))) {
      // A later hole that names the return height states the cycle again:
      // RETURN holds for one CYCLE statement only.
      CycleStatement(r, move.Cycle);
    }
    // With the calls expanded the called blocks stand where they run: no
    // call, label or return is a statement of its own. A call of a
    // subprogram the file does not hold runs one from the control's memory:
    // it goes to the control, in its own words where APT CL has none (M198).
    const bool external = ExternalCall(r);
    if (in_.CallsExpanded && !external) {
      ledger_.WrittenCodes('M', [](double v) { return v == 97 || v == 98 || v == 99 || v == 198; });
      if (m & (MCodeBits::M97 | MCodeBits::M98 | MCodeBits::M198))
        for (const char letter : {'P', 'L'}) ledger_.Written(letter);
    }
    if ((m & MCodeBits::M98) && (!in_.CallsExpanded || external)) CallStatement(r, source);
    if ((m & MCodeBits::M198) && (!in_.CallsExpanded || external)) CarryCall();
    if (m & MCodeBits::M98) called_ = true;
    if ((m & MCodeBits::M99) && !in_.CallsExpanded) {
      Line("ENDSUB");
      ledger_.WrittenCode('M', 99);
    }
    if (HasLetter(r, 'O') && !IsUnset(ProgramNumberOf(r)) && ProgramNumberOf(r) != lastProgram_)
      ProgramNumber(r, index);
    // A program number already named (or a label the expansion followed).
    ledger_.Written('O');
    // DELAY counts seconds, as the record's dwell does (its time given by
    // P, X or U).
    if ((g & GCodeBits::G4) && !IsUnset(r.P)) {
      text_ += "DELAY/ ";
      AppendFixed(text_, r.P, kDelayDecimals);
      text_ += ' ';
      EndLine();
      ledger_.WrittenCode('G', 4);
      for (const char letter : {'P', 'X', 'U'}) ledger_.Written(letter);
    }
    if (g & GCodeBits::G40) Line("CUTCOM/ OFF");
    if (g & GCodeBits::G41) Compensation(r, "CUTCOM/ LEFT");
    if (g & GCodeBits::G42) Compensation(r, "CUTCOM/ RIGHT");
    ledger_.WrittenCodes('G', [](double v) { return v == 40 || v == 41 || v == 42; });
    ToolStatement(r, m, index);
    if (r.GCodes2 & GCode2Bits::G20) Line("UNITS/ INCHES");
    if (r.GCodes2 & GCode2Bits::G21) Line("UNITS/ MM");
    if (r.GCodes2 & (GCode2Bits::G20 | GCode2Bits::G21)) inch_ = r.GCodes2 & GCode2Bits::G20;
    // G53 holds for its own block only: its move is written in machine
    // coordinates below, and the work offset in force stays.
    const bool machineBlock = (g & GCodeBits::G53) != 0;
    if ((g & GCodeBits::G54to59) && !machineBlock && r.WorkOffset > 53 && r.WorkOffset <= 59) {
      if (r.WorkOffset != workOffset_) {
        // What a position means changes: an axis the program gives must be
        // given again before a GOTO names it (it keeps its machine position,
        // whose number in the new offset is unknown).
        WriteHeldRapid();
        known_ &= ~ahead_->AxesGiven();
        workOffset_ = r.WorkOffset;
      }
      if (r.WorkOffset == std::floor(r.WorkOffset)) {
        AppendWord(text_, "ORIGIN/ FIXTURE, ", r.WorkOffset, 0);
        EndLine();
        ledger_.WrittenCode('G', r.WorkOffset);
      } else {
        // An offset of the extended set (G54.1 P5) has no FIXTURE number:
        // ORIGIN/ FIXTURE, 54 would cut the part at another fixture's zero.
        // It goes to the control in the source's words.
        Carry("G", r.WorkOffset, "P");
      }
    }
    if ((g & GCodeBits::G92) && (r.GCodes2 & GCode2Bits::LatheG92)) {
      // A lathe's G92 is a threading cycle on many controls: it goes as the
      // source wrote it, and where it leaves the tool is the control's to
      // know.
      InsertedSource(r, source);
      known_ = 0;
    } else if (g & GCodeBits::G92) {
      // The datum names where the tool stands on the given axes.
      Datum(r, source);
    }
    if (g & GCodeBits::G28) Home(move);
    if (r.GCodes2 & GCode2Bits::G30) SecondReference(move, source);
    // The tool stands at a reference point: no rapid after it is held to
    // be joined with the next (see Move).
    if ((g & GCodeBits::G28) || (r.GCodes2 & GCode2Bits::G30)) wentHome_ = true;
    if ((g & GCodeBits::G10) || (r.GCodes2 & (GCode2Bits::Unmodelled | GCode2Bits::WordsNoMove)))
      InsertedSource(r, source);
    else if (sourceStatements_ && (HasLetter(r, 'G') || HasLetter(r, 'M')))
      CarriedCodes(r);
    Feed(move);
    if (topSpeed_) {
      AppendWord(text_, "MAXRPM/ ", r.Speed, 0);
      EndLine();
      ledger_.WrittenCode('G', 50);
      ledger_.Written('S');
    } else if (HasLetter(r, 'S') && !IsUnset(r.Speed)) {
      if (!speedCarried_) SpeedStatement(move, m);
      lastSpeed_ = r.Speed;
      lastSpeedSurface_ = move.ConstantSurfaceSpeed;
    }
    // A conversational cycle call's own block stands where the cycle left
    // the tool: above the drilled hole at its retract level.
    if (move.ConversationalCycleCall) motion = false;
    if (motion) {
      position_ = AxisSix::Walked(move);
      // APT CL has no local offset (G52): positions are written without it.
      for (int a = 0; a < 3; ++a)
        for (const int v : {a, a + 3})
          if (!IsUnset(position_.V[v])) position_.V[v] += move.LocalOffset[a];
      // An axis the block gives in G90 is known from here; one it moves in
      // G91 is known where it was (from the reader's start before any GOTO).
      knownBefore_ = known_;
      // (A hole's Z word is its bottom, not a position.)
      if (!move.Incremental || IsUnset(lastGoto_[0]))
        known_ |= AxesGiven(r) & ~(inCycle_ ? kZAxis : 0u);
      if (IsConversationalCycleRetract(r)) motionMode_ = 0;
      inverseFeed_ = move.Feed == FeedRateMode::InverseTime && motionMode_ != 0 && !inCycle_;
      if (holeInserted_)
        InsertedHole(move);
      else if (machineBlock)
        MachineMove(r);
      else
        Move(source);
      CloseLabel();
      // The move's words are its GOTO, CIRCLE or inserted block (a lathe's
      // U and W moves among them); a hole's Z and R its CYCLE statement's
      // or its inserted block's.
      for (const char letter : {'X', 'Y', 'Z', 'I', 'J', 'K'}) ledger_.Written(letter);
      if (in_.ReadOptions & ReaderOptionBits::IncrementalUVW)
        for (const char letter : {'U', 'V', 'W'}) ledger_.Written(letter);
      if (!inCycle_) ledger_.Written('R');
      if (machineBlock) ledger_.WrittenCode('G', 53);
    } else if (!rotary_.empty() && !carriedWhole_) {
      CarriedBlock(source);
    } else if (!oneShot_.empty()) {
      // A one-block code on a block that does not move stands alone.
      Line("INSERT " + oneShot_);
    }
    // A held rapid goes out before a stop or the end of the program.
    if (m & (MCodeBits::M0 | MCodeBits::M1 | MCodeBits::M2 | MCodeBits::M30)) WriteHeldRapid();
    MachineFunctions(move, m);
    // Blocks the reader could not convert stay visible as APT comments, which
    // the APT reader skips.
    if (r.Errors & ErrorBits::EmptyDatumShift) Line(NotConvertedLine(source));
    if (!text_.empty()) sink_.Write(WithinCardColumns(text_));
  }

  // ORIGIN/ DATUM names its values by place: X, Y, Z in that order. An
  // axis the block leaves out before one it gives (G50 X Z on a lathe,
  // G92 Z alone) takes the value where the tool stands on it, which sets
  // it to itself; where that is the control's alone to know, the block
  // goes to the control as it stands.
  void Datum(const CorvelleExportRecMemory& r, std::string_view source) {
    const std::uint32_t given = AxesGiven(r);
    const double values[3] = {r.X, r.Y, r.Z};
    int last = -1;
    for (int a = 0; a < 3; ++a)
      if (given & (1u << a)) last = a;
    std::string datum = "ORIGIN/ DATUM ";
    for (int a = 0; a <= last; ++a) {
      double v = values[a];
      if (!(given & (1u << a))) {
        if (!(known_ & (1u << a)) || IsUnset(position_.V[a])) {
          if (in_.ConversionCase == kCaseGCode) {
            const std::uint32_t known = known_;
            InsertedSource(r, source);
            known_ = known | given;
          } else {
            Line(NotConvertedLine(source));
            ledger_.Named();
          }
          return;
        }
        v = position_.V[a];
      }
      AppendWord(datum, ", ", v, D());
    }
    // The datum names where the tool stands on the given axes.
    known_ |= given;
    Line(datum);
    ledger_.WrittenCode('G', in_.ReadOptions & ReaderOptionBits::Lathe ? 50 : 92);
    for (const char letter : {'X', 'Y', 'Z'}) ledger_.Written(letter);
  }

  // Diameter and radius programming (G7, G8) have no statement: the control
  // is told as the source told it, and a program read back says it again.
  void LatheXNotation(std::string_view source) {
    sourceWords_.Read(source);
    if (sourceWords_.Has('G', 7)) Line("INSERT G7");
    if (sourceWords_.Has('G', 8)) Line("INSERT G8");
    ledger_.WrittenCodes('G', [](double v) { return v == 7 || v == 8; });
  }

  void Plane(std::uint32_t g, std::uint32_t bit, int plane, std::string_view statement) {
    if (!(g & bit) || plane_ == plane) return;
    Line(statement);
    plane_ = plane;
  }

  void Compensation(const CorvelleExportRecMemory& r, std::string_view statement) {
    text_ += statement;
    if (r.ContentFlags & ContentFlagBits::DValue) AppendWord(text_, ", ", r.OffsetNumber, 0);
    EndLine();
    ledger_.Written('D');
  }

  // The speed is left out when none was ever given: "SPINDL/ CLW" still reads.
  // SPINDL starts the spindle as it sets the speed (a reader takes it for
  // M3 where it names no direction): a speed the source sets while the
  // spindle stands goes to the control as its word; one while it turns
  // keeps it turning its way.
  // The direction the spindle turns in after a block of M codes `m`: M3 or
  // M4, or 0 where it stands.
  std::uint32_t SpindleAfter(std::uint32_t m) const {
    const std::uint32_t turning = m & (MCodeBits::M3 | MCodeBits::M4);
    if (turning != 0 || (m & MCodeBits::M5)) return turning;
    return spindle_;
  }
  bool Lathe() const { return (in_.ReadOptions & ReaderOptionBits::Lathe) != 0; }

  void SpeedStatement(const ResolvedMove& move, std::uint32_t m) {
    const CorvelleExportRecMemory& r = *move.Record;
    const std::uint32_t turning = SpindleAfter(m);
    if (turning == 0 && in_.ConversionCase == kCaseGCode) {
      const std::string insert = "INSERT" + sourceWords_.TextsOf("S");
      Line(insert);
      ledger_.CarriedIn(insert);
      return;
    }
    Spindle(r.Speed, turning, SpeedMode(move, true));
    ledger_.Written('S');
  }

  // How SPINDL's speed is read: a surface speed under G96 (SMM, SFM), the
  // revolutions a G97 on the block names with its speed (RPM), else as the
  // speed before.
  std::string_view SpeedMode(const ResolvedMove& move, bool speedOnBlock) {
    if (move.ConstantSurfaceSpeed) {
      ledger_.WrittenCode('G', 96);
      return inch_ ? "SFM" : "SMM";
    }
    if ((move.Record->GCodes & GCodeBits::G97) && speedOnBlock) {
      ledger_.WrittenCode('G', 97);
      return "RPM";
    }
    return {};
  }

  void Spindle(double speed, std::uint32_t m, std::string_view mode = {}) {
    text_ += "SPINDL/ ";
    std::string items;
    if (!IsUnset(speed)) AppendFixed(items, speed, 0);
    for (const std::string_view item : {mode, (m & MCodeBits::M3)   ? std::string_view("CLW")
                                              : (m & MCodeBits::M4) ? std::string_view("CCLW")
                                                                    : std::string_view()}) {
      if (item.empty()) continue;
      if (!items.empty()) items += ", ";
      items += item;
    }
    text_ += items;
    EndLine();
  }

  // Does the block hold a word no record field says, which the statements
  // below read from the source: a setting with no bit of its own, a code
  // carried with its words (a length offset, a speed mode), an M function,
  // a speed, a rotary axis, control data after G10 L50, a lathe's G50?
  bool NeedsSourceWords(const CorvelleExportRecMemory& r) const {
    constexpr std::uint32_t kCarriedBits = GCodeBits::G43 | GCodeBits::G44 | GCodeBits::G49 |
                                           GCodeBits::G96 | GCodeBits::G97 | GCodeBits::G10 |
                                           GCodeBits::G92;
    constexpr std::uint32_t kLetters = LetterBits::Of('M') | LetterBits::Of('S') |
                                       LetterBits::Of('A') | LetterBits::Of('B') |
                                       LetterBits::Of('C');
    return dataInput_ || (r.GCodes2 & GCode2Bits::OtherSetting) || (r.GCodes & kCarriedBits) ||
           (r.Letters & kLetters) || (in_.ReadOptions & ReaderOptionBits::Lathe);
  }

  // A call of a subprogram the file does not hold, with the calls expanded:
  // the expansion marks it on the line after it. It runs the control's own
  // subprogram.
  bool ExternalCall(const CorvelleExportRecMemory& r) const {
    if (!in_.CallsExpanded || !(r.MCodes & (MCodeBits::M98 | MCodeBits::M198))) return false;
    return in_.Source->Line(r.Line + 1).starts_with(kMarkerNotFound.substr(0, kMarkerPrefixLength));
  }

  // M198 calls a subprogram from the control's memory card: no APT
  // statement says it (CALSUB comes back as M98, a call into the program's
  // memory), so the call goes as the source wrote it.
  void CarryCall() {
    WriteHeldRapid();
    const std::string insert = "INSERT" + sourceWords_.TextsOf("MPL");
    Line(insert);
    ledger_.CarriedIn(insert);
  }

  // LOADTL for the tool an M6 loads (named on its block or selected
  // before), SELCTL for a T word alone. The length offset of the G43 block
  // after the change goes with LOADTL (OSETNO) and is accounted there.
  void ToolStatement(const CorvelleExportRecMemory& r, std::uint32_t m, std::size_t index) {
    const bool change = (m & MCodeBits::M6) != 0;
    if (!IsUnset(r.Tool) && (HasLetter(r, 'T') || change)) {
      if (change) {
        AppendWord(text_, "LOADTL/ ", r.Tool, 0);
        const double offset = ahead_->OffsetAfterToolChange(index);
        if (offset != kNothingFollows) AppendWord(text_, ", OSETNO, ", offset, 0);
        osetno_ = offset != kNothingFollows ? offset : UnsetValue;
        ledger_.WrittenCode('M', 6);
      } else {
        AppendWord(text_, "SELCTL/ ", r.Tool, 0);
      }
      EndLine();
      ledger_.Written('T');
    }
    const bool offset = (r.GCodes & GCodeBits::G43) && (r.ContentFlags & ContentFlagBits::HValue);
    if (offset && r.OffsetNumber == osetno_) {
      ledger_.WrittenCode('G', 43);
      ledger_.Written('H');
      osetno_ = UnsetValue;
      lengthOffsetWritten_ = true;
    } else {
      lengthOffsetWritten_ = false;
    }
  }

  // `letter` `value` and the block's words of `arguments` go to the control
  // as the source wrote them.
  void Carry(std::string_view letter, double value, std::string_view arguments,
             bool holdsRapid = false) {
    std::string insert = "INSERT";
    for (int i = 1; i <= sourceWords_.Count(); ++i) {
      const std::optional<double> code = sourceWords_.Code(i);
      if (sourceWords_.Letter(i) == letter[0] && code && *code == value)
        insert += " " + sourceWords_.Text(i);
    }
    insert += sourceWords_.TextsOf(arguments);
    if (!holdsRapid) WriteHeldRapid();
    Line(insert);
    ledger_.CarriedIn(insert);
  }

  // The G and M codes APT CL has no statement for, each with the words that
  // belong to it (the rows of analysis/code_fates.h): the control is told as
  // the source told it, in its place among the statements (a cancel before
  // the moves it ends), so that a mode carried with INSERT is carried with
  // its cancel. A code that changes how positions are read (polar,
  // scaling, a modal call, the X notation) is told after a held rapid has
  // gone out; one that does not (a path mode, a speed mode) lets the rapid
  // wait for its other axes, and so does a length offset while the rapid
  // holds no Z.
  // (G5.1 is a code no output models: its block goes whole, see
  // InsertedSource.)
  // (G9 stops exactly at the end of its own block's move: it goes with
  // that move, written as a block; see InsertedBlock.)
  void CarriedCodes(const CorvelleExportRecMemory& r) {
    const bool lathe = Lathe();
    // One look at the block's G and M words, each against its row.
    constexpr std::size_t kMostCarried = 8;
    const CodeFateRow* carried[kMostCarried];
    std::size_t count = 0;
    for (int i = 1; i <= sourceWords_.Count(); ++i) {
      const char letter = sourceWords_.Letter(i);
      if (letter != 'G' && letter != 'M') continue;
      const std::optional<double> code = sourceWords_.Code(i);
      if (!code) continue;
      if (letter == 'G' && *code == 9) oneShot_ = "G9";
      const CodeFateRow* row = CodeFateRowOf(letter, *code);
      if (row == nullptr || row->AptCl.For(lathe) != CodeFate::Carried) continue;
      bool again = false;
      for (std::size_t k = 0; k < count; ++k) again = again || carried[k] == row;
      if (!again && count < kMostCarried) carried[count++] = row;
    }
    if (!oneShot_.empty()) ledger_.WrittenCode('G', 9);
    // In the rows' order (a handful at most).
    for (std::size_t i = 1; i < count; ++i)
      for (std::size_t j = i; j > 0 && carried[j - 1]->AptCl.Order > carried[j]->AptCl.Order; --j)
        std::swap(carried[j - 1], carried[j]);
    for (std::size_t k = 0; k < count; ++k) {
      const CodeFateRow& c = *carried[k];
      // A lathe's G50 with axes is a datum, with S its top speed (MAXRPM).
      if (lathe && c.Value == 50 && ((r.GCodes & GCodeBits::G92) || topSpeed_)) continue;
      if (c.Value == 43 && lengthOffsetWritten_) continue;
      // The speed modes are SPINDL's to say where it keeps the spindle
      // turning at the block's speed.
      if ((c.Value == 96 || c.Value == 97) && spindleSaysSpeed_) continue;
      const bool heldZ = heldRapid_ && (heldKnown_ & kZAxis);
      // A speed mode goes with its speed while the spindle stands (SPINDL
      // would start it), and G96 with its top speed (D) where it names one.
      const bool speed = (c.Value == 96 || c.Value == 97) && HasLetter(r, 'S');
      const bool topSpeed = c.Value == 96 && (r.ContentFlags & ContentFlagBits::TopSpindleSpeed);
      const HeldRapid held = c.AptCl.Held;
      Carry(std::string_view(&c.Letter, 1), c.Value,
            topSpeed ? "SD"
            : speed  ? "S"
                     : c.AptCl.Text,
            held == HeldRapid::Waits || (held == HeldRapid::WaitsWithoutZ && !heldZ));
      if (speed) speedCarried_ = true;
    }
  }

  // FEDRAT in the mode the feed is read in: per minute as APT CL reads a
  // bare FEDRAT, per revolution with MMPR (IPR), and back with MMPM (IPM).
  // Under G93 F is the inverse of a move's time: each feed move gets the
  // feed that takes that time over its length (see InverseTimeFeed).
  void Feed(const ResolvedMove& move) {
    const CorvelleExportRecMemory& r = *move.Record;
    // A block that went to the control as it stands gave it its feed
    // (a turning cycle's, a thread's lead): no FEDRAT says it again, and
    // the control's feed is that one.
    if (carriedWhole_) {
      LatheFeedMode(move, false, false);
      if (HasLetter(r, 'F') && !IsUnset(r.Feed)) lastFeed_ = r.Feed;
      return;
    }
    if (move.Feed == FeedRateMode::InverseTime) {
      if (feedWritten_ != FeedRateMode::InverseTime) lastFeed_ = UnsetValue;
      feedWritten_ = FeedRateMode::InverseTime;
      ledger_.WrittenCode('G', 93);
      ledger_.Written('F');
      return;
    }
    // Back from G93: the feed is written again, whatever number it has.
    if (feedWritten_ == FeedRateMode::InverseTime) {
      feedWritten_ = FeedRateMode::PerMinute;
      lastFeed_ = UnsetValue;
    }
    const bool modeChanged = move.Feed != feedWritten_;
    const bool fedrat = !IsUnset(r.Feed) && (r.Feed != lastFeed_ || modeChanged);
    LatheFeedMode(move, fedrat, fedrat && modeChanged);
    if (fedrat) {
      text_ += "FEDRAT/ ";
      if (move.Feed == FeedRateMode::PerRevolution)
        text_ += inch_ ? "IPR, " : "MMPR, ";
      else if (feedWritten_ != FeedRateMode::PerMinute)
        text_ += inch_ ? "IPM, " : "MMPM, ";
      AppendWord(text_, "", r.Feed, D());
      EndLine();
      lastFeed_ = r.Feed;
      feedWritten_ = move.Feed;
      if (move.Feed == FeedRateMode::PerMinute) perMinuteFeed_ = r.Feed;
    }
    ledger_.Written('F');
    // (A lathe's feed mode is said with the first feed given in it.)
    if (feedWritten_ == move.Feed || Lathe())
      ledger_.WrittenCodes('G', [](double v) { return v == 95; });
  }

  // A lathe's feed mode, as its source names it, is said to the control
  // with the first feed given in it where no FEDRAT unit does (the APT CL
  // reading starts per minute and says nothing of a MMPM there) and ahead
  // of a block carried whole with a feed of its own (a turning cycle's, a
  // program's first, whose G99 came with no feed): a control that starts in
  // the other mode runs the feeds as the source meant them.
  void LatheFeedMode(const ResolvedMove& move, bool fedrat, bool unitSaysIt) {
    if (!Lathe() || in_.ConversionCase != kCaseGCode) return;
    const CorvelleExportRecMemory& r = *move.Record;
    const bool perRevolution = move.Feed == FeedRateMode::PerRevolution;
    // (A G94 that gives a place is the facing cycle of the lathes that
    // name their feed modes G98 and G99, no feed mode.)
    constexpr std::uint32_t kPlaces =
        LetterBits::Of('X') | LetterBits::Of('Z') | LetterBits::Of('U') | LetterBits::Of('W');
    if (r.GCodes & GCodeBits::G99)
      sourceFeedMode_ = 99;
    else if (r.GCodes & GCodeBits::G98)
      sourceFeedMode_ = 98;
    else if (r.GCodes & GCodeBits::G95)
      sourceFeedMode_ = 95;
    else if ((r.GCodes & GCodeBits::G94) &&
             (!(r.Letters & kPlaces) || (r.GCodes & GCodeBits::Motion)))
      sourceFeedMode_ = 94;
    const bool perRevolutionWord = sourceFeedMode_ == 99 || sourceFeedMode_ == 95;
    if (sourceFeedMode_ == 0 || perRevolutionWord != perRevolution) return;
    const bool carriedFeed = carriedWhole_ && HasLetter(r, 'F');
    if (!fedrat && !carriedFeed) return;
    if (!unitSaysIt && controlFeedMode_ != sourceFeedMode_) {
      const std::string insert = "INSERT G" + std::to_string(sourceFeedMode_) + "\r\n";
      // (Ahead of the block it goes with.)
      if (carriedFeed)
        text_.insert(0, insert);
      else
        text_ += insert;
    }
    controlFeedMode_ = sourceFeedMode_;
  }

  // The feed of a G93 move: its length over its time (1 / F minutes).
  void InverseTimeFeed(const ResolvedMove& move) {
    const double f = move.Record->Feed;
    if (IsUnset(f) || motionMode_ == 0 || inCycle_) return;
    const double feed = MoveLength(move) * f;
    if (!(feed > 0.0) || AsWritten(feed, D()) == lastFeed_) return;
    AppendWord(text_, "FEDRAT/ ", feed, D());
    EndLine();
    lastFeed_ = AsWritten(feed, D());
  }

  // The M functions: a statement where APT CL has one, AUXFUN for the rest
  // (the control's own numbers, M19 an oriented stop on one control and
  // something else on another). A block that went whole as INSERT said them.
  void MachineFunctions(const ResolvedMove& move, std::uint32_t m) {
    const CorvelleExportRecMemory& r = *move.Record;
    if (m & (MCodeBits::M3 | MCodeBits::M13)) spindle_ = MCodeBits::M3;
    if (m & (MCodeBits::M4 | MCodeBits::M14)) spindle_ = MCodeBits::M4;
    if (m & (MCodeBits::M5 | MCodeBits::M0 | MCodeBits::M1 | MCodeBits::M2 | MCodeBits::M30))
      spindle_ = 0;
    WordStatements(m, kCoolantPlace, kSpindleStopPlace);
    // A start without a speed of its own turns at the last one given, in
    // the mode in force; where the mode changed since, only the control
    // knows the speed, and the start goes to it as its word.
    const bool startsAtLast = (m & (MCodeBits::M3 | MCodeBits::M4)) &&
                              (!HasLetter(r, 'S') || topSpeed_) && !speedCarried_;
    const bool speedOfMode = IsUnset(lastSpeed_) || lastSpeedSurface_ == move.ConstantSurfaceSpeed;
    if ((m & (MCodeBits::M3 | MCodeBits::M4)) &&
        (speedCarried_ || (startsAtLast && !speedOfMode && in_.ConversionCase == kCaseGCode))) {
      // The spindle starts at the speed its G96 carried: SPINDL would name
      // a speed of its own.
      std::string start = "INSERT";
      for (int i = 1; i <= sourceWords_.Count(); ++i) {
        const std::optional<double> code = sourceWords_.Code(i);
        if (sourceWords_.Letter(i) == 'M' && code && (*code == 3 || *code == 4))
          start += " " + sourceWords_.Text(i);
      }
      Line(start);
      ledger_.CarriedIn(start);
    } else if (startsAtLast) {
      Spindle(lastSpeed_, m, SpeedMode(move, false));
    }
    ledger_.WrittenCodes('M', [](double v) { return v == 3 || v == 4; });
    WordStatements(m, kSpindleStopPlace, kLastPlace);
    if (!sourceStatements_ || carriedWhole_ || !HasLetter(r, 'M')) return;
    for (int i = 1; i <= sourceWords_.Count(); ++i) {
      const std::optional<double> code = sourceWords_.Code(i);
      if (sourceWords_.Letter(i) != 'M' || !code || !IsAuxiliary(*code, r)) continue;
      AppendWord(text_, "AUXFUN/ ", *code, 0);
      EndLine();
      ledger_.WrittenCode('M', *code);
    }
  }
  // An M code no statement says: no row names it (a stop, the spindle,
  // coolant, the end, a call), or a tool change that loads no tool.
  static bool IsAuxiliary(double v, const CorvelleExportRecMemory& r) {
    if (v != std::floor(v) || v < 0) return false;
    if (v == 6) return IsUnset(r.Tool);
    return CodeFateOf('M', v, CodeOutput::AptCl, false) == CodeFate::Unlisted;
  }

  // The statements of the M codes of `m` whose rows have one, of the
  // places from `from` up to `to`, in the rows' order.
  static constexpr int kCoolantPlace = 100;
  static constexpr int kSpindleStopPlace = 200;
  static constexpr int kLastPlace = 400;
  void WordStatements(std::uint32_t m, int from, int to) {
    if (m != 0 || sourceWords_.Count() != 0) WordStatementsOf(m, from, to);
  }
  void WordStatementsOf(std::uint32_t m, int from, int to) {
    const CodeFateEntry* last = nullptr;
    for (const CodeFateRow* row : OrderedRows(CodeOutput::AptCl)) {
      const CodeFateEntry& e = row->AptCl;
      if (e.Order >= to) break;
      if (e.Order < from || row->Letter != 'M' || e.Mill != CodeFate::Word) continue;
      // (A code the records have no bit for is found among the words of a
      // G-code block.)
      if (!(m & row->MBit) && (row->MBit != 0 || !sourceWords_.Has('M', row->Value))) continue;
      ledger_.WrittenCode('M', row->Value);
      // (M2 and M30 are one END.)
      if (last == nullptr || last->Order != e.Order || last->Text != e.Text) Line(e.Text);
      last = &e;
    }
  }

  void CycleStatement(const CorvelleExportRecMemory& r, const ResolvedCycle& cycle) {
    // A cycle without an APT name is no cycle of the one before.
    cycleName_ = {};
    for (const CycleName& c : kCycleNames)
      if (c.Code == cycle.Code) cycleName_ = c.Name;
    if (cycleName_.empty()) {
      // Defined without a hole here (K0, L0), it goes to the control as its
      // block: the holes after it go as blocks that count on it.
      if (!move_->Moves && in_.ConversionCase == kCaseGCode) {
        InsertedAsWritten(r, move_->Incremental);
        ledger_.Carried();
        return;
      }
      Line(NotConvertedLine(in_.Source->Line(r.Line)));
      ledger_.Named();
      return;
    }
    // Every hole is a GOTO of its own: the L count's too. A block that
    // drills none (K0, L0) has no GOTO: its place is that of the holes
    // after it that name no other.
    ledger_.WrittenCode('G', cycle.Code);
    for (const char letter : {'Z', 'R', 'F', 'P', 'Q', 'L'}) ledger_.Written(letter);
    if (!move_->Moves)
      for (const char letter : {'X', 'Y', 'K'}) ledger_.Written(letter);
    text_ += "CYCLE/ ";
    text_ += cycleName_;
    const double depth = HoleDepth(r);
    if (!IsUnset(depth)) {
      AppendWord(text_, ", DEPTH, ", depth, D(), "");
      statedDepth_ = AsWritten(depth, D());
    }
    // The R plane the holes reach: the block's, or, where the block gives
    // none, the one in force (a statement after CYCLE/ OFF names it again).
    const bool inForce = !IsUnset(cycle.RPlane) && AsWritten(cycle.RPlane, D()) != statedClear_;
    if (HasLetter(r, 'R') || inForce) {
      const double clear = HasLetter(r, 'R') ? r.R : cycle.RPlane;
      AppendWord(text_, ", CLEAR, ", clear, D(), "");
      statedClear_ = AsWritten(clear, D());
    }
    if (HasLetter(r, 'F')) AppendWord(text_, ", FEEDR, ", r.Feed, D(), "");
    if (HasLetter(r, 'P')) AppendWord(text_, ", DWELL, ", r.P, D(), "");
    if (HasLetter(r, 'Q')) AppendWord(text_, ", STEP, ", r.Q, D(), "");
    // An L count's holes are each a GOTO of their own (the walk gives every
    // hole): no REPEAT, which would drill them again.
    // RETURN holds for one statement: every statement of a cycle that
    // returns to the R plane says it.
    if (cycle.Return == CycleReturn::RPlane) text_ += ", RETURN";
    EndLine();
  }

  // The depth of the hole below the point its GOTO names: the tool's Z
  // where the program gives the hole none (a conversational cycle that rose
  // to its clearance first gives the level it was called at). A bottom
  // above that point (a tool standing below it) is a depth below 0, which
  // reads back as the same bottom. UnsetValue where the hole has none.
  double HoleDepth(const CorvelleExportRecMemory& r) const {
    const double from = HasLetter(r, 'Z') && !IsUnset(r.Z) ? r.Z : position_.V[2];
    return IsUnset(r.CycleZ) || IsUnset(from) ? UnsetValue : from - r.CycleZ;
  }

  // Does the hole's R plane or depth differ from those the CYCLE statement
  // in force says?
  bool LevelsChanged(const ResolvedMove& move) const {
    if (cycleName_.empty()) return false;
    const double depth = HoleDepth(*move.Record);
    const bool depthChanged = !IsUnset(depth) && AsWritten(depth, D()) != statedDepth_;
    const double clear = move.Cycle.RPlane;
    return depthChanged || (!IsUnset(clear) && AsWritten(clear, D()) != statedClear_);
  }

  void CallStatement(const CorvelleExportRecMemory& r, std::string_view source) {
    // A call without a program number cannot be written as a statement.
    if (HasLetter(r, 'P') && IsUnset(r.P)) {
      Line(NotConvertedLine(source));
      ledger_.Named();
      return;
    }
    text_ += "CALSUB/ ";
    if (HasLetter(r, 'P')) AppendWord(text_, "", r.P, 0);
    if (HasLetter(r, 'L')) AppendWord(text_, ",", r.CycleL, 0);
    EndLine();
    ledger_.WrittenCode('M', 98);
    for (const char letter : {'P', 'L'}) ledger_.Written(letter);
  }

  // The number a PARTNO or DEFSUB names: the N/O number of G-code input, the
  // label number of conversational input (which has no N/O number).
  double ProgramNumberOf(const CorvelleExportRecMemory& r) const {
    return in_.ConversionCase == kCaseConversational ? r.Subprogram : r.SequenceNumber;
  }

  void ProgramNumber(const CorvelleExportRecMemory& r, std::size_t index) {
    const double number = ProgramNumberOf(r);
    const bool partNumber = IsUnset(lastProgram_) && index <= 2 && !called_;
    lastProgram_ = number;
    if (!partNumber && in_.CallsExpanded) return;
    AppendWord(text_, partNumber ? "PARTNO " : "DEFSUB/ ", number, 0);
    EndLine();
  }

  // G28: the tool passes the point its words name, then goes home. The
  // record keeps no via point (it is no position of the tool): the source
  // block gives it. Under G91 its words are moves from where the tool
  // stands, which after a change of work offset or a move in machine
  // coordinates only the control knows: they stay moves, a GOHOME between
  // MODE/ INCR and MODE/ ABSOL, whose values are increments as the words
  // were (every other statement holds absolute values).
  void Home(const ResolvedMove& move) {
    const CorvelleExportRecMemory& r = *move.Record;
    static constexpr std::string_view kAxisItem[3] = {",XAXIS, ", ",YAXIS, ", ",ZAXIS, "};
    const std::uint32_t named = HomedAxes(r);
    double via[3] = {position_.V[0], position_.V[1], position_.V[2]};
    std::uint32_t written = named;
    bool increments = false;
    if (in_.ConversionCase == kCaseGCode) {
      sourceWords_.Read(in_.Source->Line(r.Line));
      std::uint32_t moved = 0;  // axes whose word is an increment
      for (int a = 0; a < 3; ++a) {
        if (!(named & (1u << a))) continue;
        const HomeWord word = HomeWordOf(a, move.Incremental);
        if (!word.Given) {
          written &= ~(1u << a);
          continue;
        }
        via[a] = word.Value;
        if (word.Increment) moved |= 1u << a;
      }
      // A lathe's U and W pass the point that far from where the tool
      // stands: named as that point where the tool's place is known, as
      // the increments they are otherwise.
      const bool placeKnown = (moved & ~known_) == 0 && !move.Incremental;
      for (int a = 0; a < 3; ++a)
        if ((moved & (1u << a)) && placeKnown) via[a] += position_.V[a];
      increments = moved != 0 && !placeKnown;
      if (increments && (written & ~moved) != 0) {
        // Absolute words beside increments from an unknown place: no
        // GOHOME says both; the control runs the block as it stands.
        InsertedSource(r, in_.Source->Line(r.Line));
        known_ &= ~(named == 0 ? kEveryAxis : named);
        return;
      }
    }
    std::string home = "GOHOME";
    if (named != 0) home += '/';
    for (int a = 0; a < 3; ++a)
      if (written & (1u << a)) AppendWord(home, kAxisItem[a], via[a], D());
    const std::size_t slashComma = home.find("/,");
    if (slashComma != std::string::npos) home[slashComma + 1] = ' ';
    if (increments) Line("MODE/ INCR");
    Line(home);
    if (increments) Line("MODE/ ABSOL");
    ledger_.WrittenCode('G', 28);
    for (const char letter : {'X', 'Y', 'Z', 'U', 'W'}) ledger_.Written(letter);
    // Home is no program position: the axes that went there are given again
    // before a GOTO names them (every axis, where the block names none).
    known_ &= ~(named == 0 ? kEveryAxis : named);
  }

  // The axes a G28 block sends home: those it gives, a lathe's U and W
  // (X and Z by increments) among them.
  std::uint32_t HomedAxes(const CorvelleExportRecMemory& r) const {
    std::uint32_t axes = AxesGiven(r);
    if (in_.ReadOptions & ReaderOptionBits::Lathe) {
      if (HasLetter(r, 'U')) axes |= 1u;
      if (HasLetter(r, 'W')) axes |= 4u;
    }
    return axes;
  }

  // The source's word for axis `a` of a G28 block (the block in
  // sourceWords_): its value as a radius where X words are diameters, and
  // whether it is an increment (G91, or a lathe's U or W).
  struct HomeWord {
    bool Given = false;
    double Value = 0.0;
    bool Increment = false;
  };
  HomeWord HomeWordOf(int a, bool incremental) const {
    const bool diameter = a == 0 && (in_.ReadOptions & ReaderOptionBits::DiameterX);
    const auto radius = [&](double v) { return diameter ? v / 2.0 : v; };
    HomeWord word;
    if (const std::optional<double> v = sourceWords_.Value(static_cast<char>('X' + a))) {
      word = {true, radius(*v), incremental};
    } else if ((in_.ReadOptions & ReaderOptionBits::Lathe) && a != 1) {
      if (const std::optional<double> u = sourceWords_.Value(a == 0 ? 'U' : 'W'))
        word = {true, radius(*u), true};
    }
    return word;
  }

  // A move in machine coordinates (G53): with every axis given, the fixture
  // offset is switched off for one GOTO and on again; with fewer, the block
  // goes to the control as it stands (INSERT), and the axes it moved are
  // given again before a GOTO names them. Its words are machine positions
  // as the block gives them: no G92 shift or local offset is in them.
  void MachineMove(const CorvelleExportRecMemory& r) {
    WriteHeldRapid();
    const std::uint32_t given = AxesGiven(r);
    AxisSix machine = position_;
    const AxisSix words = AxisSix::Of(r);
    for (int a = 0; a < 3; ++a)
      if (given & (1u << a)) machine.V[a] = words.V[a];
    // An offset of the extended set (G54.1 P5) has no FIXTURE number to
    // come back to: the move goes as its block.
    if (given != kEveryAxis || workOffset_ != std::floor(workOffset_)) {
      Line(InsertedMove(motionMode_ == 0 ? "INSERT G53 G0" : "INSERT G53 G1", given, machine));
      known_ &= ~given;
      return;
    }
    Line("ORIGIN/ FIXTUR, OFF");
    if (motionMode_ == 0) Line("RAPID");
    GotoAt(machine);
    AppendWord(text_, "ORIGIN/ FIXTURE, ", workOffset_, 0);
    EndLine();
    known_ &= ~given;
  }

  void Goto() {
    OpenLabel();
    GotoAt(position_);
  }
  // SEQNO/ n before the statement of a labelled block's move, SEQNO/ OFF
  // after it: that record alone is the block N n.
  void OpenLabel() {
    if (IsUnset(pendingLabel_)) return;
    AppendWord(text_, "SEQNO/ ", pendingLabel_, 0);
    EndLine();
    pendingLabel_ = UnsetValue;
    labelOpen_ = true;
  }
  void CloseLabel() {
    if (!labelOpen_) return;
    Line("SEQNO/ OFF");
    labelOpen_ = false;
  }
  void GotoAt(const AxisSix& at) {
    std::string line = "GOTO/  ";
    for (int a = 0; a < 3; ++a) {
      if (a > 0) line += ", ";
      // An axis the reader never set is written as 0 rather than as a
      // number no reader takes.
      AppendFixed(line, IsUnset(at.V[a]) ? 0.0 : at.V[a], D());
      lastGoto_[a] = at.V[a];
    }
    Line(line);
    readerBehind_ = false;
  }
  // G30: the tool passes the point the block names and goes on to the
  // second reference point, which no program position names. APT CL has no
  // statement for it: the block goes to the control as the source gave it,
  // its words read in the mode they were written in (G91 G30 Z0 passes
  // where the tool stands, never an absolute point below it), and the axes
  // it sends away are given again before a GOTO names them.
  void SecondReference(const ResolvedMove& move, std::string_view source) {
    const CorvelleExportRecMemory& r = *move.Record;
    WriteHeldRapid();
    sourceWords_.Read(source);
    if (Lathe() && in_.ConversionCase == kCaseGCode) {
      LatheSecondReference(move);
      return;
    }
    std::string insert = move.Incremental ? "INSERT G91 G30" : "INSERT G90 G30";
    std::uint32_t given = 0;
    const std::uint32_t named = AxesGiven(r);
    for (int a = 0; a < 3; ++a) {
      const char letter = static_cast<char>('X' + a);
      const std::optional<double> word =
          (named & (1u << a)) ? sourceWords_.Value(letter) : std::nullopt;
      if (!word) continue;
      given |= 1u << a;
      AppendWord(insert, std::string(" ") + letter, *word, D(), "");
    }
    // P names which reference point (G30 P3 the third): without it the
    // control goes to the second.
    insert += sourceWords_.TextsOf("P");
    Line(insert);
    if (move.Incremental) Line("INSERT G90");
    // The axes' words are written in the mode they were written in.
    ledger_.CarriedIn(insert);
    for (const char letter : {'X', 'Y', 'Z'}) ledger_.Written(letter);
    known_ &= ~(given == 0 ? kEveryAxis : given);
  }

  // A lathe's G30 in the source's words (G30 U0 W0: X and Z go to the
  // tool-change position from where they stand): no G90 or G91 of the
  // writer's, which some lathes read as cycles or not at all; the source's
  // own G91 where it moved so.
  void LatheSecondReference(const ResolvedMove& move) {
    const CorvelleExportRecMemory& r = *move.Record;
    const bool ownG91 = move.Incremental && !sourceWords_.Has('G', 91);
    std::string insert = ownG91 ? "INSERT G91 G30" : "INSERT G30";
    insert += sourceWords_.TextsOf("XYZUVWP");
    Line(insert);
    if (ownG91) Line("INSERT G90");
    ledger_.CarriedIn(insert);
    std::uint32_t given = AxesGiven(r);
    if (HasLetter(r, 'U')) given |= 1u;
    if (HasLetter(r, 'V')) given |= 2u;
    if (HasLetter(r, 'W')) given |= 4u;
    known_ &= ~(given == 0 ? kEveryAxis : given);
  }

  // A block whose code APT CL has no statement for (offset data, a macro
  // call, a code no output models) goes to the control as it stands. What
  // it does to the tool's place is the control's to know: every axis is
  // given again before a GOTO names it.
  void InsertedSource(const CorvelleExportRecMemory& r, std::string_view source) {
    WriteHeldRapid();
    const std::size_t first = source.find_first_not_of(" \t");
    source.remove_prefix(first == std::string_view::npos ? source.size() : first);
    if (source.empty()) return;
    // Block delete is OPSKIP's to say.
    if ((r.Letters & LetterBits::BlockDelete) && source.front() == '/') source.remove_prefix(1);
    Line("INSERT " + std::string(source));
    // A code whose words are no move, or one that leaves the tool where it
    // stands (a mode, a lathe's turning cycle, which ends where it began),
    // keeps the places known; any other may have moved the tool anywhere.
    const bool inPlace =
        (r.GCodes2 & GCode2Bits::UnmodelledInPlace) && !(r.GCodes & GCodeBits::G10);
    if (!(r.GCodes2 & GCode2Bits::WordsNoMove) && !inPlace) known_ = 0;
    ledger_.Carried();
    carriedWhole_ = true;
  }

  // The block in hand to the control as the source wrote it, where it moves
  // no axis of the program's positions.
  void CarriedBlock(std::string_view source) {
    WriteHeldRapid();
    const std::size_t first = source.find_first_not_of(" \t");
    if (first != std::string_view::npos) Line("INSERT " + std::string(source.substr(first)));
    ledger_.Carried();
    carriedWhole_ = true;
  }

  // A move passed to the control as a G-code block: `head` and the words of
  // the `axes` of `at`.
  // (X in the source's notation: a diameter program's control reads a
  // diameter.)
  std::string InsertedMove(std::string_view head, std::uint32_t axes, const AxisSix& at) const {
    std::string insert(head);
    const double xScale = Lathe() && (in_.ReadOptions & ReaderOptionBits::DiameterX) ? 2.0 : 1.0;
    for (int a = 0; a < 3; ++a) {
      if (!(axes & (1u << a)) || IsUnset(at.V[a])) continue;
      insert += ' ';
      AppendWord(insert, std::string(1, static_cast<char>('X' + a)),
                 a == 0 ? at.V[a] * xScale : at.V[a], D(), "");
    }
    return insert;
  }

  // A hole of a G90 cycle as its block: the return level, the cycle code
  // where the block names one, the place, the bottom, the R plane and the
  // cycle's other words the block gives.
  // The source block as it stands; one the source gave in G91 goes in G91,
  // and the written program runs in G90 again after it.
  void InsertedAsWritten(const CorvelleExportRecMemory& r, bool incremental) {
    std::string_view block = in_.Source->Line(r.Line);
    const std::size_t first = block.find_first_not_of(" \t");
    block.remove_prefix(first == std::string_view::npos ? block.size() : first);
    if (!incremental) {
      Line("INSERT " + std::string(block));
      return;
    }
    sourceWords_.Read(block);
    Line((sourceWords_.Has('G', 91) ? "INSERT " : "INSERT G91 ") + std::string(block));
    Line("INSERT G90");
  }

  void InsertedHole(const ResolvedMove& m) {
    const CorvelleExportRecMemory& r = *m.Record;
    ledger_.WrittenCode('G', m.Cycle.Code);
    for (const char letter : {'Z', 'R', 'Q', 'P', 'F', 'L'}) ledger_.Written(letter);
    // A G91 block's R counts from the level the cycle began at, its Z from
    // the R plane, its X and Y from where the tool stands. Where the control
    // alone knows one of them (after a return home, a change of work
    // offset), or no statement names the cycle, the block goes as the
    // source gave it, once for all the holes its L count drills.
    if (m.Incremental && (!CycleHasName(m.Cycle.Code) || known_ != kEveryAxis)) {
      if (m.RepeatedHole) return;
      InsertedAsWritten(r, true);
      cycleName_ = {};
      readerBehind_ = true;
      return;
    }
    std::string insert = "INSERT";
    if (r.GCodes & GCodeBits::G98) insert += " G98";
    if (r.GCodes & GCodeBits::G99) insert += " G99";
    if (m.CycleNamed) AppendWord(insert, " G", m.Cycle.Code, 0, "");
    // A cycle the APT statements cannot name goes wholly as its blocks,
    // whatever mode the source drilled in: each hole names its place, bottom
    // and R plane in absolute values (the written program runs in G90), and
    // a hole an L count repeats names its own place.
    const bool whole = !CycleHasName(m.Cycle.Code) || m.RepeatedHole || m.Incremental;
    const auto given = [&](char letter) { return whole || HasLetter(r, letter); };
    for (int a = 0; a < 2; ++a)
      if ((whole || (AxesGiven(r) & (1u << a))) && !IsUnset(m.End[a]))
        AppendWord(insert, a == 0 ? " X" : " Y", m.End[a] + m.LocalOffset[a], D(), "");
    if (given('Z') && !IsUnset(r.CycleZ))
      AppendWord(insert, " Z", r.CycleZ + m.LocalOffset[2], D(), "");
    if (given('R') && !IsUnset(m.Cycle.RPlane))
      AppendWord(insert, " R", m.Cycle.RPlane + m.LocalOffset[2], D(), "");
    if (HasLetter(r, 'Q')) AppendWord(insert, " Q", r.Q, D(), "");
    if (HasLetter(r, 'P')) AppendWord(insert, " P", r.P, kDelayDecimals, "");
    if (HasLetter(r, 'F')) AppendWord(insert, " F", r.Feed, D(), "");
    Line(insert);
    // The cycle runs in the control: a later CYCLE statement names it again.
    cycleName_ = {};
    readerBehind_ = true;
  }

  // The block in hand as G-code words: its motion code, the axes it gives
  // (increments under G91, after which G90 is restored) and an arc's centre
  // in the form the source gave it, named on a line of its own: from its
  // start (G91.1), or where the words place it (G90.1), for the control
  // alone knows the start and so the other form.
  static constexpr std::string_view kMotion[4] = {"G0", "G1", "G2", "G3"};

  // "INSERT " and the label the block keeps, if any.
  std::string InsertHead() {
    std::string head = "INSERT ";
    if (!IsUnset(pendingLabel_)) AppendWord(head, "N", pendingLabel_, 0);
    pendingLabel_ = UnsetValue;
    return head;
  }

  void InsertedBlock() {
    const ResolvedMove& m = *move_;
    const CorvelleExportRecMemory& r = *m.Record;
    // A turning program's block goes in the source's own words and notation
    // (X a diameter where the program writes diameters, U and W the
    // increments they are, an arc's R or centre words as given): the block
    // as the control reads it, once (a corner's second record went with
    // it).
    const bool ownWords = Lathe() && in_.ConversionCase == kCaseGCode;
    if (ownWords && !sourceStatements_) return;
    const bool arc = motionMode_ == 2 || motionMode_ == 3;
    const bool placed = (r.ContentFlags & ContentFlagBits::AbsoluteCentre) != 0;
    // An R arc to positions has its centre where the control's start puts
    // it, which no centre word from the reader's start says: its R goes.
    const bool radius = arc && in_.ConversionCase == kCaseGCode && HasLetter(r, 'R') &&
                        (ownWords || (!m.Incremental && !IsUnset(r.R)));
    if (arc && !radius) Line(placed ? "INSERT G90.1" : "INSERT G91.1");
    std::string insert = InsertHead();
    if (m.Incremental) insert += "G91 ";
    // A G93 move from where the control alone knows the tool: its length,
    // and so a feed per minute, is the control's to know. It goes with its
    // inverse time, and the feeds after it are per minute again.
    if (inverseFeed_) insert += "G93 ";
    if (!oneShot_.empty()) insert += oneShot_ + " ";
    insert += kMotion[static_cast<int>(motionMode_)];
    if (ownWords) {
      insert += sourceWords_.TextsOf("XYZUVWIJKR");
    } else {
      for (int a = 0; a < 3; ++a) {
        if (!(AxesGiven(r) & (1u << a)) || IsUnset(m.End[a])) continue;
        insert += ' ';
        AppendWord(insert, std::string(1, static_cast<char>('X' + a)),
                   m.Incremental ? m.End[a] - m.Start[a] : m.End[a] + m.LocalOffset[a], D(), "");
      }
    }
    insert += rotary_;
    for (const char letter : {'A', 'B', 'C'}) ledger_.Written(letter);
    if (inverseFeed_) AppendWord(insert, " F", r.Feed, D(), "");
    if (radius && !ownWords) {
      AppendWord(insert, " R", r.R, D(), "");
    } else if (arc && !ownWords) {
      static constexpr char kCentre[3] = {'I', 'J', 'K'};
      const PlaneAxes axes = AxesOfPlane(m.Plane);
      for (const int a : {axes.First, axes.Second}) {
        insert += ' ';
        AppendWord(insert, std::string(1, kCentre[a]),
                   placed ? m.Centre[a] + m.LocalOffset[a] : m.Centre[a] - m.Start[a], D(), "");
      }
    }
    Line(insert);
    if (ownWords) ledger_.CarriedIn(insert);
    if (m.Incremental) Line("INSERT G90");
    if (inverseFeed_) {
      // G94 leaves the feed to be named again: the one in force before.
      std::string perMinute = "INSERT G94";
      AppendWord(perMinute, " F", perMinuteFeed_, D(), "");
      Line(perMinute);
      lastFeed_ = perMinuteFeed_;
    }
    // The control is left in the centre mode it runs without a word: a
    // CIRCLE after it goes out with centres from the start.
    if (arc && !radius && placed) Line("INSERT G91.1");
    readerBehind_ = true;
  }

  // A held rapid that must go out before every axis is known (a feed, an
  // arc or a hole follows): a GOTO would name a position for an axis the
  // program never gave here. The control knows where that axis stands: the
  // rapid goes to it as the block it is (INSERT), on the axes given.
  void WriteHeldRapid() {
    if (!heldRapid_) return;
    heldRapid_ = false;
    // The held block's label goes with it.
    const double label = pendingLabel_;
    pendingLabel_ = heldLabel_;
    heldLabel_ = UnsetValue;
    if (heldKnown_ != kEveryAxis) {
      std::string head = InsertHead();
      head += "G0";
      Line(InsertedMove(head, heldKnown_, held_));
    } else {
      OpenLabel();
      Line("RAPID");
      GotoAt(held_);
      CloseLabel();
    }
    pendingLabel_ = label;
  }

  // A GOTO names every axis. Before the program has given one, a rapid is
  // held back (its axes are kept, none is invented) and goes with the rapid
  // that completes them: `G54 G0 X0 Y0` then `Z50.` is one rapid to 0, 0,
  // 50, not a plunge to Z0 first. A feed, an arc or a hole cannot take it:
  // the held position goes out first as it stands.
  void Move(std::string_view source) {
    const bool rapid = motionMode_ == 0 && !inCycle_;
    const bool written = (motionMode_ >= 0 && motionMode_ <= 3) && !inCycle_;
    const bool arc = motionMode_ == 2 || motionMode_ == 3;
    // An arc's centre is named from its start, and a G93 move's feed is its
    // length over its time: the start must be known too.
    const std::uint32_t needed = arc || inverseFeed_ ? known_ & knownBefore_ : known_;
    // A move with a one-block code (G9) or rotary axis words goes as its
    // block, with them in it.
    if (written && (!oneShot_.empty() || !rotary_.empty())) {
      WriteHeldRapid();
      InsertedBlock();
      return;
    }
    if (written && needed != kEveryAxis && !IsUnset(lastGoto_[0])) {
      // Where the tool stands is the control's to know (after a move in
      // machine coordinates, a change of work offset, a return home): the
      // block goes to it as the control runs it.
      WriteHeldRapid();
      InsertedBlock();
      return;
    }
    if (rapid && known_ != kEveryAxis) {
      // Two rapids before every axis is known are two moves: the first goes
      // out as it stands before the second is held (one straight rapid to
      // the last would take another way).
      WriteHeldRapid();
      heldRapid_ = true;
      held_ = position_;
      heldKnown_ = known_;
      heldLabel_ = pendingLabel_;
      pendingLabel_ = UnsetValue;
      // Once the tool has moved, or gone to a reference point, a later
      // rapid makes its own way: it goes out at once, as the control makes
      // it (from home, `G0 X Y` then `Z50.` is a move across at home height
      // and a move down, never one diagonal down from home).
      if (!IsUnset(lastGoto_[0]) || wentHome_) WriteHeldRapid();
      return;
    }
    // A rapid is never merged into a feed: the positioning goes out first.
    if (!rapid) WriteHeldRapid();
    heldRapid_ = false;
    // A G93 move whose start the statements named: the feed that takes its
    // time over its length.
    if (inverseFeed_) InverseTimeFeed(*move_);
    if (motionMode_ == 0 || motionMode_ == 1) {
      OpenLabel();
      if (rapid) Line("RAPID");
      Goto();
      return;
    }
    if (motionMode_ != 2 && motionMode_ != 3) return;
    double centre[3] = {position_.V[3], position_.V[4], position_.V[5]};
    const PlaneAxes axes = AxesOfPlane(arcPlane_);
    // The circle lies in the plane through the arc's start: its centre on
    // the plane's own axis is the start's (an absolute centre names none, and
    // a K word on a G17 arc is no level of it).
    centre[axes.Third] = move_->Start[axes.Third];
    if (!IsUnset(centre[axes.Third])) centre[axes.Third] += move_->LocalOffset[axes.Third];
    // An R too small for its chord names no circle (the reader marks it):
    // any centre would be a guess.
    const bool noCircle = (move_->Record->Errors & ErrorBits::RadiusTooSmall) != 0;
    if (noCircle || IsUnset(centre[0]) || IsUnset(centre[1]) || IsUnset(centre[2])) {
      // No circle can be named without its centre: the move goes on as a
      // straight one, marked for the user.
      Line(NotConvertedLine(source));
      Goto();
      return;
    }
    // After holes that went as blocks the tool stands where the control
    // left it, which no GOTO said: an arc starts from the last GOTO, so its
    // start goes out first (no move for the control, which is there).
    if (readerBehind_) {
      AxisSix start = position_;
      for (int a = 0; a < 3; ++a) start.V[a] = move_->Start[a] + move_->LocalOffset[a];
      Line("RAPID");
      GotoAt(start);
    }
    // An arc that collapses to a point as written would read back as a full
    // circle: it goes out as the straight move it nearly is.
    if (ArcCollapsesToLine(*move_, lastGoto_, D())) {
      Goto();
      return;
    }
    const double s = motionMode_ == 2 ? -1.0 : 1.0;
    double normal[3] = {0.0, 0.0, 0.0};
    normal[axes.Third] = s;
    // The radius in the plane: a helix's lead does not lengthen it.
    const double radius = std::hypot(position_.V[axes.First] - centre[axes.First],
                                     position_.V[axes.Second] - centre[axes.Second]);
    OpenLabel();
    std::string line = "CIRCLE/  ";
    const double values[7] = {centre[0], centre[1], centre[2], normal[0],
                              normal[1], normal[2], radius};
    for (int i = 0; i < 7; ++i) {
      if (i > 0) line += ", ";
      AppendFixed(line, values[i], D());
    }
    Line(line);
    Goto();
  }

  const WriterInput& in_;
  TextSink& sink_;
  LedgerHand ledger_;
  const WriterLookAhead* ahead_ = nullptr;
  std::string text_;
  const ResolvedMove* move_ = nullptr;  // the walker's answer for the block in hand
  SourceBlockWords sourceWords_;
  int plane_ = 17;     // the plane statement last written
  int arcPlane_ = 17;  // the plane in force for the block in hand
  double motionMode_ = kMotionBeforeAny;
  bool inCycle_ = false;
  bool optionSkip_ = false;
  std::string_view cycleName_;
  // The clearance and depth the CYCLE statement in force gives, as written.
  double statedClear_ = UnsetValue;
  double statedDepth_ = UnsetValue;
  double lastFeed_ = UnsetValue;
  double lastSpeed_ = UnsetValue;
  double lastProgram_ = UnsetValue;
  double workOffset_ = kFirstWorkOffset;  // the work offset in force
  bool inch_ = false;                     // G20 in force
  // The feed mode the last FEDRAT was written in (G93's feeds are per
  // minute, worked out per move).
  FeedRateMode feedWritten_ = FeedRateMode::PerMinute;
  // The length offset number the last LOADTL named (OSETNO), until the G43
  // block it belongs to; and whether the block in hand was that block.
  double osetno_ = UnsetValue;
  bool lengthOffsetWritten_ = false;
  bool carriedWhole_ = false;          // the block in hand went to the control as it stands
  bool speedCarried_ = false;          // its S went with its G96
  std::uint32_t spindle_ = 0;          // M3 or M4 while the spindle turns, else 0
  std::string oneShot_;                // a one-block code that goes with the block's move
  std::string rotary_;                 // the block's rotary axis words, as the source wrote them
  bool inverseFeed_ = false;           // the move in hand is a G93 feed move
  double pendingLabel_ = UnsetValue;   // the label of the block in hand's move, until said
  double heldLabel_ = UnsetValue;      // ... of the held rapid's block
  bool labelOpen_ = false;             // a SEQNO waits for its OFF
  bool topSpeed_ = false;              // the block is a lathe's top speed (MAXRPM)
  bool spindleSaysSpeed_ = false;      // its speed goes with the SPINDL of a turning spindle
  bool lastSpeedSurface_ = false;      // the last speed given was a surface speed
  int sourceFeedMode_ = 0;             // a lathe's last feed mode word (94, 95, 98, 99)
  int controlFeedMode_ = 0;            // ... the one the output has said (0: none)
  double perMinuteFeed_ = UnsetValue;  // the last feed per minute a FEDRAT named
  bool dataInput_ = false;             // between G10 L50 and G11: blocks of control data
  // The block in hand is read for its words for the first time (not a
  // repeated hole or a corner's second move of the block before).
  bool sourceStatements_ = false;
  int lastLine_ = 0;
  bool called_ = false;  // a call was met: a label after it opens a subprogram
  AxisSix position_;
  // The axes the program has given, a rapid held back until it has given
  // all three, and where the last GOTO left the tool.
  std::uint32_t known_ = 0;
  bool heldRapid_ = false;
  bool wentHome_ = false;  // a reference return was met
  AxisSix held_;
  std::uint32_t heldKnown_ = 0;    // the axes given when the rapid was held
  std::uint32_t knownBefore_ = 0;  // known_ before the block in hand
  bool holeInserted_ = false;      // the hole in hand goes as INSERT
  bool insertingCycle_ = false;    // the cycle in force goes as INSERT blocks
  double lastGoto_[3] = {UnsetValue, UnsetValue, UnsetValue};
  // Inserted blocks (holes, moves, arcs) moved the tool since the last
  // GOTO: the reader's position, which an arc starts from, is behind the
  // control's.
  bool readerBehind_ = false;
  SourceEcho echo_;
};

}  // namespace

void WriteAptCl(const WriterInput& input, TextSink& sink) { AptClWriter(input, sink).Run(); }

}  // namespace corvelle::analysis
