#include "shell/ncdoc/change_search.h"

#include <gtest/gtest.h>

#include <string>

namespace corvelle::ncdoc {
namespace {

NcContext GCode(int toolNumber = -1) {
  NcContext c("(");
  c.SetFileType(FileTypeGCode);
  c.SetChangeNumber(kToolChange, toolNumber);
  return c;
}

// Line of the hit, or -1.
int FoundLine(const std::string& text, std::size_t caret, const NcContext& c, bool backwards,
              bool wrap = true, int kind = kToolChange) {
  const ChangeHit h = FindChangeWordIn(text, caret, c, kind, backwards, wrap);
  return h.Found ? LineOfPosition(text, h.Caret) : -1;
}

TEST(FindChangeWordIn, CandidatesAndAcceptance) {
  const struct {
    const char* name;
    std::string text;
    int toolNumber;
    int expected;
  } cases[] = {
      // Words after a closed comment are read, as every engine reads them: a
      // T inside the comment is passed over, not the line.
      {"a T in a comment before the change", "(T1 CHANGE) T1 M6\r\nG0 X0\r\nT2 M6", -1, 1},
      {"a comment after the sequence number", "G0 X0\r\nN10 (ROUGH) T3 M6", -1, 2},
      {"a T in a comment after a word", "G0 X0\r\nG0 X1 (CUT) T4 M6", -1, 2},
      {"a comment that runs to the end", "G0 X1 (CUT T4 M6\r\nT2", -1, 2},
      {"number 5 after a comment with T5", "G0 X0\r\nG0 (T5) T5 M6", 5, 2},
      {"T before a letter is no change", "TOOL\r\nT3 M6", -1, 2},
      {"T at the end of a line is no change", "G0 T\r\nT3", -1, 2},
      {"lower case matches the letter", "G0 X1\r\nt5 m6", -1, 2},
      {"a decimal point counts as a number", "G0\r\nT.5", -1, 2},
      {"number 5 passes over T50", "T50 M6\r\nT5 M6", 5, 2},
      {"number 5 matches lower case t5", "G0\r\nt5 M6", 5, 2},
      {"number 5 in a comment is skipped", "(T5)\r\nT5 M6", 5, 2},
      {"no change at all", "G0 X1\r\nG1 Y2", -1, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FoundLine(c.text, 0, GCode(c.toolNumber), false), c.expected) << c.name;
}

TEST(FindChangeWordIn, SelectsTheWordAndMovesOnWhenRepeated) {
  const std::string text = "T1 M6\r\nG0\r\nT22 M6\r\nG0\r\nT3";
  const NcContext c = GCode();
  ChangeHit h = FindChangeWordIn(text, 0, c, kToolChange, false, true);
  ASSERT_TRUE(h.Found);
  EXPECT_EQ(h.Anchor, 0u);
  EXPECT_EQ(h.Caret, 1u);
  h = FindChangeWordIn(text, h.Caret, c, kToolChange, false, true);
  EXPECT_EQ(LineOfPosition(text, h.Caret), 3);
  h = FindChangeWordIn(text, h.Caret, c, kToolChange, false, true);
  EXPECT_EQ(LineOfPosition(text, h.Caret), 5);
  // Past the last one the search goes on from the top.
  h = FindChangeWordIn(text, h.Caret, c, kToolChange, false, true);
  EXPECT_EQ(LineOfPosition(text, h.Caret), 1);
  // Backwards: caret before the word, so the next backward search passes it.
  h = FindChangeWordIn(text, text.size(), c, kToolChange, true, true);
  EXPECT_EQ(LineOfPosition(text, h.Caret), 5);
  h = FindChangeWordIn(text, h.Caret, c, kToolChange, true, true);
  EXPECT_EQ(LineOfPosition(text, h.Caret), 3);

  // With a number, the whole word is selected.
  h = FindChangeWordIn(text, 0, GCode(22), kToolChange, false, true);
  ASSERT_TRUE(h.Found);
  EXPECT_EQ(text.substr(h.Anchor, h.Caret - h.Anchor), "T22");
}

TEST(FindChangeWordIn, BackwardSearchWrapsToTheEndOfTheText) {
  const std::string text = "G0 X1\r\nG1 Y2\r\nT4 M6\r\nG1 X3";
  const std::size_t caret = 3;  // on line 1, before every tool change
  EXPECT_EQ(FoundLine(text, caret, GCode(), true), 3);
  EXPECT_EQ(FoundLine(text, caret, GCode(), true, false), -1);
  EXPECT_EQ(FoundLine(text, caret, GCode(4), true), 3);
}

TEST(FindChangeWordIn, ForwardSearchWrapsOnceToTheTop) {
  const std::string text = "T7 M6\r\nG0 X1\r\nG1 Y2";
  EXPECT_EQ(FoundLine(text, 8, GCode(), false), 1);
  EXPECT_EQ(FoundLine(text, 8, GCode(), false, false), -1);
  // A rejected candidate on the last line ends the first pass, and so does
  // a letter in a comment there.
  EXPECT_EQ(FoundLine("T7 M6\r\nG0 T", 8, GCode(), false), 1);
  EXPECT_EQ(FoundLine("T7 M6\r\nG0 (T1)", 8, GCode(), false), 1);
}

TEST(FindChangeWordIn, BackwardSearchPassesOverComments) {
  const std::string text = "T1 M6\r\nG0 X0 (T9) (T8\r\nG0 (CUT) T4 M6 (T7)";
  // From the end: the T7 and the T in "CUT" lie in comments, T4 is found.
  const ChangeHit h = FindChangeWordIn(text, text.size(), GCode(), kToolChange, true, true);
  ASSERT_TRUE(h.Found);
  EXPECT_EQ(text.substr(h.Caret, 2), "T4");
  // From before T4: line 2 holds only comments, so T1 is next.
  EXPECT_EQ(FoundLine(text, h.Caret, GCode(), true), 1);
}

TEST(FindChangeWordIn, FeedAndSpeedLetters) {
  const std::string text = "G1 X1\r\nG1 X2 F200\r\nS1200 M3";
  EXPECT_EQ(FoundLine(text, 0, GCode(), false, true, kFeedChange), 2);
  EXPECT_EQ(FoundLine(text, 0, GCode(), false, true, kSpeedChange), 3);
  NcContext none = GCode();
  none.SetChangeLetter(kFeedChange, 0);
  EXPECT_FALSE(FindChangeWordIn(text, 0, none, kFeedChange, false, true).Found);
}

TEST(FindConversationalChangeWordIn, AcceptsOnlyChangeBlocks) {
  NcContext c;
  c.SetFileType(FileTypeConversational);
  const std::string text =
      "0 BEGIN PGM P MM\r\n1 ; TOOL NOTE\r\n2 TOOL CALL 3 Z S2000\r\n3 L X+5 F200\r\n4 END PGM P "
      "MM";
  ChangeHit h = FindConversationalChangeWordIn(text, 0, c, kToolChange, false);
  ASSERT_TRUE(h.Found);
  EXPECT_EQ(LineOfPosition(text, h.Caret), 3);
  EXPECT_EQ(LineOfPosition(text, h.LastRejected), 2);
  h = FindConversationalChangeWordIn(text, 0, c, kFeedChange, false);
  ASSERT_TRUE(h.Found);
  EXPECT_EQ(LineOfPosition(text, h.Caret), 4);
  // Past the last tool call: nothing, and no wrap.
  h = FindConversationalChangeWordIn(text, text.find("3 L"), c, kToolChange, false);
  EXPECT_FALSE(h.Found);
  h = FindConversationalChangeWordIn(text, text.size(), c, kToolChange, true);
  ASSERT_TRUE(h.Found);
  EXPECT_EQ(LineOfPosition(text, h.Caret), 3);
}

}  // namespace
}  // namespace corvelle::ncdoc
