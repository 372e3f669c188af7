#pragma once
// The account of a G-code source's words through a writer. Every word of
// every block a writer reads ends in one of three places: written in the
// writer's own output (a statement, a word, or the mode the output keeps
// on its own, as its absolute positions keep G90), carried as it stands
// (the G-code copy, an APT CL INSERT in the source's own words) or named
// ("Not converted"). A word that went nowhere is a fault of the writer: the
// control would run the output without it.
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

#include "ncmodel/nc_context.h"

namespace corvelle::analysis {

// A word of a source block that no writer step accounted for.
struct UnaccountedWord {
  int Line = 0;       // the block's line in the text the writer read
  std::string Word;   // as the source wrote it ("G30", "P3")
  std::string Block;  // the whole block, for the failure message
};

class WordLedger {
 public:
  // `context` reads the source blocks (its comment starters, its decimals
  // are not needed: words are compared by letter and value).
  explicit WordLedger(const NcContext& context);

  // The block on `line` is in hand: the calls below account its words. A
  // block read again (a called body, the holes of an L count) keeps what
  // its earlier readings accounted.
  void Open(int line, std::string_view block);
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
  // the source wrote it, a word of its own there ("P3" in "G30 Z0 P3").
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
  struct Word {
    char Letter = 0;
    bool HasValue = false;
    double Value = 0.0;
    std::string Text;
    Fate Account = Fate::Unaccounted;
  };
  struct Block {
    std::string Text;
    std::vector<Word> Words;
  };
  void MarkAll(Fate fate);

  NcContext context_;
  std::map<int, Block> blocks_;
  Block* open_ = nullptr;
};

// A writer's hand on the ledger it was given, or on none: every call is
// nothing without a ledger.
class LedgerHand {
 public:
  explicit LedgerHand(WordLedger* ledger = nullptr) : ledger_(ledger) {}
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
