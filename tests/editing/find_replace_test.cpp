#include "editing/engines/find_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editing/engines/find_editor.h"

namespace corvelle {
namespace {

FindRequest Request(std::string find, std::string replace = {}) {
  FindRequest r;
  r.findText = std::move(find);
  r.replaceText = std::move(replace);
  r.context = NcContext("(%;:@[");
  return r;
}

TEST(FindNext, ChoosesWordOrCharacterSearch) {
  struct Case {
    std::string name;
    std::string text;
    std::string find;
    bool characterSearch;
    FindOutcome expected;
    std::string selection;
  };
  const std::vector<Case> cases = {
      {"word", "G1 X010.0", "X10", false, FindOutcome::FoundWord, "X010.0"},
      {"words", "N20 G1 X10 Y5", "G1 X10", false, FindOutcome::FoundWords, "N20 G1 X10 Y5"},
      {"no value: characters", "SAY HELLO", "HELLO", false, FindOutcome::FoundText, "HELLO"},
      {"word without value: characters", "X10 Y", "x10 y", false, FindOutcome::FoundText, "X10 Y"},
      {"single character: characters", "G1 T1", "T", false, FindOutcome::FoundText, "T"},
      {"character search asked", "G1 X010.0 X10", "X10", true, FindOutcome::FoundText, "X10"},
      {"word not found", "X100", "X10", false, FindOutcome::NotFound, ""},
      {"characters not found", "X100", "X11", true, FindOutcome::NotFound, ""},
      {"empty", "X100", "", false, FindOutcome::Nothing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinesEditor editor(c.text);
    FindRequest request = Request(c.find);
    request.characterSearch = c.characterSearch;
    EXPECT_EQ(FindNext(editor, request), c.expected);
    EXPECT_EQ(editor.SelectedText(), c.selection);
  }
}

TEST(FindText, SkipsHitsInsideComments) {
  LinesEditor editor("(DRILL) DRILL\r\n(DRILL)");
  FindRequest request = Request("drill");
  request.ignoreComments = true;
  ASSERT_TRUE(FindText(editor, request));
  EXPECT_EQ(editor.SelectionStart(), (TextPos{1, 9}));
  // Nothing after it outside a comment: the caret returns to where it was.
  EXPECT_FALSE(FindText(editor, request));
  EXPECT_EQ(editor.SelectionStart(), (TextPos{1, 9}));
  EXPECT_EQ(editor.SelectedText(), "DRILL");

  // A ')' in a ';' comment closes nothing: the DRILL after it is comment.
  LinesEditor semicolon("G0 ; (DRILL) DRILL\r\nDRILL");
  ASSERT_TRUE(FindText(semicolon, request));
  EXPECT_EQ(semicolon.SelectionStart(), (TextPos{2, 1}));
}

TEST(FindText, HitThatOpensACommentIsNotInsideIt) {
  // The test looks at the start of the hit, not at its end.
  LinesEditor editor("G0 (A)");
  FindRequest request = Request("G0 (");
  request.ignoreComments = true;
  EXPECT_TRUE(FindText(editor, request));
}

TEST(FindText, SearchesUpFromTheCaret) {
  LinesEditor editor("AB\r\nAB AB");
  editor.SetCaret({2, 3});
  FindRequest request = Request("ab");
  request.up = true;
  ASSERT_TRUE(FindText(editor, request));
  EXPECT_EQ(editor.SelectionStart(), (TextPos{2, 1}));
  EXPECT_EQ(editor.Caret(), (TextPos{2, 1}));
  ASSERT_TRUE(FindText(editor, request));
  EXPECT_EQ(editor.SelectionStart(), (TextPos{1, 1}));
  EXPECT_FALSE(FindText(editor, request));
}

TEST(ReplaceThenFind, ReplacesTheMatchAndFindsTheNext) {
  LinesEditor editor("X10 Y1\r\nG0 X10.");
  const FindRequest request = Request("X10", "X20");
  ASSERT_EQ(FindNext(editor, request), FindOutcome::FoundWord);
  const ReplaceStep step = ReplaceThenFind(editor, request);
  EXPECT_TRUE(step.replaced);
  EXPECT_EQ(step.outcome, FindOutcome::FoundWord);
  EXPECT_EQ(editor.Text(), "X20 Y1\r\nG0 X10.");
  EXPECT_EQ(editor.SelectionStart(), (TextPos{2, 4}));
}

TEST(ReplaceThenFind, SearchesFirstWhenTheSelectionIsNoLongerAMatch) {
  struct Case {
    std::string name;
    std::string find;
    TextPos anchor;
    TextPos caret;
    TextPos expectedHit;
  };
  // The user found X10, then clicked elsewhere or selected other text.
  const std::vector<Case> cases = {
      {"no selection", "X10", {1, 2}, {1, 2}, {2, 1}},
      {"other text selected", "X10", {1, 5}, {1, 7}, {2, 1}},
      {"part of the word selected", "X10", {1, 1}, {1, 3}, {2, 1}},
      {"characters: other text", "Y1", {1, 1}, {1, 3}, {1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinesEditor editor("X10 Y1\r\nX10");
    editor.Select(c.anchor, c.caret);
    const ReplaceStep step = ReplaceThenFind(editor, Request(c.find, "Q"));
    EXPECT_FALSE(step.replaced);
    EXPECT_EQ(editor.Text(), "X10 Y1\r\nX10");
    EXPECT_EQ(editor.SelectionStart(), c.expectedHit);
  }
}

TEST(ReplaceUsesWordPath, Table) {
  struct Case {
    std::string find;
    bool characterSearch;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"X10", false, true},     {"x-1.5", false, true},  {"X10", true, false},
      {"G1 X10", false, false}, {"HELLO", false, false}, {"#101", false, false},
      {"/1", false, false},     {"T", false, false},     {"10", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.find);
    FindRequest request = Request(c.find);
    request.characterSearch = c.characterSearch;
    EXPECT_EQ(ReplaceUsesWordPath(request), c.expected);
  }
}

TEST(ReplaceAll, Table) {
  struct Case {
    std::string name;
    std::string text;
    std::string find;
    std::string replace;
    bool fromHere;
    TextPos anchor;
    TextPos caret;
    bool up;
    bool ignoreComments;
    int expectedCount;
    std::string expectedText;
  };
  // clang-format off
  const std::vector<Case> cases = {
      // name, text, find, replace, from here, selection anchor and caret, up, ignore comments, count, result
      {"words from the start", "X10 X10.0\r\nY10 x010\r\nX100", "X10", "X20", false, {2, 3}, {2, 3}, false, false, 3, "X20 X20\r\nY10 X20\r\nX100"},
      {"words from the selected match", "X10\r\nX10\r\nX10", "X10", "X20", true, {2, 1}, {2, 4}, false, false, 2, "X10\r\nX20\r\nX20"},
      {"words from here, upward", "X10\r\nX10\r\nX10", "X10", "X20", true, {2, 1}, {2, 4}, true, false, 2, "X20\r\nX20\r\nX10"},
      {"from here without a match selected", "X10\r\nX10\r\nX10", "X10", "X20", true, {2, 2}, {2, 2}, false, false, 1, "X10\r\nX10\r\nX20"},
      {"no match", "X100\r\nY10", "X10", "X20", false, {1, 1}, {1, 1}, false, false, 0, "X100\r\nY10"},
      {"words skipping comments", "X10 (X10)\r\nX10", "X10", "X20", false, {1, 1}, {1, 1}, false, true, 2, "X20 (X10)\r\nX20"},
      // A multi-word text is replaced as characters, never line by line.
      {"several words", "N20 G1 X10 Y5\r\nN30 G1 X5", "G1 X10", "G1 X20", false, {1, 1}, {1, 1}, false, false, 1, "N20 G1 X20 Y5\r\nN30 G1 X5"},
      {"characters, case ignored", "abc ABC\r\nAbc", "ABC", "x", false, {1, 1}, {1, 1}, false, false, 3, "x x\r\nx"},
      {"replacement holds the find text", "AB AB", "AB", "ABAB", false, {1, 1}, {1, 1}, false, false, 2, "ABAB ABAB"},
      {"characters skipping comments", "DRILL (DRILL)\r\nDRILL", "DRILL", "BORE", false, {1, 1}, {1, 1}, false, true, 2, "BORE (DRILL)\r\nBORE"},
      {"characters from here, upward", "AB\r\nAB\r\nAB", "AB", "C", true, {2, 3}, {2, 3}, true, false, 2, "C\r\nC\r\nAB"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinesEditor editor(c.text);
    editor.SetTopLine(2);
    editor.Select(c.anchor, c.caret);
    FindRequest request = Request(c.find, c.replace);
    request.up = c.up;
    request.ignoreComments = c.ignoreComments;
    EXPECT_EQ(ReplaceAll(editor, request, c.fromHere), c.expectedCount);
    EXPECT_EQ(editor.Text(), c.expectedText);
    EXPECT_EQ(editor.Caret(), (TextPos{std::min(2, editor.LineCount()), 1}));
    EXPECT_FALSE(editor.HasSelection());
  }
}

}  // namespace
}  // namespace corvelle
