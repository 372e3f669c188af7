/*
 * Recognises decimal numbers for macros and converts them in the C locale. NormalizeDecimalNumber
 * checks the text and rewrites it in C syntax, StringToLongDouble converts that text, and
 * ParseExpressionNumber adds the expression language's rule on leading zeros.
 */
#include "macro/bc_number.h"

#include <locale.h>

#include <cstdlib>

#include "macro/bc_functions.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t CopyDigits(std::string_view s, size_t i, std::string& out) {
  size_t count = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++count) out.push_back(s[i]);
  return count;
}

// strtold reads the user's decimal separator; macro numbers never do.
locale_t CLocale() {
  // Created on the first call and kept for the rest of the process.
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

bool NormalizeDecimalNumber(std::string_view s, char decimalSeparator, std::string& normalized) {
  std::string text;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) text.push_back(s[i++]);
  size_t digits = CopyDigits(s, i, text);
  i += digits;
  if (i < s.size() && s[i] == decimalSeparator) {
    text.push_back('.');
    const size_t fraction = CopyDigits(s, ++i, text);
    i += fraction;
    digits += fraction;
  }
  // A digit on either side of the separator is enough: "-.5" and "5." pass, while "." alone does
  // not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    text.push_back('E');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) text.push_back(s[i++]);
    const size_t exponent = CopyDigits(s, i, text);
    if (exponent == 0) return false;
    i += exponent;
  }
  if (i != s.size()) return false;
  normalized = std::move(text);
  return true;
}

long double StringToLongDouble(const std::string& text) {
  return strtold_l(text.c_str(), nullptr, CLocale());
}

bool ParseExpressionNumber(std::string_view s, long double& value) {
  if (s.size() >= 2 && s[0] == '0' && s[1] != '.') return false;
  std::string text;
  if (!NormalizeDecimalNumber(s, '.', text)) return false;
  // A value too large for long double becomes infinity and is rejected by CheckedResult.
  value = CheckedResult(StringToLongDouble(text));
  return true;
}
