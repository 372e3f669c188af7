#include "editing/engines/remove_comments.h"

#include <gtest/gtest.h>

#include <string>

namespace corvelle {
namespace {

constexpr int kBoth = RemoveEmbeddedComments | RemoveCommentBlocks;

std::string Remove(std::string_view text, int flags, LineRange lines = LineRange(),
                   std::string chars = "(;:") {
  RemoveCommentsOptions o;
  o.flags = flags;
  o.commentChars = chars;
  o.lines = lines;
  std::string out;
  EXPECT_TRUE(RemoveCommentsText(text, o, out));
  return out;
}

TEST(RemoveComments, Table) {
  struct Case {
    int flags;
    std::string in;
    std::string out;
  };
  const int C = ConversationalProgram;
  const Case cases[] = {
      {kBoth, "N10 (CONTOUR)\r\nG0 X1", "G0 X1\r\n"},
      {kBoth, "G4 P1.0 (DELAY)", "G4 P1.0 \r\n"},
      {kBoth, "G1 X1 ;FAST", "G1 X1 \r\n"},
      {RemoveEmbeddedComments, "(CONTOUR)\r\nX1", "\r\nX1\r\n"},
      {kBoth, "X1)", "X1)\r\n"},
      {kBoth, "(A (B) C) X1", " C) X1\r\n"},
      {kBoth | TabStartsComment, "G1 X1\ttool 3\r\nX2", "G1 X1\r\nX2\r\n"},
      {kBoth, "G1 X1\ttool 3", "G1 X1\ttool 3\r\n"},
      // Lines without an address word are comment blocks too.
      {RemoveCommentBlocks, "\r\n   \r\nN100\r\nX1 (A)", "X1 (A)\r\n"},
      {kBoth | C, "5 L X+10 ;APPROACH", "5 L X+10 \r\n"},
      {kBoth | C, "6 ;RETRACT\r\n\r\n7 L (A) X1", "\r\n7 L (A) X1\r\n"},
      {0, "X1 (A)", "X1 (A)\r\n"},
      {kBoth, "X1 (A)\r\n", "X1 \r\n"},
      // A ';' comment runs to the end of the line, a ')' in it closes
      // nothing: what follows stays comment and goes with it, not words.
      {kBoth, "G1 X1 ;NOTE (A) Y2", "G1 X1 \r\n"},
      {kBoth, "G1 X1 (A) Y2 ;B) Z3", "G1 X1  Y2 \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Remove(c.in, c.flags), c.out);
  }
}

TEST(RemoveComments, ProgramFrameLinesStay) {
  // Tape markers, program numbers and the end-of-file character hold no
  // address word and ':' starts comments by default, yet a control needs them.
  const std::string program =
      "%\r\n:0097\r\nO1234 (PART)\r\n(ROUGH)\r\nG0 X1 (A)\r\n M30\r\n % \r\n\x1A";
  EXPECT_EQ(Remove(program, kBoth),
            "%\r\n:0097\r\nO1234 (PART)\r\nG0 X1 \r\n M30\r\n % \r\n\x1A\r\n");
  EXPECT_EQ(Remove(program, RemoveCommentBlocks),
            "%\r\n:0097\r\nO1234 (PART)\r\nG0 X1 (A)\r\n M30\r\n % \r\n\x1A\r\n");
  // Look-alikes are ordinary comment blocks.
  EXPECT_EQ(Remove("%%\r\n:A1\r\nX1", kBoth), "X1\r\n");
}

TEST(RemoveComments, OnlyTheSelectedLines) {
  EXPECT_EQ(Remove("X1 (A)\r\n(B)\r\nX2 (C)\r\n(D)", kBoth, LineRange{2, 3}),
            "X1 (A)\r\nX2 \r\n(D)\r\n");
}

TEST(RemoveComments, TooShortTextIsLeftAlone) {
  std::string out;
  EXPECT_FALSE(RemoveCommentsText("(", RemoveCommentsOptions(), out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace corvelle
