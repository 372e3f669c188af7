// The end of a program (M2, M30) ends G91 for the rotation: a block after it
// is an absolute position, turned about the centre, not a step turned as a
// vector. Other M codes leave the mode alone.
#include <gtest/gtest.h>

#include <string>

#include "calculators/rotate.h"

namespace corvelle {
namespace {

TEST(RotateProgramEnd, M2AndM30EndIncrementalMode) {
  // A quarter turn about X10 Y0: the absolute position X10 Y0 is the centre
  // and stays; the step X10 Y0 turns into Y10.
  const std::string kCentreStays = "G0 X10. Y0.";
  const std::string kStepTurns = "G0 Y10.";  // a step of 0 is not written
  const struct Row {
    const char* end;
    const std::string& after;
  } rows[] = {
      {"M30", kCentreStays},
      {"M2", kCentreStays},
      {"M02", kCentreStays},
      {"M3", kStepTurns},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.end);
    RotateSettings s;
    s.angle = 90.0;
    s.centre = {10.0, 0.0};
    s.decimalsOut = 0;
    const std::string text = std::string("G91 G1 X1. Y0\r\n") + row.end + "\r\nG0 X10. Y0\r\n";
    std::string out;
    WriteRotateText(FileTypeGCode, text, s, NcContext(), out);
    const std::size_t last = out.rfind("G0 ");
    ASSERT_NE(last, std::string::npos) << out;
    EXPECT_EQ(out.substr(last, out.find('\r', last) - last), row.after) << out;
  }
}

}  // namespace
}  // namespace corvelle
