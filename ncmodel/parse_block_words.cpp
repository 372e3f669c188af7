#include "ncmodel/parse_block_words.h"

#include <cstring>

#include "ncmodel/decimal_text.h"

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

inline bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

inline bool IsAsciiAlpha(char c) {
  return static_cast<unsigned char>((c | 0x20) - 'a') < 26;
}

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

}  // namespace

void ParseBlockWords(std::string_view text, std::size_t start, const NcContext& context,
                     ParsedBlockRecord& out) {
  // Reset what the previous call used; everything above stays empty.
  for (int i = 0; i <= out.WordCount && i < kParsedBlockSlots; ++i) {
    out.WordLetter[i] = EmptySlotLetter;
    out.WordOffset[i] = 0;
    out.WordValue[i] = 0.0;
    out.WordFlags[i] = 0;
    out.WordText[i][0] = '\0';
  }
  out.WordCount = 0;
  out.BlockLength = 0;
  out.SequenceFlag = false;
  out.BlockDeleteFlag = false;
  out.CommentFlag = false;
  out.CommentText[0] = '\0';
  if (start >= text.size()) return;

  const char* const block = text.data() + start;
  const char* const textEnd = text.data() + text.size();
  const char* blockEnd = block;
  while (blockEnd < textEnd && *blockEnd != '\r' && *blockEnd != '\0') ++blockEnd;
  out.BlockLength = static_cast<std::int32_t>(blockEnd - block);

  bool blankSeen = false;
  int slot = 0;      // slot that receives number characters
  int textLen = 0;   // characters in that slot's text
  for (const char* p = block; p < blockEnd; ++p) {
    const char c = *p;
    switch (context.ClassOf(static_cast<unsigned char>(c))) {
      case NcCharClass::Blank:
        blankSeen = true;
        continue;
      case NcCharClass::NullSubstitute:
      case NcCharClass::BlockEnd:  // unreachable: blockEnd stops before it
        continue;
      case NcCharClass::CommentStart: {
        const int n = ++out.WordCount;
        out.WordLetter[n] = static_cast<std::int32_t>(static_cast<signed char>(c));
        out.WordOffset[n] = static_cast<std::int32_t>(p - block);
        out.CommentFlag = true;
        std::size_t len = static_cast<std::size_t>(blockEnd - (p + 1));
        if (len > static_cast<std::size_t>(kMaxCommentText)) len = kMaxCommentText;
        std::memcpy(out.CommentText, p + 1, len);
        out.CommentText[len] = '\0';
        return;
      }
      case NcCharClass::Number:
        if (textLen < kMaxWordText) {
          out.WordText[slot][textLen++] = c;
          out.WordText[slot][textLen] = '\0';
        }
        if (c == '.') out.WordFlags[slot] |= DecimalPointSeen;
        blankSeen = false;
        if (p == block) {
          // A number that opens the block is a word of its own (a sequence
          // number without its N); callers convert its text themselves.
          out.WordCount = 1;
          out.WordLetter[1] = LeadingNumberWord;
          out.WordText[1][0] = c;
          out.WordText[1][1] = '\0';
          if (c == '.') out.WordFlags[1] |= DecimalPointSeen;
          out.SequenceFlag = true;
          slot = 1;
          textLen = 1;
        }
        break;
      case NcCharClass::Other: {
        const int n = ++out.WordCount;
        slot = n;
        textLen = 0;
        out.WordLetter[n] = static_cast<std::int32_t>(static_cast<signed char>(c));
        out.WordOffset[n] = static_cast<std::int32_t>(p - block);
        std::int32_t flags = 0;
        if (c == '#') flags |= HashLetter;
        if (blankSeen) flags |= BlankBefore;
        const char next = p + 1 < blockEnd ? p[1] : '\0';
        if (!IsNumberChar(next)) flags |= NoNumberFollows;
        if (next == '#') flags |= HashValue;
        out.WordFlags[n] = flags;
        if (c == '/') out.BlockDeleteFlag = true;
        if (c == 'N' || c == 'n') out.SequenceFlag = true;
        out.WordValue[n] = WordValueAfter(p + 1, blockEnd);
        break;
      }
    }
    if (out.WordCount >= kMaxBlockWords) return;
  }
}

void ParseBlockWords(const char* text, int start, const NcContext& context) {
  if (text == nullptr || start < 0) {
    ParseBlockWords(std::string_view(), 0, context, ParsedBlock);
    return;
  }
  // Only the block itself is looked at, so measure no further than its end.
  const char* block = text + start;
  const char* end = block;
  while (*end != '\0' && *end != '\r') ++end;
  ParseBlockWords(std::string_view(block, static_cast<std::size_t>(end - block)), 0, context,
                  ParsedBlock);
}

}  // namespace corvelle
