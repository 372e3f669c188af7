#include "dnc/program_end_scanner.h"

namespace corvelle::dnc {

namespace {
constexpr uint8_t kDel = 0x7F;
constexpr uint8_t kPunchOn = 0x12;    // DC2
constexpr uint8_t kPunchOff = 0x14;   // DC4
constexpr uint8_t kEndOfFile = 0x1A;  // Ctrl-Z
}  // namespace

void ProgramEndScanner::Reset(const QByteArray& sequence, bool eia) {
  sequence_ = sequence;
  eia_ = eia;
  if (eia) {
    BuildEiaTable(kEiaReceive, table_);
  } else {
    for (int i = 0; i < 256; ++i) table_[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  }
  tapeMark_ = sequence.size() == 1 && Ascii(sequence.front()) == '%';
  pos_ = -1;
  endedWhole_ = true;
  StartProgram();
}

void ProgramEndScanner::StartProgram() {
  reading_ = sequence_.isEmpty()
                 ? MarkReading()
                 : MarkReading(sequence_, Ascii(sequence_.front()), Ascii(sequence_.back()));
  wordAt_ = -1;
  noise_ = false;
  kept_ = false;
  held_ = false;
  afterEnd_ = false;
  endLine_ = false;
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

bool ProgramEndScanner::IsData(char c) const {
  return !IsBlank(c) && !IsTapeControl(c) && !sequence_.contains(c);
}

bool ProgramEndScanner::Read(char c) {
  ++pos_;
  if (IsData(c)) noise_ = true;
  const bool mark = reading_.Read(c, Ascii(c));
  if (wordAt_ < 0 && reading_.EndsWord()) wordAt_ = pos_ - 1;
  // Only after a word that came before the mark itself.
  return mark && wordAt_ >= 0 && wordAt_ < pos_ - sequence_.size() + 1;
}

ProgramEndScanner::Byte ProgramEndScanner::Feed(char c) {
  if (sequence_.isEmpty()) return Byte::Program;
  if (afterEnd_) {
    if (endLine_ || !IsData(c)) {
      if (IsLineEnd(c)) endLine_ = false;
      if (Ascii(c) == '%') tapeEnded_ = true;
      return Byte::Trailer;
    }
    if (!tapeMark_ && !tapeEnded_) {
      // Blocks after an end word on the same tape (a subprogram after the
      // main program's M30): the program goes on.
      afterEnd_ = false;
      Read(c);
      return Byte::Program;
    }
    StartProgram();
    Read(c);
    endedWhole_ = true;
    return Byte::NextProgram;
  }
  if (held_) {
    held_ = false;
    if (!reading_.EndsBefore(Ascii(c))) {  // M300: a word goes on
      Read(c);
      return Byte::Program;
    }
    if (tapeMark_ && IsData(c)) {
      // The next tape's header on the "%" line: it begins there.
      StartProgram();
      Read(sequence_.front());
      Read(c);
      endedWhole_ = true;
      return Byte::NextProgram;
    }
    afterEnd_ = true;
    tapeEnded_ = false;
    endLine_ = !IsLineEnd(c);
    return Byte::EndMark;
  }
  if (Ascii(c) == '%' && noise_ && wordAt_ < 0 && !kept_ && !reading_.InComment()) {
    // What came before this tape had no program data: a piece of its own.
    StartProgram();
    Read(c);
    endedWhole_ = false;
    return Byte::NextProgram;
  }
  if (!Read(c)) return Byte::Program;
  held_ = true;
  return Byte::Held;
}

void ProgramEndScanner::ConfirmHeld() {
  if (!held_) return;
  held_ = false;
  afterEnd_ = true;
  tapeEnded_ = false;
  endLine_ = true;
}

void ProgramEndScanner::Prime(const QByteArray& bytes) {
  bool ended = false;
  for (const char c : bytes) {
    const Byte b = Feed(c);
    ended = ended || b == Byte::EndMark || b == Byte::NextProgram || b == Byte::Held;
  }
  if (ended || afterEnd_ || held_) {
    // Kept as the beginning: a program's end in them ends nothing.
    StartProgram();
  }
  noise_ = false;
  // Nor does a tape after them: status lines kept, and more of them after
  // Start, stay at the start of the program.
  kept_ = !bytes.isEmpty();
}

qsizetype ProgramEndScanner::TrailerOfEndedProgram(const QByteArray& trailer) const {
  const qsizetype size = trailer.size();
  qsizetype n = 0;
  const auto lineEnds = [&] {
    while (n < size && (IsLineEnd(trailer.at(n)) || IsBlank(trailer.at(n)))) ++n;
  };
  // The rest of the end mark's line and its line end; a punch-on, DEL or
  // "%" on it opens the next tape.
  const auto opensTape = [this](char c) {
    const auto u = static_cast<uint8_t>(c);
    return u == kDel || (!eia_ && u == kPunchOn) || Ascii(c) == '%';
  };
  while (n < size && !IsLineEnd(trailer.at(n)) && !opensTape(trailer.at(n))) ++n;
  lineEnds();
  // After an end word, the tape's closing "%" line.
  if (!tapeMark_ && n < size && Ascii(trailer.at(n)) == '%') {
    while (n < size && !IsLineEnd(trailer.at(n))) ++n;
    lineEnds();
  }
  // Blank tape, punch-off and end-of-file codes.
  while (n < size) {
    const auto u = static_cast<uint8_t>(trailer.at(n));
    const bool blank = IsBlank(trailer.at(n)) && u != kDel;
    if (!blank && (eia_ || (u != kPunchOff && u != kEndOfFile))) break;
    ++n;
  }
  return n;
}

void ProgramSplitter::Reset(const QByteArray& sequence, bool eia) {
  scan_.Reset(sequence, eia);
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
        const qsizetype ended = scan_.TrailerOfEndedProgram(trailer_);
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
  if (!trailer_.isEmpty()) parts.push_back({Part::Kind::Data, std::exchange(trailer_, {})});
  return parts;
}

}  // namespace corvelle::dnc
