/*
 * Reads a word's value by the general rules: WordValueAfter limits the number at an 'E' that opens
 * the next word, skips blanks and reads the decimal prefix, and StoreGeneralValue bounds it at the
 * block's end and stores value and flags.
 */
#include "ncmodel/block_word_steps.h"

#include "ncmodel/decimal_text.h"

namespace corvelle::block_words {

double WordValueAfter(const char* afterAddress, const char* blockEnd, bool& tooLong) {
  const char* limit = afterAddress + kMaxWordText;
  if (limit > blockEnd) limit = blockEnd;
  const char* noExponentAt = nullptr;
  for (const char* q = afterAddress; q < limit; ++q) {
    if (IsAsciiAlpha(*q)) {
      // Only the first letter decides; in "X1E5" the read stops at E, giving 1.
      if (*q == 'E' || *q == 'e') noExponentAt = q;
      break;
    }
  }
  const char* p = afterAddress;
  while (p < blockEnd && IsValueSpace(*p)) ++p;
  double value = 0.0;
  const std::size_t used = ReadDecimalPrefix(p, blockEnd, value, noExponentAt);
  tooLong = false;
  // Digits are counted only when the characters used already exceed the limit.
  if (used > static_cast<std::size_t>(kMaxNumberDigits)) {
    int digits = 0;
    for (std::size_t i = 0; i < used; ++i) digits += IsAsciiDigit(p[i]) ? 1 : 0;
    tooLong = digits > kMaxNumberDigits;
  }
  return value;
}

void StoreGeneralValue(ParsedBlockRecord& out, int n, std::int32_t flags, const char* p,
                       const char* textEnd) {
  bool tooLong = false;
  out.WordValue[n] = WordValueAfter(p, FindBlockEnd(p, textEnd), tooLong);
  if (tooLong) {
    flags |= NumberTooLong;
    out.NumberTooLongFlag = true;
  }
  out.WordFlags[n] = flags;
}

}  // namespace corvelle::block_words
