#include "ncmodel/parse_block_words.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ncmodel/block_word_scan.h"
#include "ncmodel/block_word_steps.h"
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

using namespace block_words;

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
      // The words after a closed comment are read while the table has a
      // slot for them; a comment in the last slot runs to the block's end,
      // so that no word is written past the table.
      const char* closed = n < kMaxBlockWords ? CommentEnd(p, blockEnd) : blockEnd;
      if (closed != blockEnd) {
        // The words after the ')' are read on.
        AppendCommentText(out, p, closed);
        blankBefore = 0;
        p = closed;
        continue;
      }
      AppendCommentText(out, p, blockEnd);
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
                     ParsedBlockRecord& out, WordWork work) {
  const int previous = BeginBlock(out);
  // Where a digit, sign or point means something else, no number is read in
  // one step: a walk without that step serves such documents.
  if (work == WordWork::OnDemand && start < text.size() && CanScanWords(context)) {
    out.PendingBlock = text.data() + start;
    out.PendingTextEnd = text.data() + text.size();
    out.WordCount = ScanWords(out.PendingBlock, out.PendingTextEnd, context, out);
    if (!WordsFollowComment(out, out.PendingBlock)) {
      ClearSlotsAbove(out, previous);
      return;
    }
    // Words after a closed comment: the converting walk reads them.
    const int scanned = BeginBlock(out);
    out.WordCount = context.NumberCharsArePlain() ? Walk<true>(text, start, context, out)
                                                  : Walk<false>(text, start, context, out);
    ClearSlotsAbove(out, previous > scanned ? previous : scanned);
  } else {
    out.WordCount = context.NumberCharsArePlain() ? Walk<true>(text, start, context, out)
                                                  : Walk<false>(text, start, context, out);
  }
  ClearSlotsAbove(out, previous);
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
