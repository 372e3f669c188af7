/*
 * Checks the helpers behind editor inserts, on plain strings and on a LinesEditor holding the
 * text, caret and selection. ApartFromNeighbours pads an insert with blanks against the characters
 * beside it, the date-time and file-name helpers build the inserted text, InsertBlockDelete puts a
 * slash in front of the selected lines, and MarkMenuEntries builds menu entries from the set
 * marks. Most tests run a table of inputs and compare the whole result.
 */
#include "editing/engines/edit_inserts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle {
namespace {

// An insert never runs into the words around it: "G0 X1" with the caret
// behind the 1 gets "G0 X1 15 Dec 2026", not the word X115.
TEST(EditInserts, InsertKeptApartFromTheWordsAroundIt) {
  // before and after are the characters on each side of the caret, 0 where there is none; a blank
  // is added only on a side whose neighbour is a word character, while a blank, tab, CR, LF or no
  // character adds none.
  const struct {
    char before, after;
    const char* inserted;
  } cases[] = {
      {'1', 0, " 15 Dec 2026"},     // behind a word at the end of the block
      {'1', 'Y', " 15 Dec 2026 "},  // between two words
      {' ', 'Y', "15 Dec 2026 "},   // in front of a word
      {0, 0, "15 Dec 2026"},        // an empty document
      {'\n', '\r', "15 Dec 2026"},  // an empty line
      {'\t', ' ', "15 Dec 2026"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ApartFromNeighbours("15 Dec 2026", c.before, c.after), c.inserted)
        << int(c.before) << " " << int(c.after);
}

TEST(EditInserts, DateTimeAndFileName) {
  EXPECT_EQ(DateTimeInsertText("12/13/2026", "8:05 PM"), "12/13/2026 8:05 PM");
  // With the flag set the whole path, folder included, is upper-cased; without it the path is kept
  // as given.
  EXPECT_EQ(FileNameInsertText("C:\\Jobs\\part1.nc", true), "C:\\JOBS\\PART1.NC");
  EXPECT_EQ(FileNameInsertText("/home/jobs/part1.nc", false), "/home/jobs/part1.nc");
  EXPECT_EQ(FileNameInsertText("/jobs/pi\xE8"
                               "ce.nc",
                               true),
            "/JOBS/PI\xC8"
            "CE.NC");
  EXPECT_FALSE(FileNameInsertText("^~^3", false).has_value());
}

// Lines and columns count from 1. A selection ending at column 1 leaves that line out, a reversed
// selection covers the same lines, a line already starting with / gets no second one, and a blank
// in front of / does not count, so  /N60 becomes / /N60; the caret stays where it was and the
// selection is cleared.
TEST(BlockDelete, Table) {
  struct Case {
    std::string name;
    TextPos anchor;
    TextPos caret;
    std::string expected;
  };
  const std::string text = "N10\r\nN20\r\n/N30\r\nN40\r\n\r\n /N60";
  const std::vector<Case> cases = {
      {"selection ending in column 1", {2, 1}, {4, 1}, "N10\r\n/N20\r\n/N30\r\nN40\r\n\r\n /N60"},
      {"selection ending inside a line",
       {4, 2},
       {2, 3},
       "N10\r\n/N20\r\n/N30\r\n/N40\r\n\r\n /N60"},
      {"caret line only", {1, 3}, {1, 3}, "/N10\r\nN20\r\n/N30\r\nN40\r\n\r\n /N60"},
      {"empty line and a blank in front",
       {5, 1},
       {6, 2},
       "N10\r\nN20\r\n/N30\r\nN40\r\n/\r\n/ /N60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinesEditor editor(text);
    editor.Select(c.anchor, c.caret);
    InsertBlockDelete(editor);
    EXPECT_EQ(editor.Text(), c.expected);
    EXPECT_EQ(editor.Caret(), c.caret);
    EXPECT_FALSE(editor.HasSelection());
  }
}

// Marks 0 and 3 are set; the jump, find and select-to kinds list only set marks, Clear adds All
// with tag 10, Set lists all ten, and with every mark set Clear gives ten entries plus All.
TEST(MarkMenu, EntriesFollowTheKindAndTheMarks) {
  std::array<bool, 10> marks{};
  marks[0] = marks[3] = true;
  const auto captions = [](const std::vector<MarkMenuEntry>& entries) {
    std::vector<std::string> out;
    for (const MarkMenuEntry& e : entries) out.push_back(e.caption + "=" + std::to_string(e.tag));
    return out;
  };
  EXPECT_EQ(captions(MarkMenuEntries(MarkMenuKindOf("mnuSJMark"), marks)),
            (std::vector<std::string>{"Mark &0=0", "Mark &3=3"}));
  EXPECT_EQ(captions(MarkMenuEntries(MarkMenuKindOf("mnuEClearMark"), marks)),
            (std::vector<std::string>{"Mark &0=0", "Mark &3=3", "&All=10"}));
  EXPECT_EQ(MarkMenuEntries(MarkMenuKindOf("mnuESetMark"), marks).size(), 10u);
  EXPECT_EQ(MarkMenuEntries(MarkMenuKindOf("buttonFindMark"), marks).size(), 2u);
  EXPECT_EQ(MarkMenuEntries(MarkMenuKindOf("mnuESelectToMark"), marks).size(), 2u);
  EXPECT_EQ(MarkMenuKindOf("mnuFOpen"), MarkMenuKind::None);
  // Translated captions.
  EXPECT_EQ(MarkMenuEntries(MarkMenuKind::Clear, marks, "Marke &", "&Alle").back().caption,
            "&Alle");
  marks.fill(true);
  EXPECT_EQ(MarkMenuEntries(MarkMenuKind::Clear, marks).size(), 11u);
}

}  // namespace
}  // namespace corvelle
