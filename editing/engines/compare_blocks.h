#pragma once
// Block-by-block comparison of two NC programs: are two single blocks equal,
// either as characters (optionally ignoring sequence numbers, blanks and
// conversational comments) or as NC words with numeric values?
//
// Aligning two long programs compares every line many times, so each line is
// reduced once to a comparison key (its filtered text or its word list) and
// the keys are compared; CompareBlocks builds the two keys of one pair the
// same way, so a single comparison and a cached one always agree.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ncmodel/nc_context.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

// Comparison modes.
enum CompareMode : int {
  CompareCharacters = 0,
  CompareNumeric = 1,
};

// Option bits shared by the compare window and the manual compare.
enum CompareOption : int {
  CompareIgnoreComments = 0x01,  // conversational ';' comments (and comment-only lines)
  CompareIgnoreBlanks = 0x02,
  CompareIgnoreSequence = 0x04,  // N words, and leading block numbers of conversational programs
  CompareBothConversational = 0x80,
};

// Slack always allowed between two numeric values on top of the user's
// tolerance, so values that differ only in rounding of the last written digit
// still count as equal.
inline constexpr double kNumericCompareSlack = 1e-8;

// What the comparison needs to know about the programs' documents.
struct CompareContext {
  // Comment-start set of the document whose rules apply (tokenizer).
  NcContext Nc;
  // The program-wide end-of-block character (0: none); a word made of it is
  // ignored by the numeric comparison.
  char EobChar = 0;
};

// Compare kind of two programs from their document types: 0 both G-code,
// 3 both conversational, 1 anything else. Numeric comparison is offered for
// kind 0 only; sequence numbers and comments can be ignored for kinds 0 and 3.
int CompareKindOf(int leftFileType, int rightFileType);

// Option bits of a character comparison from the window's check boxes; the
// boxes that do not apply to the kind are left out.
int CharacterCompareOptions(int compareKind, bool ignoreSequence, bool ignoreBlanks,
                            bool ignoreComments);

// True when the two blocks (one line each, without line end) are equal.
// mode 0 with options 0: exact; mode 0 with options: filtered characters;
// mode 1: exact, else the words before any comment compared letter by letter
// (N never compared; G and M words in number, order and exact value; every
// other letter within tolerance + kNumericCompareSlack).
bool CompareBlocks(int mode, std::string_view left, std::string_view right, double tolerance,
                   int options, const CompareContext& context);

// The text that the character comparison with `options` compares for a block.
std::string FilterBlockForCompare(std::string_view block, int options);

// One word of a numeric comparison key.
struct NumericKeyWord {
  double Value;
  std::uint8_t Slot;  // 0..25 letters A..Z, 26 block delete
};

// Comparison keys of many lines, built once: the filtered texts (character
// mode with options) or the numeric word lists (numeric mode), kept in flat
// pools so a 100,000-line program costs a few allocations.
class CompareKeys {
 public:
  CompareKeys(int mode, int options, const CompareContext& context);

  // Adds the key of the next line; the line's text must outlive the keys.
  void Add(std::string_view line);
  std::size_t size() const { return lines_.size(); }

  // Are line a of `left` and line b of `right` (0-based) equal? Both key sets
  // must have been built with the same mode and options.
  static bool Equal(const CompareKeys& left, std::size_t a, const CompareKeys& right, std::size_t b,
                    double tolerance);

 private:
  struct Entry {
    std::uint32_t Begin = 0;
    std::uint32_t Count = 0;
    bool Poisoned = false;  // a word the numeric comparison cannot weigh
  };

  int mode_;
  int options_;
  CompareContext context_;
  ParsedBlockRecord parsed_;
  std::vector<std::string_view> lines_;
  std::vector<Entry> entries_;
  std::string textPool_;
  std::vector<NumericKeyWord> wordPool_;
};

}  // namespace corvelle
