#pragma once
// A set of 8-bit characters, looked up in one step per character.
#include <array>
#include <string_view>

namespace corvelle {

using ByteSet = std::array<bool, 256>;

inline ByteSet MakeByteSet(std::string_view chars) {
  ByteSet set{};
  for (const char c : chars) set[static_cast<unsigned char>(c)] = true;
  return set;
}

inline bool InByteSet(const ByteSet& set, char c) { return set[static_cast<unsigned char>(c)]; }

}  // namespace corvelle
