// The conversion's check of its own output: a writer's fault put into a
// whole output (a word changed, a move left out or added) is named where it
// stands, in the output's own comment form, with what differs and the
// source's block, and where the two come together again; a split or joined
// move and what the writer itself named pass; the notes change nothing of
// what the output runs, read with the shipped comment starters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/conversion_cases.h"
#include "check_findings.h"
#include "conversion_test_support.h"

namespace corvelle::analysis {
namespace {

using testing::Lines;
using testing::SplitCrLf;

// The comment starters as the program ships them.
const char* const kShippedStarters = "(%;:@[";

const std::string kProgram =
    Lines({"G21 G17 G90 G94", "T2 M6", "S1000 M3", "M8", "G0 X0 Y0 Z5.", "N110 G1 Z-1. F200.",
           "N120 G1 X40. F350.", "N130 G2 X50. Y10. I0 J10.", "N140 G1 Y30.",
           "G98 G81 X60. Y30. Z-5. R2. F100.", "X70.", "G80", "G0 Z50.", "M30"});

ConversionRequest RequestFor(int kind, const std::string& text = kProgram) {
  ConversionRequest request = testing::Request(FileTypeGCode, kind, text);
  request.Settings.ArcOverride = ArcOverrideRelative;
  request.Context = NcContext(kShippedStarters);
  request.Context.SetFileType(FileTypeGCode);
  return request;
}

// The output with the first line that is `from` made `to` ("" takes the
// line out; `from` + CR LF + `to` puts a line after it), blanks at the
// lines' ends left out of the comparison.
std::string WithFault(const std::string& output, std::string from, const std::string& to) {
  while (!from.empty() && from.back() == ' ') from.pop_back();
  std::vector<std::string> lines = SplitCrLf(output);
  std::string out;
  bool done = false;
  for (const std::string& l : lines) {
    std::string line = l;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!done && line == from) {
      done = true;
      if (!to.empty()) out += to + "\r\n";
      continue;
    }
    out += l + "\r\n";
  }
  EXPECT_TRUE(done) << "no line " << from << " in\n" << output;
  return out;
}

// The lines of a checked output from the first of the check's own on, up to
// `count` of them.
std::vector<std::string> FromFirstNote(const std::string& output, std::size_t count) {
  const std::vector<std::string> lines = SplitCrLf(output);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (out.empty() && lines[i].find("Not converted: runs") == std::string::npos) continue;
    out.push_back(lines[i]);
    if (out.size() == count) break;
  }
  return out;
}

TEST(ConversionCheck, AWritersFaultIsNamedWhereItStandsWithWhatDiffers) {
  struct Row {
    const char* Name;
    int Kind;
    const char* From;
    const char* To;
    std::vector<std::string> Expected;  // from the first note on
    // The blocks the output names: the writer's own too.
    int Named = 1;
  } const rows[] = {
      {"an end",
       OutputGCodeRelative,
       "N140 G1 Y30.",
       "N140 G1 Y32.",
       {"( Not converted: runs differently: ends at Y32 in place of Y30: N140 G1 Y30. "
        "***********)",
        "N140 G1 Y32."}},
      {"a feed mode word",
       OutputGCodeRelative,
       "N120 G1 X40. F350.",
       "N120 G95 G1 X40. F350.",
       {"( Not converted: runs differently: feed per revolution in place of per minute: N120 G1 "
        "X40. F350. ***********)",
        "N120 G95 G1 X40. F350."}},
      {"the spindle's turn",
       OutputGCodeRelative,
       "S1000 M3",
       "S1000 M4",
       {"( Not converted: runs differently: spindle counter-clockwise in place of clockwise: N110 "
        "G1 Z-1. F200. ***********)",
        "N110 G1 Z-1. F200."}},
      {"the coolant",
       OutputGCodeRelative,
       "M8",
       "",
       {"( Not converted: runs differently: coolant off in place of flood: N110 G1 Z-1. F200. "
        "***********)"}},
      {"the tool",
       OutputGCodeRelative,
       "T2 M6",
       "T3 M6",
       {"( Not converted: runs differently: tool T3 in place of T2: G0 X0 Y0 Z5. ***********)"}},
      {"an arc's turn",
       OutputGCodeRelative,
       "N130 G2 X50.0000 Y10.0000 I0.0000 J10.0000",
       "N130 G3 X50.0000 Y10.0000 I0.0000 J10.0000",
       {"( Not converted: runs differently: a counter-clockwise arc in place of a clockwise arc: "
        "N130 G2 X50. Y10. I0 J10. ***********)"}},
      {"a hole's R level",
       OutputGCodeRelative,
       "G98 G81 X60. Y30. Z-5. R2. F100.",
       "G98 G81 X60. Y30. Z-5. R-2. F100.",
       {"( Not converted: runs differently: R level Z-2 in place of Z2: G98 G81 X60. Y30. Z-5. "
        "R2. F100. ***********)"}},
      {"a move left out",
       OutputGCodeRelative,
       "N140 G1 Y30.",
       "",
       {"( Not converted: runs differently: its move is left out: N140 G1 Y30. ***********)"}},
      {"a move added",
       OutputGCodeRelative,
       "N140 G1 Y30.",
       "N140 G1 Y30.\r\nG1 X55.",
       {"( Not converted: runs differently: a move its source does not make: G98 G81 X60. Y30. "
        "Z-5. R2. F100. ***********)"}},
      {"an APT CL hole's clearance",
       OutputAptCl,
       "CYCLE/ DRILL, DEPTH, 4.0000, CLEAR, 2.0000, FEEDR, 100.0000",
       "CYCLE/ DRILL, DEPTH, 4.0000, CLEAR, 3.0000, FEEDR, 100.0000",
       {"$$ Not converted: runs differently: R level Z3 in place of Z2: G98 G81",
        "$$ X60. Y30. Z-5. R2. F100. ***********"}},
      // The writer names the drilling cycle three moves on: that says
      // nothing of this move.
      {"a conversational end before a block its writer names",
       OutputConversational,
       "L X+40.0000  F350.000 ",
       "L X+41.0000  F350.000 ",
       {";( Not converted: runs differently: ends at X41 in place of X40: N120 G1 X40. F350. "
        "***********)",
        "L X+41.0000  F350.000 "},
       2},
      {"an APT CL feed mode",
       OutputAptCl,
       "FEDRAT/ 350.0000",
       "FEDRAT/ MMPR, 350.0000",
       {"$$ Not converted: runs differently: feed per revolution in place of per",
        "$$ minute: N120 G1 X40. F350. ***********"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const ConversionRequest request = RequestFor(row.Kind);
    const ConversionResult whole = RunConversion(request);
    ASSERT_TRUE(whole.Check.Ran);
    ASSERT_EQ(whole.Check.RunsDifferently, 0) << whole.Text;
    std::string output = WithFault(whole.Text, row.From, row.To);
    const ConversionCheckResult check = CheckConversionOutput(request, output);
    EXPECT_EQ(check.RunsDifferently, 1) << output;
    EXPECT_EQ(FromFirstNote(output, row.Expected.size()), row.Expected) << output;
    // The summary names the note's line, where Find Next lands.
    const std::vector<std::string> lines = SplitCrLf(output);
    ASSERT_GT(check.FirstLine, 0);
    ASSERT_LE(check.FirstLine, static_cast<int>(lines.size()));
    EXPECT_NE(lines[check.FirstLine - 1].find(check.FindText), std::string::npos);
    const std::string blocks = row.Named == 1 ? "1 block" : std::to_string(row.Named) + " blocks";
    EXPECT_EQ(check.Summary, blocks +
                                 " not converted, 1 of them would run differently: the first "
                                 "at line " +
                                 std::to_string(check.FirstLine));
  }
}

TEST(ConversionCheck, TheBlockWhereTheTwoComeTogetherAgainIsNamedToo) {
  const ConversionRequest request = RequestFor(OutputGCodeRelative);
  std::string output = WithFault(RunConversion(request).Text, "N120 G1 X40. F350.",
                                 "N120 G1 X40. F350.\r\nG1 X30. Y-5.\r\nG1 X40. Y0");
  CheckConversionOutput(request, output);
  EXPECT_EQ(FromFirstNote(output, 5),
            (std::vector<std::string>{
                "( Not converted: runs differently: a move its source does not make: N130 G2 X50. "
                "Y10. I0 J10. ***********)",
                "G1 X30. Y-5.", "G1 X40. Y0",
                "( Not converted: runs as its source again from: N130 G2 X50. Y10. I0 J10. "
                "***********)",
                "N130 G2 X50.0000 Y10.0000 I0.0000 J10.0000"}));
}

TEST(ConversionCheck, AMoveSplitOrJoinedOnItsOwnPathRunsAsItsSource) {
  struct Row {
    const char* Name;
    std::string Source, Output;
    int Differences;
  } const rows[] = {
      {"a line in two", Lines({"G0 X0 Y0 Z0", "G1 X10. F100.", "M30"}),
       Lines({"G0 X0 Y0 Z0", "G1 X4. F100.", "X10.", "M30"}), 0},
      {"two lines in one", Lines({"G0 X0 Y0 Z0", "G1 X4. F100.", "X10.", "M30"}),
       Lines({"G0 X0 Y0 Z0", "G1 X10. F100.", "M30"}), 0},
      {"a half circle in two quarters", Lines({"G0 X0 Y0 Z0", "G2 X10. Y0 I5. J0 F100.", "M30"}),
       Lines({"G0 X0 Y0 Z0", "G2 X5. Y5. I5. J0 F100.", "X10. Y0 I0 J-5.", "M30"}), 0},
      {"a line broken off its path", Lines({"G0 X0 Y0 Z0", "G1 X10. F100.", "M30"}),
       Lines({"G0 X0 Y0 Z0", "G1 X4. Y1. F100.", "X10. Y0", "M30"}), 1},
      {"an arc broken off its circle", Lines({"G0 X0 Y0 Z0", "G2 X10. Y0 I5. J0 F100.", "M30"}),
       Lines({"G0 X0 Y0 Z0", "G2 X5. Y6. I5. J0 F100.", "X10. Y0 I0 J-6.", "M30"}), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::string output = row.Output;
    EXPECT_EQ(
        CheckConversionOutput(RequestFor(OutputGCodeRelative, row.Source), output).RunsDifferently,
        row.Differences)
        << output;
  }
}

// A code no output models makes the moves after it named, not passed, where
// the output does not hand the control the same block: conversational output
// names the scaling, APT CL carries it as it stands.
TEST(ConversionCheck, TheMoveAfterACodeNoReadingFollowsIsNamedUnlessTheOutputCarriesIt) {
  const std::string program = Lines({"G21 G90 G94 F200.", "G0 X0 Y0 Z5.", "G51 X0 Y0 P2000",
                                     "G1 X10. Y10.", "G50", "G1 X20. Y0", "M30"});
  const ConversionResult conversational = RunConversion(RequestFor(OutputConversational, program));
  EXPECT_EQ(
      testing::DifferentlyRunNotes(conversational.Text),
      std::vector<std::string>{
          "after a block no reading here follows: G51 X0 Y0 P2000: G1 X10. Y10. ***********)"})
      << conversational.Text;
  const ConversionResult apt = RunConversion(RequestFor(OutputAptCl, program));
  EXPECT_EQ(apt.Check.RunsDifferently, 0) << apt.Text;
  EXPECT_NE(apt.Text.find("INSERT G51 X0 Y0 P2000"), std::string::npos) << apt.Text;
}

// Where APT CL can carry the G-code block as it stands, the control gets the
// block in place of the statement that runs differently; a block that names
// its place in a frame the output does not keep (G91) is named only.
TEST(ConversionCheck, AptClCarriesAStraightMoveThatRunsDifferentlyAsItsBlock) {
  const ConversionRequest request = RequestFor(OutputAptCl);
  std::string output = WithFault(RunConversion(request).Text, "GOTO/  50.0000, 30.0000, -1.0000",
                                 "GOTO/  52.0000, 30.0000, -1.0000");
  const ConversionCheckResult check = CheckConversionOutput(request, output);
  EXPECT_EQ(check.RunsDifferently, 1);
  EXPECT_EQ(FromFirstNote(output, 3),
            (std::vector<std::string>{
                "$$ Not converted: runs differently: ends at X52 in place of X50: N140 G1",
                "$$ Y30. ***********", "INSERT N140 G1 Y30."}))
      << output;
  EXPECT_EQ(output.find("GOTO/  52.0000"), std::string::npos) << output;

  const std::string incremental =
      Lines({"G21 G90 G94 F200.", "G0 X0 Y0 Z5.", "G91 G1 X10.", "G90 G1 Y10.", "M30"});
  const ConversionRequest g91 = RequestFor(OutputAptCl, incremental);
  std::string named = WithFault(RunConversion(g91).Text, "GOTO/  10.0000, 0.0000, 5.0000",
                                "GOTO/  12.0000, 0.0000, 5.0000");
  EXPECT_EQ(CheckConversionOutput(g91, named).RunsDifferently, 1) << named;
  EXPECT_EQ(named.find("INSERT G91 G1 X10."), std::string::npos) << named;
  EXPECT_NE(named.find("GOTO/  12.0000"), std::string::npos) << named;
}

// The check's notes are comments of the output's own form: read back with
// the comment starters the program ships, the output with its notes runs as
// it ran without them.
TEST(ConversionCheck, TheNotesChangeNothingOfWhatTheOutputRuns) {
  // The block a note quotes holds the comment starters too.
  std::string commented = kProgram;
  const std::string block = "N120 G1 X40. F350.";
  commented.replace(commented.find(block), block.size(), block + " (FINISH; [PASS] %2)");
  struct Row {
    int Kind;
    const char* From;
    const char* To;
  } const rows[] = {
      {OutputGCodeRelative, "N120 G1 X40. F350. (FINISH; [PASS] %2)", "N120 G1 X41. F350."},
      {OutputGCodeRadius, "N140 G1 Y30.", "N140 G1 Y30. F300."},
      {OutputAptCl, "GOTO/  40.0000, 0.0000, -1.0000", ""},
      {OutputAptCl, "GOTO/  50.0000, 10.0000, -1.0000", "GOTO/  50.0000, 12.0000, -1.0000"},
      {OutputConversational, "L X+40.0000  F350.000 ", "L X+41.0000  F350.000 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.From);
    const ConversionRequest request = RequestFor(row.Kind, commented);
    const std::string faulty = WithFault(RunConversion(request).Text, row.From, row.To);
    std::string noted = faulty;
    ASSERT_GT(CheckConversionOutput(request, noted).RunsDifferently, 0) << noted;
    EXPECT_EQ(testing::RunsDifference(testing::OutputReading(row.Kind, faulty, request.Context),
                                      testing::OutputReading(row.Kind, noted, request.Context)),
              "")
        << noted;
  }
}

TEST(ConversionCheck, TheSummaryCountsTheWritersNamedBlocksBesideTheChecks) {
  const CheckTexts words;
  EXPECT_EQ(CheckSummary(words, 0, 0, 0), "Every block converted: the output runs as its source");
  EXPECT_EQ(CheckSummary(words, 1, 0, 12), "1 block not converted: the first at line 12");
  EXPECT_EQ(CheckSummary(words, 12, 3, 214),
            "12 blocks not converted, 3 of them would run differently: the first at line 214");
  // A conversational output names a spindle start it cannot say, and runs
  // a feed per revolution per minute.
  const ConversionResult result = RunConversion(RequestFor(
      OutputConversational,
      Lines({"G21 G90 G94", "G0 X0 Y0 Z5.", "S1000 M3", "G95 G1 X20. F0.1", "G94 F200.", "M30"})));
  EXPECT_EQ(result.Check.NamedBlocks, 2) << result.Text;
  EXPECT_EQ(result.Check.RunsDifferently, 1) << result.Text;
  const std::vector<std::string> lines = SplitCrLf(result.Text);
  ASSERT_GT(result.Check.FirstLine, 0);
  EXPECT_NE(lines[result.Check.FirstLine - 1].find("runs differently: feed per minute in place of "
                                                   "per revolution"),
            std::string::npos)
      << result.Text;
}

// The check reports its progress, and stops where it is told to: the output
// stays as written, unchecked.
TEST(ConversionCheck, TheProgressMovesThroughTheCheckAndStopsIt) {
  std::string program = "G21 G90 G94 F200.\r\nG0 X0 Y0 Z5.\r\n";
  for (int i = 0; i < 20000; ++i) program += "G1 X" + std::to_string(i % 97) + ". Y1.\r\n";
  ConversionRequest request = RequestFor(OutputGCodeRelative, program);
  std::vector<double> shares;
  request.CheckProgress = [&](double share) {
    shares.push_back(share);
    return true;
  };
  const ConversionResult checked = RunConversion(request);
  EXPECT_TRUE(checked.Check.Ran);
  ASSERT_GT(shares.size(), 2u);
  for (std::size_t i = 1; i < shares.size(); ++i) EXPECT_LE(shares[i - 1], shares[i]);
  EXPECT_EQ(shares.back(), 1.0);
  request.CheckProgress = [](double share) { return share < 0.5; };
  const ConversionResult stopped = RunConversion(request);
  EXPECT_FALSE(stopped.Check.Ran);
  EXPECT_EQ(stopped.Text, checked.Text);
}

}  // namespace
}  // namespace corvelle::analysis
