#include "editing/engines/delete_column.h"

#include <gtest/gtest.h>

#include <string>

namespace corvelle {
namespace {

std::string Delete(std::string_view text, int start, int end, LineRange lines = LineRange()) {
  std::string out;
  DeleteColumnOptions o;
  o.startColumn = start;
  o.endColumn = end;
  o.lines = lines;
  DeleteColumns(text, o, out);
  return out;
}

TEST(DeleteColumn, Table) {
  struct Case {
    std::string in;
    int start;
    int end;
    std::string out;
  };
  const Case cases[] = {
      {"N10 G01 X1", 1, 4, "G01 X1"},
      {"N10 G01 X1", 5, 2, "N01 X1"},  // the same as 2 to 5
      {"N10 G01 X1", 2, 5, "N01 X1"},
      {"ABCDEF", 3, 0, "ABDEF"},   // an empty end box: the start column only
      {"ABCDEF", 0, 4, "ABCDEF"},  // start 0 deletes nothing
      {"AB\r\nABCDEF", 5, 10, "AB\r\nABCD"},
      {"A\tB", 2, 0, "AB"},                      // a TAB is one column
      {"ABC\r\nABC\r\n", 1, 1, "BC\r\nBC\r\n"},  // no line break is gained or lost
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Delete(c.in, c.start, c.end), c.out);
  }
}

TEST(DeleteColumn, SelectedLinesOnly) {
  // Selection from line 2, column 3 to line 4, column 1.
  const std::string text = "1AB\r\n2AB\r\n3AB\r\n4AB\r\n5AB";
  EXPECT_EQ(Delete(text, 1, 1, SelectedLineRange(2, 3, 4, 1)), "1AB\r\nAB\r\nAB\r\n4AB\r\n5AB");
}

}  // namespace
}  // namespace corvelle
