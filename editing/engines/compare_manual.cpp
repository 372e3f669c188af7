/*
 * Searches that step two documents pair by pair for the manual compare, on 1-based lines held as
 * views. The start pair is the last pair already seen, so each search begins one line further on.
 * NextExactMismatch compares raw text. NextNormalisedMismatch skips comment-only blocks and
 * compares through CompareBlocks with the rules from NormalisedManualRules. NextMatchingRightLine
 * scans forward on the right for a line equal to one left line.
 */
#include "editing/engines/compare_manual.h"

#include <algorithm>

#include "ncmodel/nc_word_tests.h"

namespace corvelle {

namespace {

// Turns a 1-based line into an index; the line must lie in 1..size.
std::string_view LineAt(const std::vector<std::string_view>& lines, int line) {
  return lines[static_cast<std::size_t>(line - 1)];
}

}  // namespace

ManualCompareRules NormalisedManualRules(int leftFileType, int rightFileType) {
  ManualCompareRules rules;
  // Only when both documents are conversational do the conversational flag and comment kind
  // replace the G-code defaults.
  if (leftFileType == FileTypeConversational && rightFileType == FileTypeConversational) {
    rules.Options |= CompareBothConversational;
    rules.CommentKind = FileTypeConversational;
  }
  return rules;
}

ManualStep NextExactMismatch(const std::vector<std::string_view>& left,
                             const std::vector<std::string_view>& right, int leftLine,
                             int rightLine) {
  const int nL = static_cast<int>(left.size());
  const int nR = static_cast<int>(right.size());
  int i = leftLine;
  int j = rightLine;
  // A start already on either last line yields the last lines with no difference; two empty
  // documents give (0, 0).
  if (i >= nL || j >= nR) return {nL, nR, false};
  do {
    ++i;
    ++j;
    if (LineAt(left, i) != LineAt(right, j)) return {i, j, true};
  } while (i < nL && j < nR);
  return {i, j, false};
}

ManualStep NextNormalisedMismatch(const std::vector<std::string_view>& left,
                                  const std::vector<std::string_view>& right, int leftLine,
                                  int rightLine, const ManualCompareRules& rules) {
  const int nL = static_cast<int>(left.size());
  const int nR = static_cast<int>(right.size());
  int i = leftLine;
  int j = rightLine;
  if (i >= nL || j >= nR) return {nL, nR, false};
  auto commentOnly = [&](std::string_view line) {
    return IsCommentOnlyBlock(line, rules.CommentKind, " ");
  };
  for (;;) {
    ++i;
    ++j;
    while (i <= nL && commentOnly(LineAt(left, i))) ++i;
    while (j <= nR && commentOnly(LineAt(right, j))) ++j;
    if (i > nL || j > nR) break;
    if (!CompareBlocks(CompareCharacters, LineAt(left, i), LineAt(right, j), 0.0, rules.Options,
                       rules.Context))
      return {i, j, true};
    if (i >= nL || j >= nR) break;
  }
  // Skipping trailing comment-only blocks can leave i or j one past the end, so the result is
  // clamped to the last lines.
  return {std::min(i, nL), std::min(j, nR), false};
}

int NextMatchingRightLine(const std::vector<std::string_view>& left,
                          const std::vector<std::string_view>& right, int leftLine, int rightLine,
                          const ManualCompareRules* rules) {
  if (leftLine < 1 || leftLine > static_cast<int>(left.size())) return 0;
  const std::string_view target = LineAt(left, leftLine);
  for (int k = std::max(rightLine + 1, 1); k <= static_cast<int>(right.size()); ++k) {
    const std::string_view candidate = LineAt(right, k);
    const bool equal = rules ? CompareBlocks(CompareCharacters, target, candidate, 0.0,
                                             rules->Options, rules->Context)
                             : target == candidate;
    if (equal) return k;
  }
  return 0;
}

}  // namespace corvelle
