#pragma once
// The texts of the Insert ASCII Character list and the rows of the hex view.
#include <string>
#include <string_view>
#include <vector>

namespace corvelle {

// The list entry of character code 1..255: two upper-case hex digits, a
// blank, three decimal digits, two blanks, then the control-code name (three
// characters) for 1..31, the character itself for 32..126 and 161..255, and
// nothing for 127..160. Code 9 reads "09 009  HT ", code 65 "41 065  A".
std::string AsciiListEntry(int code);

// The 255 entries in code order: entry i stands for code i + 1.
std::vector<std::string> AsciiListEntries();

// The three rows of the hex view for one line: the first and the second hex
// digit of every character's code, and the characters with every control
// character (codes 0 to 31 and 127) shown as '|'.
struct HexRows {
  std::string high;
  std::string low;
  std::string chars;
};
HexRows HexRowsOf(std::string_view line);

}  // namespace corvelle
