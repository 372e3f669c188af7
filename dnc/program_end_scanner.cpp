#include "dnc/program_end_scanner.h"

#include <utility>

namespace corvelle::dnc {

namespace {
constexpr uint8_t kDel = 0x7F;
constexpr uint8_t kPunchOn = 0x12;    // DC2
constexpr uint8_t kPunchOff = 0x14;   // DC4
constexpr uint8_t kEndOfFile = 0x1A;  // Ctrl-Z
}  // namespace

void ProgramEndScanner::Reset(const QByteArray& sequence, bool eia,
                              std::string_view commentStarters) {
  sequence_ = sequence;
  eia_ = eia;
  commentStarters_.assign(commentStarters);
  if (eia) {
    BuildEiaTable(kEiaReceive, table_);
  } else {
    for (int i = 0; i < 256; ++i) table_[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  }
  tapeMark_ = sequence.size() == 1 && Ascii(sequence.front()) == '%';
  pos_ = -1;
  endedWhole_ = true;
  endedKeeps_ = 0;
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
}

bool ProgramEndScanner::IsBlank(char c) const {
  const auto u = static_cast<uint8_t>(c);
  return c == '\0' || (eia_ ? (u == kEiaEndOfBlock || u == kDel || Ascii(c) == ' ')
                            : (c == ' ' || c == '\t' || c == '\r' || c == '\n'));
}

bool ProgramEndScanner::IsTapeControl(char c) const {
  // In ASCII a control code (the punch's DC2 and DC4, an end-of-file
  // Ctrl-Z), DEL or a tape's "%" is no program data of its own.
  const auto u = static_cast<uint8_t>(c);
  return u == kDel || (!eia_ && u < 0x20) || Ascii(c) == '%';
}

bool ProgramEndScanner::OpensTape(char c) const {
  // In EIA, DEL is blank tape like NUL.
  const auto u = static_cast<uint8_t>(c);
  return !eia_ && (u == kDel || u == kPunchOn);
}

bool ProgramEndScanner::EndsTape(char c) const {
  const auto u = static_cast<uint8_t>(c);
  return IsBlank(c) || (!eia_ && (u == kPunchOff || u == kEndOfFile));
}

bool ProgramEndScanner::Read(char c) {
  ++pos_;
  if (IsData(c)) noise_ = true;
  if (!begun_) {
    // Blank tape, punch codes and the tape's "%" before the first data.
    if (IsData(c)) begun_ = true;
    if (Ascii(c) == '%') openedByTape_ = true;
  }
  const bool mark = reading_.Read(c, Ascii(c));
  if (wordAt_ < 0 && reading_.EndsWord()) wordAt_ = pos_ - 1;
  // Only after a word that came before the mark itself.
  return mark && wordAt_ >= 0 && wordAt_ < pos_ - sequence_.size() + 1;
}

void ProgramEndScanner::EnterEnd(State state) {
  state_ = state;
  trailer_ = 0;
  endedKeeps_ = 0;
  closingFrom_ = -1;
  nextOpenedByTape_ = false;
}

ProgramEndScanner::Byte ProgramEndScanner::BeginNext(char c, int64_t endedKeeps, bool afterHeld) {
  const bool opened = nextOpenedByTape_;
  endedKeeps_ = endedKeeps;
  StartProgram();
  openedByTape_ = opened;
  if (afterHeld) Read(heldRaw_);
  Read(c);
  endedWhole_ = true;
  return Byte::NextProgram;
}

ProgramEndScanner::Byte ProgramEndScanner::Feed(char c) {
  if (sequence_.isEmpty()) return Byte::Program;
  switch (state_) {
    case State::Program:
      if (Ascii(c) == '%' && noise_ && wordAt_ < 0 && !kept_ && !reading_.InComment()) {
        // What came before this tape had no program data: a piece of its own.
        endedKeeps_ = 0;
        StartProgram();
        Read(c);
        endedWhole_ = false;
        return Byte::NextProgram;
      }
      if (!Read(c)) return Byte::Program;
      state_ = State::HeldMark;
      return Byte::Held;
    case State::HeldMark:
      if (!reading_.EndsBefore(Ascii(c))) {  // M300: a word goes on
        state_ = State::Program;
        if (!Read(c)) return Byte::Program;
        state_ = State::HeldMark;
        return Byte::Held;
      }
      if (tapeMark_ && IsData(c)) {
        // The next tape's header on the "%" line: it begins there.
        endedKeeps_ = 0;
        StartProgram();
        Read(sequence_.front());
        Read(c);
        endedWhole_ = true;
        return Byte::NextProgram;
      }
      EnterEnd(State::EndLine);
      AfterEnd(c);  // on the mark's line: never a program's byte
      return Byte::EndMark;
    default:
      return AfterEnd(c);
  }
}

ProgramEndScanner::Byte ProgramEndScanner::AfterEnd(char c) {
  ++trailer_;
  const char ascii = Ascii(c);
  const bool mark = Read(c);
  const bool outside = reading_.Outside();
  const bool tapeMark = ascii == '%' && outside;
  switch (state_) {
    case State::EndLine:
      if (IsLineEnd(c)) {
        endedKeeps_ = trailer_;
        state_ = tapeMark_ ? State::Tail : State::AfterEndWord;
      } else if (OpensTape(c) || (tapeMark && tapeMark_)) {
        nextOpenedByTape_ = tapeMark;
        state_ = State::NextTape;
      } else {
        endedKeeps_ = trailer_;
        if (tapeMark) state_ = State::Closing;  // "M30 %"
      }
      return Byte::Trailer;
    case State::AfterEndWord:
      if (reading_.EndsWord()) {
        // A block after the end word: the program goes on (a subprogram).
        state_ = mark ? State::HeldMark : State::Program;
        return mark ? Byte::Held : Byte::Program;
      }
      if (IsLineEnd(c)) {
        endedKeeps_ = trailer_;  // a line without program words
      } else if (tapeMark) {
        closingFrom_ = trailer_ - 1;
        heldRaw_ = c;
        endedKeeps_ = trailer_;
        state_ = State::Closing;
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
      } else if (OpensTape(c)) {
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
      if (openedByTape_ && closingFrom_ >= 0 && (ascii == 'O' || ascii == ':')) {
        // Whether a program number follows is known from the next byte.
        heldRaw_ = c;
        state_ = State::NumberAfterClosing;
        return Byte::Trailer;
      }
      return BeginNext(c, endedKeeps_);
    case State::NumberAfterClosing:
      if (IsNcDigit(ascii)) {
        // A tape opened by "%" and not closed: the "%" line opens the next.
        nextOpenedByTape_ = true;
        return BeginNext(c, closingFrom_, true);
      }
      return BeginNext(c, endedKeeps_, true);
    case State::NextTape:
      if (ascii == '%') nextOpenedByTape_ = true;
      if (IsData(c)) return BeginNext(c, endedKeeps_);
      return Byte::Trailer;
    case State::Program:
    case State::HeldMark:
      break;
  }
  return Byte::Trailer;
}

void ProgramEndScanner::ConfirmHeld() {
  if (state_ != State::HeldMark) return;
  EnterEnd(State::EndLine);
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
    ended = ended || b == Byte::EndMark || b == Byte::NextProgram || b == Byte::Held;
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
  for (const char c : in) {
    switch (scan_.Feed(c)) {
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
    }
  }
  flush();
  return parts;
}

std::vector<ProgramSplitter::Part> ProgramSplitter::ConfirmHeld() {
  if (held_.isEmpty()) return {};
  scan_.ConfirmHeld();
  return {{Part::Kind::Data, std::exchange(held_, {})}, {Part::Kind::EndMark, {}}};
}

std::vector<ProgramSplitter::Part> ProgramSplitter::Quiet() {
  std::vector<Part> parts = ConfirmHeld();
  if (!trailer_.isEmpty()) {
    parts.push_back({Part::Kind::Data, std::exchange(trailer_, {})});
    scan_.TrailerPlaced();
  }
  return parts;
}

}  // namespace corvelle::dnc
