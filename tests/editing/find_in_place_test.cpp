// Searching the document's bytes in place: the letter-case-blind scanner
// against a plain reference, documents whose lines end in LF or CR alone, and
// the progress and stop of a long word search.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "editing/engines/find_address_word.h"
#include "editing/engines/find_editor.h"
#include "editing/engines/find_replace.h"
#include "editing/engines/folded_search.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/parse_block_words.h"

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

// An editor whose bytes move as a gap buffer's may when a range is read:
// each Bytes call hands its range out from one place and wipes what that
// place held, so a range kept across a later call shows other bytes.
class MovingBytesEditor : public BufferEditor {
 public:
  using BufferEditor::BufferEditor;
  std::string_view Bytes(std::size_t from, std::size_t to) const override {
    const std::string_view range = BufferEditor::Bytes(from, to);
    if (range.size() > place_.size()) throw std::length_error("test document too long");
    std::fill(place_.begin(), place_.end(), kWiped);
    std::copy(range.begin(), range.end(), place_.begin());
    return {place_.data(), range.size()};
  }

 private:
  static constexpr char kWiped = '#';
  static constexpr std::size_t kPlaceBytes = 256;  // more than any test document
  mutable std::string place_ = std::string(kPlaceBytes, kWiped);
};

// The word search as it was written first, line by line over copies: the
// reference the in-place search must agree with.
namespace reference {

bool SearchText(FindEditor& editor, const std::string& text, bool backward) {
  const std::string needle = Cp1252Upper(text);
  const TextPos caret = editor.Caret();
  for (int line = caret.line; line >= 1 && line <= editor.LineCount(); line += backward ? -1 : 1) {
    const std::string hay = Cp1252Upper(editor.LineText(line));
    std::size_t at = std::string::npos;
    if (!backward) {
      at = hay.find(needle, line == caret.line ? static_cast<std::size_t>(caret.column - 1) : 0);
    } else {
      const std::size_t limit =
          line == caret.line ? static_cast<std::size_t>(caret.column - 1) : hay.size();
      if (limit >= needle.size()) at = hay.rfind(needle, limit - needle.size());
    }
    if (at == std::string::npos) continue;
    const TextPos start{line, static_cast<int>(at) + 1};
    const TextPos end{line, static_cast<int>(at + needle.size()) + 1};
    backward ? editor.Select(end, start) : editor.Select(start, end);
    return true;
  }
  return false;
}

bool SearchSkippingComments(FindEditor& editor, const std::string& text, bool backward,
                            const NcContext& context) {
  const TextPos caret = editor.Caret();
  const TextPos anchor = editor.Anchor();
  while (SearchText(editor, text, backward)) {
    const TextPos start = editor.SelectionStart();
    if (!InsideCommentAt(context.CommentStarters(), editor.LineText(start.line), start.column,
                         FileTypeGCode))
      return true;
  }
  editor.Select(anchor, caret);
  return false;
}

int FindWord(FindEditor& editor, std::string_view searchText, bool up, bool noWrap,
             bool ignoreComments, const NcContext& context, MatchChoice choice) {
  const std::vector<SearchWord> words = SearchWordsOf(searchText, context);
  if (words.empty()) return kFindNotWords;
  const int startLine = editor.Caret().line;
  const int topLine = editor.TopLine();
  const std::string letter(1, static_cast<char>(words.front().letter));
  auto block = std::make_unique<ParsedBlockRecord>();
  bool haveFirstHit = false;
  TextPos firstHit;
  bool wrapped = false;
  const auto notFound = [&] {
    editor.SetCaret({topLine, 1});
    return kFindNotFound;
  };
  for (;;) {
    if (!SearchText(editor, letter, up)) {
      if (noWrap || wrapped) return notFound();
      wrapped = true;
      const int last = editor.LineCount();
      editor.SetCaret(up ? TextPos{last, static_cast<int>(editor.LineText(last).size()) + 1}
                         : TextPos{1, 1});
      if (!SearchText(editor, letter, up)) return notFound();
    }
    const TextPos hit = editor.SelectionStart();
    const std::string line = editor.LineText(hit.line);
    std::size_t offset = 0;
    std::string_view part = line;
    if (!up) {
      offset = static_cast<std::size_t>(hit.column - 1);
    } else if (hit.line == startLine && !wrapped) {
      part = part.substr(0, static_cast<std::size_t>(hit.column - 1));
    }
    ParseBlockWords(part, offset, context, *block);
    std::size_t count = 0;
    int candidate = 0;
    for (const SearchWord& word : words) {
      for (int i = 1; i <= block->WordCount; ++i) {
        if (AsciiUpper(block->WordLetter[i]) != AsciiUpper(word.letter) ||
            block->WordValue[i] != word.value)
          continue;
        const int column = block->WordOffset[i] + static_cast<int>(offset) + 1;
        if (ignoreComments &&
            InsideCommentAt(context.CommentStarters(), line, column, FileTypeGCode))
          continue;
        ++count;
        if (!(choice == MatchChoice::NearestToCaret && !up && candidate != 0)) candidate = i;
      }
    }
    if (count >= words.size()) {
      if (words.size() == 1) {
        const int column = block->WordOffset[candidate] + static_cast<int>(offset) + 1;
        const int length =
            1 + static_cast<int>(std::string_view(block->WordText[candidate]).size());
        editor.Select({hit.line, column}, {hit.line, column + length});
      } else {
        editor.Select({hit.line, 1}, {hit.line, static_cast<int>(line.size()) + 1});
      }
      return hit.line;
    }
    if (haveFirstHit && hit == firstHit) return notFound();
    if (!haveFirstHit) {
      haveFirstHit = true;
      firstHit = hit;
    }
  }
}

}  // namespace reference

TEST(FindInPlace, AgreesWithTheLineByLineSearch) {
  const std::vector<std::string> pieces = {"X10", "x010.", "X+10", "X1",   "X100", "Y10",
                                           "G1",  "G0",    "(X10", ")",    ";",    "X-10",
                                           " ",   "Xx",    "N5",   "X10.0"};
  const std::vector<std::string> searches = {"X10", "x-10", "G1 X10", "Y10 X10", "X1"};
  const NcContext context("(;");
  std::mt19937 random(11);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int lines = 1 + static_cast<int>(random() % 6);
    for (int l = 0; l < lines; ++l) {
      if (l > 0) text += "\r\n";
      const int words = static_cast<int>(random() % 6);
      for (int w = 0; w < words; ++w) text += pieces[random() % pieces.size()] + " ";
    }
    const LinesEditor document(text);
    const TextPos caret{1 + static_cast<int>(random() % static_cast<unsigned>(lines)),
                        1 + static_cast<int>(random() % 20)};
    for (const std::string& search : searches) {
      for (int options = 0; options < 16; ++options) {
        const bool up = (options & 1) != 0;
        const bool noWrap = (options & 2) != 0;
        const bool ignoreComments = (options & 4) != 0;
        const MatchChoice choice =
            (options & 8) != 0 ? MatchChoice::NearestToCaret : MatchChoice::LastOnLine;
        SCOPED_TRACE(testing::PrintToString(text) + " caret " + std::to_string(caret.line) + ":" +
                     std::to_string(caret.column) + " " + search + " options " +
                     std::to_string(options));
        LinesEditor expected = document;
        expected.SetCaret(caret);
        LinesEditor actual = document;
        actual.SetCaret(caret);
        const int r =
            reference::FindWord(expected, search, up, noWrap, ignoreComments, context, choice);
        ASSERT_EQ(FindAddressWord(actual, search, up, noWrap, ignoreComments, FileTypeGCode,
                                  context, choice),
                  r);
        ASSERT_EQ(actual.Anchor(), expected.Anchor());
        ASSERT_EQ(actual.Caret(), expected.Caret());
      }
    }
    for (const std::string characters : {"x1", "0 (", "X", "10.0 "}) {
      for (const bool backward : {false, true}) {
        SCOPED_TRACE(testing::PrintToString(text) + " characters " + characters);
        LinesEditor expected = document;
        expected.SetCaret(caret);
        LinesEditor actual = document;
        actual.SetCaret(caret);
        ASSERT_EQ(SearchEditorText(actual, characters, backward),
                  reference::SearchText(expected, characters, backward));
        ASSERT_EQ(actual.Anchor(), expected.Anchor());
        ASSERT_EQ(actual.Caret(), expected.Caret());
        // Skipping hits inside comments.
        actual = document;
        actual.SetCaret(caret);
        expected = document;
        expected.SetCaret(caret);
        FindRequest request;
        request.findText = characters;
        request.up = backward;
        request.ignoreComments = true;
        request.context = context;
        ASSERT_EQ(FindText(actual, request),
                  reference::SearchSkippingComments(expected, characters, backward, context));
        ASSERT_EQ(actual.Anchor(), expected.Anchor());
        ASSERT_EQ(actual.Caret(), expected.Caret());
      }
    }
  }
}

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

TEST(FindInPlace, SkippingCommentsReadsTheBytesOnce) {
  // Passing over hits inside comments must not read the document again while
  // it walks the bytes it read first: an editor with a gap may have moved them.
  struct Case {
    std::string name;
    std::string text;
    std::string find;
    TextPos caret;
    bool up;
    TextPos hit;  // selection start; {0, 0}: not found
  };
  constexpr TextPos kNotFound{0, 0};
  const std::vector<Case> cases = {
      {"up past a comment line", "X10\r\nG1 (X10)", "x10", {2, 9}, true, {1, 1}},
      {"up past comments on the line", "X10 (X10 X10)", "X10", {1, 13}, true, {1, 1}},
      {"up: words after the caret end the comment", "(A)  X1", "  ", {1, 6}, true, {1, 4}},
      {"up: only comments", "(X10)\r\n(X10)", "X10", {2, 6}, true, kNotFound},
      {"down past comments", "(X10) G1\r\n(X10 X10)\r\nX10", "X10", {1, 1}, false, {3, 1}},
  };
  const NcContext context("(;");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovingBytesEditor editor(c.text);
    editor.SetCaret(c.caret);
    FindRequest request;
    request.findText = c.find;
    request.up = c.up;
    request.ignoreComments = true;
    request.context = context;
    const bool found = FindText(editor, request);
    EXPECT_EQ(found, c.hit != kNotFound);
    if (!found) continue;
    EXPECT_EQ(editor.SelectionStart(), c.hit);
    EXPECT_EQ(Cp1252Upper(editor.SelectedText()), Cp1252Upper(c.find));
  }

  // Replace, then find up: the replaced X10 is out of the way.
  MovingBytesEditor editor("X10\r\n(X10)\r\nX10");
  editor.Select({3, 1}, {3, 4});
  FindRequest request;
  request.findText = "X10";
  request.replaceText = "X20";
  request.characterSearch = true;
  request.up = true;
  request.ignoreComments = true;
  request.context = context;
  const ReplaceStep step = ReplaceThenFind(editor, request);
  EXPECT_TRUE(step.replaced);
  EXPECT_EQ(step.outcome, FindOutcome::FoundText);
  EXPECT_EQ(editor.SelectionStart(), (TextPos{1, 1}));
  EXPECT_EQ(editor.Text(), "X10\r\n(X10)\r\nX20");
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

TEST(FindInPlace, StopsWithinOneLongLine) {
  // One line of hundreds of thousands of candidates, each tokenized up to
  // the line's end: Esc must be heard while the search is still on it.
  std::string line;
  for (int i = 0; i < 300000; ++i) line += "X1 ";
  LinesEditor editor(line);
  int asked = 0;
  SearchMonitor stop;
  stop.cancelled = [&] { return ++asked >= 3; };
  EXPECT_EQ(FindAddressWord(editor, "X5", false, true, false, FileTypeGCode, NcContext(),
                            MatchChoice::LastOnLine, &stop),
            kFindCancelled);
  EXPECT_EQ(asked, 3);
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
