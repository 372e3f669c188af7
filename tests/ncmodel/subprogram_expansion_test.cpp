#include "ncmodel/subprogram_expansion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace corvelle {
namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    out.push_back(text.substr(start, at - start));
  return out;
}

// "O7", "M98 P8 L99999": built by appending (GCC 12 warns falsely on
// "literal" + std::string).
std::string Numbered(const char* prefix, int n, const char* suffix = "") {
  std::string s = prefix;
  s += std::to_string(n);
  s += suffix;
  return s;
}

struct Expanded {
  bool expanded;
  std::vector<std::string> lines;
  std::vector<std::int32_t> map;
};

Expanded Expand(const std::vector<std::string>& program, ReaderOptions options = 0,
                std::size_t maxLines = kDefaultMaxExpandedLines) {
  std::string out;
  std::vector<std::int32_t> map;
  const bool e = ExpandSubprograms(Join(program), out, map, options, NcContext(), maxLines);
  return {e, Lines(out), map};
}

// Nested repeats that write out millions of lines unless a bound ends them.
std::vector<std::string> RunawayProgram() {
  std::vector<std::string> program = {"M98 P1 L99999", "M30"};
  for (int n = 1; n <= 5; ++n) {
    program.push_back(Numbered("O", n));
    program.push_back(Numbered("M98 P", n + 1, " L99999"));
    program.push_back("M99");
  }
  program.push_back("O6");
  program.push_back("G1 X1");
  program.push_back("M99");
  return program;
}

TEST(SubprogramExpansion, CallIsReplacedByTheSubprogram) {
  const Expanded r =
      Expand({"N1 G0 X0", "M98 P100", "N3 G1 X1", "N4 G1 X2", "M30", "O100", "G1 X5", "M99"});
  EXPECT_TRUE(r.expanded);
  EXPECT_EQ(r.map, (std::vector<std::int32_t>{1, 2, 6, 7, 8, 3, 4, 5}));
  EXPECT_EQ(r.lines[2], "O100");
  EXPECT_EQ(r.lines[5], "N3 G1 X1");
}

TEST(SubprogramExpansion, RepeatCountRunsTheSubprogramAgain) {
  const Expanded r = Expand({"M98 P7 L3", "M30", "O7", "G1 X1", "M99"});
  EXPECT_EQ(r.map, (std::vector<std::int32_t>{1, 3, 4, 5, 3, 4, 5, 3, 4, 5, 2}));
}

TEST(SubprogramExpansion, NestedRepeatsKeepTheirOwnCounts) {
  // The outer call runs O1 twice; each pass of O1 runs O2 three times. A
  // single shared repeat count would let the inner call eat the outer one.
  const Expanded r = Expand({"M98 P1 L2", "M30", "O1", "M98 P2 L3", "M99", "O2", "G1 X1", "M99"});
  int o2Lines = 0, o1Lines = 0;
  for (std::int32_t line : r.map) {
    if (line == 7) ++o2Lines;
    if (line == 3) ++o1Lines;
  }
  EXPECT_EQ(o1Lines, 2);
  EXPECT_EQ(o2Lines, 6);
  EXPECT_EQ(r.map.back(), 2);
}

TEST(SubprogramExpansion, L0SkipsTheCall) {
  const Expanded r = Expand({"M98 P7 L0", "G1 X2", "M30", "O7", "G1 X1", "M99"});
  EXPECT_FALSE(r.expanded);
  EXPECT_EQ(r.map, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(SubprogramExpansion, MarkersForCallsThatCannotBeFollowed) {
  const Expanded missing = Expand({"G0 X0", "M98 P999", "G1 X1", "M30"});
  EXPECT_EQ(missing.lines[2], kMarkerNotFound);
  EXPECT_EQ(missing.map, (std::vector<std::int32_t>{1, 2, 2, 3, 4}));

  const Expanded self = Expand({"M98 P5", "M30", "O5", "M98 P5", "M99"});
  EXPECT_EQ(self.lines[3], kMarkerCallsItself);
  EXPECT_EQ(self.map[3], 4);

  // O1 calls O2 ... O20 calls O21: twenty calls nest, the twenty-first
  // does not.
  std::vector<std::string> nested = {"M98 P1", "M30"};
  for (int n = 1; n <= 21; ++n) {
    nested.push_back(Numbered("O", n));
    nested.push_back(Numbered("M98 P", n + 1));
    nested.push_back("M99");
  }
  nested.push_back("O22");
  nested.push_back("M99");
  const Expanded deep = Expand(nested);
  int maxLevel = 0;
  for (const std::string& l : deep.lines) maxLevel += l == kMarkerMaxLevel;
  EXPECT_EQ(maxLevel, 1);
}

// A call of a subprogram that is still running never returns: named at
// the call, through another subprogram or by the main program's own label
// too, instead of nested twenty deep with every repeat (5^20 runs).
TEST(SubprogramExpansion, CallsOfARunningSubprogramStopAtTheCall) {
  struct Row {
    const char* Name;
    std::vector<std::string> Program;
    int CallLine;  // the line of the call that recurses
  } const rows[] = {
      {"through another",
       {"M98 P1 L5", "M30", "O1", "M98 P2 L5", "M99", "O2", "G1 X1", "M98 P1 L5", "M99"},
       8},
      {"the main program by its label", {"%", "O2", "G91 G1 X1", "M98 P2 L5", "M30"}, 4},
      {"three deep",
       {"M98 P1", "M30", "O1", "M98 P2 L5", "M99", "O2", "M98 P3 L5", "M99", "O3", "M98 P1 L5",
        "M99"},
       10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const Expanded r = Expand(row.Program);
    EXPECT_LT(r.lines.size(), 400u);
    const auto marker = std::find(r.lines.begin(), r.lines.end(), kMarkerCallsItself);
    ASSERT_NE(marker, r.lines.end());
    EXPECT_EQ(r.map[static_cast<std::size_t>(marker - r.lines.begin())], row.CallLine);
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), kMarkerMaxLevel), 0);
  }
  // A subprogram called again after it returned is no recursion, nor an M97
  // jump to an N label that shares the main program's number.
  const Expanded twice =
      Expand({"M98 P1", "M98 P1", "M30", "O1", "M98 P2", "M99", "O2", "G1 X1", "M99"});
  EXPECT_EQ(std::count(twice.lines.begin(), twice.lines.end(), "G1 X1"), 2);
  const Expanded jump = Expand({"O50", "M97 P50", "M30", "N50 G1 X1", "M99"});
  EXPECT_EQ(std::count(jump.lines.begin(), jump.lines.end(), "N50 G1 X1"), 1);
  EXPECT_EQ(std::count(jump.lines.begin(), jump.lines.end(), kMarkerCallsItself), 0);
}

TEST(SubprogramExpansion, M97JumpsToAnNLabel) {
  const Expanded r = Expand({"M97 P50", "M30", "N50 G1 X1", "M99"});
  EXPECT_EQ(r.map, (std::vector<std::int32_t>{1, 3, 4, 2}));
  // N labels of M98 calls count only with the option.
  EXPECT_EQ(Expand({"M98 P50", "M30", "N50 G1 X1", "M99"}).lines[1], kMarkerNotFound);
  EXPECT_EQ(Expand({"M98 P50", "M30", "N50 G1 X1", "M99"}, ReaderOptionBits::NWordLabels).map,
            (std::vector<std::int32_t>{1, 3, 4, 2}));
}

// With the shipped comment starters "[" opens a comment, but a macro
// statement's brackets hold an expression: the call after it is followed.
// What a bracket holds is no call.
TEST(SubprogramExpansion, CallsAreReadPastAMacroStatementsBrackets) {
  const std::string kSubprogramMove = "G1 X5";
  const struct {
    const char* Call;
    int Runs;
  } rows[] = {
      {"#1=[#2+1] M98 P100", 1},
      {"#1=[#2*[#3+1]] M98 P100", 1},
      {"IF [#1 LT 5] M97 P100", 1},
      {"#1=[#2 M98 P100", 1},  // a bracket the block never closes hides nothing
      {"[M98 P100]", 0},
      {"(M98 P100)", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Call);
    const Expanded r = Expand({"G0 X0", row.Call, "M30", "O100", "N100", kSubprogramMove, "M99"});
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), kSubprogramMove), row.Runs);
  }
}

TEST(SubprogramExpansion, RunawayExpansionStopsWithAMarker) {
  const Expanded r = Expand(RunawayProgram(), 0, 10000);
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back(), kMarkerTooLarge);
  EXPECT_LE(r.lines.size(), 10001u);
}

// An expansion nobody wants any more ends at the first question answered
// no, whether it is writing out called lines or still finding the calls and
// labels of a long program, and asks nothing after it.
TEST(SubprogramExpansion, EndsAtTheQuestionThatSaysItIsNoLongerWanted) {
  const std::string runaway = Join(RunawayProgram());
  for (const int answeredNo : {1, 3}) {
    SCOPED_TRACE(answeredNo);
    int asked = 0;
    std::string out;
    std::vector<std::int32_t> map;
    ExpandSubprograms(runaway, out, map, 0, NcContext(), kDefaultMaxExpandedLines, false, nullptr,
                      kDefaultMaxExpandedBytes, [&] { return ++asked < answeredNo; });
    EXPECT_EQ(asked, answeredNo);
    EXPECT_GT(map.size(), 0u);
    EXPECT_LE(map.size(), answeredNo * kExpansionLinesPerQuestion);
    EXPECT_EQ(out.find(kMarkerTooLarge), std::string::npos);
  }
  // Asked while the calls of a long program are found: nothing is written.
  std::vector<std::string> longProgram(3 * kExpansionLinesPerQuestion, "G1 X1");
  longProgram.push_back("M98 P7");
  longProgram.push_back("M30");
  longProgram.push_back("O7");
  longProgram.push_back("M99");
  int asked = 0;
  std::string out;
  std::vector<std::int32_t> map;
  EXPECT_FALSE(ExpandSubprograms(Join(longProgram), out, map, 0, NcContext(),
                                 kDefaultMaxExpandedLines, false, nullptr, kDefaultMaxExpandedBytes,
                                 [&] { return ++asked > 1; }));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(map.empty());
  // Always wanted, it runs to its own bound.
  const Expanded whole = Expand(RunawayProgram(), 0, 3 * kExpansionLinesPerQuestion);
  ASSERT_FALSE(whole.lines.empty());
  EXPECT_EQ(whole.lines.back(), kMarkerTooLarge);
}

TEST(SubprogramExpansion, LongLinesStopAtTheByteBound) {
  // Nested repeats around one long comment line: far below the line bound,
  // gigabytes of text unless the bytes are bounded too.
  const std::string comment = "(" + std::string(5000, 'A') + ")";
  const std::vector<std::string> program = {
      "M98 P1 L9999", "M30", "O1", "M98 P2 L9999", "M99", "O2", comment, "G1 X1.", "M99"};
  constexpr std::size_t kMaxBytes = 1 << 20;
  std::string out;
  std::vector<std::int32_t> map;
  ExpandSubprograms(Join(program), out, map, 0, NcContext(), kDefaultMaxExpandedLines, false,
                    nullptr, kMaxBytes);
  EXPECT_LE(out.size(), kMaxBytes);
  EXPECT_GT(out.size(), kMaxBytes - comment.size() - 100);
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), map.size());
  EXPECT_EQ(lines.back(), kMarkerTooLarge);
  // The marker stands for the long line that no longer fitted.
  EXPECT_EQ(map.back(), 7);
  // A program larger than the bound itself is still expanded.
  const std::vector<std::string> big = {"M98 P1", "M30", "O1", comment, "M99"};
  EXPECT_TRUE(ExpandSubprograms(Join(big), out, map, 0, NcContext(), kDefaultMaxExpandedLines,
                                false, nullptr, 100));
  EXPECT_EQ(Lines(out), (std::vector<std::string>{"M98 P1", "O1", comment, "M99", "M30"}));
}

TEST(SubprogramExpansion, ByteBoundCountsTheLineMapsToo) {
  // Short lines repeated: each keeps more in the two line maps than in its
  // text, so a bound on the text alone would let twice the memory through.
  const std::vector<std::string> program = {"M98 P1 L9999", "M30", "O1",    "M98 P2 L9999",
                                            "M99",          "O2",  "G1 X1", "M99"};
  constexpr std::size_t kMaxBytes = 1 << 20;
  std::string out;
  std::vector<std::int32_t> map, subprograms;
  ExpandSubprograms(Join(program), out, map, 0, NcContext(), kDefaultMaxExpandedLines, false,
                    &subprograms, kMaxBytes);
  const std::size_t kept = out.size() + (map.size() + subprograms.size()) * sizeof(std::int32_t);
  EXPECT_LE(kept, kMaxBytes);
  EXPECT_GT(kept, kMaxBytes - 100);
  EXPECT_EQ(Lines(out).back(), kMarkerTooLarge);
}

TEST(SubprogramExpansion, CallsInCommentsDoNotCount) {
  const NcContext context;
  EXPECT_FALSE(ContainsWordOutsideComments("G0 X1\r\n(M98 P100)\r\nM30", "M98", context));
  EXPECT_TRUE(ContainsWordOutsideComments("G0 X1 (M98)\r\nm98 P100", "M98", context));
  // A comment closed in front of the call ends before it: the call is read.
  EXPECT_TRUE(ContainsWordOutsideComments("(CALL) M98 P1\r\n", "M98", context));
  EXPECT_FALSE(ContainsWordOutsideComments("(CALL M98 P1\r\n", "M98", context));
  EXPECT_FALSE(ContainsWordOutsideComments("; (CALL) M98 P1\r\n", "M98", context));
  EXPECT_FALSE(ContainsWordOutsideComments("G1 X1", "M98", context));
}

TEST(SubprogramExpansion, FindSubprogram) {
  const std::vector<SubCallBlock> calls = {{98, 100}, {97, 50}, {198, 7}};
  EXPECT_EQ(FindSubprogram(calls, 100, 1), 0);
  EXPECT_EQ(FindSubprogram(calls, 50, 2), 1);
  EXPECT_EQ(FindSubprogram(calls, 50, 1), -1);
  EXPECT_EQ(FindSubprogram(calls, 7, 1), 2);
}

}  // namespace
}  // namespace corvelle
