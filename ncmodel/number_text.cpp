#include "ncmodel/number_text.h"

#include <charconv>
#include <cstring>

namespace corvelle {

namespace {

// A decimal integer of the int range, optionally signed; blanks around it
// are allowed, anything else is not.
bool ReadInteger(std::string_view text, int& value) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && *p == ' ') ++p;
  while (end > p && end[-1] == ' ') --end;
  if (p < end && *p == '+') {
    ++p;
    if (p < end && *p == '-') return false;
  }
  if (p == end) return false;
  int v = 0;
  const auto r = std::from_chars(p, end, v, 10);
  if (r.ec != std::errc() || r.ptr != end) return false;
  value = v;
  return true;
}

}  // namespace

int DecimalPlacesOf(std::string_view text) {
  const std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return 0;
  return static_cast<int>(text.size() - dot - 1);
}

void LocalizeDecimalPoint(char* text, char decimalSeparator) {
  if (text == nullptr) return;
  if (char* dot = std::strchr(text, '.')) *dot = decimalSeparator;
}

void LocalizeDecimalPoint(std::string& text, char decimalSeparator) {
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) text[dot] = decimalSeparator;
}

bool SplitDottedNumber(std::string_view text, int& first, int& second) {
  if (text.size() < 3) return false;
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return false;
  int a = 0;
  if (!ReadInteger(text.substr(0, dot), a)) return false;
  first = a;
  int b = 0;
  if (!ReadInteger(text.substr(dot + 1), b)) return false;
  second = b;
  return true;
}

bool IsPlainNumberText(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digit = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      digit = true;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

}  // namespace corvelle
