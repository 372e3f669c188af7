/*
 * Checks the stroke font in two ways. The whole text from Text() must hold one entry per character
 * of kStrokeFontCharacters, in that order, and each entry must open with a parenthesised name and
 * a G0 X0 Y0 line. Each glyph from BuildStrokeFont is replayed move by move: LinesOf and WordsOf
 * split it, and the loop sums the relative X and Y steps while tracking the modal G code and
 * whether the tool is down. Characters without a glyph must give an empty string.
 */
#include "calculators/machining/stroke_font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace corvelle {
namespace {

// These bound a glyph's advance, the sum of its X steps: every glyph but '.' must end between
// these two values.
constexpr double kNarrowestAdvance = 0.7083;
constexpr double kWidestAdvance = 0.9583;
constexpr double kLowestStroke = -0.0625;  // the tail of Q
constexpr double kCapHeight = 1.0;
constexpr double kTolerance = 1e-9;

// Splits at each CR LF. A last piece without one gets the text "<no CR LF>" added, so it matches
// no expected line. A glyph "(A)" CR LF "G0 X0 Y0" CR LF gives {"(A)", "G0 X0 Y0"}, and an empty
// glyph gives no lines.
std::vector<std::string> LinesOf(const std::string& glyph) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < glyph.size()) {
    const std::size_t eol = glyph.find("\r\n", pos);
    if (eol == std::string::npos) {
      lines.push_back(glyph.substr(pos) + "<no CR LF>");
      break;
    }
    lines.push_back(glyph.substr(pos, eol - pos));
    pos = eol + 2;
  }
  return lines;
}

// The words of a stroke line, by letter.
std::map<char, double> WordsOf(const std::string& line) {
  // Each blank-separated word is keyed by its first character, and the rest is read by std::stod,
  // so "G1 X.375 F2.0" gives G 1, X .375 and F 2. A repeated letter keeps its last value.
  std::map<char, double> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words[word[0]] = std::stod(word.substr(1));
  return words;
}

TEST(StrokeFontTest, FontHoldsTheFortyOneGlyphsInOrder) {
  StrokeFont font;
  const std::string& text = font.Text();
  std::size_t entries = 0;
  std::size_t pos = 0;
  for (char c : std::string(kStrokeFontCharacters)) {
    const std::string header = std::string("(") + c + ")\r\nG0 X0 Y0\r\n";
    EXPECT_EQ(text.compare(pos, header.size(), header), 0) << "glyph " << c;
    // Jumps to the end marker of the current glyph. ++pos then steps one character past it, so the
    // next header must start right there, and after the last glyph pos must reach the end of the
    // text.
    pos = text.find(kGlyphEnd, pos);
    ASSERT_NE(pos, std::string::npos);
    EXPECT_EQ(text.compare(pos - 2, 2, "\r\n"), 0) << "glyph " << c;
    ++pos;
    ++entries;
  }
  EXPECT_EQ(entries, static_cast<std::size_t>(kStrokeFontGlyphs));
  EXPECT_EQ(pos, text.size());
}

TEST(StrokeFontTest, EveryGlyphIsAClosedWellFormedStrokeSet) {
  StrokeFont font;
  for (char c : std::string(kStrokeFontCharacters)) {
    SCOPED_TRACE(std::string("glyph '") + c + "'");
    const std::string glyph = font.BuildStrokeFont(c);
    ASSERT_FALSE(glyph.empty());
    EXPECT_EQ(glyph.find(kGlyphEnd), std::string::npos);
    const std::vector<std::string> lines = LinesOf(glyph);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string("(") + c + ")");
    EXPECT_EQ(lines[1], "G0 X0 Y0");

    double x = 0.0, y = 0.0;
    int g = 0;
    bool down = false;
    // Set by each plunge: the first X/Y move after it must carry F, and no other move may. For '.'
    // no F is looked for after the plunge.
    bool expectCutFeed = false;
    int plunges = 0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      SCOPED_TRACE(line);
      // Words are separated by one blank; values below 1 have no leading 0.
      EXPECT_EQ(line.find("  "), std::string::npos);
      EXPECT_EQ(line.find("0."), std::string::npos);
      std::map<char, double> w = WordsOf(line);
      if (w.count('G')) g = static_cast<int>(w['G']);
      if (w.count('Z')) {
        if (w['Z'] == -1.0) {
          EXPECT_EQ(line, "G1 Z-1.0 F1.0");
          EXPECT_FALSE(down);
          down = true;
          ++plunges;
          expectCutFeed = c != '.';
        } else {
          EXPECT_EQ(line, "G0 Z1.0");
          EXPECT_TRUE(down);
          down = false;
          expectCutFeed = false;
        }
        continue;
      }
      ASSERT_TRUE(w.count('X') || w.count('Y'));
      EXPECT_EQ(down, g != 0) << "rapid with the tool down or cut with the tool up";
      EXPECT_EQ(w.count('F') == 1, expectCutFeed);
      if (w.count('F')) {
        EXPECT_EQ(w['F'], 2.0);
      }
      expectCutFeed = false;
      // std::map::operator[] inserts 0 for a missing letter, so a move with only Y counts as an X
      // step of 0.
      const double dx = w['X'];
      const double dy = w['Y'];
      if (g == 2 || g == 3) {
        ASSERT_TRUE(w.count('I') && w.count('J') && w.count('X') && w.count('Y'));
        const double r0 = std::hypot(w['I'], w['J']);
        const double r1 = std::hypot(w['I'] - dx, w['J'] - dy);
        EXPECT_NEAR(r0, r1, kTolerance) << "arc end is off its circle";
        EXPECT_GT(r0, 0.0);
      }
      x += dx;
      y += dy;
      if (down) {
        EXPECT_GE(y, kLowestStroke - kTolerance);
        EXPECT_LE(y, kCapHeight + kTolerance);
      }
    }
    EXPECT_FALSE(down) << "glyph ends with the tool down";
    EXPECT_NEAR(y, 0.0, kTolerance) << "Y moves do not sum to 0";
    EXPECT_EQ(plunges > 0, c != ' ');
    if (c == '.') {
      EXPECT_NEAR(x, 0.0, kTolerance);
    } else {
      EXPECT_GE(x, kNarrowestAdvance - kTolerance);
      EXPECT_LE(x, kWidestAdvance + kTolerance);
    }
  }
}

TEST(StrokeFontTest, LookUpOfCharactersWithoutGlyph) {
  StrokeFont font;
  for (char c : {'a', '*', '(', ')', '\f', '\0'}) EXPECT_EQ(font.BuildStrokeFont(c), "") << c;
  // Trace of A: the X steps .375 + .375 - .1875 - .375 + .7708 sum to .9583, the widest advance,
  // and the Y steps 1 - 1 + .5 - .5 sum to 0.
  EXPECT_EQ(font.BuildStrokeFont('A'),
            "(A)\r\nG0 X0 Y0\r\nG1 Z-1.0 F1.0\r\nG1 X.375 Y1.0 F2.0\r\nG1 X.375 Y-1.0\r\n"
            "G0 Z1.0\r\nG0 X-.1875 Y.5\r\nG1 Z-1.0 F1.0\r\nG1 X-.375 F2.0\r\nG0 Z1.0\r\n"
            "G0 X.7708 Y-.5\r\n");
  EXPECT_EQ(font.BuildStrokeFont(' '), "( )\r\nG0 X0 Y0\r\nG0 X.7708 Y0\r\n");
}

}  // namespace
}  // namespace corvelle
