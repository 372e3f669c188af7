// Stored comma lists: separators, quotes, the empty last part, and bytes
// that must not stop the split (a NUL once made it loop for ever).
#include "platform/comma_text.h"

#include <gtest/gtest.h>

namespace corvelle::platform {
namespace {

using Parts = std::vector<std::string>;

TEST(CommaText, Splits) {
  struct Case {
    std::string text;
    Parts parts;
  } cases[] = {
      {"10,100,0,0", {"10", "100", "0", "0"}},
      {" 12 , 80 ", {"12", "80"}},
      {"a b,c", {"a", "b", "c"}},
      {"\"x, y\",\"say \"\"hi\"\"\"", {"x, y", "say \"hi\""}},
      {"1,", {"1", ""}},
      {"", {}},
      {std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}},
      {std::string("\0", 1), {std::string("\0", 1)}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommaText(c.text), c.parts) << c.text;
}

// Entries whose fields hold blanks: a part runs to the next comma.
TEST(CommaText, SplitsEntriesAtCommasOnly) {
  struct Case {
    std::string text;
    Parts parts;
  } cases[] = {
      {"Run Notepad,\"notepad.exe &fn\",Send to notepad,T",
       {"Run Notepad", "notepad.exe &fn", "Send to notepad", "T"}},
      {"  a b  , c ", {"a b", "c"}},
      {"\"q\"junk,next", {"q", "next"}},
      {"a,,b", {"a", "", "b"}},
      {"a, ", {"a", ""}},
      {"", {}},
      {std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitCommaText(c.text, CommaParts::RunToComma), c.parts) << c.text;
  // Stored lists still end a part at a blank, and a comma before trailing
  // blanks adds nothing.
  EXPECT_EQ(SplitCommaText("a, "), Parts{"a"});
}

}  // namespace
}  // namespace corvelle::platform
