#include "calculators/calculator_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ncmodel/nc_chars.h"

namespace corvelle {

namespace {

// The longest fixed text of a double: 309 digits, sign, point, decimals.
constexpr int kMaxDecimals = 30;
constexpr std::size_t kLongestFixed = 1 + 309 + 1 + kMaxDecimals + 8;

void AppendNumberText(const char* first, const char* last, bool plus, std::string& out) {
  // "-0.000": the value rounds to zero, which has no sign.
  if (first < last && *first == '-' &&
      std::all_of(first + 1, last, [](char c) { return c == '0' || c == '.'; }))
    ++first;
  if (plus && first < last && *first != '-') out.push_back('+');
  out.append(first, last);
}

}  // namespace

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

// A number whose scaled value lies clearly away from a rounding tie, so that
// rounding the product gives the digits the exact conversion gives.
char* WriteFixedQuick(char* to, double value, int decimals, bool plus) {
  static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  // Below 2^40 the product errs by at most 2^-13, far less than the margin.
  constexpr double kLimit = 1099511627776.0;
  constexpr double kTieMargin = 1.0 / 4096;
  if (decimals < 0 || decimals > 9) return nullptr;
  const double scaled = std::fabs(value) * kScale[decimals];
  if (!(scaled < kLimit)) return nullptr;  // also NaN
  // Truncation is the floor here: the value is not negative.
  // (Through a signed integer: the conversions of unsigned ones take
  // branches the processor cannot foresee.)
  const auto whole = static_cast<std::int64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  auto n = static_cast<std::uint64_t>(whole);
  if (std::fabs(fraction - 0.5) < kTieMargin) return nullptr;
  if (fraction > 0.5) ++n;
  const bool zero = n == 0;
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
  if (value < 0 && !zero) {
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

void AppendFixed(double value, int decimals, std::string& out, bool plus) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  char quick[kQuickFixedLength];
  if (const char* end = WriteFixedQuick(quick, value, decimals, plus)) {
    out.append(quick, static_cast<std::size_t>(end - quick));
    return;
  }
  char small[48];
  auto r = std::to_chars(small, small + sizeof small, value, std::chars_format::fixed, decimals);
  if (r.ec == std::errc()) {
    AppendNumberText(small, r.ptr, plus, out);
    return;
  }
  char large[kLongestFixed];
  r = std::to_chars(large, large + sizeof large, value, std::chars_format::fixed, decimals);
  if (r.ec == std::errc()) AppendNumberText(large, r.ptr, plus, out);
}

void AppendPointIfNone(std::string& out, std::size_t from) {
  if (out.find('.', from) == std::string::npos) out.push_back('.');
}

double PowerOfTen(int n) {
  static constexpr double kTable[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (n >= 0 && n < 10) return kTable[n];
  return std::pow(10.0, n);
}

bool ExceedsTokenizerLimits(const ParsedBlockRecord& words) {
  const int count = words.WordCount;
  if (count >= kMaxBlockWords) return true;
  // A word's text can only have been cut when its characters reach further.
  for (int i = 1; i < count; ++i)
    if (words.WordOffset[i + 1] - words.WordOffset[i] > kMaxWordText &&
        std::strlen(words.WordText[i]) >= static_cast<std::size_t>(kMaxWordText))
      return true;
  if (count > 0 && words.BlockLength - words.WordOffset[count] > kMaxWordText) {
    if (words.CommentFlag)
      return words.BlockLength - words.WordOffset[count] - 1 >= kMaxCommentText;
    return std::strlen(words.WordText[count]) >= static_cast<std::size_t>(kMaxWordText);
  }
  return false;
}

bool HoldsMachinePositionCode(const ParsedBlockRecord& words) {
  const int last = words.CommentFlag ? words.WordCount - 1 : words.WordCount;
  for (int k = 1; k <= last; ++k) {
    if (AsciiUpper(static_cast<unsigned char>(words.WordLetter[k] & 0xFF)) != 'G') continue;
    if ((words.WordFlags[k] & (HashValue | HashLetter | NoNumberFollows)) != 0) continue;
    const double code = words.WordValue[k];
    if (code == 10.0 || code == 28.0 || code == 30.0 || code == 53.0) return true;
  }
  return false;
}

void SplitAtBlanks(std::string_view line, std::vector<LineWord>& words) {
  words.clear();
  for (LineWord w = NextWordAfterBlanks(line, 0); w.begin < line.size();
       w = NextWordAfterBlanks(line, w.end))
    words.push_back(w);
}

bool ReadConversationalWord(std::string_view word, ConversationalWord& w, int& decimals) {
  // Powers of ten that a double holds exactly, up to the longest fraction read here.
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr int kMaxQuickDigits = 15;
  const char* p = word.data();
  const char* const end = p + word.size();
  const bool incremental = word.size() >= 2 && (p[0] == 'I' || p[0] == 'i') && IsAsciiAlpha(p[1]);
  if (incremental) ++p;
  if (p < end && IsAsciiAlpha(*p)) {
    const char letter = static_cast<char>(AsciiUpper(static_cast<unsigned char>(*p)));
    const char* q = p + 1;
    const bool negative = q < end && *q == '-';
    if (q < end && (*q == '-' || *q == '+')) ++q;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    bool point = false;
    for (; q < end; ++q) {
      const char c = *q;
      if (IsAsciiDigit(c)) {
        mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
        ++digits;
        fraction += point ? 1 : 0;
      } else if (c == '.' && !point) {
        point = true;
      } else {
        break;
      }
    }
    if (q == end && digits > 0 && digits <= kMaxQuickDigits) {
      // Mantissa and power of ten are exact doubles: the one division rounds
      // as the full conversion does.
      const double v = static_cast<double>(mantissa) / kPow10[fraction];
      w.Value = negative ? -v : v;
      w.Letter = letter;
      w.HasDecimalPoint = point;
      w.Incremental = incremental;
      w.PolarAngle = false;
      w.LetterCount = 1;
      w.LettersFirst = true;
      decimals = fraction;
      return true;
    }
  }
  decimals = DecimalPlacesOf(word);
  return SplitConversationalWord(word, w);
}

WorkfileResult RunCalculatorWorkfile(std::string_view text, const CalculatorWriter& write,
                                     const CalculatorRun& run) {
  WorkfileResult result = RunWorkfileCommand(
      text,
      [&](std::string_view in, std::string& out) {
        write(in, out);
        return true;
      },
      run.tempFolder);
  if (result.Failed() && run.notice)
    run.notice(kCannotOpenWorkfileTextNumber, kCannotOpenWorkfileMessage);
  return result;
}

LineRange CalculatorLines(int fromLine, int toLine) {
  LineRange lines;
  lines.first = fromLine == -1 ? INT_MIN : fromLine;
  lines.last = fromLine == -1 ? INT_MAX : toLine;
  return lines;
}

}  // namespace corvelle
