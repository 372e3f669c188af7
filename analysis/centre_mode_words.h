#pragma once
// The centre-mode words of a G-code block (G90.1 absolute centres, G91.1
// relative ones). The G-code writer writes the centre form of its own output
// kind and never copies the source's words for it: each such word of a
// copied block becomes the writer's own.
#include <optional>
#include <string>
#include <string_view>

#include "ncmodel/arc_centre_scan.h"
#include "ncmodel/nc_context.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle::analysis {

inline constexpr std::string_view kAbsoluteCentresWord = "G90.1";
inline constexpr std::string_view kRelativeCentresWord = "G91.1";

// Which of the two a word names (None: neither).
using CentreModeWord = NamedCentreReading;

class CentreModeWords {
 public:
  explicit CentreModeWords(const NcContext& context) : context_(context) {}

  // `line` with each G90.1 / G91.1 word (G090.1, g91.1, ...) replaced by
  // `own`; nothing when the block has none. The last of them in the block
  // goes to `last` (untouched when none).
  std::optional<std::string> Replaced(std::string_view line, std::string_view own,
                                      CentreModeWord& last);

 private:
  const NcContext& context_;
  ParsedBlockRecord words_;
};

}  // namespace corvelle::analysis
