#pragma once
// A small bitmap font for the texts a picture carries.
#include <cstdint>

namespace corvelle::preview {

inline constexpr int kGlyphColumns = 5;
// Rows 0-6 stand on the baseline; row 7 holds the descenders.
inline constexpr int kGlyphRows = 8;

// The rows of the printable ASCII character `c`, top row first, the
// leftmost column in bit 4; other characters give the glyph of '?'.
const std::uint8_t* NoticeGlyph(char c);

}  // namespace corvelle::preview
