#pragma once

#include <string>
#include <string_view>

// A decimal number written as an optional sign, digits with one optional
// decimal separator, and an optional exponent "E" (or "e") with optional
// sign and digits; at least one digit before the exponent. On success the
// same number in C syntax (with ".") is stored in normalized.
bool NormalizeDecimalNumber(std::string_view s, char decimalSeparator, std::string& normalized);

// The number rule of the expression language: a decimal number with "."
// whatever the locale; a text of two or more characters that begins with
// "0" must go on with "." (012 and 0E5 are no numbers). Raises
// EbcArithmeticFault when the number is too large.
bool ParseExpressionNumber(std::string_view s, long double& value);

// strtold in the C locale.
long double StringToLongDouble(const std::string& text);
