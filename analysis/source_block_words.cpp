#include "analysis/source_block_words.h"

#include <cmath>

#include "ncmodel/nc_chars.h"

namespace corvelle::analysis {

void SourceBlockWords::Read(std::string_view line) { ParseBlockWords(line, 0, context_, words_); }

std::optional<double> SourceBlockWords::Value(char letter) const {
  for (int i = 1; i <= words_.WordCount; ++i) {
    if (AsciiUpper(words_.WordLetter[i]) != letter) continue;
    const std::int32_t flags = words_.WordFlags[i];
    if ((flags & (NumberTooLong | HashValue)) ||
        ((flags & NoNumberFollows) && words_.WordText[i][0] == '\0'))
      return std::nullopt;
    const double v = words_.WordValue[i];
    return (flags & DecimalPointSeen) || decimalsAssumed_ == 0
               ? v
               : v / std::pow(10.0, decimalsAssumed_);
  }
  return std::nullopt;
}

bool SourceBlockWords::Has(char letter, double value) const {
  for (int i = 1; i <= words_.WordCount; ++i)
    if (AsciiUpper(words_.WordLetter[i]) == letter && words_.WordValue[i] == value &&
        !(words_.WordFlags[i] & (NumberTooLong | HashValue | NoNumberFollows)))
      return true;
  return false;
}

}  // namespace corvelle::analysis
