// The searches of the manual compare.
#include "editing/engines/compare_manual.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle {
namespace {

using V = std::vector<std::string_view>;

// Positions are 1-based. From pair 1, which differs (X1 against X9) but is skipped, the search
// equals at pair 2 and stops at pair 3 (X3 against X5), so it reports 3 and 3 as different.
TEST(ManualCompare, ExactMismatchStartsAfterTheCurrentPair) {
  const V left{"G1 X1", "G1 X2", "G1 X3", "G1 X4"};
  const V right{"G1 X9", "G1 X2", "G1 X5", "G1 X4"};
  // The current pair (line 1) is never compared.
  const ManualStep a = NextExactMismatch(left, right, 1, 1);
  EXPECT_EQ(a.Left, 3);
  EXPECT_EQ(a.Right, 3);
  EXPECT_TRUE(a.Different);
  // Running out ends on the last lines; the last pair is compared.
  const ManualStep b = NextExactMismatch(left, right, 3, 3);
  EXPECT_EQ(b.Left, 4);
  EXPECT_EQ(b.Right, 4);
  EXPECT_FALSE(b.Different);
  const ManualStep c = NextExactMismatch(left, V{"G1 X1", "G1 X2", "G1 X3", "G1 X0"}, 3, 3);
  EXPECT_TRUE(c.Different);
  EXPECT_EQ(c.Left, 4);
  // Already on the last line of either: both go to their last lines.
  const ManualStep d = NextExactMismatch(left, V{"A", "B"}, 1, 2);
  EXPECT_EQ(d.Left, 4);
  EXPECT_EQ(d.Right, 2);
  EXPECT_FALSE(d.Different);
}

// Three things must be ignored for this to pass: the "(ROUGH)" line, which has no match on the
// right, the N10 against N0010 numbers, and the doubled blank. The search then runs to the end and
// stops on 7 and 6, because the sides differ in length.
TEST(ManualCompare, NormalisedIgnoresNumbersBlanksAndCommentLines) {
  const V left{"%", "N10 G90", "N20 G1 X1", "(ROUGH)", "N30 X2", "N40 X3", "M30"};
  const V right{"%", "N0010 G90", "N0020 G1  X1", "N0030 X2", "N0040 X3", "M30"};
  const ManualCompareRules rules = NormalisedManualRules(FileTypeGCode, FileTypeGCode);
  const ManualStep all = NextNormalisedMismatch(left, right, 1, 1, rules);
  EXPECT_FALSE(all.Different);
  EXPECT_EQ(all.Left, 7);
  EXPECT_EQ(all.Right, 6);
  // Character search stops at the first renumbered block.
  EXPECT_EQ(NextExactMismatch(left, right, 1, 1).Left, 2);
}

// Unlike running out with an equal last pair, a differing last pair (M30 against M02) is reported
// where it stands, at 3 and 3.
TEST(ManualCompare, NormalisedComparesTheLastPair) {
  const V left{"N10 G90", "N20 X1", "N30 M30"};
  const V right{"N10 G90", "N20 X1", "N30 M02"};
  const ManualCompareRules rules = NormalisedManualRules(FileTypeGCode, FileTypeGCode);
  const ManualStep step = NextNormalisedMismatch(left, right, 1, 1, rules);
  EXPECT_TRUE(step.Different);
  EXPECT_EQ(step.Left, 3);
  EXPECT_EQ(step.Right, 3);
  // A comment-only last line on one side ends the search on the last lines.
  const ManualStep end =
      NextNormalisedMismatch(V{"G90", "X1", "(END)"}, V{"G90", "X1", "X1"}, 2, 2, rules);
  // Starting from 2 and 2, the left side's only further line is a comment and is skipped. The
  // search therefore ends without weighing the right's third "X1".
  EXPECT_FALSE(end.Different);
  EXPECT_EQ(end.Left, 3);
  EXPECT_EQ(end.Right, 3);
}

// Normalised mode ignores comment-only lines but not a comment within a G-code block. "(A)"
// against "(B)" makes the second pair differ.
TEST(ManualCompare, GCodeCommentsInsideBlocksStillCount) {
  const ManualCompareRules rules = NormalisedManualRules(FileTypeGCode, FileTypeGCode);
  const ManualStep step =
      NextNormalisedMismatch(V{"G90", "X1 (A)", "X2"}, V{"G90", "X1 (B)", "X2"}, 1, 1, rules);
  EXPECT_TRUE(step.Different);
  EXPECT_EQ(step.Left, 2);
}

// The conversational rules ignore leading numbers ("1" against "11") and ';' comments. The "2 ;
// NOTE" line is skipped as a comment line, so the search ends equal on 5 and 4. A conversational
// program against a G-code one gets only options 7.
TEST(ManualCompare, ConversationalRules) {
  const ManualCompareRules rules =
      NormalisedManualRules(FileTypeConversational, FileTypeConversational);
  EXPECT_EQ(rules.Options, 0x87);
  EXPECT_EQ(rules.CommentKind, FileTypeConversational);
  const V left{"0 BEGIN PGM 1 MM", "1 L X+5 ;A", "2 ; NOTE", "3 L Y+5", "4 END PGM 1 MM"};
  const V right{"0 BEGIN PGM 1 MM", "11 L X+5 ;B", "12 L Y+5", "13 END PGM 1 MM"};
  const ManualStep step = NextNormalisedMismatch(left, right, 1, 1, rules);
  EXPECT_FALSE(step.Different);
  EXPECT_EQ(step.Left, 5);
  EXPECT_EQ(step.Right, 4);
  EXPECT_EQ(NormalisedManualRules(FileTypeConversational, FileTypeGCode).Options, 7);
}

// The result is the 1-based right line that matches the given left line, searched after the given
// right line, or 0 when none follows. With no rules only the exact text at 4 matches. With rules
// "G1 X5" at 2 already matches. Starting from 2 gives 3.
TEST(ManualCompare, NextMatchingRightLine) {
  const V left{"N10 G1 X5", "N20 X6"};
  const V right{"N10 G1 X4", "G1 X5", "N99 G1 X5", "N10 G1 X5"};
  const ManualCompareRules rules = NormalisedManualRules(FileTypeGCode, FileTypeGCode);
  EXPECT_EQ(NextMatchingRightLine(left, right, 1, 1, nullptr), 4);
  EXPECT_EQ(NextMatchingRightLine(left, right, 1, 1, &rules), 2);
  EXPECT_EQ(NextMatchingRightLine(left, right, 1, 2, &rules), 3);
  EXPECT_EQ(NextMatchingRightLine(left, right, 2, 1, nullptr), 0);
  EXPECT_EQ(NextMatchingRightLine(left, right, 1, 4, nullptr), 0);
}

}  // namespace
}  // namespace corvelle
