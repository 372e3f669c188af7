/*
 * Formats doubles the way printf does, but through std::to_chars, so the output does not depend on
 * the process locale; the user's decimal separator is then put in. Typed text is read back by
 * turning that separator into '.' before ReadDecimalText parses it. The Show functions build on
 * PrintfFixed and PrintfGeneral, and UserNumberOr wraps ReadUserNumber.
 */
#include "calculators/machining/user_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "ncmodel/decimal_text.h"
#include "ncmodel/number_text.h"

namespace corvelle {

namespace {

// std::to_chars writes as printf does in the "C" locale; only the padding to
// the field width is left to do. The buffer grows until the text fits (a
// fixed 1e308 needs some 320 characters).
std::string Printf(double value, int width, int precision, std::chars_format format) {
  precision = std::max(precision, 0);
  std::string text(64, '\0');
  for (;;) {
    const auto r = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    if (r.ec == std::errc()) {
      text.resize(static_cast<std::size_t>(r.ptr - text.data()));
      break;
    }
    // When the buffer is too small, to_chars fails without writing the whole value, so the buffer
    // is doubled and the conversion is tried again.
    text.resize(text.size() * 2);
  }
  // Pads with blanks on the left, as printf right-aligns. A width of 0, or text that is already
  // that wide, gets no padding.
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

}  // namespace

std::string PrintfFixed(double value, int width, int precision) {
  return Printf(value, width, precision, std::chars_format::fixed);
}

std::string PrintfGeneral(double value, int width, int precision) {
  // printf's %g treats a precision of 0 as 1.
  return Printf(value, width, std::max(precision, 1), std::chars_format::general);
}

std::string ShowFixed(double value, int width, int precision, char decimalSeparator) {
  std::string text = PrintfFixed(value, width, precision);
  LocalizeDecimalPoint(text, decimalSeparator);
  return text;
}

std::string ShowGeneral(double value, int width, int precision, char decimalSeparator) {
  std::string text = PrintfGeneral(value, width, precision);
  LocalizeDecimalPoint(text, decimalSeparator);
  return text;
}

std::string ShowShortest(double value, char decimalSeparator) {
  return ShowGeneral(value, 0, 15, decimalSeparator);
}

bool ReadUserNumber(std::string_view text, char decimalSeparator, double& value) {
  std::string plain(text);
  if (decimalSeparator != '.') {
    // With ',' as the separator, "1.5" is refused rather than read as one and a half. "1,5" is
    // then rewritten as "1.5".
    if (plain.find('.') != std::string::npos) return false;
    std::replace(plain.begin(), plain.end(), decimalSeparator, '.');
  }
  double v = 0.0;
  // Overflowing text, which parses to an infinity, is refused here.
  if (!ReadDecimalText(plain, v) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

double UserNumberOr(std::string_view text, char decimalSeparator, double otherwise) {
  double v = otherwise;
  return ReadUserNumber(text, decimalSeparator, v) ? v : otherwise;
}

bool ReadUserInteger(std::string_view text, int& value) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && *p == ' ') ++p;
  while (end > p && end[-1] == ' ') --end;
  // Only one '+' is skipped. A second '+' ("++1"), or nothing left at all ("+" or blanks only), is
  // refused.
  if (p < end && *p == '+') ++p;
  if (p == end || *p == '+') return false;
  int v = 0;
  const auto r = std::from_chars(p, end, v);
  // Requiring the parse to consume everything rejects "12a" and "1.5". A value out of int range
  // fails through ec. "  +12 " reads as 12.
  if (r.ec != std::errc() || r.ptr != end) return false;
  value = v;
  return true;
}

bool IsNumberKey(char key, char decimalSeparator, bool allowMinus) {
  return (key >= '0' && key <= '9') || key == kBackspaceKey || key == decimalSeparator ||
         (allowMinus && key == '-');
}

}  // namespace corvelle
