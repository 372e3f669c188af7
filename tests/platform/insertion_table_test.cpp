#include "platform/insertion_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using corvelle::platform::InsertionTable;

namespace {

// The list as it always was: every insertion moves the later entries up.
// Entries past `visible` are never read, so they are dropped as they go.
struct VectorModel {
  explicit VectorModel(size_t visible) : visible(visible), entries(visible) {}
  void Insert(size_t position, const std::string& text) {
    if (position >= visible) return;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(position), text);
    entries.pop_back();
  }
  size_t visible;
  std::vector<std::string> entries;
};

TEST(InsertionTable, SmallCases) {
  struct Case {
    const char* name;
    std::vector<std::pair<size_t, std::string>> inserts;
    std::vector<std::string> expected;  // 4 visible places
  };
  const Case cases[] = {
      {"nothing inserted", {}, {"", "", "", ""}},
      {"in order", {{1, "a"}, {2, "b"}}, {"", "a", "b", ""}},
      {"a repeated position pushes the earlier text on", {{2, "x"}, {2, "y"}}, {"", "", "y", "x"}},
      {"out of order moves earlier texts up", {{3, "c"}, {1, "a"}}, {"", "a", "", ""}},
      {"pushed past the last slot is gone", {{3, "z"}, {0, "f"}}, {"f", "", "", ""}},
      {"beyond the visible changes nothing",
       {{1, "a"}, {7, "far"}, {4, "edge"}},
       {"", "a", "", ""}},
      {"front insertions fill every slot",
       {{0, "4"}, {0, "3"}, {0, "2"}, {0, "1"}, {0, "0"}},
       {"0", "1", "2", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InsertionTable table(4);
    for (const auto& [position, text] : c.inserts) table.Insert(position, text);
    EXPECT_EQ(table.Size(), 4 + c.inserts.size());
    EXPECT_EQ(table.Take(), c.expected);
  }
}

// Random insertions, many at the same few positions and many beyond the
// visible: the table ends exactly as inserting one by one does.
TEST(InsertionTable, MatchesInsertingOneByOne) {
  std::mt19937 random(52);
  for (size_t visible : {1u, 7u, 64u, 1500u}) {
    SCOPED_TRACE(visible);
    InsertionTable table(visible);
    VectorModel model(visible);
    std::uniform_int_distribution<size_t> pick(0, visible + visible / 2 + 2);
    for (int i = 0; i < 20000; ++i) {
      const size_t position = std::min(pick(random), table.Size());
      const std::string text = std::to_string(i);
      table.Insert(position, text);
      model.Insert(position, text);
    }
    EXPECT_EQ(table.Take(), model.entries);
  }
}

}  // namespace
