#include "ncmodel/arc_centre_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle {
namespace {

TEST(ArcCentreScan, DetectAndClassify) {
  const NcContext context;
  const struct {
    const char* program;
    int mode;
    int bits;
  } cases[] = {
      {"G1 X10 Y0\r\nG2 X20 Y0 I5 J0\r\n", ArcCentresRelative,
       ArcCentreClass::CentreWords | ArcCentreClass::Relative},
      {"G1 X10 Y0\r\nG2 X20 Y0 I15 J0\r\n", ArcCentresAbsolute,
       ArcCentreClass::CentreWords | ArcCentreClass::Absolute},
      // From (0, 0) both readings give the centre (5, 0): nothing to tell.
      {"G2 X10 Y0 I5 J0\r\n", ArcCentresRelative, ArcCentreClass::CentreWords},
      // The start lies on the arc's axis line: (0, 15) is as far from both
      // ends as the relative centre (50, 15). A control cuts the 15 mm half
      // circle; absolute would be an arc of 52 mm about (0, 15).
      {"G1 X50 Y0\r\nG2 X50 Y30 I0 J15\r\n", ArcCentresRelative, ArcCentreClass::CentreWords},
      // The same in G18 and G19: (0, -15) in X/Z and in Y/Z fits as well.
      {"G18 G1 X50 Z0\r\nG2 X50 Z-30 I0 K-15\r\n", ArcCentresRelative, ArcCentreClass::CentreWords},
      {"G19 G1 Y50 Z0\r\nG2 Y50 Z-30 J0 K-15\r\n", ArcCentresRelative, ArcCentreClass::CentreWords},
      {"G1 X10 Y0\r\nG2 X10 Y0 I5 J0\r\n", ArcCentresRelative, ArcCentreClass::CentreWords},
      {"G1 X10 Y0\r\nG1 X20\r\n", ArcCentresNone, 0},
      // A radius arc is not judged with the centre words of the arc before it.
      {"G1 X10 Y0\r\nG2 X20 Y0 I15 J0\r\nG2 X30 Y0 R5\r\n", ArcCentresAbsolute,
       ArcCentreClass::CentreWords | ArcCentreClass::Absolute | ArcCentreClass::RadiusWords},
      // A final line without CR LF is not scanned.
      {"G1 X10 Y0\r\nG2 X20 Y0 I15 J0", ArcCentresNone, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectArcCenterMode(c.program, false, context), c.mode) << c.program;
    EXPECT_EQ(ClassifyArcCenters(c.program, false, context, nullptr, nullptr), c.bits) << c.program;
  }
}

TEST(ArcCentreScan, DetectStopsAfterSixteenArcs) {
  std::string program = "G1 X10 Y0\r\n";
  // 16 arcs that read as absolute, then many that read as relative.
  for (int i = 0; i < 16; ++i) program += "G2 X20 Y0 I15 J0\r\nG1 X10 Y0\r\n";
  for (int i = 0; i < 40; ++i) program += "G2 X20 Y0 I5 J0\r\nG1 X10 Y0\r\n";
  EXPECT_EQ(DetectArcCenterMode(program, false, NcContext()), ArcCentresAbsolute);
}

TEST(ArcCentreScan, RadiusArcLists) {
  const NcContext context;
  std::vector<int> zero = {99}, longChord = {99};
  const std::string program =
      "G0 X0 Y0\r\n"
      "G2 X10 Y0 R0\r\n"  // line 2: radius 0
      "G0 X0 Y0\r\n"
      "G2 X20 Y0 R5\r\n"  // line 4: chord 20, diameter 10
      "G0 X0 Y0\r\n"
      "G2 X10 Y0 CR=5\r\n";  // line 6: CR=5 reads as radius 5
  const int bits = ClassifyArcCenters(program, false, context, &zero, &longChord);
  EXPECT_EQ(bits, ArcCentreClass::RadiusWords);
  EXPECT_EQ(zero, std::vector<int>{2});
  EXPECT_EQ(longChord, std::vector<int>{4});
}

TEST(ArcCentreScan, ListsStopAtTwentyOneLines) {
  std::string program;
  for (int i = 0; i < 30; ++i) program += "G0 X0 Y0\r\nG2 X10 Y0 R0\r\n";
  std::vector<int> zero;
  ClassifyArcCenters(program, false, NcContext(), &zero, nullptr);
  EXPECT_EQ(zero.size(), kArcLineListLimit);
}

// A drilling cycle started while G2 is in force drills holes: its blocks are
// no arcs and its R is no radius, until G80 or a motion code.
TEST(ArcCentreScan, CycleBlocksInAnArcModeAreNoArcs) {
  std::vector<int> zero, longChord;
  const std::string program =
      "G0 X0 Y0\r\n"
      "G2 X10 Y0 R5\r\n"
      "G81 X20 Y0 Z-3 R1\r\n"  // chord 10, "radius" 1
      "X40 R0\r\n"             // "radius" 0
      "G80\r\n"
      "G2 X50 Y0 R5\r\n";  // line 6: an arc again, chord 10, diameter 10
  const int bits = ClassifyArcCenters(program, false, NcContext(), &zero, &longChord);
  EXPECT_EQ(bits, ArcCentreClass::RadiusWords);
  EXPECT_TRUE(zero.empty());
  EXPECT_TRUE(longChord.empty());
  std::vector<int> after;
  ClassifyArcCenters(program + "G2 X70 Y0 R5\r\n", false, NcContext(), nullptr, &after);
  EXPECT_EQ(after, std::vector<int>{7});
}

TEST(ArcCentreScan, DiameterHalvesXButNoCentreWord) {
  // X20 and X40 are the points X10 and X20 in diameter notation: the arc
  // runs from (10, 0) to (20, -10) in G18. A centre word is a true value,
  // so I10 K-10 is the absolute centre (10, -10) that fits; I20 K-10 (a
  // centre stated as a diameter) fits neither reading.
  EXPECT_EQ(DetectArcCenterMode("G0 X20 Z0\r\nG2 X40 Z-10 I10 K-10\r\n", true, NcContext()),
            ArcCentresAbsolute);
  EXPECT_EQ(DetectArcCenterMode("G0 X20 Z0\r\nG2 X40 Z-10 I20 K-10\r\n", true, NcContext()),
            ArcCentresRelative);
}

}  // namespace
}  // namespace corvelle
