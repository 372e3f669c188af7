#include "ncmodel/gcode_reader.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <string>

#include "ncmodel/arc_centre_scan.h"
#include "ncmodel/arc_geometry.h"
#include "ncmodel/block_lines.h"
#include "ncmodel/code_table.h"
#include "ncmodel/coordinate_rotation.h"
#include "ncmodel/dwell_time.h"
#include "ncmodel/lathe_corners.h"
#include "ncmodel/motion_record_sink.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

namespace {

using Rec = CorvelleExportRecMemory;
namespace RO = ReaderOptionBits;

constexpr std::uint32_t L(char c) { return LetterBits::Of(c); }

constexpr double kMacroCall = 65;       // G65
constexpr double kModalMacroCall = 66;  // G66
constexpr double kShiftCancel = 92.1;   // G92.1

// BlockFlags of a lathe's turning cycles, G70..G76.
constexpr std::uint32_t kTurningCycles = BlockFlagBits::G7x(70) | BlockFlagBits::G7x(71) |
                                         BlockFlagBits::G7x(72) | BlockFlagBits::G7x(73) |
                                         BlockFlagBits::G7x(74) | BlockFlagBits::G7x(75) |
                                         BlockFlagBits::G7x(76);

// The most holes one block's L count drills (a control takes up to 9999).
constexpr int kMaxHoleRepeats = 9999;

// The bits of the record that name one G code: GCodes (set A), GCodes2
// (set B) and the cycle bits of BlockFlags. Three words, not a record: the
// reader makes one for every G word of a program.
struct CodeBits {
  std::uint32_t GCodes = 0;
  std::uint32_t GCodes2 = 0;
  std::uint32_t BlockFlags = 0;
};

// The bits of G value `v`. A lathe knows no G68 or G69, and reads G50 as its
// coordinate setting (a mill's G92; the block's axis words decide, see
// Finish).
void SetGCodeBits(double v, CodeBits& r, bool lathe) {
  if (v >= 54.0 && v <= 59.0) r.GCodes |= GCodeBits::G54to59;
  if (v >= 70.0 && v <= 79.0) r.GCodes |= GCodeBits::G70to79;
  if (v >= 81.0 && v <= 89.0) r.GCodes |= GCodeBits::G81to89;
  if (v != std::trunc(v) || v < 0.0 || v > 99.0) return;
  const int n = static_cast<int>(v);
  if (n >= 70 && n <= 79) r.BlockFlags |= BlockFlagBits::G7x(n);
  if (n >= 81 && n <= 89) r.BlockFlags |= BlockFlagBits::G8x(n);
  using namespace GCodeBits;
  switch (n) {
    case 0:
      r.GCodes |= G0;
      break;
    case 1:
      r.GCodes |= G1;
      break;
    case 2:
      r.GCodes |= G2;
      break;
    case 3:
      r.GCodes |= G3;
      break;
    case 4:
      r.GCodes |= G4;
      break;
    case 10:
      r.GCodes |= G10;
      break;
    case 17:
      r.GCodes |= G17;
      break;
    case 18:
      r.GCodes |= G18;
      break;
    case 19:
      r.GCodes |= G19;
      break;
    case 20:
      r.GCodes2 |= GCode2Bits::G20;
      break;
    case 21:
      r.GCodes2 |= GCode2Bits::G21;
      break;
    case 28:
      r.GCodes |= G28;
      break;
    case 30:
      r.GCodes2 |= GCode2Bits::G30;
      break;
    case 40:
      r.GCodes |= G40;
      break;
    case 41:
      r.GCodes |= G41;
      break;
    case 42:
      r.GCodes |= G42;
      break;
    case 43:
      r.GCodes |= G43;
      break;
    case 44:
      r.GCodes |= G44;
      break;
    case 49:
      r.GCodes |= G49;
      break;
    case 52:
      r.GCodes |= G52;
      break;
    case 50:
      if (lathe) r.GCodes |= G92;
      break;
    case 53:
      r.GCodes |= G53;
      break;
    case 68:
      if (!lathe) r.GCodes2 |= GCode2Bits::G68;
      break;
    case 69:
      if (!lathe) r.GCodes2 |= GCode2Bits::G69;
      break;
    case 80:
      r.GCodes |= G80;
      break;
    case 90:
      r.GCodes |= G90;
      break;
    case 91:
      r.GCodes |= G91;
      break;
    case 92:
      r.GCodes |= G92;
      if (lathe) r.GCodes2 |= GCode2Bits::LatheG92;
      break;
    case 93:
      r.GCodes2 |= GCode2Bits::G93;
      break;
    case 94:
      r.GCodes |= G94;
      break;
    case 95:
      r.GCodes |= G95;
      break;
    case 96:
      r.GCodes |= G96;
      break;
    case 97:
      r.GCodes |= G97;
      break;
    case 98:
      r.GCodes |= G98;
      break;
    case 99:
      r.GCodes |= G99;
      break;
    default:
      break;
  }
}

std::uint32_t MCodeBitOf(double v) {
  using namespace MCodeBits;
  if (v != std::trunc(v) || v < 0.0 || v > 198.0) return 0;
  switch (static_cast<int>(v)) {
    case 0:
      return M0;
    case 1:
      return M1;
    case 2:
      return M2;
    case 3:
      return M3;
    case 4:
      return M4;
    case 5:
      return M5;
    case 6:
      return M6;
    case 7:
      return M7;
    case 8:
      return M8;
    case 9:
      return M9;
    case 13:
      return M13;
    case 14:
      return M14;
    case 19:
      return M19;
    case 20:
      return M20;
    case 25:
      return M25;
    case 26:
      return M26;
    case 30:
      return M30;
    case 97:
      return M97;
    case 98:
      return M98;
    case 99:
      return M99;
    case 198:
      return M198;
    default:
      return 0;
  }
}

// Marker lines left by the subprogram expansion, by their first characters.
std::uint32_t MarkerErrors(std::string_view block) {
  if (block.size() < kMarkerPrefixLength) return 0;
  const std::string_view head = block.substr(0, kMarkerPrefixLength);
  if (head == kMarkerCallsItself.substr(0, kMarkerPrefixLength))
    return ErrorBits::SubprogramCallsItself;
  if (head == kMarkerNotFound.substr(0, kMarkerPrefixLength)) return ErrorBits::SubprogramNotFound;
  if (head == kMarkerMaxLevel.substr(0, kMarkerPrefixLength)) return ErrorBits::SubprogramMaxLevel;
  if (head == kMarkerTooLarge.substr(0, kMarkerPrefixLength)) return ErrorBits::ExpansionTooLarge;
  return 0;
}

class GCodeReader {
 public:
  GCodeReader(const NcContext& context, const GCodeReadRequest& request, std::vector<Rec>& records)
      : context_(context), request_(request), records_(records), options_(request.Options) {
    axisScale_ = request.DecimalsAxis != 0 ? std::pow(10.0, request.DecimalsAxis) : 1.0;
    feedScale_ = request.DecimalsFeed != 0 ? std::pow(10.0, request.DecimalsFeed) : 1.0;
    plane_ = (options_ & RO::DefaultPlaneG18) ? 18 : 17;
    incremental_ = (options_ & RO::StartIncremental) != 0;
    lathe_ = (options_ & RO::Lathe) != 0;
    toolLetter_ = AsciiUpper(static_cast<unsigned char>(context.ChangeLetter(0)));
    toolNumber_ = context.ChangeNumber(0);
    rec_.Feed = rec_.Speed = rec_.Tool = UnsetValue;
    rec_.U = rec_.V = rec_.W = rec_.R = rec_.P = UnsetValue;
    rec_.CycleZ = rec_.CycleL = rec_.Q = rec_.WorkOffset = UnsetValue;
    rec_.OffsetNumber = rec_.Subprogram = UnsetValue;
  }

  void Run() {
    const std::size_t first = records_.size();
    std::string_view text = request_.Text;
    bool readTail = true;  // the text is read as if a line break followed it
    if (!(options_ & RO::ConversionMode) && (ContainsWordOutsideComments(text, "M98", context_) ||
                                             ContainsWordOutsideComments(text, "M97", context_) ||
                                             ContainsWordOutsideComments(text, "M198", context_))) {
      std::function<bool()> stillWanted;
      if (sink_ != nullptr) stillWanted = [this] { return sink_->StillWanted(); };
      ExpandSubprograms(text, expanded_, lineMap_, options_, context_, request_.MaxExpandedLines,
                        true, &subprogramMap_, request_.MaxExpandedBytes, stillWanted);
      // A reading given up during the expansion reads nothing of it.
      if (sink_ != nullptr && !sink_->StillWanted()) {
        sinkOpen_ = false;
        return;
      }
      text = expanded_;
      readTail = false;  // every expanded line ends in CR LF
      if (sink_ == nullptr) records_.reserve(first + lineMap_.size());
    } else if (sink_ == nullptr) {
      records_.reserve(first + CountBlocks(text, true));
    }
    if (!(options_ & RO::ArcCentreModeMask)) {
      const bool diameter = (options_ & (RO::DiameterX | RO::Lathe)) != 0;
      const int mode = DetectArcCenterMode(text, diameter, context_, readTail, ModalCentres());
      if (mode == ArcCentresRelative) options_ |= RO::ArcCentreRelative;
      if (mode == ArcCentresAbsolute) options_ |= RO::ArcCentreAbsolute;
    }
    text_ = text;
    ForEachBlock(text, readTail, [&](std::string_view block, std::size_t count) {
      Block(block, count);
      return sink_ == nullptr || HandOver(false);
    });
    if (sink_ != nullptr)
      HandOver(true);
    else if (rotationSeen_)
      ApplyCoordinateRotation(records_, first);
  }

  // Record-sink form: the records gather in the reader's own vector and go to
  // `sink` a chunk at a time.
  void SetSink(MotionRecordSink* sink) { sink_ = sink; }

 private:
  bool ArcMode() const { return mode_ == 2.0 || mode_ == 3.0; }
  // Do I, J, K words carry over to later arc blocks? (The automatic centre
  // mode may switch them off while reading.)
  bool ModalCentres() const { return request_.ModalCentreWords && !(options_ & RO::NonModalIJK); }

  // Hands the gathered records to the sink once a chunk is full (every one
  // at the end). Between blocks no record can change any more, save by the
  // rotation pass, which therefore runs on each chunk with its state kept.
  bool HandOver(bool atEnd) {
    if (!atEnd && records_.size() < kRecordSinkChunk) return true;
    if (!records_.empty()) ApplyCoordinateRotation(records_, 0, rotationState_);
    if (sinkOpen_ && !records_.empty())
      sinkOpen_ = sink_->TakeRecords(records_.data(), records_.size());
    records_.clear();
    return sinkOpen_;
  }

  void Block(std::string_view block, std::size_t count) {
    count_ = count;
    rec_.Line = lineMap_.empty() ? static_cast<std::int32_t>(count) : lineMap_[count - 1];
    rec_.Errors = rec_.Letters = rec_.MCodes = rec_.GCodes2 = rec_.GCodes = 0;
    rec_.ContentFlags = 0;
    rec_.BlockFlags = BlockFlagBits::NoOffsetMatch;
    rec_.SequenceNumber = UnsetValue;
    if (rec_.Line == request_.CaretLine) rec_.BlockFlags |= BlockFlagBits::CaretLine;
    if (rec_.Line == request_.SelectionFirstLine)
      rec_.BlockFlags |= BlockFlagBits::SelectionFirstLine;
    if (rec_.Line == request_.SelectionLastLine)
      rec_.BlockFlags |= BlockFlagBits::SelectionLastLine;
    dwell_ = false;
    g50_ = false;
    g92Word_ = false;
    pWord_ = false;
    callRepeat_ = UnsetValue;
    dWord_ = UnsetValue;
    radiusBefore_ = radius_;
    rArcBefore_ = rArc_;
    macroCall_ = false;
    before_ = rec_;
    cycleBefore_ = cycle_;
    hasX_ = hasY_ = hasZ_ = hasI_ = hasJ_ = hasK_ = false;
    radiusWord_ = seldom_ = cycleKWord_ = false;
    rec_.Errors |= MarkerErrors(block);

    ParseBlockWords(text_, OffsetIn(text_, block), context_, pb_);
    if (pb_.NumberTooLongFlag) rec_.Errors |= ErrorBits::NumberTooLong;
    if (pb_.BlockDeleteFlag) rec_.Letters |= LetterBits::BlockDelete;
    if (pb_.CommentFlag) rec_.ContentFlags |= ContentFlagBits::Comment;
    for (int w = 1; w <= pb_.WordCount; ++w) Word(w);
    Finish(block);
  }

  void Word(int w) {
    // A number no control takes is never used as a value.
    if (pb_.WordFlags[w] & NumberTooLong) return;
    const int letter = AsciiUpper(pb_.WordLetter[w]);
    const bool decimalPoint = (pb_.WordFlags[w] & DecimalPointSeen) != 0;
    double v = pb_.WordValue[w];
    const double written = v;  // before any decimals are assumed
    switch (letter) {
      case 'X':
      case 'Y':
      case 'Z':
      case 'I':
      case 'J':
      case 'K':
      case 'R':
      case 'U':
      case 'V':
      case 'W':
        if (request_.DecimalsAxis != 0 && !decimalPoint) {
          v /= axisScale_;
          pb_.WordValue[w] = v;
        }
        break;
      default:
        break;
    }
    const bool isTool = toolLetter_ != 0 && letter == toolLetter_;
    if (isTool && toolNumber_ == -1 && (pb_.WordFlags[w] & NoNumberFollows)) return;
    rec_.Letters = LetterMask('S', letter, rec_.Letters);

    switch (letter) {
      case 'G':
        GWord(v);
        break;
      case 'M':
        rec_.MCodes |= MCodeBitOf(v);
        break;
      case 'R':
        rec_.R = v;
        if (!cycle_ && ArcMode()) {
          radius_ = v;
          rArc_ = true;
          radiusWord_ = true;
          if (v == 0.0 && w > 1 && w < pb_.WordCount && AsciiUpper(pb_.WordLetter[w - 1]) == 'C' &&
              pb_.WordLetter[w + 1] == '=')
            radius_ = pb_.WordValue[w + 1];
        }
        break;
      case 'F':
        rec_.Feed = (request_.DecimalsFeed != 0 && !decimalPoint) ? v / feedScale_ : v;
        break;
      case 'D':
        dWord_ = v;
        if ((options_ & RO::ConversionMode) && (rec_.GCodes & (GCodeBits::G41 | GCodeBits::G42))) {
          rec_.OffsetNumber = v;
          rec_.ContentFlags |= ContentFlagBits::DValue;
        }
        break;
      case 'H':
        if ((options_ & RO::ConversionMode) && (rec_.GCodes & GCodeBits::G43)) {
          rec_.OffsetNumber = v;
          rec_.ContentFlags |= ContentFlagBits::HValue;
        }
        break;
      case 'S':
        rec_.Speed = v;
        if (g50_) rec_.BlockFlags |= BlockFlagBits::SpeedLimit;
        break;
      case 'O':
      case 'N':
        rec_.SequenceNumber = v;
        break;
      case 'P':
        rec_.P = v;
        pWord_ = true;
        pPoint_ = decimalPoint;
        break;
      case 'Q':
        rec_.Q = v;
        break;
      case 'U':
        if (lathe_ && dwell_) {
          DwellFrom(v, decimalPoint, 'U');
        } else {
          rec_.U = v;
        }
        break;
      case 'V':
        rec_.V = v;
        break;
      case 'W':
        rec_.W = v;
        break;
      case 'L':
        if (rec_.GCodes & (GCodeBits::G2 | GCodeBits::G3)) {
          radius_ = v;
          rArc_ = true;
          radiusWord_ = true;
        } else if (cycle_) {
          rec_.CycleL = v;
        } else {
          callRepeat_ = v;  // a subprogram call's count, once the block says M98
        }
        break;
      case 'Z':
        // The Z of a reference return or a G10 line names no hole depth.
        if (cycle_ && !(rec_.GCodes & (GCodeBits::G28 | GCodeBits::G10)) &&
            !(rec_.GCodes2 & GCode2Bits::NoMove))
          rec_.CycleZ = cycleZWord_ = v;
        break;
      case 'K':
        // A drilling cycle's K is how many times its hole is drilled, as L
        // is (K0: the cycle is defined, no hole here); see CycleRepeat.
        if (cycle_) {
          cycleK_ = written;
          cycleKWord_ = seldom_ = true;
        }
        break;
      default:
        break;
    }

    if (isTool) {
      if (toolNumber_ == -1) rec_.Tool = v;
      if (toolNumber_ < 0 || v == toolNumber_) rec_.BlockFlags |= BlockFlagBits::ToolChange;
    }
    // Only X is a diameter: a centre word, absolute or relative, is a true
    // value in a diameter program, as controls read it.
    if ((options_ & RO::DiameterX) && letter == 'X') v /= 2.0;
    bool axis = letter == 'X' || letter == 'Y' || letter == 'I' || letter == 'J' ||
                (letter == 'K' && !cycle_) || (letter == 'Z' && !cycle_);
    if (axis && dwell_) {
      if (letter == 'X') {
        DwellFrom(v, decimalPoint, 'X');
        axis = false;
      }
      dwell_ = false;
    }
    // After G28 or G30 the words name the reference return's via point;
    // after G10 they are offset values, after a code no output models its
    // arguments. None of them is where the tool stands.
    if (axis && (rec_.GCodes & GCodeBits::G10) && letter >= 'X' && letter <= 'Z')
      OffsetWord(letter, v);
    if (axis &&
        ((rec_.GCodes & (GCodeBits::G28 | GCodeBits::G10)) || (rec_.GCodes2 & GCode2Bits::NoMove)))
      axis = false;
    if (axis && (rec_.GCodes2 & GCode2Bits::G68)) {
      // Words of a G68 block give the rotation centre.
      if (letter == 'X' && plane_ < 19) rec_.RotationCentre1 = v;
      if (letter == 'Y' && plane_ == 17) rec_.RotationCentre2 = v;
      if (letter == 'Y' && plane_ == 19) rec_.RotationCentre1 = v;
      if (letter == 'Z' && plane_ > 17) rec_.RotationCentre2 = v;
      axis = false;
    }
    if (axis) {
      switch (letter) {
        case 'X':
          rec_.X = v;
          hasX_ = true;
          break;
        case 'Y':
          rec_.Y = v;
          hasY_ = true;
          break;
        case 'Z':
          rec_.Z = v;
          hasZ_ = true;
          break;
        case 'I':
          rec_.I = v;
          hasI_ = true;
          break;
        case 'J':
          rec_.J = v;
          hasJ_ = true;
          break;
        case 'K':
          rec_.K = v;
          hasK_ = true;
          break;
        default:
          break;
      }
      if (!decimalPoint && v != 0.0) rec_.Errors |= ErrorBits::NoDecimalPoint;
    }
    if (request_.OffsetTable != nullptr)
      rec_.BlockFlags = MatchWorkOffset(*request_.OffsetTable, letter, v, rec_.BlockFlags);
  }

  // A dwell time given by U (lathes) or X. The record holds it in seconds.
  void DwellFrom(double v, bool decimalPoint, char letter) {
    rec_.P = DwellSeconds(v, decimalPoint);
    rec_.Letters = (rec_.Letters & ~L(letter)) | L('P');
    dwell_ = false;
    pWord_ = false;
  }

  void GWord(double v) {
    CodeBits own;
    SetGCodeBits(v, own, lathe_);
    rec_.GCodes |= own.GCodes;
    rec_.GCodes2 |= own.GCodes2;
    rec_.BlockFlags |= own.BlockFlags;
    const CodeKind kind = GCodeKind(v, lathe_);
    TableBits(kind, v, own);
    // The motion codes are the table's G0..G3 alone: G1.01 is no code a
    // control runs, and no mode of the blocks after it. A motion code is
    // nothing else below: most G words of a program end here.
    if (kind == CodeKind::Motion && v >= 0.0 && v <= 3.0) {
      if (v == 0.0 || v == 1.0) cycle_ = false;
      if (v == 2.0 || v == 3.0) {
        cycle_ = false;
        rArc_ = false;
      }
      mode_ = v;
      if (lathe_) cycle_ = false;
      return;
    }
    if (v == kMacroCall || v == kModalMacroCall) macroCall_ = true;
    if (v == kShiftCancel) rec_.GCodes2 |= GCode2Bits::G92Cancel;
    if (v == 4.0) dwell_ = true;
    if (v == 90.0) incremental_ = false;
    if (v == 91.0 && !(options_ & RO::IgnoreG91)) incremental_ = true;
    // G90.1 and G91.1 name how the centre words are read from here on,
    // whatever the program's own reading was taken to be.
    const NamedCentreReading named = CentreReadingNamedBy(v);
    if (named != NamedCentreReading::None) centreWords_ = named;
    if (v >= 17.0 && v <= 19.0) plane_ = static_cast<int>(v);
    if (v == 50.0) g50_ = true;
    if (v == 92.0) g92Word_ = true;
    if (v >= 54.0 && v <= 59.0) rec_.WorkOffset = v;
    if (own.GCodes2 & GCode2Bits::G68) rotationSeen_ = true;
    if (own.GCodes2 & (GCode2Bits::G68 | GCode2Bits::G69)) seldom_ = true;
    if (v >= 81.0 && v <= 89.0) cycle_ = true;
    if (lathe_) cycle_ = false;
    if ((v == 73.0 && (options_ & RO::G73Cycle)) || (v == 74.0 && (options_ & RO::G74Cycle)) ||
        (v == 76.0 && (options_ & RO::G76Cycle)))
      cycle_ = true;
    if (v == 80.0) cycle_ = false;
    // On a mill G98 and G99 name the level each hole returns to (a lathe
    // reads them as feed modes).
    if (!lathe_ && v == 98.0) returnToR_ = false;
    if (!lathe_ && v == 99.0) returnToR_ = true;
  }

  // What the code table says of the code (`kind`), where the record has no
  // bit that names the code itself (`own`, the bits SetGCodeBits gave it): a
  // code no output models, or one whose axis words are no move.
  void TableBits(CodeKind kind, double v, const CodeBits& own) {
    if (kind == CodeKind::Unmodelled) {
      rec_.GCodes2 |= GCode2Bits::Unmodelled;
      seldom_ = true;
    } else if (kind == CodeKind::WordsNoMove) {
      seldom_ = true;
      if (own.GCodes == 0 && own.GCodes2 == 0) rec_.GCodes2 |= GCode2Bits::WordsNoMove;
    } else if (kind == CodeKind::Modal &&
               ((own.GCodes == 0 && own.GCodes2 == 0) || v != std::trunc(v))) {
      // (G54.1 shares the range bit of G54..G59.)
      rec_.GCodes2 |= GCode2Bits::OtherSetting;
    }
  }

  bool Corner(std::string_view block) {
    const std::uint32_t l = rec_.Letters;
    const bool xu = l & (L('X') | L('U'));
    const bool zw = l & (L('Z') | L('W'));
    const bool chamfer = (xu && (l & (L('K') | L('C')))) || (zw && (l & (L('I') | L('C'))));
    const bool rounding = (xu || zw) && (l & L('R'));
    ArcPoint at{pos_.X, pos_.Y, pos_.Z};
    const std::size_t before = records_.size();
    bool done = false;
    if (chamfer)
      done = InsertCornerMoves(CornerChamfer, block, rec_, records_, incremental_,
                               request_.DecimalsAxis, options_, at, context_);
    if (!done && rounding)
      done = InsertCornerMoves(CornerRounding, block, rec_, records_, incremental_,
                               request_.DecimalsAxis, options_, at, context_);
    if (!done || records_.size() == before) return false;
    CornerKeepsBlockCodes(before);
    if (!IsUnset(at.X)) pos_.X = at.X;
    if (!IsUnset(at.Y)) pos_.Y = at.Y;
    if (!IsUnset(at.Z)) pos_.Z = at.Z;
    // The next arc starts where the corner left the tool.
    arcStart_ = pos_;
    rec_ = records_.back();
    ++rec_.Index;
    return true;
  }

  // The corner's moves replace the block's own record, but not what the
  // block asks besides: its M codes, tool and speed words go with the first
  // move (a tool change or a spindle start comes before the cut), an end or
  // return of the program with the last, where the machine stops.
  void CornerKeepsBlockCodes(std::size_t first) {
    constexpr std::uint32_t kEnds = MCodeBits::M2 | MCodeBits::M30 | MCodeBits::M99;
    Rec& opening = records_[first];
    opening.MCodes |= rec_.MCodes & ~kEnds;
    opening.Letters |= rec_.Letters & (L('M') | L('T') | L('S'));
    opening.BlockFlags |= rec_.BlockFlags & BlockFlagBits::ToolChange;
    records_.back().MCodes |= rec_.MCodes & kEnds;
    if (rec_.MCodes & kEnds) records_.back().Letters |= L('M');
  }

  // Subprogram numbers from the calls and returns of an unexpanded text.
  void Nesting() {
    rec_.Subprogram = subprogram_;
    if ((rec_.MCodes & (MCodeBits::M98 | MCodeBits::M97)) && (rec_.Letters & L('P'))) {
      stack_.push_back(subprogram_);
      subprogram_ = rec_.P;
    }
    if (rec_.MCodes & MCodeBits::M99) {
      if (stack_.empty()) {
        subprogram_ = UnsetValue;
      } else {
        subprogram_ = stack_.back();
        stack_.pop_back();
      }
    }
  }

  void Finish(std::string_view block) {
    // 1. Subprogram nesting. After expansion the expander knows which
    // subprogram runs each line (repeat passes and failed calls included);
    // otherwise the calls and returns of the text tell.
    if (!subprogramMap_.empty()) {
      const std::int32_t n = subprogramMap_[count_ - 1];
      rec_.Subprogram = n < 0 ? UnsetValue : n;
    } else {
      Nesting();
    }

    // A dwell's P (G4, or the stop at the bottom of a drilling cycle) is read
    // as every other dwell word is: the record holds seconds.
    const bool call = (rec_.MCodes & (MCodeBits::M98 | MCodeBits::M97 | MCodeBits::M198)) != 0;
    if (pWord_ && !call && ((rec_.GCodes & GCodeBits::G4) || cycle_))
      rec_.P = DwellSeconds(rec_.P, pPoint_);
    // G96 S200 D3000: D is the top spindle speed, not an offset.
    if ((rec_.GCodes & GCodeBits::G96) && !IsUnset(dWord_) &&
        !(rec_.ContentFlags & ContentFlagBits::DValue)) {
      rec_.OffsetNumber = dWord_;
      rec_.ContentFlags |= ContentFlagBits::TopSpindleSpeed;
    }
    // M98 P100 L3 runs the subprogram three times: the count goes with the
    // call.
    if (call && !IsUnset(callRepeat_)) rec_.CycleL = callRepeat_;

    // The R of a G68 block is its angle, never an arc radius for the blocks
    // that follow; and the block itself is no arc.
    const bool rotation = (rec_.GCodes2 & GCode2Bits::G68) != 0;
    // Nor is the R of a block whose words are no move (a macro call's
    // argument, a reference return's, offset data).
    if (rotation || (rec_.GCodes2 & GCode2Bits::NoMove) ||
        (seldom_ && (rec_.GCodes & GCodeBits::G10))) {
      radius_ = radiusBefore_;
      rArc_ = rArcBefore_;
    }

    if (macroCall_) MacroArguments();

    // A lathe's G50 with axis words sets coordinates, as a mill's G92 does;
    // without them it sets the top spindle speed.
    constexpr std::uint32_t kLatheAxes = L('X') | L('Z');
    if (lathe_ && g50_ && !(rec_.Letters & kLatheAxes) && !g92Word_) rec_.GCodes &= ~GCodeBits::G92;
    if (seldom_) {
      if (rec_.GCodes & GCodeBits::G10) OffsetData();
      ChangeFrame();
      CycleRepeat();
      UnmodelledInPlace();
    }

    // 2. Motion.
    const bool motion = IsMotionRecord(rec_, mode_, (options_ & RO::IncrementalUVW) != 0);
    Cycle(motion);

    // 3. Lathe corners replace the block's own record.
    if (lathe_ && motion && mode_ == 1.0 && Corner(block)) return;

    if (motion) {
      // 4. Position. G53 words are machine positions, never increments.
      const ArcPoint before = pos_;
      if (!incremental_ || (rec_.GCodes & GCodeBits::G53)) {
        if (hasX_) pos_.X = rec_.X;
        if (hasY_) pos_.Y = rec_.Y;
        if (hasZ_) pos_.Z = rec_.Z;
        const std::uint32_t uvw = rec_.Letters & (L('U') | L('V') | L('W'));
        if ((options_ & RO::IncrementalUVW) && uvw &&
            !(rec_.GCodes & (GCodeBits::G70to79 | GCodeBits::G81to89))) {
          // U moves X in X's own units: a diameter with diameter programming.
          if (uvw & L('U')) pos_.X += (options_ & RO::DiameterX) ? rec_.U / 2.0 : rec_.U;
          if (uvw & L('V')) pos_.Y += rec_.V;
          if (uvw & L('W')) pos_.Z += rec_.W;
          rec_.X = pos_.X;
          rec_.Y = pos_.Y;
          rec_.Z = pos_.Z;
        }
      } else if (!(rec_.GCodes & GCodeBits::G28)) {
        if (hasX_) pos_.X += rec_.X;
        if (hasY_) pos_.Y += rec_.Y;
        rec_.X = pos_.X;
        rec_.Y = pos_.Y;
        if (!cycle_) {
          if (hasZ_) pos_.Z += rec_.Z;
          rec_.Z = pos_.Z;
        }
      }
      if (hasI_) modalI_ = rec_.I;
      if (hasJ_) modalJ_ = rec_.J;
      if (hasK_) modalK_ = rec_.K;
      // A centre word ends the radius reading as a radius word starts it:
      // `G2 X10 R5` then `X10 I5 J0` is a circle about its centre, not a
      // second R arc with start = end.
      if ((hasI_ || hasJ_ || hasK_) && !radiusWord_) rArc_ = false;

      // 5. Arc centre. A drilling cycle block left in G2/G3 mode is a hole,
      // not an arc: it gets no centre (and no arc error marks).
      // A G53 block without a motion code of its own is a straight move
      // in machine coordinates, whatever motion is modal: no arc.
      const bool machineMove = (rec_.GCodes & GCodeBits::G53) && !(rec_.GCodes & GCodeBits::Motion);
      if (ArcMode() && !cycle_ && !rotation && !machineMove) ArcCentre();
      // 5a. The holes a drilling cycle's L (or K) count repeats.
      if (cycle_ && ((rec_.Letters & L('L')) || CycleCountedByK())) RepeatHoles(before);
    } else if (rec_.GCodes & GCodeBits::G52) {
      LocalOffset();
    } else {
      // A block that sets coordinates without moving (G92, G53 without a
      // motion word) keeps its axis words in the record; the position
      // follows them, so the next record starts where this one says the
      // tool is, and every arc starts at the previous record's end point.
      if (hasX_) pos_.X = rec_.X;
      if (hasY_) pos_.Y = rec_.Y;
      if (hasZ_) pos_.Z = rec_.Z;
    }

    // 6, 7.
    arcStart_ = pos_;
    records_.push_back(rec_);
    ++rec_.Index;
    // A lathe's top spindle speed (G50 S) is no speed the spindle turns at:
    // the blocks after it keep the speed before it.
    if (rec_.BlockFlags & BlockFlagBits::SpeedLimit) rec_.Speed = before_.Speed;
    // A count of none (K0, L0) is its block's own: a cycle block after it
    // that gives no count drills its hole.
    if (rec_.CycleL == 0.0) rec_.CycleL = UnsetValue;
    if (offsetData_) {
      // The offset values and the L of a G10 record are its own: the
      // blocks after it carry the tool's position and the cycle's L.
      rec_.U = before_.U;
      rec_.V = before_.V;
      rec_.W = before_.W;
      rec_.CycleL = cycleLBefore_;
      offsetData_ = false;
    }
    for (int k = 1; k < holeRepeats_; ++k) RepeatedHole();
    holeRepeats_ = 0;
    // The G52 record keeps its offset words; the blocks after it carry the
    // tool's position in the new local coordinates.
    if (rec_.GCodes & GCodeBits::G52) {
      if (hasX_) rec_.X = pos_.X;
      if (hasY_) rec_.Y = pos_.Y;
      if (hasZ_) rec_.Z = pos_.Z;
    }
  }

  // K in a drilling cycle's block counts its holes as L does. Where the
  // block gives I or J too, they and K are the depths of the pecks some
  // controls take (G73 and G83 with I, J, K), no count.
  void CycleRepeat() {
    if (CycleCountedByK()) rec_.CycleL = cycleK_;
  }
  bool CycleCountedByK() const { return cycleKWord_ && !(rec_.Letters & (L('I') | L('J'))); }

  // A code no output models names the block for the drawing and the
  // estimate. Given without a place or a call (a mode or a setting: G61.1,
  // G05 P10000, G43.4 H1), it leaves every move of the program where it
  // is: the drawing and the estimate have them all and say they ran without
  // it. A G10 offset's rotation (R) is such a setting too: the offset is
  // set, the rotation is not modelled.
  void UnmodelledInPlace() {
    constexpr std::uint32_t kPlaces = L('X') | L('Y') | L('Z') | L('U') | L('V') | L('W') | L('A') |
                                      L('B') | L('C') | L('I') | L('J') | L('K') | L('R');
    constexpr double kValues = 2;
    constexpr double kHere = 20;
    const bool offsetRotation = (rec_.GCodes & GCodeBits::G10) && (rec_.Letters & L('R')) &&
                                (rec_.CycleL == kValues || rec_.CycleL == kHere);
    if (offsetRotation) {
      rec_.GCodes2 |= GCode2Bits::Unmodelled | GCode2Bits::UnmodelledInPlace;
      return;
    }
    if ((rec_.GCodes2 & GCode2Bits::Unmodelled) && !macroCall_ && !(rec_.Letters & kPlaces))
      rec_.GCodes2 |= GCode2Bits::UnmodelledInPlace;
    // A lathe's turning cycle (G70..G76) ends where it started: its words
    // are the cycle's data, and every move after it runs from that place.
    if (lathe_ && (rec_.BlockFlags & kTurningCycles)) rec_.GCodes2 |= GCode2Bits::UnmodelledInPlace;
  }

  // G68 and G69 change the frame the blocks' words are read in; the tool
  // stays where it is. The records hold positions in the words' frame (the
  // rotation pass turns those of the rotated blocks afterwards), so the
  // tool's place is taken into the new frame: after G69 a block that names
  // only Z lifts the tool where the rotated moves left it, and the first
  // move after G68 runs from where the tool stands.
  void ChangeFrame() {
    const bool rotate = (rec_.GCodes2 & GCode2Bits::G68) != 0;
    if (!rotate && !(rec_.GCodes2 & GCode2Bits::G69)) return;
    const PlaneAxes ax = AxesOfPlane(plane_);
    ArcPoint at = pos_;
    if (frame_.On)
      RotateAboutCentre(at[ax.First], at[ax.Second], frame_.C1, frame_.C2, frame_.Angle);
    // A G68 without an angle of its own turns nothing (the rotation pass
    // marks it).
    frame_.On = rotate && (rec_.Letters & L('R')) != 0;
    if (frame_.On) {
      frame_ = {true, rec_.R, rec_.RotationCentre1, rec_.RotationCentre2};
      RotateAboutCentre(at[ax.First], at[ax.Second], frame_.C1, frame_.C2, -frame_.Angle);
    }
    pos_ = at;
    arcStart_ = at;
    // The axes the block does not give carry the new place.
    if (!hasX_) rec_.X = at.X;
    if (!hasY_) rec_.Y = at.Y;
    if (!hasZ_) rec_.Z = at.Z;
  }

  // Every word of a macro call (G65, G66) but its P and L is an argument
  // of the macro: no feed, speed, tool or M function of the program.
  void MacroArguments() {
    constexpr std::uint32_t kCallWords = L('G') | L('N') | L('O') | L('P') | L('L');
    rec_.Letters &= kCallWords | LetterBits::BlockDelete;
    rec_.MCodes = 0;
    rec_.BlockFlags &= ~BlockFlagBits::ToolChange;
    rec_.Feed = before_.Feed;
    rec_.Speed = before_.Speed;
    rec_.Tool = before_.Tool;
    rec_.Q = before_.Q;
    rec_.R = before_.R;
    rec_.OffsetNumber = before_.OffsetNumber;
    rec_.U = before_.U;
    rec_.V = before_.V;
    rec_.W = before_.W;
    rec_.ContentFlags &= ~(ContentFlagBits::DValue | ContentFlagBits::HValue);
  }

  // A G10 block's axis words are offset values, never the tool's position:
  // its record holds them in U, V, W for X, Y, Z (the letters X, Y, Z say
  // which it gives), and its X, Y, Z stay where the tool stands.
  void OffsetWord(int letter, double v) {
    offsetData_ = true;
    if (letter == 'X') rec_.U = v;
    if (letter == 'Y') rec_.V = v;
    if (letter == 'Z') rec_.W = v;
  }

  // G10 L2 / L20 P1..P6 set the values of G54..G59: the record carries its
  // L in CycleL and the offset-table entry of the work offset it sets in
  // the match bits, so that a drawing moves that offset as the program does.
  void OffsetData() {
    offsetData_ = true;
    cycleLBefore_ = rec_.CycleL;
    rec_.CycleL = callRepeat_;
    rec_.BlockFlags |= BlockFlagBits::NoOffsetMatch;
    constexpr double kFirstWorkOffset = 54;
    constexpr double kHere = 20;
    const double p = rec_.P;
    if (!pWord_ || p != std::trunc(p) || p < 0 || p > 6) return;
    // L20 of the offset in force (P0 names it too) makes the tool's place
    // the given coordinates: the blocks after it count from there.
    const double inForce = IsUnset(rec_.WorkOffset) ? kFirstWorkOffset : rec_.WorkOffset;
    if (callRepeat_ == kHere && (p == 0 || kFirstWorkOffset - 1 + p == inForce)) {
      const double words[3] = {rec_.U, rec_.V, rec_.W};
      const bool given[3] = {(rec_.Letters & L('X')) != 0, (rec_.Letters & L('Y')) != 0,
                             (rec_.Letters & L('Z')) != 0};
      for (int a = 0; a < 3; ++a)
        if (given[a] && !IsUnset(words[a])) pos_[a] = words[a];
      rec_.X = pos_.X;
      rec_.Y = pos_.Y;
      rec_.Z = pos_.Z;
    }
    if (request_.OffsetTable == nullptr || p == 0) return;
    rec_.BlockFlags =
        MatchWorkOffset(*request_.OffsetTable, 'G', kFirstWorkOffset - 1 + p, rec_.BlockFlags);
  }

  // L n on a block of a drilling cycle drills its hole n times: in G91 each
  // at the block's increments from the one before, in G90 at the same
  // place. The block's record is the first hole and keeps its L; the others
  // follow it as records of their own, and the position is the last hole's.
  void RepeatHoles(const ArcPoint& before) {
    const double count = rec_.CycleL;
    if (IsUnset(count) || !(count >= 2.0)) return;
    holeRepeats_ = static_cast<int>(std::min(count, static_cast<double>(kMaxHoleRepeats)));
    for (int a = 0; a < 3; ++a) holeStep_[a] = incremental_ ? pos_[a] - before[a] : 0.0;
  }

  void RepeatedHole() {
    Rec hole = rec_;
    constexpr std::uint32_t kPosition = L('X') | L('Y') | L('Z');
    hole.GCodes = hole.GCodes2 = hole.MCodes = hole.Errors = 0;
    hole.Letters = rec_.Letters & kPosition;
    hole.BlockFlags = BlockFlagBits::NoOffsetMatch;
    hole.ContentFlags = ContentFlagBits::RepeatedHole;
    hole.SequenceNumber = hole.CycleL = UnsetValue;
    for (int a = 0; a < 3; ++a) pos_[a] += holeStep_[a];
    hole.X = rec_.X = pos_.X;
    hole.Y = rec_.Y = pos_.Y;
    arcStart_ = pos_;
    records_.push_back(hole);
    ++rec_.Index;
  }

  // G52: the words place the local origin. The tool does not move, so its
  // position in the program's coordinates changes by the origin's change.
  void LocalOffset() {
    const bool given[3] = {hasX_, hasY_, hasZ_};
    const double words[3] = {rec_.X, rec_.Y, rec_.Z};
    for (int a = 0; a < 3; ++a) {
      if (!given[a]) continue;
      pos_[a] -= words[a] - localOffset_[a];
      localOffset_[a] = words[a];
    }
  }

  // Drilling cycles: the R plane, the bottom and the level each hole leaves
  // the tool at. While a cycle is in force the blocks keep the initial level
  // (where the tool stood when the cycle began) as their Z: the level the
  // holes start from with G98. Once a motion code or G80 ends it, the tool
  // stands where the last hole left it: at the R plane after G99. A block
  // without a Z word then carries that level, so the next move is drawn and
  // timed from there, as a control runs it.
  void Cycle(bool motion) {
    if (cycle_) CycleLevels();
    const bool drills =
        motion && cycle_ &&
        !((rec_.GCodes & (GCodeBits::G70to79 | GCodeBits::G81to89)) && rec_.CycleL == 0.0);
    if (drills) {
      leftAtRPlane_ = returnToR_ && !IsUnset(rPlane_);
      leftAt_ = rPlane_;
    }
    if (cycle_) return;
    if (cycleBefore_ && leftAtRPlane_) {
      pos_.Z = leftAt_;
      arcStart_.Z = pos_.Z;
      if (!hasZ_) rec_.Z = pos_.Z;
    }
    // The hole data end with their cycle: a later cycle names its own R.
    leftAtRPlane_ = false;
    rPlane_ = cycleRWord_ = UnsetValue;
  }

  // The record holds a hole's R plane (R) and bottom (CycleZ) as levels.
  // In G90 the R and Z words are those levels. In G91, as a control reads
  // them, R is the distance of the R plane from the initial level and Z
  // that of the bottom from the R plane (from the initial level without
  // an R). Each block reads the words in force in its own mode: a cycle
  // begun in G90 and carried on in G91 takes them as distances from there
  // on, and the other way round. The words of a block whose R and Z are
  // no hole's (offset data, a rotation, a macro call's arguments) leave
  // the levels as they were.
  void CycleLevels() {
    const bool rWord = (rec_.Letters & L('R')) != 0;
    // A block that gives no R in G90, where the record holds the levels
    // read in G90, leaves them as they stand (most cycles run so).
    if (!rWord && !incremental_ && !levelsStale_) return;
    if ((rec_.GCodes & GCodeBits::G10) || (rec_.GCodes2 & (GCode2Bits::G68 | GCode2Bits::NoMove))) {
      levelsStale_ = levelsStale_ || rWord;
      return;
    }
    levelsStale_ = incremental_;
    if (rWord && !IsUnset(rec_.R)) cycleRWord_ = rec_.R;
    // (The reader keeps the tool at the initial level while the cycle is
    // in force.)
    const double initial = pos_.Z;
    if (!IsUnset(cycleRWord_)) rPlane_ = incremental_ ? initial + cycleRWord_ : cycleRWord_;
    if (!IsUnset(rPlane_)) rec_.R = rPlane_;
    if (IsUnset(cycleZWord_)) return;
    const double from = IsUnset(rPlane_) ? initial : rPlane_;
    rec_.CycleZ = incremental_ ? from + cycleZWord_ : cycleZWord_;
  }

  // The record's centre field of an axis: 0 I, 1 J, 2 K.
  double& CentreField(int axis) { return axis == 0 ? rec_.I : axis == 1 ? rec_.J : rec_.K; }

  void ArcCentre() {
    if (!ModalCentres()) {
      if (!hasI_) modalI_ = 0.0;
      if (!hasJ_) modalJ_ = 0.0;
      if (!hasK_) modalK_ = 0.0;
    }
    if (rArc_) {
      double r = radius_;
      if ((mode_ == 3.0 && plane_ == 17) || (mode_ == 2.0 && plane_ == 18) ||
          (mode_ == 3.0 && plane_ == 19))
        r = -r;
      const PlaneAxes ax = AxesOfPlane(plane_);
      const double a1 = arcStart_[ax.First], b1 = arcStart_[ax.Second];
      const double a2 = pos_[ax.First], b2 = pos_[ax.Second];
      const bool found = ArcCenterFromRadius(a1, b1, a2, b2, r, centreA_, centreB_);
      const bool fullCircle = ArcEndsMeet(a1, b1, a2, b2);
      if (r == 0.0) rec_.Errors |= ErrorBits::ZeroRadius;
      if (fullCircle) rec_.Errors |= ErrorBits::RadiusFullCircle;
      if (!found && r != 0.0 && !fullCircle) rec_.Errors |= ErrorBits::RadiusTooSmall;
      CentreField(ax.First) = centreA_;
      CentreField(ax.Second) = centreB_;
      CentreField(ax.Third) = pos_[ax.Third];
      return;
    }
    // Absolute centres stay absolute under G91, as a control that reads
    // absolute centres takes them; otherwise G91 centres are relative.
    bool relative = (options_ & (RO::ArcCentreRelative | RO::ArcCentreRelativeInverse)) ||
                    (incremental_ && !(options_ & RO::ArcCentreAbsolute));
    if (centreWords_ != NamedCentreReading::None) {
      relative = centreWords_ == NamedCentreReading::Relative;
    } else if (!relative && !(options_ & RO::ArcCentreAbsolute)) {
      // Absolute only where that reading fits and the relative one does not.
      const ArcPoint words{modalI_, modalJ_, modalK_};
      const CentreWordReading reading = JudgeCentreWords(arcStart_, pos_, words, words, plane_);
      relative = reading != CentreWordReading::Absolute;
      const bool absoluteFails =
          reading == CentreWordReading::Relative || reading == CentreWordReading::Neither;
      if (absoluteFails && ++misses_ == 4) options_ |= RO::ArcCentreRelative | RO::NonModalIJK;
    }
    if (relative) {
      // The "relative inverse" setting is a sign convention of relative
      // centres: it is applied here, once G90.1 / G91.1 and the program's
      // own reading have said how the words are read, never to an absolute
      // centre.
      const double sign = (options_ & RO::ArcCentreRelativeInverse) ? -1.0 : 1.0;
      rec_.I = sign * modalI_ + arcStart_.X;
      rec_.J = sign * modalJ_ + arcStart_.Y;
      rec_.K = sign * modalK_ + arcStart_.Z;
    } else {
      const PlaneAxes ax = AxesOfPlane(plane_);
      const ArcPoint modal{modalI_, modalJ_, modalK_};
      CentreField(ax.First) = modal[ax.First];
      CentreField(ax.Second) = modal[ax.Second];
      rec_.ContentFlags |= ContentFlagBits::AbsoluteCentre;
    }
  }

  const NcContext& context_;
  const GCodeReadRequest& request_;
  std::vector<Rec>& records_;
  ReaderOptions options_;
  std::vector<std::int32_t> lineMap_;
  std::vector<std::int32_t> subprogramMap_;
  std::size_t count_ = 0;  // 1-based number of the block being read
  std::string expanded_;   // the text with its subprogram calls expanded
  std::string_view text_;  // the text being read: the request's or expanded_
  ParsedBlockRecord pb_;
  Rec rec_;

  double axisScale_ = 1.0;
  double feedScale_ = 1.0;
  int toolLetter_ = 0;
  int toolNumber_ = -1;
  bool lathe_ = false;

  ArcPoint pos_;
  ArcPoint arcStart_;
  double modalI_ = 0.0, modalJ_ = 0.0, modalK_ = 0.0;
  double mode_ = UnsetValue;
  int plane_ = 17;
  bool incremental_ = false;
  bool cycle_ = false;
  bool returnToR_ = false;          // G99 in force (mill)
  double rPlane_ = UnsetValue;      // the R plane of the cycle in force (a level)
  double cycleRWord_ = UnsetValue;  // the last R word of the cycle in force
  double cycleZWord_ = UnsetValue;  // the last Z word of a drilling cycle
  // The record's R and CycleZ may not be the levels in G90: read in G91,
  // or an R given by a block whose words are no hole's.
  bool levelsStale_ = false;
  bool leftAtRPlane_ = false;   // the last hole of the cycle in force left the tool at R
  double leftAt_ = UnsetValue;  // ... that hole's R plane (a G90 after it reads R anew)
  double localOffset_[3] = {0.0, 0.0, 0.0};  // the G52 words in force
  bool rArc_ = false;
  double radius_ = 0.0;
  double centreA_ = 0.0, centreB_ = 0.0;
  double subprogram_ = UnsetValue;
  std::vector<double> stack_;
  int misses_ = 0;
  NamedCentreReading centreWords_ = NamedCentreReading::None;  // set by G90.1 / G91.1
  bool rotationSeen_ = false;
  // The rotation in force (G68 up to G69): angle and centre on the plane.
  struct Frame {
    bool On = false;
    double Angle = 0.0, C1 = 0.0, C2 = 0.0;
  } frame_;
  MotionRecordSink* sink_ = nullptr;
  bool sinkOpen_ = true;
  CoordinateRotationState rotationState_;

  // Per block.
  bool dwell_ = false;
  bool g50_ = false;
  bool g92Word_ = false;              // the block's own G92 (a lathe's G50 sets the bit too)
  bool macroCall_ = false;            // G65 / G66: the words are arguments
  Rec before_;                        // the record as the block before left it
  bool offsetData_ = false;           // a G10 block's words are in the record
  double cycleLBefore_ = UnsetValue;  // the CycleL the blocks before carried
  double radiusBefore_ = 0.0;
  bool rArcBefore_ = false;
  bool cycleBefore_ = false;
  bool hasX_ = false, hasY_ = false, hasZ_ = false;
  bool hasI_ = false, hasJ_ = false, hasK_ = false;
  int holeRepeats_ = 0;                   // holes the block drills (its L count)
  double holeStep_[3] = {0.0, 0.0, 0.0};  // from one of them to the next
  bool radiusWord_ = false;               // an R (or L) word set the arc's radius
  bool pWord_ = false;                    // the block has a P word of its own
  bool pPoint_ = false;                   // ... written with a decimal point
  double callRepeat_ = UnsetValue;        // L outside an arc or a drilling cycle
  double dWord_ = UnsetValue;             // the block's last D word
  double cycleK_ = 0.0;                   // a K word while a drilling cycle is in force,
  bool cycleKWord_ = false;               // ... given in the block
  // The block holds a word few programs give (offset data, a code whose
  // words are no move, one no output models, G68, G69, a cycle's K): the
  // steps for those run.
  bool seldom_ = false;
};

// An APT CL document handed on to its own reader, matched against the same
// offset table.
AptReaderOptions AptHandOffOptions(const GCodeReadRequest& request) {
  AptReaderOptions options;
  options.OffsetTable = request.OffsetTable;
  return options;
}

}  // namespace

GCodeReadResult BuildMotionRecords(const NcContext& context, const GCodeReadRequest& request,
                                   std::vector<CorvelleExportRecMemory>& records,
                                   AptReadStatus* aptStatus) {
  if (context.FileType() == FileTypeAptCl) {
    AptReadStatus status =
        ReadAptClProgram(request.Text, context, AptHandOffOptions(request), records);
    const bool complete = status.Complete;
    if (aptStatus) *aptStatus = std::move(status);
    return complete ? GCodeReadResult::AptClRead : GCodeReadResult::AptClIncomplete;
  }
  try {
    GCodeReader reader(context, request, records);
    reader.Run();
  } catch (const std::bad_alloc&) {
    // The records appended so far stay: each was complete when it went in.
    return GCodeReadResult::OutOfMemory;
  }
  return GCodeReadResult::Read;
}

GCodeReadResult BuildMotionRecords(const NcContext& context, const GCodeReadRequest& request,
                                   MotionRecordSink& sink, AptReadStatus* aptStatus) {
  if (context.FileType() == FileTypeAptCl) {
    AptReadStatus status =
        ReadAptClProgram(request.Text, context, AptHandOffOptions(request), sink);
    const bool complete = status.Complete;
    if (aptStatus) *aptStatus = std::move(status);
    return complete ? GCodeReadResult::AptClRead : GCodeReadResult::AptClIncomplete;
  }
  std::vector<CorvelleExportRecMemory> chunk;
  chunk.reserve(kRecordSinkChunk + 8);
  GCodeReader reader(context, request, chunk);
  reader.SetSink(&sink);
  reader.Run();
  return GCodeReadResult::Read;
}

}  // namespace corvelle
