/*
 * Checks the number-text helpers: counting the places after a decimal point, swapping the first
 * point for a locale separator, splitting "a.b" into two integers, and reading a decimal prefix.
 * The reader is compared with `strtod` in the C locale on both the value and the count of
 * characters used.
 */
#include "ncmodel/number_text.h"

#include <gtest/gtest.h>

#include <string>

#include "ncmodel/decimal_text.h"

namespace corvelle {
namespace {

// Places are the characters after the last point, digits or not: "1.2.34" gives 2 and "1.5mm"
// gives 3.
TEST(NumberText, DecimalPlacesOf) {
  const struct {
    const char* text;
    int places;
  } cases[] = {{"12.500", 3}, {"12.", 0},     {"1.2.34", 2}, {"7", 0},
               {"", 0},       {"-0.0001", 4}, {"1.5mm", 3}};
  for (const auto& c : cases) EXPECT_EQ(DecimalPlacesOf(c.text), c.places) << c.text;
}

TEST(NumberText, LocalizeDecimalPoint) {
  std::string a = "1.500";
  LocalizeDecimalPoint(a, ',');
  EXPECT_EQ(a, "1,500");
  // Only the first point is swapped, and char arrays are changed in place like strings.
  char b[] = "1.5.5";
  LocalizeDecimalPoint(b, ',');
  EXPECT_STREQ(b, "1,5.5");
  std::string c = "1.5";
  LocalizeDecimalPoint(c, '.');
  EXPECT_EQ(c, "1.5");
  std::string d = "15";
  LocalizeDecimalPoint(d, ',');
  EXPECT_EQ(d, "15");
}

TEST(NumberText, SplitDottedNumber) {
  const struct {
    const char* text;
    bool ok;
    int first;
    int second;
  } cases[] = {
      {"7.1", true, 7, 1},    {"200.0", true, 200, 0}, {"7.", false, -1, -1},
      {".5", false, -1, -1},  {"7.x", false, 7, -1},   {"75", false, -1, -1},
      {"x.5", false, -1, -1}, {"-3.12", true, -3, 12}, {"99999999999.1", false, -1, -1},
  };
  // Both outputs start at -1 so each row shows what a failed split still writes: "7.x" stores 7
  // before failing, while "7.", ".5", "75" and an integer part too big for an int leave both
  // untouched.
  for (const auto& c : cases) {
    int first = -1, second = -1;
    EXPECT_EQ(SplitDottedNumber(c.text, first, second), c.ok) << c.text;
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
}

// The list covers sign forms, exponents, overflow to infinity ("1e400"), underflow ("1e-400") and
// digit runs longer than a double holds exactly, so any difference in rounding shows.
TEST(DecimalText, ReadsLikeStrtodInTheCLocale) {
  const char* texts[] = {"0",
                         "-0.0",
                         "12.5",
                         ".5",
                         "5.",
                         "+7",
                         "-3",
                         "0.1",
                         "0.3",
                         "123456.789",
                         "1e5",
                         "1.5E-3",
                         "2.5e+2",
                         "99999999999999999999.5",
                         "0.000000000000000000000001",
                         "1e400",
                         "1e-400",
                         "9007199254740993",
                         "3.14159265358979323846264338327950288"};
  for (const char* t : texts) {
    double v = -1.0;
    const std::string s(t);
    const std::size_t used = ReadDecimalPrefix(s.data(), s.data() + s.size(), v);
    char* end = nullptr;
    const double expected = std::strtod(t, &end);
    EXPECT_EQ(used, static_cast<std::size_t>(end - t)) << t;
    EXPECT_EQ(v, expected) << t;
  }
  // Starting `v` at 1.0 shows that a text with no number still sets the value to 0.0 and uses
  // nothing.
  double v = 1.0;
  EXPECT_EQ(ReadDecimalPrefix("X1", "X1" + 2, v), 0u);
  EXPECT_EQ(v, 0.0);
  // "1e" uses only the "1": an exponent marker without digits is not consumed.
  EXPECT_EQ(ReadDecimalPrefix("1e", "1e" + 2, v), 1u);  // no exponent digits
  // ReadDecimalText accepts surrounding blanks but fails on trailing non-number characters and on
  // empty text.
  EXPECT_TRUE(ReadDecimalText(" 2.5 ", v));
  EXPECT_EQ(v, 2.5);
  EXPECT_FALSE(ReadDecimalText("2.5X", v));
  EXPECT_FALSE(ReadDecimalText("", v));
}

}  // namespace
}  // namespace corvelle
