#include "analysis/gcode_writer.h"

#include <cmath>
#include <optional>
#include <string>

#include "analysis/apt_card_lines.h"
#include "analysis/centre_mode_words.h"
#include "analysis/code_fates.h"
#include "analysis/gcode_arc_block.h"
#include "analysis/gcode_arc_words.h"
#include "analysis/placed_axes.h"
#include "analysis/record_walk.h"
#include "analysis/source_block_words.h"
#include "analysis/word_ledger.h"
#include "analysis/writer_called_arcs.h"
#include "analysis/writer_words.h"
#include "ncmodel/coordinate_rotation.h"
#include "ncmodel/dwell_time.h"
#include "ncmodel/nc_word_tests.h"

namespace corvelle::analysis {
namespace {

constexpr int kCaseGCode = 1;
constexpr int kCaseAptCl = 2;
constexpr int kCaseConversational = 3;
constexpr double kAptPrint = 1.0;
constexpr double kAptInsert = 2.0;
constexpr std::size_t kKeywordLength = 7;  // "PPRINT " / "INSERT "

// A move before the program names a motion code is written as a feed: the
// written program must name one, and a feed is the safe guess.
constexpr double kMotionBeforeAny = 1;

constexpr std::string_view kAxisLetter[3] = {"X", "Y", "Z"};

class GCodeWriter {
 public:
  GCodeWriter(const WriterInput& in, TextSink& sink)
      : in_(in),
        sink_(sink),
        ledger_(in.Ledger),
        arcBlock_(in.OutputContext),
        centreWords_(in.OutputContext),
        insertedWords_(in.OutputContext, 0) {
    // Where the control stands is unknown until the program says: the first
    // move writes every axis it gives, and none it does not.
    for (double& v : last_) v = UnsetValue;
  }

  void Run() {
    if (Case(kCaseGCode)) CopyTapeStart();
    std::string head = "( ";
    head += in_.Texts->ConvertedFrom;
    head += BracketParentheses(in_.SourceName);
    head += " )\r\n";
    if (!in_.Notice.empty()) head += "( " + BracketParentheses(in_.Notice) + " )\r\n";
    // APT CL and conversational positions are absolute in the XY plane
    // until the program says otherwise: a control left in G91 or G18 by the
    // program before must not run them as increments or in another plane.
    // A turning program (the converter wrote it from one) works in the ZX
    // plane from its start, as the lathe does.
    // Its X words are diameters where the note says so, which a control
    // that reads radii unless told is told (G7).
    if (!Case(kCaseGCode))
      head += !Turning() ? "G17 G90\r\n" : DiameterX() ? "G18 G7 G90\r\n" : "G18 G90\r\n";
    if (Turning()) plane_ = 18;
    sink_.Write(head);
    WriterLookAhead own;
    ahead_ = &InputLookAhead(in_, own);
    // The arcs of called blocks are asked for only inside a subprogram: a
    // program without one is not expanded (a second copy of the program).
    if (Case(kCaseGCode) && ahead_->AnySubprogram())
      calledArcs_.Gather(in_.SourceText, in_.ReadOptions, in_.DecimalsAssumed, in_.OutputContext);
    // APT CL and conversational positions are written from the records; the
    // walk gives an arc's start and sweep, counted from where a change of
    // units left the tool (see FollowUnits).
    WalkerOptions walk = WriterWalkerOptions(in_.ReadOptions);
    walk.FollowUnits = !Case(kCaseGCode);
    WalkRecords(in_.Reading, in_.Records, walk,
                [&](const ResolvedMove& move, std::size_t index) { Record(move, index); });
  }

 private:
  bool Case(int c) const { return in_.ConversionCase == c; }
  int D() const { return in_.DecimalsOut; }
  // APT CL or conversational input written from a turning program: the
  // output is one again.
  bool Turning() const { return !Case(kCaseGCode) && in_.Turning != TurningX::None; }
  // X words as diameters: the source's own where they are copied, the
  // turning program's notation where the writer writes them.
  bool DiameterX() const {
    return Case(kCaseGCode) ? (in_.ReadOptions & ReaderOptionBits::DiameterX) != 0
                            : in_.Turning == TurningX::Diameters;
  }
  // A turning program has no Y axis: a Y at 0 is no word of it (unless a
  // Y the program gave elsewhere goes back there).
  bool NoWord(int a, double value) const {
    return a == 1 && Turning() && value == 0.0 && (IsUnset(last_[1]) || last_[1] == 0.0);
  }
  // The number a written word of axis `a` holds for the position `value`
  // (a diameter for X where X words are diameters).
  double WordValue(int a, double value) const {
    return a == 0 && !Case(kCaseGCode) && DiameterX() ? AsWritten(2.0 * value, D()) : value;
  }

  // A "%" that opens the source is the tape start: a control refuses a
  // program with anything before it, so it stays the first line.
  void CopyTapeStart() {
    const SourceLines& src = *in_.Source;
    for (int n = 1; n <= src.LineCount(); ++n) {
      const std::string_view line = src.Line(n);
      const std::size_t first = line.find_first_not_of(" \t");
      if (first == std::string_view::npos) continue;
      if (line[first] == '%') {
        CopyLines(n);
        echo_.LastLine = n;
      }
      return;
    }
  }

  // Copies the source lines after the last copied one up to `upTo`. The
  // empty text after a final line break is no line of the program.
  void CopyLines(int upTo) {
    const SourceLines& src = *in_.Source;
    const int count = src.LineCount();
    std::string copy;
    for (int n = lastCopied_ + 1; n <= upTo && n <= count; ++n) {
      if (n == count && src.Line(n).empty()) break;
      copy.append(OwnCentreMode(src.Line(n)));
      copy += kCrLf;
    }
    if (!copy.empty()) sink_.Write(copy);
    if (upTo > lastCopied_) lastCopied_ = upTo;
  }

  // The centre form of the output: absolute for kind 1, else relative (an
  // R arc's full circles too).
  std::string_view OwnCentreWord() const {
    return in_.OutputKind == kGCodeAbsoluteCentres ? kAbsoluteCentresWord : kRelativeCentresWord;
  }

  // A copied block with the output's own centre mode in place of the
  // source's: under a copied G90.1 a control takes relative centres for
  // absolute ones, and cuts another circle without a word.
  std::string OwnCentreMode(std::string_view line, std::string_view own = {}) {
    CentreModeWord ignored = CentreModeWord::None;
    std::optional<std::string> replaced =
        centreWords_.Replaced(line, own.empty() ? OwnCentreWord() : own, ignored);
    return replaced ? std::move(*replaced) : std::string(line);
  }

  // How the source's centre words read at this block.
  bool SourceCentresRelative() const {
    if (sourceCentres_ != CentreModeWord::None) return sourceCentres_ == CentreModeWord::Relative;
    return (in_.ReadOptions & ReaderOptionBits::ArcCentreAbsolute) == 0;
  }

  void Record(const ResolvedMove& move, std::size_t index) {
    const CorvelleExportRecMemory& r = *move.Record;
    const SourceLines& src = *in_.Source;
    block_.clear();
    move_ = &move;
    cycleNamedAgain_ = false;
    // A block with a word its reader passed over is named: none of its words
    // goes out as if the word were not there.
    unwritable_ = !Case(kCaseGCode) && (r.Errors & ErrorBits::NotFollowed);
    convIncrementalBefore_ = convIncremental_;
    if (feedAfterUnits_ && HasLetter(r, 'F')) {
      writtenF_ = UnsetValue;
      feedAfterUnits_ = false;
    }
    const double feedBefore = writtenF_;
    if (Case(kCaseGCode)) centreWords_.Replaced(src.Line(r.Line), OwnCentreWord(), sourceCentres_);
    if (!ledger_.Kept()) {
      // (No look at the source line: an APT CL print statement looks back
      // over its cards.)
    } else if (Case(kCaseGCode)) {
      ledger_.Open(r.Line, src.Line(r.Line));
    } else {
      ledger_.OpenRecord(r, src.Line(r.Line));
    }
    if (Case(kCaseGCode)) FollowRotation(r);
    if (in_.Comments) {
      EchoSourceLines(in_, echo_, r, [&](std::string_view line) {
        std::string text = in_.Texts->InputBlockComment;
        text += BracketParentheses(line);
        text += " )\r\n";
        sink_.Write(text);
      });
    }
    if (Case(kCaseAptCl) && WroteAptPrint(r)) return;
    if (Case(kCaseAptCl)) RestoreOwnCentres();
    if (Case(kCaseAptCl)) {
      if (r.ContentFlags & ContentFlagBits::AuxFunction) {
        AppendWord(block_, "M", r.OffsetNumber, 0);
        ledger_.WrittenCode('M', r.OffsetNumber);
      }
      if (r.ContentFlags & ContentFlagBits::PrepFunction) {
        AppendWord(block_, "G", r.OffsetNumber, 0);
        ledger_.WrittenCode('G', r.OffsetNumber);
      }
    }
    // The G codes of an APT CL or conversational record are this writer's
    // own steps (the rows of analysis/code_fates.h): a mode word, the plane,
    // a cycle, a datum, a move. A code no row gives a step stays to be
    // accounted.
    if (!Case(kCaseGCode) && ledger_.Kept()) {
      ledger_.WrittenCodes('G', [](double v) {
        return CodeFateOf('G', v, CodeOutput::GCode, false) == CodeFate::Step;
      });
      if (r.MCodes & (MCodeBits::M6 | MCodeBits::M98))
        ledger_.WrittenCodes('M', [](double v) { return v == 6 || v == 98; });
    }

    // What the block means comes from the walk (whether it moves, the plane,
    // G91, the motion mode and the cycle in force); the words below write the
    // program's own modal codes as it gave them.
    bool motion = move.Moves;
    incremental_ = move.Incremental;
    motionCode_ = WrittenMotionMode(move, kMotionBeforeAny);
    const bool cycleWasInForce = inCycle_;
    inCycle_ = move.Cycle.Code != 0;
    const std::uint32_t g = r.GCodes;
    if ((g & GCodeBits::G90) && !Case(kCaseConversational)) block_ += "G90 ";
    if ((g & GCodeBits::G91) && !Case(kCaseConversational)) block_ += "G91 ";
    PlaneWord(g, GCodeBits::G17, 17);
    PlaneWord(g, GCodeBits::G18, 18);
    PlaneWord(g, GCodeBits::G19, 19);
    if (move.CycleCancelled) {
      // The control stays where the last hole left it; a move on the same
      // block (G80 G0 Z50.) is still a move.
      ForgetCycle();
      block_ += "G80 ";
    } else if (cycleWasInForce && !inCycle_) {
      // A motion code ended the cycle: the control forgets it as with G80.
      ForgetCycle();
    }
    if (g & GCodeBits::G98) block_ += "G98 ";
    if (g & GCodeBits::G99) block_ += "G99 ";
    if (r.GCodes2 & GCode2Bits::G20) block_ += "G20 ";
    if (r.GCodes2 & GCode2Bits::G21) block_ += "G21 ";
    // APT CL's FEDRAT and CYCLE name how their feed is read (MMPR, MMPM),
    // which a lathe names with G98 and G99.
    const bool latheFeedCodes = Turning() && !in_.TurningFeedCodesG94G95;
    if (Case(kCaseAptCl) && (g & GCodeBits::G94)) block_ += latheFeedCodes ? "G98 " : "G94 ";
    if (Case(kCaseAptCl) && (g & GCodeBits::G95)) block_ += latheFeedCodes ? "G99 " : "G95 ";
    if (!Case(kCaseGCode)) FollowUnits(r);
    if ((g & GCodeBits::G54to59) && !Case(kCaseGCode)) {
      // A new frame: where the tool stands in it is the control's to know,
      // so the next move names every axis.
      ForgetPosition();
    }
    if (g & GCodeBits::G54to59) {
      if (g & GCodeBits::G53) {
        // APT CL ORIGIN/ FIXTUR, OFF: the moves after it carry G53 each (a
        // bare G53 is no block a control runs).
        if (Case(kCaseGCode)) block_ += "G53 ";
      } else if (r.WorkOffset >= 54 && r.WorkOffset <= 59 &&
                 r.WorkOffset == std::floor(r.WorkOffset)) {
        AppendWord(block_, "G", r.WorkOffset, 0);
      }
    }
    // The block names the cycle in force.
    const bool cycleBlock = move.CycleNamed;
    if (cycleBlock) {
      if (!cycleWasInForce) {
        // G98 returns to the level the cycle starts at.
        cycleInitialZ_ = last_[2];
        if (!Case(kCaseConversational)) writtenF_ = writtenP_ = writtenQ_ = writtenL_ = UnsetValue;
      }
      cycleCode_ = move.Cycle.Code;
      cycleZ_ = r.CycleZ;
      if (cycleCode_ != writtenCycleCode_) {
        AppendWord(block_, "G", cycleCode_, 0);
        // A control takes a cycle's R and depth from the block that names
        // the cycle ("R clearance plane unspecified" without, after another
        // cycle): both go out, whether the source gave them again or not.
        cycleNamedAgain_ = !Case(kCaseGCode);
        writtenCycleCode_ = cycleCode_;
      }
    }
    if ((g & GCodeBits::G28) && Case(kCaseAptCl)) {
      block_ += "G28 ";
      HomeAxes(r);
    }
    // A move in machine coordinates (APT CL after ORIGIN/ FIXTUR, OFF, a
    // conversational M91 line) is written as one.
    machineMove_ = motion && !Case(kCaseGCode) && (g & GCodeBits::G53) &&
                   (motionCode_ == 0 || motionCode_ == 1) && !inCycle_;
    // A hole or an arc in machine coordinates has no block a control runs
    // (G53 takes a straight move only): named, never written in the work
    // offset's numbers, nor as a second motion code beside the cycle's.
    const bool machineOnly = motion && !Case(kCaseGCode) && (g & GCodeBits::G53) && !machineMove_;
    if (machineOnly) motion = false;
    if (g & GCodeBits::G92) {
      // A lathe sets its coordinates with G50: its G92 is the threading
      // cycle on many controls.
      block_ += Turning() ? "G50 " : "G92 ";
      // APT CL's FROM / ORIGIN and a conversational datum shift carry the
      // point the tool stands at in the new frame; G-code's own G92 line
      // goes out as written.
      if (Case(kCaseAptCl) || Case(kCaseConversational)) DatumAxes(r);
    }
    if (Case(kCaseGCode)) placed_.Enter(move);
    if (motion) {
      current_ = AxisSix::Of(r);
      known_ |= AxesGiven(r);
    }
    if (Case(kCaseConversational)) {
      if (motion && IsConversationalCycleRetract(r)) {
        ConversationalRetract(r);
        motion = false;
      }
      // A cycle call's own block stands where the cycle left the tool: the
      // hole is drilled and the tool is at the cycle's retract level.
      if (move.ConversationalCycleCall) motion = false;
      if (ahead_->UnconvertedCycleFollows(index)) motion = false;
    }
    if (motion && (motionCode_ == 0 || motionCode_ == 1) && !Case(kCaseGCode)) StraightMove(r);
    if (motion && inCycle_ && !Case(kCaseGCode)) HoleLeavesTool(move.Cycle);
    if (motion && (motionCode_ == 2 || motionCode_ == 3)) {
      // An R arc too short for its chord has no centre to write about (the
      // reader keeps the last one): its block is copied as programmed.
      if (Case(kCaseGCode) && !(r.Errors & ErrorBits::RadiusTooSmall))
        ArcFromSource(move, index);
      else if (!Case(kCaseGCode))
        ArcFromRecord(move);
    }
    if (Case(kCaseGCode)) placed_.Leave(move);
    FurtherWords(r, move.Cycle, cycleBlock);
    if (HasLetter(r, 'O') && !Case(kCaseGCode) && r.Subprogram != writtenO_) {
      std::string o;
      AppendWord(o, "O", r.Subprogram, 0);
      block_.insert(0, o);
      writtenO_ = r.Subprogram;
      dropN_ = true;
    }
    const std::string_view line = src.Line(r.Line);
    if (!Case(kCaseGCode) && ledger_.Kept()) {
      // The words of the record as this writer writes them: a move's axes
      // and centre, the feed, the speed, the tool, a cycle's or a call's
      // words, the offsets, the program number (a block named below is
      // named whole).
      for (const char letter : std::string_view("XYZIJKFSTPQRLDHO")) ledger_.Written(letter);
    }
    if (machineOnly || unwritable_) NotWritable(NamedText(r, line), feedBefore);
    if (!Case(kCaseGCode)) {
      // A block named in place of its words writes none of them: a feed it
      // gave is written again by the next block that moves at it.
      if (const std::string_view call = UnfollowedCallLine(in_, r); !call.empty()) {
        block_ = "( " + in_.Texts->NotConverted + BracketParentheses(call) + " ***********)";
        writtenF_ = feedBefore;
        ledger_.Named();
      } else if (r.Errors & ErrorBits::UnreadableValue) {
        block_ = "( " + in_.Texts->NotConverted + BracketParentheses(NamedText(r, line)) +
                 " ***********)";
        writtenF_ = feedBefore;
        ledger_.Named();
      } else if (r.Errors & ErrorBits::EmptyDatumShift) {
        // One parenthesis: "((" opens a comment inside a comment, which a
        // control refuses with the whole program.
        block_ += "( " + in_.Texts->NotConverted + BracketParentheses(line) + " ***********)";
        ledger_.Named();
      }
    }
    Output(move);
  }

  // The block in hand is named for the user in place of its words; what
  // they would have said is said again by the next block that needs it.
  // G68 ... G69 of G-code input, as the reader turned the records.
  void FollowRotation(const CorvelleExportRecMemory& r) {
    if (r.GCodes2 & GCode2Bits::G68) {
      rotation_ = {};
      if (HasLetter(r, 'R')) rotation_ = {true, r.R, r.RotationCentre1, r.RotationCentre2};
    }
    if (r.GCodes2 & GCode2Bits::G69) rotation_.On = false;
  }
  // The move's start, end and centre turned back into the rotated frame.
  ResolvedMove InRotatedFrame(const ResolvedMove& m) const {
    ResolvedMove turned = m;
    const PlaneAxes ax = AxesOfPlane(m.Plane);
    for (double* p : {turned.Start, turned.End, turned.Centre})
      if (!IsUnset(p[ax.First]) && !IsUnset(p[ax.Second]))
        RotateAboutCentre(p[ax.First], p[ax.Second], rotation_.C1, rotation_.C2, -rotation_.Angle);
    return turned;
  }

  // The text a named block quotes: an APT CL statement whole, however many
  // cards it takes.
  std::string NamedText(const CorvelleExportRecMemory& r, std::string_view line) const {
    return Case(kCaseAptCl) ? AptStatementEndingAt(*in_.Source, r.Line) : std::string(line);
  }

  void NotWritable(std::string_view line, double feedBefore) {
    block_ = "( " + in_.Texts->NotConverted + BracketParentheses(line) + " ***********)";
    ledger_.Named();
    // The distance mode the dropped words would have set is not the
    // control's.
    convIncremental_ = convIncrementalBefore_;
    ForgetPosition();
    writtenF_ = feedBefore;
    writtenMotion_ = writtenCycleCode_ = UnsetValue;
    writtenCycleZ_ = writtenR_ = writtenQ_ = writtenP_ = writtenL_ = UnsetValue;
    plane_ = 0;
  }

  // The control's position on every axis forgotten: the next move names each.
  void ForgetPosition() {
    for (double& v : last_) v = UnsetValue;
  }

  // PPRINT text is a comment whatever it holds: nothing of it is ever a word
  // a control runs. A text that is one closed comment already stays as it is.
  static std::string PrintComment(std::string_view text) {
    const bool oneComment = text.size() >= 2 && text.front() == '(' && text.back() == ')' &&
                            text.find_first_of("()", 1) == text.size() - 1;
    if (oneComment) return std::string(text);
    return "(" + BracketParentheses(text) + ")";
  }

  // APT print statements: PPRINT text as a comment, INSERT text as it stands.
  bool WroteAptPrint(const CorvelleExportRecMemory& r) {
    if (!(r.ContentFlags & ContentFlagBits::PrintRecord)) return false;
    // An INSERT block may go on over several cards: it is one block.
    const std::string line = AptStatementEndingAt(*in_.Source, r.Line);
    const bool print = r.OffsetNumber == kAptPrint;
    if (!print && r.OffsetNumber != kAptInsert) return false;
    const std::size_t at = line.find(print ? "PPRINT" : "INSERT");
    if (at == std::string_view::npos) return false;
    std::string rest(line.substr(0, at));
    if (at + kKeywordLength < line.size()) rest.append(line.substr(at + kKeywordLength));
    std::string text;
    if (print) {
      text = PrintComment(rest);
    } else {
      // A feed the program set before the inserted block is the feed it
      // moves at: written ahead of it, the block is never left without one.
      // The feed's mode goes with it: a lathe may run in the other one.
      const std::uint32_t mode = r.GCodes & (GCodeBits::G94 | GCodeBits::G95);
      const bool latheFeedCodes = Turning() && !in_.TurningFeedCodesG94G95;
      if (mode & GCodeBits::G94) text += latheFeedCodes ? "G98 " : "G94 ";
      if (mode & GCodeBits::G95) text += latheFeedCodes ? "G99 " : "G95 ";
      if (!IsUnset(r.Feed) && (r.Feed != writtenF_ || mode != 0) && r.Feed != 0.0) {
        AppendWord(text, "F", r.Feed, D() - 1, "");
        writtenF_ = r.Feed;
      }
      if (!text.empty()) text += kCrLf;
      // An inserted block's centre words are its own: its arc is read in
      // the centre mode it names, and the output's own mode is named again
      // before the next block the writer writes (see RestoreOwnCentres).
      CentreModeWord named = CentreModeWord::None;
      centreWords_.Replaced(rest, OwnCentreWord(), named);
      if (named != CentreModeWord::None) insertedCentres_ = named;
      text += rest;
    }
    text += kCrLf;
    sink_.Write(text);
    // A print text goes as a comment, an inserted block as it stands.
    ledger_.Carried();
    // An inserted block may name a motion code of its own, and move the tool
    // anywhere: the next move names its motion code and every axis again.
    // A turning program's cycle ends where it started: the tool is where it
    // was, and the contour's first block names only what it moves (a
    // control takes a Z there for another kind of cycle).
    if (!print) {
      writtenMotion_ = UnsetValue;
      if (!(Turning() && TurningCycleOnly(rest))) ForgetPosition();
    }
    return true;
  }

  // Is every G word of the block a lathe's turning cycle (G70..G76)?
  bool TurningCycleOnly(std::string_view block) {
    insertedWords_.Read(block);
    bool cycle = false;
    for (int i = 1; i <= insertedWords_.Count(); ++i) {
      if (insertedWords_.Letter(i) != 'G') continue;
      const std::optional<double> v = insertedWords_.Code(i);
      if (!v || !(*v >= 70 && *v <= 76 && *v == std::floor(*v))) return false;
      cycle = true;
    }
    return cycle;
  }

  // APT CL and conversational input give positions in the units in force.
  // A change of units leaves the tool where it stands, which is another
  // number in the new units (1 inch is 25.4 mm): the next move, a G91 one
  // or an arc's centre from its start, counts from that number.
  void FollowUnits(const CorvelleExportRecMemory& r) {
    constexpr double kMillimetresPerInch = 25.4;
    const std::uint32_t named = r.GCodes2 & (GCode2Bits::G20 | GCode2Bits::G21);
    if (named == 0) return;
    const int units = (named & GCode2Bits::G21) ? 21 : 20;
    const int before = units_;
    units_ = units;
    if (before == 0 || before == units) return;
    const double factor = units == 21 ? kMillimetresPerInch : 1.0 / kMillimetresPerInch;
    for (double& v : last_)
      if (!IsUnset(v)) v *= factor;
    if (!IsUnset(cycleInitialZ_)) cycleInitialZ_ *= factor;
    // A cycle's levels written in the other units are named again, and so
    // is the next feed the source states (a control keeps the speed the
    // last F gave: the same number in the new units is another speed).
    writtenCycleZ_ = writtenR_ = UnsetValue;
    feedAfterUnits_ = true;
  }

  // After inserted blocks that left the control in another centre mode
  // than the output's, the output's own is named before its next block.
  void RestoreOwnCentres() {
    if (insertedCentres_ == CentreModeWord::None) return;
    const CentreModeWord own = in_.OutputKind == kGCodeAbsoluteCentres ? CentreModeWord::Absolute
                                                                       : CentreModeWord::Relative;
    if (insertedCentres_ != own) sink_.Write(std::string(OwnCentreWord()) + std::string(kCrLf));
    insertedCentres_ = CentreModeWord::None;
  }

  void PlaneWord(std::uint32_t g, std::uint32_t bit, int plane) {
    if (!(g & bit)) return;
    // A lathe has no Y: its plane is ZX throughout (a conversational line
    // names the XY plane by default).
    if (Turning() && plane != 18) return;
    if (plane != plane_) AppendWord(block_, "G", plane, 0);
    plane_ = plane;
  }

  // G92 (APT FROM / ORIGIN DATUM): the given axes take the given values.
  void DatumAxes(const CorvelleExportRecMemory& r) {
    const AxisSix v = AxisSix::Of(r);
    for (int a = 0; a < 3; ++a) {
      if (!HasLetter(r, static_cast<char>('X' + a)) || IsUnset(v.V[a])) continue;
      known_ |= 1u << a;
      const bool word = !NoWord(a, v.V[a]);
      last_[a] = AsWritten(v.V[a], D());
      if (word) AppendWord(block_, kAxisLetter[a], WordValue(a, v.V[a]), D());
    }
  }

  // G28 (APT GOHOME): the words name the point the tool passes on its way
  // home; afterwards the tool stands at home, which no program coordinate
  // names. Under MODE/ INCR a GOHOME's values are increments, as a G28's
  // words under G91 are: they go out as they stand, never as a position
  // (from where the tool stands, which only the control may know).
  void HomeAxes(const CorvelleExportRecMemory& r) {
    const AxisSix v = AxisSix::Of(r);
    // G28 alone sends every axis home.
    if (AxesGiven(r) == 0) ForgetPosition();
    for (int a = 0; a < 3; ++a) {
      if (!HasLetter(r, static_cast<char>('X' + a)) || IsUnset(v.V[a])) continue;
      const bool word = !NoWord(a, v.V[a]);
      last_[a] = UnsetValue;
      if (word) AppendWord(block_, kAxisLetter[a], WordValue(a, AsWritten(v.V[a], D())), D());
    }
  }

  // The control's position after writing the record's axis `a`, as written.
  double WrittenAt(int a) const { return AsWritten(current_.V[a], D()); }
  bool Known(int a) const { return (known_ & (1u << a)) != 0 && !IsUnset(current_.V[a]); }
  bool Changes(int a) const {
    return Known(a) && WrittenAt(a) != last_[a] && !NoWord(a, WrittenAt(a));
  }
  // Where an arc starts: the control's position where the writer knows it,
  // else where the reader put the tool.
  double StartOf(const ResolvedMove& move, int a) const {
    return IsUnset(last_[a]) ? AsWritten(move.Start[a], D()) : last_[a];
  }

  // Conversational input: the axes (bit 0 X, 1 Y, 2 Z) whose words are
  // increments (IX, IY, IZ).
  static std::uint32_t IncrementWords(const CorvelleExportRecMemory& r) {
    std::uint32_t axes = 0;
    if (r.Letters & LetterBits::IncrementalX) axes |= 1u;
    if (r.Letters & LetterBits::IncrementalY) axes |= 2u;
    if (r.Letters & LetterBits::IncrementalZ) axes |= 4u;
    return axes;
  }

  // Conversational input: the writer's own G91/G90 for the axes the block
  // moves (`moving`). Each axis keeps the mode its word was given in (IX an
  // increment, X a position): a block of positions goes in G90, one with an
  // increment in G91, its position words as moves from where the output has
  // put the tool; where the output has not said where that is (after an M91
  // move), in G90 with its increments added to the places it has said. A
  // block neither form can say (an increment from and a position to places
  // only the control knows) is named: false.
  bool ConversationalMode(const CorvelleExportRecMemory& r, std::uint32_t moving) {
    if (!Case(kCaseConversational)) return true;
    const std::uint32_t increments = IncrementWords(r) & moving;
    std::uint32_t lastKnown = 0;
    for (int a = 0; a < 3; ++a)
      if (!IsUnset(last_[a])) lastKnown |= 1u << a;
    bool incremental = false;
    if (increments != 0) {
      incremental = (moving & ~increments & ~lastKnown) == 0;
      if (!incremental && (increments & ~lastKnown) != 0) return false;
    }
    if (incremental != convIncremental_) block_ += incremental ? "G91 " : "G90 ";
    convIncremental_ = incremental;
    return true;
  }
  // The axes the block in hand moves on (those whose words change the
  // control's position).
  std::uint32_t MovingAxes(bool withZ) const {
    std::uint32_t axes = 0;
    for (int a = 0; a < (withZ ? 3 : 2); ++a)
      if (Changes(a)) axes |= 1u << a;
    return axes;
  }

  // Moves written as the move from the control's last position: the
  // writer's own G91 for conversational input, the program's for APT CL.
  bool WritesIncremental() const {
    return Case(kCaseConversational) ? convIncremental_ : incremental_;
  }

  // An axis word of the record: the move from the control's position when
  // incremental and that position is known, else the position itself. A
  // conversational increment from a place the output has not named is the
  // source's own (the walk's move), and the place stays unnamed.
  void AxisWord(std::string& words, int a, bool incremental) {
    const double to = WrittenAt(a);
    const double word = WordValue(a, to);
    if (incremental && IsUnset(last_[a]) && Case(kCaseConversational)) {
      const double from = move_->Start[a];
      if (!IsUnset(from) && !IsUnset(move_->End[a])) {
        AppendWord(words, kAxisLetter[a],
                   WrittenDifference(word, WordValue(a, AsWritten(from, D())), D()), D());
        return;
      }
    }
    AppendWord(words, kAxisLetter[a],
               incremental && !IsUnset(last_[a])
                   ? WrittenDifference(word, WordValue(a, last_[a]), D())
                   : word,
               D());
    last_[a] = to;
  }

  // APT CL and conversational input: the record written as a straight move.
  void StraightMove(const CorvelleExportRecMemory& r) {
    if (machineMove_) {
      MachineMove(r);
      return;
    }
    if (!ConversationalMode(r, MovingAxes(!inCycle_))) {
      unwritable_ = true;
      return;
    }
    const bool relative = WritesIncremental();
    std::string words;
    bool moving = false;
    for (int a = 0; a < 2; ++a) {
      if (!Changes(a)) continue;
      AxisWord(words, a, relative);
      if (!inCycle_) moving = true;
    }
    if (inCycle_) {
      const double z = CycleZWord(cycleZ_, move_->Cycle.RPlane);
      if (z != writtenCycleZ_ || (cycleNamedAgain_ && !IsUnset(z))) {
        AppendWord(words, "Z", z, D());
        writtenCycleZ_ = z;
      }
      // A hole where the last one was drilled is drilled again: its block
      // names the place.
      if (words.empty()) AxisWord(words, 0, relative);
    } else if (Changes(2)) {
      AxisWord(words, 2, relative);
      moving = true;
      if (!IsUnset(pendingH_)) {
        AppendWord(words, "H", pendingH_, 0);
        words.insert(0, "G43 ");
        pendingH_ = UnsetValue;
      }
    }
    // A labelled block (the first or last of a turning cycle's contour,
    // which the cycle's P and Q name) keeps its move where the tool stands
    // there already: a label alone is no contour's block.
    if (!inCycle_ && words.empty() && Case(kCaseAptCl) && HasLetter(r, 'N')) {
      AxisWord(words, 0, relative);
      moving = true;
    }
    if (moving && !inCycle_ && motionCode_ != writtenMotion_) {
      block_.insert(0, motionCode_ == 0 ? "G0 " : "G1 ");
      writtenMotion_ = motionCode_;
    }
    block_ += words;
  }

  // G53 G0 X.. Y.. Z..: the axes the block gives, as machine positions,
  // with its motion code on the line. Where that leaves them in the work
  // offset is the control's to know: they are written again only once a
  // block gives them, and then whole.
  void MachineMove(const CorvelleExportRecMemory& r) {
    std::string words;
    const std::uint32_t given = AxesGiven(r);
    for (int a = 0; a < 3; ++a) {
      if (!(given & (1u << a)) || IsUnset(current_.V[a])) continue;
      const bool word = !NoWord(a, WrittenAt(a));
      last_[a] = UnsetValue;
      if (word) AppendWord(words, kAxisLetter[a], WordValue(a, WrittenAt(a)), D());
    }
    known_ &= ~given;
    if (words.empty()) return;
    // The writer's own G91 (conversational input) is left: G53 is absolute.
    if (Case(kCaseConversational) && convIncremental_) {
      block_ += "G90 ";
      convIncremental_ = false;
    }
    block_ += motionCode_ == 0 ? "G53 G0 " : "G53 G1 ";
    block_ += words;
    writtenMotion_ = motionCode_;
  }

  // A hole's R and Z words as the control reads them in the mode the block
  // is written in: the levels in G90; in G91 the R plane's distance from
  // the level the cycle began at, and the bottom's from the R plane (from
  // that level where there is none). The words written last are such
  // values: a word is written again where the mode changes its reading.
  double CycleInitialLevel() const {
    return IsUnset(cycleInitialZ_) ? AsWritten(move_->Start[2], D()) : cycleInitialZ_;
  }
  double CycleRWord(double rPlane) const {
    if (IsUnset(rPlane) || !WritesIncremental()) return rPlane;
    return WrittenDifference(AsWritten(rPlane, D()), CycleInitialLevel(), D());
  }
  double CycleZWord(double bottom, double rPlane) const {
    if (IsUnset(bottom) || !WritesIncremental()) return bottom;
    const double from = IsUnset(rPlane) ? CycleInitialLevel() : AsWritten(rPlane, D());
    return WrittenDifference(AsWritten(bottom, D()), from, D());
  }

  // After a hole the control stands above it at the cycle's return level:
  // the R plane with G99, else the level the cycle started at.
  void HoleLeavesTool(const ResolvedCycle& cycle) {
    if (cycle.Return == CycleReturn::RPlane && !IsUnset(cycle.RPlane))
      last_[2] = AsWritten(cycle.RPlane, D());
    else
      last_[2] = cycleInitialZ_;
  }

  // A conversational cycle rises to its second set-up clearance before the
  // hole: a rapid, written where the control is not there already.
  void ConversationalRetract(const CorvelleExportRecMemory& r) {
    if (IsUnset(r.Z)) return;
    const double z = AsWritten(r.Z, D());
    if (z == last_[2]) return;
    if (writtenMotion_ != 0) block_ += "G0 ";
    writtenMotion_ = 0;
    AppendWord(block_, "Z", z, D());
    last_[2] = z;
  }

  ArcWordsRequest ArcRequest(const ResolvedMove& move, bool relativeCentre) const {
    ArcWordsRequest q;
    q.Move = &move;
    q.RelativeCentre = relativeCentre;
    q.RadiusForm = in_.OutputKind == kGCodeRadiusWords;
    q.Decimals = D();
    q.DiameterX = DiameterX();
    return q;
  }

  // G-code input: the arc block as the programmer wrote it, its arc words
  // written from the walker's start, end and centre in the chosen form.
  void ArcFromSource(const ResolvedMove& walked, std::size_t index) {
    const CorvelleExportRecMemory& r = *walked.Record;
    const CalledArc* runs = calledArcs_.Of(r.Line);
    if (runs && ahead_->InSubprogram(index)) {
      CalledArcFromSource(*runs, r);
      return;
    }
    // A main program's arc after a call starts where the call left the
    // tool: the run of the program with its calls says where.
    ResolvedMove run;
    if (runs && !runs->Called) {
      run = runs->First;
      run.Record = walked.Record;
    }
    const ResolvedMove* chosen = runs && !runs->Called ? &run : &walked;
    // Under G68 the walk's positions are the machine's: the block's words
    // are those of the turned frame the control reads them in.
    ResolvedMove framed;
    if (rotation_.On) {
      framed = InRotatedFrame(*chosen);
      chosen = &framed;
    }
    const ResolvedMove& move = *chosen;
    ArcWordsRequest q = ArcRequest(move, in_.OutputKind != kGCodeAbsoluteCentres);
    for (int a = 0; a < 3; ++a) q.Start[a] = AsWritten(move.Start[a], D());
    q.Incremental = move.Incremental;
    q.Axes = AxesGiven(r);
    q.Unplaced = move.Incremental ? 0 : placed_.Unplaced();
    // Where only the control knows the start in the program's numbers, no
    // centre or radius that needs it is guessed. Absolute source centres
    // hold as written: the block runs as it stands (between G90.1 and G91.1
    // in an output of relative centres). Relative ones hold as well; a G91
    // arc's whole shape is known, and R gives it where the ends fix the
    // centre; in an output of absolute centres the block runs as the source
    // wrote it between G91.1 and G90.1.
    const bool absoluteOut = in_.OutputKind == kGCodeAbsoluteCentres;
    const bool placed = placed_.PlanePlaced(move.Plane);
    // An R arc to a position from a start only the control knows (after a
    // G10 of the offset in force, a reference return) has its centre there:
    // no centre word can say it, the block runs as the source wrote it.
    if (!placed && !move.Incremental && HasLetter(r, 'R')) return;
    if (AbsoluteSourceCentresKept(placed, r)) return;
    if (!placed && absoluteOut) {
      q.RadiusForm = move.Incremental;
      const ArcWords words = GCodeArcWords(q);
      if (words.Words.find('R') == std::string::npos && !words.Line)
        RelativeCentresBlock(r);
      else
        RewriteArc(r, words);
      return;
    }
    if (!placed) q.RadiusForm = q.RadiusForm && move.Incremental;
    RewriteArc(r, GCodeArcWords(q));
  }

  // An arc block of a subprogram runs at every call: its words must say the
  // same at each. They are those of the first call (in the plane in force
  // there); G91 words with the digits the source gives, so that no call
  // adds a rounding of its own. A centre form whose value differs between
  // calls (absolute centres of a G91 arc, relative ones of a G90 arc entered
  // from different places) gives way to R where the ends fix the centre;
  // else the block runs as the source wrote it, in the source's centre
  // mode, which holds at every call.
  void CalledArcFromSource(const CalledArc& called, const CorvelleExportRecMemory& r) {
    const ResolvedMove& m = called.First;
    const bool absoluteCentre = in_.OutputKind == kGCodeAbsoluteCentres;
    // Where a call starts the body from a point only the control knows (a
    // change of work offset or of units, G53, G28 before it), the source's
    // relative centres hold and no absolute one does.
    if (AbsoluteSourceCentresKept(called.Placed, r)) return;
    const bool sourceRelative = SourceCentresRelative();
    if (absoluteCentre && !called.Placed && called.SamePlane && sourceRelative) {
      RelativeCentresBlock(r);
      return;
    }
    // Relative centres of a G91 arc hold at every call where the source
    // gives them relative too; absolute ones (G90.1 in the body) move with
    // the start.
    const bool centreHolds = absoluteCentre ? called.SameCentre && called.Placed
                                            : (m.Incremental && sourceRelative) || called.SameStart;
    const int d = m.Incremental ? SourceDecimals(m) : D();
    ArcWordsRequest q = ArcRequest(m, !absoluteCentre);
    q.Decimals = d;
    q.RadiusForm = q.RadiusForm || !centreHolds;
    for (int a = 0; a < 3; ++a) q.Start[a] = AsWritten(m.Start[a], d);
    q.Incremental = m.Incremental;
    q.Axes = AxesGiven(r);
    // Calls in different planes: the source's own relative words run in
    // each; another form takes R, which names no plane's axes.
    if (!called.SamePlane && !absoluteCentre && !q.RadiusForm) return;
    q.RadiusForm = q.RadiusForm || !called.SamePlane;
    const ArcWords words = GCodeArcWords(q);
    const bool radius = words.Words.find('R') != std::string::npos;
    if ((!centreHolds || !called.SamePlane) && !radius && !words.Line) {
      // A full circle has no R. The source's own words hold at every call,
      // in every plane, read in the centre mode the source wrote them in:
      // the block runs as written, between that mode and the output's own
      // where the two differ (a relative circle of a G91 body never under
      // the absolute-centre output's G90.1).
      if (absoluteCentre && sourceRelative)
        RelativeCentresBlock(r);
      else if (!absoluteCentre && !sourceRelative)
        SourceCentresBlock(r, kAbsoluteCentresWord);
      return;
    }
    RewriteArc(r, words);
  }

  // Absolute source centres where the start is the control's to know (not
  // `placed`) hold as written, and nothing else does: the block runs as it
  // stands (between G90.1 and G91.1 in an output of other centres). True
  // when the block is so written.
  bool AbsoluteSourceCentresKept(bool placed, const CorvelleExportRecMemory& r) {
    if (placed || SourceCentresRelative()) return false;
    if (in_.OutputKind != kGCodeAbsoluteCentres) SourceCentresBlock(r, kAbsoluteCentresWord);
    return true;
  }

  void RelativeCentresBlock(const CorvelleExportRecMemory& r) {
    SourceCentresBlock(r, kRelativeCentresWord);
  }

  // The source's arc block as it stands between its centre mode (`mode`)
  // and the output's own.
  void SourceCentresBlock(const CorvelleExportRecMemory& r, std::string_view mode) {
    arcLine_ = mode;
    arcLine_ += kCrLf;
    arcLine_ += OwnCentreMode(in_.Source->Line(r.Line), mode);
    arcLine_ += kCrLf;
    arcLine_ += OwnCentreWord();
    arcWritten_ = true;
    if (r.GCodes & GCodeBits::Motion) writtenMotion_ = motionCode_;
  }

  // The digits a G91 arc's words need to say what the source says: the
  // output's, or more where the source's increments have more.
  int SourceDecimals(const ResolvedMove& m) const {
    constexpr int kMostDecimals = 6;
    constexpr double kExact = 1e-9;
    const PlaneAxes axes = AxesOfPlane(m.Plane);
    int d = D();
    for (int a = 0; a < 3; ++a) {
      double values[2] = {m.End[a] - m.Start[a], 0.0};
      if (a == axes.First || a == axes.Second) values[1] = m.Centre[a] - m.Start[a];
      for (const double v : values)
        while (d < kMostDecimals && std::fabs(AsWritten(v, d) - v) > kExact) ++d;
    }
    return d;
  }

  void RewriteArc(const CorvelleExportRecMemory& r, const ArcWords& words) {
    const double code = words.Line ? 1 : motionCode_;
    ArcBlockEdit edit;
    edit.Words = words.Words;
    edit.AsLine = words.Line;
    if (code != writtenMotion_) edit.MotionWord = motionCode_ == 2 ? "G2 " : "G3 ";
    std::optional<std::string> line = arcBlock_.Rewrite(in_.Source->Line(r.Line), edit);
    if (!line) return;  // a block the converter cannot read is copied as it stands
    arcLine_ = OwnCentreMode(*line);
    arcWritten_ = true;
    // An arc that is no move as written, on a block of its own, is no block.
    if (!arcLine_.empty()) writtenMotion_ = code;
  }

  // APT CL and conversational input: the arc written from its record.
  void ArcFromRecord(const ResolvedMove& move) {
    const CorvelleExportRecMemory& r = *move.Record;
    const std::size_t before = block_.size();
    if (!ConversationalMode(r, MovingAxes(true))) {
      unwritable_ = true;
      return;
    }
    const std::string mode = block_.substr(before);
    block_.resize(before);
    ArcWordsRequest q = ArcRequest(move, in_.OutputKind != kGCodeAbsoluteCentres);
    for (int a = 0; a < 3; ++a) q.Start[a] = StartOf(move, a);
    q.Incremental = WritesIncremental();
    q.Axes = known_;
    const ArcWords words = GCodeArcWords(q);
    const double code = words.Line ? 1 : motionCode_;
    const std::string_view motionWord = code == 1 ? "G1 " : code == 2 ? "G2 " : "G3 ";
    const bool named = code != writtenMotion_;
    if (named) block_ += motionWord;
    writtenMotion_ = code;
    block_ += mode;
    // An arc whose every word was left out (end where it starts, centre
    // unknown) still moves: its motion code keeps the block.
    if (words.Words.empty() && !named && !words.Line) block_ += motionWord;
    block_ += words.Words;
    // An increment from a place the output has not named leaves it unnamed.
    for (int a = 0; a < 3; ++a)
      if (!IsUnset(words.End[a]) && !(q.Incremental && IsUnset(last_[a]))) last_[a] = words.End[a];
  }

  // The cycle's words forgotten, as a control forgets them when the cycle
  // ends: a cycle after it names its code, depth and the rest again, or its
  // holes lose their depth; the motion code is named again.
  void ForgetCycle() {
    writtenMotion_ = cycleCode_ = writtenCycleCode_ = UnsetValue;
    writtenCycleZ_ = writtenR_ = writtenQ_ = writtenP_ = writtenL_ = UnsetValue;
  }

  void FurtherWords(const CorvelleExportRecMemory& r, const ResolvedCycle& cycle, bool cycleBlock) {
    const int d = in_.DecimalsOut;
    if (inCycle_) {
      // The R plane in force, written where the block gives it, and on a
      // hole where the word in force would be read as another level.
      const double rWord = CycleRWord(cycle.RPlane);
      const bool reread = move_->Kind == MotionKind::Cycle && !IsUnset(writtenR_);
      const bool rNamed = HasLetter(r, 'R') || (cycleNamedAgain_ && !IsUnset(rWord)) ||
                          (reread && rWord != writtenR_);
      if (rNamed && (cycleBlock || rWord != writtenR_)) {
        AppendWord(block_, "R", rWord, d);
        writtenR_ = rWord;
      }
      if (cycleBlock) {
        CycleWord(r, 'Q', r.Q, writtenQ_, d);
        CycleWord(r, 'L', r.CycleL, writtenL_, 0);
        CycleWord(r, 'P', r.P, writtenP_, d);
      }
    }
    const std::uint32_t g = r.GCodes;
    const std::uint32_t m = r.MCodes;
    // The record holds a dwell in seconds; a P without a decimal point counts
    // milliseconds, the reading every control shares.
    if ((g & GCodeBits::G4) && !IsUnset(r.P))
      AppendWord(block_, "G4 P", r.P * kMillisecondsPerSecond, 0);
    if (g & GCodeBits::G40) block_ += "G40 ";
    if (g & GCodeBits::G41) CompensationWord(r, "G41 ");
    if (g & GCodeBits::G42) CompensationWord(r, "G42 ");
    MWords(m, kCoolantPlace, kSpindlePlace);
    if (HasLetter(r, 'T')) AppendWord(block_, "T", r.Tool, 0);
    if (m & MCodeBits::M6) {
      block_ += "M6 ";
      if (Case(kCaseAptCl) && (r.ContentFlags & ContentFlagBits::HValue))
        pendingH_ = r.OffsetNumber;
    }
    // APT CL's SPINDL names how its speed is read (SMM, SFM: a surface
    // speed; RPM).
    if (Case(kCaseAptCl) && (g & GCodeBits::G96)) block_ += "G96 ";
    if (Case(kCaseAptCl) && (g & GCodeBits::G97)) block_ += "G97 ";
    MWords(m, kSpindlePlace, kCallPlace);
    if (m & MCodeBits::M98) {
      block_ += "M98 ";
      CallWord(r, 'P', r.P);
      CallWord(r, 'L', r.CycleL);
    }
    MWords(m, kCallPlace, kLastPlace);
    if (HasLetter(r, 'S')) {
      // APT CL's MAXRPM: a lathe's top speed is its G50 S; a mill has no
      // word every control reads so, and the statement is named.
      if (Case(kCaseAptCl) && (r.BlockFlags & BlockFlagBits::SpeedLimit)) {
        if (Turning())
          block_ += "G50 ";
        else
          unwritable_ = true;
      }
      AppendWord(block_, "S", r.Speed, 0, "");
    }
    // A feed of 0 (APT FEDRAT/ 0) is no feed a control can move at: it is
    // left out, and the moves keep the feed in force.
    if (!IsUnset(r.Feed) && r.Feed != writtenF_ && r.Feed != 0.0) {
      if (!block_.empty() && block_.back() != ' ') block_ += ' ';
      AppendWord(block_, "F", r.Feed, d - 1);
      writtenF_ = r.Feed;
    }
  }

  // The words of the M codes of `m` whose rows give one, of the places from
  // `from` up to `to`, in the rows' order: the coolant before the tool, the
  // spindle after its speed mode, the stops, calls and ends after a call.
  static constexpr int kCoolantPlace = 100;
  static constexpr int kSpindlePlace = 200;
  static constexpr int kCallPlace = 300;
  static constexpr int kLastPlace = 400;
  void MWords(std::uint32_t m, int from, int to) {
    if (m == 0) return;
    for (const CodeFateRow* row : OrderedRows(CodeOutput::GCode)) {
      const CodeFateEntry& e = row->GCode;
      if (e.Order >= to) break;
      if (e.Order < from || !(m & row->MBit)) continue;
      block_ += e.Text;
      ledger_.WrittenCode('M', row->Value);
    }
  }

  void CycleWord(const CorvelleExportRecMemory& r, char letter, double value, double& written,
                 int decimals) {
    if (!HasLetter(r, letter) || IsUnset(value) || value == written) return;
    AppendWord(block_, std::string_view(&letter, 1), value, decimals);
    written = value;
  }

  void CompensationWord(const CorvelleExportRecMemory& r, std::string_view word) {
    block_ += word;
    if (r.ContentFlags & ContentFlagBits::DValue) AppendWord(block_, "D", r.OffsetNumber, 0);
  }

  void CallWord(const CorvelleExportRecMemory& r, char letter, double value) {
    if (!HasLetter(r, letter)) return;
    if (IsUnset(value))
      block_ += letter;
    else
      AppendWord(block_, std::string_view(&letter, 1), value, 0);
  }

  void Output(const ResolvedMove& move) {
    const CorvelleExportRecMemory& r = *move.Record;
    const bool dropN = dropN_;
    dropN_ = false;
    if (Case(kCaseGCode)) {
      // The block stands in the output as the source wrote it: copied, or
      // with its arc words written anew and every other word kept.
      ledger_.Carried();
      if (arcWritten_) {
        arcWritten_ = false;
        CopyLines(r.Line - 1);
        if (!arcLine_.empty()) {
          arcLine_ += kCrLf;
          sink_.Write(arcLine_);
        }
        lastCopied_ = r.Line;
        return;
      }
      CopyLines(r.Line);
      // The copied line's own G0..G3 is now the control's motion code, also
      // where the block did not move: the next arc must name its own.
      if (r.GCodes & GCodeBits::Motion) writtenMotion_ = move.MotionMode;
      return;
    }
    if (block_.empty()) return;
    std::string prefix;
    if (HasLetter(r, 'N') && !dropN) AppendWord(prefix, "N", r.SequenceNumber, 0);
    if (r.Letters & LetterBits::BlockDelete) prefix.insert(0, "/");
    block_.insert(0, prefix);
    block_ += kCrLf;
    sink_.Write(block_);
  }

  const WriterInput& in_;
  TextSink& sink_;
  LedgerHand ledger_;
  const WriterLookAhead* ahead_ = nullptr;
  ArcBlockRewriter arcBlock_;
  std::string block_;
  std::string arcLine_;
  PlacedAxes placed_;  // G-code input
  // G-code input: the rotation in force (G68 up to G69).
  struct Rotation {
    bool On = false;
    double Angle = 0.0, C1 = 0.0, C2 = 0.0;
  } rotation_;
  CentreModeWords centreWords_;
  SourceBlockWords insertedWords_;                       // an APT CL INSERT's block
  CentreModeWord sourceCentres_ = CentreModeWord::None;  // the source's last G90.1 / G91.1
  // The centre mode an APT INSERT statement last named; None once the
  // output's own is in force again.
  CentreModeWord insertedCentres_ = CentreModeWord::None;
  int units_ = 0;  // 20 or 21 once APT CL or conversational input names them
  WriterCalledArcs calledArcs_;

  double motionCode_ = kMotionBeforeAny;
  double writtenMotion_ = UnsetValue;
  int plane_ = 17;  // the plane word last written
  bool incremental_ = false;
  bool convIncremental_ = false;
  bool convIncrementalBefore_ = false;  // ... before the record in hand
  bool inCycle_ = false;
  double cycleCode_ = UnsetValue;
  double writtenCycleCode_ = UnsetValue;
  double cycleZ_ = UnsetValue;
  double writtenCycleZ_ = UnsetValue;
  double writtenR_ = UnsetValue;
  double writtenP_ = UnsetValue;
  double writtenQ_ = UnsetValue;
  double writtenL_ = UnsetValue;
  double writtenF_ = UnsetValue;
  double writtenO_ = UnsetValue;
  double pendingH_ = UnsetValue;
  double cycleInitialZ_ = UnsetValue;
  // APT CL and conversational input: where the control stands, as written
  // (unset where the output has not said), and the axes the program gave.
  double last_[3];
  std::uint32_t known_ = 0;
  AxisSix current_;
  bool arcWritten_ = false;
  bool machineMove_ = false;  // the record in hand moves in machine coordinates
  bool dropN_ = false;
  bool cycleNamedAgain_ = false;        // the record in hand names its cycle's code
  bool unwritable_ = false;             // no block can say the record in hand: it is named
  const ResolvedMove* move_ = nullptr;  // the walk's answer for the record in hand
  bool feedAfterUnits_ = false;         // units changed: the next F the source states goes out
  SourceEcho echo_;
  int lastCopied_ = 0;
};

}  // namespace

void WriteGCode(const WriterInput& input, TextSink& sink) { GCodeWriter(input, sink).Run(); }

}  // namespace corvelle::analysis
