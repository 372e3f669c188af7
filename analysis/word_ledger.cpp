/*
 * Keeps, for each source line, the words a writer must account for and the fate each one reaches.
 * Open and OpenRecord collect a block's words into blocks_ and make it the block in hand through
 * open_. NotFollowed adds words the reader passed over without changing which block is in hand.
 * Written, WrittenCode, CarriedIn, Carried and Named then mark only the in-hand block's
 * unaccounted words, while WrittenCodes marks matching words whatever their fate. Unaccounted and
 * Report walk every block and list what is still unaccounted.
 */
#include "analysis/word_ledger.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "analysis/record_codes.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle::analysis {

namespace {

// A whole value is written without decimals (30.0 gives G30); any other value uses %g (38.2 gives
// G38.2).
std::string CodeText(char letter, double value) {
  char text[32];
  if (value == std::floor(value))
    std::snprintf(text, sizeof text, "%c%.0f", letter, value);
  else
    std::snprintf(text, sizeof text, "%c%g", letter, value);
  return text;
}

}  // namespace

WordLedger::WordLedger(const NcContext& context) : context_(context) {
  context_.SetFileType(FileTypeGCode);
}

void WordLedger::Open(int line, std::string_view block) {
  // try_emplace leaves a known line's block untouched, so a block read again keeps its words and
  // their fates, and only its first reading parses it.
  auto [at, fresh] = blocks_.try_emplace(line);
  open_ = &at->second;
  if (!fresh) return;
  open_->Text = std::string(block);
  // The tables are large: one reading of the block, then only the words.
  const auto words = std::make_unique<ParsedBlockRecord>();
  ParseBlockWords(block, 0, context_, *words);
  // Word slots run from 1 through WordCount inclusive.
  for (int i = 1; i <= words->WordCount; ++i) {
    const int letter = words->WordLetter[i];
    // Values outside ASCII are dropped before the cast to char.
    if (letter < 0 || letter > 127 || !IsAsciiAlpha(static_cast<char>(letter))) continue;
    const char upper = static_cast<char>(AsciiUpper(letter));
    if (upper == 'N') continue;
    Word w;
    w.Letter = upper;
    const std::int32_t flags = words->WordFlags[i];
    // A word has a value unless the reader flagged it with no number, a hash value or an overlong
    // number; only valued words can match WrittenCodes, WrittenCode or Pending.
    w.HasValue = !(flags & (NoNumberFollows | HashValue | NumberTooLong));
    w.Value = words->WordValue[i];
    w.Text = std::string(1, upper) + words->WordText[i];
    open_->Words.push_back(std::move(w));
  }
}

// Unlike Open, this leaves open_ alone; the text is stored only when the line is first seen.
WordLedger::Block& WordLedger::BlockOn(int line, std::string_view text) {
  auto [at, fresh] = blocks_.try_emplace(line);
  if (fresh) at->second.Text = std::string(text);
  return at->second;
}

void WordLedger::AddWord(Block& block, Word word) {
  for (const Word& w : block.Words) {
    // A word with a reader item is a duplicate only of the same item; an item-less word must match
    // another item-less word on letter, value presence, value and text. Repeated records giving
    // one code therefore add it once.
    const bool same = word.Item != kNoItem ? w.Item == word.Item
                                           : w.Item == kNoItem && w.Letter == word.Letter &&
                                                 w.HasValue == word.HasValue &&
                                                 w.Value == word.Value && w.Text == word.Text;
    if (same) return;
  }
  block.Words.push_back(std::move(word));
}

// The word joins the block on `line` even while another block is in hand.
void WordLedger::NotFollowed(int line, std::string_view text, int item, std::string_view word) {
  Word w;
  w.Text = std::string(word);
  w.Item = item;
  AddWord(BlockOn(line, text), std::move(w));
}

void WordLedger::OpenRecord(const CorvelleExportRecMemory& r, std::string_view block) {
  Block& b = BlockOn(r.Line, block);
  open_ = &b;
  // Codes with an unset value are skipped; the rest get their text from CodeText.
  ForEachRecordCode(r, [&](char letter, double value) {
    if (IsUnset(value)) return;
    Word w;
    w.Letter = letter;
    w.HasValue = true;
    w.Value = value;
    w.Text = CodeText(letter, value);
    AddWord(b, std::move(w));
  });
  // A non-conversational print record adds one letterless word: INSERT when OffsetNumber is 2,
  // otherwise PPRINT.
  if (!(r.ContentFlags & ContentFlagBits::Conversational) &&
      (r.ContentFlags & ContentFlagBits::PrintRecord)) {
    Word w;
    w.Text = r.OffsetNumber == 2.0 ? "INSERT" : "PPRINT";
    AddWord(b, std::move(w));
  }
  // G and M arrive through the codes above and N is left out. Every other letter the record holds
  // becomes a valueless word, which only Written or text matching can account.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter == 'G' || letter == 'M' || letter == 'N') continue;
    if (!(r.Letters & LetterBits::Of(letter))) continue;
    Word w;
    w.Letter = letter;
    w.Text = std::string(1, letter);
    AddWord(b, std::move(w));
  }
}

// Only unaccounted words change, so a carried or named word keeps its fate.
void WordLedger::Written(char letter) {
  if (open_ == nullptr) return;
  for (Word& w : open_->Words)
    if (w.Letter == letter && w.Account == Fate::Unaccounted) w.Account = Fate::Written;
}

void WordLedger::WrittenCode(char letter, double value) {
  WrittenCodes(letter, [value](double v) { return v == value; });
}

void WordLedger::CarriedIn(std::string_view text) {
  if (open_ == nullptr) return;
  const auto partOfWord = [](char c) {
    return IsAsciiAlpha(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
  };
  for (Word& w : open_->Words) {
    if (w.Account != Fate::Unaccounted) continue;
    // Each occurrence is tried in turn. A match counts only when neither neighbour is part of a
    // word, and stepping by one lets a later or overlapping occurrence be tried after a rejected
    // one.
    for (std::size_t at = text.find(w.Text); at != std::string_view::npos;
         at = text.find(w.Text, at + 1)) {
      const std::size_t end = at + w.Text.size();
      if ((at == 0 || !partOfWord(text[at - 1])) &&
          (end == text.size() || !partOfWord(text[end]))) {
        w.Account = Fate::Carried;
        break;
      }
    }
  }
}

// Only valued words match, by exact double equality.
bool WordLedger::Pending(char letter, double value) const {
  if (open_ == nullptr) return false;
  for (const Word& w : open_->Words)
    if (w.Letter == letter && w.HasValue && w.Value == value && w.Account == Fate::Unaccounted)
      return true;
  return false;
}

void WordLedger::MarkAll(Fate fate) {
  if (open_ == nullptr) return;
  for (Word& w : open_->Words)
    if (w.Account == Fate::Unaccounted) w.Account = fate;
}

// std::map orders lines ascending, so words come out by line and, within a line, in the order they
// were added.
std::vector<UnaccountedWord> WordLedger::Unaccounted() const {
  std::vector<UnaccountedWord> out;
  for (const auto& [line, block] : blocks_)
    for (const Word& w : block.Words)
      if (w.Account == Fate::Unaccounted) out.push_back({line, w.Text, block.Text});
  return out;
}

std::string WordLedger::Report() const {
  std::string text;
  for (const UnaccountedWord& w : Unaccounted())
    text += "line " + std::to_string(w.Line) + ": " + w.Word + " of " + w.Block + "\n";
  return text;
}

}  // namespace corvelle::analysis
