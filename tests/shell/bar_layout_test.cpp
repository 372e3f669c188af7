/*
 * Checks the text that stores a bar's place. A docked bar writes side, left, top, row and a 0/1
 * first-in-row flag, and a floating bar writes 0, left, top, height and width. Parsing reads the
 * same fields back and refuses damaged text. The tests also cover which bar leads a shared row and
 * the hidden-items mask.
 */
#include "shell/bar_layout.h"

#include <gtest/gtest.h>

using namespace corvelle;

namespace {

// Sets only the docked fields, so the floating fields keep the values of a fresh BarPlacement.
BarPlacement Docked(int side, int left, int top, int row, bool first = true) {
  BarPlacement p;
  p.side = side;
  p.left = left;
  p.top = top;
  p.row = row;
  p.firstInRow = first;
  return p;
}

}  // namespace

// The expected texts show a top below 23 raised to 23 and row 0 raised to 1, while a top of 30 and
// row 2 pass through unchanged.
TEST(BarLayout, PositionTextsClampTopAndRow) {
  const struct {
    BarPlacement placement;
    const char* text;
  } cases[] = {
      {Docked(2, 0, 0, 0), "2,0,23,1,1"},
      {Docked(2, 140, 30, 2, false), "2,140,30,2,0"},
      {Docked(1, 0, 22, 1), "1,0,23,1,1"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatBarPosition(c.placement), c.text);
  BarPlacement floating;
  floating.floating = true;
  floating.floatLeft = 100;
  floating.floatTop = 200;
  floating.floatWidth = 300;
  floating.floatHeight = 40;
  // In the floating text, height comes before width.
  EXPECT_EQ(FormatBarPosition(floating), "0,100,200,40,300");
}

TEST(BarLayout, ParseReadsBackWhatWasWritten) {
  BarPlacement p;
  ASSERT_TRUE(ParseBarPosition("0,100,200,40,300", &p));
  EXPECT_TRUE(p.floating);
  EXPECT_EQ(p.floatHeight, 40);
  EXPECT_EQ(p.floatWidth, 300);
  ASSERT_TRUE(ParseBarPosition("4,12,23,2,0", &p));
  EXPECT_FALSE(p.floating);
  EXPECT_EQ(p.side, 4);
  EXPECT_EQ(p.left, 12);
  EXPECT_EQ(p.row, 2);
  EXPECT_FALSE(p.firstInRow);
}

TEST(BarLayout, DamagedPositionTextsAreRefused) {
  for (const char* text : {"", "2,0,23,1", "2,0,23,1,1,5", "2,x,23,1,1", "5,0,23,1,1", "2,,23,1,1",
                           "2,0,23,1,1,", " 2,0,23,1,1"}) {
    // Side 3 is set first so the test can see that a refused parse leaves the placement untouched.
    BarPlacement p = Docked(3, 7, 7, 7);
    EXPECT_FALSE(ParseBarPosition(text, &p)) << text;
    EXPECT_EQ(p.side, 3) << "left unchanged: " << text;
  }
}

TEST(BarLayout, FirstInRowIsTheLeftmostOfASharedRow) {
  const BarPlacement left = Docked(2, 0, 23, 1), right = Docked(2, 300, 23, 1);
  EXPECT_TRUE(FirstInRow(left, right, false));
  EXPECT_FALSE(FirstInRow(right, left, true));
  EXPECT_TRUE(FirstInRow(left, left, true));  // equal left: bar 1 first
  EXPECT_FALSE(FirstInRow(left, left, false));
  EXPECT_TRUE(FirstInRow(right, Docked(2, 0, 50, 2), true));   // another row
  EXPECT_TRUE(FirstInRow(right, Docked(4, 0, 23, 1), false));  // another side
}

TEST(BarLayout, HiddenMaskSkipsTheSendToButtons) {
  std::vector<bool> hidden(22, false);
  hidden[8] = true;
  hidden[15] = hidden[16] = true;
  // Bit n marks hidden item n unless n is in the skip list, so only item 8's bit is set here: 1 <<
  // 8 = 256.
  EXPECT_EQ(HiddenItemsMask(hidden, {15, 16}), 256u);
  EXPECT_FALSE(ItemVisibilityFromMask(0, 8, {}).apply);  // 0 changes nothing
  EXPECT_FALSE(ItemVisibilityFromMask(256 | (1u << 15), 15, {15, 16}).apply);
  const ItemVisibility undo = ItemVisibilityFromMask(256, 8, {15, 16});
  EXPECT_TRUE(undo.apply && !undo.visible);
  const ItemVisibility other = ItemVisibilityFromMask(256, 3, {15, 16});
  EXPECT_TRUE(other.apply && other.visible);
}
