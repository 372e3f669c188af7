/*
 * Builds the texts of the Insert ASCII Character list and the three hex-view rows of a line, both
 * by indexing one table of upper-case hex digits with the high and low four bits of a character's
 * code.
 */
#include "editing/engines/ascii_hex.h"

namespace corvelle {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr const char* kControlNames[32] = {"",    "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                           "BS ", "HT ", "LF ", "VT ", "FF ", "CR ", "SO ", "SI ",
                                           "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                           "CAN", "EM ", "SUB", "ESC", "FS ", "GS ", "RS ", "US "};

}  // namespace

std::string AsciiListEntry(int code) {
  // The cast keeps codes 128..255 (and negative chars) inside 0..255, so both table indexes stay
  // within the sixteen digits.
  const auto c = static_cast<unsigned char>(code);
  std::string entry;
  entry += kHexDigits[c >> 4];
  entry += kHexDigits[c & 15];
  entry += ' ';
  // Always three digits with leading zeros: code 9 gives '0', '0', '9'.
  entry += static_cast<char>('0' + c / 100);
  entry += static_cast<char>('0' + c / 10 % 10);
  entry += static_cast<char>('0' + c % 10);
  entry += "  ";
  if (c < 32)
    entry += kControlNames[c];
  else if (c <= 126 || c >= 161)
    entry += static_cast<char>(c);
  return entry;
}

std::vector<std::string> AsciiListEntries() {
  std::vector<std::string> entries;
  entries.reserve(255);
  for (int code = 1; code <= 255; ++code) entries.push_back(AsciiListEntry(code));
  return entries;
}

HexRows HexRowsOf(std::string_view line) {
  HexRows rows;
  rows.high.reserve(line.size());
  rows.low.reserve(line.size());
  rows.chars.reserve(line.size());
  for (char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    rows.high += kHexDigits[c >> 4];
    rows.low += kHexDigits[c & 15];
    // Codes 128 and up are shown as the character itself.
    rows.chars += (c < 32 || c == 127) ? '|' : ch;
  }
  return rows;
}

}  // namespace corvelle
