#pragma once
// Numbers as the calculator windows show them and read them back.
//
// Shown numbers follow printf formats ("%9.5g", "%2.5f") but are written the
// same whatever C locale the process runs under (Qt sets the user's locale at
// start-up, which would make printf write ',' on its own); the user's decimal
// separator is then put in by LocalizeDecimalPoint. Texts typed by the user
// are read with that separator. NC text the calculators write keeps '.'.
#include <string>
#include <string_view>

namespace corvelle {

// The largest double: what a field holds when it is "not given" on pages
// where 0 is a valid value.
inline constexpr double kNotGiven = 1.7976931348623157e308;

// printf("%W.Pf", value) in the "C" locale, any length.
std::string PrintfFixed(double value, int width, int precision);
// printf("%W.Pg", value) in the "C" locale, any length.
std::string PrintfGeneral(double value, int width, int precision);

// The same, with the first '.' turned into the user's separator: the text a
// display, field or label shows.
std::string ShowFixed(double value, int width, int precision, char decimalSeparator);
std::string ShowGeneral(double value, int width, int precision, char decimalSeparator);

// The shortest text of a value as a field shows it when the program writes a
// computed value back (15 significant digits: 360 / 7 gives
// "51.4285714285714", 40 gives "40"), with the user's separator.
std::string ShowShortest(double value, char decimalSeparator);

// Reads a number typed by the user: optional blanks, an optional sign, digits
// with at most one decimal separator (the user's; '.' is refused where the
// separator is something else), an optional exponent. "5." and ".5" read;
// "", "-", a lone separator and "1.2.3" do not. Overflowing values do not.
// `value` is written only on success.
bool ReadUserNumber(std::string_view text, char decimalSeparator, double& value);

// ReadUserNumber, with `otherwise` for a text that is no number.
double UserNumberOr(std::string_view text, char decimalSeparator, double otherwise);

// Reads a whole number (optional blanks and sign); false for anything else.
bool ReadUserInteger(std::string_view text, int& value);

// Keys the numeric boxes accept: digits, backspace and the user's decimal
// separator; `allowMinus` adds '-'.
inline constexpr char kBackspaceKey = 8;
bool IsNumberKey(char key, char decimalSeparator, bool allowMinus);

}  // namespace corvelle
