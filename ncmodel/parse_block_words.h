#pragma once
// The block tokenizer: splits one NC block into address words.
//
// A word is an address character followed by the number characters after it;
// a comment-start character of the document ends the block. The tokenizer
// knows nothing of G-code meaning. It is called for every line by the
// readers, the colouring, the searches and most text engines, so it allocates
// nothing and looks nothing up per character.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ncmodel/nc_context.h"

namespace corvelle {

// Slots 0..127; slot 0 carries no word, so a block holds at most 127 words.
// The cap guards the tables' memory; it lies far above any block a control
// runs (a block of 79 words and a comment is read whole), and the slot bit
// sets of an on-demand reading hold 128 slots.
inline constexpr int kParsedBlockSlots = 128;
inline constexpr int kMaxBlockWords = kParsedBlockSlots - 1;
// Number characters kept per word (the text is NUL-terminated).
inline constexpr int kMaxWordText = 19;
// Characters kept of a block's comment (the text is NUL-terminated).
inline constexpr int kMaxCommentText = 500;

// WordLetter of the word made of a number at the very start of a block.
inline constexpr std::int32_t LeadingNumberWord = 1;
// WordLetter of an empty slot: the blank.
inline constexpr std::int32_t EmptySlotLetter = 32;

// WordFlags bits.
enum WordFlag : std::int32_t {
  DecimalPointSeen = 0x01,  // a '.' went into the word's text
  BlankBefore = 0x02,       // a blank stood between the last number character
                            // (or the block start) and this word
  NoNumberFollows = 0x04,   // the character after the address is no digit, '-', '.' or '+'
  HashValue = 0x08,         // the character after the address is '#'
  HashLetter = 0x10,        // the address character itself is '#'
  // The number after the address has more than kMaxNumberDigits digits: no
  // control takes it, and its value (often infinity) must not be used.
  NumberTooLong = 0x20,
};

// Digits a word's number may have before the word is refused. Real programs
// write a few dozen at most; a 310-digit number reads as infinity.
inline constexpr int kMaxNumberDigits = 40;

// How much of each word the tokenizer works out at once.
enum class WordWork : std::uint8_t {
  // Every word's number characters copied to WordText and its number
  // converted to WordValue: the tables read as they stand.
  Converted,
  // Word count, letters, offsets, the block's flags and its comment at once;
  // a word's flags, text and value only when Flags(n), Text(n) or Value(n)
  // asks for them (the record then keeps pointing into the text, which must
  // stay as it is while the record is read). For callers that look at a
  // few words of a block, or at letters only (the searches, the tool
  // list): they pay for no number they do not read. A caller that reads
  // every word's value, as the readers do, is better served by Converted:
  // asking every word afterwards costs about twice the converting walk.
  OnDemand,
};

// The word tables of one block. Fields and their order are those every caller
// of the tokenizer reads.
struct ParsedBlockRecord {
  ParsedBlockRecord();

  // Word n's flags, value and number text. After a Converted call these are
  // WordFlags[n], WordValue[n] and WordText[n]; after an OnDemand call the
  // first use works them out, the same as a Converted call gives them.
  std::int32_t Flags(int n) const;
  double Value(int n) const;
  const char* Text(int n) const;

  std::int32_t WordCount;                      // words occupy slots 1..WordCount
  std::int32_t BlockLength;                    // characters up to the first CR, LF or NUL
  std::int32_t WordOffset[kParsedBlockSlots];  // address character's offset from the block start
  // WordText, WordValue and WordFlags are filled on first use after an
  // OnDemand call, through the const accessors above: a cache, so mutable.
  mutable char WordText[kParsedBlockSlots][kMaxWordText + 1];  // number characters collected
  std::int32_t WordLetter[kParsedBlockSlots];   // address byte, sign-extended; 1 = leading number
  mutable double WordValue[kParsedBlockSlots];  // number read right after the address
  mutable std::int32_t WordFlags[kParsedBlockSlots];  // WordFlag bits
  bool SequenceFlag;                                  // an N/n word, or a leading number
  bool BlockDeleteFlag;                               // a '/' word
  bool CommentFlag;                                   // a comment start was met
  bool NumberTooLongFlag;                             // a word has the NumberTooLong flag
  char CommentText[kMaxCommentText + 1];              // what follows the comment start

  // Where an OnDemand call left words to work out: the block, the end of
  // the text it stands in, and per slot (bit n of the pair) flags, a value
  // or a text still to fill.
  const char* PendingBlock = nullptr;
  const char* PendingTextEnd = nullptr;
  mutable std::uint64_t FlagsPending[2] = {0, 0};
  mutable std::uint64_t ValuesPending[2] = {0, 0};
  mutable std::uint64_t TextsPending[2] = {0, 0};
  // Slots (bit n of the pair) whose flags, value or text may hold something
  // since they were last emptied: the others read as an empty slot's
  // already, so a call need not empty them again.
  mutable std::uint64_t FilledSlots[2] = {0, 0};
};

// The program-wide tables that the single-threaded callers share. Every call
// of the two-argument form below overwrites it: copy what you need at once,
// and never tokenize another text between reading a block and using it.
extern ParsedBlockRecord ParsedBlock;

// Tokenizes the block that starts at `start` in `text` into `out`. The block
// ends at the first CR, LF, NUL or the end of `text` (a CR LF pair is one
// line break; the caller skips it). Slots that the previous call on `out` used are reset first, so
// every slot above WordCount reads as empty.
void ParseBlockWords(std::string_view text, std::size_t start, const NcContext& context,
                     ParsedBlockRecord& out, WordWork work = WordWork::Converted);

// The same for a NUL-terminated text, filling the program-wide ParsedBlock.
void ParseBlockWords(const char* text, int start, const NcContext& context);

}  // namespace corvelle
