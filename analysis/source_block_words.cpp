/*
 * Re-reads one source block and answers questions about its words by address letter or by
 * position. Read parses a line into `words_`; every query then scans words 1..WordCount, so
 * answers come from the last line read until Clear sets the count to zero. Only Value scales
 * numbers by the assumed decimals.
 */
#include "analysis/source_block_words.h"

#include <cmath>

#include "ncmodel/nc_chars.h"

namespace corvelle::analysis {

// Only the words a writer asks about are worked out: it reads every block
// for the few codes it has no statement for.
void SourceBlockWords::Read(std::string_view line) {
  ParseBlockWords(line, 0, context_, words_, WordWork::OnDemand);
}

std::optional<double> SourceBlockWords::Value(char letter) const {
  // Only the first word with the letter decides, even when that word gives no value.
  for (int i = 1; i <= words_.WordCount; ++i) {
    if (AsciiUpper(words_.WordLetter[i]) != letter) continue;
    const std::int32_t flags = words_.Flags(i);
    if ((flags & (NumberTooLong | HashValue)) ||
        ((flags & NoNumberFollows) && words_.Text(i)[0] == '\0'))
      return std::nullopt;
    const double v = words_.Value(i);
    // With decimalsAssumed_ 3, "X1500" gives 1.5, while "X1.5" stays 1.5.
    return (flags & DecimalPointSeen) || decimalsAssumed_ == 0
               ? v
               : v / std::pow(10.0, decimalsAssumed_);
  }
  return std::nullopt;
}

bool SourceBlockWords::Has(char letter, double value) const {
  // The raw written value is compared, so "G30" matches 30 whatever decimals are assumed.
  for (int i = 1; i <= words_.WordCount; ++i)
    if (AsciiUpper(words_.WordLetter[i]) == letter && words_.Value(i) == value &&
        !(words_.Flags(i) & (NumberTooLong | HashValue | NoNumberFollows)))
      return true;
  return false;
}

char SourceBlockWords::Letter(int i) const {
  const int letter = words_.WordLetter[i];
  // A slot outside ASCII letters gives 0, which Text, Code and TextsOf treat as no word.
  if (letter < 0 || letter > 127 || !IsAsciiAlpha(static_cast<char>(letter))) return 0;
  return static_cast<char>(AsciiUpper(letter));
}

std::string SourceBlockWords::Text(int i) const {
  const char letter = Letter(i);
  if (letter == 0) return {};
  return std::string(1, letter) + words_.Text(i);
}

std::optional<double> SourceBlockWords::Code(int i) const {
  if (Letter(i) == 0 || (words_.Flags(i) & (NumberTooLong | HashValue | NoNumberFollows)))
    return std::nullopt;
  return words_.Value(i);
}

std::string SourceBlockWords::TextsOf(std::string_view letters) const {
  std::string texts;
  for (int i = 1; i <= words_.WordCount; ++i)
    if (const char letter = Letter(i);
        letter != 0 && letters.find(letter) != std::string_view::npos)
      texts += " " + Text(i);
  return texts;
}

}  // namespace corvelle::analysis
