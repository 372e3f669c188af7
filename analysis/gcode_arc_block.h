#pragma once
// A G-code arc block written anew for the output: the source block as the
// programmer wrote it (block delete, sequence number, every G and M code,
// rotary axes, H, F, S, comment) with only its arc words replaced: the end
// and centre words X Y Z I J K, a radius R (or an L taken as a radius), and
// where needed its motion word.
#include <optional>
#include <string>
#include <string_view>

#include "ncmodel/nc_context.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle::analysis {

struct ArcBlockEdit {
  // The new arc words, each followed by a blank ("X10.0000 I5.0000 J0.0000 ").
  std::string_view Words;
  // "G2 " or "G3 " when the block must name its motion (the control is in
  // another mode) and has no such word; empty otherwise.
  std::string_view MotionWord;
  // The arc is written as a straight move: its G2/G3 words become G1, or
  // "G1 " is put in front of the words when it has none.
  bool AsLine = false;
};

// Reads the source block with the document's comment set.
class ArcBlockRewriter {
 public:
  explicit ArcBlockRewriter(const NcContext& context) : context_(context) {}

  // `line` with its arc words replaced as `edit` says; nothing when the block
  // holds a word the converter cannot read (a parameter, an expression, a
  // keyword such as "endwhile"): such a line is copied unchanged. An arc
  // that is no move as written (a straight move without words) and a block
  // with nothing else give an empty text: no block. The block ends where the
  // source's ends, without a blank of the new words after it.
  std::optional<std::string> Rewrite(std::string_view line, const ArcBlockEdit& edit);

 private:
  const NcContext& context_;
  ParsedBlockRecord words_;
};

}  // namespace corvelle::analysis
