#pragma once
// Character classes of NC text. NC addresses and numbers are plain ASCII
// whatever the code page, so these never consult the locale.

namespace corvelle {

inline constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Characters a word's number is made of.
inline constexpr bool IsNumberChar(char c) {
  return IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
}

inline constexpr bool IsAsciiAlpha(char c) {
  return static_cast<unsigned char>((c | 0x20) - 'a') < 26;
}

inline constexpr int AsciiUpper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

}  // namespace corvelle
