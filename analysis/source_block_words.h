#pragma once
// A G-code source block read again by a writer for what its record does not
// keep: the point a reference return (G28) passes on its way home is no
// position of the tool, so the reader leaves it out of the record.
#include <optional>
#include <string>
#include <string_view>

#include "ncmodel/nc_context.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle::analysis {

class SourceBlockWords {
 public:
  // Numbers without a decimal point are read with `decimalsAssumed`, as the
  // reader read the program.
  SourceBlockWords(const NcContext& context, int decimalsAssumed)
      : context_(context), decimalsAssumed_(decimalsAssumed) {}

  void Read(std::string_view line);
  // No block in hand: every question has no word to answer it.
  void Clear() { words_.WordCount = 0; }
  // The value of the block's first word with this address letter, if any
  // (a number no control takes is none).
  std::optional<double> Value(char letter) const;
  // Does the block hold the word `letter` `value` (G30)?
  bool Has(char letter, double value) const;

  // The block's words, in order: the upper-case address letter (0 for a
  // slot that is no letter), the word as the source wrote it ("G54.1",
  // "P5"), and a code's value as written (no decimals assumed; none for a
  // word without a plain number).
  int Count() const { return words_.WordCount; }
  char Letter(int i) const;
  std::string Text(int i) const;
  std::optional<double> Code(int i) const;
  // The words of the block with these letters, each after a blank (" P5"),
  // as the source wrote them.
  std::string TextsOf(std::string_view letters) const;

 private:
  const NcContext& context_;
  int decimalsAssumed_;
  ParsedBlockRecord words_;
};

}  // namespace corvelle::analysis
