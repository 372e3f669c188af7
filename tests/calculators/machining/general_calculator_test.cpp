/*
 * Drives the calculator the way a user does and checks the display text, the error flag and the
 * button that takes the focus. Play turns a blank-separated key script into calls to the digit,
 * decimal, sign, operator, function, clear and decimals methods. The table-driven tests run each
 * script on a new calculator built with '.' as the separator. Further tests use the keyboard entry
 * PressKey. They check that an error state ignores every key but clear, that a ',' separator
 * changes both the display and the keys that are accepted, and that Show resets everything, the
 * decimals setting included.
 */
#include "calculators/machining/general_calculator.h"

#include <gtest/gtest.h>

#include <string>

namespace corvelle {
namespace {

// Plays a key sequence written with blanks between keys, as a user presses
// the buttons: digits, the decimal key ".", "+/-", the operators and the
// function names, "C" and "dN" for the decimals control at N.
void Play(GeneralCalculator& calc, const std::string& keys) {
  // pos always points at the start of the next key; each pass cuts out the text up to the next
  // blank.
  std::size_t pos = 0;
  while (pos < keys.size()) {
    std::size_t end = keys.find(' ', pos);
    // The last key has no blank after it, so it runs to the end of the script.
    if (end == std::string::npos) end = keys.size();
    const std::string key = keys.substr(pos, end - pos);
    // On the last key this sets pos to size() + 1, which ends the loop.
    pos = end + 1;
    // A leading, trailing or doubled blank gives an empty key, which is skipped; an empty script
    // presses nothing, so the calculator keeps its starting display.
    if (key.empty()) continue;
    // Whole names are matched first; only a two-character key starting with 'd' is read as the
    // decimals control, and key[1] - '0' turns "d6" into 6.
    if (key == "SIN")
      calc.ApplyFunction(FnSin);
    else if (key == "COS")
      calc.ApplyFunction(FnCos);
    else if (key == "TAN")
      calc.ApplyFunction(FnTan);
    else if (key == "ASIN")
      calc.ApplyFunction(FnAsin);
    else if (key == "ACOS")
      calc.ApplyFunction(FnAcos);
    else if (key == "ATAN")
      calc.ApplyFunction(FnAtan);
    else if (key == "+/-")
      calc.ToggleSign();
    else if (key == "C")
      calc.Clear();
    else if (key == ".")
      calc.EnterDecimal();
    else if (key[0] == 'd' && key.size() == 2)
      calc.SetDecimals(key[1] - '0');
    else if (key == "=")
      calc.ApplyOperator(OpEquals);
    else if (key == "+")
      calc.ApplyOperator(OpAdd);
    else if (key == "-")
      calc.ApplyOperator(OpSubtract);
    else if (key == "*")
      calc.ApplyOperator(OpMultiply);
    else if (key == "/")
      calc.ApplyOperator(OpDivide);
    else
      for (char c : key) {
        // Any other key is a typed number pressed character by character, so "30" is 3 then 0 and
        // "0.5" presses the point key between the digits.
        if (c == '.')
          calc.EnterDecimal();
        else
          calc.EnterDigit(c);
      }
  }
}

// One row: the key script, the exact text expected on the display, and whether the script must end
// in the error state.
struct KeyCase {
  const char* keys;
  const char* display;
  bool error;
};

// Typed numbers show with a trailing separator ("53."), while "=" results use the current
// decimals, four at the start ("8.0000"). Sine, cosine and tangent show seven places; the inverse
// functions give degrees at the current decimals. A refused function keeps the typed number on the
// display, as "90 TAN" showing "90." does.
TEST(GeneralCalculatorTest, KeySequencesGiveTheDisplayAUserSees) {
  // "5 + * 3 =" gives 15 because a second operator replaces the first. A minus with no number
  // typed yet becomes the sign of the next number ("5 + - 3 =" gives 2). SIN acts on the number
  // being typed and not on the pending sum: 5 + sin 30 = 5.5.
  const KeyCase cases[] = {
      {"", "0.", false},
      {"5 3", "53.", false},
      {"5 + 3 =", "8.0000", false},
      {"2 + 3 * 4 =", "20.0000", false},  // left to right, no precedence
      {"- 5 + 2 =", "-3.0000", false},
      {"5 + - 3 =", "2.0000", false},
      {"5 - 3 =", "2.0000", false},
      {"5 + 3 = - 2 =", "6.0000", false},
      {"5 + * 3 =", "15.0000", false},
      {"5 + 30 SIN =", "5.5000", false},
      {"+ 5 =", "5.", false},
      {"8 / 0 =", GeneralCalculator::kDivisionByZeroText, true},
      {"8 / 0 = d6", GeneralCalculator::kDivisionByZeroText, true},
      {"30 SIN", "0.5000000", false},
      {"60 COS", "0.5000000", false},
      {"45 TAN", "1.0000000", false},
      {"0.5 ASIN", "30.0000", false},
      {". 5 ACOS", "60.0000", false},
      {"1 ATAN", "45.0000", false},
      {"90 TAN", "90.", true},
      {"270 TAN", "270.", true},
      {"2 ACOS", "2.", true},
      {"- 2 ASIN", "-2.", true},
      {"d6 1 / 3 =", "0.333333", false},
      {"d3 2 / 3 =", "0.667", false},
      {"d6 30 SIN", "0.5000000", false},  // function results keep their decimals
      {"8 / 2 = d6", "4.000000", false},
      {"5 + C 3 =", "3.0000", false},  // C keeps the pending operation
      {"5 C 3", "03.", false},         // ... and the typing state
      {"1 . 5 . 2", "1.52", false},    // a second point adds nothing
      {"5 +/-", "-5.", false},
      {"5 +/- +/-", "5.", false},
      {"- .", "-0.", false},
      {"- . 5 * 2 =", "-1.0000", false},
      {"1 2 3 4 5 6 7 8 9 * 1 0 0 0 0 0 0 0 0 0 =", "123456789000000000.0000", false},
  };
  // A new calculator for each row keeps one script's state out of the next; the script is streamed
  // into every failure message.
  for (const KeyCase& c : cases) {
    GeneralCalculator calc('.');
    Play(calc, c.keys);
    EXPECT_EQ(calc.DisplayText(), c.display) << c.keys;
    EXPECT_EQ(calc.IsError(), c.error) << c.keys;
    // For every row the focus is on Clear exactly when the error flag is set, and on Equals
    // otherwise.
    EXPECT_EQ(calc.FocusButton(), c.error ? CalculatorFocus::Clear : CalculatorFocus::Equals)
        << c.keys;
  }
}

// Only the typed values 90 and 270 are refused: -90, 450 and 89.9999 all give a number.
TEST(GeneralCalculatorTest, TangentIsRefusedOnlyAtExactly90And270) {
  for (const char* keys : {"- 90 TAN", "450 TAN", "89 . 9999 TAN"}) {
    GeneralCalculator calc('.');
    Play(calc, keys);
    EXPECT_FALSE(calc.IsError()) << keys;
    // The point stands seven characters before the end, the normal seven-place function result,
    // however many digits the large tangent near 90 has before it.
    EXPECT_EQ(calc.DisplayText().find('.') + 8, calc.DisplayText().size()) << keys;
  }
}

TEST(GeneralCalculatorTest, ALoneMinusReadsAsZero) {
  const KeyCase cases[] = {
      // An operator on a display holding only "-": 0 enters the operation.
      {"5 + - =", "-", false},
      // The lone minus puts 0 into the accumulator; the minus keeps waiting.
      {"5 + - * 3 =", "-3.0000", false},
      {"5 * - SIN", "0.0000000", false},
      // The sign key shows zero and withdraws the waiting minus.
      {"5 + - +/-", "0.", false},
      {"5 + - +/- 3 =", "8.0000", false},
      {"5 + - d6", "0.000000", false},
  };
  // The focus is not checked here, only the display and the error flag.
  for (const KeyCase& c : cases) {
    GeneralCalculator calc('.');
    Play(calc, c.keys);
    EXPECT_EQ(calc.DisplayText(), c.display) << c.keys;
    EXPECT_EQ(calc.IsError(), c.error) << c.keys;
  }
}

TEST(GeneralCalculatorTest, ErrorStateIgnoresEveryKeyButClear) {
  GeneralCalculator calc('.');
  // PressKey takes keyboard characters; "8/0=" divides by zero just as the buttons do.
  for (char k : std::string("8/0=")) calc.PressKey(k);
  ASSERT_TRUE(calc.IsError());
  EXPECT_EQ(calc.DisplayText(), GeneralCalculator::kDivisionByZeroText);
  // An ignored key returns CalculatorButton::None and leaves the display unchanged.
  EXPECT_EQ(calc.PressKey('7'), CalculatorButton::None);
  EXPECT_EQ(calc.PressKey('+'), CalculatorButton::None);
  EXPECT_EQ(calc.DisplayText(), GeneralCalculator::kDivisionByZeroText);
  EXPECT_EQ(calc.PressKey('c'), CalculatorButton::Clear);
  EXPECT_FALSE(calc.IsError());
  EXPECT_EQ(calc.DisplayText(), "0.");
  EXPECT_EQ(calc.FocusButton(), CalculatorFocus::Equals);
  // The decimals control still works in the error state, and leaves the
  // words of a division by zero as they are.
  for (char k : std::string("90")) calc.PressKey(k);
  // The tangent of exactly 90 sets the error flag but leaves "90." on the display, so the decimals
  // control below reformats it as "90.000000".
  calc.ApplyFunction(FnTan);
  ASSERT_TRUE(calc.IsError());
  calc.SetDecimals(6);
  EXPECT_EQ(calc.DisplayText(), "90.000000");
  calc.Clear();
  for (char k : std::string("8/0=")) calc.PressKey(k);
  calc.SetDecimals(3);
  EXPECT_EQ(calc.DisplayText(), GeneralCalculator::kDivisionByZeroText);
}

// Each key is pressed on a new calculator, and PressKey reports the button it acted as, with None
// for unknown keys.
TEST(GeneralCalculatorTest, KeysActAsTheirButtons) {
  struct {
    char key;
    CalculatorButton button;
  } const keys[] = {
      {'0', CalculatorButton::Digit},    {'9', CalculatorButton::Digit},
      {'.', CalculatorButton::Decimal},  {'=', CalculatorButton::Operator},
      {'+', CalculatorButton::Operator}, {'-', CalculatorButton::Operator},
      {'*', CalculatorButton::Operator}, {'/', CalculatorButton::Operator},
      {'C', CalculatorButton::Clear},    {'c', CalculatorButton::Clear},
      {'x', CalculatorButton::None},     {',', CalculatorButton::None},
  };
  for (const auto& k : keys) {
    GeneralCalculator calc('.');
    EXPECT_EQ(calc.PressKey(k.key), k.button) << k.key;
  }
  // Keyboard operators chain left to right as the buttons do: (2 + 3) * 4 = 20.
  GeneralCalculator calc('.');
  for (char k : std::string("2+3*4=")) calc.PressKey(k);
  EXPECT_EQ(calc.DisplayText(), "20.0000");
}

// With ',' as the separator, both the display and the keys accepted as the decimal key use it.
TEST(GeneralCalculatorTest, CommaSeparatorInDisplayAndKeys) {
  GeneralCalculator calc(',');
  EXPECT_EQ(calc.DisplayText(), "0,");
  for (char k : std::string("8/1=")) calc.PressKey(k);
  EXPECT_EQ(calc.DisplayText(), "8,0000");
  calc.PressKey('c');
  EXPECT_EQ(calc.PressKey('.'), CalculatorButton::None);  // '.' is no separator here
  for (char k : std::string("1,5*2=")) calc.PressKey(k);
  EXPECT_EQ(calc.DisplayText(), "3,0000");
  calc.Clear();
  calc.PressKey('3');
  calc.PressKey('0');
  calc.ApplyFunction(FnSin);
  EXPECT_EQ(calc.DisplayText(), "0,5000000");
  // After Show, "5+" then '3' starts a new number, shown as "3," with the trailing separator.
  calc.Show();
  for (char k : std::string("5+")) calc.PressKey(k);
  calc.PressKey('3');
  EXPECT_EQ(calc.DisplayText(), "3,");
}

// Show undoes the d6, clears the error and resets the decimals to kStartDecimals, so "+ 5 =" gives
// "5." as it does on a new calculator.
TEST(GeneralCalculatorTest, ShowStartsAfresh) {
  GeneralCalculator calc('.');
  Play(calc, "d6 8 / 0 =");
  calc.Show();
  EXPECT_EQ(calc.DisplayText(), "0.");
  EXPECT_FALSE(calc.IsError());
  EXPECT_EQ(calc.Decimals(), GeneralCalculator::kStartDecimals);
  Play(calc, "+ 5 =");
  EXPECT_EQ(calc.DisplayText(), "5.");
}

}  // namespace
}  // namespace corvelle
