#include "editing/engines/end_of_block.h"

#include <gtest/gtest.h>

#include <string>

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
      // Close to the end of the text: still broken.
      {EobMode::BreakAfter, "A;BC", "A;\r\nBC"},
      // Already at a line end, whatever its form.
      {EobMode::BreakAfter, "A;\r\nB;\r\nC", "A;\r\nB;\r\nC"},
      {EobMode::BreakAfter, "", ""},
      {EobMode::Add, "", ";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Eob(c.in, c.mode), c.out);
  }
}

TEST(EndOfBlock, BreakAfterEachCharacterNearLineEndsAndTheTextEnd) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The end-of-block character is '3' here, as in programs that use a digit.
  const Case cases[] = {
      // A LF two places on is no line break behind the character.
      {"38\nY", "3\r\n8\nY"},
      {"38\rY", "3\r\n8\rY"},
      // A line break right behind it, in any form, is kept as it is.
      {"A3\nB", "A3\nB"},
      {"A3\rB", "A3\rB"},
      {"A3\r\nB", "A3\r\nB"},
      // Among the last characters of the text.
      {"A3B", "A3\r\nB"},
      {"33", "3\r\n3"},
      {"A33B", "A3\r\n3\r\nB"},
      // The very last character has no block behind it.
      {"A3", "A3"},
      {"3", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Eob(c.in, EobMode::BreakAfter, '3'), c.out);
  }
}

TEST(EndOfBlock, BreakAfterOnEveryShortText) {
  // Every text of up to six characters over the end-of-block character, a
  // letter, CR and LF: taking the added CR LF pairs out gives the text back,
  // and every end-of-block character but a last one ends its line.
  const char alphabet[] = {';', 'A', '\r', '\n'};
  constexpr int kLongest = 6;
  for (int length = 0; length <= kLongest; ++length) {
    int count = 1;
    for (int i = 0; i < length; ++i) count *= 4;
    for (int code = 0; code < count; ++code) {
      std::string in;
      for (int i = 0, rest = code; i < length; ++i, rest /= 4) in += alphabet[rest % 4];
      const std::string out = Eob(in, EobMode::BreakAfter);
      SCOPED_TRACE(testing::PrintToString(in));
      for (std::size_t j = 0; j + 1 < out.size(); ++j) {
        if (out[j] == ';') {
          ASSERT_TRUE(out[j + 1] == '\r' || out[j + 1] == '\n');
        }
      }
      // Walk both texts: what the output has beyond the input may only be CR
      // LF pairs right behind an end-of-block character.
      std::size_t j = 0;
      for (std::size_t i = 0; i < in.size(); ++i, ++j) {
        if (j < out.size() && out[j] != in[i]) {
          ASSERT_TRUE(j > 0 && out[j - 1] == ';' && out.compare(j, 2, "\r\n") == 0);
          j += 2;
        }
        ASSERT_LT(j, out.size());
        ASSERT_EQ(out[j], in[i]);
      }
      ASSERT_EQ(j, out.size());
    }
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
