// Number text and line edits shared by the calculators.
#include "calculators/calculator_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <locale>
#include <string>
#include <vector>

#include "tests/support/fixed_text_values.h"

namespace corvelle {
namespace {

std::string Fixed(double value, int decimals) {
  std::string out = "X";
  AppendFixed(value, decimals, out);
  return out;
}

TEST(CalculatorNumberText, FixedDecimalsAsTheCLocaleWritesThem) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  } const cases[] = {
      {11.0, 0, "X11"},
      {11.25, 2, "X11.25"},
      {0.75, 1, "X0.8"},
      {7.0710678, 3, "X7.071"},
      {-7.0710678, 3, "X-7.071"},
      {1.0, 9, "X1.000000000"},
      {-0.0001, 3, "X0.000"},  // a value that rounds to zero has no sign
      {-0.0, 0, "X0"},
      {2.5, 0, "X2"},  // ties as printf rounds them
  };
  for (const Case& c : cases) EXPECT_EQ(Fixed(c.value, c.decimals), c.expected) << c.value;
}

// The quick conversion must give printf's digits everywhere, near rounding
// ties and at the ends of its range too.
TEST(CalculatorNumberText, SameDigitsAsPrintfOverManyValues) {
  testing::FixedTextValues values(12345);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    const int decimals = static_cast<int>(values.Next() % 10);
    // The kinds before RoundsToZero: a calculator writes a rounded zero
    // without its sign, and no bit pattern of a NaN.
    const double value = values.Value(i % testing::FixedTextValues::RoundsToZero, decimals);
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
    std::string wanted = expected;
    // printf writes "-0.00"; the calculators write zero without a sign.
    if (wanted[0] == '-' && wanted.find_first_not_of("-0.") == std::string::npos)
      wanted.erase(0, 1);
    std::string got;
    AppendFixed(value, decimals, got);
    ASSERT_EQ(got, wanted) << "value " << value << " decimals " << decimals;
    ++checked;
  }
  EXPECT_EQ(checked, 200000);
}

// Numbers whose text grows or shrinks by a digit when rounded, the ends of
// the quick conversion's range and the longest decimals: written in place,
// each must still come out as printf writes it, with and without a '+'.
TEST(CalculatorNumberText, DigitCountsAtRoundingCarriesAndRangeEnds) {
  struct Case {
    double value;
    int decimals;
  } const cases[] = {
      {9.9996, 3},
      {99.99951, 3},
      {-9.99951, 3},
      {999999.9999999, 6},
      {0.00049, 3},
      {-0.00051, 3},
      {.5001, 0},
      {-.75, 0},
      {0.000000001, 9},
      {-0.0000000006, 9},
      {123456789.123456789, 3},
      {1e12, 0},
      {9999999999999.4, 0},
      {1099511627775.4, 0},
      {1099511627775.6, 0},
      {109951162.77754, 4},
      {1234.5678, 9},
      {7, 0},
      {10, 1},
      {99.96, 1},
      {-99.96, 1},
      {1e-300, 3},
      {0.0, 0},
  };
  for (const Case& c : cases) {
    for (const bool plus : {false, true}) {
      char printed[400];
      std::snprintf(printed, sizeof printed, plus ? "%+.*f" : "%.*f", c.decimals, c.value);
      std::string wanted = printed;
      // printf writes "-0.00"; the calculators write zero without a minus.
      if (wanted[0] == '-' && wanted.find_first_not_of("-0.") == std::string::npos)
        wanted[0] = plus ? '+' : '\0';
      if (!wanted.empty() && wanted[0] == '\0') wanted.erase(0, 1);
      std::string got = "X";
      AppendFixed(c.value, c.decimals, got, plus);
      EXPECT_EQ(got, "X" + wanted) << c.value << " with " << c.decimals << " decimals";
    }
  }
}

TEST(CalculatorNumberText, PlusSignOnEverythingButNegatives) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  } const cases[] = {
      {50.0, 3, "+50.000"}, {0.0, 3, "+0.000"}, {-0.0001, 3, "+0.000"},
      {-1.25, 1, "-1.2"},   {1e300, 0, "+1"},  // the general conversion too
  };
  for (const Case& c : cases) {
    std::string out;
    AppendFixed(c.value, c.decimals, out, true);
    EXPECT_EQ(out.substr(0, std::string(c.expected).size()), c.expected) << c.value;
  }
}

TEST(CalculatorNumberText, HugeNumbersAreWrittenInFull) {
  const std::string text = Fixed(1e300, 9);
  // 301 digits, the point and 9 decimals after the address.
  ASSERT_EQ(text.size(), 1u + 301u + 1u + 9u);
  EXPECT_EQ(text.substr(0, 3), "X10");
  EXPECT_EQ(text.substr(text.size() - 10), ".000000000");
}

// A user locale with a decimal comma never reaches the program text.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(CalculatorNumberText, UserLocaleDoesNotChangeTheDecimalPoint) {
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const std::string cpp = Fixed(1.5, 2);
  std::locale::global(previous);
  EXPECT_EQ(cpp, "X1.50");

  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name) == nullptr) continue;
    const std::string c = Fixed(1.5, 2);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(c, "X1.50") << name;
    return;
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CalculatorLineEdits, OnlyTheReplacedPartsChange) {
  const std::string line = "N10 G1  X10 (CUT, SLOW)";
  std::string out = "before|";
  LineSplicer splicer(line, out);
  splicer.Replace(9, 11) += "11";
  splicer.Replace(10, 12) += "!";  // overlapping: starts where the last ended
  splicer.Finish();
  EXPECT_EQ(out, "before|N10 G1  X11!(CUT, SLOW)");

  std::string unchanged;
  LineSplicer copy(line, unchanged);
  copy.Finish();
  EXPECT_FALSE(copy.Changed());
  EXPECT_EQ(unchanged, line);
}

TEST(CalculatorLineEdits, DroppedWordsTakeOneSideOfTheirBlanks) {
  struct Case {
    const char* line;
    std::size_t start, end;
    const char* expected;
  } const cases[] = {
      {"G1 X10. Y0.", 8, 11, "G1 X10."},  // blanks in front go with it
      {"G1 X10. Y0.", 0, 2, "X10. Y0."},  // first on the line: the blanks after it
      {"N10G1 X1.", 3, 5, "N10 X1."},     // no blank in front: only the word
      {"  G1 X1.", 2, 4, "  X1."},        // leading blanks stay
  };
  for (const Case& c : cases) {
    std::string out;
    LineSplicer splicer(c.line, out);
    DropWord(c.line, c.start, c.end, splicer);
    splicer.Finish();
    EXPECT_EQ(out, c.expected) << c.line;
  }
}

TEST(CalculatorLineEdits, WordsSplitAtBlanksOnly) {
  std::vector<LineWord> words;
  const std::string line = " L X+10,Y+5\t`A B`  ;c";
  SplitAtBlanks(line, words);
  std::vector<std::string> texts;
  for (const LineWord& w : words) texts.push_back(line.substr(w.begin, w.end - w.begin));
  EXPECT_EQ(texts, (std::vector<std::string>{"L", "X+10,Y+5", "`A", "B`", ";c"}));
}

// The engines find their lines sixteen bytes at a time: every kind of break,
// wherever it falls against those steps, must give the lines the editor's
// line walk gives.
TEST(CalculatorLineEdits, LinesAndBreaksAsTheEditorSplitsThem) {
  struct Piece {
    std::string content, ending;
    std::size_t offset;
    int number;
    bool operator==(const Piece&) const = default;
  };
  const std::string longLine(37, 'X');
  const char* const texts[] = {
      "",
      "\r\n",
      "G1 X1\r\nG1 X2\r\n",
      "G1 X1\nG1 X2",           // LF, no break after the last line
      "A\rB\r\rC\r\r\nD\n\rE",  // CR alone, CR CR LF, LF CR
      "0123456789ABCDE\r\n0123456789ABCD\r\n0123456789ABCDEF\n\n",
  };
  std::vector<std::string> cases(std::begin(texts), std::end(texts));
  for (std::size_t at = 0; at <= 40; ++at) {  // a break on every byte of three steps
    cases.push_back(longLine.substr(0, at) + "\r\n" + longLine);
    cases.push_back(longLine.substr(0, at) + "\r");
    cases.push_back(longLine.substr(0, at) + std::string("\0\n", 2) + longLine.substr(0, at) +
                    "\n");
  }
  for (const std::string& text : cases) {
    std::vector<Piece> expected;
    int n = 0;
    ForEachLine(text, [&](const TextLine& line) {
      if (!line.content.empty() || !line.ending.empty())
        expected.push_back({std::string(line.content), std::string(line.ending), line.offset, ++n});
      return true;
    });
    std::vector<Piece> got;
    ForEachNumberedLine(text, ProgressCallback(), [&](const TextLine& line, int number) {
      got.push_back({std::string(line.content), std::string(line.ending), line.offset, number});
    });
    EXPECT_TRUE(got == expected) << "text of " << text.size() << " bytes: " << text;
  }
}

// The one-pass reading of contour words must give exactly what the general
// word split gives, bit for bit, and leave every other shape to it.
TEST(CalculatorLineEdits, ContourWordsReadAsTheGeneralSplitReadsThem) {
  const char* const words[] = {"X+10",
                               "X+10.5",
                               "IX-0.5",
                               "ix+2",
                               "x.5",
                               "Y-.5",
                               "Y5.",
                               "X-0",
                               "X-0.000",
                               "I5",
                               "I+5",
                               "IY+0.125",
                               "F100",
                               "X0.1",
                               "X+0.3",
                               "X-2.675",
                               "X123456.789012345",
                               "X999999999999999",
                               "X9999999999999999",
                               "X1234567890123456.5",
                               "X0000000000000001.5",
                               "X+",
                               "X.",
                               "X1.2.3",
                               "X1-2",
                               "X+-1",
                               "IPA+30",
                               "PA+5",
                               "IPR+2",
                               "DR+",
                               "FMAX",
                               "X+10,",
                               "Q200=2",
                               "X5Y",
                               "5X",
                               "DL+0.5",
                               "`X+5",
                               "II5",
                               "IXY5",
                               "X+1E5",
                               "L",
                               "X+9.999999999999"};
  for (const char* text : words) {
    ConversationalWord expected;
    const bool expectedOk = SplitConversationalWord(text, expected);
    ConversationalWord got;
    int decimals = -1;
    const bool ok = ReadConversationalWord(text, got, decimals);
    ASSERT_EQ(ok, expectedOk) << text;
    EXPECT_EQ(decimals, DecimalPlacesOf(text)) << text;
    if (!ok) continue;
    EXPECT_EQ(std::memcmp(&got.Value, &expected.Value, sizeof got.Value), 0)
        << text << ": " << got.Value << " against " << expected.Value;
    EXPECT_EQ(got.Letter, expected.Letter) << text;
    EXPECT_EQ(got.HasDecimalPoint, expected.HasDecimalPoint) << text;
    EXPECT_EQ(got.Incremental, expected.Incremental) << text;
    EXPECT_EQ(got.PolarAngle, expected.PolarAngle) << text;
    EXPECT_EQ(got.LetterCount, expected.LetterCount) << text;
    EXPECT_EQ(got.LettersFirst, expected.LettersFirst) << text;
  }
}

}  // namespace
}  // namespace corvelle
