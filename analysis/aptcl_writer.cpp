#include "analysis/aptcl_writer.h"

#include <cmath>
#include <string>

#include "analysis/apt_card_lines.h"
#include "analysis/record_walk.h"
#include "analysis/source_block_words.h"
#include "analysis/writer_words.h"
#include "ncmodel/arc_geometry.h"

namespace corvelle::analysis {
namespace {

constexpr int kCaseGCode = 4;
constexpr int kCaseConversational = 5;
constexpr int kDelayDecimals = 3;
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
      : in_(in), sink_(sink), sourceWords_(in.OutputContext, in.DecimalsAssumed) {}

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
    // of a Q parameter, a call that never returns).
    const std::string_view call = UnfollowedCallLine(in_, r);
    if (!call.empty() || (r.Errors & ErrorBits::UnreadableValue)) {
      // The axes it names stand where the control alone knows.
      known_ &= ~AxesGiven(r);
      sink_.Write(
          WithinCardColumns(NotConvertedLine(call.empty() ? source : call) + std::string(kCrLf)));
      return;
    }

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
    // A held rapid goes out before what must happen where it ends: a hole,
    // a subprogram's call, start or end, a datum set where the tool stands.
    const bool cycleStatement = move.CycleNamed;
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
    holeInserted_ = inCycle_ && move.Moves && in_.ConversionCase == kCaseGCode &&
                    (unnamedCycle || insertingCycle_ ||
                     (!move.Incremental && !(known_ & kZAxis) && !IsUnset(lastGoto_[0])));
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
    // call, label or return is a statement of its own.
    if ((m & MCodeBits::M98) && !in_.CallsExpanded) CallStatement(r, source);
    if (m & MCodeBits::M98) called_ = true;
    if ((m & MCodeBits::M99) && !in_.CallsExpanded) Line("ENDSUB");
    if (HasLetter(r, 'O') && !IsUnset(ProgramNumberOf(r)) && ProgramNumberOf(r) != lastProgram_)
      ProgramNumber(r, index);
    // DELAY counts seconds, as the record's dwell does.
    if ((g & GCodeBits::G4) && !IsUnset(r.P)) {
      text_ += "DELAY/ ";
      AppendFixed(text_, r.P, kDelayDecimals);
      text_ += ' ';
      EndLine();
    }
    if (g & GCodeBits::G40) Line("CUTCOM/ OFF");
    if (g & GCodeBits::G41) Compensation(r, "CUTCOM/ LEFT");
    if (g & GCodeBits::G42) Compensation(r, "CUTCOM/ RIGHT");
    if (HasLetter(r, 'T') && !IsUnset(r.Tool)) {
      if (m & MCodeBits::M6) {
        AppendWord(text_, "LOADTL/ ", r.Tool, 0);
        const double offset = ahead_->OffsetAfterToolChange(index);
        if (offset != kNothingFollows) AppendWord(text_, ", OSETNO, ", offset, 0);
      } else {
        AppendWord(text_, "SELCTL/ ", r.Tool, 0);
      }
      EndLine();
    }
    if (r.GCodes2 & GCode2Bits::G20) Line("UNITS/ INCHES");
    if (r.GCodes2 & GCode2Bits::G21) Line("UNITS/ MM");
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
      AppendWord(text_, "ORIGIN/ FIXTURE, ", r.WorkOffset, 0);
      EndLine();
    }
    if (g & GCodeBits::G92) {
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
    if (!IsUnset(r.Feed) && r.Feed != lastFeed_) {
      AppendWord(text_, "FEDRAT/ ", r.Feed, D());
      EndLine();
      lastFeed_ = r.Feed;
    }
    if (HasLetter(r, 'S') && !IsUnset(r.Speed)) {
      Spindle(r.Speed, m);
      lastSpeed_ = r.Speed;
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
      if (holeInserted_)
        InsertedHole(move);
      else if (machineBlock)
        MachineMove(r);
      else
        Move(source);
    }
    // ... and before a stop or the end of the program.
    if (m & (MCodeBits::M0 | MCodeBits::M1 | MCodeBits::M2 | MCodeBits::M30)) WriteHeldRapid();
    if (m & MCodeBits::M8) Line("COOLNT/ ON");
    if (m & MCodeBits::M9) Line("COOLNT/ OFF");
    if (m & MCodeBits::M13) {
      Line("SPINDL/ ON");
      Line("COOLNT/ ON");
    }
    if ((m & (MCodeBits::M3 | MCodeBits::M4)) && !HasLetter(r, 'S')) Spindle(lastSpeed_, m);
    if (m & MCodeBits::M5) Line("SPINDL/ OFF");
    if (m & MCodeBits::M0) Line("STOP");
    if (m & MCodeBits::M1) Line("OPSTOP");
    if (m & (MCodeBits::M30 | MCodeBits::M2)) Line("END");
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
  }

  // Diameter and radius programming (G7, G8) have no statement: the control
  // is told as the source told it, and a program read back says it again.
  void LatheXNotation(std::string_view source) {
    sourceWords_.Read(source);
    if (sourceWords_.Has('G', 7)) Line("INSERT G7");
    if (sourceWords_.Has('G', 8)) Line("INSERT G8");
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
  }

  // The speed is left out when none was ever given: "SPINDL/ CLW" still reads.
  void Spindle(double speed, std::uint32_t m) {
    text_ += "SPINDL/ ";
    const bool hasSpeed = !IsUnset(speed);
    if (hasSpeed) AppendFixed(text_, speed, 0);
    if (m & MCodeBits::M3)
      text_ += hasSpeed ? ", CLW" : "CLW";
    else if (m & MCodeBits::M4)
      text_ += hasSpeed ? ", CCLW" : "CCLW";
    EndLine();
  }

  void CycleStatement(const CorvelleExportRecMemory& r, const ResolvedCycle& cycle) {
    // A cycle without an APT name is no cycle of the one before.
    cycleName_ = {};
    for (const CycleName& c : kCycleNames)
      if (c.Code == cycle.Code) cycleName_ = c.Name;
    if (cycleName_.empty()) {
      Line(NotConvertedLine(in_.Source->Line(r.Line)));
      return;
    }
    text_ += "CYCLE/ ";
    text_ += cycleName_;
    // The depth below the point the hole's GOTO names: the tool's Z where
    // the program gives the hole none (a conversational cycle that rose to
    // its clearance first gives the level it was called at). A bottom above
    // that point (a tool standing below it) is a depth below 0, which reads
    // back as the same bottom.
    const double from = HasLetter(r, 'Z') && !IsUnset(r.Z) ? r.Z : position_.V[2];
    if (!IsUnset(r.CycleZ) && !IsUnset(from))
      AppendWord(text_, ", DEPTH, ", from - r.CycleZ, D(), "");
    if (HasLetter(r, 'R')) AppendWord(text_, ", CLEAR, ", r.R, D(), "");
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

  void CallStatement(const CorvelleExportRecMemory& r, std::string_view source) {
    // A call without a program number cannot be written as a statement.
    if (HasLetter(r, 'P') && IsUnset(r.P)) {
      Line(NotConvertedLine(source));
      return;
    }
    text_ += "CALSUB/ ";
    if (HasLetter(r, 'P')) AppendWord(text_, "", r.P, 0);
    if (HasLetter(r, 'L')) AppendWord(text_, ",", r.CycleL, 0);
    EndLine();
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
    if (given != kEveryAxis) {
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

  void Goto() { GotoAt(position_); }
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
    Line(insert);
    if (move.Incremental) Line("INSERT G90");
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
    if (!(r.GCodes2 & GCode2Bits::WordsNoMove)) known_ = 0;
  }

  // A move passed to the control as a G-code block: `head` and the words of
  // the `axes` of `at`.
  std::string InsertedMove(std::string_view head, std::uint32_t axes, const AxisSix& at) const {
    std::string insert(head);
    for (int a = 0; a < 3; ++a) {
      if (!(axes & (1u << a)) || IsUnset(at.V[a])) continue;
      insert += ' ';
      AppendWord(insert, std::string(1, static_cast<char>('X' + a)), at.V[a], D(), "");
    }
    return insert;
  }

  // A hole of a G90 cycle as its block: the return level, the cycle code
  // where the block names one, the place, the bottom, the R plane and the
  // cycle's other words the block gives.
  void InsertedHole(const ResolvedMove& m) {
    const CorvelleExportRecMemory& r = *m.Record;
    if (m.Incremental && !CycleHasName(m.Cycle.Code)) {
      // Its G91 words are read from the level the tool stands at, which the
      // control alone knows: the block goes as the source gave it, once for
      // all the holes its L count drills.
      if (m.RepeatedHole) return;
      std::string_view block = in_.Source->Line(r.Line);
      const std::size_t first = block.find_first_not_of(" \t");
      block.remove_prefix(first == std::string_view::npos ? block.size() : first);
      sourceWords_.Read(block);
      Line((sourceWords_.Has('G', 91) ? "INSERT " : "INSERT G91 ") + std::string(block));
      Line("INSERT G90");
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
  void InsertedBlock() {
    const ResolvedMove& m = *move_;
    const CorvelleExportRecMemory& r = *m.Record;
    static constexpr std::string_view kMotion[4] = {"G0", "G1", "G2", "G3"};
    const bool arc = motionMode_ == 2 || motionMode_ == 3;
    const bool placed = (r.ContentFlags & ContentFlagBits::AbsoluteCentre) != 0;
    // An R arc to positions has its centre where the control's start puts
    // it, which no centre word from the reader's start says: its R goes.
    const bool radius = arc && !m.Incremental && in_.ConversionCase == kCaseGCode &&
                        HasLetter(r, 'R') && !IsUnset(r.R);
    if (arc && !radius) Line(placed ? "INSERT G90.1" : "INSERT G91.1");
    std::string insert = m.Incremental ? "INSERT G91 " : "INSERT ";
    insert += kMotion[static_cast<int>(motionMode_)];
    for (int a = 0; a < 3; ++a) {
      if (!(AxesGiven(r) & (1u << a)) || IsUnset(m.End[a])) continue;
      insert += ' ';
      AppendWord(insert, std::string(1, static_cast<char>('X' + a)),
                 m.Incremental ? m.End[a] - m.Start[a] : m.End[a] + m.LocalOffset[a], D(), "");
    }
    if (radius) {
      AppendWord(insert, " R", r.R, D(), "");
    } else if (arc) {
      static constexpr char kCentre[3] = {'I', 'J', 'K'};
      const PlaneAxes axes = AxesOfPlane(m.Plane);
      for (const int a : {axes.First, axes.Second}) {
        insert += ' ';
        AppendWord(insert, std::string(1, kCentre[a]),
                   placed ? m.Centre[a] + m.LocalOffset[a] : m.Centre[a] - m.Start[a], D(), "");
      }
    }
    Line(insert);
    if (m.Incremental) Line("INSERT G90");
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
    if (heldKnown_ != kEveryAxis) {
      Line(InsertedMove("INSERT G0", heldKnown_, held_));
      return;
    }
    Line("RAPID");
    GotoAt(held_);
  }

  // A GOTO names every axis. Before the program has given one, a rapid is
  // held back (its axes are kept, none is invented) and goes with the rapid
  // that completes them: `G54 G0 X0 Y0` then `Z50.` is one rapid to 0, 0,
  // 50, not a plunge to Z0 first. A feed, an arc or a hole cannot take it:
  // the held position goes out first as it stands.
  void Move(std::string_view source) {
    const bool rapid = motionMode_ == 0 && !inCycle_;
    const bool written = (motionMode_ >= 0 && motionMode_ <= 3) && !inCycle_;
    // An arc's centre is named from its start: that must be known too.
    const bool arc = motionMode_ == 2 || motionMode_ == 3;
    const std::uint32_t needed = arc ? known_ & knownBefore_ : known_;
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
    if (motionMode_ == 0 || motionMode_ == 1) {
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
  double lastFeed_ = UnsetValue;
  double lastSpeed_ = UnsetValue;
  double lastProgram_ = UnsetValue;
  double workOffset_ = kFirstWorkOffset;  // the work offset in force
  bool called_ = false;                   // a call was met: a label after it opens a subprogram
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
