#include "ncmodel/number_text.h"

#include <charconv>
#include <cmath>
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

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

// A number whose scaled value lies clearly away from a rounding tie, so that
// rounding the product gives the digits the exact conversion gives.
bool ScaledFixedQuick(double value, int decimals, std::uint64_t& scaled) {
  static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  // Below 2^40 the product errs by at most 2^-13, far less than the margin.
  constexpr double kLimit = 1099511627776.0;
  constexpr double kTieMargin = 1.0 / 4096;
  if (decimals < 0 || decimals > 9) return false;
  const double product = std::fabs(value) * kScale[decimals];
  if (!(product < kLimit)) return false;  // also NaN
  // Truncation is the floor here: the value is not negative.
  // (Through a signed integer: the conversions of unsigned ones take
  // branches the processor cannot foresee.)
  const auto whole = static_cast<std::int64_t>(product);
  const double fraction = product - static_cast<double>(whole);
  if (std::fabs(fraction - 0.5) < kTieMargin) return false;
  scaled = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  return true;
}

char* WriteFixedQuick(char* to, double value, int decimals, bool plus, RoundedZeroSign zeroSign) {
  std::uint64_t n = 0;
  if (!ScaledFixedQuick(value, decimals, n)) return nullptr;
  // printf's minus goes with the sign bit, -0.0 and what rounds to zero
  // included; the calculators write a zero without one.
  const bool minus =
      zeroSign == RoundedZeroSign::AsPrintf ? std::signbit(value) : value < 0 && n != 0;
  // The text is written straight into place, backwards from its end, so
  // that nothing is copied or read back: first how long it is.
  static constexpr std::uint64_t kPowers[] = {
      1,        10,        100,        1000,        10000,        100000,        1000000,
      10000000, 100000000, 1000000000, 10000000000, 100000000000, 1000000000000, 10000000000000};
  // Digits of n (0 for zero), without a loop whose end depends on the
  // number: from its bit length, then one comparison. Below 2^40: at most 13.
  const int estimate = ((64 - __builtin_clzll(n | 1)) * 1233) >> 12;
  const int digits = estimate + (n >= kPowers[estimate] ? 1 : 0);
  // At least one digit before the point.
  const int total = digits > decimals ? digits : decimals + 1;
  char* t = to;
  if (minus) {
    *t++ = '-';
  } else if (plus) {
    *t++ = '+';
  }
  char* const end = t + total + (decimals > 0 ? 1 : 0);
  char* d = end;
  auto twoDigits = [&] {
    d -= 2;
    std::memcpy(d, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
  };
  int left = decimals;
  for (; left >= 2; left -= 2) twoDigits();
  if (left == 1) {
    *--d = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  if (decimals > 0) *--d = '.';
  while (d - t >= 2) twoDigits();
  if (d > t) *--d = static_cast<char>('0' + n);
  return end;
}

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
