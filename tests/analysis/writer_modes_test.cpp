// The writers write each block in the motion mode and the cycle the modal
// walker says are in force, not in modes of their own: a G10 block's motion
// code holds, a motion code ends a cycle, an arc mode comes back after G80,
// and a cycle that returns to the R plane says so in every statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conversion_test_support.h"

namespace corvelle::analysis {
namespace {

using testing::Convert;
using testing::Lines;

bool Has(const std::vector<std::string>& out, const std::string& line) {
  return std::find(out.begin(), out.end(), line) != out.end();
}

// The lines from the first one equal to `from` on.
std::vector<std::string> From(const std::vector<std::string>& out, const std::string& from) {
  const auto at = std::find(out.begin(), out.end(), from);
  EXPECT_NE(at, out.end()) << from;
  return {at, out.end()};
}

const std::string kCycleEndedByRapid = Lines({"G0 X0 Y0 Z10.", "G81 X0 Y0 Z-5. R2. F100.", "X5.",
                                              "G0 X10. Y10.", "G81 X20. Y0 Z-5. R2.", "G80"});

TEST(WriterModes, AMotionCodeEndsTheCycleInTheWrittenProgram) {
  // APT: the cycle is switched off before the rapid, and stated again for
  // the next hole.
  const auto apt = From(Convert(FileTypeGCode, OutputAptCl, kCycleEndedByRapid), "CYCLE/ OFF");
  ASSERT_GE(apt.size(), 5u);
  EXPECT_EQ(apt[1], "RAPID");
  EXPECT_EQ(apt[2], "GOTO/  10.0000, 10.0000, 10.0000");
  EXPECT_EQ(apt[3], "CYCLE/ DRILL, DEPTH, 15.0000, CLEAR, 2.0000");
  EXPECT_EQ(apt[4], "GOTO/  20.0000, 0.0000, 10.0000");

  // DXF: the rapid is no hole; the two holes of each cycle are.
  const auto dxf = Convert(FileTypeGCode, OutputDxf, kCycleEndedByRapid);
  constexpr long kHoles = 3;
  EXPECT_EQ(std::count(dxf.begin(), dxf.end(), "CYCLE"), kHoles);
}

TEST(WriterModes, AMotionCodeBesideG10HoldsForTheNextMoves) {
  const std::string program = Lines({"G0 X0 Y0 Z10.", "G10 G1 X5.", "X2. F100.", "Y3."});
  // Feed moves: no FMAX, no RAPID.
  const auto conv = Convert(FileTypeGCode, OutputConversational, program);
  EXPECT_TRUE(Has(conv, "L X+2.0000  F100.000 ")) << ::testing::PrintToString(conv);
  EXPECT_TRUE(Has(conv, "L Y+3.0000 "));
  const auto apt = From(Convert(FileTypeGCode, OutputAptCl, program), "FEDRAT/ 100.0000 ");
  EXPECT_EQ(std::count(apt.begin(), apt.end(), "RAPID"), 0);
}

TEST(WriterModes, TheArcModeComesBackAfterACycle) {
  const std::string program = Lines({"G0 X0 Y0 Z10.", "G17 G3 X10. Y0 I5. J0 F100.",
                                     "G81 X20. Y0 Z-5. R2.", "G80", "X30. Y0 I5. J0"});
  const auto gcode = Convert(FileTypeGCode, OutputGCodeRelative, program);
  ASSERT_FALSE(gcode.empty());
  // The arc names its G3 again; it starts where the cycle left the tool, so
  // it writes no Z the source did not give.
  EXPECT_EQ(gcode.back(), "G3 X30.0000 I5.0000 J0.0000") << ::testing::PrintToString(gcode);
  const auto apt = From(Convert(FileTypeGCode, OutputAptCl, program), "CYCLE/ OFF");
  ASSERT_GE(apt.size(), 2u);
  EXPECT_EQ(apt[1].rfind("CIRCLE/  25.0000, 0.0000, 10.0000, 0.0000, 0.0000, 1.0000, 5.0000", 0),
            0u)
      << apt[1];
}

TEST(WriterModes, EveryCycleStatementReturningToTheRPlaneSaysReturn) {
  const std::string program =
      Lines({"G0 X0 Y0 Z10.", "G99 G81 X0 Y0 Z-5. R2. F100.", "G80", "G81 X5. Z-5. R2.", "G80"});
  const auto apt = Convert(FileTypeGCode, OutputAptCl, program);
  constexpr long kStatements = 2;
  long returning = 0;
  for (const std::string& line : apt)
    if (line.rfind("CYCLE/ DRILL", 0) == 0 && line.ends_with(", RETURN")) ++returning;
  EXPECT_EQ(returning, kStatements) << ::testing::PrintToString(apt);
}

}  // namespace
}  // namespace corvelle::analysis
