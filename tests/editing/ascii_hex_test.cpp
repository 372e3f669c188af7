/*
 * Checks the ASCII list, which has one entry for each code from 1 to 255 giving the code in hex
 * and decimal and then the character or its control name. Also checks the hex rows that place each
 * character's high and low hex digit under it.
 */
#include "editing/engines/ascii_hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle {
namespace {

TEST(AsciiList, EntriesAndTexts) {
  const std::vector<std::string> entries = AsciiListEntries();
  ASSERT_EQ(entries.size(), 255u);
  struct Case {
    int code;
    std::string text;
  };
  const std::vector<Case> cases = {
      {1, "01 001  SOH"},  {9, "09 009  HT "}, {10, "0A 010  LF "},   {27, "1B 027  ESC"},
      {31, "1F 031  US "}, {32, "20 032   "},  {65, "41 065  A"},     {126, "7E 126  ~"},
      {127, "7F 127  "},   {160, "A0 160  "},  {161, "A1 161  \xA1"}, {255, "FF 255  \xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(entries[static_cast<std::size_t>(c.code - 1)], c.text);
  }
}

TEST(HexRows, Table) {
  struct Case {
    std::string line;
    std::string high, low, chars;
  };
  // 'G' is 0x47, so it puts 4 in the high row and 7 in the low row; a tab and 0x7F both show as
  // '|' in the character row.
  const std::vector<Case> cases = {
      {"G1 X5", "43253", "71085", "G1 X5"},
      {"G1\tX", "4305", "7198", "G1|X"},
      {std::string("\x7F\xB0", 2), "7B", "F0", "|\xB0"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const HexRows rows = HexRowsOf(c.line);
    EXPECT_EQ(rows.high, c.high);
    EXPECT_EQ(rows.low, c.low);
    EXPECT_EQ(rows.chars, c.chars);
  }
}

}  // namespace
}  // namespace corvelle
