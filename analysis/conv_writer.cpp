#include "analysis/conv_writer.h"

#include <span>
#include <string>

#include "analysis/apt_card_lines.h"
#include "analysis/code_fates.h"
#include "analysis/record_codes.h"
#include "analysis/record_walk.h"
#include "analysis/source_block_words.h"
#include "analysis/word_ledger.h"
#include "analysis/writer_words.h"
#include "ncmodel/conv_words.h"
#include "ncmodel/subprogram_expansion.h"

namespace corvelle::analysis {
namespace {

constexpr int kCaseGCode = 7;
constexpr int kCaseAptCl = 8;
constexpr double kAptPrint = 1.0;
constexpr double kAptInsert = 2.0;
constexpr std::size_t kKeywordLength = 7;  // "PPRINT "
constexpr int kQDecimals = 5;
constexpr int kFeedDecimals = 3;
constexpr int kDwellDecimals = 3;
constexpr std::string_view kStars = " ***********";
// A positioning block in machine coordinates (G53's one-block form).
constexpr std::string_view kMachineCoordinates = " M91";
// The work offset a control starts in.
constexpr double kFirstWorkOffset = 54;
constexpr std::uint32_t kEveryAxis = 0x7;

// A move before the program names a motion code is written as a feed: the
// safe guess.
constexpr double kMotionBeforeAny = 1;

enum Compensation : int { CompOff = 0, CompLeft = 1, CompRight = 2, CompNone = 3 };

constexpr char kAxis[3] = {'X', 'Y', 'Z'};

struct CycleName {
  int Code;
  std::string_view Name;
};
// G81 drills to depth and retracts: cycle 200 with one plunge, not the
// reaming cycle.
constexpr CycleName kCycleNames[] = {{81, "200 DRILLING"},     {83, "200 DRILLING"},
                                     {84, "206 TAPPING NEW"},  {85, "202 BORING"},
                                     {86, "208 BORE MILLING"}, {87, "204 BACK BORING"}};

class ConversationalWriter {
 public:
  ConversationalWriter(const WriterInput& in, TextSink& sink)
      : in_(in),
        sink_(sink),
        ledger_(in.Ledger),
        sourceWords_(in.OutputContext, in.DecimalsAssumed) {
    // Nothing is written until the program gives it: the first move names
    // every axis it gives, and no other.
    for (double& v : lastOut_.V) v = UnsetValue;
  }

  void Run() {
    // The head line carries the units of the program's first G20 or G21;
    // found first, so the head is written once and the output can stream.
    WriterLookAhead own;
    ahead_ = &InputLookAhead(in_, own);
    // A program that opens with its number (O1000) names itself in the one
    // BEGIN PGM line a program may have.
    std::string head = "; " + in_.Texts->ConvertedFrom + in_.SourceName + "\r\nBEGIN PGM ";
    const std::size_t opening = ahead_->ProgramRecord();
    if (opening != WriterLookAhead::kNoRecord) {
      const double number = in_.ConversionCase == kCaseAptCl ? ahead_->ProgramSubprogram()
                                                             : ahead_->ProgramSequenceNumber();
      lastProgram_ = number;
      AppendWord(head, "", number, 0);
    } else {
      head += "XXXXXX ";
    }
    if (ahead_->FirstUnits() != 0) head += ahead_->FirstUnits() == 20 ? "INCH" : "MM";
    head += kCrLf;
    if (!in_.Notice.empty()) head += "; " + in_.Notice + std::string(kCrLf);
    sink_.Write(head);
    programUnits_ = ahead_->FirstUnits();
    // A section in other units than the head's keeps the machine where it
    // is: positions are followed into the section's units and written in
    // the head's.
    WalkerOptions options = WriterWalkerOptions(in_.ReadOptions);
    options.FollowUnits = true;
    WalkRecords(in_.Reading, in_.Records, options,
                [&](const ResolvedMove& move, std::size_t index) { Record(move, index); });
    sink_.Write("END PGM\r\n");
  }

 private:
  int D() const { return in_.DecimalsOut; }
  void Line(std::string_view piece) {
    text_.append(piece);
    text_ += kCrLf;
  }
  // Adds `piece` to the line built so far, apart from the word before it
  // ("FMAX M03", never "FMAXM03", which reads back as one unknown word); after
  // a ';' comment it starts a line of its own, or it would be read as part of
  // the comment.
  void Separated(std::string_view piece) {
    const std::size_t breakAt = text_.rfind('\n');
    const std::size_t lineStart = breakAt == std::string::npos ? 0 : breakAt + 1;
    if (text_.size() > lineStart) {
      if (text_.find(';', lineStart) != std::string::npos)
        text_ += kCrLf;
      else if (text_.back() != ' ')
        text_ += ' ';
    }
    text_.append(piece);
  }
  // The text a named block quotes: an APT CL statement whole, however many
  // cards it takes.
  std::string NamedText(const CorvelleExportRecMemory& r, std::string_view source) const {
    return in_.ConversionCase == kCaseAptCl ? AptStatementEndingAt(*in_.Source, r.Line)
                                            : std::string(source);
  }
  std::string Quoted(std::string_view prefix, std::string_view what,
                     std::string_view source) const {
    return std::string(prefix) + std::string(what) + std::string(source) + std::string(kStars) +
           ")";
  }

  // A coordinate word: " IX+1.0000 " from the last output when incremental,
  // " X+1.0000 " otherwise, and absolute when no last output is known (after a
  // G80 or a datum shift) rather than a difference to nothing.
  void Coordinate(std::string& out, char axis, double value, double lastOut) {
    if (IsUnset(value)) return;
    const bool relative = incremental_ && !IsUnset(lastOut);
    out += ' ';
    if (relative) out += 'I';
    out += axis;
    // An increment is the move between the two positions as written: added
    // up by the control they end where the absolute words would, however
    // many there are.
    AppendSignedFixed(
        out,
        relative ? WrittenDifference(AsWritten(value, D()), AsWritten(lastOut, D()), D()) : value,
        D());
    out += ' ';
  }

  void Record(const ResolvedMove& move, std::size_t index) {
    const CorvelleExportRecMemory& r = *move.Record;
    if (in_.Comments) {
      EchoSourceLines(in_, echo_, r, [&](std::string_view line) {
        std::string comment = in_.Texts->InputBlockComment;
        if (!comment.empty()) comment[0] = ';';
        sink_.Write(comment + std::string(line) + " )\r\n");
      });
    }
    text_.clear();
    move_ = &move;
    const std::string_view source = in_.Source->Line(r.Line);
    bool motion = move.Moves;
    motionMode_ = WrittenMotionMode(move, kMotionBeforeAny);
    const std::uint32_t g = r.GCodes;
    const std::uint32_t m = r.MCodes;
    const int conversionCase = in_.ConversionCase;

    if (conversionCase == kCaseGCode)
      ledger_.Open(r.Line, source);
    else
      ledger_.OpenRecord(r, source);
    if (const std::string_view call = UnfollowedCallLine(in_, r); !call.empty()) {
      Line(Quoted(";( ", in_.Texts->NotConverted, call));
      // (A marker line names the call on the line before it.)
      if (call != source) ledger_.Open(r.Line - 1, call);
      ledger_.Named();
      sink_.Write(text_);
      return;
    }
    // A statement with a word its reader passed over is named, none of its
    // words written as if the word were not there.
    if (r.Errors & ErrorBits::NotFollowed) {
      Line(Quoted(";( ", in_.Texts->NotConverted, NamedText(r, source)));
      ledger_.Named();
      // The next move names every axis it gives: a move done by hand in the
      // block's place leaves none where the output last put it.
      for (double& v : lastOut_.V) v = UnsetValue;
      sink_.Write(text_);
      return;
    }
    // A call of the control's own subprogram is named at the call.
    if (in_.CallsExpanded && IsExpansionMarker(source)) return;
    const bool gcode = conversionCase == kCaseGCode;
    const bool words = gcode && NeedsSourceWords(move);
    if (words)
      sourceWords_.Read(source);
    else
      sourceWords_.Clear();
    const bool sameBlock = r.Line == lastLine_;
    lastLine_ = r.Line;
    named_ = false;
    // Between G10 L50 and G11 the blocks are a control's data, no program.
    if (gcode && (dataInput_ || ((r.GCodes & GCodeBits::G10) && sourceWords_.Has('L', 50)))) {
      dataInput_ = !sourceWords_.Has('G', 11);
      Line(Quoted(";( ", in_.Texts->NotConverted, source));
      ledger_.Named();
      sink_.Write(text_);
      return;
    }
    // The rotation (G68): its centre and angle are worked into the moves'
    // positions by the reading.
    if (r.GCodes2 & GCode2Bits::G68)
      for (const char letter : {'X', 'Y', 'Z', 'R'}) ledger_.Written(letter);
    // The modes the output keeps on its own: X or IX words, the plane of
    // each arc's letters and of TOOL CALL, its units, its arc centres, the
    // cycle's end, feed per minute, L and C lines for the motion codes; a
    // turning program's notation (the head's note) and its feed per minute
    // (G98).
    const bool lathe = (in_.ReadOptions & ReaderOptionBits::Lathe) != 0;
    ledger_.WrittenCodes('G', [lathe](double v) {
      return CodeFateOf('G', v, CodeOutput::Conversational, lathe) == CodeFate::Kept;
    });
    if (conversionCase == kCaseGCode && (r.ContentFlags & ContentFlagBits::Comment)) {
      const std::size_t open = source.find('(');
      if (open != std::string_view::npos) Line("; " + std::string(source.substr(open)));
    }
    if (conversionCase == kCaseAptCl && EndsWithAptStatement(r, source)) return;
    incremental_ = move.Incremental;
    plane_ = move.Plane;
    if (r.GCodes2 & GCode2Bits::G21) units_ = 21;
    if (r.GCodes2 & GCode2Bits::G20) units_ = 20;
    if (units_ != 0 && programUnits_ != 0 && units_ != programUnits_) unitsSwitched_ = true;
    if (move.CycleCancelled) {
      // A move on the same block (G80 G0 Z50.) still runs.
      for (double& v : lastOut_.V) v = UnsetValue;
      for (double& v : storedCentre_) v = UnsetValue;
    }
    if (move.CycleNamed) CycleDefinition(r, move.Cycle, source);
    // With the calls expanded the called blocks stand where they run: no
    // call, label or return is a line of its own. A call the expansion
    // did not follow calls a subprogram the file does not hold: CALL LBL
    // would call a label the output lacks; it is named.
    if (in_.CallsExpanded && !ExternalCall(r)) {
      ledger_.WrittenCodes('M', [](double v) { return v == 97 || v == 98 || v == 99 || v == 198; });
      if (m & (MCodeBits::M97 | MCodeBits::M98 | MCodeBits::M198))
        for (const char letter : {'P', 'L'}) ledger_.Written(letter);
    }
    if ((m & (MCodeBits::M98 | MCodeBits::M198)) && (!in_.CallsExpanded || ExternalCall(r)))
      LabelCall(r, source);
    if (m & MCodeBits::M98) called_ = true;
    if ((m & MCodeBits::M99) && !in_.CallsExpanded) {
      Line("LBL 0");
      ledger_.WrittenCode('M', 99);
    }
    if (HasLetter(r, 'O') && !IsUnset(ProgramNumberOf(r)) && ProgramNumberOf(r) != lastProgram_)
      ProgramNumber(r, index);
    ledger_.Written('O');
    // The dwell cycle counts seconds, as the record's dwell does (its time
    // given by P, X or U).
    if ((g & GCodeBits::G4) && !IsUnset(r.P)) {
      Line("CYCL DEF 9.0 DWELL TIME");
      text_ += "CYCL DEF 9.1 DWELL ";
      AppendFixed(text_, r.P, kDwellDecimals);
      Line(" ");
      ledger_.WrittenCode('G', 4);
      for (const char letter : {'P', 'X', 'U'}) ledger_.Written(letter);
    }
    if (g & GCodeBits::G40) SetCompensation(CompOff);
    if (g & GCodeBits::G41) SetCompensation(CompLeft);
    if (g & GCodeBits::G42) SetCompensation(CompRight);
    ledger_.WrittenCodes('G', [](double v) { return v == 40 || v == 41 || v == 42; });
    // The radius and length of TOOL CALL's tool: a D or H of that tool is
    // said by it; another tool's offset is not.
    if (HasLetter(r, 'D') && SpindleToolsOffset(move, 'D')) ledger_.Written('D');
    if (HasLetter(r, 'H') && SpindleToolsOffset(move, 'H')) ledger_.Written('H');
    speedWritten_ = !HasLetter(r, 'S');
    if (HasLetter(r, 'S') && !(m & MCodeBits::M6) && r.Speed == speedAfterCall_) {
      speedWritten_ = true;
      speedAfterCall_ = UnsetValue;
    }
    // An APT CL record carries the speed in force on every SPINDL (a
    // SPINDL/ OFF too): the speed the last TOOL CALL said is no new one.
    if (HasLetter(r, 'S') && conversionCase == kCaseAptCl && r.Speed == speedSaid_)
      speedWritten_ = true;
    if ((m & MCodeBits::M6) && !IsUnset(r.Tool)) ToolCall(r, index);
    if (speedWritten_) ledger_.Written('S');
    if ((g & GCodeBits::G43) && SpindleToolsOffset(move, 'H')) {
      ledger_.WrittenCode('G', 43);
      ledger_.Written('H');
    }
    // G53 alone is no datum shift: its block moves in machine coordinates,
    // as every GOTO after an APT ORIGIN/ FIXTUR, OFF does.
    const bool machineMove = (g & GCodeBits::G53) && motion;
    const bool workOffset = (g & GCodeBits::G54to59) && !(g & GCodeBits::G53);
    if (workOffset && r.WorkOffset != workOffset_) {
      // Another work offset: what a position means changes. The axes the
      // block gives are written whatever they were; one it does not give
      // keeps its machine position, whose number here is unknown: it is not
      // written until a block gives it.
      workOffset_ = r.WorkOffset;
      for (double& v : lastOut_.V) v = UnsetValue;
      known_ = 0;
      unplaced_ = kEveryAxis;
    }
    if (workOffset || ((g & GCodeBits::G53) && !machineMove)) {
      Line("; " + in_.Texts->CycleParameters + std::string(kStars));
      Line("CYCL DEF 7.0 DATUM SHIFT");
      Line("CYCL DEF 7.1 #XXX  ; " + in_.Texts->InputBlock + std::string(source));
      text_ += kCrLf;
      // The block stands quoted under its placeholder for the user.
      ledger_.Named();
      named_ = true;
    }
    // G92 and a G52 local offset move the origin the positions are given
    // from: both are the datum shift of the whole displacement. A lathe's
    // G92 is a threading cycle on many controls: it is named, and where it
    // leaves the tool is the control's to know.
    if ((g & GCodeBits::G92) && (r.GCodes2 & GCode2Bits::LatheG92)) {
      text_ += Quoted(";( ", in_.Texts->NotConverted, source);
      ledger_.Named();
      named_ = true;
      for (double& v : lastOut_.V) v = UnsetValue;
      known_ = 0;
      unplaced_ = kEveryAxis;
      // The reading's frame moved and this output's did not: a datum shift
      // after it is written from this output's own frame.
      for (int a = 0; a < 3; ++a)
        if (!IsUnset(move.ShiftOf(a))) unwrittenShift_[a] += move.ShiftOf(a) - lastShift_[a];
    } else if (g & (GCodeBits::G92 | GCodeBits::G52)) {
      DatumShift(move);
    }
    for (int a = 0; a < 3; ++a)
      if (!IsUnset(move.ShiftOf(a))) lastShift_[a] = move.ShiftOf(a);
    // A reference return (G28, G30) has no conversational form: it is
    // named, and so is a block whose code no output here models (offset
    // data, a macro call, scaling, a mirror): a macro may move the tool
    // anywhere, a scaling or a mirror leaves it where the source's numbers
    // do not say, and offset data may move the origin under it, so every
    // axis is given again. A mode or setting given without a place or a
    // call (G61.1, G05 P10000) leaves the tool where it stands.
    const std::uint32_t named = GCode2Bits::Unmodelled | GCode2Bits::WordsNoMove;
    if ((g & GCodeBits::G10) || (r.GCodes2 & named)) {
      text_ += Quoted(";( ", in_.Texts->NotConverted, source);
      ledger_.Named();
      named_ = true;
      const bool inPlace =
          !(g & GCodeBits::G10) && (r.GCodes2 & GCode2Bits::UnmodelledInPlace) != 0;
      if (!(r.GCodes2 & GCode2Bits::WordsNoMove) && !inPlace) {
        for (double& v : lastOut_.V) v = UnsetValue;
        known_ = 0;
        unplaced_ = kEveryAxis;
      }
    }
    if (((g & GCodeBits::G28) || (r.GCodes2 & GCode2Bits::G30)) && !named_) {
      text_ += Quoted(";( ", in_.Texts->NotConverted, source);
      ledger_.Named();
      named_ = true;
      // The tool goes home on the axes the block names (every axis when it
      // names none): the next move names them again.
      const bool any =
          (r.Letters & (LetterBits::Of('X') | LetterBits::Of('Y') | LetterBits::Of('Z'))) != 0;
      // Home is no program position either: an axis sent there is written
      // again only once a block gives it.
      for (int a = 0; a < 3; ++a)
        if (!any || HasLetter(r, kAxis[a])) {
          lastOut_.V[a] = UnsetValue;
          known_ &= ~(1u << a);
          unplaced_ |= 1u << a;
        }
    }
    // The first and last block of a turning cycle's contour: the label its
    // P and Q name stands before the block's line (the cycle itself is
    // named for the user, who finds its contour so).
    if (gcode && !sameBlock && HasLetter(r, 'N') && !IsUnset(r.SequenceNumber) &&
        ahead_->IsContourLabel(r.SequenceNumber)) {
      text_ += "; ";
      AppendWord(text_, "N", r.SequenceNumber, 0, "");
      text_ += kCrLf;
    }
    if (motion) {
      position_ = AxisSix::Walked(move);
      for (double& v : position_.V) v = InProgramUnits(v);
      startKnown_ = (known_ & 7u) == 7u && unreached_ == 0;
      // A hole's Z word is its bottom, not a position: the level the tool
      // drills from stays unknown until a block gives it.
      for (int a = 0; a < 3; ++a)
        if (HasLetter(r, kAxis[a]) && !(a == 2 && move.Cycle.Code != 0)) known_ |= 1u << a;
      if (machineMove) {
        MachineMove(r);
      } else if (move.RepeatedHole && SamePlace()) {
        // A hole an L count repeats where the tool stands: the cycle is
        // called there again.
        Line("CYCL CALL");
      } else if (motionMode_ == 0 || motionMode_ == 1 || ArcCollapses(move)) {
        StraightMove(source, Feed(move));
      } else if ((motionMode_ == 2 || motionMode_ == 3) &&
                 ((r.Errors & ErrorBits::RadiusTooSmall) || !ArcPlaced(move))) {
        // An R too small for the chord names no circle (the reader marks
        // it), and one from a start only the control knows no centre: any
        // centre written would be a guess.
        text_ += Quoted(";( ", in_.Texts->NotConverted, source);
        ledger_.Named();
        for (int a = 0; a < 3; ++a) lastOut_.V[a] = UnsetValue;
        // The output's tool does not go to the arc's end: an arc after it
        // would start elsewhere than the source's, until a move names the
        // axes again (the next moves write them as positions).
        for (int a = 0; a < 3; ++a)
          if (HasLetter(r, kAxis[a])) unreached_ |= 1u << a;
      } else if (motionMode_ == 2 || motionMode_ == 3) {
        ArcMove(source, Feed(move));
      }
      for (const char letter : {'X', 'Y', 'Z', 'I', 'J', 'K', 'R', 'F'}) ledger_.Written(letter);
      // (A lathe's U and W are the increments the move's L line says.)
      if (in_.ReadOptions & ReaderOptionBits::IncrementalUVW)
        for (const char letter : {'U', 'V', 'W'}) ledger_.Written(letter);
      if (machineMove) ledger_.WrittenCode('G', 53);
      // Feeds per revolution or inverse times, written as feeds per minute.
      if (!IsUnset(Feed(move)))
        ledger_.WrittenCodes('G', [](double v) { return v == 93 || v == 95 || v == 99; });
      // An axis the block gives as a position is placed again; one it
      // moves by an increment from a place only the control knows is not.
      if (!move.Incremental && !machineMove)
        for (int a = 0; a < 3; ++a)
          if (HasLetter(r, kAxis[a]) && !(a == 2 && move.Cycle.Code != 0)) unplaced_ &= ~(1u << a);
    }
    // The M functions the rows give a line (M2 and M30 are one M02), but a
    // spindle start named with its block.
    const std::uint32_t spindleStart = StartNamed(move) ? MCodeBits::M3 | MCodeBits::M4 : 0u;
    const CodeFateEntry* last = nullptr;
    for (const CodeFateRow* row : m != 0 || sourceWords_.Count() != 0
                                      ? OrderedRows(CodeOutput::Conversational)
                                      : std::span<const CodeFateRow* const>()) {
      const CodeFateEntry& e = row->Conversational;
      if (row->Letter != 'M' || e.Mill != CodeFate::Word) continue;
      // (A code the records have no bit for is found among the words of a
      // G-code block.)
      const bool given =
          row->MBit != 0 ? (m & row->MBit & ~spindleStart) != 0 : sourceWords_.Has('M', row->Value);
      if (!given) continue;
      ledger_.WrittenCode('M', row->Value);
      if (last != nullptr && last->Order == e.Order && last->Text == e.Text) continue;
      last = &e;
      Separated(e.Text);
      text_ += kCrLf;
    }
    // A feed word on a block that does not move is the feed of the moves
    // after it.
    if (!IsUnset(r.Feed)) ledger_.Written('F');
    // (A record of a block read before, a repeated hole or a corner's
    // second move, was answered for with the block's first.)
    // An APT CL statement's codes are its record's.
    const bool everyCode = words                          ? WritesEveryCode(move)
                           : conversionCase == kCaseAptCl ? RecordWritesEveryCode(move)
                                                          : true;
    if (!named_ && !sameBlock && !everyCode) {
      if (!text_.empty() && text_.back() != '\n') text_ += kCrLf;
      Line(Quoted(";( ", in_.Texts->NotConverted, NamedText(r, source)));
      ledger_.Named();
    }
    if ((r.Errors & ErrorBits::UnreadableValue) && !named_) {
      Separated(Quoted(";( ", in_.Texts->NotConverted, NamedText(r, source)));
      ledger_.Named();
    } else if (r.Errors & ErrorBits::EmptyDatumShift) {
      Separated(Quoted(";(( ", in_.Texts->PartialConversion, source));
      ledger_.Named();
    }
    if (text_.empty()) return;
    if (r.Letters & LetterBits::BlockDelete) MarkBlockDelete();
    text_ += kCrLf;
    sink_.Write(text_);
  }

  // Does the block hold a word the record's bits leave open whether this
  // output can say: a setting with no bit of its own, a mode it may have no
  // form for, an M function, a speed, a tool, an offset number, a rotary
  // axis, control data after G10 L50, a lathe's codes?
  bool NeedsSourceWords(const ResolvedMove& move) const {
    const CorvelleExportRecMemory& r = *move.Record;
    constexpr std::uint32_t kOpenBits = GCodeBits::G43 | GCodeBits::G44 | GCodeBits::G49 |
                                        GCodeBits::G95 | GCodeBits::G96 | GCodeBits::G97 |
                                        GCodeBits::G98 | GCodeBits::G99 | GCodeBits::G10;
    constexpr std::uint32_t kLetters =
        LetterBits::Of('M') | LetterBits::Of('S') | LetterBits::Of('T') | LetterBits::Of('D') |
        LetterBits::Of('H') | LetterBits::Of('A') | LetterBits::Of('B') | LetterBits::Of('C');
    return dataInput_ || (r.GCodes2 & (GCode2Bits::OtherSetting | GCode2Bits::G93)) ||
           (r.GCodes & kOpenBits) || (r.Letters & kLetters) ||
           (in_.ReadOptions & ReaderOptionBits::Lathe) ||
           (HasLetter(r, 'F') && move.Feed != FeedRateMode::PerMinute);
  }

  // A call of a subprogram the file does not hold, with the calls expanded:
  // the expansion marks it on the line after it.
  bool ExternalCall(const CorvelleExportRecMemory& r) const {
    if (!in_.CallsExpanded || !(r.MCodes & (MCodeBits::M98 | MCodeBits::M198))) return false;
    return in_.Source->Line(r.Line + 1).starts_with(kMarkerNotFound.substr(0, kMarkerPrefixLength));
  }

  // Is the D or H word of the block the offset of the tool in the spindle,
  // which TOOL CALL gives the control? (An APT CL record holds the number
  // CUTCOM or OSETNO gave.)
  bool SpindleToolsOffset(const ResolvedMove& move, char letter) const {
    if (in_.ConversionCase == kCaseAptCl) {
      const CorvelleExportRecMemory& r = *move.Record;
      const std::uint32_t flag = letter == 'D' ? ContentFlagBits::DValue : ContentFlagBits::HValue;
      return (r.ContentFlags & flag) && !IsUnset(move.SpindleTool) &&
             r.OffsetNumber == move.SpindleTool;
    }
    for (int i = 1; i <= sourceWords_.Count(); ++i) {
      if (sourceWords_.Letter(i) != letter) continue;
      const std::optional<double> v = sourceWords_.Code(i);
      return v && !IsUnset(move.SpindleTool) && *v == move.SpindleTool;
    }
    return false;
  }

  // The feed of a move in the head's units per minute: a G93 feed is the
  // inverse of the move's time, so the move gets its length over that time;
  // a G95 feed per revolution times the spindle speed, where one is known
  // and not a surface speed; none where neither is (the block is named).
  double Feed(const ResolvedMove& move) const {
    const CorvelleExportRecMemory& r = *move.Record;
    const double f = InProgramUnits(r.Feed);
    if (IsUnset(f) || move.Feed == FeedRateMode::PerMinute) return f;
    // (Where the output has not named the move's start on every axis, its
    // length is the control's to know: no feed is made up.)
    if (move.Feed == FeedRateMode::InverseTime)
      return startKnown_ ? AsWritten(MoveLength(move) * f, kFeedDecimals) : UnsetValue;
    if (IsUnset(r.Speed) || move.ConstantSurfaceSpeed || !(r.Speed > 0)) return UnsetValue;
    return AsWritten(f * r.Speed, kFeedDecimals);
  }

  // The G and M codes the output says for the block in hand: its own modes
  // (above), what a line of its own says, and the feed modes it turns into
  // feeds per minute. Any other code is named with its block.
  bool WritesEveryCode(const ResolvedMove& move) const {
    for (int i = 1; i <= sourceWords_.Count(); ++i) {
      const char letter = sourceWords_.Letter(i);
      const std::optional<double> v = sourceWords_.Code(i);
      if (letter == 'D' && !SpindleToolsOffset(move, 'D')) return false;
      if (letter == 'H' && !SpindleToolsOffset(move, 'H')) return false;
      if (letter == 'S' && !speedWritten_) return false;
      if (letter == 'T' && !(move.Record->MCodes & MCodeBits::M6)) return false;
      if (letter == 'A' || letter == 'B' || letter == 'C') return false;
      if (letter == 'F' && move.Feed != FeedRateMode::PerMinute && IsUnset(Feed(move)))
        return false;
      if ((letter != 'G' && letter != 'M') || !v) continue;
      if (!(letter == 'G' ? WritesG(*v, move) : WritesM(*v, move))) return false;
    }
    return true;
  }
  // The same for an APT CL statement, from its record's codes and letters.
  bool RecordWritesEveryCode(const ResolvedMove& move) const {
    const CorvelleExportRecMemory& r = *move.Record;
    // (A statement of modes this output keeps alone, a GOTO's G1 or a MODE's
    // plane, is seen at one look.)
    constexpr std::uint32_t kOwnFunctions = ContentFlagBits::AuxFunction |
                                            ContentFlagBits::PrepFunction |
                                            ContentFlagBits::Conversational;
    const bool keptOnly = (r.GCodes & ~keptGCodes_) == 0 && (r.GCodes2 & ~keptGCodes2_) == 0 &&
                          r.MCodes == 0 && !(r.ContentFlags & kOwnFunctions);
    bool every = true;
    if (!keptOnly) {
      ForEachRecordCode(r, [&](char letter, double v) {
        if (every) every = letter == 'G' ? WritesG(v, move) : WritesM(v, move);
      });
    }
    if (!every) return false;
    if (HasLetter(r, 'D') && !SpindleToolsOffset(move, 'D')) return false;
    if (HasLetter(r, 'H') && !SpindleToolsOffset(move, 'H')) return false;
    if (HasLetter(r, 'S') && !speedWritten_) return false;
    if (HasLetter(r, 'T') && !(r.MCodes & MCodeBits::M6)) return false;
    return !(HasLetter(r, 'F') && move.Feed != FeedRateMode::PerMinute && IsUnset(Feed(move)));
  }

  // By the code's row: a mode the output keeps, or a step of its own that
  // can say the block (a dwell with its time, the length offset of the
  // called tool, a feed per revolution or a lathe's G99 with a speed that
  // turns it into a feed per minute). (A lathe's G68 and G69 are a turret's
  // mirror and its end: named.)
  bool WritesG(double v, const ResolvedMove& move) const {
    const bool lathe = (in_.ReadOptions & ReaderOptionBits::Lathe) != 0;
    switch (CodeFateOf('G', v, CodeOutput::Conversational, lathe)) {
      case CodeFate::Kept:
        return true;
      case CodeFate::Step:
        break;
      default:
        return false;
    }
    const CorvelleExportRecMemory& r = *move.Record;
    if (v == 4) return !IsUnset(r.P);
    if (v == 43) return SpindleToolsOffset(move, 'H');
    if (v == 95 || v == 99) return move.Feed != FeedRateMode::PerRevolution || !IsUnset(Feed(move));
    return true;
  }
  // A spindle start at a speed the output cannot say (a surface speed, a
  // lathe's top speed, a speed outside TOOL CALL) would turn it at another:
  // it is named with its block, as the speed is.
  bool StartNamed(const ResolvedMove& move) const {
    const CorvelleExportRecMemory& r = *move.Record;
    return in_.ConversionCase == kCaseGCode &&
           (move.ConstantSurfaceSpeed || (r.BlockFlags & BlockFlagBits::SpeedLimit) ||
            (HasLetter(r, 'S') && !speedWritten_));
  }
  // By the code's row: a line of its own (but a spindle start named with
  // its block), or a step that says it: a tool change with its tool, a
  // call the expansion followed or one run no times (nothing to say).
  bool WritesM(double v, const ResolvedMove& move) const {
    switch (CodeFateOf('M', v, CodeOutput::Conversational, false)) {
      case CodeFate::Word:
        return !((v == 3 || v == 4) && StartNamed(move));
      case CodeFate::Step:
        break;
      default:
        return false;
    }
    if (v == 6) return !IsUnset(move.Record->Tool);
    // APT CL's calls, labels and returns are CALL LBL, LBL n and LBL 0.
    if (in_.ConversionCase == kCaseAptCl) return true;
    const bool none = HasLetter(*move.Record, 'L') && move.Record->CycleL == 0;
    return (in_.CallsExpanded && !ExternalCall(*move.Record)) || none;
  }

  // A block the control skips with block delete on: every line it became
  // (both lines of an arc) is skipped, its comment lines need no mark.
  void MarkBlockDelete() {
    std::size_t at = 0;
    while (at < text_.size()) {
      if (text_[at] != ';' && text_[at] != '\r' && text_[at] != '\n') text_.insert(at, "/");
      const std::size_t end = text_.find('\n', at);
      at = end == std::string::npos ? text_.size() : end + 1;
    }
  }

  // APT print, INSERT, AUXFUN and PREFUN statements: a line of their own.
  bool EndsWithAptStatement(const CorvelleExportRecMemory& r, std::string_view source) {
    std::string line;
    if (r.ContentFlags & ContentFlagBits::PrintRecord) {
      const std::size_t at = source.find("PPRINT");
      if (r.OffsetNumber == kAptPrint && at != std::string_view::npos) {
        std::string rest(source.substr(0, at));
        if (at + kKeywordLength < source.size()) rest.append(source.substr(at + kKeywordLength));
        line = "; " + rest;
        ledger_.Carried();
      } else if (r.OffsetNumber == kAptInsert) {
        line = "; " + in_.Texts->NotConverted + AptStatementEndingAt(*in_.Source, r.Line) +
               std::string(kStars) + ")";
        ledger_.Named();
      } else {
        return false;
      }
    } else if (r.ContentFlags & (ContentFlagBits::AuxFunction | ContentFlagBits::PrepFunction)) {
      line = "; " + in_.Texts->NotConverted + std::string(source) + std::string(kStars) + ")";
      ledger_.Named();
    } else {
      return false;
    }
    text_ += line;
    text_ += kCrLf;
    sink_.Write(text_);
    return true;
  }

  void SetCompensation(int compensation) {
    if (compensation != compensation_) compensationChanged_ = true;
    compensation_ = compensation;
  }

  void CycleDefinition(const CorvelleExportRecMemory& r, const ResolvedCycle& cycle,
                       std::string_view source) {
    std::string_view name = "XXX";
    for (const CycleName& c : kCycleNames) {
      if (c.Code == cycle.Code) {
        name = c.Name;
        break;
      }
    }
    Line("; " + in_.Texts->CycleParameters + std::string(kStars));
    Line("CYCL DEF " + std::string(name) + "  ; " + in_.Texts->InputBlock + std::string(source));
    // The block stands quoted for the user to complete its parameters.
    ledger_.Named();
    named_ = true;
    Line("Q200 =");
    Line("Q201 =");
    QLine("Q202 =", r, 'Q', InProgramUnits(r.Q), "");
    Line("Q203 =");
    Line("Q204 =");
    Line("Q205 =");
    QLine("Q206 =", r, 'F', InProgramUnits(r.Feed), "");
    Line("Q207 =");
    Line("Q208 =");
    Line("Q209 =");
    Line("Q210 =");
    QLine("Q211 =", r, 'P', r.P, " ");
  }

  void QLine(std::string_view head, const CorvelleExportRecMemory& r, char letter, double value,
             std::string_view emptyTail) {
    text_ += head;
    if (HasLetter(r, letter) && !IsUnset(value)) {
      text_ += ' ';
      AppendFixed(text_, value, kQDecimals);
    } else {
      text_ += emptyTail;
    }
    text_ += kCrLf;
  }

  // A call the expansion did not follow: CALL LBL calls a label of the
  // program itself, which the output does not hold; it is named. A call run
  // no times (L0) runs nothing.
  void LabelCall(const CorvelleExportRecMemory& r, std::string_view source) {
    if (HasLetter(r, 'L') && r.CycleL == 0) {
      ledger_.WrittenCodes('M', [](double v) { return v == 98 || v == 198; });
      for (const char letter : {'P', 'L'}) ledger_.Written(letter);
      return;
    }
    if (in_.ConversionCase == kCaseGCode) {
      Line(Quoted(";( ", in_.Texts->NotConverted, source));
      ledger_.Named();
      named_ = true;
      return;
    }
    text_ += "CALL LBL ";
    if (HasLetter(r, 'P')) {
      if (IsUnset(r.P)) {
        text_ += Quoted("(( ", in_.Texts->NotConverted, source);
        ledger_.Named();
      } else {
        AppendWord(text_, "", r.P, 0);
      }
    }
    ledger_.WrittenCodes('M', [](double v) { return v == 98 || v == 198; });
    for (const char letter : {'P', 'L'}) ledger_.Written(letter);
    // REP counts the runs after the first; the record counts them all.
    if (HasLetter(r, 'L') && !IsUnset(r.CycleL) && r.CycleL > 1)
      AppendWord(text_, " REP ", r.CycleL - 1, 0, "");
    text_ += kCrLf;
  }

  // The number a BEGIN PGM or LBL line names: the N/O number of G-code
  // input, the subprogram number of APT CL input.
  double ProgramNumberOf(const CorvelleExportRecMemory& r) const {
    return in_.ConversionCase == kCaseAptCl ? r.Subprogram : r.SequenceNumber;
  }

  void ProgramNumber(const CorvelleExportRecMemory& r, std::size_t index) {
    const double number = ProgramNumberOf(r);
    const bool programName = IsUnset(lastProgram_) && index <= 2 && !called_;
    lastProgram_ = number;
    if (!programName && in_.CallsExpanded) return;
    AppendWord(text_, programName ? "BEGIN PGM " : "LBL ", number, 0);
    text_ += kCrLf;
  }

  // The speed is the tool-change block's own S, else the first S after it
  // (before the next change), which the call then says for its block.
  void ToolCall(const CorvelleExportRecMemory& r, std::size_t index) {
    AppendWord(text_, "TOOL CALL ", r.Tool, 0);
    text_ += plane_ == 18 ? "Y" : plane_ == 19 ? "X" : "Z";
    const bool own = HasLetter(r, 'S') && !IsUnset(r.Speed) && in_.ConversionCase == kCaseGCode;
    const double speed = own ? r.Speed : ahead_->SpeedAfterToolChange(index);
    if (speed != kNothingFollows) AppendWord(text_, " S", speed, 0, "");
    speedSaid_ = speed != kNothingFollows ? speed : UnsetValue;
    speedAfterCall_ = own ? UnsetValue : speed;
    if (own) speedWritten_ = true;
    text_ += kCrLf;
    ledger_.WrittenCode('M', 6);
    ledger_.Written('T');
  }

  // G92 X0 Y0 makes the point where the tool stands the new zero: the datum
  // moves by where the tool stands, not to 0. The shift is given from the
  // program's first datum, as the walker keeps it, with the G52 local
  // offset in force: a datum shift names the whole of it.
  void DatumShift(const ResolvedMove& move) {
    const CorvelleExportRecMemory& r = *move.Record;
    Line("CYCL DEF 7.0 DATUM SHIFT");
    static constexpr std::string_view kHead[3] = {"CYCL DEF 7.1 X", "CYCL DEF 7.2 Y",
                                                  "CYCL DEF 7.3 Z"};
    for (int a = 0; a < 3; ++a) {
      if (!HasLetter(r, kAxis[a]) || IsUnset(move.ShiftOf(a))) continue;
      text_ += kHead[a];
      AppendSignedFixed(text_, AsWritten(InProgramUnits(move.ShiftOf(a) - unwrittenShift_[a]), D()),
                        D());
      text_ += kCrLf;
      lastOut_.V[a] = UnsetValue;
      known_ |= 1u << a;
    }
    ledger_.WrittenCodes('G', [](double v) { return v == 92 || v == 52; });
    for (const char letter : {'X', 'Y', 'Z'}) ledger_.Written(letter);
  }

  // An arc's centre is named from its start: both axes of its plane, and
  // any axis it moves by an increment, must stand where the output has
  // said (not after a reference return, a move in machine coordinates, a
  // change of work offset or a block no output models, nor right after an
  // arc it named).
  bool ArcPlaced(const ResolvedMove& move) const {
    const PlaneAxes axes = AxesOfPlane(move.Plane);
    std::uint32_t needed = (1u << axes.First) | (1u << axes.Second);
    for (int a = 0; a < 3; ++a)
      if ((move.Incremental && HasLetter(*move.Record, kAxis[a])) || ByLatheIncrement(a))
        needed |= 1u << a;
    return ((unplaced_ | unreached_) & needed) == 0;
  }

  // A G91 word of an axis only the control knows the place of: the move
  // the source gives (the walk's, in the head's units), as an increment;
  // the axis stays unplaced. Nothing where it does not move.
  void IncrementFromUnplaced(std::string& out, int a) {
    const double from = InProgramUnits(move_->Start[a]);
    const double to = position_.V[a];
    if (IsUnset(from) || IsUnset(to)) return;
    const double step = WrittenDifference(AsWritten(to, D()), AsWritten(from, D()), D());
    if (step == 0.0) return;
    out += " I";
    out += kAxis[a];
    AppendSignedFixed(out, step, D());
    out += ' ';
  }
  // An axis only the control knows the place of, which the block does not
  // give, stays where it is: no word of the block names it (a number
  // written for it would be a guess, an increment one from a stale place).
  bool Stays(int a) const {
    return (unplaced_ & (1u << a)) && !HasLetter(*move_->Record, kAxis[a]) && !ByLatheIncrement(a);
  }
  // A lathe's U, V or W moves X, Y or Z by an increment, whatever the mode.
  bool ByLatheIncrement(int a) const {
    static constexpr char kIncrement[3] = {'U', 'V', 'W'};
    return (in_.ReadOptions & ReaderOptionBits::IncrementalUVW) &&
           HasLetter(*move_->Record, kIncrement[a]);
  }
  // (A hole's Z word is its bottom, no move of the tool.)
  bool IncrementOnly(int a) const {
    const bool increment =
        (incremental_ && HasLetter(*move_->Record, kAxis[a])) || ByLatheIncrement(a);
    return increment && (unplaced_ & (1u << a)) && !(a == 2 && move_->Cycle.Code != 0);
  }

  // G53 G0 Z0.: the move in machine coordinates, the axes its block gives,
  // as it gives them (no G92 shift or local offset is in them). Where that
  // leaves the tool in the program's coordinates is unknown: the next move
  // names those axes again.
  void MachineMove(const CorvelleExportRecMemory& r) {
    std::string piece = "L";
    const AxisSix words = AxisSix::Of(r);
    for (int a = 0; a < 3; ++a) {
      const double machine = InProgramUnits(words.V[a]);
      if (!HasLetter(r, kAxis[a]) || IsUnset(machine)) continue;
      piece += ' ';
      piece += kAxis[a];
      AppendSignedFixed(piece, machine, D());
      piece += ' ';
      lastOut_.V[a] = UnsetValue;
      // Its program position is unknown: the next moves leave it where it
      // is until a block gives it.
      known_ &= ~(1u << a);
      unplaced_ |= 1u << a;
    }
    text_ += piece;
    text_ += motionMode_ == 0 ? " FMAX" : "";
    text_ += kMachineCoordinates;
  }

  // An arc that collapses to a point as written would read back as a full
  // circle: it is written as the straight move it nearly is.
  bool ArcCollapses(const ResolvedMove& move) const {
    if (motionMode_ != 2 && motionMode_ != 3) return false;
    return ArcCollapsesToLine(move, lastOut_.V, D());
  }

  bool Known(int a) const { return (known_ & (1u << a)) != 0; }

  // A number of a section in other units than the head's (G20 in an MM
  // program) as the head's units give it.
  double InProgramUnits(double v) const {
    constexpr double kMillimetresPerInch = 25.4;
    if (IsUnset(v) || programUnits_ == 0 || units_ == 0) return v;
    // Back in the head's units after a section in others, the position went
    // there and back: as written, so that an axis that did not move is not
    // written again.
    if (units_ == programUnits_) return unitsSwitched_ ? AsWritten(v, D()) : v;
    // As written: a position taken there and back is the number it was.
    return AsWritten(programUnits_ == 21 ? v * kMillimetresPerInch : v / kMillimetresPerInch, D());
  }
  bool SamePlace() const {
    for (int a = 0; a < 3; ++a)
      if (Known(a) && position_.V[a] != lastOut_.V[a]) return false;
    return true;
  }

  void StraightMove(std::string_view source, double feed) {
    std::string piece = "L";
    for (int a = 0; a < 3; ++a) {
      if (IncrementOnly(a))
        IncrementFromUnplaced(piece, a);
      else if (Known(a) && !Stays(a) && position_.V[a] != lastOut_.V[a])
        Coordinate(piece, kAxis[a], position_.V[a], lastOut_.V[a]);
    }
    const bool noAxis = piece == "L";
    text_ += piece;
    if (compensationChanged_) {
      static constexpr std::string_view kComp[3] = {" R0", " RL", " RR"};
      if (compensation_ >= CompOff && compensation_ <= CompRight) text_ += kComp[compensation_];
      compensationChanged_ = false;
    }
    if (motionMode_ != 0 && !IsUnset(feed) && feed != lastFeed_) {
      lastFeed_ = feed;
      AppendWord(text_, " F", feed, kFeedDecimals);
      text_ += kCrLf;
    }
    if (noAxis) {
      text_ += "   ; " + in_.Texts->PartialConversion + std::string(source) + std::string(kStars) +
               ")" + std::string(kCrLf);
    } else if (motionMode_ == 0) {
      // A rapid keeps FMAX on its own L line; a new feed waits for the next
      // feed move.
      text_ += " FMAX";
    }
    for (int a = 0; a < 3; ++a)
      if (Known(a) && !IncrementOnly(a) && !Stays(a)) {
        lastOut_.V[a] = position_.V[a];
        unreached_ &= ~(1u << a);
      }
  }

  void ArcMove(std::string_view source, double feed) {
    std::string piece = "CC";
    const double i = position_.V[3], j = position_.V[4], k = position_.V[5];
    if ((plane_ != 19 || i != storedCentre_[0]) && !Stays(0))
      Coordinate(piece, 'X', i, lastOut_.V[0]);
    if ((plane_ != 18 || j != storedCentre_[1]) && !Stays(1))
      Coordinate(piece, 'Y', j, lastOut_.V[1]);
    if ((plane_ != 17 || (k != storedCentre_[2] && !IsUnset(k))) && !Stays(2))
      Coordinate(piece, 'Z', k, lastOut_.V[2]);
    piece += kCrLf;
    piece += 'C';
    bool helical = false;
    const int third = plane_ == 19 ? 0 : plane_ == 18 ? 1 : 2;
    // A reader takes the plane of a C line from its axis letters: where the
    // axes that change would name another plane (an arc in G18 that changes
    // X alone), the plane's two axes are written, changed or not.
    std::uint32_t changed = 0;
    for (int a = 0; a < 3; ++a)
      if (Known(a) && position_.V[a] != lastOut_.V[a] && !Stays(a))
        changed |= LetterBits::Of(kAxis[a]);
    const PlaneAxes axes = AxesOfPlane(plane_);
    if (PlaneFromAxisLetters(changed) != plane_)
      for (const int a : {axes.First, axes.Second})
        if (Known(a)) changed |= LetterBits::Of(kAxis[a]);
    for (int a = 0; a < 3; ++a) {
      if (!(changed & LetterBits::Of(kAxis[a]))) continue;
      Coordinate(piece, kAxis[a], position_.V[a], lastOut_.V[a]);
      if (a == third && position_.V[a] != lastOut_.V[a]) helical = true;
    }
    piece += motionMode_ == 2 ? " DR-" : " DR+";
    // An arc is a feed: the feed in force goes with the first one that
    // needs it, as with a straight feed.
    if (!IsUnset(feed) && feed != lastFeed_) {
      lastFeed_ = feed;
      AppendWord(piece, " F", feed, kFeedDecimals, "");
    }
    text_ += piece;
    for (int a = 0; a < 3; ++a)
      if (Known(a) && !Stays(a)) {
        lastOut_.V[a] = position_.V[a];
        unreached_ &= ~(1u << a);
      }
    // A helix is written as the arc with its lead on the third axis, which
    // not every control takes: a closed comment on a line of its own says
    // so (on the move's line it would be part of the move).
    if (helical) {
      text_ += kCrLf;
      text_ += Quoted(";( ", in_.Texts->PartialConversion, source);
    }
  }

  // The bits of the record sets whose codes the rows say this output keeps
  // alone.
  static std::uint32_t KeptBits(std::span<const record_codes::CodeBit> codes, bool lathe) {
    std::uint32_t bits = 0;
    for (const record_codes::CodeBit& c : codes)
      if (CodeFateOf('G', c.Value, CodeOutput::Conversational, lathe) == CodeFate::Kept)
        bits |= c.Bit;
    return bits;
  }

  const WriterInput& in_;
  TextSink& sink_;
  LedgerHand ledger_;
  const std::uint32_t keptGCodes_ =
      KeptBits(record_codes::kGCodes, (in_.ReadOptions & ReaderOptionBits::Lathe) != 0);
  const std::uint32_t keptGCodes2_ =
      KeptBits(record_codes::kGCodes2, (in_.ReadOptions & ReaderOptionBits::Lathe) != 0);
  SourceBlockWords sourceWords_;          // the G-code block in hand
  bool named_ = false;                    // the block in hand is named for the user
  double lastShift_[3] = {0, 0, 0};       // the reading's shift of the origin, by axis
  double unwrittenShift_[3] = {0, 0, 0};  // ... of it, what a named lathe G92 moved
  bool dataInput_ = false;                // between G10 L50 and G11: blocks of control data
  int lastLine_ = 0;                      // the line of the record before
  bool startKnown_ = false;               // the output named where the move in hand starts
  bool speedWritten_ = false;             // its S word, if any, is said by a TOOL CALL
  double speedAfterCall_ = UnsetValue;    // the S the last TOOL CALL took from later
  double speedSaid_ = UnsetValue;         // the S the last TOOL CALL said
  const WriterLookAhead* ahead_ = nullptr;
  std::string text_;
  bool incremental_ = false;
  int plane_ = 17;
  int programUnits_ = 0;  // 20 or 21: the units of the head line
  int units_ = 0;         // the units in force
  bool unitsSwitched_ = false;
  double motionMode_ = kMotionBeforeAny;
  int compensation_ = CompNone;
  bool compensationChanged_ = false;
  double lastProgram_ = UnsetValue;
  bool called_ = false;  // a call was met: a label after it opens a subprogram
  double lastFeed_ = UnsetValue;
  AxisSix position_;
  AxisSix lastOut_;
  // The axes the program has given since the last change of work offset or
  // move in machine coordinates, and the work offset in force.
  std::uint32_t known_ = 0;
  // The axes whose program position only the control knows (after a
  // reference return, a move in machine coordinates, a change of work
  // offset, a block no output models) until a block gives them as
  // positions.
  std::uint32_t unplaced_ = 0;
  // The axes a named arc moves on, whose place the output has not given
  // again since: the output's tool is not where the source's stands.
  std::uint32_t unreached_ = 0;
  const ResolvedMove* move_ = nullptr;  // the walk's answer for the block in hand
  double workOffset_ = kFirstWorkOffset;
  double storedCentre_[3] = {0.0, 0.0, 0.0};
  SourceEcho echo_;
};

}  // namespace

void WriteConversational(const WriterInput& input, TextSink& sink) {
  ConversationalWriter(input, sink).Run();
}

}  // namespace corvelle::analysis
