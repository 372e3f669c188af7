// Renumbering reaches the highest number its digits can hold and only then
// starts again at the starting number: a number equal to the highest is
// written, the one after it wraps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/engines/resequence.h"

namespace corvelle {
namespace {

TEST(ResequenceHighestNumber, TheHighestNumberIsWrittenBeforeTheWrap) {
  const struct Row {
    const char* what;
    int digits, start, increment;
    std::vector<std::string> numbers;  // of four blocks
  } rows[] = {
      {"two digits reach 99", 2, 97, 1, {"N97", "N98", "N99", "N97"}},
      {"one digit reaches 9", 1, 7, 1, {"N7", "N8", "N9", "N7"}},
      {"a step past the highest wraps", 2, 90, 5, {"N90", "N95", "N90", "N95"}},
      {"three digits in steps landing on 999", 3, 993, 3, {"N993", "N996", "N999", "N993"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResequenceOptions o;
    o.digits = row.digits;
    o.startNumber = row.start;
    o.increment = row.increment;
    o.startAtBlock = 1;
    o.blankAfter = true;
    std::string text, expected;
    for (const std::string& n : row.numbers) {
      text += "G1 X1\r\n";
      expected += n + " G1 X1\r\n";
    }
    std::string out;
    ASSERT_TRUE(ResequenceText(text, o, NcContext("("), out));
    EXPECT_EQ(out, expected);
  }
}

}  // namespace
}  // namespace corvelle
