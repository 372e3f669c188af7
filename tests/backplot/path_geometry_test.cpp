// Arc chords, fixture-offset entries, the motion test and the extents.
#include <gtest/gtest.h>

#include <cmath>

#include "backplot/path_model.h"
#include "backplot_test_support.h"
#include "ncmodel/modal_walker.h"

namespace corvelle::backplot {
namespace {

using testing::Move;
using testing::Rec;
using testing::UnsetRecord;

constexpr double kG2 = 2.0;
constexpr double kG3 = 3.0;
constexpr double kXY = 17.0;
constexpr double kZX = 18.0;
constexpr double kYZ = 19.0;
constexpr int kLine = 7;
constexpr int kStep = 3;
constexpr std::uint32_t kBlockFlags = PathFlagBits::CompensationLeft;
constexpr double kFeed = 250.0, kSpeed = 3000.0, kTool = 4.0;

double Degrees(double rad) { return rad * 180.0 / M_PI; }

struct ArcStart {
  double X, Y, Z;
};
struct ArcEnd {
  double X, Y, Z, I, J, K;  // the end point and the absolute centre
};

// The arc as the modal walker resolves it: a positioning record to the
// start, then the arc record (centre words absolute, as the readers store
// them).
int Arc(BackplotPath& m, ArcEnd end, ArcStart start, double mode, double plane = kXY) {
  const std::uint32_t planeBit = plane == kZX   ? GCodeBits::G18
                                 : plane == kYZ ? GCodeBits::G19
                                                : GCodeBits::G17;
  const Rec from = Move(1, GCodeBits::G0 | planeBit, start.X, start.Y, start.Z, "GXYZ");
  Rec arc =
      Move(kLine, mode == kG2 ? GCodeBits::G2 : GCodeBits::G3, end.X, end.Y, end.Z, "GXYZIJK");
  arc.I = end.I;
  arc.J = end.J;
  arc.K = end.K;
  ModalWalker walker;
  walker.Step(from);
  return m.AddArcPoints(walker.Step(arc), {kLine, kStep, kBlockFlags, kFeed, kSpeed, kTool});
}

struct ArcCase {
  const char* name;
  double mode;
  ArcStart start;
  ArcEnd end;
  int points;           // chords + exact end point
  double chordDegrees;  // angle between interpolated points
};

TEST(ArcPoints, ChordCountsFollowTheSweep) {
  const ArcCase cases[] = {
      // G2 X10 Y0 I5 J0 from X0 Y0: a half circle.
      {"half circle", kG2, {0, 0, 0}, {10, 0, 0, 5, 0, 0}, 60, 3.0},
      {"start equals end", kG2, {10, 0, 0}, {10, 0, 0, 5, 0, 0}, 120, 3.0},
      {"start at the centre", kG3, {5, 0, 0}, {10, 0, 0, 5, 0, 0}, 120, 3.0},
      // 2 degrees: five equal chords of 0.4 degrees.
      {"two degrees",
       kG3,
       {10, 0, 0},
       {10 * std::cos(2 * M_PI / 180), 10 * std::sin(2 * M_PI / 180), 0, 0, 0, 0},
       5,
       0.4},
      // 91 degrees: 29 chords of 3 degrees, the last one spans 4.
      {"ninety-one degrees",
       kG3,
       {10, 0, 0},
       {10 * std::cos(91 * M_PI / 180), 10 * std::sin(91 * M_PI / 180), 0, 0, 0, 0},
       30,
       3.0},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.name);
    BackplotPath m;
    ASSERT_EQ(Arc(m, c.end, c.start, c.mode), c.points);
    ASSERT_EQ(m.Data().Path.size(), static_cast<std::size_t>(c.points));
    const double cx = c.end.I, cy = c.end.J;
    const double r = std::hypot(c.end.X - cx, c.end.Y - cy);
    double previous = Degrees(std::atan2(c.start.Y - cy, c.start.X - cx));
    if (c.start.X == cx && c.start.Y == cy) previous = 0.0;
    for (std::size_t i = 0; i + 1 < m.Data().Path.size(); ++i) {
      const PointValues p = m.Data().Path.Values(i);
      EXPECT_NEAR(std::hypot(p.X - cx, p.Y - cy), r, 1e-6);
      const double a = Degrees(std::atan2(p.Y - cy, p.X - cx));
      double turn = c.mode == kG2 ? previous - a : a - previous;
      if (turn < 0) turn += 360.0;
      EXPECT_NEAR(turn, c.chordDegrees, 1e-3) << "point " << i;
      previous = a;
    }
    const PointValues last = m.Data().Path.Values(m.Data().Path.size() - 1);
    EXPECT_DOUBLE_EQ(last.X, c.end.X);
    EXPECT_DOUBLE_EQ(last.Y, c.end.Y);
    for (const PointValues& p : AllValues(m.Data().Path)) {
      EXPECT_EQ(p.Flags, kBlockFlags | PathFlagBits::Arc);
      EXPECT_EQ(p.Line, kLine);
      EXPECT_EQ(p.Step, kStep);
      EXPECT_EQ(p.Feed, kFeed);
      EXPECT_EQ(p.Speed, kSpeed);
      EXPECT_EQ(p.Tool, kTool);
      EXPECT_EQ(p.U, DBL_MAX);
    }
  }
}

TEST(ArcPoints, LastChordOfNinetyOneDegreesSpansFour) {
  BackplotPath m;
  const double end = 91 * M_PI / 180;
  Arc(m, {10 * std::cos(end), 10 * std::sin(end), 0, 0, 0, 0}, {10, 0, 0}, kG3);
  const PointValues a = m.Data().Path.Values(m.Data().Path.size() - 2);
  const PointValues b = m.Data().Path.Values(m.Data().Path.size() - 1);
  const double span = Degrees(std::atan2(b.Y, b.X)) - Degrees(std::atan2(a.Y, a.X));
  EXPECT_NEAR(span, 4.0, 1e-3);
}

// A quarter arc from +first to +second of each plane (in G18 from +Z to +X):
// G3 turns the short way, 90 degrees, through the point at 45 degrees; G2
// the long way, 270 degrees, through the opposite point.
TEST(ArcPoints, QuarterArcsTurnAsTheControlTurnsThemInEveryPlane) {
  constexpr double kR = 10.0;
  const double d = kR / std::sqrt(2.0);
  struct Case {
    const char* name;
    double plane;
    ArcStart start;
    ArcEnd end;
    double middle[3];  // the point half way round a G3; a G2 passes its opposite
  } cases[] = {
      {"G17 X to Y", kXY, {kR, 0, 0}, {0, kR, 0, 0, 0, 0}, {d, d, 0}},
      {"G18 Z to X", kZX, {0, 0, kR}, {kR, 0, 0, 0, 0, 0}, {d, 0, d}},
      {"G19 Y to Z", kYZ, {0, kR, 0}, {0, 0, kR, 0, 0, 0}, {0, d, d}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const double mode : {kG3, kG2}) {
      BackplotPath m;
      const int points = Arc(m, c.end, c.start, mode, c.plane);
      ASSERT_EQ(points, mode == kG3 ? 30 : 90);
      const PointValues mid = m.Data().Path.Values(static_cast<std::size_t>(points / 2 - 1));
      const double sign = mode == kG3 ? 1.0 : -1.0;
      EXPECT_NEAR(mid.X, sign * c.middle[0], 0.3) << (mode == kG3 ? "G3" : "G2");
      EXPECT_NEAR(mid.Y, sign * c.middle[1], 0.3) << (mode == kG3 ? "G3" : "G2");
      EXPECT_NEAR(mid.Z, sign * c.middle[2], 0.3) << (mode == kG3 ? "G3" : "G2");
    }
  }
}

TEST(ArcPoints, DirectionOfTurnAndPlane) {
  // Clockwise from the west of the centre passes north; counter-clockwise south.
  BackplotPath cw, ccw;
  Arc(cw, {10, 0, 0, 5, 0, 0}, {0, 0, 0}, kG2);
  Arc(ccw, {10, 0, 0, 5, 0, 0}, {0, 0, 0}, kG3);
  EXPECT_NEAR(cw.Data().Path[29].Y, 5.0, 0.01);
  EXPECT_NEAR(ccw.Data().Path[29].Y, -5.0, 0.01);

  // G18: the arc lies in Z and X about the centre (K, I); Y stays.
  BackplotPath zx;
  ASSERT_EQ(Arc(zx, {10, 3, 0, 5, 0, 0}, {0, 3, 0}, kG2, kZX), 60);
  for (const PointValues& p : AllValues(zx.Data().Path)) EXPECT_DOUBLE_EQ(p.Y, 3.0);
  EXPECT_GT(std::fabs(zx.Data().Path[29].Z), 4.9);

  // G19: in Y and Z about (J, K); X stays.
  BackplotPath yz;
  ASSERT_EQ(Arc(yz, {2, 10, 0, 0, 5, 0}, {2, 0, 0}, kG3, kYZ), 60);
  for (const PointValues& p : AllValues(yz.Data().Path)) EXPECT_DOUBLE_EQ(p.X, 2.0);
  EXPECT_GT(std::fabs(yz.Data().Path[29].Z), 4.9);
}

TEST(ArcPoints, HelixFallsEvenlyToItsEnd) {
  // G3 from Z0 to Z-9 over 90 degrees: 29 chords and the end point, 0.3 each.
  constexpr double kFall = 0.3;
  BackplotPath m;
  ASSERT_EQ(Arc(m, {0, 10, -9, 0, 0, 0}, {10, 0, 0}, kG3), 30);
  double z = 0.0;
  for (const PointValues& p : AllValues(m.Data().Path)) {
    z -= kFall;
    EXPECT_NEAR(p.Z, z, 1e-9);
  }
  EXPECT_DOUBLE_EQ(m.Data().Path.back().Z, -9.0);
}

TEST(ArcPoints, MissingCentreOrEndAddsNothing) {
  BackplotPath m;
  EXPECT_EQ(Arc(m, {10, 0, 0, DBL_MAX, 0, 0}, {0, 0, 0}, kG2), -1);
  EXPECT_EQ(Arc(m, {10, DBL_MAX, 0, 5, 0, 0}, {0, 0, 0}, kG2), -1);
  // In G18 the plane's centre words are K and I: J may be unset.
  EXPECT_EQ(Arc(m, {10, 0, 0, 5, DBL_MAX, 0}, {0, 0, 0}, kG2, kZX), 60);
  EXPECT_EQ(Arc(m, {10, 0, 0, 5, 0, DBL_MAX}, {0, 0, 0}, kG2, kZX), -1);
}

TEST(ArcPoints, OffsetsAndShiftMoveEveryPoint) {
  BackplotPath m;
  m.SetActiveFixtureOffset({100.0, 0, 0});
  m.SetG92Shift({0, 50.0, 0});
  Arc(m, {10, 0, 0, 5, 0, 0}, {0, 0, 0}, kG2);
  EXPECT_DOUBLE_EQ(m.Data().Path.back().X, 110.0);
  EXPECT_DOUBLE_EQ(m.Data().Path.back().Y, 50.0);
  EXPECT_NEAR(m.Data().Path[29].Y, 55.0, 0.01);
  EXPECT_DOUBLE_EQ(m.Data().PathMax[0], 110.0);
}

// Fifteen entries without a command.
std::array<std::string, kFixtureEntries> NoCommands() {
  std::array<std::string, kFixtureEntries> entries;
  for (auto& e : entries) e = kEmptyFixtureEntry;
  return entries;
}

TEST(FixtureOffsets, EntriesGiveCommandAndOffsets) {
  BackplotPath m;
  std::array<std::string, kFixtureEntries> entries = NoCommands();
  entries[0] = "G54,1.5,0,0";
  entries[1] = "54,1,2,3";  // no letter: the first character is dropped anyway
  entries[2] = "g55,abc,2,-3";
  entries[3] = "H,1,2,3";
  entries[4] = "G59";  // offsets missing: 0
  std::array<char, kFixtureEntries> letters = m.Data().FixtureLetter;
  std::array<double, kFixtureEntries> numbers = m.Data().FixtureNumber;
  letters[1] = 'E';
  numbers[5] = 12.0;  // a skipped entry keeps what it had
  m.SetFixtureTables(letters, numbers, m.Data().FixtureOffset);
  EXPECT_TRUE(m.ParseFixtureOffsets(entries));

  EXPECT_EQ(m.Data().FixtureLetter[0], 'G');
  EXPECT_EQ(m.Data().FixtureNumber[0], 54.0);
  EXPECT_EQ(m.Data().FixtureOffset[0], (std::array<double, 3>{1.5, 0, 0}));
  EXPECT_EQ(m.Data().FixtureLetter[1], 'E');
  EXPECT_EQ(m.Data().FixtureNumber[1], 4.0);
  EXPECT_EQ(m.Data().FixtureOffset[1], (std::array<double, 3>{1, 2, 3}));
  EXPECT_EQ(m.Data().FixtureLetter[2], 'G');
  EXPECT_EQ(m.Data().FixtureNumber[2], 55.0);
  EXPECT_EQ(m.Data().FixtureOffset[2], (std::array<double, 3>{0, 2, -3}));
  EXPECT_EQ(m.Data().FixtureNumber[3], -1.0);
  EXPECT_EQ(m.Data().FixtureOffset[4], (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(m.Data().FixtureNumber[5], 12.0);

  // Only non-zero offsets make the table worth using.
  BackplotPath zero;
  EXPECT_FALSE(zero.ParseFixtureOffsets(BackplotSettings::DefaultOffStrg()));
  EXPECT_EQ(zero.Data().FixtureLetter[6], 'G');
  EXPECT_EQ(zero.Data().FixtureNumber[6], 58.0);
}

TEST(FixtureOffsets, UserDecimalSeparatorAndQuotedFields) {
  BackplotPath m;
  std::array<std::string, kFixtureEntries> entries = NoCommands();
  entries[0] = "G54,\"1,5\",\"-2,25\",0";
  EXPECT_TRUE(m.ParseFixtureOffsets(entries, ','));
  EXPECT_EQ(m.Data().FixtureOffset[0], (std::array<double, 3>{1.5, -2.25, 0}));
}

TEST(MotionTest, BlocksThatMoveTheTool) {
  struct Case {
    const char* block;
    std::uint32_t gcodes;
    const char* letters;
    bool motion;
    bool ySeen;
  };
  const Case cases[] = {
      {"X10 after G1", 0, "X", true, false},
      {"G1 Y5", GCodeBits::G1, "GY", true, true},
      {"Y5 alone", 0, "Y", true, true},
      {"G0 alone", GCodeBits::G0, "G", true, false},
      {"I5 alone", 0, "I", true, false},
      {"G92 X0", GCodeBits::G92, "GX", false, false},
      {"G4 X2", GCodeBits::G4, "GX", false, false},
      {"G28 Y0", GCodeBits::G28, "GY", false, false},
      {"G53 X0", GCodeBits::G53, "GX", true, false},  // a move in machine coordinates
      // A feed mode is a setting: its block's X moves in the mode in force.
      {"G94 X1", GCodeBits::G94, "GX", true, false},
      {"F100", 0, "F", false, false},
      {"G17 X1", GCodeBits::G17, "GX", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    // After a G1 block without a Y word, so that a motion mode is in force.
    const std::vector<Rec> records = {Move(1, GCodeBits::G1, 0, 0, 0, "GX"),
                                      Move(2, c.gcodes, 0, 0, 0, c.letters)};
    ModalWalker walker;
    walker.Step(records[0]);
    EXPECT_EQ(walker.Step(records[1]).Moves, c.motion);
    BackplotPath m;
    NcContext context;
    m.BuildToolpathFromRecords(records, ToolpathRequest{}, BackplotSettings{}, context);
    EXPECT_EQ(m.Data().YSeen, c.ySeen);
  }
}

TEST(Extents, SizeNeedsTwoDifferentPoints) {
  BackplotPath m;
  PointValues p;
  p.X = 10, p.Y = 5, p.Z = 0;
  m.UpdateExtents(p);
  EXPECT_EQ(m.Data().PathMin[0], 10.0);
  EXPECT_EQ(m.Data().PathMax[1], 5.0);
  EXPECT_FALSE(m.Data().PathHasSize);
  p.X = 12;
  m.UpdateExtents(p);
  EXPECT_TRUE(m.Data().PathHasSize);
  EXPECT_EQ(m.Data().PathMax[0], 12.0);
}

TEST(Extents, WireViewWidensByTheUpperGuide) {
  BackplotPath m;
  m.SetEDMMode(true);
  PointValues p;
  p.U = 3, p.V = 4, p.W = 25;
  m.UpdateExtents(p);
  EXPECT_EQ(m.Data().PathMax[2], 25.0);
  EXPECT_EQ(m.Data().PathMax[0], 3.0);
  BackplotPath mill;
  mill.UpdateExtents(p);
  EXPECT_EQ(mill.Data().PathMax[2], 0.0);
}

TEST(Extents, RapidsAreGatheredApart) {
  BackplotPath m;
  m.SetIgnoreRapidsZoom(true);
  PointValues rapid, feed;
  rapid.Z = 50;
  feed.X = 20;
  m.UpdateExtents(rapid, true);
  m.UpdateExtents(feed);
  EXPECT_EQ(m.Data().PathMax[2], 0.0);
  m.UseExtents(false);
  EXPECT_EQ(m.Data().PathMax[2], 50.0);
  m.UseExtents(true);
  EXPECT_EQ(m.Data().PathMax[2], 0.0);
}

}  // namespace
}  // namespace corvelle::backplot
