#include "ncmodel/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "ncmodel/nc_chars.h"

namespace corvelle {

namespace {

// Powers of ten that a double holds exactly.
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Slow path: the characters [first, last) are a valid unsigned number text.
double ConvertSlow(const char* first, const char* last, bool negative, bool exponentNegative) {
  double v = 0.0;
  const auto r = std::from_chars(first, last, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Same outcome as strtod: overflow gives infinity, underflow zero.
    v = exponentNegative ? 0.0 : HUGE_VAL;
  }
  return negative ? -v : v;
}

}  // namespace

std::size_t ReadDecimalPrefix(const char* p, const char* end, double& value,
                              const char* noExponentAt) {
  value = 0.0;
  const char* s = p;
  bool negative = false;
  if (s < end && (*s == '+' || *s == '-')) {
    negative = *s == '-';
    ++s;
  }
  const char* digitsStart = s;
  std::uint64_t mantissa = 0;
  int significant = 0;  // digits accumulated into mantissa (leading zeros skipped)
  int dropped = 0;      // integer digits that did not fit into mantissa
  int fractionDigits = 0;
  bool anyDigit = false;
  while (s < end && IsAsciiDigit(*s)) {
    anyDigit = true;
    if (significant < 19) {
      mantissa = mantissa * 10 + static_cast<unsigned>(*s - '0');
      if (mantissa != 0) ++significant;
    } else {
      ++dropped;
    }
    ++s;
  }
  if (s < end && *s == '.') {
    ++s;
    while (s < end && IsAsciiDigit(*s)) {
      anyDigit = true;
      if (significant < 19) {
        mantissa = mantissa * 10 + static_cast<unsigned>(*s - '0');
        if (mantissa != 0) ++significant;
        ++fractionDigits;
      } else {
        ++dropped;  // marks the slow path; the count itself is not used here
      }
      ++s;
    }
  }
  if (!anyDigit) return 0;
  const char* numberEnd = s;
  int exponent = 0;
  bool exponentNegative = false;
  bool exponentTooLarge = false;
  if (s < end && (*s == 'E' || *s == 'e') && s != noExponentAt) {
    const char* e = s + 1;
    if (e < end && (*e == '+' || *e == '-')) {
      exponentNegative = *e == '-';
      ++e;
    }
    if (e < end && IsAsciiDigit(*e)) {
      while (e < end && IsAsciiDigit(*e)) {
        if (exponent < 100000)
          exponent = exponent * 10 + (*e - '0');
        else
          exponentTooLarge = true;
        ++e;
      }
      numberEnd = e;
    }
  }
  const std::size_t used = static_cast<std::size_t>(numberEnd - p);
  if (exponentNegative) exponent = -exponent;

  // Exact fast path: the mantissa and the power of ten are both exact doubles,
  // so one multiplication or division rounds correctly.
  const int scale = exponent - fractionDigits;
  if (dropped == 0 && !exponentTooLarge && mantissa <= (std::uint64_t{1} << 53) && scale >= -22 &&
      scale <= 22) {
    double v = static_cast<double>(mantissa);
    v = scale < 0 ? v / kExactPow10[-scale] : v * kExactPow10[scale];
    value = negative ? -v : v;
    return used;
  }
  if (mantissa == 0 && dropped == 0) {  // all zeros, whatever the exponent
    value = negative ? -0.0 : 0.0;
    return used;
  }
  value = ConvertSlow(digitsStart, numberEnd, negative, exponentNegative);
  return used;
}

bool ReadDecimalText(std::string_view text, double& value) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && *p == ' ') ++p;
  while (end > p && end[-1] == ' ') --end;
  if (p == end) return false;
  double v = 0.0;
  const std::size_t used = ReadDecimalPrefix(p, end, v);
  if (used == 0 || p + used != end) return false;
  value = v;
  return true;
}

}  // namespace corvelle
