/*
 * Builds and updates the help search list. ApplyReferenceLineRules drops note lines, strips each
 * "T:" mark and appends each declared term once. AddRecentSearch moves a search to the top and
 * trims old entries. Terms match through SameTerm, byte by byte after std::tolower.
 */
#include "shell/help/reference_terms.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace corvelle::help {
namespace {

bool Contains(const std::vector<std::string>& list, std::string_view text) {
  return std::any_of(list.begin(), list.end(),
                     [text](const std::string& entry) { return SameTerm(entry, text); });
}

// Lower-cases byte by byte, the same way SameTerm compares, so two spellings that SameTerm calls
// equal give the same set key.
std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

}  // namespace

bool SameTerm(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::vector<std::string> ApplyReferenceLineRules(std::vector<RtfParagraph>& lines,
                                                 std::vector<std::string> start) {
  std::vector<std::string> list;
  // Terms seen, by their lower-case spelling: a large file stays quick.
  std::unordered_set<std::string> seen;
  const auto add = [&list, &seen](std::string term) {
    // The first spelling wins: with "Drill" in `start`, a file line "T:DRILL" adds nothing, though
    // its "T:" is still stripped.
    if (seen.insert(Folded(term)).second) list.push_back(std::move(term));
  };
  for (std::string& entry : start) add(std::move(entry));
  // Notes go in one pass; the lines after them move up.
  std::vector<RtfParagraph> kept;
  kept.reserve(lines.size());
  for (RtfParagraph& line : lines) {
    const std::string text = line.Text();
    if (text.compare(0, 2, "//") == 0) continue;
    // A bare "T:" stays visible with its mark and declares no empty term. A declared term keeps
    // any space that follows the mark.
    if (text.size() > 2 && text.compare(0, 2, "T:") == 0) {
      add(text.substr(2));
      line.DropFront(2);
    }
    kept.push_back(std::move(line));
  }
  lines = std::move(kept);
  return list;
}

void AddRecentSearch(std::vector<std::string>& list, const std::string& text,
                     const std::vector<std::string>& fileTerms) {
  if (text.empty()) return;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&text](const std::string& entry) { return SameTerm(entry, text); }),
             list.end());
  list.insert(list.begin(), text);
  // Only entries outside fileTerms count toward the limit, and each check is a linear search.
  std::size_t recent = 0;
  for (const std::string& entry : list)
    if (!Contains(fileTerms, entry)) ++recent;
  // Walks back from the oldest entry, erasing non-file entries until 25 or fewer remain. File
  // terms stay wherever they are.
  for (auto it = list.end(); recent > kRecentSearchLimit && it != list.begin();) {
    --it;
    if (!Contains(fileTerms, *it)) {
      it = list.erase(it);
      --recent;
    }
  }
}

}  // namespace corvelle::help

namespace corvelle::help {}  // namespace corvelle::help
