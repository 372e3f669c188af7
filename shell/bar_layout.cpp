/*
 * Turns a tool bar's placement into the comma-separated position text and back, decides which of
 * two bars comes first in a shared row, and packs the bars' hidden items into a 32-bit mask.
 * Formatting and parsing use the same five-field order, with a first field of 0 marking a floating
 * bar.
 */
#include "shell/bar_layout.h"

#include <algorithm>
#include <charconv>

namespace corvelle {
namespace {

constexpr int kMinimumDockedTop = 23;

// from_chars must consume the whole field, so "12x", " 12" and an empty field between two commas
// all fail; a leading minus is accepted.
bool ParseField(std::string_view field, int* value) {
  if (field.empty()) return false;
  const char* first = field.data();
  const char* last = first + field.size();
  const auto [end, error] = std::from_chars(first, last, *value);
  return error == std::errc() && end == last;
}

bool IsSkipped(const std::vector<int>& skipped, int item) {
  return std::find(skipped.begin(), skipped.end(), item) != skipped.end();
}

}  // namespace

std::string FormatBarPosition(const BarPlacement& p) {
  auto join = [](std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
      if (!out.empty()) out += ',';
      out += std::to_string(v);
    }
    return out;
  };
  // Floating fields go out as left, top, height, width, the order ParseBarPosition reads them back
  // in.
  if (p.floating) return join({0, p.floatLeft, p.floatTop, p.floatHeight, p.floatWidth});
  // A top of 5 is written as 23 and a row of 0 as 1, so the text never carries those values,
  // although ParseBarPosition would accept them.
  return join({p.side, p.left, std::max(p.top, kMinimumDockedTop), std::max(p.row, 1),
               p.firstInRow ? 1 : 0});
}

bool ParseBarPosition(std::string_view text, BarPlacement* placement) {
  int fields[5];
  int n = 0;
  while (true) {
    const size_t comma = text.find(',');
    // A sixth field fails here before it is parsed, e.g. "2,0,23,1,1,9", and so does any
    // unreadable field.
    if (n == 5 || !ParseField(text.substr(0, comma), &fields[n])) return false;
    ++n;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // Fewer than five fields, such as "2,0,23", or a side outside 0 to 4, also reject; *placement is
  // left untouched on every failure.
  if (n != 5 || fields[0] < 0 || fields[0] > 4) return false;
  BarPlacement p;
  if (fields[0] == 0) {
    p.floating = true;
    p.floatLeft = fields[1];
    p.floatTop = fields[2];
    p.floatHeight = fields[3];
    p.floatWidth = fields[4];
  } else {
    p.side = fields[0];
    p.left = fields[1];
    p.top = fields[2];
    p.row = fields[3];
    p.firstInRow = fields[4] != 0;
  }
  *placement = p;
  return true;
}

bool ShareRow(const BarPlacement& a, const BarPlacement& b) {
  return !a.floating && !b.floating && a.side == b.side && a.row == b.row;
}

bool FirstInRow(const BarPlacement& self, const BarPlacement& other, bool selfIsBar1) {
  if (!ShareRow(self, other)) return true;
  // With both bars at left 0 in row 1 of side 2, bar 1 is first and bar 2 is not, so exactly one
  // bar of a shared row is first.
  return self.left < other.left || (self.left == other.left && selfIsBar1);
}

uint32_t HiddenItemsMask(const std::vector<bool>& hidden, const std::vector<int>& skipped) {
  uint32_t mask = 0;
  // Only items 0 to 31 fit the mask; later items are neither recorded nor restored.
  for (size_t i = 0; i < hidden.size() && i < 32; ++i) {
    if (hidden[i] && !IsSkipped(skipped, static_cast<int>(i))) mask |= uint32_t{1} << i;
  }
  return mask;
}

ItemVisibility ItemVisibilityFromMask(uint32_t mask, int item, const std::vector<int>& skipped) {
  // A mask of 0 leaves every item as it is. Otherwise, with mask 0b100, item 2 is applied as
  // hidden and item 0 as visible.
  if (mask == 0 || item < 0 || item >= 32 || IsSkipped(skipped, item)) return {};
  return {true, (mask & (uint32_t{1} << item)) == 0};
}

}  // namespace corvelle
