/*
 * Fills lookup tables between ASCII and EIA codes. One set of pairs serves both directions: the
 * send table is indexed by ASCII, the receive table by EIA code.
 */
#include "dnc/eia_table.h"

namespace corvelle::dnc {

namespace {

// One pair from the sign list.
struct Code {
  uint8_t ascii;
  uint8_t eia;
};

// The characters with their own code; the end of block is added apart.
constexpr uint8_t kDigits[10] = {0x20, 0x01, 0x02, 0x13, 0x04, 0x15, 0x16, 0x07, 0x08, 0x19};
constexpr uint8_t kLetters[26] = {0x61, 0x62, 0x73, 0x64, 0x75, 0x76, 0x67, 0x68, 0x79,
                                  0x51, 0x52, 0x43, 0x54, 0x45, 0x46, 0x57, 0x58, 0x49,
                                  0x32, 0x23, 0x34, 0x25, 0x26, 0x37, 0x38, 0x29};
constexpr Code kSigns[] = {{'\t', 0x3E}, {' ', 0x10}, {'#', 0x5B}, {'%', 0x0B},
                           {'+', 0x70},  {'-', 0x40}, {'.', 0x6B}, {'/', 0x31}};

}  // namespace

void BuildEiaTable(int direction, EiaTable& table) {
  const bool send = direction == kEiaSend;
  // Every unset slot keeps this default: kEiaNoCode when sending, '?' when receiving.
  table.fill(send ? kEiaNoCode : kEiaUnknownChar);
  // The index depends on the direction, so the same lists fill either table.
  const auto set = [&](uint8_t ascii, uint8_t eia) {
    if (send)
      table[ascii] = eia;
    else
      table[eia] = ascii;
  };
  for (int i = 0; i < 10; ++i) set(static_cast<uint8_t>('0' + i), kDigits[i]);
  for (int i = 0; i < 26; ++i) set(static_cast<uint8_t>('A' + i), kLetters[i]);
  for (const Code& c : kSigns) set(c.ascii, c.eia);
  if (send) {
    // Three characters share one code, so the inverse cannot give one back; receiving maps that
    // code to form feed instead.
    table['\n'] = table['\r'] = table['$'] = kEiaEndOfBlock;
  } else {
    table[kEiaEndOfBlock] = kEiaReceivedEndOfBlock;
  }
}

void BuildReadingTable(bool eia, EiaTable& table) {
  if (eia) {
    BuildEiaTable(kEiaReceive, table);
  } else {
    // An ASCII machine reads each byte as itself.
    table.fill(0);
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  }
}

}  // namespace corvelle::dnc
