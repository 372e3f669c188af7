/*
 * Checks the text helpers of the macro engine. These cover number formatting that switches to
 * exponent form for very large or very small values and honours the decimal separator, strict
 * parsing of numbers and 32-bit integers, trimming, upper-casing, and picking out a variable
 * reference at a position.
 */
#include "macro/macro_text.h"

#include <gtest/gtest.h>

TEST(MacroText, GeneralNumberFormat) {
  const std::pair<long double, const char*> cases[] = {
      {0, "0"},
      {1, "1"},
      {-2.5L, "-2.5"},
      {0.1L, "0.1"},
      {1.0L / 3, "0.333333333333333"},
      {123456789012345.0L, "123456789012345"},
      {1234567890123456.0L, "1.23456789012346E15"},
      {1e20L, "1E20"},
      {0.00001L, "1E-5"},
      {0.0001L, "0.0001"},
      {-1.5e-7L, "-1.5E-7"},
      {99999.99999999999L, "100000"},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(macro_text::FormatGeneral(value, '.'), text) << static_cast<double>(value);
  EXPECT_EQ(macro_text::FormatGeneral(0.25L, ','), "0,25");
}

TEST(MacroText, NumbersAndIntegers) {
  double v = 0;
  EXPECT_TRUE(macro_text::ReadNumber("2,5", ',', v));
  EXPECT_EQ(v, 2.5);
  EXPECT_FALSE(macro_text::ReadNumber("2.5", ',', v));
  EXPECT_TRUE(macro_text::ReadNumber("-1e3", '.', v));
  EXPECT_EQ(v, -1000);
  // 1e999 overflows a double and is refused.
  EXPECT_FALSE(macro_text::ReadNumber("1e999", '.', v));
  EXPECT_FALSE(macro_text::ReadNumber("", '.', v));
  // A leading blank makes the text invalid; nothing is trimmed before parsing.
  EXPECT_FALSE(macro_text::ReadNumber(" 1", '.', v));

  int32_t n = 0;
  EXPECT_TRUE(macro_text::ReadInteger("-2147483648", n));
  EXPECT_EQ(n, INT32_MIN);
  // One above INT32_MAX, so the read fails instead of wrapping.
  EXPECT_FALSE(macro_text::ReadInteger("2147483648", n));
  EXPECT_FALSE(macro_text::ReadInteger("1.5", n));
  EXPECT_EQ(macro_text::ReadIntegerOr("x", 4), 4);

  EXPECT_EQ(macro_text::Trim("\t a b \r"), "a b");
  EXPECT_EQ(macro_text::UpperCase("abc\xe9\xff"), "ABC\xc9\x9f");
  EXPECT_EQ(macro_text::VarReferenceAt("X#12Y", 1), "#12");
  EXPECT_EQ(macro_text::VarReferenceAt("$A", 0), "#");
}
