// Labels: calls, returns, section repeats and the program's end, expanded or
// kept as marker records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "conv_test_support.h"

namespace corvelle {
namespace {

using test::KeepLabels;
using test::LinesOf;
using test::ReadConv;
using V = std::vector<int>;

std::string LabelsProgram() {
  std::FILE* f = std::fopen(CORVELLE_TEST_DATA "/ncmodel/conv/labels_program.txt", "rb");
  std::string text;
  if (f == nullptr) return text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

TEST(ConversationalLabels, ExpandedProgramFollowsItsPath) {
  const std::string text = LabelsProgram();
  ASSERT_FALSE(text.empty());
  const auto r = ReadConv(std::string_view(text));
  // BEGIN, TOOL CALL, L; the call runs lines 9 and 10; line 5; the call
  // with REP 2 runs them three times; M30 ends the program, so the section
  // behind it is never read on its own.
  EXPECT_EQ(LinesOf(r), (V{1, 2, 3, 9, 10, 5, 9, 10, 9, 10, 9, 10, 7}));
  const double xs[] = {0, 10, 10, 50, 60, 60, 70, 70, 80, 80};
  for (std::size_t i = 2; i < r.size() - 1; ++i) EXPECT_EQ(r[i].X, xs[i - 2]) << i;
  for (const auto& rec : r) {
    const bool inLabel = rec.Line == 9 || rec.Line == 10;
    EXPECT_EQ(rec.Subprogram, inLabel ? 1.0 : UnsetValue) << "line " << rec.Line;
    EXPECT_EQ(rec.Errors, 0u);
  }
}

TEST(ConversationalLabels, KeptLabelsBecomeMarkers) {
  const auto r = ReadConv(std::string_view(LabelsProgram()), KeepLabels());
  EXPECT_EQ(LinesOf(r), (V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  ASSERT_EQ(r.size(), 11u);
  EXPECT_EQ(r[3].MCodes, MCodeBits::M98);  // CALL LBL 1
  EXPECT_EQ(r[3].P, 1);
  EXPECT_TRUE(r[3].Letters & LetterBits::Of('P'));
  EXPECT_TRUE(IsUnset(r[3].CycleL));
  EXPECT_EQ(r[5].MCodes, MCodeBits::M98);  // CALL LBL 1 REP 2
  // The record counts every run, as M98 L and CALSUB do: the call and two
  // repeats.
  EXPECT_EQ(r[5].CycleL, 3);
  EXPECT_TRUE(r[5].Letters & LetterBits::Of('L'));
  EXPECT_TRUE(r[7].Letters & LetterBits::Of('O'));  // LBL 1
  EXPECT_EQ(r[7].Subprogram, 1);
  EXPECT_EQ(r[8].Subprogram, 1);
  EXPECT_EQ(r[10].MCodes, MCodeBits::M99);  // LBL 0
  EXPECT_EQ(r[10].Subprogram, 1);
  EXPECT_TRUE(IsUnset(r[6].Subprogram));
}

TEST(ConversationalLabels, KeptSectionRepeatIsMarked) {
  const auto r = ReadConv({"LBL 1", "L X+1", "CALL LBL 1 REP 3", "L X+2"}, KeepLabels());
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[2].Errors, ErrorBits::UnreadableValue);
  EXPECT_EQ(r[2].MCodes, 0u);
}

TEST(ConversationalLabels, SectionRepeatRunsOncePlusItsCount) {
  const auto r = ReadConv({"LBL 1", "L X+1", "L X+2", "CALL LBL 1 REP 3", "L X+3"});
  EXPECT_EQ(LinesOf(r), (V{2, 3, 2, 3, 2, 3, 2, 3, 5}));
  for (const auto& rec : r) EXPECT_TRUE(IsUnset(rec.Subprogram));
}

TEST(ConversationalLabels, SectionRepeatLeavesNoFrameBehind) {
  // A frame left by the repeat would send this LBL 0 back into the section.
  const auto r = ReadConv({"LBL 1", "L X+1", "CALL LBL 1 REP 2", "L X+2", "LBL 0", "L X+3"});
  EXPECT_EQ(LinesOf(r), (V{2, 2, 2, 4, 6}));
}

TEST(ConversationalLabels, RepeatCounts) {
  const struct {
    const char* call;
    V lines;
  } cases[] = {
      {"CALL LBL 1 REP 0", {2, 4}},    {"CALL LBL 1 REP X", {2, 4}},
      {"CALL LBL 1 REP -3", {2, 4}},   {"CALL LBL 1 REP 2/2", {2, 2, 2, 4}},
      {"CALL LBL 1 REP 1", {2, 2, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(LinesOf(ReadConv({"LBL 1", "L X+1", c.call, "L X+2"})), c.lines);
  }
  const auto kept = ReadConv({"CALL LBL 2 REP 2/2", "L X+1", "LBL 2"}, KeepLabels());
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept[0].CycleL, 3);
}

TEST(ConversationalLabels, NestedRepeatsInsideACall) {
  const auto r = ReadConv({"CALL LBL 5", "M30", "LBL 5", "LBL 6", "L X+1", "CALL LBL 6 REP 1",
                           "L X+2", "CALL LBL 5 REP 1", "LBL 0"});
  // Inside label 5: its own section repeat (from LBL 5) contains the repeat
  // of label 6.
  EXPECT_EQ(LinesOf(r), (V{5, 5, 7, 5, 5, 7, 2}));
  for (std::size_t i = 0; i + 1 < r.size(); ++i) EXPECT_EQ(r[i].Subprogram, 5);
}

TEST(ConversationalLabels, ReturnRestoresTheCallersLabel) {
  const auto r = ReadConv({"CALL LBL 1", "L X+9 M30", "LBL 1", "CALL LBL 2", "L X+1", "LBL 0",
                           "LBL 2", "L X+2", "LBL 0"});
  EXPECT_EQ(LinesOf(r), (V{8, 5, 2}));
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].Subprogram, 2);
  EXPECT_EQ(r[1].Subprogram, 1);
  EXPECT_TRUE(IsUnset(r[2].Subprogram));
}

TEST(ConversationalLabels, SubprogramCallWithRepeats) {
  const auto r = ReadConv({"CALL LBL 3 REP 2", "L X+9", "END PGM", "LBL 3", "L IX+1", "LBL 0"});
  EXPECT_EQ(LinesOf(r), (V{5, 5, 5, 2}));
  EXPECT_EQ(r[2].X, 3);
}

TEST(ConversationalLabels, ReadingStopsAtTheProgramsEnd) {
  // The section behind END PGM is read only through its call.
  auto r = ReadConv({"L X+1", "CALL LBL 1", "END PGM P1 MM", "LBL 1", "L X+5", "LBL 0"});
  EXPECT_EQ(LinesOf(r), (V{1, 5}));
  // M2 of the main program ends it too, but not inside a called section.
  r = ReadConv({"CALL LBL 1", "L X+1 M2", "LBL 1", "L X+5 M2", "L X+6", "LBL 0"});
  EXPECT_EQ(LinesOf(r), (V{4, 5, 2}));
  // Kept labels read every line.
  r = ReadConv({"L X+1", "END PGM P1 MM", "LBL 1", "L X+5", "LBL 0"}, KeepLabels());
  EXPECT_EQ(LinesOf(r), (V{1, 3, 4, 5}));
}

TEST(ConversationalLabels, CallErrors) {
  const struct {
    const char* name;
    std::initializer_list<std::string_view> program;
    int line;
    std::uint32_t error;
  } cases[] = {
      {"not found", {"CALL LBL 7", "L X+1"}, 1, ErrorBits::SubprogramNotFound},
      {"label 0", {"CALL LBL 0", "L X+1"}, 1, ErrorBits::InvalidLabelCall},
      {"no number", {"CALL LBL", "L X+1"}, 1, ErrorBits::InvalidLabelCall},
      {"calls itself",
       {"CALL LBL 1", "M30", "LBL 1", "CALL LBL 1", "L X+1", "LBL 0"},
       4,
       ErrorBits::SubprogramCallsItself},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = ReadConv(c.program);
    bool seen = false;
    for (const auto& rec : r) {
      if (rec.Line != c.line) continue;
      seen = true;
      EXPECT_EQ(rec.Errors, c.error);
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(r.back().X, 1);  // reading goes on after the failed call
  }
}

TEST(ConversationalLabels, NineNestedCallsStopAtTheNinth) {
  std::vector<std::string> lines = {"CALL LBL 1", "M30"};
  for (int label = 1; label <= 9; ++label) {
    lines.push_back("LBL " + std::to_string(label));
    lines.push_back("CALL LBL " + std::to_string(label + 1));
    lines.push_back("LBL 0");
  }
  lines.push_back("LBL 10");
  lines.push_back("L X+1");
  lines.push_back("LBL 0");
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  const auto r = ReadConv(std::string_view(text));
  ASSERT_FALSE(r.empty());
  // Labels 1..8 are on the stack when label 8 calls label 9: the ninth call
  // is refused and marked.
  EXPECT_EQ(r[0].Errors, ErrorBits::SubprogramMaxLevel);
  EXPECT_EQ(r[0].Subprogram, 8);
  for (const auto& rec : r) EXPECT_NE(rec.X, 1);
}

TEST(ConversationalLabels, CallOnTheLastLineDoesNothing) {
  EXPECT_EQ(LinesOf(ReadConv({"LBL 1", "L X+1", "CALL LBL 1 REP 2"})), (V{2}));
  EXPECT_EQ(LinesOf(ReadConv({"L X+1", "CALL LBL 1"}, KeepLabels())), (V{1}));
}

TEST(ConversationalLabels, RunawayRepeatsAreBounded) {
  ConversationalReadOptions o;
  o.MaxRepeatedLines = 1000;
  std::vector<CorvelleExportRecMemory> out;
  const std::string text = test::JoinLines(
      {"LBL 1", "LBL 2", "L X+1", "CALL LBL 2 REP 65535", "CALL LBL 1 REP 65535", "L X+2"});
  EXPECT_EQ(ReadConversationalProgram(text, NcContext(), o, out),
            ConversationalReadStatus::ExpansionLimitReached);
  EXPECT_LE(out.size(), 1006u);
  EXPECT_GT(out.size(), 100u);
  EXPECT_TRUE(out.back().Errors & ErrorBits::ExpansionTooLarge);
}

// Repeats read the same records a flat program reads, and their records are
// never copied into a larger vector while they grow: the room for every line
// the repeats may visit is taken at once (copies and fresh pages made the
// repeats three times dearer than the same records read flat).
TEST(ConversationalLabels, RepeatsCostWhatTheFlatProgramCosts) {
  ConversationalReadOptions o;
  o.MaxRepeatedLines = 100000;
  const std::string repeated =
      test::JoinLines({"BEGIN PGM 1 MM", "LBL 1", "L IZ+1 F100", "LBL 3", "L X+1",
                       "CALL LBL 3 REP 20/20", "LBL 2", "CALL LBL 1 REP 300", "END PGM 1 MM"});
  std::vector<CorvelleExportRecMemory> out;
  ASSERT_EQ(ReadConversationalProgram(repeated, NcContext(), o, out), ConversationalReadStatus::Ok);
  EXPECT_GE(out.capacity(), 9 + o.MaxRepeatedLines);
  // 301 passes of one feed move and 21 section moves, and the program's end.
  ASSERT_EQ(out.size(), 301u * 22u + 1u);
  // The flat program with the same moves gives the same positions.
  std::string flat = "BEGIN PGM 1 MM\r\n";
  for (int pass = 0; pass < 301; ++pass) {
    flat += "L IZ+1 F100\r\n";
    for (int k = 0; k < 21; ++k) flat += "L X+1\r\n";
  }
  flat += "END PGM 1 MM\r\n";
  std::vector<CorvelleExportRecMemory> plain;
  ASSERT_EQ(ReadConversationalProgram(flat, NcContext(), o, plain), ConversationalReadStatus::Ok);
  ASSERT_EQ(plain.size(), out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_EQ(out[i].X, plain[i].X) << i;
    ASSERT_EQ(out[i].Z, plain[i].Z) << i;
  }
}

}  // namespace
}  // namespace corvelle
