/*
 * Checks ComputeLettering, which turns the lettering boxes into incremental (G91) G-code that
 * engraves text with a StrokeFont. For each letter it writes an optional header comment, a plunge,
 * strokes at the cut feed, a retract and a move to the next letter's start. It also reports the
 * text length and the reduced angle. The tests fix the exact lines for A and B, then check
 * lengths, scaling by height, depth and feeds, feed decimals, mirroring, rotation, refusal of
 * non-positive inputs, headers that follow the NC context, glyphless characters, the key filter
 * and the default depth.
 */
#include "calculators/machining/lettering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle {
namespace {

using Lines = std::vector<std::string>;

// At height 1, the two legs move 0.375 across and 1 up and down, then the pen backs up 0.1875 and
// rises 0.5 to cut the crossbar 0.375 to the left. The final move brings the net X to 0.375 +
// 0.375 - 0.1875 - 0.375 + 0.7708 = 0.9583, A's advance, and the net Y back to 0.
const Lines kLinesOfA = {
    "G91",
    "(A)",
    "G1Z-0.1000F8.0",
    "X0.3750Y1.0000F15.0",
    "X0.3750Y-1.0000",
    "G0Z0.1000",
    "X-0.1875Y0.5000",
    "G1Z-0.1000F8.0",
    "X-0.3750F15.0",
    "G0Z0.1000",
    "X0.7708Y-0.5000",
};

// The G0 move of 0.1 is the spacing. Each G2 is a clockwise bowl whose I/J centre is relative to
// its start, and the last line moves on by B's advance.
const Lines kLinesOfBAfterSpacing = {
    "(B)",          "G0X0.1000Y0.0000", "G1Z-0.1000F8.0",
    "Y1.0000F15.0", "X0.3125",          "G2X0.0000Y-0.5000I0.0000J-0.2500",
    "G1X-0.3125",   "X0.3125",          "G2X0.0000Y-0.5000I0.0000J-0.2500",
    "G1X-0.3125",   "G0Z0.1000",        "X0.7708Y0.0000",
};

// Only the letters and the default cut depth are set; the kLinesOfA output shows the other
// defaults as height 1, plunge feed 8.0 and cut feed 15.0.
LetteringBoxes StartValues(const char* letters) {
  LetteringBoxes b;
  b.letters = letters;
  b.cutDepth = DefaultLetteringCutDepth('.');
  return b;
}

// A new font and, by default, a new NcContext for each call, so no result depends on an earlier
// one.
LetteringResult Compute(const LetteringBoxes& b, char sep = '.',
                        const NcContext& context = NcContext()) {
  StrokeFont font;
  return ComputeLettering(b, sep, context, font);
}

// The length is the 0.75 that A's strokes span; the angle box is empty by default, so no angle
// text comes back.
TEST(LetteringTest, LetterAWithTheStartValues) {
  const LetteringResult r = Compute(StartValues("A"));
  EXPECT_EQ(r.lines, kLinesOfA);
  ASSERT_TRUE(r.lengthText);
  EXPECT_EQ(*r.lengthText, "0.7500");
  EXPECT_FALSE(r.angleText);
}

TEST(LetteringTest, SpacingMoveBeforeTheSecondLetter) {
  LetteringBoxes b = StartValues("AB");
  b.spacing = "0.1";
  const LetteringResult r = Compute(b);
  Lines expected = kLinesOfA;
  expected.insert(expected.end(), kLinesOfBAfterSpacing.begin(), kLinesOfBAfterSpacing.end());
  EXPECT_EQ(r.lines, expected);
  // B starts at A's advance 0.9583 plus 0.1 and its bowls reach 0.5625
  // further.
  EXPECT_EQ(*r.lengthText, "1.6208");
}

// The length runs to the farthest point cut, not to the next letter's start. So "A " stays at
// 0.7500, "AA" is 0.9583 + 0.7500 = 1.7083, and height 2 doubles A to 1.5000.
TEST(LetteringTest, TextLengthReachesTheFarthestStroke) {
  struct {
    const char* letters;
    const char* spacing;
    const char* height;
    bool mirror;
    const char* length;
  } const cases[] = {
      {"B", "0", "1", false, "0.5625"},  // the arc bulges past its end points
      {"B", "0", "1", true, "0.5625"},   // mirror measures to the left
      {"A", "0", "2", false, "1.5000"},
      {"AA", "0", "1", false, "1.7083"},
      {"AA", "0.5", "1", true, "2.2083"},
      {"A ", "0", "1", false, "0.7500"},  // a trailing blank cuts nothing
      {" A", "0", "1", false, "1.5208"},
      {"A.", "0", "1", false, "0.8333"},  // the period sits in A's trailing space
      {"", "0", "1", false, "0.0000"},
      {"11", "0", "1", false, "1.0833"},
      {"-", "0", "1", false, "0.4375"},
  };
  for (const auto& c : cases) {
    LetteringBoxes b = StartValues(c.letters);
    b.spacing = c.spacing;
    b.height = c.height;
    b.mirror = c.mirror;
    const LetteringResult r = Compute(b);
    ASSERT_TRUE(r.lengthText) << c.letters;
    EXPECT_EQ(*r.lengthText, c.length) << c.letters << " spacing " << c.spacing;
  }
}

// Height 0.5 halves every move: 0.375 becomes 0.1875 and the final 0.7708 becomes 0.3854. The
// plunge takes the 0.02 depth and the feed 5, and the cut takes 10.5.
TEST(LetteringTest, HeightDepthAndFeedsScaleTheMoves) {
  LetteringBoxes b = StartValues("A");
  b.height = "0.5";
  b.cutDepth = "0.02";
  b.cutFeed = "10.5";
  b.plungeFeed = "5";
  const LetteringResult r = Compute(b);
  ASSERT_EQ(r.lines.size(), kLinesOfA.size());
  EXPECT_EQ(r.lines[2], "G1Z-0.0200F5.0");
  EXPECT_EQ(r.lines[3], "X0.1875Y0.5000F10.5");
  EXPECT_EQ(r.lines.back(), "X0.3854Y-0.2500");
}

// Both feeds share one count of places, that of the typed feed with the most places and at least
// one. "12.25" makes the plunge read "4.00", and the default 8 reads "8.00" next to "12,25".
TEST(LetteringTest, FeedDecimalsFollowTheTypedFeeds) {
  LetteringBoxes b = StartValues("A");
  b.cutFeed = "12.25";
  b.plungeFeed = " 4 ";
  Lines lines = Compute(b).lines;
  EXPECT_EQ(lines[2], "G1Z-0.1000F4.00");
  EXPECT_EQ(lines[3], "X0.3750Y1.0000F12.25");
  // Under a comma separator the places after the comma count.
  b = StartValues("A");
  b.cutDepth = DefaultLetteringCutDepth(',');
  b.cutFeed = "12,25";
  lines = Compute(b, ',').lines;
  EXPECT_EQ(lines[2], "G1Z-0.1000F8.00");
  EXPECT_EQ(lines[3], "X0.3750Y1.0000F12.25");
}

// Mirroring negates every X and I, turns G2 into G3 and sends the spacing move to -0.1; zero
// values negated this way print as "-0.0000".
TEST(LetteringTest, MirrorFlipsXAndISwapsArcDirectionAndSpacing) {
  LetteringBoxes b = StartValues("AB");
  b.spacing = "0.1";
  b.mirror = true;
  const LetteringResult r = Compute(b);
  Lines expected = {
      "G91",
      "(A)",
      "G1Z-0.1000F8.0",
      "X-0.3750Y1.0000F15.0",
      "X-0.3750Y-1.0000",
      "G0Z0.1000",
      "X0.1875Y0.5000",
      "G1Z-0.1000F8.0",
      "X0.3750F15.0",
      "G0Z0.1000",
      "X-0.7708Y-0.5000",
      "(B)",
      "G0X-0.1000Y0.0000",
      "G1Z-0.1000F8.0",
      "Y1.0000F15.0",
      "X-0.3125",
      "G3X-0.0000Y-0.5000I-0.0000J-0.2500",
      "G1X0.3125",
      "X-0.3125",
      "G3X-0.0000Y-0.5000I-0.0000J-0.2500",
      "G1X0.3125",
      "G0Z0.1000",
      "X-0.7708Y0.0000",
  };
  EXPECT_EQ(r.lines, expected);
  EXPECT_EQ(*r.lengthText, "1.6208");
}

// At 90 degrees A's first stroke (0.375, 1) turns to (-1, 0.375) and the final move (0.7708, -0.5)
// to (0.5, 0.7708). 400 reduces to 40 but 800 only to 440.
TEST(LetteringTest, AngleTurnsTheTextAboutItsStart) {
  LetteringBoxes b = StartValues("A");
  b.angle = "450";  // reduced once by 360
  const LetteringResult r = Compute(b);
  ASSERT_TRUE(r.angleText);
  EXPECT_EQ(*r.angleText, "90");
  ASSERT_EQ(r.lines.size(), kLinesOfA.size());
  EXPECT_EQ(r.lines[1], "(A)");
  EXPECT_EQ(r.lines[2], "G1Z-0.1000F8.0");
  EXPECT_EQ(r.lines[3], "X-1.0000Y0.3750F15.0");
  EXPECT_EQ(r.lines[5], "G0Z0.1000");
  EXPECT_EQ(r.lines[10], "X0.5000Y0.7708");
  // The length is measured along the text, whatever its angle.
  EXPECT_EQ(*r.lengthText, "0.7500");

  b.angle = "400";
  EXPECT_EQ(*Compute(b).angleText, "40");
  b.angle = "800";
  EXPECT_EQ(*Compute(b).angleText, "440");
}

// At 90 degrees B's first stroke up by 1 becomes X-1, and the bowl end (0, -0.5) with centre
// offset (0, -0.25) becomes (0.5, 0) and (0.25, 0).
TEST(LetteringTest, RotatedArcsTurnTheirCentres) {
  LetteringBoxes b = StartValues("B");
  b.angle = "90";
  const Lines lines = Compute(b).lines;
  ASSERT_GE(lines.size(), 6u);
  // The eight-digit degree factor leaves tiny non-zero parts, written as such.
  EXPECT_EQ(lines[3], "X-1.0000Y-0.0000F15.0");
  EXPECT_EQ(lines[5], "G2X0.5000Y0.0000I0.2500J0.0000");
}

// Indexes 0 to 3 set height, depth, cut feed and plunge feed to "0"; index 4 reuses height with
// empty text.
TEST(LetteringTest, NothingIsComputedWithoutPositiveHeightDepthAndFeeds) {
  for (int field = 0; field < 5; ++field) {
    LetteringBoxes b = StartValues("A");
    b.angle = "400";
    std::string* spoiled[] = {&b.height, &b.cutDepth, &b.cutFeed, &b.plungeFeed, &b.height};
    *spoiled[field] = field == 4 ? "" : "0";
    const LetteringResult r = Compute(b);
    EXPECT_TRUE(r.lines.empty()) << field;
    EXPECT_FALSE(r.lengthText) << field;
    ASSERT_TRUE(r.angleText);  // the angle box is reduced before the check
    EXPECT_EQ(*r.angleText, "40");
  }
}

// "AX" has two letters, so a context that starts comments with "(" adds exactly the two header
// lines and changes nothing else.
TEST(LetteringTest, HeadersFollowTheDocumentsCommentStarters) {
  LetteringBoxes b = StartValues("AX");
  const Lines withComments = Compute(b, '.', NcContext("(")).lines;
  const Lines without = Compute(b, '.', NcContext(";")).lines;
  EXPECT_EQ(withComments.size(), without.size() + 2);
  for (const std::string& line : without) EXPECT_EQ(line.find('('), std::string::npos) << line;
  Lines stripped;
  for (const std::string& line : withComments)
    if (line[0] != '(') stripped.push_back(line);
  EXPECT_EQ(stripped, without);
}

// Empty letters still write the G91 line and a 0.0000 length.
TEST(LetteringTest, EmptyLettersAndGlyphlessCharacters) {
  LetteringResult r = Compute(StartValues(""));
  EXPECT_EQ(r.lines, Lines{"G91"});
  EXPECT_EQ(*r.lengthText, "0.0000");
  // Characters without a glyph (pasted) add nothing.
  EXPECT_EQ(Compute(StartValues("a*A")).lines, kLinesOfA);
}

// LetteringKey upper-cases 'a', passes backspace (8), blanks and '#', and refuses '*' and '(' with
// an empty result; ComputeLettering does not filter this way, which is why pasted "a*A" ends up as
// A alone.
TEST(LetteringTest, LettersKeyFilter) {
  StrokeFont font;
  EXPECT_EQ(LetteringKey('a', font), 'A');
  EXPECT_EQ(LetteringKey('Q', font), 'Q');
  EXPECT_EQ(LetteringKey('#', font), '#');
  EXPECT_EQ(LetteringKey(' ', font), ' ');
  EXPECT_EQ(LetteringKey(8, font), char{8});
  EXPECT_FALSE(LetteringKey('*', font));
  EXPECT_FALSE(LetteringKey('(', font));
}

// The default depth is written with whichever separator the user has.
TEST(LetteringTest, DefaultCutDepthUsesTheUsersSeparator) {
  EXPECT_EQ(DefaultLetteringCutDepth('.'), "0.1");
  EXPECT_EQ(DefaultLetteringCutDepth(','), "0,1");
}

}  // namespace
}  // namespace corvelle
