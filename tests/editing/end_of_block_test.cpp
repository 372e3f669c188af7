#include <gtest/gtest.h>

#include <string>

#include "editing/engines/end_of_block.h"

namespace corvelle {
namespace {

std::string Eob(std::string_view text, EobMode mode, char eob = ';') {
  std::string out;
  RunEndOfBlockCommand(text, eob, mode, out);
  return out;
}

TEST(EndOfBlock, Table) {
  struct Case {
    EobMode mode;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {EobMode::Add, "N10 G0 X1\r\nN20 X2", "N10 G0 X1;\r\nN20 X2;"},
      // Lines that have one already get no second one.
      {EobMode::Add, "N10 X1;\r\nN20 X2\r\n(NOTE;)", "N10 X1;\r\nN20 X2;\r\n(NOTE);"},
      // Empty lines get one too, and so does the empty last line.
      {EobMode::Add, "A\r\n\r\nB\r\n", "A;\r\n;\r\nB;\r\n;"},
      // A lone CR ends a line; the character after it is kept.
      {EobMode::Add, "A\rB", "A;\r\nB;"},
      {EobMode::Remove, "N10 G0 X1;\r\nN20 (A;B) X2;", "N10 G0 X1\r\nN20 (AB) X2"},
      {EobMode::BreakAfter, "N10 X1;N20 X2;N30 X3;", "N10 X1;\r\nN20 X2;\r\nN30 X3;"},
      // Two characters after it: too close to the end.
      {EobMode::BreakAfter, "A;BC", "A;BC"},
      // Already at a line end.
      {EobMode::BreakAfter, "A;\r\nB;\r\nC", "A;\r\nB;\r\nC"},
      {EobMode::BreakAfter, "", ""},
      {EobMode::Add, "", ";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Eob(c.in, c.mode), c.out);
  }
}

TEST(EndOfBlock, AddThenRemoveGivesTheLinesBack) {
  const std::string text = "N10 G0 X1\r\nN20 X2";
  EXPECT_EQ(Eob(Eob(text, EobMode::Add), EobMode::Remove), text);
}

TEST(EndOfBlock, LongLinesAreWhole) {
  const std::string line(10000, 'X');
  EXPECT_EQ(Eob(line + "\r\n" + line, EobMode::Add), line + ";\r\n" + line + ";");
}

TEST(EndOfBlock, NoCharacterCopiesTheText) {
  EXPECT_EQ(Eob("A;B\r\nC", EobMode::Add, '\0'), "A;B\r\nC");
  EXPECT_EQ(Eob("A;B\r\nC", EobMode::Remove, '\0'), "A;B\r\nC");
}

}  // namespace
}  // namespace corvelle
