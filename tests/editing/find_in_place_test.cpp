// Searching the document's bytes in place: the letter-case-blind scanner
// against a plain reference, documents whose lines end in LF or CR alone, and
// the progress and stop of a long word search.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "editing/engines/find_address_word.h"
#include "editing/engines/find_editor.h"
#include "editing/engines/find_replace.h"
#include "editing/engines/folded_search.h"

namespace corvelle {
namespace {

// Every start of `needle` in `hay`, letter case ignored, the slow way.
std::vector<std::size_t> AllStarts(const std::string& hay, const std::string& needle) {
  std::vector<std::size_t> starts;
  const std::string h = Cp1252Upper(hay);
  const std::string n = Cp1252Upper(needle);
  for (std::size_t i = 0; i + n.size() <= h.size(); ++i)
    if (h.compare(i, n.size(), n) == 0) starts.push_back(i);
  return starts;
}

TEST(FoldedScanner, FindsWhatAPlainSearchFindsBothWays) {
  // Letters in both cases (accented ones and the pair 0xFF / 0x9F among
  // them), digits and blanks, so that anchors with one and with two bytes,
  // overlapping hits and hits at both ends all occur.
  const std::string alphabet = "xX1. \xE9\xC9\xFF\x9F";
  const std::vector<std::string> needles = {"x",    "X1", "1.",   "x.x",       "\xC9",
                                            "\x9F", "11", "X 1X", "\xE9x\xFF", "x1x1x1"};
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string hay;
    const std::size_t length = random() % 60;
    for (std::size_t i = 0; i < length; ++i) hay += alphabet[random() % alphabet.size()];
    for (const std::string& needle : needles) {
      SCOPED_TRACE(testing::PrintToString(hay) + " / " + testing::PrintToString(needle));
      const std::vector<std::size_t> expected = AllStarts(hay, needle);

      std::vector<std::size_t> forward;
      FoldedScanner ahead(hay, needle);
      for (std::size_t at = ahead.Next(0); at != FoldedScanner::npos; at = ahead.Next(at + 1))
        forward.push_back(at);
      EXPECT_EQ(forward, expected);

      std::vector<std::size_t> backward;
      FoldedScanner back(hay, needle);
      for (std::size_t at = back.Prev(hay.size()); at != FoldedScanner::npos;
           at = back.Prev(at + needle.size() - 1))
        backward.push_back(at);
      std::reverse(backward.begin(), backward.end());
      EXPECT_EQ(backward, expected);
    }
  }
}

// BufferEditor keeps the line breaks a program was read with; it records
// the ranges of bytes a search asks for.
class RawEditor : public BufferEditor {
 public:
  using BufferEditor::BufferEditor;
  std::string_view Bytes(std::size_t from, std::size_t to) const override {
    reads_.emplace_back(from, to);
    return BufferEditor::Bytes(from, to);
  }
  const std::vector<std::pair<std::size_t, std::size_t>>& Reads() const { return reads_; }

 private:
  mutable std::vector<std::pair<std::size_t, std::size_t>> reads_;
};

TEST(FindInPlace, LinesEndingInLfOrCrAlone) {
  const NcContext context("(");
  for (const std::string lineBreak : {"\n", "\r", "\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(lineBreak));
    const std::string text = "G0 X10 (A" + lineBreak + "X1) Y2" + lineBreak + "N30 G1 X010. Y2" +
                             lineBreak + "G1 X5" + lineBreak;
    RawEditor editor(text);
    // The words of line 3: the comment of line 1 ends with its line.
    editor.SetCaret({2, 1});
    EXPECT_EQ(FindAddressWord(editor, "X10", false, false, true, FileTypeGCode, context), 3);
    EXPECT_EQ(editor.SelectedText(), "X010.");
    EXPECT_EQ(editor.SelectionStart(), (TextPos{3, 8}));
    // Several words select the whole line, without its line break.
    editor.SetCaret({1, 1});
    EXPECT_EQ(FindAddressWord(editor, "G1 Y2", false, false, false, FileTypeGCode, context), 3);
    EXPECT_EQ(editor.SelectedText(), "N30 G1 X010. Y2");
    // Up from the last line, wrapping past the start to the end.
    editor.SetCaret({4, 1});
    EXPECT_EQ(FindAddressWord(editor, "X5", true, false, false, FileTypeGCode, context), 4);
    // Characters: a hit never spans a line break.
    editor.SetCaret({1, 1});
    EXPECT_FALSE(SearchEditorText(editor, "(A X1", false));
    EXPECT_FALSE(SearchEditorText(editor, "(A" + lineBreak + "X1", false));
    ASSERT_TRUE(SearchEditorText(editor, "y2", false));
    EXPECT_EQ(editor.SelectionStart(), (TextPos{2, 5}));
    editor.SetCaret({4, 1});
    ASSERT_TRUE(SearchEditorText(editor, "y2", true));
    EXPECT_EQ(editor.SelectionStart(), (TextPos{3, 14}));
    EXPECT_EQ(editor.Caret(), (TextPos{3, 14}));
  }
}

TEST(FindInPlace, ReplaceAllKeepsTheLineBreaksOfTheDocument) {
  for (const std::string lineBreak : {"\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(lineBreak));
    BufferEditor editor("X10 (X10)" + lineBreak + "G1 x010" + lineBreak + "X100");
    FindRequest request;
    request.findText = "X10";
    request.replaceText = "X20";
    request.ignoreComments = true;
    request.context = NcContext("(");
    EXPECT_EQ(ReplaceAll(editor, request, false), 2);
    EXPECT_EQ(editor.Text(), "X20 (X10)" + lineBreak + "G1 X20" + lineBreak + "X100");
  }
}

// A program of `lines` lines in which the word looked for is missing.
std::string LongProgram(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "N" + std::to_string(i) + " G1 X1.5 Y2 (X10)\r\n";
  return text;
}

TEST(FindInPlace, LongWordSearchReportsProgressAndStops) {
  constexpr int kLines = 20000;
  const NcContext context("(");
  LinesEditor editor(LongProgram(kLines));
  editor.Select({5, 2}, {5, 4});

  std::vector<double> fractions;
  SearchMonitor watch;
  watch.progress = [&](double f) { fractions.push_back(f); };
  EXPECT_EQ(FindAddressWord(editor, "X10", false, false, true, FileTypeGCode, context,
                            MatchChoice::LastOnLine, &watch),
            kFindNotFound);
  ASSERT_GE(fractions.size(), 10u);
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_GT(fractions.back(), 0.9);
  EXPECT_LE(fractions.back(), 1.0);

  // Esc: the search stops at once and the selection is as it was.
  editor.Select({5, 2}, {5, 4});
  int asked = 0;
  SearchMonitor stop;
  stop.cancelled = [&] { return ++asked == 2; };
  EXPECT_EQ(FindAddressWord(editor, "X10", false, false, true, FileTypeGCode, context,
                            MatchChoice::LastOnLine, &stop),
            kFindCancelled);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(editor.Anchor(), (TextPos{5, 2}));
  EXPECT_EQ(editor.Caret(), (TextPos{5, 4}));

  // Find Next hands the monitor to the word search and tells the window.
  FindRequest request;
  request.findText = "X10";
  request.ignoreComments = true;
  request.context = context;
  asked = 0;
  request.monitor = &stop;
  EXPECT_EQ(FindNext(editor, request), FindOutcome::Cancelled);
  EXPECT_EQ(editor.Caret(), (TextPos{5, 4}));
}

TEST(FindInPlace, RepeatedSearchReadsOnlyTheWayAhead) {
  // Replace All searches again after every replacement: without wrapping a
  // search reads from the caret's line on (up: up to the caret), so that an
  // editor keeping a gap in its buffer need not move it across the document.
  const std::string text = "X1\r\nX2\r\nX3 X10\r\nX4\r\nX10";
  constexpr std::size_t kLine3 = 8;
  RawEditor editor(text);
  editor.SetCaret({3, 2});
  ASSERT_EQ(FindAddressWord(editor, "X10", false, true, false, FileTypeGCode, NcContext()), 3);
  using Range = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(editor.Reads(), (std::vector<Range>{{kLine3, text.size()}}));
  editor.SetCaret({3, 2});
  ASSERT_EQ(FindAddressWord(editor, "X10", true, true, false, FileTypeGCode, NcContext()),
            kFindNotFound);
  EXPECT_EQ(editor.Reads().back(), (Range{0, kLine3 + 1}));
}

}  // namespace
}  // namespace corvelle
