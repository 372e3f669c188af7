#pragma once

#include <string_view>

// The number rule of the expression language: an optional sign, digits with
// an optional "." and an optional exponent "E" with optional sign and digits.
// A text of two or more characters that begins with "0" must go on with "."
// (012 and 0E5 are no numbers). Always "." as decimal point, whatever the
// locale. Raises EbcArithmeticFault when the number is too large.
bool ParseExpressionNumber(std::string_view s, long double& value);
