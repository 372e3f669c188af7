// Block comparison: character, filtered and numeric modes.
#include "editing/engines/compare_blocks.h"

#include <gtest/gtest.h>

#include <string>

namespace corvelle {
namespace {

struct BlockCase {
  int Mode;
  const char* Left;
  const char* Right;
  double Tolerance;
  int Options;
  bool Equal;
};

class CompareBlocksTable : public ::testing::TestWithParam<BlockCase> {};

TEST_P(CompareBlocksTable, DecidesLikeAMachinist) {
  const BlockCase& c = GetParam();
  const CompareContext context;
  EXPECT_EQ(CompareBlocks(c.Mode, c.Left, c.Right, c.Tolerance, c.Options, context), c.Equal)
      << "'" << c.Left << "' vs '" << c.Right << "'";
  // Equality does not depend on the side a block stands on.
  EXPECT_EQ(CompareBlocks(c.Mode, c.Right, c.Left, c.Tolerance, c.Options, context), c.Equal);
}

constexpr int kSeqConv = CompareIgnoreSequence | CompareBothConversational;
constexpr int kCmtConv = CompareIgnoreComments | CompareBothConversational;

INSTANTIATE_TEST_SUITE_P(
    Numeric, CompareBlocksTable,
    ::testing::Values(
        // N is never compared; 5e-9 lies within the rounding slack.
        BlockCase{CompareNumeric, "N10 G1 X5", "N20 G1 X5.000000005", 0.0, 0, true},
        BlockCase{CompareNumeric, "G1 X5", "G1 X5.00001", 0.0, 0, false},
        BlockCase{CompareNumeric, "G1 X10.004", "G1 X10", 0.005, 0, true},
        BlockCase{CompareNumeric, "G1 X10.004", "G1 X10", 0.001, 0, false},
        // G and M words: number, order and exact value.
        BlockCase{CompareNumeric, "G1 G90 X1", "G90 G1 X1", 0.0, 0, false},
        BlockCase{CompareNumeric, "G01 M03 S1000", "G1 M3 S1000.", 0.0, 0, true},
        BlockCase{CompareNumeric, "G1 X1", "G1 G1 X1", 5.0, 0, false},
        BlockCase{CompareNumeric, "G1 X1 M8", "G1 X1 M9", 5.0, 0, false},
        // A letter on one side only.
        BlockCase{CompareNumeric, "X1", "X1 Y0", 0.0, 0, false},
        BlockCase{CompareNumeric, "/N5 X1", "N5 X1", 0.0, 0, false},
        BlockCase{CompareNumeric, "/N5 X1", "/N7 X1.0", 0.0, 0, true},
        // The later word of a letter counts.
        BlockCase{CompareNumeric, "X1 X2", "X2", 0.0, 0, true},
        // Letters in either case, blanks and word order of other letters.
        BlockCase{CompareNumeric, "g1 x10 y5", "G1Y5X10.0", 0.0, 0, true},
        // Words before a comment are compared, the comment is not.
        BlockCase{CompareNumeric, "G1 X10 (A)", "G1 X20 (B)", 0.0, 0, false},
        BlockCase{CompareNumeric, "G1 X10 (A)", "G1 X10.0 (B)", 0.0, 0, true},
        BlockCase{CompareNumeric, "G1 X10 (A)", "G1 X10", 0.0, 0, true},
        BlockCase{CompareNumeric, "(ROUGH)", "(FINISH)", 0.0, 0, true},
        // A leading block number is a sequence number.
        BlockCase{CompareNumeric, "10 G1 X5", "20 G1 X5.0", 0.0, 0, true},
        // Words the comparison cannot weigh only equal themselves.
        BlockCase{CompareNumeric, "#1=2 X5", "#1=2 X5.0", 0.0, 0, false},
        BlockCase{CompareNumeric, "#1=2 X5", "#1=2 X5", 0.0, 0, true},
        // More G words than any fixed table would hold.
        BlockCase{CompareNumeric, "G1 G2 G3 G4 G5 G6 G7 G8 G9 G10 G11",
                  "G1 G2 G3 G4 G5 G6 G7 G8 G9 G10 G11.0", 0.0, 0, true}));

INSTANTIATE_TEST_SUITE_P(
    Characters, CompareBlocksTable,
    ::testing::Values(
        BlockCase{CompareCharacters, "G1 X5", "G1 X5", 0.0, 0, true},
        BlockCase{CompareCharacters, "G1 X5", "G1  X5", 0.0, 0, false},
        BlockCase{CompareCharacters, "G1 X5", "g1 X5", 0.0, 0, false},
        BlockCase{CompareCharacters, "N0010 G1 X5", "N0020 G1 X5", 0.0, CompareIgnoreSequence,
                  true},
        BlockCase{CompareCharacters, "N0010 G1 X5", "N0020 G1 X6", 0.0, CompareIgnoreSequence,
                  false},
        BlockCase{CompareCharacters, "G1 N 12.5X5", "G1 X5", 0.0, CompareIgnoreSequence, true},
        BlockCase{CompareCharacters, "N10 G1 X5", "N20 G1 X5", 0.0, CompareIgnoreBlanks, false},
        BlockCase{CompareCharacters, "G1  X5 ", "G1X5", 0.0, CompareIgnoreBlanks, true},
        BlockCase{CompareCharacters, "10 L X+5", "20 L X+5", 0.0, kSeqConv, true},
        BlockCase{CompareCharacters, "10 L X+5", "20 L X+5", 0.0, CompareIgnoreSequence, false},
        BlockCase{CompareCharacters, "L X+5 ;A", "L X+5 ;B", 0.0, kCmtConv, true},
        BlockCase{CompareCharacters, "L X+5 ;A", "L X+6 ;A", 0.0, kCmtConv, false},
        // Comments of G-code programs stay part of the text.
        BlockCase{CompareCharacters, "G1 X5 (A)", "G1 X5 (B)", 0.0, CompareIgnoreComments, false},
        BlockCase{CompareCharacters, "G1 X5 ;A", "G1 X5 ;B", 0.0, CompareIgnoreComments, false}));

TEST(CompareBlocks, EndOfBlockCharacterIsNoWord) {
  CompareContext context;
  EXPECT_FALSE(CompareBlocks(CompareNumeric, "G1 X5*", "G1 X5.0*", 0.0, 0, context));
  context.EobChar = '*';
  EXPECT_TRUE(CompareBlocks(CompareNumeric, "G1 X5*", "G1 X5.0*", 0.0, 0, context));
}

TEST(CompareBlocks, CommentSetOfTheDocumentApplies) {
  // With '(' no comment start, the parenthesis is a word of its own and the
  // blocks only equal themselves.
  CompareContext context;
  context.Nc.SetCommentStarters(";");
  EXPECT_FALSE(CompareBlocks(CompareNumeric, "G1 X10 (A)", "G1 X10.0 (A)", 0.0, 0, context));
  EXPECT_TRUE(CompareBlocks(CompareNumeric, "G1 X10 ;A", "G1 X10.0 ;B", 0.0, 0, context));
}

TEST(CompareBlocks, LongFilteredBlocksCompareWhole) {
  const std::string a = "G1" + std::string(5000, ' ') + "X5";
  const std::string b = "G1" + std::string(3000, ' ') + "X5";
  const CompareContext context;
  EXPECT_TRUE(CompareBlocks(CompareCharacters, a, b, 0.0, CompareIgnoreBlanks, context));
  EXPECT_FALSE(CompareBlocks(CompareCharacters, a + "1", b, 0.0, CompareIgnoreBlanks, context));
}

TEST(CompareOptionsByKind, WhatEachPairOfDocumentsOffers) {
  EXPECT_EQ(CompareKindOf(FileTypeGCode, FileTypeGCode), 0);
  EXPECT_EQ(CompareKindOf(FileTypeConversational, FileTypeConversational), 3);
  EXPECT_EQ(CompareKindOf(FileTypeGCode, FileTypeText), 1);
  EXPECT_EQ(CompareKindOf(FileTypeGCode, FileTypeConversational), 1);
  EXPECT_EQ(CompareKindOf(FileTypeAptCl, FileTypeAptCl), 1);
  EXPECT_EQ(CharacterCompareOptions(0, true, true, true), 0x07);
  EXPECT_EQ(CharacterCompareOptions(3, true, false, true), 0x85);
  EXPECT_EQ(CharacterCompareOptions(3, false, false, false), 0x80);
  // A G-code program against a text file: only blanks can be ignored.
  EXPECT_EQ(CharacterCompareOptions(1, true, true, true), 0x02);
}

}  // namespace
}  // namespace corvelle
