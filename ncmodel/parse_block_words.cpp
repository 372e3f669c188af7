#include "ncmodel/parse_block_words.h"

#include <array>
#include <cstring>

#include "ncmodel/decimal_text.h"
#include "ncmodel/nc_chars.h"

namespace corvelle {

ParsedBlockRecord ParsedBlock;

ParsedBlockRecord::ParsedBlockRecord()
    : WordCount(0), BlockLength(0), SequenceFlag(false), BlockDeleteFlag(false),
      CommentFlag(false) {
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

inline bool IsValueSpace(char c) {
  // CR ends a block before it can be skipped here.
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

// The value of a word: the number right after its address character. An 'E'
// among the first 19 characters after the address, with no other letter in
// front of it, is the next word's address, not an exponent: "X1E5" is X1 E5.
double WordValueAfter(const char* afterAddress, const char* blockEnd) {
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
  ReadDecimalPrefix(p, blockEnd, value, noExponentAt);
  return value;
}

// Per-byte traits the word step asks about, one table look-up each.
enum : std::uint8_t {
  TraitNumber = 0x1,    // '0'..'9', '+', '-', '.'
  TraitHash = 0x2,      // '#'
  TraitSpecial = 0x4,   // '#', '/', 'N', 'n': letters with a side effect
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
constexpr std::uint64_t kPow10Int[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// Eight bytes at p as a little-endian word (the byte at p lowest).
inline std::uint64_t Load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// How many of the eight bytes of v, from the lowest, are ASCII digits.
inline int LeadingDigits(std::uint64_t v) {
  // A byte is a digit when its high nibble is 3 and adding 6 keeps it so.
  // Carries only leave a byte above a non-digit, which no longer counts.
  const std::uint64_t x = ((v & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u) |
                          (((v + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u);
  const std::uint64_t nonzero =
      (((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | x) & 0x8080808080808080u;
  return nonzero == 0 ? 8 : __builtin_ctzll(nonzero) / 8;
}

// The value of the first k (1..7) digits of v.
inline std::uint64_t DigitsValue(std::uint64_t v, int k) {
  // Keep k digits, move them to the top so the empty bytes read as leading
  // zeros, then combine pairs, quads and the two halves.
  v = (v - 0x3030303030303030u) << (8 * (8 - k));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
}

// The common word "X-12.5": a number written right after the address and
// ended by a character that is not a number character (nor an exponent).
// Reads text (into `text`, which has room for 20 bytes) and value in one
// step; returns the characters used, or 0 when the general rules must decide
// (`text` then holds rubbish that the caller clears). Needs 16 readable bytes
// at s and handles at most 7 digits before and 7 after the point.
// The same for the last bytes of a text, one character at a time.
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

inline int ReadPlainNumber(const char* s, const char* end, char* text, double& value, bool& dot) {
  if (end - s < 17) return ReadPlainNumberShort(s, end, text, value, dot);
  const char* p = s;
  char* t = text;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    *t++ = *p++;
  }
  std::uint64_t word = Load8(p);
  const int whole = LeadingDigits(word);
  if (whole == 8) return 0;
  std::uint64_t mantissa = whole ? DigitsValue(word, whole) : 0;
  std::memcpy(t, p, 8);
  p += whole;
  t += whole;
  int fraction = 0;
  dot = *p == '.';
  if (dot) {
    *t++ = *p++;
    word = Load8(p);
    fraction = LeadingDigits(word);
    if (fraction == 8) return 0;
    if (fraction) {
      mantissa = mantissa * kPow10Int[fraction] + DigitsValue(word, fraction);
      std::memcpy(t, p, 8);
      p += fraction;
      t += fraction;
    }
  }
  if (whole + fraction == 0) return 0;
  // p < end: at most 16 bytes were used. Another number character ("1.2.3",
  // "1-2"): leave it to the general rules. An 'E' here is always within the
  // first 19 characters: a word, no exponent.
  if (TraitsOf(*p) & TraitNumber) return 0;
  *t = '\0';
  double v = static_cast<double>(mantissa);
  if (fraction > 0) v /= kPow10[fraction];
  value = negative ? -v : v;
  return static_cast<int>(p - s);
}

// The CR, NUL or end of text that ends the block running through p.
inline const char* FindBlockEnd(const char* p, const char* end) {
  while (p < end && *p != '\r' && *p != '\0') ++p;
  return p;
}

// The walk over one block. Every slot it creates gets all of its fields
// written, so only the slots of the previous block above the new word count
// need clearing afterwards.
// Returns the number of words; the caller stores it. (Kept in a local:
// every character written to a word text may alias the record, so a count
// kept in the record would be reloaded after each one.)
int Walk(std::string_view text, std::size_t start, const NcContext& context,
         ParsedBlockRecord& out) {
  if (start >= text.size()) return 0;
  int count = 0;

  // One pass: the walk itself finds the CR or NUL that ends the block. Number
  // reading may look up to the end of the text, since CR and NUL are never
  // part of a number.
  const char* const block = text.data() + start;
  const char* const textEnd = text.data() + text.size();
  const bool plainNumbers = context.NumberCharsArePlain();
  bool blankSeen = false;
  int slot = 0;      // slot that receives number characters
  int textLen = 0;   // characters in that slot's text
  const char* p = block;
  for (; p < textEnd; ++p) {
    const char c = *p;
    const NcCharClass kind = context.ClassOf(static_cast<unsigned char>(c));
    if (kind == NcCharClass::Other) {
      const int n = ++count;
      slot = n;
      textLen = 0;
      out.WordLetter[n] = static_cast<std::int32_t>(static_cast<signed char>(c));
      out.WordOffset[n] = static_cast<std::int32_t>(p - block);
      std::int32_t flags = blankSeen ? BlankBefore : 0;
      if (TraitsOf(c) & TraitSpecial) {
        if (c == '#') flags |= HashLetter;
        if (c == '/') out.BlockDeleteFlag = true;
        if (c == 'N' || c == 'n') out.SequenceFlag = true;
      }
      const std::uint8_t next = p + 1 < textEnd ? TraitsOf(p[1]) : 0;
      if (!(next & TraitNumber)) flags |= NoNumberFollows;
      if (next & TraitHash) flags |= HashValue;
      if (n >= kMaxBlockWords) {
        // The last slot keeps letter, flags and value; its text stays empty.
        out.WordText[n][0] = '\0';
        out.WordFlags[n] = flags;
        out.WordValue[n] = WordValueAfter(p + 1, FindBlockEnd(p + 1, textEnd));
        ++p;
        break;
      }
      double value = 0.0;
      bool dot = false;
      const int used = plainNumbers ? ReadPlainNumber(p + 1, textEnd, out.WordText[n], value, dot) : 0;
      if (used > 0) {
        // Same outcome as walking those number characters one by one.
        textLen = used;
        if (dot) flags |= DecimalPointSeen;
        blankSeen = false;
        p += used;
      } else {
        out.WordText[n][0] = '\0';
        value = WordValueAfter(p + 1, FindBlockEnd(p + 1, textEnd));
      }
      out.WordFlags[n] = flags;
      out.WordValue[n] = value;
    } else if (kind == NcCharClass::Blank) {
      blankSeen = true;
    } else if (kind == NcCharClass::Number) {
      if (textLen < kMaxWordText) {
        out.WordText[slot][textLen++] = c;
        out.WordText[slot][textLen] = '\0';
      }
      if (c == '.') out.WordFlags[slot] |= DecimalPointSeen;
      blankSeen = false;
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
        slot = 1;
        textLen = 1;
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
  out.CommentText[0] = '\0';
  // Slot 0 collects number characters that stand before the first word.
  out.WordFlags[0] = 0;
  out.WordText[0][0] = '\0';
  out.WordCount = Walk(text, start, context, out);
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
  // (strcspn with one character runs as a vectorised search).
  const char* block = text + start;
  const std::size_t length = std::strcspn(block, "\r");
  ParseBlockWords(std::string_view(block, length), 0, context, ParsedBlock);
}

}  // namespace corvelle
