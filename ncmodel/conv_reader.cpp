#include "ncmodel/conv_reader.h"

#include <cmath>
#include <new>
#include <stdexcept>

#include "ncmodel/conv_reader_state.h"
#include "ncmodel/conv_words.h"
#include "ncmodel/nc_chars.h"

namespace corvelle {

namespace {

std::uint32_t MCodeBit(double m) {
  struct Entry {
    double Value;
    std::uint32_t Bit;
  };
  // M7 has a bit in the record but conversational programs never set it.
  static constexpr Entry kTable[] = {
      {0, MCodeBits::M0}, {1, MCodeBits::M1},   {2, MCodeBits::M2},   {3, MCodeBits::M3},
      {4, MCodeBits::M4}, {5, MCodeBits::M5},   {6, MCodeBits::M6},   {8, MCodeBits::M8},
      {9, MCodeBits::M9}, {13, MCodeBits::M13}, {14, MCodeBits::M14}, {30, MCodeBits::M30}};
  for (const Entry& e : kTable)
    if (e.Value == m) return e.Bit;
  return 0;
}

}  // namespace

ConversationalReader::ConversationalReader(std::string_view text,
                                           const ConversationalReadOptions& options,
                                           std::vector<CorvelleExportRecMemory>& out)
    : options_(options),
      out_(out),
      startSize_(out.size()),
      keepLabels_(options.Labels == ConversationalLabels::KeepAsMarkers),
      lastRawPA_(UnsetValue),
      previousFeed_(UnsetValue),
      lastRadius_(UnsetValue),
      cycleNumber_(UnsetValue) {
  for (int a = 0; a < 3; ++a) pos_[a] = start_[a] = end_[a] = tangentFrom_[a] = UnsetValue;
  rec_.Feed = rec_.Speed = rec_.Tool = UnsetValue;
  rec_.U = rec_.V = rec_.W = rec_.R = UnsetValue;
  rec_.Subprogram = rec_.P = rec_.CycleZ = rec_.CycleL = rec_.Q = rec_.WorkOffset = UnsetValue;
  // Never written by this reader outside cycle records: keep them unset.
  rec_.OffsetNumber = rec_.RotationCentre1 = rec_.RotationCentre2 = UnsetValue;
  SplitLines(text);
}

void ConversationalReader::SplitLines(std::string_view text) {
  // One pass; a final line break does not open another line.
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines_.push_back(text.substr(begin, i - begin));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  if (begin < text.size()) lines_.push_back(text.substr(begin));
}

ConversationalReadStatus ConversationalReader::Run() {
  if (!keepLabels_) labels_.Build(lines_);
  ReserveRecords();
  const std::size_t lineCount = lines_.size();
  const std::size_t limit = lineCount + options_.MaxRepeatedLines;
  std::size_t visited = 0;
  int index = 0;
  while (index >= 0 && static_cast<std::size_t>(index) < lineCount) {
    if (visited == limit) {
      if (out_.size() > startSize_) out_.back().Errors |= ErrorBits::ExpansionTooLarge;
      return ConversationalReadStatus::ExpansionLimitReached;
    }
    ++visited;
    nextLine_ = index + 1;
    ReadLine(index);
    if (endOfProgram_) break;
    index = nextLine_;
  }
  return ConversationalReadStatus::Ok;
}

void ConversationalReader::ReserveRecords() {
  // A program that calls labels or repeats sections may read every line many
  // times over. Its room is taken at once for all the lines it may visit, so
  // that its records are never copied into a larger vector while they grow
  // (copies and fresh pages cost three times the reading itself); room never
  // written costs address space, not memory.
  if (!keepLabels_ && !labels_.Empty()) {
    try {
      out_.reserve(out_.size() + lines_.size() + options_.MaxRepeatedLines);
      return;
    } catch (const std::bad_alloc&) {
      // No such room: the vector grows as it must.
    } catch (const std::length_error&) {
    }
  }
  out_.reserve(out_.size() + lines_.size());
}

void ConversationalReader::StartLine(int index) {
  lineIndex_ = index;
  const int line = index + 1;
  ++rec_.Index;
  rec_.Line = line;
  rec_.GCodes = rec_.GCodes2 = rec_.MCodes = rec_.Letters = 0;
  rec_.ContentFlags = rec_.Errors = 0;
  rec_.BlockFlags = BlockFlagBits::NoOffsetMatch;
  if (line == options_.CaretLine) rec_.BlockFlags |= BlockFlagBits::CaretLine;
  if (line == options_.SelectionFirstLine) rec_.BlockFlags |= BlockFlagBits::SelectionFirstLine;
  if (line == options_.SelectionLastLine) rec_.BlockFlags |= BlockFlagBits::SelectionLastLine;
  rec_.SequenceNumber = UnsetValue;
  for (double& e : end_) e = UnsetValue;
  toolCall_ = labelCall_ = apprDep_ = incremental_ = emit_ = machineReferenced_ = false;
  machineMove_ = parameterPlace_ = false;
  headLine_ = polarArcPassed_ = cycleNotBuilt_ = modalCallNotBuilt_ = unusualTokens_ = false;
  straightRecord_ = placeholderLine_ = false;
}

void ConversationalReader::ReadLine(int index) {
  StartLine(index);
  const std::string_view text = StripConversationalComment(lines_[static_cast<std::size_t>(index)]);
  if (IsBlankLine(text)) return;
  PrepareConversationalLine(text, lineBuffer_);
  SplitConversationalTokens(lineBuffer_, tokens_, &quoted_);
  if (tokens_.empty()) return;
  kinds_.clear();
  for (std::string_view token : tokens_) kinds_.push_back(ClassifyConversationalKeyword(token));
  for (std::size_t q : quoted_) kinds_[q] = ConversationalKeyword::Name;

  double sequence = 0.0;
  const bool numbered = ParseFloatDot(tokens_[0], sequence);
  if (numbered) {
    rec_.SequenceNumber = sequence;
    rec_.Letters = LetterBits::Of('N');
  }
  firstKeyword_ = LabelKeywordIndex(tokens_.size(), numbered);
  PendingDatumShift();
  if (IsParameterFunction(numbered ? 1 : 0)) {
    // FN0: Q1 = +5, FN12: IF ... GOTO LBL 3: a computation no other format
    // takes over, and "FN12:" is no feed of 12. The converter's reading
    // keeps the line as a marked record, so that its output names it.
    AccountParameterFunction(numbered ? 1 : 0);
    if (options_.MarkParameterFunctions) {
      rec_.Errors |= ErrorBits::UnreadableValue;
      emit_ = true;
      Emit();
    }
    return;
  }
  FirstPass();
  // An increment from a machine position nobody knows places nothing.
  constexpr std::uint32_t kIncrementalAxes =
      LetterBits::IncrementalX | LetterBits::IncrementalY | LetterBits::IncrementalZ;
  if (machineMove_ && (rec_.Letters & kIncrementalAxes)) {
    machineMove_ = false;
    machineReferenced_ = true;
  }
  if (machineReferenced_) DropAxisWords();
  if (parameterPlace_) {
    // Not drawn, timed or moved to: the line is named where it stands, and
    // the moves after it run from the last place the reading knows.
    DropAxisWords();
    rec_.GCodes2 |= GCode2Bits::Unmodelled;
  }
  SecondPass();
  AccountLine();
  Emit();
  if (!keepLabels_ && EndsMainFlow()) endOfProgram_ = true;
}

// Backplot and analysis follow the program as the control runs it: reading
// stops at END PGM, and at M2 or M30 of the main program, so the sections
// behind the main program are read only when they are called.
// FN0: .. FN99: (also written "FN 12:") opens a parameter function.
bool ConversationalReader::IsParameterFunction(std::size_t first) const {
  if (first >= tokens_.size()) return false;
  const std::string_view t = tokens_[first];
  if (t.size() < 2 || AsciiUpper(static_cast<unsigned char>(t[0])) != 'F' ||
      AsciiUpper(static_cast<unsigned char>(t[1])) != 'N')
    return false;
  const std::string_view rest = t.size() > 2                 ? t.substr(2)
                                : first + 1 < tokens_.size() ? tokens_[first + 1]
                                                             : std::string_view{};
  return !rest.empty() && rest.find_first_not_of("0123456789:") == std::string_view::npos &&
         rest.front() >= '0' && rest.front() <= '9';
}

bool ConversationalReader::EndsMainFlow() const {
  for (std::size_t i = 0; i + 1 < tokens_.size(); ++i)
    if (TokenIs(tokens_[i], "END") && TokenIs(tokens_[i + 1], "PGM")) return true;
  return calls_.empty() && (rec_.MCodes & (MCodeBits::M2 | MCodeBits::M30)) != 0;
}

void ConversationalReader::FirstPass() {
  const bool cyclLine = HasCyclWord(lineBuffer_);
  const bool accounted = options_.MarkNotFollowed || options_.Account != nullptr;
  // (Each token's slot is written below: a word, or a letter of 0.)
  if (accounted) words_.resize(tokens_.size());
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    const std::string_view token = tokens_[i];
    if (i <= 1 && lineIndex_ < 3 && TokenIs(token, "BEGIN")) {
      headLine_ = true;
      if (i + 3 < tokens_.size()) {
        const std::string_view unit = tokens_[i + 3];
        const std::uint32_t bit = TokenIs(unit, "INCH") ? GCode2Bits::G20
                                  : TokenIs(unit, "MM") ? GCode2Bits::G21
                                                        : 0;
        if (bit != 0) {
          rec_.GCodes2 |= bit;
          rec_.Letters |= LetterBits::Of('G');
          emit_ = true;
        }
      }
      return;
    }
    // A quoted token (a label or tool name) is a name, never an address word.
    if (kinds_[i] == ConversationalKeyword::Name) {
      if (accounted) words_[i].Letter = 0;
      continue;
    }
    ConversationalWord word;
    if (SplitConversationalWord(token, word)) {
      if (accounted) {
        words_[i] = word;
        if (!unusualTokens_) NoteToken(i, &word);
      }
      // X+Q21 moves to X 21 by the reading rule, but the control moves to
      // the parameter's value: the block is marked as one no other format
      // can take over as it stands, and its place is none of the words'.
      if (word.Letter != 'Q' && token.find_first_of("Qq", 1) != std::string_view::npos) {
        rec_.Errors |= ErrorBits::UnreadableValue;
        if (word.Letter == 'X' || word.Letter == 'Y' || word.Letter == 'Z') {
          parameterPlace_ = true;
          continue;
        }
      }
      ReadWord(i, word, cyclLine);
    } else {
      if (accounted) words_[i].Letter = 0;
      if (TokenIs(token, "DR+"))
        arcDirection_ = CounterClockwise;
      else if (TokenIs(token, "DR-"))
        arcDirection_ = Clockwise;
      else if (accounted && !unusualTokens_)
        NoteToken(i, nullptr);
    }
  }
}

void ConversationalReader::ReadWord(std::size_t i, const ConversationalWord& word, bool cyclLine) {
  const double v = word.Value;
  switch (word.Letter) {
    case 'X':
    case 'Y':
    case 'Z': {
      const int a = word.Letter - 'X';
      rec_.Letters |= kAxisBits[a];
      if (word.Incremental) rec_.Letters |= kIncrementalAxisBits[a];
      if (word.Incremental && !IsUnset(pos_[a])) {
        end_[a] = pos_[a] + v;
        incremental_ = true;
      } else {
        end_[a] = v;
      }
      break;
    }
    case 'S':
      rec_.Speed = v;
      rec_.Letters |= LetterBits::Of('S');
      emit_ = true;
      break;
    case 'F':
      // In a cycle line F is the cycle's plunging feed, not a feed change.
      if (cyclLine) break;
      if (!IsUnset(rec_.Feed)) previousFeed_ = rec_.Feed;
      // F999 and F9999 stand for "rapid" on some controls: no feed change.
      if (v != 999.0 && v != 9999.0) {
        rec_.Feed = v;
        rec_.Letters |= LetterBits::Of('F');
      }
      break;
    case 'M':
      rec_.Letters |= LetterBits::Of('M');
      rec_.MCodes |= MCodeBit(v);
      // M91: the line's coordinates are machine positions, a move as G53's
      // (the form the converter writes a G53 block in). M92 names a point
      // of the machine maker's: the line moves nothing that can be drawn.
      if (v == 91.0) machineMove_ = true;
      if (v == 92.0) machineReferenced_ = true;
      if (v == 89.0) modalCycleCall_ = true;
      if (v == 99.0) modalCycleCall_ = false;
      emit_ = true;
      break;
    case 'R':
      if (v != 0.0) {
        rec_.R = v;
        lastRadius_ = v;
        rec_.Letters |= LetterBits::Of('R');
      } else {
        rec_.GCodes |= GCodeBits::G40;
      }
      break;
    case 'Q':
      if (i + 2 < tokens_.size() && tokens_[i + 1] == "=") {
        double value = 0.0;
        if (ParseFloatDot(tokens_[i + 2], value) && std::fabs(v) < ConversationalQTable::kSize)
          q_.Set(static_cast<int>(v), value);
      }
      break;
    case kPolarAngleMark:
      polarAngle_ = word.Incremental ? polarAngle_ + v : v;
      lastRawPA_ = v;
      break;
    case kPolarRadiusMark:
      polarRadius_ = v;
      break;
    default:
      break;
  }
}

// A line whose place the reading cannot know keeps the drawn position: its
// axis words are dropped. A machine-referenced line (a tool-change retract,
// say) has its contour keywords passed over too and its record marked G53,
// which no consumer takes for a move.
void ConversationalReader::DropAxisWords() {
  for (int a = 0; a < 3; ++a) {
    rec_.Letters &= ~(kAxisBits[a] | kIncrementalAxisBits[a]);
    end_[a] = UnsetValue;
  }
  incremental_ = false;
}

bool ConversationalReader::MovesOrShapesContour(ConversationalKeyword kind) {
  using K = ConversationalKeyword;
  static constexpr K kContour[] = {K::Appr, K::Dep, K::L,   K::LP,  K::CC,   K::C, K::CP,
                                   K::CR,   K::CT,  K::RND, K::CHF, K::FMax, K::F};
  for (K k : kContour)
    if (k == kind) return true;
  return false;
}

void ConversationalReader::SecondPass() {
  using K = ConversationalKeyword;
  const std::size_t n = tokens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view token = tokens_[i];
    if (i <= 1 && !token.empty() && token.front() == '/') {
      rec_.Letters |= LetterBits::BlockDelete;
      continue;
    }
    const K next = i + 1 < n ? kinds_[i + 1] : K::None;
    if (machineReferenced_ && MovesOrShapesContour(kinds_[i])) continue;
    switch (kinds_[i]) {
      case K::Appr:
        apprDep_ = true;
        lastKeyword_ = Keyword::Appr;
        StraightLine(Keyword::Appr);  // every approach is a straight move
        break;
      case K::Dep:
        apprDep_ = true;
        lastKeyword_ = Keyword::Dep;
        break;
      case K::L:
        StraightLine(Keyword::L);
        break;
      case K::LP:
        PolarLine();
        break;
      case K::CC:
        Pole();
        break;
      case K::C:
        ArcAboutPole();
        break;
      case K::CP:
        PolarArc();
        break;
      case K::CR:
        RadiusArc();
        break;
      case K::CT:
        if (!apprDep_) TangentArc();
        break;
      case K::RND:
        if (!Rounding()) return;
        break;
      case K::CHF:
        if (!Chamfer(i)) return;
        break;
      case K::Tool:
        if (next == K::Call) toolCall_ = true;
        break;
      case K::Call:
        if (toolCall_)
          ToolChange();
        else
          labelCall_ = true;
        break;
      case K::X:
      case K::Y:
      case K::Z:
        if (toolCall_) {
          // The tool axis names the working plane: Z -> XY, Y -> XZ, X -> YZ.
          plane_ = kinds_[i] == K::Z ? 17 : kinds_[i] == K::Y ? 18 : 19;
          rec_.GCodes |= PlaneBit(plane_);
        }
        break;
      case K::FMax:
        Rapid();
        break;
      case K::F:
        if (next == K::Max) Rapid();
        break;
      case K::LeftCompensation:
        rec_.GCodes |= GCodeBits::G41;
        break;
      case K::RightCompensation:
        rec_.GCodes |= GCodeBits::G42;
        break;
      case K::Cycl:
        Cycl(i);
        break;
      case K::Lbl:
        Label(i);
        break;
      case K::M99:
        CycleCall();
        break;
      case K::Name:
        break;
      default:
        if (double number = 0.0; toolCall_ && ParseFloatDot(token, number)) rec_.Tool = number;
        break;
    }
  }
}

void ConversationalReader::ToolChange() {
  rec_.Letters |= LetterBits::Of('M') | LetterBits::Of('T');
  rec_.MCodes |= MCodeBits::M6;
  if (rec_.Letters & LetterBits::Of('S')) rec_.MCodes |= MCodeBits::M3;
  rec_.BlockFlags |= BlockFlagBits::ToolChange;
  emit_ = true;
  lastKeyword_ = Keyword::ToolCall;
}

void ConversationalReader::Emit() {
  if (!emit_) return;
  rec_.Subprogram = SubprogramOfCurrentLabel();
  rec_.GCodes |= incremental_ ? GCodeBits::G91 : GCodeBits::G90;
  rec_.GCodes |= PlaneBit(plane_);
  if (machineReferenced_ || machineMove_) {
    rec_.GCodes |= GCodeBits::G53;
    rec_.Letters |= LetterBits::Of('G');
  }
  // A move to a machine maker's point (M92), or by an increment from a
  // machine position nobody knows: no other format can name where it goes.
  if (machineReferenced_) rec_.Errors |= ErrorBits::UnreadableValue;
  if (straightRecord_) cornerRecord_ = out_.size();
  if (placeholderLine_) placeholderRecord_ = out_.size();
  out_.push_back(rec_);
}

ConversationalReadStatus ReadConversationalProgram(std::string_view text, const NcContext& context,
                                                   const ConversationalReadOptions& options,
                                                   std::vector<CorvelleExportRecMemory>& out) {
  (void)context;  // the same calling form as the other readers
  try {
    ConversationalReader reader(text, options, out);
    return reader.Run();
  } catch (const std::bad_alloc&) {
    return ConversationalReadStatus::OutOfMemory;
  }
}

}  // namespace corvelle
