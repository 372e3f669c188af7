// Formatting one word's number for Word Format and its Try button.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "editing/engines/word_format.h"
#include "ncmodel/decimal_text.h"

namespace corvelle {

namespace {

// Digit counts beyond any NC use; they only keep a damaged setting from
// asking for an absurd amount of text.
constexpr int kMaxDigits = 60;

// Digit counts below 0 count as 0, those above kMaxDigits as kMaxDigits.
int ClampDigits(int n) { return std::clamp(n, 0, kMaxDigits); }

// 10^0 through 10^22 are exact in a double, so the table gives exact scale factors; other
// exponents go through std::pow.
double Pow10(int n) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (n >= 0 && n <= 22) return kExact[n];
  return std::pow(10.0, n);
}

// The digits of |value| rounded to `precision` decimals, as printf writes
// them, when plain integer arithmetic gets them exactly: a value of NC size
// whose scaled form is not near a rounding tie. Returns the length written to
// buf, 0 when the general conversion must decide.
std::size_t FastFixed(char* buf, double value, int precision) {
  // Above 9 decimals the general conversion decides.
  if (precision > 9) return 0;
  const double scaled = std::fabs(value) * Pow10(precision);
  if (!(scaled < 1e12)) return 0;  // also refuses NaN
  // Truncating splits the scaled value into units and a fraction. For example, 1.23456 at
  // precision 4 scales to 12345.6, giving units 12345 and fraction 0.6, which rounds up to 12346
  // and is written as "1.2346".
  auto units = static_cast<unsigned long long>(scaled);
  const double fraction = scaled - static_cast<double>(units);
  // The product is off by far less than this; a tie needs the exact digits.
  if (std::fabs(fraction - 0.5) < 1e-3) return 0;
  if (fraction > 0.5) ++units;
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, units);
  std::size_t n = static_cast<std::size_t>(r.ptr - digits);
  const std::size_t p = static_cast<std::size_t>(precision);
  char* o = buf;
  // The sign comes from signbit, so a negative value that rounds to zero keeps its '-' as printf
  // does: -0.00001 at precision 4 gives "-0.0000".
  if (std::signbit(value)) *o++ = '-';
  // At least one digit in front of the point.
  if (n <= p) {
    *o++ = '0';
    if (p > 0) *o++ = '.';
    for (std::size_t i = n; i < p; ++i) *o++ = '0';
    for (std::size_t i = 0; i < n; ++i) *o++ = digits[i];
  } else {
    for (std::size_t i = 0; i < n - p; ++i) *o++ = digits[i];
    if (p > 0) *o++ = '.';
    for (std::size_t i = n - p; i < n; ++i) *o++ = digits[i];
  }
  return static_cast<std::size_t>(o - buf);
}

// printf("%[+][#][0]W.Pf", value) into a growing string, except that blanks
// padding to the width are left out: the caller trims them at once.
void AppendFixed(std::string& out, double value, const NumberFormat& format) {
  const int precision = ClampDigits(format.precision);
  // 309 integer digits, the point, the fraction and the sign fit.
  char buf[512];
  std::size_t length = FastFixed(buf, value, precision);
  if (length == 0) {
    // The general conversion rounds exactly, so tie cases such as 0.00005 at 4 decimals get the
    // digits printf would write.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    length = static_cast<std::size_t>(r.ptr - buf);
  }
  std::string_view text(buf, length);
  const bool negative = !text.empty() && text.front() == '-';
  // The sign is split off so that padding zeros go between the sign and the digits.
  if (negative) text.remove_prefix(1);
  const bool finite = std::isfinite(value);
  // printf writes a point for '#' with precision 0 and to_chars does not, so it is added here;
  // infinity and NaN get none.
  const bool addPoint = format.alternate && precision == 0 && finite;
  const char* sign = negative ? "-" : (format.plus ? "+" : "");
  const std::size_t signLength = std::char_traits<char>::length(sign);
  const std::size_t total = signLength + text.size() + (addPoint ? 1 : 0);
  const std::size_t width = static_cast<std::size_t>(std::clamp(format.width, 0, 2 * kMaxDigits));
  // Only zero padding is written. With the defaults and leading zeros kept, 1.5 gives "1.5000" (6
  // characters) in a width of 8, so 2 zeros make "001.5000".
  const std::size_t pad = width > total ? width - total : 0;
  out.append(sign);
  if (format.zeroPad && finite) out.append(pad, '0');
  out.append(text);
  if (addPoint) out.push_back('.');
}

// Every byte at or below a blank counts as space. The end is erased first so that `b` still
// indexes the same place.
void Trim(std::string& s) {
  std::size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  std::size_t e = s.size();
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  s.erase(e);
  s.erase(0, b);
}

}  // namespace

// Any nonzero flag slot reads as true; the digit slots are taken as stored and are clamped only
// where they are used.
WordFormatOptions WordFormatOptions::FromSlots(const int (&slots)[kSlotCount]) {
  WordFormatOptions o;
  o.includePoint = slots[0] != 0;
  o.suppressTrailing = slots[1] != 0;
  o.suppressLeading = slots[2] != 0;
  o.oneBefore = slots[3] != 0;
  o.oneAfter = slots[4] != 0;
  o.plusSign = slots[5] != 0;
  o.digitsBefore = slots[6];
  o.digitsAfter = slots[7];
  o.decimalsAssumed = slots[8];
  o.noDecimalOnZero = slots[9] != 0;
  return o;
}

void WordFormatOptions::ToSlots(int (&slots)[kSlotCount]) const {
  slots[0] = includePoint ? 1 : 0;
  slots[1] = suppressTrailing ? 1 : 0;
  slots[2] = suppressLeading ? 1 : 0;
  slots[3] = oneBefore ? 1 : 0;
  slots[4] = oneAfter ? 1 : 0;
  slots[5] = plusSign ? 1 : 0;
  slots[6] = digitsBefore;
  slots[7] = digitsAfter;
  slots[8] = decimalsAssumed;
  slots[9] = noDecimalOnZero ? 1 : 0;
}

// Without a point the precision is 0, because FormatWordNumber has already scaled the decimals
// into whole digits. With the defaults, 3 + 4 + 1 gives a width of 8 and a precision of 4.
NumberFormat BuildNumberFormat(const WordFormatOptions& options) {
  NumberFormat f;
  const int before = ClampDigits(options.digitsBefore);
  const int after = ClampDigits(options.digitsAfter);
  f.plus = options.plusSign;
  f.alternate = options.includePoint;
  f.zeroPad = !options.suppressLeading;
  f.width = before + after + (options.includePoint ? 1 : 0);
  f.precision = options.includePoint ? after : 0;
  return f;
}

std::string BuildFormatString(const WordFormatOptions& options) {
  const NumberFormat f = BuildNumberFormat(options);
  std::string s = "%";
  if (f.plus) s += '+';
  if (f.alternate) s += '#';
  if (f.zeroPad) s += '0';
  s += std::to_string(f.width);
  s += '.';
  s += std::to_string(f.precision);
  s += 'f';
  return s;
}

std::string FormatWordNumber(double value, const NumberFormat& format, bool hasPoint,
                             int decimalsAssumed, bool includePoint, bool suppressTrailing,
                             bool suppressLeading, bool oneBefore, bool oneAfter, int digitsAfter) {
  // The marker is formatted as a plain zero, and its '-' is put back at the end.
  bool negativeZero = false;
  if (value == NegativeZeroMarker) {
    negativeZero = true;
    value = 0.0;
  }
  // A number written without a point counts in units of 10^-decimalsAssumed: 12345 with 3 assumed
  // decimals becomes 12.345.
  if (!hasPoint) value /= Pow10(ClampDigits(decimalsAssumed));
  // Without a point in the output, the decimals become whole digits: 12.345 with 4 digits after
  // becomes 123450, printed at precision 0.
  if (!includePoint) value *= Pow10(ClampDigits(digitsAfter));

  std::string s;
  AppendFixed(s, value, format);

  if (suppressTrailing) {
    // Trailing zeros are blanked so that Trim drops them: "1.5000" becomes "1.5". Without a point,
    // "123450" becomes "12345".
    for (std::size_t i = s.size(); i > 0 && s[i - 1] == '0'; --i) s[i - 1] = ' ';
  }
  Trim(s);
  if (suppressLeading && !s.empty()) {
    // Only one zero can lead, because zero padding is off whenever leading zeros are suppressed:
    // "0.5000" becomes ".5000", and "-0.5000" becomes "-.5000".
    if (s.size() > 1 && (s[0] == '+' || s[0] == '-') && s[1] == '0') s.erase(1, 1);
    if (!s.empty() && s[0] == '0') s.erase(0, 1);
  }
  if (oneBefore && includePoint) {
    // A bare point gets its zero back: ".5000" becomes "0.5000", and "-.5" becomes "-0.5".
    if (!s.empty() && s[0] == '.') {
      s.insert(0, 1, '0');
    } else if (s.size() > 1 && (s[0] == '+' || s[0] == '-') && s[1] == '.') {
      s.insert(1, 1, '0');
    }
  }
  if (oneAfter && includePoint && !s.empty() && s.back() == '.') s.push_back('0');
  // A number without a point whose digits were all suppressed becomes "0" again.
  if (!includePoint && (oneBefore || oneAfter)) {
    Trim(s);
    if (s.empty()) s.push_back('0');
  }
  if (negativeZero && !s.empty()) {
    // With plusSign set the zero carries '+', which is turned into '-'.
    if (s[0] == '+') {
      s[0] = '-';
    } else {
      s.insert(0, 1, '-');
    }
  }
  // When every digit is gone, for example 0 with trailing and leading zeros suppressed and no zero
  // after the point ("0.0000" becomes "0." and then "."), nothing is written.
  if ((s.size() == 1 && s[0] == '.') ||
      (s.size() == 2 && s[1] == '.' && (s[0] == '+' || s[0] == '-')))
    s.clear();
  return s;
}

std::string FormatWordNumber(double value, const WordFormatOptions& options, bool hasPoint) {
  return FormatWordNumber(value, BuildNumberFormat(options), hasPoint, options.decimalsAssumed,
                          options.includePoint, options.suppressTrailing, options.suppressLeading,
                          options.oneBefore, options.oneAfter, options.digitsAfter);
}

std::optional<std::string> TryWordFormat(std::string_view sample, const WordFormatOptions& options,
                                         char decimalSeparator) {
  std::string text(sample);
  bool hasPoint = false;
  for (char& c : text) {
    // Both the user's separator and '.' count as the point, and both are turned into '.' for
    // ReadDecimalText.
    if (c == decimalSeparator || c == '.') {
      hasPoint = true;
      c = '.';
    }
  }
  double value = 0.0;
  if (!ReadDecimalText(text, value)) return std::nullopt;
  if (value == 0.0) {
    const std::size_t first = text.find_first_not_of(' ');
    // A zero read with a leading '-' after any blanks becomes the marker, so "-0" formats as a
    // signed zero.
    value = first != std::string::npos && text[first] == '-' ? NegativeZeroMarker : 0.0;
  }
  // The marker is not equal to 0.0, so "-0" is still formatted in full.
  if (value == 0.0 && options.noDecimalOnZero) return std::string("0");
  return FormatWordNumber(value, options, hasPoint);
}

std::string WordFormatLetterSet(std::string_view upperCaseLetters) {
  std::string set;
  // Walking A to Z keeps the set alphabetical, with each letter at most once whatever the case or
  // repeats of the input: "zXx" gives "XxZz". Characters other than letters are ignored.
  for (char c = 'A'; c <= 'Z'; ++c) {
    for (const char l : upperCaseLetters) {
      if (l == c || l == c - 'A' + 'a') {
        set += c;
        set += static_cast<char>(c - 'A' + 'a');
        break;
      }
    }
  }
  return set;
}

}  // namespace corvelle
