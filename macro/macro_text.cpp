/*
 * Text helpers shared by the macro engine and tokenizer: trimming and blank removal, upper-casing
 * of 8-bit text, strict whole-text integer and number reading, printf-style formatting into a
 * std::string, and the general number form used for output. Each function works on bytes and keeps
 * no state. The readers report failure by returning false and leave their output argument
 * untouched then.
 */
#include "macro/macro_text.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "macro/bc_number.h"

namespace macro_text {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string RemoveBlanks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

// Only ASCII a to z and the listed upper-half codes change, each by its fixed offset; every other
// byte is copied as it is.
std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
      ch = static_cast<char>(c - 32);
    else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
      ch = static_cast<char>(c - 32);
    else if (c == 0x9A || c == 0x9C || c == 0x9E)
      ch = static_cast<char>(c - 16);
    else if (c == 0xFF)
      ch = static_cast<char>(0x9F);
  }
  return out;
}

// The whole text must match: "12a", "" and a lone "+" all fail. "-2147483648" is accepted, while
// "2147483648" fails at the range test after the sign.
bool ReadInteger(std::string_view s, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
    // Accumulation stops just past the 32-bit maximum, so the 64-bit sum cannot overflow on a long
    // run of digits.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return false;
  value = static_cast<int32_t>(v);
  return true;
}

int32_t ReadIntegerOr(std::string_view s, int32_t fallback) {
  int32_t v = 0;
  return ReadInteger(s, v) ? v : fallback;
}

bool ReadNumber(std::string_view s, char decimalSeparator, double& value) {
  std::string text;
  if (!NormalizeDecimalNumber(s, decimalSeparator, text)) return false;
  // The long double result is narrowed to double, so a value too large for a stored variable turns
  // into infinity and is rejected.
  const double v = static_cast<double>(StringToLongDouble(text));
  if (std::isinf(v)) return false;  // beyond the range of a stored variable
  value = v;
  return true;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The copy is needed because the first vsnprintf uses up args; the second pass runs only when
  // the text needs 128 bytes or more.
  va_list copy;
  va_copy(copy, args);
  char small[128];
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (n < 0) {
    va_end(copy);
    return out;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    out.assign(small, static_cast<size_t>(n));
  } else {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, copy);
    out.assign(big.data(), static_cast<size_t>(n));
  }
  va_end(copy);
  return out;
}

std::string FormatGeneral(long double value, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // Round to 15 significant digits first; the exponent of the rounded
  // value chooses the form.
  const std::string sci = Format("%.14Le", value);
  const size_t ePos = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + ePos + 1);
  const long double rounded = StringToLongDouble(sci);
  std::string out;
  // Worked: 123.456 has exponent 2 and is printed with 12 decimals, then trimmed to "123.456";
  // 0.0001 (exponent -4) stays fixed as "0.0001"; 1e15 and 0.00001 take the exponent form "1E15"
  // and "1E-5".
  if (exponent < 15 && exponent >= -4) {
    // From exponent 14 up there are no decimals and no point, so the trailing zeros, which are
    // integer digits then, are not stripped.
    out = Format("%.*Lf", exponent >= 14 ? 0 : 14 - exponent, rounded);
    if (out.find('.') != std::string::npos) {
      while (out.back() == '0') out.pop_back();
      if (out.back() == '.') out.pop_back();
    }
  } else {
    std::string mantissa = sci.substr(0, ePos);
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
    out = mantissa + "E" + (exponent < 0 ? "-" : "") + std::to_string(std::abs(exponent));
  }
  // The separator is swapped in last, because Format always writes ".".
  for (char& c : out)
    if (c == '.') c = decimalSeparator;
  return out;
}

std::string_view DigitsAt(std::string_view text, size_t p) {
  size_t e = p;
  while (e < text.size() && IsDigit(text[e])) ++e;
  // A start past the end gives an empty view rather than an out-of-range substr.
  return text.substr(std::min(p, text.size()), e - std::min(p, text.size()));
}

std::string VarReferenceAt(std::string_view text, size_t p) {
  std::string reference(1, '#');
  reference.append(DigitsAt(text, p + 1));
  return reference;
}

}  // namespace macro_text
