/*
 * Checks the NC model's word tests on single blocks: comment detection, tool-change, tool-line,
 * feed and speed recognition, comment-only blocks, tool-number matching and comment positions.
 * Most cases sit in one table that RunCheck dispatches on. Each row builds a fresh NcContext from
 * its comment set, file type and tool letter and number, so no row leans on another. Failure
 * messages carry the row index and the block text, so a failing row can be found in the list.
 */
#include "ncmodel/nc_word_tests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle {
namespace {

// Selects which predicate RunCheck calls for a row; only the Speed, CommentOnly and ToolChange
// checks read the row fields that follow `expected`.
enum class Check { StartsWithComment, CommentOnly, ToolChange, ToolLine, Feed, Speed };

// Rows fill fields by position, so a row sets only a prefix and keeps the defaults for the rest;
// inserting a field before the defaulted ones would shift the meaning of every longer row.
struct WordTestCase {
  Check test;
  int fileType;
  std::string block;
  bool expected;
  std::string comments = "(";
  char toolLetter = 'T';
  // With -1 any T word counts, with or without a number: "N20 T M6" is a tool change at -1 but not
  // at 5.
  int toolNumber = -1;
  // Read only by the Speed check; the row that passes 30 turns "TOOL CALL 1 Z S5" from true to
  // false.
  int caretColumn = 1;
  // Passed as the character set to IsCommentOnlyBlock; the row that gives "(X" makes "(A) X1"
  // comment-only.
  std::string set = " ";  // for CommentOnly
};

// The tool letter and number go into change slot 0 of the context, the slot ToolNumberMatches
// reads below.
bool RunCheck(const WordTestCase& c) {
  NcContext context(c.comments);
  context.SetFileType(c.fileType);
  context.SetChangeLetter(0, c.toolLetter);
  context.SetChangeNumber(0, c.toolNumber);
  switch (c.test) {
    case Check::StartsWithComment:
      // The StartsWithComment check always passes " " as the set, not the row's `set` field.
      return BlockStartsWithOneOf(context, c.block, " ");
    case Check::CommentOnly:
      return IsCommentOnlyBlock(c.block, c.fileType, c.set);
    case Check::ToolChange:
      return IsToolChangeBlock(context, c.block);
    case Check::ToolLine:
      return IsToolChangeLine(context, c.block);
    case Check::Feed:
      return IsFeedChangeBlock(context, c.block);
    case Check::Speed:
      return IsSpeedChangeBlock(context, c.block, c.caretColumn);
  }
  // Reached only if `c.test` holds a value outside the enumerators; it keeps every path returning.
  return false;
}

// Short names keep the table rows on one line each.
constexpr int G = FileTypeGCode;
constexpr int C = FileTypeConversational;

TEST(NcWordTests, Table) {
  const std::vector<WordTestCase> cases = {
      {Check::StartsWithComment, G, "N10 (TOOL 3)", true},
      {Check::StartsWithComment, G, "G0 (X)", false},
      {Check::StartsWithComment, G, "#1=2 (X)", false},
      {Check::StartsWithComment, FileTypeText, "(X)", false},
      {Check::StartsWithComment, C, "  ; NOTE", true},
      {Check::StartsWithComment, C, "L X+1 ;", false},
      // A block that begins with a comment is no tool change, nor is a T
      // right behind a comment start.
      {Check::ToolChange, G, "N10 (TOOL 3)", false},
      {Check::ToolChange, G, "(T3)", false},
      {Check::ToolChange, G, "G0 X1 (T3)", false},
      {Check::ToolChange, G, "N20 T7 M6", true, "(", 'T', -1},
      {Check::ToolChange, G, "N20 T M6", true, "(", 'T', -1},
      {Check::ToolChange, G, "N20 T7 M6", true, "(", 'T', 7},
      {Check::ToolChange, G, "N20 T07 M6", true, "(", 'T', 7},
      {Check::ToolChange, G, "N20 T7.0 M6", true, "(", 'T', 7},
      {Check::ToolChange, G, "N20 T 7 M6", false, "(", 'T', 7},
      {Check::ToolChange, G, "N20 T7 M6", false, "(", 'T', 5},
      {Check::ToolChange, G, "N20 T M6", false, "(", 'T', 5},
      {Check::ToolChange, G, "N20 T7 M6", false, "(", '\0', -1},  // letter '?'
      // The first T outside the comments counts, as every engine reads it:
      // the words after a closed comment are read.
      {Check::ToolChange, G, "G0 (AT TOP) T5", true},
      {Check::ToolChange, G, "N10 (ROUGH) T3 M6", true},
      {Check::ToolChange, G, "G0 X1 (CUT) T4 M6", true},
      {Check::ToolChange, G, "G0 X1 (CUT) T4 M6", true, "(", 'M', 6},
      {Check::ToolChange, G, "(T1 CHANGE) T1 M6", true, "(", 'T', 1},
      {Check::ToolChange, G, "G0 X1 (CUT T4 M6", false},
      {Check::ToolChange, G, "G0 X1 ; (CUT) T4 M6", false, "(;"},
      {Check::ToolChange, G, "G0 (T7) T5 T7", false, "(", 'T', 7},  // the first T decides
      {Check::StartsWithComment, G, "N10 (ROUGH) T3 M6", false},
      {Check::StartsWithComment, G, "N10 (ROUGH)  ", true},
      {Check::StartsWithComment, G, "(A) (B) X1", false},
      {Check::ToolChange, G, "N10 t5", false},  // letters are case-sensitive
      {Check::ToolChange, G, "N10 T5", true, "(", 'T', 5},
      {Check::ToolChange, FileTypeAptCl, "LOADTL/5", false},
      {Check::ToolChange, C, "TOOL CALL 3 Z S2500", true},
      {Check::ToolChange, C, "tool call 3 z", true},
      {Check::ToolChange, C, "TOOL  CALL 3", true},
      {Check::ToolChange, C, "TOOLCALL 3", true},
      {Check::ToolChange, C, "TOOL      CALL 3", false},  // CALL too far away
      {Check::ToolChange, C, "TOOL ; CALL 3", false},
      {Check::ToolChange, C, "L X+10 ;TOOL CALL 1", false},
      {Check::ToolLine, C, "TOOL CALL 3 Z S2500", true},
      {Check::ToolLine, C, "TOOL  CALL 3", false},
      {Check::ToolLine, G, "N20 T7 M6", true, "(", 'T', 7},
      {Check::Feed, C, "L X+10 F200", true},
      {Check::Feed, C, "L X+10 F MAX", true},
      {Check::Feed, C, "L X+10 FMAX", false},
      {Check::Feed, C, "L X+10 F.5", true},
      {Check::Feed, C, "L X+10 FN", false},
      {Check::Feed, C, "L X+10 FN F+20", true},  // the second ' F' is a feed
      {Check::Feed, C, "; L X+10 F200", false},
      {Check::Speed, C, "TOOL CALL 1 Z S5", true},
      {Check::Speed, C, "TOOL CALL 1 Z S5", false, "(", 'T', -1, 30},
      {Check::Speed, C, "TOOL CALL 1 Z SX", false},
      {Check::CommentOnly, G, "(FACE MILL)", true},
      {Check::CommentOnly, G, "(A) X1", false},
      {Check::CommentOnly, G, "(A;B) X1", false},  // a ';' inside parentheses starts nothing
      {Check::CommentOnly, G, "N100", true},
      {Check::CommentOnly, G, "", true},
      {Check::CommentOnly, G, "   ", true},
      {Check::CommentOnly, G, "#1=2", false},
      {Check::CommentOnly, G, "%", true},
      {Check::CommentOnly, G, "; NOTE (A) X1", true},  // a ';' comment runs to the end
      {Check::CommentOnly, G, "(A) X1", true, "(", 'T', -1, 1, "(X"},
      {Check::CommentOnly, C, "; NOTE", true},
      {Check::CommentOnly, C, "", false},
      {Check::CommentOnly, C, "L X+1 ; NOTE", false},
      {Check::CommentOnly, FileTypeText, "(A)", false},
  };
  // An index loop rather than a range loop, so that a failure can name its row.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const WordTestCase& c = cases[i];
    EXPECT_EQ(RunCheck(c), c.expected) << "row " << i << ": '" << c.block << "'";
  }
}

TEST(NcWordTests, ToolNumberMatches) {
  NcContext context;
  context.SetChangeNumber(0, 5);
  // The last argument is the 1-based column of the tool letter; the digits after it are read and
  // compared as a number, so "T05" matches 5.
  EXPECT_TRUE(ToolNumberMatches(context, "T5 M6", 1));
  EXPECT_TRUE(ToolNumberMatches(context, "T05", 1));
  EXPECT_FALSE(ToolNumberMatches(context, "T5", 2));            // letter is the last character
  // Too many digits to convert means no match, even though the text is all digits.
  EXPECT_FALSE(ToolNumberMatches(context, "T99999999999", 1));  // does not convert
  context.SetChangeNumber(0, -1);
  EXPECT_TRUE(ToolNumberMatches(context, "T", 1));
}

TEST(NcWordTests, CommentPositions) {
  // Both '(' and ';' start comments here.
  NcContext context("(;");
  // Columns are 1-based: column 7 is the 'T' of "T5", and the '(' at column 4 is still open.
  EXPECT_TRUE(CommentStartsBefore(context, "G0 (A T5", 7));
  EXPECT_TRUE(CommentStartsBefore(context, "G0 ;A) T5", 8));  // only '(' closes
  EXPECT_FALSE(CommentStartsBefore(context, "G0 (A T5", 4));  // the '(' itself is not before
  // Words after a closed comment are read.
  EXPECT_FALSE(CommentStartsBefore(context, "G0 (A) T5", 8));
  EXPECT_TRUE(CommentStartsBefore(context, "G0 (A) (B T5", 11));
  // A '(' in the asked column itself does not count, even at the block's start.
  EXPECT_FALSE(CommentStartsBefore(context, "(A", 1));
  context.SetFileType(FileTypeAptCl);
  EXPECT_FALSE(CommentStartsBefore(context, "G0 (A) T5", 8));
  // The on-line test looks back to the line start only, whatever the type.
  EXPECT_TRUE(CommentStartsBeforeOnLine(context, "X1\r\nY1 (A T5", 10));
  // A comment opened on the line before the line break is not seen.
  EXPECT_FALSE(CommentStartsBeforeOnLine(context, "X1 (\r\nY1 T5", 10));
  EXPECT_FALSE(CommentStartsBeforeOnLine(context, "X1\r\n(A) T5", 9));
  // A '(' that opens the line and is never closed counts.
  EXPECT_TRUE(CommentStartsBeforeOnLine(context, "X1\r\n(A T5", 8));
  EXPECT_TRUE(FirstNonBlankIsOneOf("   ;A", ";"));
  EXPECT_FALSE(FirstNonBlankIsOneOf("  X;", ";"));
  EXPECT_TRUE(FirstNonBlankIsOneOf(" X", " "));
}

}  // namespace
}  // namespace corvelle
