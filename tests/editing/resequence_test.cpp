#include "editing/engines/resequence.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace corvelle {
namespace {

// The installed defaults: increment 10, start 10, start at block 2, 4 digits.
ResequenceOptions Defaults() {
  ResequenceOptions o;
  o.lines.first = 2;
  return o;
}

std::string Reseq(std::string_view text, const ResequenceOptions& o, const NcContext& context) {
  std::string out;
  EXPECT_TRUE(ResequenceText(text, o, context, out));
  return out;
}

std::string Reseq(std::string_view text, const ResequenceOptions& o) {
  return Reseq(text, o, NcContext("("));
}

TEST(Resequence, DefaultsAndTheirVariants) {
  const std::string text = "%\r\nN5 G0 X1\r\nG1 X2";
  ResequenceOptions o = Defaults();
  EXPECT_EQ(Reseq(text, o), "%\r\nN0010G0 X1\r\nN0020G1 X2\r\n");
  o.blankAfter = true;
  EXPECT_EQ(Reseq(text, o), "%\r\nN0010 G0 X1\r\nN0020 G1 X2\r\n");
  o.blankAfter = false;
  o.suppressLeadingZeros = true;
  EXPECT_EQ(Reseq(text, o), "%\r\nN10G0 X1\r\nN20G1 X2\r\n");
}

TEST(Resequence, ProgramFrameLinesAreNeverNumbered) {
  const std::string program =
      "%\r\n:0097\r\nO1234 (PART)\r\nN5 G0 X1\r\n o12\r\nM30\r\n % \r\n\x1A";
  ResequenceOptions o = Defaults();
  o.lines.first = 1;
  EXPECT_EQ(Reseq(program, o),
            "%\r\n:0097\r\nO1234 (PART)\r\nN0010G0 X1\r\n o12\r\n"
            "N0020M30\r\n % \r\n\x1A\r\n");
  // Frame lines do not count among the blocks of Sequence Every.
  o.sequenceEvery = 2;
  EXPECT_EQ(Reseq("%\r\nX1\r\nX2\r\nX3\r\n%", o), "%\r\nN0010X1\r\nX2\r\nN0020X3\r\n%\r\n");
  // Look-alikes are blocks: "%" with more on the line, O without digits.
  o.sequenceEvery = 0;
  EXPECT_EQ(Reseq("% X1\r\nOX\r\nX2", o), "N0010% X1\r\nN0020OX\r\nN0030X2\r\n");
}

TEST(Resequence, OneBlockTable) {
  struct Case {
    std::string in;
    std::string out;
    bool numberBlocks = false;
    bool blankAfter = true;
    bool removeOnly = false;
  };
  const Case cases[] = {
      {"/N50 X1", "/N0010 X1"},
      {"/X1", "/N0010 X1"},
      {"N50/X1", "N0010 /X1"},
      {"(N5) X1", "N0010 (N5) X1"},
      {"G1 N5", "N0010 G1 N5"},
      {"n7 X1", "N0010 X1"},
      {"N X1", "N0010 X1"},
      {"NX1", "N0010 X1"},
      {"N10 G0 X1", "G0 X1", false, true, true},
      {"5 L X+10 R0 FMAX", "0010 L X+10 R0 FMAX", true},
      {"5 L X+10 R0 FMAX", "0010L X+10 R0 FMAX", true, false},
      // With Number Blocks an N word is no sequence number, nor are digits
      // behind a slash.
      {"N5 L X+1", "0010 N5 L X+1", true},
      {"/5 L", "/0010 5 L", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    ResequenceOptions o;
    o.numberBlocks = c.numberBlocks;
    o.blankAfter = c.blankAfter;
    o.removeOnly = c.removeOnly;
    EXPECT_EQ(Reseq(c.in, o), c.out + "\r\n");
  }
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

TEST(Resequence, EveryThirdOfTenBlocks) {
  std::vector<std::string> in;
  for (int i = 1; i <= 10; ++i)
    in.push_back("N" + std::to_string(i * 5) + " X" + std::to_string(i));
  ResequenceOptions o;
  o.sequenceEvery = 3;
  o.blankAfter = true;
  EXPECT_EQ(Reseq(Lines(in), o), Lines({"N0010 X1", "X2", "X3", "N0020 X4", "X5", "X6", "N0030 X7",
                                        "X8", "X9", "N0040 X10"}));
}

TEST(Resequence, NumbersWrapAtTheHighestAndWideStartsPrintInFull) {
  ResequenceOptions o;
  o.digits = 2;
  o.startNumber = 90;
  o.increment = 5;
  o.blankAfter = true;
  EXPECT_EQ(Reseq(Lines({"A", "B", "C"}), o), Lines({"N90 A", "N95 B", "N90 C"}));
  o.startNumber = 100;
  EXPECT_EQ(Reseq(Lines({"A", "B"}), o), Lines({"N100 A", "N100 B"}));
}

TEST(Resequence, SkippedBlocksLoseTheirOldNumber) {
  ResequenceOptions o;
  o.blankAfter = true;
  o.skipEmptyBlocks = true;
  o.skipComments = true;
  EXPECT_EQ(Reseq(Lines({"N5 X1", "N40", "N45 (NOTE)", "N50 X2"}), o),
            Lines({"N0010 X1", "", "(NOTE)", "N0020 X2"}));

  ResequenceOptions chars;
  chars.skipBlocksStartingWith = true;
  chars.skipCharacters = "%O";
  EXPECT_EQ(Reseq(Lines({"%", "O1000", "N5 X1"}), chars), Lines({"%", "O1000", "N0010X1"}));
}

TEST(Resequence, ToolChangesOnly) {
  ResequenceOptions o;
  o.toolChangesOnly = true;
  o.blankAfter = true;
  NcContext context("(");
  EXPECT_EQ(Reseq(Lines({"N1 T1 M6", "N2 X1", "N3 T2 M6", "N4 (T3)"}), o, context),
            Lines({"N0010 T1 M6", "X1", "N0020 T2 M6", "(T3)"}));
}

TEST(Resequence, LineRangeFromASelection) {
  // Selection from line 3, column 5 to line 6, column 1.
  ResequenceOptions o;
  const EditorSelection selection{3, 5, 6, 1};
  o.lines = ResequenceLineRange(o.startAtBlock, false, 1, &selection);
  o.blankAfter = true;
  EXPECT_EQ(Reseq(Lines({"N1 A", "N2 B", "N3 C", "N4 D", "N5 E", "N6 F", "N7 G"}), o),
            Lines({"N1 A", "N2 B", "N0010 C", "N0020 D", "N0030 E", "N6 F", "N7 G"}));
}

TEST(Resequence, RangeOfARun) {
  const EditorSelection selection{3, 5, 6, 1};
  struct Case {
    int startAtBlock;
    bool atCursor;
    const EditorSelection* selection;
    int first;
    int last;
  };
  const int all = LineRange::kAllLines;
  const Case cases[] = {
      {2, false, nullptr, 2, all}, {0, false, nullptr, 1, all},  {5, true, nullptr, 7, all},
      {5, true, &selection, 3, 5}, {5, false, &selection, 3, 5},
  };
  for (const Case& c : cases) {
    const LineRange r = ResequenceLineRange(c.startAtBlock, c.atCursor, 7, c.selection);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.last, c.last);
  }
}

TEST(Resequence, LineBreaksAndShortTexts) {
  std::string out;
  EXPECT_FALSE(ResequenceText("A", ResequenceOptions(), NcContext(), out));
  EXPECT_TRUE(out.empty());
  ResequenceOptions o = Defaults();
  // The line after a lone CR keeps its first character.
  EXPECT_EQ(Reseq("%\rN5 X1", o), "%\r\nN0010X1\r\n");
  // A text that ends with a line break gets no extra line.
  EXPECT_EQ(Reseq("%\r\nX1\r\n", o), "%\r\nN0010X1\r\n");
}

TEST(Resequence, SequenceWords) {
  struct Case {
    long long number;
    int digits;
    bool suppress;
    bool numberBlocks;
    std::string word;
  };
  const Case cases[] = {
      {10, 4, false, false, "N0010"}, {10, 4, true, false, "N10"},
      {10, 4, false, true, "0010"},   {10, 4, true, true, "10"},
      {-5, 4, false, false, "N-005"}, {123456, 4, false, false, "N123456"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendSequenceWord(out, c.number, c.digits, c.suppress, c.numberBlocks);
    EXPECT_EQ(out, c.word);
  }
}

}  // namespace
}  // namespace corvelle

namespace corvelle {
namespace {

// Blocks a call jumps to keep their labels, and no other block takes a
// number a call names; the statistics name the labels kept.
TEST(Resequence, LabelsThatCallsNameAreKept) {
  struct Case {
    const char* what;
    std::string in;
    bool m98JumpsToNWord;
    std::string out;
    std::set<long long> kept;
  };
  const std::vector<Case> cases = {
      {"M97 P with a repeat count",
       "M97 P1000 L2\r\nG0 X0\r\nM30\r\nN1000 G1 Z-1.\r\nM99",
       false,
       "N0010 M97 P1000 L2\r\nN0020 G0 X0\r\nN0030 M30\r\nN1000 G1 Z-1.\r\nN0040 M99\r\n",
       {1000}},
      {"M98 P names an O program unless the option says N labels",
       "M98 P20\r\nM30\r\nN20 G1 X1\r\nM99",
       false,
       "N0010 M98 P20\r\nN0020 M30\r\nN0030 G1 X1\r\nN0040 M99\r\n",
       {}},
      {"M98 P with the option",
       "M98 P20\r\nM30\r\nN20 G1 X1\r\nM99",
       true,
       "N0010 M98 P20\r\nN0030 M30\r\nN20 G1 X1\r\nN0040 M99\r\n",
       {20}},
      {"GOTO, also behind IF, and M99 P; a new number passes the labels",
       "N30 IF [#1 GT 0] GOTO20\r\nN20 G1 X1\r\nGOTO 30\r\nM99 P40\r\nN40 M30",
       false,
       "N30 IF [#1 GT 0] GOTO20\r\nN20 G1 X1\r\nN0010 GOTO 30\r\nN0050 M99 P40\r\nN40 M30\r\n",
       {20, 30, 40}},
      {"calls inside comments call nothing",
       "(M97 P10)\r\nN10 X1 ;GOTO 10\r\nM30",
       false,
       "N0010 (M97 P10)\r\nN0020 X1 ;GOTO 10\r\nN0030 M30\r\n",
       {}},
  };
  // With the comment starters as shipped and with a set without "[".
  for (const std::string_view starters : {kDefaultCommentStarters, std::string_view("(;")}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", comment starters " + std::string(starters));
      ResequenceOptions o;
      o.blankAfter = true;
      o.m98JumpsToNWord = c.m98JumpsToNWord;
      std::string out;
      ResequenceStats stats;
      ASSERT_TRUE(ResequenceText(c.in, o, NcContext(starters), out, {}, &stats));
      EXPECT_EQ(out, c.out);
      EXPECT_EQ(stats.keptLabels, c.kept);
    }
  }

  // Remove Only keeps the labels too; the statistics say which and why.
  ResequenceOptions o;
  o.removeOnly = true;
  std::string out;
  ResequenceStats stats;
  ASSERT_TRUE(ResequenceText("N5 M97 P1000\r\nN1000 G1 Z-1.\r\nN7 M99", o, NcContext("("), out, {},
                             &stats));
  EXPECT_EQ(out, "M97 P1000\r\nN1000 G1 Z-1.\r\nM99\r\n");
  const std::string said = ResequenceStatisticsText(stats, true);
  EXPECT_NE(said.find("removed"), std::string::npos) << said;
  EXPECT_NE(said.find("call in the program"), std::string::npos) << said;
  EXPECT_NE(said.find(" N1000"), std::string::npos) << said;
}

// A program that jumps to a computed label may jump to any block: no run
// changes it until the user says so, Add / Change or Remove Only, with the
// comment starters as shipped and with a set without "[". A jump in a
// comment, a call of an O program and a jump to a written number are no
// such jump.
TEST(Resequence, AComputedJumpHoldsTheRunUntilConfirmed) {
  struct Case {
    const char* what;
    std::string in;
    int line;  // of the first computed jump; 0: none
  };
  // The counted loop whose jump lands on the counter's reset once
  // renumbered: "GOTO #1" with #1=20 would jump to the new N0020.
  const std::string loop = "O0001\r\n#1=20\r\n#2=0\r\nN20 #2=[#2+1]\r\nN30 G1 X[#2]\r\n";
  const std::vector<Case> cases = {
      {"GOTO #1", loop + "IF [#2 GE 5] GOTO 40\r\nGOTO #1\r\nN40 M30", 7},
      {"IF [...] GOTO #n", loop + "IF [#2 LT 5] GOTO #1\r\nM30", 6},
      {"GOTO [expression]", loop + "IF [#2 LT 5] GOTO [#1+10]\r\nM30", 6},
      {"GOTO#n without a blank, lower case", loop + "if [#2 lt 5] goto#1\r\nM30", 6},
      {"M97 P#n", loop + "M97 P#1\r\nM30", 6},
      {"M99 P#n", loop + "M99 P#3\r\nM30", 6},
      {"M98 P#n where M98 jumps to N words", loop + "M98 P#1\r\nM30", 6},
      {"behind a bracketed assignment", loop + "#1=[#1+10] GOTO #1\r\nM30", 6},
      {"in a comment", loop + "(GOTO #1)\r\nM30", 0},
      {"after a semicolon", loop + "G1 X1 ;GOTO #1\r\nM30", 0},
      {"a macro call's P names a program", loop + "G65 P#1\r\nM30", 0},
      {"a jump to a written number", loop + "IF [#2 LT 5] GOTO 20\r\nM30", 0},
  };
  for (const std::string_view starters : {kDefaultCommentStarters, std::string_view("(;")}) {
    for (const Case& c : cases) {
      for (const bool removeOnly : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + ", comment starters " + std::string(starters) +
                     (removeOnly ? ", Remove Only" : ", Add / Change"));
        ResequenceOptions o;
        o.m98JumpsToNWord = true;
        o.removeOnly = removeOnly;
        std::string out;
        ResequenceStats stats;
        const bool ran = ResequenceText(c.in, o, NcContext(starters), out, {}, &stats);
        EXPECT_EQ(stats.heldForComputedJump, c.line > 0);
        EXPECT_EQ(stats.computedJumpLine, c.line);
        if (c.line == 0) {
          EXPECT_TRUE(ran);
          continue;
        }
        EXPECT_FALSE(ran);
        EXPECT_TRUE(out.empty());
        const std::string question = ResequenceComputedJumpQuestion(stats, removeOnly);
        EXPECT_NE(question.find("on line " + std::to_string(c.line) + ":"), std::string::npos)
            << question;
        EXPECT_NE(question.find(removeOnly ? "Remove the sequence numbers anyway?"
                                           : "Renumber the program anyway?"),
                  std::string::npos)
            << question;
        // Confirmed, the run goes as it would without the jump.
        o.computedJumpsConfirmed = true;
        ASSERT_TRUE(ResequenceText(c.in, o, NcContext(starters), out, {}, &stats));
        EXPECT_FALSE(stats.heldForComputedJump);
        EXPECT_EQ(out.find("N20 "), std::string::npos) << out;
      }
    }
  }
}

}  // namespace
}  // namespace corvelle

namespace corvelle {
namespace {

// A macro program's brackets hold expressions, with the comment starters as
// shipped ("[" among them) as with a set without "[": the jumps behind them
// keep their labels, and no other block takes a number they name.
TEST(Resequence, JumpsBehindMacroExpressionsKeepTheirLabels) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
    std::set<long long> kept;
  };
  // The ordinary counted loop: renumbering N10 and giving 10 to "#1=0"
  // would reset the counter on every pass and the loop would never end.
  const std::vector<Case> cases = {
      {"IF [...] GOTO n, nested brackets",
       "O0001\r\n#1=0\r\nN10 G1 X[#1*10]\r\n#1=[#1+1]\r\nIF [#1 LT [#2+5]] GOTO 10\r\nM30",
       "O0001\r\nN0020 #1=0\r\nN10 G1 X[#1*10]\r\nN0030 #1=[#1+1]\r\n"
       "N0040 IF [#1 LT [#2+5]] GOTO 10\r\nN0050 M30\r\n",
       {10}},
      {"GOTO n behind a #1=[#2+1] expression on its line, and on the line after one",
       "N10 G1 X1\r\n#1=[#2+1] GOTO 10\r\n#2=[#2+1]\r\nGOTO 20\r\nN20 M30",
       "N10 G1 X1\r\nN0030 #1=[#2+1] GOTO 10\r\nN0040 #2=[#2+1]\r\nN0050 GOTO 20\r\nN20 M30\r\n",
       {10, 20}},
      {"an expression its block never closes hides no jump",
       "IF [#1 LT 5 GOTO 10\r\nN10 M30",
       "N0020 IF [#1 LT 5 GOTO 10\r\nN10 M30\r\n",
       {10}},
      {"M97 P and M98 P beside expressions",
       "G1 X[#1*2] M97 P300\r\n#3=[#3+1] M98 P40\r\nM30\r\nN300 G1 Z-1.\r\nM99\r\n"
       "N40 G1 Z-2.\r\nM99",
       "N0010 G1 X[#1*2] M97 P300\r\nN0020 #3=[#3+1] M98 P40\r\nN0030 M30\r\nN300 G1 Z-1.\r\n"
       "N0050 M99\r\nN40 G1 Z-2.\r\nN0060 M99\r\n",
       {40, 300}},
  };
  for (const std::string_view starters : {kDefaultCommentStarters, std::string_view("(;")}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", comment starters " + std::string(starters));
      ResequenceOptions o;
      o.blankAfter = true;
      o.m98JumpsToNWord = true;
      std::string out;
      ResequenceStats stats;
      ASSERT_TRUE(ResequenceText(c.in, o, NcContext(starters), out, {}, &stats));
      EXPECT_EQ(out, c.out);
      EXPECT_EQ(stats.keptLabels, c.kept);
    }
  }

  const NcContext shipped(kDefaultCommentStarters);
  // Remove Only leaves the loop's label where the jump needs it.
  ResequenceOptions remove;
  remove.removeOnly = true;
  std::string out;
  ASSERT_TRUE(ResequenceText("N1 #1=0\r\nN10 #1=[#1+1]\r\nN20 IF [#1 LT 5] GOTO 10\r\nN30 M30",
                             remove, shipped, out));
  EXPECT_EQ(out, "#1=0\r\nN10 #1=[#1+1]\r\nIF [#1 LT 5] GOTO 10\r\nM30\r\n");
  // Calls inside brackets call nothing; after a bracket's "]" they are read,
  // also where it was written as a comment (a number kept for nothing costs
  // nothing), and ";" still starts a comment that runs to the block's end.
  ResequenceStats stats;
  ASSERT_TRUE(
      ResequenceText("[M97 P10] GOTO 20\r\nN10 X1 [GOTO 10]\r\nN20 ; [#1] GOTO 30\r\nN30 M30",
                     ResequenceOptions(), shipped, out, {}, &stats));
  EXPECT_EQ(stats.keptLabels, std::set<long long>{20});
}

}  // namespace
}  // namespace corvelle
