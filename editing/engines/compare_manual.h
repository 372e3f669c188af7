#pragma once
// The searches of the manual compare: two open documents are stepped through
// block by block. Lines are 1-based here, as the documents show them; the
// panel turns a result into selections.
#include <string_view>
#include <vector>

#include "editing/engines/compare_blocks.h"

namespace corvelle {

// Options and comment-only test of the normalised search ("N"): comments,
// blanks and sequence numbers ignored, conversational rules when both
// documents are conversational programs.
struct ManualCompareRules {
  int Options = CompareIgnoreComments | CompareIgnoreBlanks | CompareIgnoreSequence;
  int CommentKind = FileTypeGCode;  // document kind for the comment-only test
  CompareContext Context;
};
ManualCompareRules NormalisedManualRules(int leftFileType, int rightFileType);

struct ManualStep {
  int Left = 1;
  int Right = 1;
  bool Different = false;  // the search stopped at a pair that differs
};

// Next pair that differs character for character, both documents advancing
// together from the pair after (left, right); ends on the last lines when
// either document runs out (the last pair is compared).
ManualStep NextExactMismatch(const std::vector<std::string_view>& left,
                             const std::vector<std::string_view>& right, int leftLine,
                             int rightLine);

// The same with the normalised rules, passing over comment-only blocks on
// either side; the last lines are compared too.
ManualStep NextNormalisedMismatch(const std::vector<std::string_view>& left,
                                  const std::vector<std::string_view>& right, int leftLine,
                                  int rightLine, const ManualCompareRules& rules);

// The first right line after `rightLine` that equals left line `leftLine`,
// exactly (rules null) or by the normalised rules; 0 when none does.
int NextMatchingRightLine(const std::vector<std::string_view>& left,
                          const std::vector<std::string_view>& right, int leftLine, int rightLine,
                          const ManualCompareRules* rules);

}  // namespace corvelle
