// The tool-change list: which lines change the tool, what the list shows,
// and the offsets each tool uses.
#include "analysis/tool_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis_test_support.h"
#include "ncmodel/block_lines.h"

namespace corvelle::analysis {
namespace {

using testing::Program;

NcContext ToolContext(char letter, int number) {
  NcContext c;
  c.SetChangeLetter(0, letter);
  c.SetChangeNumber(0, number);
  return c;
}

// Two tool changes on lines 3 and 12.
const std::string kTwoTools = Program({
    "%",                  // 1
    "O100",               // 2
    "N10 T1 M6",          // 3
    "N20 G43 H1 D1",      // 4
    "N30 G0 X0 Y0",       // 5
    "N40 G1 X10 F100",    // 6
    "N50 H1",             // 7
    "N60 G0 Z5",          // 8
    "N65 (TOOL 2 NEXT)",  // 9
    "N70 M5",             // 10
    "N75 G0 Z10",         // 11
    "N80 T2 M6",          // 12
    "N90 H2 D2",          // 13
    "M30",                // 14
});

// The offsets pass over every block of `text`, as the analysis runs it.
void AddOffsets(const std::string& text, const NcContext& context, ToolChangeList& list) {
  // The cursor walks the list's entries as blocks arrive in line order, so each block's H and D
  // words join the entry for the tool in use at that line.
  ToolOffsetCursor cursor(list.Entries);
  // One record serves every block; ParseBlockWords is called on it for each block before its
  // values go to the cursor.
  ParsedBlockRecord words;
  ForEachBlock(text, false, [&](std::string_view block, std::size_t line) {
    ParseBlockWords(block, 0, context, words);
    cursor.AddBlock(static_cast<int>(line), BlockOffsetValues(words));
    return true;
  });
}

TEST(ToolChanges, AnyToolNumberListsEachTWord) {
  const NcContext c = ToolContext('T', -1);
  ToolChangeList list = ScanToolChanges(kTwoTools, c);
  EXPECT_EQ(list.Count, 2);
  AddOffsets(kTwoTools, c, list);
  const std::vector<std::string> expected = {"3\tN10\tT1\tH1,D1,H1", "12\tN80\tT2\tH2,D2"};
  EXPECT_EQ(ToolListLines(list.Entries), expected);
}

// With a fixed change word, the tool column shows that word (M6) rather than the T word. Offsets
// stay empty because AddOffsets is not run here.
TEST(ToolChanges, FixedChangeWordNamesTheWord) {
  const NcContext c = ToolContext('M', 6);
  const ToolChangeList list = ScanToolChanges(kTwoTools, c);
  EXPECT_EQ(list.Count, 2);
  const std::vector<std::string> expected = {"3\tN10\tM6\t", "12\tN80\tM6\t"};
  EXPECT_EQ(ToolListLines(list.Entries), expected);
}

// G1 and the 78 M codes M100..M177: a block of 79 words.
std::string LongBlock() {
  // Holds G1 plus M100 to M177, which is 1 + 78 = 79 words, so a change word can be placed after
  // more than 78 earlier words.
  std::string block = "G1";
  for (int m = 100; m <= 177; ++m) block += " M" + std::to_string(m);
  return block;
}

// Count counts lines that change the tool, while the list holds one line per change word. So "N5
// T1 T2" counts 1 but lists twice. A line with no N word leaves that column empty, and "M06" is
// listed as "M6".
TEST(ToolChanges, WhichLinesChangeTheTool) {
  struct Case {
    const char* what;
    std::string text;
    char letter;
    int number;
    int count;
    std::vector<std::string> lines;
  } cases[] = {
      {"two tool words on one line count once",
       Program({"N5 T1 T2"}),
       'T',
       -1,
       1,
       {"1\tN5\tT1\t", "1\tN5\tT2\t"}},
      {"lower-case letter, written as it stands", Program({"t7 m6"}), 'T', -1, 1, {"1\t\tt7\t"}},
      // Words after a closed comment are read, as every engine reads them.
      {"a closed comment before the word",
       Program({"(T1) T2", "N2 T3"}),
       'T',
       -1,
       2,
       {"1\t\tT2\t", "2\tN2\tT3\t"}},
      {"a comment after the sequence number",
       Program({"N10 (ROUGH) T3 M6"}),
       'T',
       -1,
       1,
       {"1\tN10\tT3\t"}},
      {"a T in a comment before the change",
       Program({"G0 X1 (CUT) T4 M6"}),
       'T',
       -1,
       1,
       {"1\t\tT4\t"}},
      {"an M in a comment before M6", Program({"G0 X1 (MILL) T4 M6"}), 'M', 6, 1, {"1\t\tM6\t"}},
      {"a comment that runs to the end", Program({"G0 X1 (CUT T4 M6", "; T5"}), 'T', -1, 0, {}},
      {"the first T of the line decides", Program({"G0 TX T1"}), 'T', -1, 0, {}},
      {"a word in a comment after the change", Program({"T4 (T5)"}), 'T', -1, 1, {"1\t\tT4\t"}},
      {"another M number is no change", Program({"M3", "M06"}), 'M', 6, 1, {"2\t\tM6\t"}},
      {"no change letter set", Program({"T1 M6"}), 0, -1, 0, {}},
      {"LF line breaks and a last line without one",
       "N1 T1\nG0 X0\nN3 T2",
       'T',
       -1,
       2,
       {"1\tN1\tT1\t", "3\tN3\tT2\t"}},
      {"the last N word of the block", Program({"N1 N2 T9"}), 'T', -1, 1, {"1\tN2\tT9\t"}},
      {"no blank after the ')'", Program({"(T1 CHANGE)T1 M6"}), 'T', -1, 1, {"1\t\tT1\t"}},
      {"M6 right after the ')'", Program({"(T1 CHANGE)T1 M6"}), 'M', 6, 1, {"1\t\tM6\t"}},
      {"a change after 79 words and a note",
       Program({LongBlock() + " (NOTE) T5 M6"}),
       'T',
       -1,
       1,
       {"1\t\tT5\t"}},
  };
  // Every expectation carries the case's text, so a failure names the case that broke.
  for (const Case& k : cases) {
    const ToolChangeList list = ScanToolChanges(k.text, ToolContext(k.letter, k.number));
    EXPECT_EQ(list.Count, k.count) << k.what;
    EXPECT_EQ(ToolListLines(list.Entries), k.lines) << k.what;
  }
}

TEST(ToolChanges, OffsetsGoToTheToolInUse) {
  const NcContext c = ToolContext('T', -1);
  const std::string text = Program({
      "H9 D9",   // 1: before the first tool, shown nowhere
      "T1",      // 2
      "D3 H4",   // 3: H before D whatever their order
      "H5 H6",   // 4: the last H word of the block
      "T2 T3",   // 5: two tools on one block: the last one is in use
      "H-1 D0",  // 6: a negative value is no offset
      "H7.9",    // 7: truncated
      "T4 H8",   // 8: the offsets of the changing block are the new tool's
  });
  ToolChangeList list = ScanToolChanges(text, c);
  AddOffsets(text, c, list);
  // ASSERT rather than EXPECT, so a short list ends the test before Entries is indexed.
  ASSERT_EQ(list.Entries.size(), 4u);
  EXPECT_EQ(list.Entries[0].Offsets, "H4,D3,H6");
  EXPECT_EQ(list.Entries[1].Offsets, "");
  EXPECT_EQ(list.Entries[2].Offsets, "D0,H7");
  EXPECT_EQ(list.Entries[3].Offsets, "H8");
}

// The first case is 32 characters long and loses its last offset, H6, which is replaced by ".."
// after the comma. The second case is 31 characters and is kept whole. The third is one
// 32-character offset, so only ".." is left. Block 4 with no N word shows as "4\t\tT1\t".
TEST(ToolChanges, LongOffsetListsAreCutAfterAWholeOffset) {
  ToolData entry;
  entry.Block = 4;
  entry.ToolRef = "T1";
  struct Case {
    const char* offsets;
    const char* shown;
  } cases[] = {
      {"H1,D1,H2,D2,H3,D3,H4,D4,H5,D5,H6", "H1,D1,H2,D2,H3,D3,H4,D4,H5,D5,.."},
      {"H1,D1,H2,D2,H3,D3,H4,D4,H5,D5,H", "H1,D1,H2,D2,H3,D3,H4,D4,H5,D5,H"},  // 31: kept
      {"H1234567890123456789012345678901", ".."},
  };
  for (const Case& c : cases) {
    entry.Offsets = c.offsets;
    EXPECT_EQ(ToolListLine(entry), std::string("4\t\tT1\t") + c.shown) << c.offsets;
  }
}

TEST(ToolChanges, ConversationalToolCalls) {
  std::vector<CorvelleExportRecMemory> records(5);
  const double tools[] = {UnsetValue, 5, 5, 7, 7};
  for (int i = 0; i < 5; ++i) {
    records[i].Tool = tools[i];
    records[i].Line = 10 + i;
  }
  const ToolChangeList list = ConversationalToolChanges(records);
  EXPECT_EQ(list.Count, 2);
  const std::vector<std::string> expected = {"11\t\t5\t", "13\t\t7\t"};
  EXPECT_EQ(ToolListLines(list.Entries), expected);
}

}  // namespace
}  // namespace corvelle::analysis
