#pragma once
// The account of a source's words through a writer. Every word of every
// block a writer reads ends in one of three places: written in the writer's
// own output (a statement, a word, or the mode the output keeps on its own,
// as its absolute positions keep G90), carried as it stands (the G-code
// copy, an APT CL INSERT in the source's own words) or named ("Not
// converted"). A word that went nowhere is a fault of the writer: the
// control would run the output without it.
//
// A G-code block's words are its address words. An APT CL statement's or a
// conversational line's words are those its records say (each G and M code
// and address letter a record of the block holds, in the G-code terms the
// writers write them in) and those its reader passed over (reported through
// ReadingAccount): a word no record says can only be carried or named.
//
// The account is kept only when a writer is given a ledger
// (WriterInput::Ledger): the tests give one, a conversion for a user runs
// without. Block numbers (N) are left out: a number names its block and
// does nothing, each output numbers its own lines, and a call that jumps
// to one is followed by the calls' expansion.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ncmodel/motion_record.h"
#include "ncmodel/nc_context.h"
#include "ncmodel/reading_account.h"

namespace corvelle::analysis {

// A word of a source block that no writer step accounted for.
struct UnaccountedWord {
  int Line = 0;       // the block's line in the text the writer read
  std::string Word;   // as the source wrote it ("G30", "P3")
  std::string Block;  // the whole block, for the failure message
};

class WordLedger final : public ReadingAccount {
 public:
  // `context` reads G-code source blocks (its comment starters, its
  // decimals are not needed: words are compared by letter and value).
  explicit WordLedger(const NcContext& context);

  // The G-code block on `line` is in hand: the calls below account its
  // words. A block read again (a called body, the holes of an L count)
  // keeps what its earlier readings accounted.
  void Open(int line, std::string_view block);
  // The record `r` of an APT CL or conversational block (`block`, its
  // line's text) is in hand: its words join those of the block's other
  // records and those its reader passed over.
  void OpenRecord(const CorvelleExportRecMemory& r, std::string_view block);
  // ReadingAccount: a word the reader passed over, which only Carried(),
  // CarriedIn() or Named() accounts.
  void NotFollowed(int line, std::string_view text, int item, std::string_view word) override;
  // No block is in hand (a record of no source block of its own).
  void Close() { open_ = nullptr; }

  // Every word with this address letter is written in the output.
  void Written(char letter);
  // The word `letter` `value` (G30, M19) is written in the output.
  void WrittenCode(char letter, double value);
  // Every G or M word of the block that the `accounts` test says the
  // output writes.
  template <class Test>
  void WrittenCodes(char letter, Test&& accounts) {
    if (open_ == nullptr) return;
    for (Word& w : open_->Words)
      if (w.Letter == letter && w.HasValue && accounts(w.Value)) w.Account = Fate::Written;
  }
  // Every word of the block that `text` (a line of the output) holds as
  // the source wrote it, a word of its own there ("P3" in "G30 Z0 P3"):
  // whole, never as the start of a longer word (X1 is not in "G1 X10", P3
  // not in "P30" nor in "P3.5").
  void CarriedIn(std::string_view text);
  // The whole block stands in the output as the source wrote it.
  void Carried() { MarkAll(Fate::Carried); }
  // The whole block is named for the user ("Not converted").
  void Named() { MarkAll(Fate::Named); }

  // Is the word `letter` `value` of the block in hand still unaccounted?
  bool Pending(char letter, double value) const;

  // The words that went nowhere, by line.
  std::vector<UnaccountedWord> Unaccounted() const;
  // The same as text, one word a line ("line 5: P3 of G91 G30 P3 Z0"),
  // empty when every word was accounted.
  std::string Report() const;

 private:
  enum class Fate : std::uint8_t { Unaccounted, Written, Carried, Named };
  // A word no writer step can write (one the reader passed over) has no
  // letter: Written() never reaches it.
  static constexpr int kNoItem = -1;
  struct Word {
    char Letter = 0;
    bool HasValue = false;
    double Value = 0.0;
    std::string Text;
    Fate Account = Fate::Unaccounted;
    int Item = kNoItem;  // the reader's item or token number
  };
  struct Block {
    std::string Text;
    std::vector<Word> Words;
  };
  void MarkAll(Fate fate);
  Block& BlockOn(int line, std::string_view text);
  static void AddWord(Block& block, Word word);

  NcContext context_;
  std::map<int, Block> blocks_;
  Block* open_ = nullptr;
};

// A writer's hand on the ledger it was given, or on none: every call is
// nothing without a ledger.
class LedgerHand {
 public:
  explicit LedgerHand(WordLedger* ledger = nullptr) : ledger_(ledger) {}
  // Is an account kept (for an argument that costs a look at the source)?
  bool Kept() const { return ledger_ != nullptr; }
  void Open(int line, std::string_view block) const {
    if (ledger_ != nullptr) ledger_->Open(line, block);
  }
  void Close() const {
    if (ledger_ != nullptr) ledger_->Close();
  }
  void Written(char letter) const {
    if (ledger_ != nullptr) ledger_->Written(letter);
  }
  void WrittenCode(char letter, double value) const {
    if (ledger_ != nullptr) ledger_->WrittenCode(letter, value);
  }
  template <class Test>
  void WrittenCodes(char letter, Test&& accounts) const {
    if (ledger_ != nullptr) ledger_->WrittenCodes(letter, accounts);
  }
  void OpenRecord(const CorvelleExportRecMemory& r, std::string_view block) const {
    if (ledger_ != nullptr) ledger_->OpenRecord(r, block);
  }
  void CarriedIn(std::string_view text) const {
    if (ledger_ != nullptr) ledger_->CarriedIn(text);
  }
  void Carried() const {
    if (ledger_ != nullptr) ledger_->Carried();
  }
  void Named() const {
    if (ledger_ != nullptr) ledger_->Named();
  }

 private:
  WordLedger* ledger_;
};

}  // namespace corvelle::analysis
