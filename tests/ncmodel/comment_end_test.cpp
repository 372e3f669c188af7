// Where a comment ends: the one rule every part that looks at a block reads
// it by, and the tokenizer's words agree with it.
#include "ncmodel/comment_end.h"

#include <gtest/gtest.h>

#include <string>

#include "ncmodel/nc_context.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {
namespace {

bool IsStart(char c) { return c == '(' || c == ';'; }

TEST(CommentEnd, WhereEachCommentEnds) {
  const struct Row {
    const char* block;
    std::size_t start;
    std::size_t end;    // npos: the end of the block
    const char* words;  // the letters the tokenizer reads, in order
  } rows[] = {
      {"G1 X20 (FIRST CUT) Y10", 7, 18, "GX(Y"},
      {"N10 (ROUGH) T3 M6", 4, 11, "N(TM"},
      {"G1 X1 (A)", 6, std::string::npos, "GX("},
      {"G1 X1 (A) \t ", 6, std::string::npos, "GX("},
      {"G1 X1 (NEVER CLOSED Y2", 6, std::string::npos, "GX("},
      // A ';' comment runs to the end, whatever ')' stands in it.
      {"G1 X1 ;A) Y2", 6, std::string::npos, "GX;"},
      // The first ')' closes: a '(' inside starts nothing.
      {"(A (B) C) X1", 0, 6, "(C)X"},
      {"(A;B) X1", 0, 5, "(X"},
  };
  const NcContext context("(;");
  ParsedBlockRecord words;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.block);
    const std::string_view block = r.block;
    const std::size_t end = r.end == std::string::npos ? block.size() : r.end;
    EXPECT_EQ(CommentEnd(block, r.start), end);
    // Inside the comment and just past it.
    EXPECT_TRUE(CommentRunsOnTo(block, r.start + 1, IsStart));
    EXPECT_EQ(CommentAround(block, r.start, IsStart).End, end);
    if (end < block.size()) {
      EXPECT_FALSE(CommentRunsOnTo(block, end, IsStart));
    }
    ParseBlockWords(block, 0, context, words);
    std::string letters;
    for (int k = 1; k <= words.WordCount; ++k) letters += static_cast<char>(words.WordLetter[k]);
    EXPECT_EQ(letters, r.words);
  }
}

TEST(CommentEnd, LettersOutsideComments) {
  const std::string_view block = "G0 X1 (CUT) T4 M6 ;T5";
  const auto isT = [](char c) { return c == 'T'; };
  EXPECT_EQ(FindOutsideComments(block, IsStart, isT), 12u);
  EXPECT_EQ(FindOutsideComments(block, IsStart, isT, 13), std::string_view::npos);
  EXPECT_EQ(CommentAround(block, 9, IsStart).Start, 6u);
  EXPECT_EQ(CommentAround(block, 12, IsStart).Start, std::string_view::npos);
  EXPECT_EQ(CommentAround(block, 20, IsStart).Start, 18u);
  // Past the end of the block: only a comment that runs to its end.
  EXPECT_TRUE(CommentRunsOnTo(block, 40, IsStart));
  EXPECT_FALSE(CommentRunsOnTo("G0 (A) X1", 40, IsStart));
}

}  // namespace
}  // namespace corvelle
