#include "analysis/gcode_writer.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "analysis/record_walk.h"
#include "analysis/writer_words.h"
#include "ncmodel/arc_geometry.h"
#include "ncmodel/nc_word_tests.h"

namespace corvelle::analysis {
namespace {

constexpr int kCaseGCode = 1;
constexpr int kCaseAptCl = 2;
constexpr int kCaseConversational = 3;
constexpr double kAptPrint = 1.0;
constexpr double kAptInsert = 2.0;
constexpr std::size_t kKeywordLength = 7;  // "PPRINT " / "INSERT "

// Axis indices into AxisSix: X Y Z, then the centre I J K.
constexpr int kCentre = 3;

// Both marks of a conversational cycle's tool-axis move.
constexpr std::uint32_t kConvToolAxisMove =
    ContentFlagBits::Conversational | ContentFlagBits::ConvCycleRetract;

// A move before the program names a motion code is written as a feed: the
// written program must name one, and a feed is the safe guess.
constexpr double kMotionBeforeAny = 1;

class GCodeWriter {
 public:
  GCodeWriter(const WriterInput& in, TextSink& sink) : in_(in), sink_(sink) {
    for (double& v : last_.V) v = 0.0;
  }

  void Run() {
    std::string head = "( ";
    head += in_.Texts->ConvertedFrom;
    head += BracketParentheses(in_.SourceName);
    head += " )\r\n";
    if (!in_.Notice.empty()) head += "( " + BracketParentheses(in_.Notice) + " )\r\n";
    sink_.Write(head);
    WriterLookAhead own;
    ahead_ = &InputLookAhead(in_, own);
    WalkRecords(in_.Reading, in_.Records, WriterWalkerOptions(in_.ReadOptions),
                [&](const ResolvedMove& move, std::size_t index) { Record(move, index); });
  }

 private:
  bool Case(int c) const { return in_.ConversionCase == c; }

  void Record(const ResolvedMove& move, std::size_t index) {
    const CorvelleExportRecMemory& r = *move.Record;
    const SourceLines& src = *in_.Source;
    block_.clear();
    if (in_.Comments) {
      EchoSourceLines(src, lastQuoted_, r.Line, [&](std::string_view line) {
        std::string text = in_.Texts->InputBlockComment;
        text += BracketParentheses(line);
        text += " )\r\n";
        sink_.Write(text);
      });
    }
    if (Case(kCaseAptCl) && WroteAptPrint(r)) return;
    if (Case(kCaseAptCl)) {
      if (r.ContentFlags & ContentFlagBits::AuxFunction) AppendWord(block_, "M", r.OffsetNumber, 0);
      if (r.ContentFlags & ContentFlagBits::PrepFunction)
        AppendWord(block_, "G", r.OffsetNumber, 0);
    }

    // What the block means comes from the walk (whether it moves, the plane,
    // G91, the motion mode and the cycle in force); the words below write the
    // program's own modal codes as it gave them.
    bool motion = move.Moves;
    incremental_ = move.Incremental;
    arcPlane_ = move.Plane;
    motionCode_ = WrittenMotionMode(move, kMotionBeforeAny);
    const bool cycleWasInForce = inCycle_;
    inCycle_ = move.Cycle.Code != 0;
    const std::uint32_t g = r.GCodes;
    if ((g & GCodeBits::G90) && !Case(kCaseConversational)) block_ += "G90 ";
    if ((g & GCodeBits::G91) && !Case(kCaseConversational)) block_ += "G91 ";
    PlaneWord(g, GCodeBits::G17, 17);
    PlaneWord(g, GCodeBits::G18, 18);
    PlaneWord(g, GCodeBits::G19, 19);
    if (g & GCodeBits::G80) {
      ForgetCycle();
      for (double& v : last_.V) v = UnsetValue;
      block_ += "G80 ";
      motion = false;
    } else if (cycleWasInForce && !inCycle_) {
      // A motion code ended the cycle: the control forgets it as with G80.
      ForgetCycle();
    }
    if (g & GCodeBits::G98) block_ += "G98 ";
    if (g & GCodeBits::G99) block_ += "G99 ";
    if (r.GCodes2 & GCode2Bits::G20) block_ += "G20 ";
    if (r.GCodes2 & GCode2Bits::G21) block_ += "G21 ";
    if (g & GCodeBits::G54to59) {
      if (g & GCodeBits::G53) {
        block_ += "G53 ";
      } else if (r.WorkOffset >= 54 && r.WorkOffset <= 59 &&
                 r.WorkOffset == std::floor(r.WorkOffset)) {
        AppendWord(block_, "G", r.WorkOffset, 0);
      }
    }
    // The block names the cycle in force.
    const bool cycleBlock = inCycle_ && (g & (GCodeBits::G70to79 | GCodeBits::G81to89)) != 0;
    if (cycleBlock) {
      if (!Case(kCaseConversational) && !cycleWasInForce) {
        writtenF_ = writtenP_ = writtenQ_ = writtenL_ = UnsetValue;
        for (double& v : last_.V) v = 0.0;
      }
      cycleCode_ = move.Cycle.Code;
      cycleZ_ = r.CycleZ;
      if (cycleCode_ != writtenCycleCode_) {
        AppendWord(block_, "G", cycleCode_, 0);
        writtenCycleCode_ = cycleCode_;
      }
    }
    if ((g & GCodeBits::G28) && Case(kCaseAptCl)) {
      block_ += "G28 ";
      DatumAxes(r);
      motion = false;
    }
    if (g & GCodeBits::G92) {
      block_ += "G92 ";
      if (Case(kCaseAptCl)) {
        DatumAxes(r);
        motion = false;
      }
    }
    if (motion) {
      previous_ = current_;
      current_ = AxisSix::Of(r);
    }
    if (Case(kCaseConversational) && (motionCode_ == 0 || motionCode_ == 1)) {
      if ((r.ContentFlags & kConvToolAxisMove) == kConvToolAxisMove && r.Z != convZ_) {
        AppendWord(block_, "G1 Z", r.Z, in_.DecimalsOut);
        // The G1 stays in force on the control: a later rapid must say G0.
        writtenMotion_ = 1;
        motion = false;
        convZ_ = r.Z;
      }
      if (ahead_->UnconvertedCycleFollows(index)) motion = false;
    }
    if (motion && (motionCode_ == 0 || motionCode_ == 1)) StraightMove(r);
    if (motion && (motionCode_ == 2 || motionCode_ == 3)) {
      // An R arc too short for its chord has no centre to write about (the
      // reader keeps the last one): its block is copied as programmed.
      if (Case(kCaseGCode) && (r.Errors & ErrorBits::RadiusTooSmall)) {
        for (int a = 0; a < 3; ++a) last_.V[a] = current_.V[a];
      } else {
        ArcMove(r);
      }
    }
    FurtherWords(r, move.Cycle, cycleBlock);
    if (HasLetter(r, 'O')) {
      if (Case(kCaseGCode)) {
        std::string o;
        AppendWord(o, "O", r.SequenceNumber, 0);
        block_.insert(0, o);
      } else if (r.Subprogram != writtenO_) {
        std::string o;
        AppendWord(o, "O", r.Subprogram, 0);
        block_.insert(0, o);
        writtenO_ = r.Subprogram;
        dropN_ = true;
      }
    }
    const std::string_view line = src.Line(r.Line);
    if (Case(kCaseGCode) && (r.ContentFlags & ContentFlagBits::Comment)) {
      const std::size_t open = line.find('(');
      if (open != std::string_view::npos) block_.append(line.substr(open));
    }
    if (!Case(kCaseGCode)) {
      if (r.Errors & ErrorBits::UnreadableValue) {
        block_ = "( " + in_.Texts->NotConverted + BracketParentheses(line) + " ***********)";
      } else if (r.Errors & ErrorBits::EmptyDatumShift) {
        block_ += "(( " + in_.Texts->NotConverted + BracketParentheses(line) + " ***********)";
      }
    }
    Output(move);
  }

  // APT print statements: PPRINT text as a comment, INSERT text as it stands.
  bool WroteAptPrint(const CorvelleExportRecMemory& r) {
    if (!(r.ContentFlags & ContentFlagBits::PrintRecord)) return false;
    const std::string_view line = in_.Source->Line(r.Line);
    const bool print = r.OffsetNumber == kAptPrint;
    if (!print && r.OffsetNumber != kAptInsert) return false;
    const std::size_t at = line.find(print ? "PPRINT" : "INSERT");
    if (at == std::string_view::npos) return false;
    std::string rest(line.substr(0, at));
    if (at + kKeywordLength < line.size()) rest.append(line.substr(at + kKeywordLength));
    std::string text;
    if (print && !BlockStartsWithOneOf(in_.OutputContext, rest, " ")) {
      // The print text becomes a whole comment: closed, and unable to end
      // early on a parenthesis of its own.
      text = "(" + BracketParentheses(rest) + ")";
    } else {
      text = std::move(rest);
    }
    text += kCrLf;
    sink_.Write(text);
    return true;
  }

  void PlaneWord(std::uint32_t g, std::uint32_t bit, int plane) {
    if (!(g & bit)) return;
    if (plane != plane_) AppendWord(block_, "G", plane, 0);
    plane_ = plane;
  }

  void DatumAxes(const CorvelleExportRecMemory& r) {
    static constexpr char kAxis[3] = {'X', 'Y', 'Z'};
    const AxisSix v = AxisSix::Of(r);
    for (int a = 0; a < 3; ++a) {
      if (!HasLetter(r, kAxis[a])) continue;
      AppendWord(block_, std::string_view(&kAxis[a], 1), v.V[a], in_.DecimalsOut);
      last_.V[a] = v.V[a];
    }
  }

  // Conversational input: the writer's own G91/G90 from the reader's
  // incremental marks.
  std::string ConversationalMode(const CorvelleExportRecMemory& r) {
    std::string mode;
    if (!Case(kCaseConversational)) return mode;
    const bool marked = (r.Letters & (LetterBits::IncrementalX | LetterBits::IncrementalY |
                                      LetterBits::IncrementalZ)) != 0;
    const bool moves =
        current_.V[0] != last_.V[0] || current_.V[1] != last_.V[1] || current_.V[2] != last_.V[2];
    if (marked && moves) {
      if (!convIncremental_) mode = "G91 ";
      convIncremental_ = true;
    } else if (convIncremental_) {
      mode = "G90 ";
      convIncremental_ = false;
    }
    return mode;
  }

  void StraightMove(const CorvelleExportRecMemory& r) {
    block_ += ConversationalMode(r);
    const bool relative = convIncremental_ || (incremental_ && Case(kCaseAptCl));
    std::string words;
    bool moving = false;
    static constexpr std::string_view kAxis[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 2; ++a) {
      if (current_.V[a] == last_.V[a]) continue;
      AppendWord(words, kAxis[a], AxisValue(current_.V[a], last_.V[a], relative), in_.DecimalsOut);
      if (!inCycle_) moving = true;
    }
    if (inCycle_) {
      if (cycleZ_ != writtenCycleZ_) {
        AppendWord(words, "Z", cycleZ_, in_.DecimalsOut);
        writtenCycleZ_ = cycleZ_;
      }
    } else if (current_.V[2] != last_.V[2]) {
      AppendWord(words, "Z", AxisValue(current_.V[2], last_.V[2], relative), in_.DecimalsOut);
      moving = true;
      if (!IsUnset(pendingH_)) {
        AppendWord(words, "H", pendingH_, 0);
        words.insert(0, "G43 ");
        pendingH_ = UnsetValue;
      }
    }
    if (moving && !inCycle_ && motionCode_ != writtenMotion_) {
      block_.insert(0, motionCode_ == 0 ? "G0 " : "G1 ");
      writtenMotion_ = motionCode_;
    }
    block_ += words;
    for (int a = 0; a < 3; ++a) last_.V[a] = current_.V[a];
    (void)r;
  }

  // Where the arc starts on `axis`: the last written position, or the end of
  // the previous move where nothing was written since a G80.
  double StartOn(int axis) const {
    return IsUnset(last_.V[axis]) ? previous_.V[axis] : last_.V[axis];
  }

  void ArcMove(const CorvelleExportRecMemory& r) {
    const PlaneAxes axes = AxesOfPlane(arcPlane_);
    // A full circle ends where it starts on the plane's two axes; the third
    // (a helix's lead) does not matter.
    const bool fullCircle = current_.V[axes.First] == last_.V[axes.First] &&
                            current_.V[axes.Second] == last_.V[axes.Second];
    const std::string_view motionWord = motionCode_ == 2 ? "G2 " : "G3 ";
    const bool named = motionCode_ != writtenMotion_;
    if (named) {
      block_ += motionWord;
      writtenMotion_ = motionCode_;
    }
    block_ += ConversationalMode(r);
    const bool relative = convIncremental_ || incremental_;
    std::string words;
    static constexpr std::string_view kAxis[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
      if (current_.V[a] == last_.V[a]) continue;
      AppendWord(words, kAxis[a], AxisValue(current_.V[a], last_.V[a], relative), in_.DecimalsOut);
    }

    double radius = UnsetValue;
    bool centreWords = in_.OutputKind != kGCodeRadiusWords || fullCircle;
    if (!centreWords) {
      radius = SignedRadius(axes);
      // A radius that cannot be written (an unset centre on the plane) falls
      // back to centre words, which leave the unset coordinate out; so does
      // one that, as written, falls short of half the chord between the
      // written ends: a control refuses such a block.
      if (!std::isfinite(radius) || !RadiusSpansChord(radius, axes)) centreWords = true;
    }
    AxisSix written = last_;
    for (int a = 0; a < 3; ++a) written.V[a] = current_.V[a];
    // Absolute output keeps absolute centres for a full circle too: a control
    // reading absolute centres would put a relative one elsewhere.
    const bool relativeCentre = in_.OutputKind != kGCodeAbsoluteCentres;
    if (centreWords) {
      // A control takes a centre word the block leaves out as 0: every arc
      // block carries both centre words of its plane, changed or not.
      static constexpr std::string_view kCentreLetter[3] = {"I", "J", "K"};
      for (int a = 0; a < 3; ++a) {
        double c = current_.V[kCentre + a];
        if (!IsUnset(c) && relativeCentre) c -= StartOn(a);
        written.V[kCentre + a] = c;
        if (a == axes.First || a == axes.Second)
          AppendWord(words, kCentreLetter[a], c, in_.DecimalsOut);
      }
    } else {
      AppendWord(words, "R", radius, in_.DecimalsOut);
    }
    // An arc whose every word was left out (end where it starts, centre
    // unknown) still moves: its motion code keeps the block.
    if (words.empty() && !named) block_ += motionWord;
    block_ += words;
    last_ = written;
    arcWritten_ = true;
  }

  // The R word of the arc: its radius in the plane, negative for a sweep
  // above 180 degrees; G18's sense of rotation is the opposite of its X-Z
  // angles. Not finite when a centre coordinate on the plane is unset.
  double SignedRadius(const PlaneAxes& axes) const {
    const double c1 = current_.V[kCentre + axes.First];
    const double c2 = current_.V[kCentre + axes.Second];
    if (IsUnset(c1) || IsUnset(c2)) return std::nan("");
    const double radius = std::hypot(current_.V[axes.First] - c1, current_.V[axes.Second] - c2);
    const double start = VectorAngleDeg(StartOn(axes.First) - c1, StartOn(axes.Second) - c2);
    const double end = VectorAngleDeg(current_.V[axes.First] - c1, current_.V[axes.Second] - c2);
    double sweep = motionCode_ == 2 ? start - end : end - start;
    if (sweep <= 0) sweep += 360.0;
    bool negative = sweep > 180.0;
    if (arcPlane_ == 18) negative = !negative;
    return negative ? -radius : radius;
  }

  // The value a control reads from the word written for `v`.
  double AsWritten(double v) const {
    return std::strtod(FormatFixed(v, in_.DecimalsOut).c_str(), nullptr);
  }

  // Does the radius, as written, reach half the chord between the start and
  // end as written? (A tolerance far below the last written decimal keeps an
  // exact half circle.)
  bool RadiusSpansChord(double radius, const PlaneAxes& axes) const {
    const double d1 = AsWritten(current_.V[axes.First]) - AsWritten(StartOn(axes.First));
    const double d2 = AsWritten(current_.V[axes.Second]) - AsWritten(StartOn(axes.Second));
    constexpr double kSlack = 1e-9;
    return 2.0 * std::fabs(AsWritten(radius)) + kSlack >= std::hypot(d1, d2);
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
      // The R plane in force, written where the block gives it.
      if (HasLetter(r, 'R') && (cycleBlock || cycle.RPlane != writtenR_)) {
        AppendWord(block_, "R", cycle.RPlane, d);
        writtenR_ = cycle.RPlane;
      }
      if (cycleBlock) {
        CycleWord(r, 'Q', r.Q, writtenQ_, d);
        CycleWord(r, 'L', r.CycleL, writtenL_, 0);
        CycleWord(r, 'P', r.P, writtenP_, d);
      }
    }
    const std::uint32_t g = r.GCodes;
    const std::uint32_t m = r.MCodes;
    if ((g & GCodeBits::G4) && !IsUnset(r.P)) AppendWord(block_, "G4 P", r.P, 0);
    if (g & GCodeBits::G40) block_ += "G40 ";
    if (g & GCodeBits::G41) CompensationWord(r, "G41 ");
    if (g & GCodeBits::G42) CompensationWord(r, "G42 ");
    if (m & MCodeBits::M8) block_ += "M8 ";
    if (m & MCodeBits::M9) block_ += "M9 ";
    if (m & MCodeBits::M13) block_ += "M13 ";
    if (m & MCodeBits::M14) block_ += "M14 ";
    if (HasLetter(r, 'T')) AppendWord(block_, "T", r.Tool, 0);
    if (m & MCodeBits::M6) {
      block_ += "M6 ";
      if (Case(kCaseAptCl) && (r.ContentFlags & ContentFlagBits::HValue))
        pendingH_ = r.OffsetNumber;
    }
    if (m & MCodeBits::M3) block_ += "M3 ";
    if (m & MCodeBits::M4) block_ += "M4 ";
    if (m & MCodeBits::M5) block_ += "M5 ";
    if (m & MCodeBits::M98) {
      block_ += "M98 ";
      CallWord(r, 'P', r.P);
      CallWord(r, 'L', r.CycleL);
    }
    static constexpr struct {
      std::uint32_t Bit;
      std::string_view Word;
    } kLaterM[] = {{MCodeBits::M0, "M0 "},     {MCodeBits::M1, "M1 "},   {MCodeBits::M2, "M2 "},
                   {MCodeBits::M7, "M7 "},     {MCodeBits::M19, "M19 "}, {MCodeBits::M20, "M20 "},
                   {MCodeBits::M25, "M25 "},   {MCodeBits::M26, "M26 "}, {MCodeBits::M97, "M97 "},
                   {MCodeBits::M198, "M198 "}, {MCodeBits::M99, "M99 "}, {MCodeBits::M30, "M30 "}};
    for (const auto& w : kLaterM)
      if (m & w.Bit) block_ += w.Word;
    if (HasLetter(r, 'S')) AppendWord(block_, "S", r.Speed, 0, "");
    if (!IsUnset(r.Feed) && r.Feed != writtenF_) {
      AppendWord(block_, "F", r.Feed, d - 1);
      writtenF_ = r.Feed;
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
      if (arcWritten_) {
        arcWritten_ = false;
        if (!block_.empty()) {
          if (HasLetter(r, 'N')) {
            std::string n;
            AppendWord(n, "N", r.SequenceNumber, 0);
            block_.insert(0, n);
          }
          block_ += kCrLf;
          sink_.Write(block_);
        }
        lastCopied_ = r.Line;
        return;
      }
      const int count = in_.Source->LineCount();
      std::string copy;
      for (int n = lastCopied_ + 1; n <= r.Line && n <= count; ++n) {
        copy.append(in_.Source->Line(n));
        copy += kCrLf;
      }
      if (!copy.empty()) sink_.Write(copy);
      lastCopied_ = r.Line;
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
  const WriterLookAhead* ahead_ = nullptr;
  std::string block_;

  double motionCode_ = kMotionBeforeAny;
  double writtenMotion_ = UnsetValue;
  int plane_ = 17;     // the plane word last written
  int arcPlane_ = 17;  // the plane in force for the block in hand
  bool incremental_ = false;
  bool convIncremental_ = false;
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
  double convZ_ = 0.0;
  AxisSix last_;
  AxisSix current_;
  AxisSix previous_;
  bool arcWritten_ = false;
  bool dropN_ = false;
  int lastQuoted_ = 0;
  int lastCopied_ = 0;
};

}  // namespace

void WriteGCode(const WriterInput& input, TextSink& sink) { GCodeWriter(input, sink).Run(); }

}  // namespace corvelle::analysis
