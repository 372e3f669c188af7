#pragma once
// Field-by-field comparison of two tokenizer records, for the tests that
// hold one reading of a block against another.
#include <gtest/gtest.h>

#include <cmath>

#include "ncmodel/parse_block_words.h"

namespace corvelle {

// Compares every field the reading fills, in slots 1 to `lastSlot` (the
// words of `got` when -1); values bit for bit, so that a "-0" keeps its
// sign as a full conversion gives it.
inline void ExpectSameRecord(const ParsedBlockRecord& got, const ParsedBlockRecord& want,
                             int lastSlot = -1) {
  ASSERT_EQ(got.WordCount, want.WordCount);
  ASSERT_EQ(got.BlockLength, want.BlockLength);
  const int last = lastSlot < 0 ? got.WordCount : lastSlot;
  for (int s = 1; s <= last; ++s) {
    ASSERT_EQ(got.WordLetter[s], want.WordLetter[s]) << s;
    ASSERT_EQ(got.WordOffset[s], want.WordOffset[s]) << s;
    ASSERT_EQ(got.WordFlags[s], want.WordFlags[s]) << s;
    ASSERT_STREQ(got.WordText[s], want.WordText[s]) << s;
    ASSERT_EQ(got.WordValue[s], want.WordValue[s]) << s;
    ASSERT_EQ(std::signbit(got.WordValue[s]), std::signbit(want.WordValue[s])) << s;
  }
  ASSERT_EQ(got.SequenceFlag, want.SequenceFlag);
  ASSERT_EQ(got.BlockDeleteFlag, want.BlockDeleteFlag);
  ASSERT_EQ(got.CommentFlag, want.CommentFlag);
  ASSERT_STREQ(got.CommentText, want.CommentText);
}

}  // namespace corvelle
