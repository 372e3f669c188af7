#pragma once
// The single-stroke engraving font of the lettering page.
//
// The font is one text of 41 glyph entries (A to Z, the blank, 0 to 9, ".",
// "/", "#", "-"), each: a header line "(c)", the line "G0 X0 Y0", then G-code
// stroke lines, every line ended by CR LF, and a form feed after the entry.
// Strokes are incremental moves in letter heights: an entry starts with the
// tool up at the bottom-left corner of its cell and ends, tool up, at the
// bottom-left corner of the next cell. "G1 Z-1.0 F1.0" plunges (F1.0 stands
// for the plunge feed), "G0 Z1.0" retracts, F2.0 on the first cutting move
// stands for the cut feed.
#include <string>

namespace corvelle {

inline constexpr char kGlyphEnd = '\f';
inline constexpr int kStrokeFontGlyphs = 41;
// The characters of the font, in font order.
inline constexpr char kStrokeFontCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789./#-";

class StrokeFont {
 public:
  // The glyph entry of `c` without its form feed, or "" when the font has
  // none. The font text is put together on first use.
  std::string BuildStrokeFont(char c);
  // The whole font text.
  const std::string& Text();

 private:
  std::string font_;
};

}  // namespace corvelle
