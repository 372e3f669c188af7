/*
 * Converts between Windows-1252 bytes and QString, one byte to one UTF-16 unit. Decoding looks
 * bytes 0x80-0x9F up in kHigh and passes every other byte through as Latin-1. Encoding reverses
 * this through a map, built once, from kHigh's code points back to their bytes.
 */
#include "platform/cp1252_codec.h"

#include <array>
#include <unordered_map>

namespace corvelle::platform {
namespace {

// Code points of bytes 0x80-0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The static initializer builds the map on the first call, and C++ makes that initialization
// thread-safe. The map is never deleted, so the returned reference stays valid until the program
// exits.
const std::unordered_map<char16_t, unsigned char>& ReverseHigh() {
  static const auto* table = [] {
    auto* map = new std::unordered_map<char16_t, unsigned char>;
    for (size_t i = 0; i < kHigh.size(); ++i)
      (*map)[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
    return map;
  }();
  return *table;
}

}  // namespace

QString DecodeCp1252(std::string_view bytes) {
  QString out;
  // The output is exactly as long as the input, so the string is sized once and filled through a
  // raw pointer.
  out.resize(static_cast<qsizetype>(bytes.size()));
  QChar* dst = out.data();
  for (unsigned char c : bytes) {
    *dst++ = (c >= 0x80 && c <= 0x9F) ? QChar(kHigh[c - 0x80]) : QChar(c);
  }
  return out;
}

std::string EncodeCp1252(const QString& text, char replacement) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  const auto& reverse = ReverseHigh();
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    // Only code points outside these two ranges need the map. A character beyond the BMP is two
    // surrogate units, so it becomes two replacement bytes.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out.push_back(static_cast<char>(u));
    } else if (auto it = reverse.find(u); it != reverse.end()) {
      out.push_back(static_cast<char>(it->second));
    } else {
      out.push_back(replacement);
    }
  }
  return out;
}

}  // namespace corvelle::platform
