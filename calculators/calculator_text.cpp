/*
 * Helpers shared by the calculators that turn numbers into text and inspect parsed blocks.
 * Fixed-point text goes through a quick writer first and then std::to_chars into a small and then
 * a large buffer. The block checks report words the tokenizer may have cut and G codes for machine
 * positions or offsets. A fast path reads simple conversational words, and the remaining helpers
 * split lines at blanks, run a writer through a workfile with a notice on failure, and map line
 * arguments to a LineRange.
 */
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
// 1 + 309 + 1 + 30 + 8 = 349 bytes, enough for the largest double with the most decimals allowed.
constexpr std::size_t kLongestFixed = 1 + 309 + 1 + kMaxDecimals + 8;

// Example: -0.0004 with 3 decimals is written "-0.000" and appended as "0.000", or "+0.000" with
// `plus`.
void AppendNumberText(const char* first, const char* last, bool plus, std::string& out) {
  // "-0.000": the value rounds to zero, which has no sign.
  if (first < last && *first == '-' &&
      std::all_of(first + 1, last, [](char c) { return c == '0' || c == '.'; }))
    ++first;
  if (plus && first < last && *first != '-') out.push_back('+');
  out.append(first, last);
}

}  // namespace

// Decimals outside 0..30 are clamped, so 40 writes 30 and -2 writes none. If even the large buffer
// fails, nothing is appended.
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
  // Only the text from `from` on is searched, so a point earlier in `out` does not count.
  if (out.find('.', from) == std::string::npos) out.push_back('.');
}

double PowerOfTen(int n) {
  static constexpr double kTable[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  // 10^0 to 10^9 come exactly from the table; other exponents, negatives included, go through
  // std::pow.
  if (n >= 0 && n < 10) return kTable[n];
  return std::pow(10.0, n);
}

bool ExceedsTokenizerLimits(const ParsedBlockRecord& words) {
  const int count = words.WordCount;
  // A block with the full word count may have lost further words, so it counts as exceeding.
  if (count >= kMaxBlockWords) return true;
  // A word's text can only have been cut when its characters reach further.
  for (int i = 1; i < count; ++i)
    if (words.WordOffset[i + 1] - words.WordOffset[i] > kMaxWordText &&
        std::strlen(words.WordText[i]) >= static_cast<std::size_t>(kMaxWordText))
      return true;
  // For the last word the span runs to the block's end; a comment there is measured against
  // kMaxCommentText, using the span less one byte.
  if (count > 0 && words.BlockLength - words.WordOffset[count] > kMaxWordText) {
    if (words.CommentFlag)
      return words.BlockLength - words.WordOffset[count] - 1 >= kMaxCommentText;
    return std::strlen(words.WordText[count]) >= static_cast<std::size_t>(kMaxWordText);
  }
  return false;
}

bool HoldsMachinePositionCode(const ParsedBlockRecord& words) {
  // A closing comment word is left out, and so are G words flagged with a hash or without a
  // number. The codes must match exactly: G53 gives true, G28.1 does not.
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
  // Each LineWord holds offsets into `line`; the loop ends when the next word would begin at or
  // past the line's end.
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
  // The writer is wrapped to always report success, so a failure can come only from the workfile
  // itself.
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
  // Only -1 means every line, and then toLine is ignored; any other value, negative ones included,
  // passes through unchanged.
  lines.first = fromLine == -1 ? INT_MIN : fromLine;
  lines.last = fromLine == -1 ? INT_MAX : toLine;
  return lines;
}

}  // namespace corvelle
