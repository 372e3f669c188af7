/*
 * Tests the inch, millimetre and fraction conversions. Each *Typed function takes the text of one
 * box and the decimal separator. It returns a ConversionUpdate whose set fields are new texts for
 * the other boxes, while unset fields leave a box alone. The drag arm flags are expected only
 * after a usable number was typed into the inch or millimetre box, and FindInchFraction and
 * IsFractionKey are checked on their own.
 */
#include "calculators/machining/unit_conversion.h"

#include <gtest/gtest.h>

namespace corvelle {
namespace {

TEST(UnitConversionTest, InchesTypedFillMillimetresAndFraction) {
  struct {
    const char* inches;
    const char* mm;
    const char* top;
    const char* bottom;
  } const cases[] = {
      {"1", " 25.4", "", ""},  // 1 has no proper fraction
      {"0.375", "9.525", "3", "8"}, {".5", " 12.7", "1", "2"}, {"0.015625", "0.396875", "1", "64"},
      {"0.99", "25.146", "", ""},   {"2", " 50.8", "", ""},
  };
  for (const auto& c : cases) {
    const ConversionUpdate u = InchesTyped(c.inches, '.');
    ASSERT_TRUE(u.millimetres && u.numerator && u.denominator) << c.inches;
    EXPECT_EQ(*u.millimetres, c.mm) << c.inches;
    EXPECT_EQ(*u.numerator, c.top) << c.inches;
    EXPECT_EQ(*u.denominator, c.bottom) << c.inches;
    EXPECT_TRUE(u.armMillimetresDrag);
    EXPECT_FALSE(u.inches);
  }
}

TEST(UnitConversionTest, MillimetresTypedFillInchesAndFraction) {
  struct {
    const char* mm;
    const char* inches;
    const char* top;
    const char* bottom;
  } const cases[] = {
      {"12.7", "      0.5", "1", "2"},
      {"10", " 0.393701", "", ""},
      {"9.525", "    0.375", "3", "8"},
      {"25.4", "        1", "", ""},
  };
  for (const auto& c : cases) {
    const ConversionUpdate u = MillimetresTyped(c.mm, '.');
    ASSERT_TRUE(u.inches && u.numerator) << c.mm;
    EXPECT_EQ(*u.inches, c.inches) << c.mm;
    EXPECT_EQ(*u.numerator, c.top) << c.mm;
    EXPECT_EQ(*u.denominator, c.bottom) << c.mm;
    EXPECT_TRUE(u.armInchesDrag);
    EXPECT_FALSE(u.millimetres);
  }
}

TEST(UnitConversionTest, TextThatIsNoNumberEmptiesTheOtherBoxOnly) {
  // "1,5" is no number while the separator is '.'.
  for (const char* text : {"", "1.2.3", ".", "-", "1,5"}) {
    const ConversionUpdate in = InchesTyped(text, '.');
    ASSERT_TRUE(in.millimetres) << text;
    EXPECT_EQ(*in.millimetres, "") << text;
    EXPECT_FALSE(in.numerator || in.denominator || in.inches || in.armMillimetresDrag) << text;
    const ConversionUpdate mm = MillimetresTyped(text, '.');
    ASSERT_TRUE(mm.inches) << text;
    EXPECT_EQ(*mm.inches, "") << text;
    EXPECT_FALSE(mm.numerator || mm.millimetres || mm.armInchesDrag) << text;
  }
}

TEST(UnitConversionTest, FractionTyped) {
  ConversionUpdate u = FractionTyped("3", "8", '.');
  ASSERT_TRUE(u.inches && u.millimetres);
  EXPECT_EQ(*u.inches, "    0.375");
  EXPECT_EQ(*u.millimetres, "9.525");
  EXPECT_FALSE(u.numerator || u.armInchesDrag || u.armMillimetresDrag);
  // A denominator of 0, or none at all, empties both other boxes instead of dividing.
  for (const char* bottom : {"0", ""}) {
    u = FractionTyped("3", bottom, '.');
    ASSERT_TRUE(u.inches && u.millimetres);
    EXPECT_EQ(*u.inches, "");
    EXPECT_EQ(*u.millimetres, "");
  }
  u = FractionTyped("", "8", '.');
  EXPECT_FALSE(u.inches || u.millimetres);  // an empty numerator changes nothing
}

TEST(UnitConversionTest, CommaSeparatorReadsAndShowsComma) {
  ConversionUpdate u = InchesTyped("0,375", ',');
  EXPECT_EQ(*u.millimetres, "9,525");
  EXPECT_EQ(*u.numerator, "3");
  u = MillimetresTyped("12,7", ',');
  EXPECT_EQ(*u.inches, "      0,5");
  u = InchesTyped("0.375", ',');
  EXPECT_EQ(*u.millimetres, "");
}

// Only values strictly between 0 and 1 give true, and the fraction comes back reduced (0.5 gives
// 1/2). 0.2500019 still gives 1/4, but 0.2500021, 0.3 and 1/128 give nothing. On false both
// outputs are set to 0, overwriting the -1 seed.
TEST(UnitConversionTest, FindInchFraction) {
  struct {
    double x;
    int top, bottom;
  } const cases[] = {
      {0.5, 1, 2},       {0.375, 3, 8}, {63.0 / 64, 63, 64}, {0.0078125, 0, 0},
      {1.0, 0, 0},       {0.0, 0, 0},   {-0.5, 0, 0},        {0.2500019, 1, 4},
      {0.2500021, 0, 0}, {0.3, 0, 0},   {1.5, 0, 0},
  };
  for (const auto& c : cases) {
    int top = -1, bottom = -1;
    EXPECT_EQ(FindInchFraction(c.x, top, bottom), c.top != 0) << c.x;
    EXPECT_EQ(top, c.top) << c.x;
    EXPECT_EQ(bottom, c.bottom) << c.x;
  }
}

TEST(UnitConversionTest, FractionBoxKeys) {
  EXPECT_TRUE(IsFractionKey('7'));
  // The key code 8 is accepted as well as the digits, while the point and the minus sign are not.
  EXPECT_TRUE(IsFractionKey(8));
  EXPECT_FALSE(IsFractionKey('.'));
  EXPECT_FALSE(IsFractionKey('-'));
}

}  // namespace
}  // namespace corvelle
