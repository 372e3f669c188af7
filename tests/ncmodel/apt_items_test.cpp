/*
 * Checks how AptStatementItems splits an APT statement into items and how NextValue reads one item
 * as a number. ItemsOf calls Split, then copies each item out by index, so whole item lists can be
 * compared at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ncmodel/apt_statement_items.h"

namespace corvelle {
namespace {

std::vector<std::string> ItemsOf(std::string_view statement) {
  AptStatementItems items;
  items.Split(statement);
  std::vector<std::string> out;
  for (int i = 0; i < items.Count(); ++i) out.emplace_back(items[i]);
  return out;
}

TEST(AptItems, SplitsStatements) {
  using V = std::vector<std::string>;
  // Slashes, commas, blanks, tabs and parentheses separate items, and empty items between or after
  // commas are kept. Inside quotes, a doubled quote gives one quote, and parentheses and a slash
  // turn into blanks and a comma, as the PARTNO case shows. An unclosed quote runs to the end of
  // the statement, and a quote inside a word is kept as it is.
  const struct {
    std::string statement;
    V items;
  } cases[] = {
      {"GOTO/1,2,3", V{"GOTO", "1", "2", "3"}},
      {"GOTO / 1, 2, 3", V{"GOTO", "1", "2", "3"}},
      {"GOTO/1 2 3", V{"GOTO", "1", "2", "3"}},
      {"GOTO/1,,3", V{"GOTO", "1", "", "3"}},
      {"GOTO/1,2,", V{"GOTO", "1", "2", ""}},
      {"GOTO/1,2\t,3", V{"GOTO", "1", "2", "3"}},
      {"TLON,GOFWD/(CIRCLE/1,2,0,.5),ON,(LINE/0,0,0,1,1,0)",
       V{"TLON", "GOFWD", "CIRCLE", "1", "2", "0", ".5", "ON", "LINE", "0", "0", "0", "1", "1",
         "0"}},
      {"PARTNO \"A (B)/C\"", V{"PARTNO", "A  B ,C"}},
      {"X/\"say \"\"hi\"\"\",2", V{"X", "say \"hi\"", "2"}},
      {"X/\"open", V{"X", "open"}},
      {"X/a\"b", V{"X", "a\"b"}},
      {"X/\xE9t\xE9", V{"X", "\xE9t\xE9"}},
      {"()", V{}},
      {",", V{"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(ItemsOf(c.statement), c.items) << c.statement;
}

TEST(AptItems, NextValue) {
  AptStatementItems items;
  items.Split("SPINDL/1200,CCLW, -1.5E2 ,");
  double v = 7.0;
  std::string_view text;
  // NextValue returns 1 and sets v for a number, 2 and sets text for any other item, and 0 past
  // the last item.
  EXPECT_EQ(items.NextValue(0, v, text), 1);
  EXPECT_EQ(v, 1200.0);
  v = 7.0;
  EXPECT_EQ(items.NextValue(1, v, text), 2);
  EXPECT_EQ(text, "CCLW");
  EXPECT_EQ(v, 7.0);  // untouched unless a number was read
  EXPECT_EQ(items.NextValue(2, v, text), 1);
  EXPECT_EQ(v, -150.0);
  EXPECT_EQ(items.NextValue(3, v, text), 2);  // the empty item after the last comma
  EXPECT_EQ(items.NextValue(4, v, text), 0);

  const struct {
    const char* item;
    bool number;
  } numbers[] = {{"5", true},  {"-.5", true},    {"+2.", true}, {"1e3", true},   {"1,5", false},
                 {"A", false}, {"1.2.3", false}, {"-", false},  {"0x10", false}, {"", false}};
  // Each item is quoted, so the comma in 1,5 and the empty item stay single items. Only decimal
  // forms count as numbers, so 0x10 gives 2.
  for (const auto& n : numbers) {
    AptStatementItems one;
    one.Split(std::string("X/") + '"' + n.item + '"');
    EXPECT_EQ(one.NextValue(0, v), n.number ? 1 : 2) << n.item;
  }
}

}  // namespace
}  // namespace corvelle
