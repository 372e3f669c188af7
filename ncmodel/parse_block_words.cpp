#include "ncmodel/parse_block_words.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ncmodel/decimal_text.h"
#include "ncmodel/nc_chars.h"

namespace corvelle {

ParsedBlockRecord ParsedBlock;

ParsedBlockRecord::ParsedBlockRecord()
    : WordCount(0),
      BlockLength(0),
      SequenceFlag(false),
      BlockDeleteFlag(false),
      CommentFlag(false),
      NumberTooLongFlag(false) {
  for (int i = 0; i < kParsedBlockSlots; ++i) {
    WordOffset[i] = 0;
    std::memset(WordText[i], 0, sizeof WordText[i]);
    WordLetter[i] = EmptySlotLetter;
    WordValue[i] = 0.0;
    WordFlags[i] = 0;
  }
  std::memset(CommentText, 0, sizeof CommentText);
}

namespace {

// The CR, LF, NUL or end of text that ends the block running through p.
inline const char* FindBlockEnd(const char* p, const char* end) {
  while (p < end && *p != '\r' && *p != '\n' && *p != '\0') ++p;
  return p;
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
double WordValueAfter(const char* afterAddress, const char* blockEnd, bool& tooLong) {
  const char* limit = afterAddress + kMaxWordText;
  if (limit > blockEnd) limit = blockEnd;
  const char* noExponentAt = nullptr;
  for (const char* q = afterAddress; q < limit; ++q) {
    if (IsAsciiAlpha(*q)) {
      if (*q == 'E' || *q == 'e') noExponentAt = q;
      break;
    }
  }
  const char* p = afterAddress;
  while (p < blockEnd && IsValueSpace(*p)) ++p;
  double value = 0.0;
  const std::size_t used = ReadDecimalPrefix(p, blockEnd, value, noExponentAt);
  tooLong = false;
  if (used > static_cast<std::size_t>(kMaxNumberDigits)) {
    int digits = 0;
    for (std::size_t i = 0; i < used; ++i) digits += IsAsciiDigit(p[i]) ? 1 : 0;
    tooLong = digits > kMaxNumberDigits;
  }
  return value;
}

// Stores the value of word `n` read by the general rules, with its flags.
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

// The walk over one block. Every slot it creates gets all of its fields
// written, so only the slots of the previous block above the new word count
// need clearing afterwards. Number characters always go to the newest word
// (slot 0 before the first), whose text is always NUL-terminated.
// Returns the number of words; the caller stores it. (Kept in a local:
// every character written to a word text may alias the record, so a count
// kept in the record would be reloaded after each one.)
template <bool kPlainNumbers>
int Walk(std::string_view text, std::size_t start, const NcContext& context,
         ParsedBlockRecord& out) {
  if (start >= text.size()) return 0;
  int count = 0;

  // One pass: the walk itself finds the CR, LF or NUL that ends the block.
  // Number reading may look up to the end of the text, since CR, LF and NUL
  // are never part of a number.
  const char* const block = text.data() + start;
  const char* const textEnd = text.data() + text.size();
  const NcCharClass* const classes = context.ClassTable();
  // The last address end from which a number can be read in one step
  // (block itself when the text is too short for any).
  const char* const plainEnd =
      textEnd - block > kPlainNumberReach ? textEnd - kPlainNumberReach : block;
  std::int32_t blankBefore = 0;  // BlankBefore once a blank followed the last number character
  const char* p = block;
  while (p < textEnd) {
    const char c = *p;
    const NcCharClass kind = classes[static_cast<unsigned char>(c)];
    if (kind == NcCharClass::Other) [[likely]] {
      const int n = ++count;
      out.WordLetter[n] = static_cast<std::int32_t>(static_cast<signed char>(c));
      out.WordOffset[n] = static_cast<std::int32_t>(p - block);
      std::int32_t flags = blankBefore;
      if (TraitsOf(c) & TraitSpecial) [[unlikely]]
        flags |= SpecialLetter(c, out);
      ++p;
      if (kPlainNumbers && n < kMaxBlockWords && p <= plainEnd) [[likely]] {
        double value;
        std::int32_t numberFlags;
        const int used = ReadPlainNumber(p, out.WordText[n], value, numberFlags);
        if (used > 0) [[likely]] {
          // Same outcome as walking those number characters one by one; the
          // number starts with a number character, so no next-byte flags.
          out.WordFlags[n] = flags | numberFlags;
          out.WordValue[n] = value;
          p += used;  // at most 15 of the 17 bytes: a blank is still inside
          // One blank between words is the common case: take it here.
          blankBefore = 0;
          if (*p == ' ') {
            blankBefore = BlankBefore;
            ++p;
          }
          continue;
        }
      }
      flags |= FlagsOfNext(p < textEnd ? TraitsOf(*p) : 0);
      if (n >= kMaxBlockWords) {
        // The last slot keeps letter, flags and value; its text stays empty.
        out.WordText[n][0] = '\0';
        StoreGeneralValue(out, n, flags, p, textEnd);
        break;
      }
      double value = 0.0;
      bool dot = false;
      const int used = kPlainNumbers && textEnd - p < kPlainNumberReach
                           ? ReadPlainNumberShort(p, textEnd, out.WordText[n], value, dot)
                           : 0;
      if (used > 0) {
        // Only where the text ends soon. A number character follows the
        // address, so the next-byte flags are clear.
        out.WordFlags[n] = flags | (dot ? DecimalPointSeen : 0);
        out.WordValue[n] = value;
        p += used;
        blankBefore = 0;
        continue;
      }
      out.WordText[n][0] = '\0';
      StoreGeneralValue(out, n, flags, p, textEnd);
      continue;
    }
    if (kind == NcCharClass::Blank) {
      blankBefore = BlankBefore;
    } else if (kind == NcCharClass::Number) {
      char* const wordText = out.WordText[count];
      const std::size_t textLen = std::strlen(wordText);
      if (textLen < static_cast<std::size_t>(kMaxWordText)) {
        wordText[textLen] = c;
        wordText[textLen + 1] = '\0';
      }
      if (c == '.') out.WordFlags[count] |= DecimalPointSeen;
      blankBefore = 0;
      if (p == block) {
        // A number that opens the block is a word of its own (a sequence
        // number without its N); callers convert its text themselves.
        count = 1;
        out.WordLetter[1] = LeadingNumberWord;
        out.WordOffset[1] = 0;
        out.WordValue[1] = 0.0;
        out.WordText[1][0] = c;
        out.WordText[1][1] = '\0';
        out.WordFlags[1] = c == '.' ? DecimalPointSeen : 0;
        out.SequenceFlag = true;
      }
      if (count >= kMaxBlockWords) {
        ++p;
        break;
      }
    } else if (kind == NcCharClass::BlockEnd) {
      break;
    } else if (kind == NcCharClass::CommentStart) {
      const int n = ++count;
      out.WordLetter[n] = static_cast<std::int32_t>(static_cast<signed char>(c));
      out.WordOffset[n] = static_cast<std::int32_t>(p - block);
      out.WordValue[n] = 0.0;
      out.WordFlags[n] = 0;
      out.WordText[n][0] = '\0';
      out.CommentFlag = true;
      const char* blockEnd = FindBlockEnd(p + 1, textEnd);
      std::size_t len = static_cast<std::size_t>(blockEnd - (p + 1));
      if (len > static_cast<std::size_t>(kMaxCommentText)) len = kMaxCommentText;
      std::memcpy(out.CommentText, p + 1, len);
      out.CommentText[len] = '\0';
      out.BlockLength = static_cast<std::int32_t>(blockEnd - block);
      return count;
    }
    // NcCharClass::NullSubstitute: skipped, the blank memory untouched.
    ++p;
  }
  out.BlockLength = static_cast<std::int32_t>(FindBlockEnd(p, textEnd) - block);
  return count;
}

}  // namespace

void ParseBlockWords(std::string_view text, std::size_t start, const NcContext& context,
                     ParsedBlockRecord& out) {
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
  // Where a digit, sign or point means something else, no number is read in
  // one step: a walk without that step serves such documents.
  out.WordCount = context.NumberCharsArePlain() ? Walk<true>(text, start, context, out)
                                                : Walk<false>(text, start, context, out);
  // Slots the previous block used above this block's words read as empty.
  for (int i = out.WordCount + 1; i <= previous && i < kParsedBlockSlots; ++i) {
    out.WordLetter[i] = EmptySlotLetter;
    out.WordOffset[i] = 0;
    out.WordValue[i] = 0.0;
    out.WordFlags[i] = 0;
    out.WordText[i][0] = '\0';
  }
}

void ParseBlockWords(const char* text, int start, const NcContext& context) {
  if (text == nullptr || start < 0) {
    ParseBlockWords(std::string_view(), 0, context, ParsedBlock);
    return;
  }
  // Only the block itself is looked at, so measure no further than its end
  // (strcspn runs as a vectorised search).
  const char* block = text + start;
  const std::size_t length = std::strcspn(block, "\r\n");
  ParseBlockWords(std::string_view(block, length), 0, context, ParsedBlock);
}

}  // namespace corvelle
