#pragma once
// Translation between ASCII and the EIA punched-tape code.

#include <array>
#include <cstdint>

#include "dnc/transfer_state.h"

namespace corvelle::dnc {

inline constexpr int kEiaSend = 0;     // ASCII character to EIA code
inline constexpr int kEiaReceive = 1;  // EIA code to ASCII character
inline constexpr uint8_t kEiaEndOfBlock = 0x80;
inline constexpr uint8_t kEiaNoCode = 0xFF;              // send: a character EIA has no code for
inline constexpr uint8_t kEiaUnknownChar = '?';          // receive: a code with no character
inline constexpr uint8_t kEiaReceivedEndOfBlock = 0x0C;  // form feed

using EiaTable = std::array<uint8_t, kEiaTableSize>;

// Fills `table` for `direction`. Sending maps the digits, capitals, blank,
// tab, "#%+-./" and the line ends (CR, LF and "$" as end of block); every other
// character gives kEiaNoCode. Receiving is the inverse, except that the end
// of block reads as form feed, so that no code gives CR, LF or "$".
void BuildEiaTable(int direction, EiaTable& table);

// The ASCII each byte of a receive reads as: through the receive table for
// an EIA machine, itself for an ASCII one.
void BuildReadingTable(bool eia, EiaTable& table);

}  // namespace corvelle::dnc
