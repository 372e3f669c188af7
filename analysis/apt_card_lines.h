#pragma once
// APT CL statements kept within the 72 card columns an APT reader takes (a
// longer line loses what stands past column 72 when a letter starts column
// 73: a cycle's RETURN, and G99 with it). A longer statement goes on in
// continuation lines, each but the last ending in "$"; the reader joins
// them back into the one statement.
#include <string>
#include <string_view>

namespace corvelle::analysis {

inline constexpr std::size_t kAptCardColumns = 72;

// `text` (statements, each ending in CR LF) with every statement longer than
// the card broken after a comma. Print and inserted text ("$$", PPRINT,
// INSERT) stays on its line: it is taken from the line as it stands.
std::string WithinCardColumns(std::string_view text);

}  // namespace corvelle::analysis
