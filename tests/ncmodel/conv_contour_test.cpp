// Contour elements: roundings, chamfers, arcs, polar moves, approach.
#include <gtest/gtest.h>

#include <cmath>

#include "conv_test_support.h"

namespace corvelle {
namespace {

using test::ReadConv;

constexpr std::uint32_t kArcBits = GCodeBits::G2 | GCodeBits::G3;

void ExpectAt(const CorvelleExportRecMemory& r, double x, double y) {
  EXPECT_NEAR(r.X, x, 1e-6) << "line " << r.Line;
  EXPECT_NEAR(r.Y, y, 1e-6) << "line " << r.Line;
}

TEST(ConversationalContour, RoundingTurnsTheCornerIntoAnArc) {
  const struct {
    const char* last;
    double arcY, centreY;
    std::uint32_t direction;
  } cases[] = {
      {"L X+10 Y+10", 2, 2, GCodeBits::G3},    // turning left
      {"L X+10 Y-10", -2, -2, GCodeBits::G2},  // turning right
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    const auto r = ReadConv({"L X+0 Y+0", "L X+10 Y+0", "RND R2", c.last});
    ASSERT_EQ(r.size(), 4u);
    ExpectAt(r[1], 8, 0);
    ExpectAt(r[2], 10, c.arcY);
    EXPECT_NEAR(r[2].I, 8, 1e-6);
    EXPECT_NEAR(r[2].J, c.centreY, 1e-6);
    EXPECT_EQ(r[2].GCodes, c.direction | GCodeBits::G17);
    EXPECT_EQ(r[2].Letters, LetterBits::Of('G'));
    EXPECT_EQ(r[2].Line, 3);
    ExpectAt(r[3], 10, 10 * (c.arcY > 0 ? 1 : -1));
    EXPECT_EQ(r[3].GCodes & GCodeBits::Motion, GCodeBits::G1);
  }
}

TEST(ConversationalContour, RoundingInTheXZPlane) {
  // The same left turn seen in X and Z: G18 arcs are seen from +Y, so it is
  // clockwise there.
  const auto r = ReadConv({"L X+0 Z+0", "L X+10 Z+0", "RND R2", "L X+10 Z+10"});
  ASSERT_EQ(r.size(), 4u);
  EXPECT_NEAR(r[1].X, 8, 1e-6);
  EXPECT_NEAR(r[2].X, 10, 1e-6);
  EXPECT_NEAR(r[2].Z, 2, 1e-6);
  EXPECT_NEAR(r[2].I, 8, 1e-6);
  EXPECT_NEAR(r[2].K, 2, 1e-6);
  EXPECT_EQ(r[2].GCodes, GCodeBits::G2 | GCodeBits::G18);
}

TEST(ConversationalContour, RoundingRestoresTheFeedBeforeIt) {
  const auto r = ReadConv({"L X+0 Y+0 F300", "L X+10 Y+0", "RND R2 F50", "L X+10 Y+10"});
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[2].Feed, 50);
  EXPECT_EQ(r[3].Feed, 300);
}

TEST(ConversationalContour, ChamferCutsTheCornerStraight) {
  const auto r = ReadConv({"L X+0 Y+0", "L X+10 Y+0", "CHF 2", "L X+10 Y+10"});
  ASSERT_EQ(r.size(), 4u);
  ExpectAt(r[1], 8, 0);
  ExpectAt(r[2], 10, 2);
  EXPECT_EQ(r[2].GCodes & (GCodeBits::Motion), GCodeBits::G1);
  EXPECT_EQ(r[2].Letters, LetterBits::Of('G'));
  ExpectAt(r[3], 10, 10);
}

TEST(ConversationalContour, CornerRecordsFoundPastInsertedRecords) {
  // Records between the corner and the next line (an M word, a cycle call)
  // must not be taken for the corner's own records.
  const auto a = ReadConv({"L X+0 Y+0", "L X+10 Y+0", "RND R2", "M8", "L X+10 Y+10"});
  ASSERT_EQ(a.size(), 5u);
  ExpectAt(a[1], 8, 0);
  EXPECT_EQ(a[2].GCodes & kArcBits, GCodeBits::G3);
  ExpectAt(a[2], 10, 2);
  ExpectAt(a[3], 10, 0);  // the M8 line keeps the corner position
  EXPECT_EQ(a[3].GCodes & kArcBits, 0u);

  const auto b = ReadConv({"CYCL DEF 200 DRILLING", "Q200=2", "Q201=-5", "Q204=10", "L X+0 Y+0 Z+2",
                           "L X+10 Y+0", "CYCL CALL", "CHF 2", "L X+10 Y+10"});
  ASSERT_EQ(b.size(), 8u);  // L, L, retract, cycle, G80, CHF, L
  ExpectAt(b[1], 8, 0);
  ExpectAt(b[3], 10, 0);  // the cycle stays where it was called
  EXPECT_TRUE(b[3].GCodes & GCodeBits::G81to89);
  ExpectAt(b[6], 10, 2);
  EXPECT_EQ(b[6].Line, 8);
}

TEST(ConversationalContour, RoundingsThatCannotBeBuilt) {
  const struct {
    const char* name;
    std::initializer_list<std::string_view> program;
    std::uint32_t error;
  } cases[] = {
      {"collinear", {"L X+0 Y+0", "L X+10 Y+0", "RND R2", "L X+20 Y+0"}, 0},
      {"collinear vertical", {"L X+0 Y+0", "L X+0 Y+10", "RND R2", "L X+0 Y+20"}, 0},
      {"after an arc", {"L X+0 Y+0", "L X+10 Y+0", "RND R2", "C X+20 Y+10 DR+", "L X+30 Y+10"}, 0},
      // A radius too large for the short second leg: no centre fits.
      {"no centre",
       {"L X+0 Y+0", "L X+10 Y+0", "RND R5", "L X+10 Y+1"},
       ErrorBits::RoundingWithoutCentre},
      // Nothing before the corner: no start point to round from.
      {"no start", {"L X+10 Y+0", "RND R2", "L X+10 Y+10"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = ReadConv(c.program);
    std::size_t rnd = 0;
    while (rnd < r.size() && r[rnd].Line != 3 - (c.program.size() == 3 ? 1 : 0)) ++rnd;
    ASSERT_LT(rnd, r.size());
    EXPECT_EQ(r[rnd].GCodes & kArcBits, 0u);  // the corner stays sharp
    EXPECT_EQ(r[rnd].Errors, c.error);
    ASSERT_GE(rnd, 1u);
    EXPECT_EQ(r[rnd - 1].X, r[rnd].X);
    EXPECT_EQ(r[rnd - 1].Y, r[rnd].Y);
    EXPECT_EQ(r.back().GCodes & GCodeBits::Motion, GCodeBits::G1);  // the next line still moves
  }
}

TEST(ConversationalContour, RoundingAfterAnythingButAStraightLineIsIgnored) {
  const auto r = ReadConv({"L X+0 Y+0", "LP PR+10 PA+0", "RND R2", "L X+10 Y+10"});
  ASSERT_EQ(r.size(), 3u);  // no placeholder record
  ExpectAt(r[1], 10, 0);
}

TEST(ConversationalContour, ArcAboutPole) {
  auto r = ReadConv({"CC X+0 Y+0", "L X+10 Y+0", "C X+0 Y+10 DR+"});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].I, 0);
  EXPECT_EQ(r[1].J, 0);
  EXPECT_EQ(r[1].GCodes & kArcBits, GCodeBits::G3);
  ExpectAt(r[1], 0, 10);
  r = ReadConv({"CC X+5 Y+5", "C X+10 Y+0"});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].GCodes & kArcBits, 0u);  // no direction given yet
  EXPECT_EQ(r[0].I, 5);
  EXPECT_EQ(r[0].J, 5);
}

TEST(ConversationalContour, RadiusArc) {
  const struct {
    const char* line;
    double centreY;
    std::uint32_t direction;
  } cases[] = {
      {"CR X+10 Y+0 R+10 DR-", -std::sqrt(75.0), GCodeBits::G2},
      {"CR X+10 Y+0 R+10 DR+", std::sqrt(75.0), GCodeBits::G3},
      {"CR X+10 Y+0 R-10 DR-", std::sqrt(75.0), GCodeBits::G2},  // the long way round
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto r = ReadConv({"L X+0 Y+0 Z+0", c.line});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[1].I, 5, 1e-9);
    EXPECT_NEAR(r[1].J, c.centreY, 1e-9);
    EXPECT_EQ(r[1].K, 0);
    EXPECT_EQ(r[1].GCodes & kArcBits, c.direction);
    EXPECT_EQ(r[1].Errors, 0u);
  }
}

TEST(ConversationalContour, RadiusArcErrors) {
  const struct {
    std::initializer_list<std::string_view> program;
    std::uint32_t errors;
  } cases[] = {
      {{"L X+0 Y+0", "CR X+10 Y+0 DR-"}, ErrorBits::ZeroRadius},  // no radius yet
      {{"L X+0 Y+0", "CR X+0 Y+0 R+5 DR-"}, ErrorBits::RadiusFullCircle},
      {{"L X+0 Y+0", "CR X+10 Y+0 R+2 DR-"}, ErrorBits::RadiusTooSmall},
  };
  for (const auto& c : cases) {
    const auto r = ReadConv(c.program);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].Errors, c.errors);
    ExpectAt(r[1], r[1].X, r[1].Y);
  }
}

TEST(ConversationalContour, TangentArc) {
  const struct {
    const char* line;
    double i, j;
    std::uint32_t bits;
  } cases[] = {
      {"CT X+20 Y+10", 10, 10, GCodeBits::G3},
      {"CT X+0 Y+10", 10, 10, GCodeBits::G3},  // more than half a circle
      {"CT X+20 Y-10", 10, -10, GCodeBits::G2},
      {"CT X+10 Y+10", 10, 5, GCodeBits::G3},  // a half circle: end on the normal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto r = ReadConv({"L X+0 Y+0", "L X+10 Y+0", c.line});
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[2].I, c.i, 1e-9);
    EXPECT_NEAR(r[2].J, c.j, 1e-9);
    EXPECT_EQ(r[2].GCodes & (kArcBits | GCodeBits::G1), c.bits);
    EXPECT_EQ(r[2].Errors, 0u);
  }
}

TEST(ConversationalContour, TangentArcWithoutTangent) {
  auto r = ReadConv({"L X+0 Y+0", "L X+0 Y+0", "CT X+10 Y+10"});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[2].Errors, ErrorBits::TangentToZeroLength);
  EXPECT_EQ(r[2].GCodes & kArcBits, 0u);
  ExpectAt(r[2], 10, 10);
  // Straight on along the tangent: a straight move, not an arc.
  r = ReadConv({"L X+0 Y+0", "L X+10 Y+0", "CT X+20 Y+0"});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[2].GCodes & (kArcBits | GCodeBits::G1), GCodeBits::G1);
}

TEST(ConversationalContour, PolarLines) {
  const auto r = ReadConv({"CC X+0 Y+0", "LP PR+10 PA+90", "LP IPA+90 Z-2"});
  ASSERT_EQ(r.size(), 2u);
  ExpectAt(r[0], 0, 10);
  ExpectAt(r[1], -10, 0);
  EXPECT_EQ(r[1].Z, -2);
  EXPECT_EQ(r[1].GCodes & GCodeBits::Motion, GCodeBits::G1);
}

TEST(ConversationalContour, PolarArc) {
  auto r = ReadConv({"CC X+0 Y+0", "L X+10 Y+0 Z+0", "CP PA+90 IZ-5 DR+"});
  ASSERT_EQ(r.size(), 2u);
  ExpectAt(r[1], 0, 10);
  EXPECT_EQ(r[1].Z, -5);
  EXPECT_EQ(r[1].GCodes & kArcBits, GCodeBits::G3);
  // A helix of more than one turn has no end point: no record.
  r = ReadConv({"CC X+0 Y+0", "L X+10 Y+0 Z+0", "CP IPA+720 IZ-5 DR+"});
  EXPECT_EQ(r.size(), 1u);
  // Nor has an arc without any angle.
  r = ReadConv({"CC X+0 Y+0", "L X+10 Y+0", "CP DR+"});
  EXPECT_EQ(r.size(), 1u);
}

TEST(ConversationalContour, ApproachAndDeparture) {
  auto r = ReadConv({"APPR LCT X+10 Y+20 R5 RR F100"});
  ASSERT_EQ(r.size(), 1u);
  ExpectAt(r[0], 10, 20);
  EXPECT_EQ(r[0].GCodes & GCodeBits::Motion, GCodeBits::G1);
  EXPECT_TRUE(r[0].GCodes & GCodeBits::G42);
  EXPECT_EQ(r[0].ContentFlags, 0x80000001u);
  EXPECT_EQ(r[0].Feed, 100);
  // APPR CT is a straight approach too, never a tangential arc.
  r = ReadConv({"L X+0 Y+0", "APPR CT X+10 Y+20 CCA90 R+5 RL F100"});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].GCodes & (GCodeBits::Motion), GCodeBits::G1);
  // A departure moves nothing and gives a record only through other words.
  r = ReadConv({"L X+0 Y+0", "DEP LT LEN12.5 F100", "DEP CT CCA180 R+8 F100 M5"});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].MCodes, MCodeBits::M5);
  EXPECT_EQ(r[1].GCodes & (kArcBits | GCodeBits::G0 | GCodeBits::G1), 0u);
  ExpectAt(r[1], 0, 0);
}

}  // namespace
}  // namespace corvelle
