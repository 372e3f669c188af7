#pragma once
// APT CL statements kept within the 72 card columns an APT reader takes (a
// longer line loses what stands past column 72 when a letter starts column
// 73: a cycle's RETURN, and G99 with it). A longer statement goes on in
// continuation lines, each but the last ending in "$"; the reader joins
// them back into the one statement.
#include <string>
#include <string_view>

#include "analysis/conversion_text.h"

namespace corvelle::analysis {

inline constexpr std::size_t kAptCardColumns = 72;

// `text` (statements, each ending in CR LF) with every statement longer than
// the card broken: a statement after a comma; an INSERT, whose text is one
// block for the control, between its words, continued the same way; a text
// no continuation may enter (a "$$" comment, PPRINT, PARTNO: a "$" would be
// part of the text) on several lines of its own kind, between words where
// it has blanks, each piece of a parenthesised comment closed on its line.
std::string WithinCardColumns(std::string_view text);

// The statement that ends on source line `line` (1-based) of an APT CL
// program, with the lines it continues joined as the APT CL reader joins
// them (INSERT text that went on over several cards comes back whole).
std::string AptStatementEndingAt(const SourceLines& source, int line);

}  // namespace corvelle::analysis
