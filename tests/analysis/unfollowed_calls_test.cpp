// Subprogram calls a control cannot follow (a call of a subprogram that is
// running already, directly or through another): every output that runs the
// calls names the call where it stands, and the rest is converted once,
// never expanded up to the work limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conversion_test_support.h"

namespace corvelle::analysis {
namespace {

using testing::Lines;

// A main program O2 that calls itself five times over: a control stops at
// the call with an alarm.
const std::string kMainCallsItself =
    Lines({"O2", "G0 X0 Y0 Z5", "G91 G1 X1 F100", "G90", "M98 P2 L5", "M30"});
// O1 -> O2 -> O3 -> O2.
const std::string kThroughAnother =
    Lines({"O1", "G0 X0 Y0 Z5", "M98 P2 L5", "M30", "O2", "G91 G1 X1 F100", "G90", "M98 P3 L5",
           "M99", "O3", "G1 Y1", "M98 P2 L5", "M99"});
const std::string kConversational =
    Lines({"BEGIN PGM 9 MM", "L X+0 Y+0 Z+5 R0 FMAX", "CALL LBL 1", "M30", "LBL 1", "L IX+1 F100",
           "CALL LBL 2 REP 5", "LBL 0", "LBL 2", "L IY+1", "CALL LBL 1", "LBL 0", "END PGM 9 MM"});

// Outputs of a few lines per run of each subprogram, not the thousands a
// nesting of twenty levels of L5 writes before the work limit.
constexpr std::size_t kFewLines = 400;

TEST(UnfollowedCalls, TheCallIsNamedWhereItStands) {
  struct Row {
    const char* Name;
    int FileType;
    const std::string& Program;
    int Kind;
    std::string Named;  // the line that names the call
  } const rows[] = {
      {"main into APT CL", FileTypeGCode, kMainCallsItself, OutputAptCl,
       "$$ Not converted: M98 P2 L5 ***********"},
      {"main into conversational", FileTypeGCode, kMainCallsItself, OutputConversational,
       ";( Not converted: M98 P2 L5 ***********)"},
      {"through another into APT CL", FileTypeGCode, kThroughAnother, OutputAptCl,
       "$$ Not converted: M98 P2 L5 ***********"},
      {"through another into conversational", FileTypeGCode, kThroughAnother, OutputConversational,
       ";( Not converted: M98 P2 L5 ***********)"},
      {"conversational into G-code", FileTypeConversational, kConversational, OutputGCodeRelative,
       "( Not converted: CALL LBL 1 ***********)"},
      {"conversational into APT CL", FileTypeConversational, kConversational, OutputAptCl,
       "$$ Not converted: CALL LBL 1 ***********"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::vector<std::string> out = testing::Convert(row.FileType, row.Kind, row.Program);
    EXPECT_LT(out.size(), kFewLines);
    EXPECT_NE(std::find(out.begin(), out.end(), row.Named), out.end())
        << ::testing::PrintToString(out);
    // The reader's own marker never reaches a control as a comment.
    for (const std::string& line : out) EXPECT_EQ(line.find("xRecErr"), std::string::npos) << line;
  }
  // The G-code output copies the program as it stands: the control meets
  // the call itself.
  const std::vector<std::string> copied =
      testing::Convert(FileTypeGCode, OutputGCodeRelative, kThroughAnother);
  EXPECT_LT(copied.size(), kFewLines);
  EXPECT_EQ(std::count(copied.begin(), copied.end(), "M98 P2 L5"), 2);
}

}  // namespace
}  // namespace corvelle::analysis
