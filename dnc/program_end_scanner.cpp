#include "dnc/program_end_scanner.h"

#include <cstdint>

#include "dnc/eia_table.h"

namespace corvelle::dnc {

void ProgramEndScanner::Reset(const QByteArray& sequence, bool eia) {
  sequence_ = sequence;
  eia_ = eia;
  dataSeen_ = false;
  afterEnd_ = false;
  tail_.clear();
}

bool ProgramEndScanner::IsBlank(char c) const {
  return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
         (eia_ && static_cast<uint8_t>(c) == kEiaEndOfBlock);
}

bool ProgramEndScanner::IsTapeControl(char c) const {
  // In ASCII a control code (the punch's DC2 and DC4, an end-of-file
  // Ctrl-Z, DEL leader) or a tape's "%" is no program data of its own.
  const auto u = static_cast<uint8_t>(c);
  return !eia_ && (u < 0x20 || u == 0x7F || c == '%');
}

ProgramEndScanner::Byte ProgramEndScanner::Feed(char c) {
  if (sequence_.isEmpty()) return Byte::Program;
  const bool data = !IsBlank(c) && !IsTapeControl(c) && !sequence_.contains(c);
  if (afterEnd_) {
    if (!data) return Byte::Trailer;
    // The new program: nothing of it is data before this byte.
    afterEnd_ = false;
    dataSeen_ = true;
    tail_ = QByteArray(1, c);
    return Byte::NextProgram;
  }
  tail_.append(c);
  if (tail_.size() > sequence_.size()) tail_.remove(0, tail_.size() - sequence_.size());
  const bool ends = dataSeen_ && tail_ == sequence_;
  if (data) dataSeen_ = true;
  if (!ends) return Byte::Program;
  afterEnd_ = true;
  dataSeen_ = false;
  tail_.clear();
  return Byte::EndMark;
}

qsizetype ProgramEndScanner::TrailerOfEndedProgram(const QByteArray& trailer) const {
  qsizetype n = 0;
  while (n < trailer.size() &&
         (IsBlank(trailer.at(n)) || (IsTapeControl(trailer.at(n)) && trailer.at(n) != '%')))
    ++n;
  return n;
}

}  // namespace corvelle::dnc
