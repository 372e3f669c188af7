// A turning program through APT CL and conversational output and back into
// G-code: the tool's positions on the way (X as a radius), and the same
// program back, X in the notation the source was read in.
#include <gtest/gtest.h>

#include <algorithm>

#include "conversion_test_support.h"

namespace corvelle::analysis {
namespace {

using testing::Lines;
using Statements = std::vector<std::string>;

// A diameter program: a return home via where the tool stands, and a
// coordinate setting that moves the origin under the tool.
const std::string kTurning =
    Lines({"G18 G21 G90 G99", "G0 X40. Z5.", "G28 U0 W0", "G0 X36. Z7.", "G1 X12. Z3. F0.2",
           "G50 X148. Z87.", "G0 X60. Z6.", "G3 X40. Z-4. R10.", "M30"});

Statements Trimmed(Statements lines) {
  for (std::string& l : lines)
    while (!l.empty() && l.back() == ' ') l.pop_back();
  return lines;
}

// Every line of `want` stands in `lines`, in this order.
::testing::AssertionResult InOrder(const Statements& lines, const Statements& want) {
  auto at = lines.begin();
  for (const std::string& w : want) {
    at = std::find(at, lines.end(), w);
    if (at == lines.end())
      return ::testing::AssertionFailure() << "not found in order: " << w << "\n"
                                           << ::testing::PrintToString(lines);
    ++at;
  }
  return ::testing::AssertionSuccess();
}

bool AnyHolds(const Statements& lines, const std::string& what) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(what) != std::string::npos; });
}

// APT CL holds the tool's own positions: radius X, Y at 0, and a DATUM that
// names X, Y and Z by their places; a return home passes where the tool
// stands, and the moves after it are GOTOs again.
TEST(LatheRoundTrip, AptClHoldsRadiiAndEveryAxisByItsPlace) {
  const Statements apt = Trimmed(testing::Convert(FileTypeGCode, OutputAptCl, kTurning));
  EXPECT_TRUE(InOrder(
      apt, {"$$ Turning program: X words read as diameters.", "GOTO/  20.0000, 0.0000, 5.0000",
            "GOHOME/ XAXIS, 20.0000 ,ZAXIS, 5.0000", "GOTO/  18.0000, 0.0000, 7.0000",
            "GOTO/  6.0000, 0.0000, 3.0000", "ORIGIN/ DATUM , 74.0000 , 0.0000 , 87.0000",
            "GOTO/  30.0000, 0.0000, 6.0000", "GOTO/  20.0000, 0.0000, -4.0000"}));
  EXPECT_FALSE(AnyHolds(apt, "INSERT")) << ::testing::PrintToString(apt);
}

// Read back, the program is the diameter program it was, on either way: the
// ZX plane, no Y, X as diameters, G50 (a lathe's G92 threads). Through APT
// CL the return home comes back; conversational output has none, and names
// it for the user.
TEST(LatheRoundTrip, TheGCodeReadBackIsTheSourcesDiameterProgram) {
  const Statements common = {"( Turning program: X words written as diameters. )",
                             "G18 G7 G90",
                             "G0 X40.0000 Z5.0000",
                             "X36.0000 Z7.0000",
                             "G50 X148.0000 Z87.0000",
                             "G0 X60.0000 Z6.0000"};
  struct Row {
    int Kind, Between;
  };
  for (const Row row :
       {Row{OutputAptCl, FileTypeAptCl}, Row{OutputConversational, FileTypeConversational}}) {
    const std::string between =
        RunConversion(testing::Request(FileTypeGCode, row.Kind, kTurning)).Text;
    const Statements back = Trimmed(testing::Convert(row.Between, OutputGCodeRelative, between));
    EXPECT_TRUE(InOrder(back, common)) << between;
    EXPECT_FALSE(AnyHolds(back, "Y")) << ::testing::PrintToString(back);
    EXPECT_FALSE(AnyHolds(back, "G92")) << ::testing::PrintToString(back);
    EXPECT_FALSE(AnyHolds(back, "G17")) << ::testing::PrintToString(back);
    // The feed is per revolution (G99): APT CL says so (FEDRAT/ MMPR), and
    // it comes back so; conversational output knows no spindle speed to
    // make it a feed per minute, and names the block.
    if (row.Kind == OutputAptCl) {
      EXPECT_TRUE(InOrder(back, {"G0 X40.0000 Z5.0000", "G28 X40.0000 Z5.0000", "X36.0000 Z7.0000",
                                 "G1 G99 X12.0000 Z3.0000 F0.200"}));
    } else {
      const Statements lines = testing::SplitCrLf(between);
      EXPECT_TRUE(AnyHolds(lines, "Not converted: G28 U0 W0")) << between;
      EXPECT_TRUE(AnyHolds(lines, "Not converted: G1 X12. Z3. F0.2")) << between;
      EXPECT_TRUE(InOrder(back, {"X36.0000 Z7.0000", "G1 X12.0000 Z3.0000"}));
    }
  }
}

// With X read as radii the numbers stay the source's all the way, and the
// program read back says so.
TEST(LatheRoundTrip, ARadiusProgramComesBackInRadii) {
  ConversionSettings radii;
  radii.DiameterX = false;
  const std::string apt =
      RunConversion(testing::Request(FileTypeGCode, OutputAptCl, kTurning, radii)).Text;
  EXPECT_TRUE(
      InOrder(Trimmed(testing::SplitCrLf(apt)),
              {"$$ Turning program: X words read as radii.", "GOTO/  40.0000, 0.0000, 5.0000",
               "ORIGIN/ DATUM , 148.0000 , 0.0000 , 87.0000"}));
  EXPECT_TRUE(InOrder(Trimmed(testing::Convert(FileTypeAptCl, OutputGCodeRelative, apt)),
                      {"( Turning program: X words written as radii. )", "G0 X40.0000 Z5.0000",
                       "G50 X148.0000 Z87.0000"}));
}

// A program that sets diameter programming itself (G7) has the control told
// again: APT CL has no statement for it, and the G-code read back, which
// writes diameters, says G7 before its first move, as it does for every
// diameter program.
TEST(LatheRoundTrip, DiameterProgrammingTheSourceNamesComesBack) {
  const std::string apt =
      RunConversion(
          testing::Request(FileTypeGCode, OutputAptCl,
                           Lines({"G18 G7 G21 G90", "G0 X40. Z2.", "G1 Z-20. F.2", "M30"})))
          .Text;
  EXPECT_TRUE(InOrder(Trimmed(testing::SplitCrLf(apt)),
                      {"MODE/ ZXPLAN", "INSERT G7", "GOTO/  20.0000, 0.0000, 2.0000"}));
  EXPECT_TRUE(InOrder(Trimmed(testing::Convert(FileTypeAptCl, OutputGCodeRelative, apt)),
                      {"G18 G7 G90", "G0 X40.0000 Z2.0000", "G1 Z-20.0000 F0.200"}));
}

// A head with two notes may carry the turning one over two APT CL cards
// (they break at blanks): it is found all the same.
TEST(LatheRoundTrip, TheNoteIsFoundOverTwoCards) {
  const std::string apt =
      Lines({"PARTNO Converted from: /home/user/parts/bracket.nc",
             "$$ Numbers without a decimal point were read with 0 decimals assumed: X20 is 20.",
             "$$ Turning program: X words read as", "$$ diameters.", "MODE/ ZXPLAN", "RAPID",
             "GOTO/  20.0000, 0.0000, 5.0000", "END", "FINI"});
  EXPECT_TRUE(InOrder(
      Trimmed(testing::Convert(FileTypeAptCl, OutputGCodeRelative, apt)),
      {"( Turning program: X words written as diameters. )", "G18 G7 G90", "G0 X40.0000 Z5.0000"}));
}

// U and W pass a point that far from where the tool stands (U a diameter):
// named as that point where the place is known, as increments where only
// the control knows it.
TEST(LatheRoundTrip, AReturnHomeByUAndWPassesItsPoint) {
  struct Row {
    std::string Program;
    Statements Want;
  };
  const Row rows[] = {
      {Lines({"G18 G90", "G0 X40. Z5.", "G28 U10. W-2.", "G0 X20. Z1.", "M30"}),
       {"GOHOME/ XAXIS, 25.0000 ,ZAXIS, 3.0000", "RAPID", "GOTO/  10.0000, 0.0000, 1.0000"}},
      {Lines({"G18 G90", "G28 U10. W0", "G0 X20. Z1.", "M30"}),
       {"MODE/ INCR", "GOHOME/ XAXIS, 5.0000 ,ZAXIS, 0.0000", "MODE/ ABSOL",
        "GOTO/  10.0000, 0.0000, 1.0000"}},
  };
  for (const Row& row : rows)
    EXPECT_TRUE(
        InOrder(Trimmed(testing::Convert(FileTypeGCode, OutputAptCl, row.Program)), row.Want))
        << row.Program;
}

// A lathe that names its feed modes G94 and G95 gets them back under those
// words (G98 and G99 are other codes there), a move on G94's block among
// them: the mode changes where the source's does.
TEST(LatheRoundTrip, FeedModesComeBackUnderTheSourcesWords) {
  const std::string apt =
      RunConversion(testing::Request(FileTypeGCode, OutputAptCl,
                                     Lines({"G18 G21 G95", "G0 X40. Z2.", "G1 X30. Z-5. F0.2",
                                            "G94 G1 X20. F100.", "G95 G1 Z-10. F0.1", "M30"})))
          .Text;
  const Statements back = Trimmed(testing::Convert(FileTypeAptCl, OutputGCodeRelative, apt));
  EXPECT_TRUE(InOrder(
      back, {"G1 G95 X30.0000 Z-5.0000 F0.200", "G94 X20.0000 F100.000", "G95 Z-10.0000 F0.100"}))
      << apt;
  EXPECT_FALSE(AnyHolds(back, "G98") || AnyHolds(back, "G99")) << apt;
}

// A mill's G92 that leaves out an axis before one it gives: the DATUM names
// the tool's place on it, or, where the control alone knows that place,
// the block goes to the control as it stands. A mill program read back
// keeps the XY plane and its Y words.
TEST(LatheRoundTrip, AMillDatumNamesEveryAxisByItsPlace) {
  const Statements known = Trimmed(testing::Convert(
      FileTypeGCode, OutputAptCl, Lines({"G0 X1. Y2. Z3.", "G92 Z5.", "G1 Z4. F100.", "M30"})));
  EXPECT_TRUE(InOrder(known, {"ORIGIN/ DATUM , 1.0000 , 2.0000 , 5.0000"}));
  const Statements unknown = Trimmed(
      testing::Convert(FileTypeGCode, OutputAptCl, Lines({"G92 Z5.", "G0 X1. Y2. Z3.", "M30"})));
  EXPECT_TRUE(InOrder(unknown, {"INSERT G92 Z5.", "GOTO/  1.0000, 2.0000, 3.0000"}));
  const std::string apt =
      RunConversion(testing::Request(FileTypeGCode, OutputAptCl, Lines({"G0 X1. Y0. Z3.", "M30"})))
          .Text;
  EXPECT_TRUE(InOrder(Trimmed(testing::Convert(FileTypeAptCl, OutputGCodeRelative, apt)),
                      {"G17 G90", "G0 X1.0000 Y0.0000 Z3.0000"}));
}

}  // namespace
}  // namespace corvelle::analysis
