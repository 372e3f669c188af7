/*
 * Turns a machine's end-of-data sequence into the bytes the line carries. ASCII sequences pass
 * unchanged; for EIA a typed mark or word is converted through the send table, while bytes that
 * already read as EIA codes are kept. EndOfDataAnswer builds on that result and returns nothing
 * when Xon/Xoff flow control would read one of its bytes as a flow character.
 */
#include "dnc/end_of_data.h"

#include <algorithm>

#include "dnc/eia_table.h"
#include "platform/serial/serial_link.h"

namespace corvelle::dnc {

namespace {

// A tape mark or a whole word, as typed: "%", "M30", "M02".
bool TypedAsText(const QByteArray& sequence) {
  if (sequence == "%") return true;
  // A capital letter followed by at least one digit: "M30" and "M2" pass, while "M", "m30" and
  // "M3A" do not.
  if (sequence.size() < 2 || sequence.front() < 'A' || sequence.front() > 'Z') return false;
  return std::all_of(sequence.begin() + 1, sequence.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

QByteArray InEiaCodes(const QByteArray& sequence) {
  EiaTable send{};
  BuildEiaTable(kEiaSend, send);
  QByteArray out;
  for (const char c : sequence) {
    const uint8_t code = send[static_cast<uint8_t>(c)];
    // If any one character lacks an EIA code, the whole sequence is returned as given, never a
    // partial conversion.
    if (code == kEiaNoCode) return sequence;  // no text EIA can carry: as it stands
    out += static_cast<char>(code);
  }
  return out;
}

}  // namespace

QByteArray EndOfDataOnTheLine(const QByteArray& sequence, bool eia) {
  if (!eia) return sequence;
  // Typed text is tested first, so "%" is converted even though its byte is itself an EIA code.
  if (TypedAsText(sequence)) return InEiaCodes(sequence);
  EiaTable receive{};
  BuildEiaTable(kEiaReceive, receive);
  const bool codes = std::all_of(sequence.begin(), sequence.end(), [&receive](char c) {
    return receive[static_cast<uint8_t>(c)] != kEiaUnknownChar;
  });
  return codes ? sequence : InEiaCodes(sequence);
}

QByteArray EndOfDataAnswer(const QByteArray& sequence, bool eia, bool xonXoff) {
  const QByteArray line = EndOfDataOnTheLine(sequence, eia);
  const bool holdsFlowCharacter = line.contains(platform::kXon) || line.contains(platform::kXoff);
  return eia && xonXoff && holdsFlowCharacter ? QByteArray() : line;
}

}  // namespace corvelle::dnc
