#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvelle {

// Where one tool bar sits, in the form the bar layout values keep between
// runs ("1POS"/"2POS" under "\BarsEx1" of the settings key). A docked bar
// keeps its side (1 left, 2 top, 3 right, 4 bottom), its place inside the
// docking area, its row (from 1) and whether it comes first in that row; a
// floating bar keeps its frame's left and top and its client height and width.
struct BarPlacement {
  bool floating = false;
  int side = 2;
  int left = 0;
  int top = 0;
  int row = 1;
  bool firstInRow = true;
  int floatLeft = 0, floatTop = 0, floatHeight = 0, floatWidth = 0;
};

// The position text: "side,left,top,row,first" for a docked bar (a top below
// 23 is written as 23, a row of 0 as 1), "0,left,top,height,width" for a
// floating one.
std::string FormatBarPosition(const BarPlacement& placement);
// Reads a position text; false unless it holds exactly five decimal fields and
// a known side (the bar then keeps its place).
bool ParseBarPosition(std::string_view text, BarPlacement* placement);

// True when both bars are docked in the same row of the same side.
bool ShareRow(const BarPlacement& a, const BarPlacement& b);
// The first-in-row flag of `self`: when the two bars share a row, the leftmost
// one is first (on equal left, bar 1); a bar alone in its row is first.
bool FirstInRow(const BarPlacement& self, const BarPlacement& other, bool selfIsBar1);

// The hidden-items mask: bit i set when item i is hidden. Items listed in
// `skipped` are never recorded (their visibility is decided elsewhere).
uint32_t HiddenItemsMask(const std::vector<bool>& hidden, const std::vector<int>& skipped);
// What `mask` says of item i: `apply` is false when the item keeps its state
// (a mask of 0 changes nothing, and skipped items are never changed).
struct ItemVisibility {
  bool apply = false;
  bool visible = true;
};
ItemVisibility ItemVisibilityFromMask(uint32_t mask, int item, const std::vector<int>& skipped);

}  // namespace corvelle
