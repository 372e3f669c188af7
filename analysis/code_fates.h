#pragma once
// What each output makes of each G and M code: one row per code, beside the
// code table (ncmodel/code_table.h) that says what a code does to its
// block. Every writer asks the row of a code for its fate in its output: a
// word or statement of its own (with its text and its place among the
// block's words), a mode the output keeps without a word, a step of the
// writer's own (a motion, a cycle, a tool change, a datum), the block
// carried as the source wrote it (with the words that go with the code), or
// the block named "Not converted". The writers write, carry and name by the
// rows, and so does the account of the words (analysis/word_ledger.h), so
// that the next code is one row here and every route goes by it.
//
// The G-code output's column is its writing from the records of an APT CL
// or conversational program (a G-code program's blocks are copied); the
// APT CL and conversational columns serve both their sources.
#include <cstdint>
#include <span>
#include <string_view>

namespace corvelle::analysis {

enum class CodeOutput : std::uint8_t { GCode, AptCl, Conversational };

enum class CodeFate : std::uint8_t {
  // No row, or none for the output: a code no output here models. The
  // G-code output copies it with its block, APT CL writes an M code as
  // AUXFUN and carries the block of a G code, conversational names it.
  Unlisted,
  Kept,     // the output keeps it on its own, with no word (absolute GOTOs keep G90)
  Step,     // the writer's own step for it writes it, or names its block where it cannot
  Word,     // written as the entry's text, at the entry's place among the block's words
  Carried,  // goes to the control as the source wrote it, with its argument words (INSERT)
  Named,    // no form in the output: its block is named "Not converted"
};

// How an APT CL INSERT of a carried code stands to a rapid held back until
// its other axes are known: one that changes how positions are read goes
// after the rapid has gone out; a path or speed mode lets it wait, and a
// length offset while the held rapid has no Z.
enum class HeldRapid : std::uint8_t { GoesFirst, Waits, WaitsWithoutZ };

struct CodeFateEntry {
  CodeFate Mill = CodeFate::Unlisted;
  CodeFate Lathe = CodeFate::Unlisted;
  // Word: the output's text. Carried: the letters of the block's words
  // that go with the code.
  std::string_view Text = {};
  // Word and Carried: the place among the block's words, in writing order;
  // a writer writes the entries of a range of places at each point of its
  // block (the hundreds name the point). Entries of one place with the same
  // text are written once (M2 and M30 are one END).
  int Order = 0;
  HeldRapid Held = HeldRapid::GoesFirst;

  constexpr CodeFate For(bool lathe) const { return lathe ? Lathe : Mill; }
};

struct CodeFateRow {
  char Letter;  // 'G' or 'M'
  double Value;
  std::uint32_t MBit;  // the record's MCodes bit of an M code, 0 for none
  CodeFateEntry GCode;
  CodeFateEntry AptCl;
  CodeFateEntry Conversational;

  constexpr const CodeFateEntry& In(CodeOutput out) const {
    return out == CodeOutput::GCode ? GCode : out == CodeOutput::AptCl ? AptCl : Conversational;
  }
};

// The row of the G or M code `letter` `value` (values compared at one
// decimal: G90.1 is a code of its own), or null.
const CodeFateRow* CodeFateRowOf(char letter, double value);

// The code's fate in `out` on a lathe (`lathe`) or a mill; Unlisted where
// no row names it.
CodeFate CodeFateOf(char letter, double value, CodeOutput out, bool lathe);

// The rows whose entry for `out` is a Word, in their Order.
std::span<const CodeFateRow* const> OrderedRows(CodeOutput out);

// Every row, for the tests.
std::span<const CodeFateRow> CodeFateRows();

}  // namespace corvelle::analysis
