#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Small text helpers of the macro language. Text is 8-bit Windows-1252.
namespace macro_text {

// Removes blanks and control characters (codes up to 32) at both ends.
std::string Trim(std::string_view s);

// Removes every blank (' ').
std::string RemoveBlanks(std::string_view s);

// Upper case in the Windows-1252 code page (accented letters included).
std::string UpperCase(std::string_view s);

// The whole text as a decimal integer (optional sign, digits, 32-bit range).
bool ReadInteger(std::string_view s, int32_t& value);
int32_t ReadIntegerOr(std::string_view s, int32_t fallback);

// The whole text as a decimal number with the given decimal separator:
// optional sign, digits with one optional separator, optional exponent.
bool ReadNumber(std::string_view s, char decimalSeparator, double& value);

// A value as the general float-to-text conversion writes it: up to 15
// significant digits, no trailing zeros, exponent form for very large or
// very small values.
std::string FormatGeneral(long double value, char decimalSeparator);

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "#" followed by the digits that stand after position p (0-based), up to
// the first other character.
std::string VarReferenceAt(std::string_view text, size_t p);

// The run of decimal digits starting at position p.
std::string_view DigitsAt(std::string_view text, size_t p);

}  // namespace macro_text
