#include "dnc/program_end_scanner.h"

#include <algorithm>
#include <utility>

namespace corvelle::dnc {

namespace {
// The word that ends a subprogram.
constexpr std::string_view kSubprogramEnd = "M99";
}  // namespace

void ProgramEndScanner::Reset(const QByteArray& sequence, bool eia,
                              std::string_view commentStarters) {
  sequence_ = EndOfDataOnTheLine(sequence, eia);
  eia_ = eia;
  commentStarters_.assign(commentStarters);
  BuildReadingTable(eia, table_);
  tapeMark_ = sequence_.size() == 1 && Ascii(sequence_.front()) == '%';
  // With "%" or M99 itself as the end of data, no subprogram ends apart.
  readsSubprogramEnd_ =
      !tapeMark_ && !sequence_.isEmpty() &&
      EndOfDataOnTheLine(
          QByteArray(kSubprogramEnd.data(), static_cast<qsizetype>(kSubprogramEnd.size())), eia) !=
          sequence_;
  pos_ = -1;
  endedWhole_ = true;
  endedKeeps_ = 0;
  moved_ = 0;
  StartProgram();
}

void ProgramEndScanner::StartProgram() {
  reading_ = sequence_.isEmpty() ? MarkReading()
                                 : MarkReading(sequence_, Ascii(sequence_.front()),
                                               Ascii(sequence_.back()), commentStarters_);
  state_ = State::Program;
  wordAt_ = -1;
  noise_ = false;
  kept_ = false;
  openedByTape_ = false;
  begun_ = false;
  subPending_ = subEnded_ = subLine_ = false;
  afterSub_ = false;
  endedByMark_ = true;
  continued_ = 0;
}

bool ProgramEndScanner::IsBlank(char c) const {
  const auto u = static_cast<uint8_t>(c);
  return c == '\0' || (eia_ ? (u == kEiaEndOfBlock || u == kTapeLeader || Ascii(c) == ' ')
                            : (c == ' ' || c == '\t' || c == '\r' || c == '\n'));
}

bool ProgramEndScanner::IsTapeControl(char c) const {
  // In ASCII a control code (the punch's DC2 and DC4, an end-of-file
  // Ctrl-Z), DEL or a tape's "%" is no program data of its own.
  const auto u = static_cast<uint8_t>(c);
  return u == kTapeLeader || (!eia_ && u < 0x20) || Ascii(c) == '%';
}

bool ProgramEndScanner::OpensTape(char c) const { return dnc::OpensTape(c, eia_); }

bool ProgramEndScanner::EndsTape(char c) const {
  const auto u = static_cast<uint8_t>(c);
  return IsBlank(c) || (!eia_ && (u == kTapePunchOff || u == kTapeEndOfFile));
}

bool ProgramEndScanner::Read(char c) {
  ++pos_;
  if (IsData(c)) noise_ = true;
  if (!begun_) {
    // Blank tape, punch codes and the tape's "%" before the first data.
    if (IsData(c)) begun_ = true;
    if (Ascii(c) == '%') openedByTape_ = true;
  }
  // A subprogram's M99, a whole word: it ended the blocks with words so far.
  const char ascii = Ascii(c);
  if (subPending_ && SubprogramEndsBefore(ascii)) subEnded_ = subLine_ = true;
  if (IsNcLineEnd(ascii)) subLine_ = false;
  const bool mark = reading_.Read(c, ascii);
  subPending_ =
      readsSubprogramEnd_ && ascii == kSubprogramEnd.back() && reading_.EndsWith(kSubprogramEnd);
  if ((wordAt_ < 0 || subEnded_) && reading_.EndsWord()) {
    if (wordAt_ < 0) wordAt_ = pos_ - 1;
    if (!subLine_ && !subPending_) subEnded_ = false;  // a block after it: it ended nothing
  }
  // Only after a word that came before the mark itself.
  return mark && wordAt_ >= 0 && wordAt_ < pos_ - sequence_.size() + 1;
}

void ProgramEndScanner::EnterEnd(State state) {
  state_ = state;
  percentLine_ = tapeMark_;
  trailer_ = 0;
  endedKeeps_ = 0;
  closingFrom_ = -1;
  nextOpenedByTape_ = false;
}

ProgramEndScanner::Byte ProgramEndScanner::BeginNext(char c, int64_t endedKeeps, bool afterHeld) {
  const bool opened = nextOpenedByTape_;
  const bool whole = endedByMark_;
  endedKeeps_ = endedKeeps;
  StartProgram();
  openedByTape_ = opened;
  if (afterHeld) Read(heldRaw_);
  Read(c);
  endedWhole_ = whole;
  return Byte::NextProgram;
}

ProgramEndScanner::Byte ProgramEndScanner::BeginContinuation(int64_t length, bool fromTapeMark) {
  // Its first word is its own: a bare M30 line after the end is no end.
  wordAt_ = pos_ - 1;
  subEnded_ = false;
  continued_ = length;
  continuedFromTape_ = fromTapeMark;
  state_ = State::Continued;
  return Byte::Program;
}

void ProgramEndScanner::SplitContinuation(bool ended) {
  // Everything of it but a held end-mark byte was given as Program.
  moved_ = continued_ - (state_ == State::ContinuedHeld ? 1 : 0);
  const bool opened = continuedFromTape_;
  continued_ = 0;
  noise_ = false;
  kept_ = false;
  afterSub_ = false;
  endedByMark_ = true;
  openedByTape_ = opened;
  begun_ = true;
  endedWhole_ = true;
  if (ended) {
    EnterEnd(State::EndLine);
  } else {
    state_ = state_ == State::ContinuedHeld ? State::HeldMark : State::Program;
  }
}

ProgramEndScanner::Byte ProgramEndScanner::CloseTape(char c, bool definite) {
  heldRaw_ = c;
  EnterEnd(State::Closing);
  trailer_ = 1;
  closingFrom_ = 0;
  endedKeeps_ = 1;
  afterSub_ = definite;
  percentLine_ = true;
  return Byte::Trailer;
}

ProgramEndScanner::Byte ProgramEndScanner::Feed(char c) {
  if (sequence_.isEmpty()) return Byte::Program;
  switch (state_) {
    case State::Program:
      return InProgram(c);
    case State::HeldMark:
      if (!reading_.EndsBefore(Ascii(c))) {  // M300: a word goes on
        state_ = State::Program;
        return InProgram(c);
      }
      if (tapeMark_ && IsData(c) && reading_.BeganLine()) {
        // The next tape's header on the "%" line: it begins there.
        endedKeeps_ = 0;
        StartProgram();
        Read(sequence_.front());
        Read(c);
        endedWhole_ = true;
        return Byte::NextProgram;
      }
      endedByMark_ = true;
      EnterEnd(State::EndLine);
      AfterEnd(c);  // on the mark's line: never a program's byte
      return Byte::EndMark;
    case State::Continued:
      return InContinuation(c);
    case State::ContinuedHeld:
      if (!reading_.EndsBefore(Ascii(c))) {
        state_ = State::Continued;
        return InContinuation(c);
      }
      // It ends with the end word: it was the next program.
      SplitContinuation(true);
      AfterEnd(c);
      return Byte::NextEnded;
    default:
      return AfterEnd(c);
  }
}

ProgramEndScanner::Byte ProgramEndScanner::InProgram(char c) {
  const bool tapeMark = Ascii(c) == '%' && !reading_.InComment();
  if ((tapeMark || OpensTape(c)) && noise_ && wordAt_ < 0 && !kept_ && !reading_.InComment()) {
    // What came before this tape had no program data: a piece of its own.
    // The tape's punch-on or leader is the tape's.
    endedKeeps_ = 0;
    StartProgram();
    Read(c);
    endedWhole_ = false;
    return Byte::NextProgram;
  }
  if (!Read(c)) {
    // A subprogram's tape closes at the "%" after its M99, or the next
    // tape's punch-on or leader follows it: it ends there, without the
    // machine's end of data.
    if (subEnded_ && tapeMark && reading_.Outside() && !reading_.DataBeforeLast()) {
      endedByMark_ = false;
      return CloseTape(c, true);
    }
    if (subEnded_ && OpensTape(c)) {
      endedByMark_ = false;
      EnterEnd(State::NextTape);
      trailer_ = 1;
      return Byte::Trailer;
    }
    return Byte::Program;
  }
  state_ = State::HeldMark;
  return Byte::Held;
}

ProgramEndScanner::Byte ProgramEndScanner::InContinuation(char c) {
  const char ascii = Ascii(c);
  if (subPending_ && SubprogramEndsBefore(ascii)) {
    // It ended with M99: the ended program's subprogram. What follows is
    // read as after the end word again, and the next "%" closes the tape.
    continued_ = 0;
    EnterEnd(State::EndLine);
    afterSub_ = true;
    return AfterEnd(c);
  }
  const bool mark = Read(c);
  const bool tapeMark = ascii == '%' && reading_.Outside() && !reading_.DataBeforeLast();
  if (tapeMark || OpensTape(c) || (!IsBlank(c) && EndsTape(c))) {
    // Neither the next program nor a subprogram before the tape ends: it
    // stays with the ended program, whose tape ends here.
    continued_ = 0;
    if (tapeMark) return CloseTape(c, true);
    EnterEnd(OpensTape(c) ? State::NextTape : State::Tail);
    trailer_ = 1;
    endedKeeps_ = OpensTape(c) ? 0 : 1;
    return Byte::Trailer;
  }
  ++continued_;
  if (!mark) return Byte::Program;
  state_ = State::ContinuedHeld;
  return Byte::Held;
}

ProgramEndScanner::Byte ProgramEndScanner::AfterEnd(char c) {
  ++trailer_;
  const char ascii = Ascii(c);
  Read(c);
  const bool outside = reading_.Outside();
  const bool tapeMark = ascii == '%' && outside;
  // A "%" after a "%" mark, nothing but blanks between ("%%"), is the next
  // tape's: the comment the first would open holds no tape's mark.
  const bool secondPercent = ascii == '%' && percentLine_;
  percentLine_ = percentLine_ && (IsBlank(c) || ascii == '%') && !IsLineEnd(c);
  switch (state_) {
    case State::EndLine:
      if (IsLineEnd(c)) {
        endedKeeps_ = trailer_;
        state_ = tapeMark_ ? State::Tail : State::AfterEndWord;
      } else if (OpensTape(c) || (tapeMark && tapeMark_) || secondPercent) {
        nextOpenedByTape_ = ascii == '%';
        state_ = State::NextTape;
      } else {
        endedKeeps_ = trailer_;
        if (tapeMark) {  // "M30 %": the tape closes on the end word's line
          afterSub_ = true;
          state_ = State::Closing;
          percentLine_ = true;
        }
      }
      return Byte::Trailer;
    case State::AfterEndWord:
      if (reading_.EndsWord()) {
        // A block after the end word: a subprogram, or the next program.
        return BeginContinuation(trailer_ - endedKeeps_, false);
      }
      if (IsLineEnd(c)) {
        endedKeeps_ = trailer_;  // a line without program words
      } else if (tapeMark && !reading_.DataBeforeLast()) {
        closingFrom_ = trailer_ - 1;
        heldRaw_ = c;
        endedKeeps_ = trailer_;
        state_ = State::Closing;
        percentLine_ = true;
      } else if (OpensTape(c)) {
        endedKeeps_ = trailer_ - 1;
        state_ = State::NextTape;
      } else if (!IsBlank(c) && EndsTape(c)) {
        endedKeeps_ = trailer_;
        state_ = State::Tail;
      }
      return Byte::Trailer;
    case State::Closing:
      if (IsLineEnd(c)) {
        endedKeeps_ = trailer_;
        state_ = State::Tail;
      } else if (IsData(c) && closingFrom_ == trailer_ - 2) {
        // "%_N_B_MPF": the "%" heads the next tape.
        return BeginNext(c, closingFrom_, true);
      } else if (OpensTape(c) || secondPercent) {
        // A punch-on, or a second "%": the next tape's ("%%").
        nextOpenedByTape_ = secondPercent;
        endedKeeps_ = trailer_ - 1;
        state_ = State::NextTape;
      } else {
        if (!IsBlank(c) && EndsTape(c)) closingFrom_ = -1;  // punched off: it closed
        endedKeeps_ = trailer_;
      }
      return Byte::Trailer;
    case State::Tail:
      if (EndsTape(c)) {
        if (!IsBlank(c)) closingFrom_ = -1;  // punched off: the "%" closed the tape
        endedKeeps_ = trailer_;
        return Byte::Trailer;
      }
      if (OpensTape(c) || ascii == '%') {
        nextOpenedByTape_ = ascii == '%';
        state_ = State::NextTape;
        return Byte::Trailer;
      }
      if (openedByTape_ && closingFrom_ >= 0 && !afterSub_ && (ascii == 'O' || ascii == ':')) {
        // Whether a program number follows is known from the next byte.
        heldRaw_ = c;
        state_ = State::NumberAfterClosing;
        return Byte::Trailer;
      }
      return BeginNext(c, endedKeeps_);
    case State::NumberAfterClosing:
      if (IsNcDigit(ascii)) {
        // A tape opened by "%" and perhaps not closed: the "%" line and the
        // program after it are a continuation.
        return BeginContinuation(trailer_ - closingFrom_, true);
      }
      return BeginNext(c, endedKeeps_, true);
    case State::NextTape:
      if (ascii == '%') nextOpenedByTape_ = true;
      if (IsData(c)) return BeginNext(c, endedKeeps_);
      return Byte::Trailer;
    case State::Program:
    case State::HeldMark:
    case State::Continued:
    case State::ContinuedHeld:
      break;
  }
  return Byte::Trailer;
}

ProgramEndScanner::Byte ProgramEndScanner::ConfirmHeld() {
  if (state_ == State::ContinuedHeld) {
    SplitContinuation(true);
    return Byte::NextEnded;
  }
  if (state_ != State::HeldMark) return Byte::Program;
  endedByMark_ = true;
  EnterEnd(State::EndLine);
  return Byte::EndMark;
}

bool ProgramEndScanner::Settle() {
  if (state_ != State::Continued && state_ != State::ContinuedHeld) return false;
  SplitContinuation(false);
  return true;
}

void ProgramEndScanner::TrailerPlaced() {
  trailer_ = 0;
  endedKeeps_ = 0;
  closingFrom_ = -1;
}

void ProgramEndScanner::Prime(const QByteArray& bytes) {
  bool ended = false;
  for (const char c : bytes) {
    const Byte b = Feed(c);
    ended = ended || b == Byte::EndMark || b == Byte::NextProgram || b == Byte::Held ||
            b == Byte::NextEnded;
  }
  if (ended || state_ != State::Program) {
    // Kept as the beginning: a program's end in them ends nothing.
    StartProgram();
  }
  noise_ = false;
  // Nor does a tape after them: status lines kept, and more of them after
  // Start, stay at the start of the program.
  kept_ = !bytes.isEmpty();
}

void ProgramSplitter::Reset(const QByteArray& sequence, bool eia,
                            std::string_view commentStarters) {
  scan_.Reset(sequence, eia, commentStarters);
  held_.clear();
  trailer_.clear();
}

std::vector<ProgramSplitter::Part> ProgramSplitter::Take(const QByteArray& in) {
  std::vector<Part> parts;
  QByteArray data;
  const auto flush = [&] {
    if (!data.isEmpty()) parts.push_back({Part::Kind::Data, std::exchange(data, {})});
  };
  using B = ProgramEndScanner::Byte;
  // Bytes of the running program with nothing held before them are taken
  // as a run, in one copy.
  qsizetype runFrom = -1;
  const auto takeRun = [&](qsizetype upTo) {
    if (runFrom >= 0) data.append(in.constData() + runFrom, upTo - runFrom);
    runFrom = -1;
  };
  for (qsizetype i = 0; i < in.size(); ++i) {
    const char c = in.at(i);
    const B b = scan_.Feed(c);
    if (b == B::Program && held_.isEmpty() && trailer_.isEmpty()) {
      if (runFrom < 0) runFrom = i;
      continue;
    }
    takeRun(i);
    switch (b) {
      case B::Program:
        data += std::exchange(held_, {});
        data += std::exchange(trailer_, {});
        data += c;
        break;
      case B::Held:
        // What waited before a possible end mark is the program's.
        data += std::exchange(held_, {});
        data += std::exchange(trailer_, {});
        held_ += c;
        break;
      case B::EndMark:
        data += std::exchange(held_, {});
        flush();
        parts.push_back({Part::Kind::EndMark, {}});
        trailer_ += c;
        break;
      case B::Trailer:
        trailer_ += c;
        break;
      case B::NextProgram: {
        const auto ended = static_cast<qsizetype>(scan_.TrailerOfEndedProgram());
        data += trailer_.left(ended);
        flush();
        parts.push_back({Part::Kind::Next, {}, scan_.EndedWhole()});
        data = trailer_.mid(ended) + std::exchange(held_, {}) + c;
        trailer_.clear();
        break;
      }
      case B::NextEnded:
        flush();
        parts.push_back({Part::Kind::Next, {}, true, scan_.Moved()});
        parts.push_back({Part::Kind::Data, std::exchange(held_, {})});
        parts.push_back({Part::Kind::EndMark, {}});
        trailer_ += c;
        break;
    }
  }
  takeRun(in.size());
  flush();
  return parts;
}

std::vector<ProgramSplitter::Part> ProgramSplitter::ConfirmHeld() {
  if (held_.isEmpty()) return {};
  const bool next = scan_.ConfirmHeld() == ProgramEndScanner::Byte::NextEnded;
  std::vector<Part> parts;
  if (next) parts.push_back({Part::Kind::Next, {}, true, scan_.Moved()});
  parts.push_back({Part::Kind::Data, std::exchange(held_, {})});
  parts.push_back({Part::Kind::EndMark, {}});
  return parts;
}

std::vector<ProgramSplitter::Part> ProgramSplitter::Settle() {
  if (!scan_.Settle()) return {};
  // A held byte stays held: it is the new program's, after what moves.
  return {{Part::Kind::Next, {}, true, scan_.Moved()}};
}

std::vector<ProgramSplitter::Part> ProgramSplitter::Quiet() {
  std::vector<Part> parts = ConfirmHeld();
  for (Part& part : Settle()) parts.push_back(std::move(part));
  if (!trailer_.isEmpty()) {
    parts.push_back({Part::Kind::Data, std::exchange(trailer_, {})});
    scan_.TrailerPlaced();
  }
  return parts;
}

}  // namespace corvelle::dnc
