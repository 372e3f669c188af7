/*
 * Tests FindAddressWord, which looks for NC address words by letter and numeric value in a
 * LinesEditor and selects the hit, and InsideCommentAt, which tells whether a column of a line
 * lies within a comment. The table test runs each case from a set caret and checks the returned
 * line, the selected text and its start, with the caret left at the selection end. Further tests
 * cover a miss, which moves the caret to the top line of the view, and repeated searches that
 * continue from the previous hit.
 */
#include "editing/engines/find_address_word.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/engines/find_editor.h"

namespace corvelle {
namespace {

// Lines and columns count from 1; expected is the hit line or kFindNotFound or kFindNotWords, and
// the selection and its start are checked only when the result is above 0.
struct WordSearchCase {
  std::string name;
  std::string text;  // lines joined by CR LF
  TextPos caret;
  std::string search;
  bool up = false;
  bool ignoreComments = false;
  bool noWrap = false;
  int expected;           // line, or kFindNotFound / kFindNotWords
  std::string selection;  // the selected text after a hit
  TextPos selectionStart{};
};

// A word matches when its letter matches in either case and its value equals the searched one, so
// X10., X010.000 and X+10 match X10 while X100 and X1 do not; a search text that is not
// letter-and-value words gives kFindNotWords.
TEST(FindAddressWord, Table) {
  // clang-format off
  const std::vector<WordSearchCase> cases = {
      // name, text, caret, search, up, ignore comments, no wrap, result, selection, its start
      {"plain", "G0 Z5\r\nG1 X10 Y2", {1, 1}, "X10", false, false, false, 2, "X10", {2, 4}},
      {"trailing point", "G1 X10.", {1, 1}, "X10", false, false, false, 1, "X10.", {1, 4}},
      {"leading zeros", "G1 X010.000", {1, 1}, "X10", false, false, false, 1, "X010.000", {1, 4}},
      {"plus sign", "G1 X+10", {1, 1}, "X10", false, false, false, 1, "X+10", {1, 4}},
      {"lower case", "g1 x10", {1, 1}, "X10", false, false, false, 1, "x10", {1, 4}},
      {"search text lower case", "G1 X10", {1, 1}, "x10.0", false, false, false, 1, "X10", {1, 4}},
      {"longer number", "G1 X100", {1, 1}, "X10", false, false, false, kFindNotFound, ""},
      {"shorter number", "G1 X1", {1, 1}, "X10", false, false, false, kFindNotFound, ""},
      {"other letter", "G1 Y10", {1, 1}, "X10", false, false, false, kFindNotFound, ""},
      {"negative", "X10\r\nX-10", {1, 4}, "X-10", false, false, false, 2, "X-10", {2, 1}},
      // The hit line is tokenized from the hit on; the last matching word wins.
      {"second on the line from above", "N5\r\nX10 Y1 X10", {1, 1}, "X10", false, false, false, 2, "X10", {2, 8}},
      {"several words select the line", "N10\r\nN20 G1 X10 Y5", {1, 1}, "G1 X10", false, false, false, 2, "N20 G1 X10 Y5", {2, 1}},
      {"several words on different lines", "G1 Y5\r\nX10", {1, 1}, "G1 X10", false, false, false, kFindNotFound, ""},
      {"comment skipped", "(MOVE X10) G1 X5", {1, 1}, "X10", false, true, false, kFindNotFound, ""},
      {"comment read when not skipped", "(MOVE X10) G1 X5", {1, 1}, "X10", false, false, false, 1, "X10", {1, 7}},
      {"after a closed comment", "G0 (A) X10", {1, 1}, "X10", false, true, false, 1, "X10", {1, 8}},
      {"not words: no numbers", "X10", {1, 1}, "HELLO", false, false, false, kFindNotWords, ""},
      {"not words: word without value", "X10 Y5", {1, 1}, "X10 Y", false, false, false, kFindNotWords, ""},
      {"not words: single letter", "T1", {1, 1}, "T", false, false, false, kFindNotWords, ""},
      {"not words: leading number", "X10", {1, 1}, "10", false, false, false, kFindNotWords, ""},
      {"not words: empty", "X10", {1, 1}, "", false, false, false, kFindNotWords, ""},
      // Up from the end of the line: its own X10 was passed already.
      {"up skips the caret line's word", "X10 A1\r\nG1 X10 Y5", {2, 10}, "X10", true, false, false, 1, "X10", {1, 1}},
      {"up finds the word in front of the caret", "G1 X10 Y5 X20", {1, 14}, "X10", true, false, false, 1, "X10", {1, 4}},
      // A word of value 0 at the hit is not a candidate either.
      {"up does not match the hit letter alone", "G1 X0\r\nG1 X1 Y2", {2, 10}, "X0", true, false, false, 1, "X0", {1, 4}},
      {"wraps to the start", "X10\r\nY1\r\nY2", {3, 1}, "X10", false, false, false, 1, "X10", {1, 1}},
      {"no wrap", "X10\r\nY1\r\nY2", {3, 1}, "X10", false, false, true, kFindNotFound, ""},
      {"up wraps to the end", "Y1\r\nY2\r\nX10", {1, 1}, "X10", true, false, false, 3, "X10", {3, 1}},
  };
  // clang-format on
  for (const WordSearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    LinesEditor editor(c.text);
    editor.SetCaret(c.caret);
    // Every case gets the same comment characters; ignoreComments decides whether text inside a
    // comment is searched.
    const int r = FindAddressWord(editor, c.search, c.up, c.noWrap, c.ignoreComments, FileTypeGCode,
                                  NcContext("(%;:@["));
    EXPECT_EQ(r, c.expected);
    if (r > 0) {
      EXPECT_EQ(editor.SelectedText(), c.selection);
      EXPECT_EQ(editor.SelectionStart(), c.selectionStart);
      // The caret ends behind the selection.
      EXPECT_EQ(editor.Caret(), editor.SelectionEnd());
    }
  }
}

TEST(FindAddressWord, NothingFoundLeavesCaretAtTopLineOfView) {
  LinesEditor editor("X1\r\nX2\r\nX3\r\nX4");
  editor.SetTopLine(2);
  editor.Select({3, 1}, {3, 3});
  EXPECT_EQ(FindAddressWord(editor, "X10", false, false, false, FileTypeGCode, NcContext()),
            kFindNotFound);
  EXPECT_EQ(editor.Caret(), (TextPos{2, 1}));
  EXPECT_FALSE(editor.HasSelection());
}

TEST(FindAddressWord, RepeatedSearchWalksThroughTheMatches) {
  LinesEditor editor("X10 Y1\r\nG0 X10.\r\nX20\r\nx010");
  std::vector<int> lines;
  for (int i = 0; i < 4; ++i)
    lines.push_back(FindAddressWord(editor, "X10", false, true, false, FileTypeGCode, NcContext()));
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 4, kFindNotFound}));
}

// Columns count from 1 and the comment characters are ( and ;. A ( comment ends at ), a ; comment
// runs to the line end, and the text and APT/CL file types give false for a line that is a comment
// in G code.
TEST(InsideCommentAt, Table) {
  struct Case {
    std::string line;
    int column;
    int fileType;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"(MOVE X10) G1", 7, FileTypeGCode, true},
      {"G0 (A) X10", 8, FileTypeGCode, false},
      {"G0 X10", 4, FileTypeGCode, false},
      {"G0 ; X10", 6, FileTypeGCode, true},
      {"(X10", 1, FileTypeGCode, false},  // the comment start itself is not inside
      // Comments end where the engines end them: a ';' comment runs to the
      // end of the line, whatever ')' stands in it.
      {"G0 ; A) X10", 9, FileTypeGCode, true},
      {"(A) X10 (B", 5, FileTypeGCode, false},
      {"(A) X10 (B", 10, FileTypeGCode, true},
      {"L X+10 ; X10", 10, FileTypeConversational, true},
      {"L X+10 ; X10", 3, FileTypeConversational, false},
      {"(X10)", 2, FileTypeText, false},
      {"(X10)", 2, FileTypeAptCl, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " @" + std::to_string(c.column));
    EXPECT_EQ(InsideCommentAt("(;", c.line, c.column, c.fileType), c.expected);
  }
}

}  // namespace
}  // namespace corvelle
