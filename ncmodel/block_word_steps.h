#pragma once
// The steps the tokenizer's walks share: where a block ends, the value rule,
// the reading of a plain number in one step, and the flags a word takes from
// its address and the byte after it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ncmodel/comment_end.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle::block_words {

// The CR, LF, NUL or end of text that ends the block running through p.
inline const char* FindBlockEnd(const char* p, const char* end) {
  while (p < end && *p != '\r' && *p != '\n' && *p != '\0') ++p;
  return p;
}

// Appends the comment text from..to to the block's comment (the first one
// without its start character, a later one after a blank with it), within
// kMaxCommentText.
inline void AppendCommentText(ParsedBlockRecord& out, const char* start, const char* to) {
  std::size_t have = std::strlen(out.CommentText);
  const char* from = start + 1;
  if (have != 0 && have < static_cast<std::size_t>(kMaxCommentText)) {
    out.CommentText[have++] = ' ';
    from = start;
  }
  std::size_t len = static_cast<std::size_t>(to - from);
  if (len > static_cast<std::size_t>(kMaxCommentText) - have)
    len = static_cast<std::size_t>(kMaxCommentText) - have;
  std::memcpy(out.CommentText + have, from, len);
  out.CommentText[have + len] = '\0';
}

// True when the block read into `out` (starting at `block`) holds a comment
// in parentheses that words follow: the walks that stop at the first comment
// start leave such a block to the converting walk.
inline bool WordsFollowComment(const ParsedBlockRecord& out, const char* block) {
  if (!out.CommentFlag || out.WordCount < 1 || out.WordLetter[out.WordCount] != '(') return false;
  const char* open = block + out.WordOffset[out.WordCount];
  const char* blockEnd = block + out.BlockLength;
  return CommentEnd(open, blockEnd) != blockEnd;
}

inline bool IsValueSpace(char c) {
  // CR and LF end a block before they can be skipped here.
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The value of a word: the number right after its address character. An 'E'
// among the first 19 characters after the address, with no other letter in
// front of it, is the next word's address, not an exponent: "X1E5" is X1 E5.
// `tooLong` tells whether that number has more than kMaxNumberDigits digits
// (counted once, over the characters the number took: linear in its length).
double WordValueAfter(const char* afterAddress, const char* blockEnd, bool& tooLong);

// Stores the value of word `n` read by the general rules, with its flags.
void StoreGeneralValue(ParsedBlockRecord& out, int n, std::int32_t flags, const char* p,
                       const char* textEnd);

// Resets what a block's reading sets (the word slots themselves are left to
// ClearSlotsAbove); returns the word count of the block read before.
inline int BeginBlock(ParsedBlockRecord& out) {
  const int previous = out.WordCount;
  out.WordCount = 0;
  out.BlockLength = 0;
  out.SequenceFlag = false;
  out.BlockDeleteFlag = false;
  out.CommentFlag = false;
  out.NumberTooLongFlag = false;
  out.CommentText[0] = '\0';
  // Slot 0 collects number characters that stand before the first word.
  out.WordFlags[0] = 0;
  out.WordText[0][0] = '\0';
  out.FlagsPending[0] = out.FlagsPending[1] = 0;
  out.ValuesPending[0] = out.ValuesPending[1] = 0;
  out.TextsPending[0] = out.TextsPending[1] = 0;
  return previous;
}

// Empties the slots above the new word count that the block read before
// (with `previous` words) used. Seldom more than a few: a store each beats
// the calls of a library fill per field. Every slot up to the new count
// counts as filled afterwards.
[[gnu::optimize("no-tree-loop-distribute-patterns")]] inline void ClearSlotsAbove(
    ParsedBlockRecord& out, int previous) {
  for (int i = out.WordCount + 1; i <= previous && i < kParsedBlockSlots; ++i) {
    out.WordLetter[i] = EmptySlotLetter;
    out.WordOffset[i] = 0;
    out.WordValue[i] = 0.0;
    out.WordFlags[i] = 0;
    out.WordText[i][0] = '\0';
  }
  // Every slot the walk gave a word may hold something; slot 0 too.
  const int last = out.WordCount < kParsedBlockSlots ? out.WordCount : kParsedBlockSlots - 1;
  out.FilledSlots[0] = last >= 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << last) - 1;
  out.FilledSlots[1] = last >= 64 ? (std::uint64_t{2} << (last - 64)) - 1 : 0;
}

// Marks slot n (0..kParsedBlockSlots - 1) as holding something.
inline void MarkFilled(const ParsedBlockRecord& out, int n) {
  out.FilledSlots[n >> 6] |= std::uint64_t{1} << (n & 63);
}

// Per-byte traits the word step asks about, one table look-up each.
enum : std::uint8_t {
  TraitNumber = 0x1,   // '0'..'9', '+', '-', '.'
  TraitHash = 0x2,     // '#'
  TraitSpecial = 0x4,  // '#', '/', 'N', 'n': letters with a side effect
};
constexpr auto kTraits = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    if (IsNumberChar(static_cast<char>(c))) t[c] |= TraitNumber;
    if (c == '#') t[c] |= TraitHash | TraitSpecial;
    if (c == '/' || c == 'N' || c == 'n') t[c] |= TraitSpecial;
  }
  return t;
}();
inline std::uint8_t TraitsOf(char c) { return kTraits[static_cast<unsigned char>(c)]; }

// Powers of ten up to the longest fraction a word text can hold.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// The common word "X-12.5": a number written right after the address and
// ended by a character that is not a number character (nor an exponent).
// Reads text (into `text`, which has room for 20 bytes) and value in one
// step; returns the characters used, or 0 when the general rules must decide
// (`text` then holds rubbish that the caller clears).
//
// This form serves the last bytes of a text, one character at a time.
inline int ReadPlainNumberShort(const char* s, const char* end, char* text, double& value,
                                bool& dot) {
  const char* p = s;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  std::uint64_t mantissa = 0;
  int digits = 0;
  int fraction = 0;
  dot = false;
  for (; p < end && p - s <= kMaxWordText; ++p) {
    const char c = *p;
    if (IsAsciiDigit(c)) {
      mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      ++digits;
      if (dot) ++fraction;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  const int used = static_cast<int>(p - s);
  // Beyond 2^53 the division below would not round exactly.
  if (digits == 0 || used > kMaxWordText || mantissa > (std::uint64_t{1} << 53)) return 0;
  if (p < end) {
    const char c = *p;
    if (IsNumberChar(c)) return 0;
    if ((c == 'E' || c == 'e') && used >= kMaxWordText) return 0;
  }
  std::memcpy(text, s, static_cast<std::size_t>(used));
  text[used] = '\0';
  double v = static_cast<double>(mantissa);
  if (fraction > 0) v /= kPow10[fraction];
  value = negative ? -v : v;
  return used;
}

// Bytes a text must still hold after the address for the form below.
constexpr std::ptrdiff_t kPlainNumberReach = 17;

// This form handles numbers of up to 15 characters after the sign; it needs
// kPlainNumberReach readable bytes at s. It walks the digits one by one:
// NC blocks repeat their shapes, so the loop exits are well predicted and
// each next character's position is known at once, where a computed length
// would hold every word back until the whole number had been inspected.
inline int ReadPlainNumber(const char* s, char* text, double& value, std::int32_t& flags) {
  const char first = *s;
  const char* q = s + ((first == '-' || first == '+') ? 1 : 0);
  const char* const digitsStart = q;
  const char* const limit = s + 16;
  // Digits as unsigned values: anything else reads as 10 or more.
  auto digitAt = [](const char* at) {
    return std::uint64_t{static_cast<unsigned char>(*at)} - '0';
  };
  std::int64_t mantissa = 0;  // at most 15 digits
  std::uint64_t d = digitAt(q);
  while (d < 10) {
    mantissa = mantissa * 10 + static_cast<std::int64_t>(d);
    if (++q == limit) return 0;  // the number may go on: general rules
    d = digitAt(q);
  }
  int dot = 0;
  int fraction = 0;
  if (d == std::uint64_t{'.'} - '0') {
    dot = 1;
    const char* const fractionStart = ++q;
    if (q == limit) return 0;
    d = digitAt(q);
    while (d < 10) {
      mantissa = mantissa * 10 + static_cast<std::int64_t>(d);
      if (++q == limit) return 0;
      d = digitAt(q);
    }
    fraction = static_cast<int>(q - fractionStart);
  }
  // No digits is no number here. Another number character right after
  // ("1.2.3", "1-2") is for the general rules too. An 'E' here is always
  // within the first 19 characters: a word, no exponent.
  if (q - digitsStart == dot || (TraitsOf(*q) & TraitNumber)) return 0;
  const int used = static_cast<int>(q - s);
  // Copy 16 bytes at once and end the text after the number.
  std::memcpy(text, s, 16);
  text[used] = '\0';
  // At most 15 digits: the mantissa and the power of ten are exact doubles,
  // so the one division rounds as a full conversion does.
  const double v = static_cast<double>(mantissa) / kPow10[fraction];
  value = first == '-' ? -v : v;
  static_assert(DecimalPointSeen == 1);
  flags = dot;
  return used;
}

// The flags a word takes from the byte after its address (`next` is the
// byte's traits, 0 at the end of the text).
inline std::int32_t FlagsOfNext(std::uint8_t next) {
  std::int32_t flags = 0;
  if (!(next & TraitNumber)) flags |= NoNumberFollows;
  if (next & TraitHash) flags |= HashValue;
  return flags;
}

// The side effects of the letters TraitSpecial marks; returns their flags.
inline std::int32_t SpecialLetter(char c, ParsedBlockRecord& out) {
  if (c == '/') out.BlockDeleteFlag = true;
  if (c == 'N' || c == 'n') out.SequenceFlag = true;
  return c == '#' ? HashLetter : 0;
}

}  // namespace corvelle::block_words
