#pragma once
// The line rules of the CNC reference file and its search list. A line that
// begins with "T:" declares a search term (the rest of the line) and shows
// without its "T:"; a line that begins with "//" is a note for whoever edits
// the file and does not show. Plain C++.
#include <string>
#include <string_view>
#include <vector>

#include "platform/comma_text.h"
#include "shell/help/rtf_reader.h"

namespace corvelle::help {

// The most entries the search box keeps beyond the file's own terms.
inline constexpr std::size_t kRecentSearchLimit = 25;

// Applies the line rules to `lines` in place and returns the search list:
// `start` (the recent searches kept, or nothing) followed by the file's
// terms in file order, each once, compared without regard to case.
std::vector<std::string> ApplyReferenceLineRules(std::vector<RtfParagraph>& lines,
                                                 std::vector<std::string> start);

// Puts `text` at the top of the search list `list` (an entry equal to it
// without regard to case moves there), then drops the oldest entries beyond
// kRecentSearchLimit that are not among `fileTerms`.
void AddRecentSearch(std::vector<std::string>& list, const std::string& text,
                     const std::vector<std::string>& fileTerms);

bool SameTerm(std::string_view a, std::string_view b);

}  // namespace corvelle::help

namespace corvelle::help {

// The search list is stored as comma text.
using platform::JoinCommaText;

}  // namespace corvelle::help
