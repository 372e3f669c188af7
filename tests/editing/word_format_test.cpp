/*
 * Checks the word-format engine: how options become a printf format string, how single numbers are
 * written under them, and how whole G-code and conversational texts are rewritten for chosen
 * address letters. Single numbers go through FormatWordNumber, whose digits are compared with
 * snprintf over fixed and pseudo-random values. Texts go through WriteWordFormatText, with a
 * letter set made by WordFormatLetterSet. Words that are not plain numbers, lines with nothing to
 * change and words past the tokenizer's table come through as written.
 */
#include "editing/engines/word_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ncmodel/conv_words.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {
namespace {

std::string Format(double value, const WordFormatOptions& o, bool hasPoint = true) {
  return FormatWordNumber(value, o, hasPoint);
}

TEST(WordFormat, FormatStrings) {
  WordFormatOptions o;
  EXPECT_EQ(BuildFormatString(o), "%#8.4f");
  o.includePoint = false;
  o.suppressLeading = false;
  o.plusSign = true;
  // Without a point the width holds only the digits, 3 + 4 = 7. Zero padding replaces leading-zero
  // suppression, and the precision drops to 0.
  EXPECT_EQ(BuildFormatString(o), "%+07.0f");
}

TEST(WordFormat, NumbersWithTheDefaults) {
  const WordFormatOptions o;
  struct Case {
    double value;
    std::string text;
  };
  // By default, leading zeros go (.5 gives ".5000"), the marker keeps its minus sign, and values
  // wider than the format are never cut.
  const Case cases[] = {{1.234, "1.2340"},
                        {.5, ".5000"},
                        {-0.5, "-.5000"},
                        {10, "10.0000"},
                        {0, ".0000"},
                        {NegativeZeroMarker, "-.0000"},
                        {123456.5, "123456.5000"},  // wider than the format
                        {1e20, "100000000000000000000.0000"}};
  for (const Case& c : cases) EXPECT_EQ(Format(c.value, o), c.text) << c.value;
  // Decimals assumed apply to numbers written without a point only.
  WordFormatOptions assumed;
  assumed.decimalsAssumed = 3;
  // Written without a point, 1500 with 3 decimals assumed is read as 1500 / 1000 = 1.5.
  EXPECT_EQ(Format(1500, assumed, false), "1.5000");
  EXPECT_EQ(Format(1500, assumed, true), "1500.0000");
}

TEST(WordFormat, NumbersWithOtherOptions) {
  struct Case {
    const char* what;
    WordFormatOptions o;
    double value;
    std::string text;
  };
  WordFormatOptions noPoint;  // digits 3 and 4, no suppression
  noPoint.includePoint = false;
  noPoint.suppressLeading = false;
  noPoint.oneAfter = false;
  WordFormatOptions trimmed;  // point, both suppressions, one zero after
  trimmed.suppressTrailing = true;
  WordFormatOptions before = trimmed;
  before.oneAfter = false;
  before.oneBefore = true;
  WordFormatOptions plus;
  plus.plusSign = true;
  WordFormatOptions packed;  // no point, digits 3 and 3, both suppressions
  packed.includePoint = false;
  packed.suppressTrailing = true;
  packed.oneAfter = false;
  packed.digitsAfter = 3;
  WordFormatOptions packedOne = packed;
  packedOne.oneAfter = true;
  // Without a point, the value is scaled by the digits after it: 1.234 becomes 12340, padded to 7
  // digits as "0012340". Packed takes 1.2 to 1200 and then drops the trailing zeros to give "12",
  // and 0 becomes "" unless oneAfter keeps one zero. oneBefore keeps a zero before the point, as
  // in "0.".
  const Case cases[] = {
      {"no point", noPoint, 1.234, "0012340"},
      {"no point", noPoint, -1.5, "-015000"},
      {"no point", noPoint, 0, "0000000"},
      {"trimmed", trimmed, 1.5, "1.5"},
      {"trimmed", trimmed, 2.0, "2.0"},
      {"trimmed", trimmed, 0, ".0"},
      {"one before", before, 2.0, "2."},
      {"one before", before, 0, "0."},
      {"one before", before, -0.25, "-0.25"},
      {"plus", plus, 1.5, "+1.5000"},
      {"plus", plus, -2, "-2.0000"},
      {"plus", plus, NegativeZeroMarker, "-.0000"},
      {"packed", packed, 1.2, "12"},
      {"packed", packed, -0.5, "-5"},
      {"packed", packed, 0, ""},
      {"packed with a zero", packedOne, 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Format(c.value, c.o), c.text) << c.value;
  }
}

// The number conversion must give printf's digits exactly, ties and all.
TEST(WordFormat, DigitsAreThoseOfPrintf) {
  // Values include decimal ties whose binary value decides the rounding, such as 2.675 and 1.005,
  // along with extremes like 1e300.
  std::vector<double> values = {0.125,
                                0.375,
                                1.005,
                                2.675,
                                1e-5,
                                -1e-5,
                                0.5,
                                1.5,
                                2.5,
                                -2.5,
                                123456789.987654321,
                                999999.99995,
                                4.35,
                                0.045,
                                -0.0,
                                1e15,
                                3.0000000000000004,
                                1e300,
                                -7.999999999999999};
  std::uint64_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    // A linear congruential step, wrapping modulo 2^64, gives the same sequence on every run.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 53 bits become a fraction in [0, 1), so v falls in [-1000, 1000).
    const double unit = static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53);
    // Between 0 and 6 decimals, used to round every second value.
    const int decimals = static_cast<int>(seed % 7);
    double v = (unit - 0.5) * 2000.0;
    // Mostly values written with few decimals, as NC programs hold them.
    if (i % 2 == 0) v = std::round(v * std::pow(10, decimals)) / std::pow(10, decimals);
    values.push_back(v);
  }
  for (int precision = 0; precision <= 9; ++precision) {
    NumberFormat f;
    f.alternate = true;
    f.precision = precision;
    for (const double v : values) {
      char expected[512];
      std::snprintf(expected, sizeof expected, "%#.*f", precision, v);
      // Only the precision varies. The result must equal "%#.*f", which always prints the point.
      ASSERT_EQ(FormatWordNumber(v, f, true, 0, true, false, false, false, false, precision),
                expected)
          << v << " with " << precision << " decimals";
    }
  }
}

// Absurd digit counts and negative assumed decimals must not blow up the output: it stays under
// 200 characters and still begins "1.50".
TEST(WordFormat, DamagedDigitSettingsStayBounded) {
  WordFormatOptions o;
  o.digitsBefore = 1000000;
  o.digitsAfter = 1000000;
  o.decimalsAssumed = -7;
  const std::string s = Format(1.5, o);
  EXPECT_LT(s.size(), 200u);
  EXPECT_EQ(s.substr(0, 4), "1.50");
}

TEST(WordFormat, TryButton) {
  const WordFormatOptions o;
  EXPECT_EQ(TryWordFormat("1.234", o), "1.2340");
  EXPECT_EQ(TryWordFormat("-0", o), "-.0000");
  // The third argument is the decimal separator the text is read with.
  EXPECT_EQ(TryWordFormat("1,5", o, ','), "1.5000");
  EXPECT_EQ(TryWordFormat("abc", o), std::nullopt);
  WordFormatOptions zero;
  zero.noDecimalOnZero = true;
  // "0" with no decimal on zero gives "0", while "-0" still counts as negative zero.
  EXPECT_EQ(TryWordFormat("0", zero), "0");
  EXPECT_EQ(TryWordFormat("-0", zero), "-.0000");
}

// Formats a whole text with "(;" as comment characters; the G-code file type is the default.
std::string Words(std::string_view text, std::string_view letters,
                  const WordFormatOptions& o = WordFormatOptions(), int fileType = FileTypeGCode) {
  std::string out;
  WriteWordFormatText(fileType, text, WordFormatLetterSet(letters), o, NcContext("(;"), out);
  return out;
}

TEST(WordFormat, GCodeBlocks) {
  struct Case {
    std::string in;
    std::string out;
    std::string letters = "XY";
  };
  // As the cases show, a blank between letter and number is closed up, packed words stay packed,
  // and the blank before a comment goes once a block is rewritten. Every output line ends in
  // "\r\n".
  const Case cases[] = {
      {"N10 G1 X1.5 Y2 (CUT)", "N10 G1 X1.5000 Y2.0000(CUT)"},
      {"X#101", "X#101"},
      {"X 10", "X10.0000"},
      {"x1 y-0", "x1.0000 y-.0000"},
      {"G1X1Y2", "G1X1.0000Y2.0000"},
      // Runs of blanks become one; leading and trailing blanks go.
      {"  N10   X1  ", "N10 X1.0000"},
      {"#1=2 X1", "#1=2 X1.0000"},
      // Words without a plain number keep their text.
      {"X[#1+2] Y1", "X[#1+2] Y1.0000"},
      {"X1 2 Y3", "X1 2 Y3.0000"},
      {"X1.2.3 Y1", "X1.2.3 Y1.0000"},
      // Nothing to change: byte for byte, blanks and all.
      {"N10  G1   Z5  (A)", "N10  G1   Z5  (A)"},
      {"G1 X1", "G1 X1", "Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Words(c.in, c.letters), c.out + "\r\n");
  }
  WordFormatOptions zero;
  zero.noDecimalOnZero = true;
  // Both X0 and Z.0 count as zero and lose their decimals; Y-0 is negative zero and keeps them.
  EXPECT_EQ(Words("X0 Y-0 Z.0", "XYZ", zero), "X0 Y-.0000 Z0\r\n");
  WordFormatOptions assumed;
  assumed.decimalsAssumed = 3;
  // Y is not in the letter set, so "Y1500." stays as written.
  EXPECT_EQ(Words("X1500 Y1500.", "X", assumed), "X1.5000 Y1500.\r\n");
}

TEST(WordFormat, WhatTheWordTablesDoNotHoldComesThrough) {
  // More words than the tokenizer keeps: the rest of the block stays as written.
  const int words = kMaxBlockWords + 21;
  std::string block;
  for (int i = 0; i < words; ++i) block += "X" + std::to_string(i) + " ";
  block += "(END)";
  std::string expected;
  // X0 formats as ".0000" because leading zeros are suppressed.
  expected = "X.0000";
  for (int i = 1; i < kMaxBlockWords - 1; ++i) expected += " X" + std::to_string(i) + ".0000";
  expected += " ";
  for (int i = kMaxBlockWords - 1; i < words; ++i) expected += "X" + std::to_string(i) + " ";
  expected += "(END)";
  EXPECT_EQ(Words(block, "X"), expected + "\r\n");

  // A long comment, a long number and text behind a NUL byte.
  const std::string comment(800, 'C');
  EXPECT_EQ(Words("X1 (" + comment + ")", "X"), "X1.0000(" + comment + ")\r\n");
  EXPECT_EQ(Words("G1 X1 Y1.00000000000000000000000001", "X"),
            "G1 X1.0000 Y1.00000000000000000000000001\r\n");
  // Text after the NUL is not formatted, so X3 stays. The length grows from 9 to 9 + 5 + 2 = 16,
  // for the added ".0000" and the line break.
  EXPECT_EQ(Words(std::string("X1 Y2\0 X3", 9), "X"), std::string("X1.0000 Y2\0 X3\r\n", 16));
}

TEST(WordFormat, LinesAndLineBreaks) {
  // Lines are split at CRLF and blank lines kept. A final line without a break gains one, and
  // empty input gives empty output.
  EXPECT_EQ(Words("X1\r\n\r\nY1\r\nX2", "X"), "X1.0000\r\n\r\nY1\r\nX2.0000\r\n");
  EXPECT_EQ(Words("X1\r\n", "X"), "X1.0000\r\n");
  EXPECT_EQ(Words("", "X"), "");
}

TEST(WordFormat, ConversationalLines) {
  // Conversational lines drop the '+' and the minus of zero on formatted words, and turn commas
  // into blanks. Each changed line gains a trailing blank.
  const int C = FileTypeConversational;
  const WordFormatOptions o;
  struct Case {
    std::string in;
    std::string out;
    std::string letters = "X";
  };
  const Case cases[] = {
      {"L X +10 Y+5 R0 FMAX", "L X10.0000 Y+5 R0 FMAX "},
      {"L IX-5,Y+1", "L IX-5.0000 Y+1 "},
      {"L X-0", "L X.0000 "},
      {"CYCL DEF 7.1 X+10", "CYCL DEF 7.1 X10.0000 "},
      // The joining looks at the whole line, comment included; words after
      // the ';' are written as they are.
      {"L X+10 ; MOVE X 5", "L X10.0000 ; MOVE X5 "},
      {"L X+10 ;MOVE X5", "L X10.0000 ;MOVE X5 "},
      // Words whose number is none, and words of more letters, stay.
      {"L DR- Q201=-20 X1", "L DR- Q201=-20 X1.0000 "},
      {"TOOL DEF 1 DL+0.5", "TOOL DEF 1 DL+0.5", "D"},
      {"CC X+1 Y+2 PA+90", "CC X1.0000 Y+2 PA+90 "},
      // Nothing to change: byte for byte.
      {"L  Y+5,  R0", "L  Y+5,  R0"},
      {"; X 5", "; X 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Words(c.in, c.letters, o, C), c.out + "\r\n");
  }
}

TEST(ConversationalWord, SplitForFormatting) {
  ConversationalWord w;
  ASSERT_TRUE(SplitConversationalWord("IX-5", w));
  EXPECT_EQ(w.Letter, 'X');
  EXPECT_EQ(w.LetterCount, 1);
  EXPECT_TRUE(w.LettersFirst);
  ASSERT_TRUE(SplitConversationalWord("DL+0.5", w));
  EXPECT_EQ(w.LetterCount, 2);  // two letters: Word Format leaves it alone
  // A letter after the number makes LettersFirst false.
  ASSERT_TRUE(SplitConversationalWord("X5Y", w));
  EXPECT_FALSE(w.LettersFirst);
}

TEST(WordFormat, LetterSet) {
  // Letters are sorted, and each is paired with its lower case: "ZX" gives "XxZz".
  EXPECT_EQ(WordFormatLetterSet("ZX"), "XxZz");
  EXPECT_EQ(WordFormatLetterSet(""), "");
}

}  // namespace
}  // namespace corvelle
