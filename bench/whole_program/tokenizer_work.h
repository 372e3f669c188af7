#pragma once
// The tokenizer over a whole program, block by block, the way a caller that
// converts on demand meets it: every block split into words, no number
// converted and no word copied unless asked for.
#include <cstddef>
#include <string_view>

namespace corvelle::bench {

struct TokenizedCounts {
  bool Read = true;  // false when the file could not be read
  std::size_t Blocks = 0;
  std::size_t Words = 0;
};

// Tokenizes every block of `text` (CR LF, LF or CR line breaks) on demand,
// through one cursor over the whole text.
TokenizedCounts TokenizeEveryBlock(std::string_view text);

// The same for the file at `path`, read as `wc -l` reads it: piece by piece
// into one buffer used again for every piece, so that no fresh memory is
// written and no page is mapped for the file (either costs more than
// reading the text on a virtual machine). A block is tokenized once its
// line break is in the buffer.
TokenizedCounts TokenizeFile(const char* path);

}  // namespace corvelle::bench
