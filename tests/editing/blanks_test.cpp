#include "editing/engines/blanks.h"

#include <gtest/gtest.h>

#include <string>

namespace corvelle {
namespace {

std::string Blanks(std::string_view text, BlanksMode mode, std::string_view comments = "(") {
  std::string out;
  WriteBlanksText(text, comments, mode, out);
  return out;
}

std::string BlankLines(std::string_view text) {
  std::string out;
  WriteBlankLinesText(text, out);
  return out;
}

TEST(Blanks, InsertAndRemove) {
  struct Case {
    BlanksMode mode;
    std::string in;
    std::string out;
  };
  const BlanksMode I = BlanksMode::Insert;
  const BlanksMode R = BlanksMode::Remove;
  const Case cases[] = {
      {I, "N120X2.2Z5.0F50.", "N120 X2.2 Z5.0 F50."},
      {I, "M3S500", "M3 S500"},
      {I, "N120 X2.2", "N120  X2.2"},
      {I, "G1X1(MOVE X1)", "G1 X1(MOVE X1)"},
      {I, "#1=2", "#1=2"},
      // Every line starts afresh, and a comment ends with its line.
      {I, "G1X1(A1B\r\nX1Y2", "G1 X1(A1B\r\nX1 Y2"},
      {R, "N120 X2.2 Z5.0 F50.", "N120X2.2Z5.0F50."},
      {R, "G1 X1 (A B)", "G1X1(A B)"},
      {R, "G1\tX1 ", "G1\tX1"},
      {R, "X1 (A B)\r\nY 2", "X1(A B)\r\nY2"},
      // Words after a closed comment are words: their blanks go, and get
      // put in, as anywhere.
      {R, "X1 (A B) Y 2", "X1(A B)Y2"},
      {I, "(A B)X1Y2", "(A B)X1 Y2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Blanks(c.in, c.mode), c.out);
  }
  // A ';' comment runs on past a ')'.
  EXPECT_EQ(Blanks("X1 ;A) Y 2", R, "(;"), "X1;A) Y 2");
  // With no comment-start characters, nothing is a comment.
  EXPECT_EQ(Blanks("G1 X1 (A B)", R, ""), "G1X1(AB)");
}

TEST(Blanks, BlankLines) {
  EXPECT_EQ(BlankLines("A\r\n\r\n  \r\nB"), "A\r\nB");
  EXPECT_EQ(BlankLines("A\r\n\t\r\nB\r\n"), "A\r\nB\r\n");
  EXPECT_EQ(BlankLines(" \r\n"), "");
  const std::string longLine(5000, 'X');
  EXPECT_EQ(BlankLines(longLine + "\r\n\r\n" + longLine), longLine + "\r\n" + longLine);
}

}  // namespace
}  // namespace corvelle
