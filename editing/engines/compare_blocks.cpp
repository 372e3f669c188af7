#include "editing/engines/compare_blocks.h"

#include <cmath>

#include "ncmodel/nc_chars.h"

namespace corvelle {

namespace {

constexpr int kBlockDeleteSlot = 26;
constexpr int kSlotG = 'G' - 'A';
constexpr int kSlotM = 'M' - 'A';
constexpr int kSlotN = 'N' - 'A';

bool FilterSkipsSequenceChar(char c) { return IsAsciiDigit(c) || c == ' ' || c == '.'; }

// The numeric key of one block: the words before any comment, one per
// letter present (the last word of a letter wins) in alphabetical order, the
// block delete last, and every G and M word in order of appearance under its
// letter. N words never take part. Returns false when the block holds a word
// whose address is neither a letter, '/', a leading number nor the
// end-of-block character: such blocks only equal themselves character for
// character.
bool BuildNumericKey(std::string_view block, const CompareContext& context,
                     ParsedBlockRecord& parsed, std::vector<NumericKeyWord>& out) {
  ParseBlockWords(block, 0, context.Nc, parsed);
  double values[27] = {};
  bool present[27] = {};
  // G and M words keep their order; they are few, so a second pass over the
  // words when emitting is cheaper than keeping lists.
  int words = parsed.WordCount;
  // The tokenizer makes the comment start a word of its own, always the last
  // one: everything from there on is comment.
  if (parsed.CommentFlag && words > 0) --words;
  for (int i = 1; i <= words; ++i) {
    const std::int32_t letter = parsed.WordLetter[i];
    if (letter == '/') {
      values[kBlockDeleteSlot] = 0.0;
      present[kBlockDeleteSlot] = true;
      continue;
    }
    if (letter >= 0 && letter < 128 && IsAsciiAlpha(static_cast<char>(letter))) {
      const int slot = AsciiUpper(letter) - 'A';
      present[slot] = true;
      if (slot != kSlotG && slot != kSlotM) values[slot] = parsed.WordValue[i];
      continue;
    }
    if (letter == LeadingNumberWord) continue;
    if (context.EobChar != 0 && letter == static_cast<signed char>(context.EobChar)) continue;
    return false;
  }
  for (int slot = 0; slot < 27; ++slot) {
    if (!present[slot] || slot == kSlotN) continue;
    if (slot == kSlotG || slot == kSlotM) {
      for (int i = 1; i <= words; ++i) {
        const std::int32_t letter = parsed.WordLetter[i];
        if (letter >= 0 && letter < 128 && AsciiUpper(letter) - 'A' == slot)
          out.push_back({parsed.WordValue[i], static_cast<std::uint8_t>(slot)});
      }
    } else {
      out.push_back({values[slot], static_cast<std::uint8_t>(slot)});
    }
  }
  return true;
}

bool NumericKeysEqual(const NumericKeyWord* a, std::size_t na, const NumericKeyWord* b,
                      std::size_t nb, double tolerance) {
  // Different letter sequences mean a letter on one side only or a different
  // number of G or M words.
  if (na != nb) return false;
  const double limit = tolerance + kNumericCompareSlack;
  for (std::size_t i = 0; i < na; ++i) {
    if (a[i].Slot != b[i].Slot) return false;
    if (a[i].Slot == kSlotG || a[i].Slot == kSlotM) {
      if (a[i].Value != b[i].Value) return false;
    } else if (std::fabs(a[i].Value - b[i].Value) > limit) {
      return false;
    }
  }
  return true;
}

}  // namespace

int CompareKindOf(int leftFileType, int rightFileType) {
  if (leftFileType == FileTypeGCode && rightFileType == FileTypeGCode) return FileTypeGCode;
  if (leftFileType == FileTypeConversational && rightFileType == FileTypeConversational)
    return FileTypeConversational;
  return FileTypeText;
}

int CharacterCompareOptions(int compareKind, bool ignoreSequence, bool ignoreBlanks,
                            bool ignoreComments) {
  const bool ncKind = compareKind != FileTypeText;
  int options = 0;
  if (ignoreSequence && ncKind) options |= CompareIgnoreSequence;
  if (ignoreBlanks) options |= CompareIgnoreBlanks;
  if (ignoreComments && ncKind) options |= CompareIgnoreComments;
  if (compareKind == FileTypeConversational) options |= CompareBothConversational;
  return options;
}

std::string FilterBlockForCompare(std::string_view block, int options) {
  const bool ignoreSequence = (options & CompareIgnoreSequence) != 0;
  const bool ignoreBlanks = (options & CompareIgnoreBlanks) != 0;
  const bool conversational = (options & CompareBothConversational) != 0;
  const bool ignoreConvComments = conversational && (options & CompareIgnoreComments) != 0;
  std::string out;
  out.reserve(block.size());
  bool started = false;
  std::size_t i = 0;
  const std::size_t n = block.size();
  while (i < n) {
    const char c = block[i];
    if ((c == 'N' || c == 'n') && ignoreSequence) {
      // A sequence number anywhere in the block.
      ++i;
      while (i < n && FilterSkipsSequenceChar(block[i])) ++i;
      continue;
    }
    if (ignoreSequence && conversational && !started) {
      // The leading block number of a conversational block (possibly none);
      // the character that ends it is looked at again from the top.
      while (i < n && (IsAsciiDigit(block[i]) || block[i] == ' ')) ++i;
      started = true;
      continue;
    }
    if (c == ' ' && ignoreBlanks) {
      ++i;
      continue;
    }
    if (c == ';' && ignoreConvComments) break;
    out.push_back(c);
    started = true;
    ++i;
  }
  return out;
}

bool CompareBlocks(int mode, std::string_view left, std::string_view right, double tolerance,
                   int options, const CompareContext& context) {
  CompareKeys a(mode, options, context);
  CompareKeys b(mode, options, context);
  a.Add(left);
  b.Add(right);
  return CompareKeys::Equal(a, 0, b, 0, tolerance);
}

CompareKeys::CompareKeys(int mode, int options, const CompareContext& context)
    : mode_(mode), options_(options), context_(context) {}

void CompareKeys::Add(std::string_view line) {
  lines_.push_back(line);
  Entry e;
  if (mode_ == CompareNumeric) {
    e.Begin = static_cast<std::uint32_t>(wordPool_.size());
    const std::size_t before = wordPool_.size();
    e.Poisoned = !BuildNumericKey(line, context_, parsed_, wordPool_);
    if (e.Poisoned) wordPool_.resize(before);
    e.Count = static_cast<std::uint32_t>(wordPool_.size() - before);
  } else if (options_ != 0) {
    e.Begin = static_cast<std::uint32_t>(textPool_.size());
    textPool_ += FilterBlockForCompare(line, options_);
    e.Count = static_cast<std::uint32_t>(textPool_.size() - e.Begin);
  }
  entries_.push_back(e);
}

bool CompareKeys::Equal(const CompareKeys& left, std::size_t a, const CompareKeys& right,
                        std::size_t b, double tolerance) {
  const Entry& ea = left.entries_[a];
  const Entry& eb = right.entries_[b];
  if (left.mode_ == CompareNumeric) {
    if (left.lines_[a] == right.lines_[b]) return true;
    if (ea.Poisoned || eb.Poisoned) return false;
    return NumericKeysEqual(left.wordPool_.data() + ea.Begin, ea.Count,
                            right.wordPool_.data() + eb.Begin, eb.Count, tolerance);
  }
  if (left.options_ == 0) return left.lines_[a] == right.lines_[b];
  return std::string_view(left.textPool_.data() + ea.Begin, ea.Count) ==
         std::string_view(right.textPool_.data() + eb.Begin, eb.Count);
}

}  // namespace corvelle
