// The modal walker: the one reading of what a run of records means.
#include "ncmodel/modal_walker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/conv_reader.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/nc_context.h"
#include "tests/data/golden_text.h"
#include "tests/data/ncmodel/walker/g_group_pairs.h"

namespace corvelle {
namespace {

using Records = std::vector<CorvelleExportRecMemory>;
constexpr double kTol = 1e-9;

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += (text.empty() ? "" : "\r\n") + l;
  return text;
}

Records ReadGCode(const std::string& text, ReaderOptions options = 0) {
  GCodeReadRequest request;
  request.Text = text;
  request.Options = options;
  Records records;
  EXPECT_EQ(BuildMotionRecords(NcContext(), request, records), GCodeReadResult::Read);
  return records;
}

// Every record walked; the answers copied out (the record pointers stay
// valid while `records` lives).
std::vector<ResolvedMove> Walk(const Records& records, const WalkerOptions& options = {}) {
  ModalWalker walker(options);
  std::vector<ResolvedMove> moves;
  for (const CorvelleExportRecMemory& r : records) moves.push_back(walker.Step(r));
  return moves;
}

std::vector<ResolvedMove> WalkGCode(const std::vector<std::string>& lines,
                                    ReaderOptions options = 0) {
  static std::vector<Records> keep;  // the records the moves point into
  keep.push_back(ReadGCode(Join(lines), options));
  return Walk(keep.back(), WalkerOptionsFor(options));
}

// How each G code of the pair table bears on motion, as the code table
// says it, told apart from the record bits: a motion code moves; a code
// whose axis words are data (offset values, a centre of rotation, a dwell
// time, a via point, a coordinate setting) never does, whatever motion code
// stands beside it; any other code is a setting and leaves the words to
// decide (G94 X5 moves X). G53 moves in machine coordinates when the block
// names an axis.
enum class CodeClass { Motion, Never, Neutral, Machine };
CodeClass ClassOf(int g) {
  switch (g) {
    case 0:
    case 1:
    case 2:
    case 3:
      return CodeClass::Motion;
    case 4:   // X is the dwell's time
    case 10:  // offset values
    case 28:  // the via point of the way home
    case 52:  // the local origin
    case 68:  // the centre of rotation
    case 92:  // the coordinates the tool's place takes
      return CodeClass::Never;
    case 53:
      return CodeClass::Machine;
    default:
      return CodeClass::Neutral;
  }
}

bool ExpectedMoves(const testing::PairCase& c) {
  const CodeClass a = ClassOf(c.First), b = ClassOf(c.Second);
  if (a == CodeClass::Never || b == CodeClass::Never) return false;
  if (a == CodeClass::Motion || b == CodeClass::Motion) return true;
  if (a == CodeClass::Machine || b == CodeClass::Machine) return c.Word == 'X';
  if (c.Word == 'X') return true;
  if (c.Word == 'I') return c.MotionMode;  // centre words alone move only in a motion mode
  return false;                            // a feed word alone
}

TEST(ModalWalker, EveryPairOfGCodesHasOneMotionAnswer) {
  const std::vector<testing::PairCase> cases = testing::AllPairCases();
  ASSERT_EQ(cases.size(), 6534u);
  int moved = 0;
  for (const testing::PairCase& c : cases) {
    const Records records = ReadGCode(c.Program());
    ASSERT_EQ(records.size(), static_cast<std::size_t>(c.Line())) << c.Name();
    const ResolvedMove last = Walk(records).back();
    ASSERT_EQ(last.Moves, ExpectedMoves(c)) << c.Name();
    if (!last.Moves) {
      EXPECT_EQ(last.Kind == MotionKind::Rapid || last.Kind == MotionKind::Feed, false) << c.Name();
      continue;
    }
    ++moved;
    // A plain X move ends at X5 (X6 in G91 after X1); a drilling cycle's
    // hole stands there too.
    const bool plain = c.Word == 'X' && c.First != 28 && c.Second != 28 && c.First != 68 &&
                       c.Second != 68 && c.First != 4 && c.Second != 4;
    if (plain) {
      // The later of G90 and G91 on the block holds.
      // G53 words are machine positions, never increments.
      const bool incremental = (c.Second == 91 || (c.First == 91 && c.Second != 90)) &&
                               c.MotionMode && c.First != 53 && c.Second != 53;
      EXPECT_DOUBLE_EQ(last.End[0], incremental ? 6.0 : 5.0) << c.Name();
    }
  }
  // Most pairs move: a walker that answered "no" everywhere
  // would fail above, this keeps the table itself honest.
  EXPECT_GT(moved, 2500);
}

TEST(ModalWalker, TheThreeFormerDisagreementsFollowTheReader) {
  // Centre words alone before any motion mode: no move.
  EXPECT_FALSE(WalkGCode({"I5."}).back().Moves);
  EXPECT_FALSE(WalkGCode({"G17 J5."}).back().Moves);
  // Offset data beside a motion code: no move, but the code is modal.
  const auto g10 = WalkGCode({"G0 X1. Y1.", "G10 G1 X5. Y5.", "X2."});
  EXPECT_FALSE(g10[1].Moves);
  EXPECT_EQ(g10[1].MotionMode, 1);
  EXPECT_DOUBLE_EQ(g10[1].End[0], 1.0);
  EXPECT_EQ(g10[2].Kind, MotionKind::Feed);
  // A plane or cycle-cancel code beside centre words in G1 mode moves.
  EXPECT_TRUE(WalkGCode({"G1 X1. F100.", "G18 I5."}).back().Moves);
  EXPECT_TRUE(WalkGCode({"G1 X1. F100.", "G80 I5."}).back().Moves);
}

TEST(ModalWalker, IncrementalInputEndsWhereTheReaderAddedItUp) {
  const auto m = WalkGCode({"G90 G0 X10. Y10. Z5.", "G91 G1 X5. Y-2. F100.", "Z-3.", "G90 X0"});
  EXPECT_FALSE(m[0].Incremental);
  EXPECT_TRUE(m[1].Incremental);
  EXPECT_EQ(m[1].Kind, MotionKind::Feed);
  EXPECT_DOUBLE_EQ(m[1].Start[0], 10.0);
  EXPECT_DOUBLE_EQ(m[1].End[0], 15.0);
  EXPECT_DOUBLE_EQ(m[1].End[1], 8.0);
  EXPECT_DOUBLE_EQ(m[2].End[2], 2.0);
  EXPECT_DOUBLE_EQ(m[2].Start[1], 8.0);
  EXPECT_FALSE(m[3].Incremental);
  EXPECT_DOUBLE_EQ(m[3].End[0], 0.0);
  // A program that starts in G91 by the reader's option.
  const auto s = WalkGCode({"G1 X2. F100.", "X2."}, ReaderOptionBits::StartIncremental);
  EXPECT_TRUE(s[0].Incremental);
  EXPECT_DOUBLE_EQ(s[1].End[0], 4.0);
}

TEST(ModalWalker, G92ShiftKeepsTheMachineWhereItIs) {
  const auto m =
      WalkGCode({"G0 X10. Y10.", "G92 X0 Y0", "G1 X5. F100.", "G92 X2.", "G92 X7.", "G1 Y3."});
  // G92: no move; the program position takes the words, the shift the rest.
  EXPECT_FALSE(m[1].Moves);
  EXPECT_DOUBLE_EQ(m[1].End[0], 0.0);
  EXPECT_DOUBLE_EQ(m[1].Shift[0], 10.0);
  EXPECT_DOUBLE_EQ(m[1].Shift[1], 10.0);
  EXPECT_DOUBLE_EQ(m[2].End[0] + m[2].Shift[0], 15.0);
  // Two G92 blocks in a row: the machine still stands at X15.
  EXPECT_DOUBLE_EQ(m[3].End[0] + m[3].Shift[0], 15.0);
  EXPECT_DOUBLE_EQ(m[4].End[0] + m[4].Shift[0], 15.0);
  EXPECT_DOUBLE_EQ(m[5].Start[0] + m[5].Shift[0], 15.0);
  EXPECT_DOUBLE_EQ(m[5].End[1] + m[5].Shift[1], 13.0);
  // An overplot starts without the shift.
  Records records = ReadGCode(Join({"G0 X10.", "G92 X0"}));
  ModalWalker walker;
  for (const auto& r : records) walker.Step(r);
  walker.ClearShift();
  EXPECT_DOUBLE_EQ(walker.Step(records[0]).Shift[0], 0.0);
}

TEST(ModalWalker, ArcsInEachPlaneWithCentreAndSweep) {
  const auto m = WalkGCode({"G0 X0 Y0 Z0", "G2 X10. Y0 I5. J0 F100.", "G18 G2 X20. Z0 I5. K0",
                            "G19 G3 Y10. Z0 J5. K0", "G17 G3 X20. Y10. I-5. J0"},
                           ReaderOptionBits::ArcCentreRelative);
  EXPECT_EQ(m[1].Plane, 17);
  EXPECT_EQ(m[1].Kind, MotionKind::ArcClockwise);
  EXPECT_TRUE(m[1].ArcValid);
  EXPECT_NEAR(m[1].Centre[0], 5.0, kTol);
  EXPECT_NEAR(m[1].Radius, 5.0, kTol);
  EXPECT_NEAR(m[1].SweepDegrees, 180.0, kTol);
  EXPECT_EQ(m[2].Plane, 18);
  EXPECT_EQ(m[2].Kind, MotionKind::ArcClockwise);
  EXPECT_NEAR(m[2].Centre[0], 15.0, kTol);
  EXPECT_NEAR(m[2].Centre[2], 0.0, kTol);
  EXPECT_NEAR(m[2].SweepDegrees, 180.0, kTol);
  EXPECT_EQ(m[3].Plane, 19);
  EXPECT_EQ(m[3].Kind, MotionKind::ArcCounterClockwise);
  EXPECT_NEAR(m[3].Centre[1], 5.0, kTol);
  EXPECT_NEAR(m[3].Radius, 5.0, kTol);
  // Start = end: a full circle.
  EXPECT_EQ(m[4].Plane, 17);
  EXPECT_NEAR(m[4].SweepDegrees, 360.0, kTol);
  // A quarter turn: clockwise and counter-clockwise sweep differ.
  const auto q =
      WalkGCode({"G0 X10. Y0", "G3 X0 Y10. I-10. J0 F100.", "G0 X10. Y0", "G2 X0 Y10. I-10. J0"});
  EXPECT_NEAR(q[1].SweepDegrees, 90.0, kTol);
  EXPECT_NEAR(q[3].SweepDegrees, 270.0, kTol);
}

// A circle written with its end point where the tool stands 5e-6 off it
// (what sums of increments in a called G91 body left): the end lies within
// the arc tolerance of the start, so it is a full circle either way round,
// never an arc of almost no sweep. An end one written step (0.0001) away is
// an arc of its own.
TEST(ModalWalker, ACircleEndingWhereItStartedIsFullWhateverTheSumsLeft) {
  struct Case {
    const char* start;
    const char* circle;
    bool full;
  } cases[] = {
      {"G0 X0 Y0.000005 Z0", "G3 X0 Y0 I5. J0 F100", true},
      {"G0 X0 Y0.000005 Z0", "G2 X0 Y0 I5. J0 F100", true},
      {"G0 X0 Y-0.000005 Z0", "G3 X0 Y0 I5. J0 F100", true},
      {"G0 X0 Y-0.000005 Z0", "G2 X0 Y0 I5. J0 F100", true},
      {"G0 X0.000005 Y0 Z0", "G2 X0 Y0 I5. J0 F100", true},
      {"G0 X0 Y0.0001 Z0", "G3 X0 Y0 I5. J0 F100", false},
      {"G0 X0 Y-0.0001 Z0", "G2 X0 Y0 I5. J0 F100", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " / " + c.circle);
    const auto m = WalkGCode({c.start, c.circle}, ReaderOptionBits::ArcCentreRelative);
    ASSERT_TRUE(m[1].ArcValid);
    if (c.full) {
      EXPECT_NEAR(m[1].SweepDegrees, 360.0, 1e-6);
      EXPECT_NEAR(std::fabs(m[1].SignedSweepDegrees), 360.0, 1e-6);
    } else {
      EXPECT_LT(m[1].SweepDegrees, 1.0);
    }
  }
}

// A quarter arc from the plane's first axis to its second (in G18 from +Z to
// +X: Z runs to the right and X up, seen from +Y): G3 turns the short way,
// G2 the long way round. Swapping a plane's axes turns each into the other.
TEST(ModalWalker, QuarterArcsTurnAsTheControlTurnsThemInEveryPlane) {
  struct Case {
    const char* name;
    std::vector<std::string> program;  // a G3 arc on line 2, the same as G2 on line 4
    PlaneAxes axes;
  } cases[] = {
      {"G17",
       {"G17 G0 X10. Y0 Z0", "G3 X0 Y10. I-10. J0 F100.", "G0 X10. Y0", "G2 X0 Y10. I-10. J0"},
       {0, 1, 2}},
      {"G18",
       {"G18 G0 X0 Y0 Z10.", "G3 X10. Z0 I0 K-10. F100.", "G0 X0 Z10.", "G2 X10. Z0 I0 K-10."},
       {2, 0, 1}},
      {"G19",
       {"G19 G0 X0 Y10. Z0", "G3 Y0 Z10. J-10. K0 F100.", "G0 Y10. Z0", "G2 Y0 Z10. J-10. K0"},
       {1, 2, 0}},
  };
  constexpr double kRadius = 10.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = WalkGCode(c.program, ReaderOptionBits::ArcCentreRelative);
    const ResolvedMove& ccw = m[1];
    const ResolvedMove& cw = m[3];
    EXPECT_EQ(ccw.ArcAxes.First, c.axes.First);
    EXPECT_EQ(ccw.ArcAxes.Second, c.axes.Second);
    EXPECT_EQ(ccw.ArcAxes.Third, c.axes.Third);
    EXPECT_NEAR(ccw.SweepDegrees, 90.0, kTol);
    EXPECT_NEAR(ccw.SignedSweepDegrees, 90.0, kTol);
    EXPECT_NEAR(cw.SweepDegrees, 270.0, kTol);
    EXPECT_NEAR(cw.SignedSweepDegrees, -270.0, kTol);
    // Both start on the first axis, and half way round they stand where the
    // control has the tool: between the two axes for G3, opposite for G2.
    const double d = kRadius / std::sqrt(2.0);
    for (const ResolvedMove* a : {&ccw, &cw}) {
      EXPECT_NEAR(a->StartAngleDegrees, 0.0, kTol);
      EXPECT_NEAR(a->Radius, kRadius, kTol);
      const double half = (a->StartAngleDegrees + a->SignedSweepDegrees / 2.0) * M_PI / 180.0;
      double at[3] = {0.0, 0.0, 0.0};
      at[a->ArcAxes.First] = a->Centre[a->ArcAxes.First] + a->Radius * std::cos(half);
      at[a->ArcAxes.Second] = a->Centre[a->ArcAxes.Second] + a->Radius * std::sin(half);
      const double sign = a == &ccw ? 1.0 : -1.0;
      EXPECT_NEAR(at[c.axes.First], sign * d, 1e-9);
      EXPECT_NEAR(at[c.axes.Second], sign * d, 1e-9);
    }
  }
}

// A centre word ends the radius reading of an earlier R arc: the block is a
// full circle about its own centre, not an R arc with start = end.
TEST(ModalWalker, CentreWordsAfterAnRArcGiveTheirOwnCircle) {
  constexpr double kRadius = 5.0;
  const auto m = WalkGCode({"G0 X0 Y0", "G2 X10. Y0 R5. F100.", "X10. Y0 I5. J0", "G3 X20. Y0 R5."},
                           ReaderOptionBits::ArcCentreRelative);
  EXPECT_NEAR(m[1].Centre[0], 5.0, kTol);
  EXPECT_NEAR(m[1].SweepDegrees, 180.0, kTol);
  ASSERT_EQ(m[2].Kind, MotionKind::ArcClockwise);
  EXPECT_NEAR(m[2].Centre[0], 15.0, kTol);
  EXPECT_NEAR(m[2].Centre[1], 0.0, kTol);
  EXPECT_NEAR(m[2].Radius, kRadius, kTol);
  EXPECT_NEAR(m[2].SweepDegrees, 360.0, kTol);
  EXPECT_EQ(m[2].Record->Errors & ErrorBits::RadiusFullCircle, 0u);
  // An R word starts the radius reading again.
  EXPECT_NEAR(m[3].Centre[0], 15.0, kTol);
  EXPECT_NEAR(m[3].Radius, kRadius, kTol);
  EXPECT_NEAR(m[3].SweepDegrees, 180.0, kTol);
}

TEST(ModalWalker, DrillingCyclesReturnToTheInitialLevelOrTheRPlane) {
  const auto m = WalkGCode({"G0 X0 Y0 Z20.", "G99 G81 X10. Y10. Z-5. R2. F100.", "X20.", "G98 X30.",
                            "G80", "G0 X0", "G81 X5. Z-1. R1. L0", "G80"});
  EXPECT_EQ(m[1].Kind, MotionKind::Cycle);
  EXPECT_EQ(m[1].Cycle.Code, 81);
  EXPECT_TRUE(m[1].CycleNamed);
  EXPECT_FALSE(m[2].CycleNamed);
  EXPECT_FALSE(m[3].CycleCancelled);
  EXPECT_TRUE(m[4].CycleCancelled);
  EXPECT_FALSE(m[5].CycleCancelled);
  EXPECT_EQ(m[1].Cycle.Return, CycleReturn::RPlane);
  EXPECT_DOUBLE_EQ(m[1].Cycle.RPlane, 2.0);
  EXPECT_DOUBLE_EQ(m[1].Cycle.Bottom, -5.0);
  EXPECT_DOUBLE_EQ(m[1].Cycle.Retract, 2.0);  // G99: back to R
  EXPECT_DOUBLE_EQ(m[1].End[2], 20.0);        // the hole is reached at the initial level
  EXPECT_DOUBLE_EQ(m[2].Start[2], 2.0);       // the next hole starts from R
  EXPECT_EQ(m[2].Kind, MotionKind::Cycle);
  EXPECT_DOUBLE_EQ(m[2].Cycle.Bottom, -5.0);
  EXPECT_EQ(m[3].Cycle.Return, CycleReturn::InitialLevel);
  EXPECT_DOUBLE_EQ(m[3].Cycle.Retract, 20.0);  // G98: back to the initial level
  EXPECT_EQ(m[4].Cycle.Code, 0);
  EXPECT_EQ(m[4].Kind, MotionKind::None);
  EXPECT_EQ(m[5].Kind, MotionKind::Rapid);
  // L0 drills nothing.
  EXPECT_FALSE(m[6].Moves);
  // A lathe program has no drilling cycles: G81 there is an ordinary move.
  const auto lathe = WalkGCode({"G0 X10. Z5.", "G81 X20. Z-1."}, ReaderOptionBits::Lathe);
  EXPECT_EQ(lathe[1].Cycle.Code, 0);
  EXPECT_NE(lathe[1].Kind, MotionKind::Cycle);
  // A motion code on the cycle's own block ends it at once: no cycle named.
  EXPECT_FALSE(WalkGCode({"G0 G81 X1. Z-1. R1."}).back().CycleNamed);
  // G73 is a cycle only when the reader is told so.
  EXPECT_EQ(WalkGCode({"G73 X1. Z-1. R1."}).back().Cycle.Code, 0);
  EXPECT_EQ(WalkGCode({"G73 X1. Z-1. R1."}, ReaderOptionBits::G73Cycle).back().Cycle.Code, 73);
}

// G52 places the origin of the coordinates that follow; the tool does not
// move, so its own coordinates change by the origin's change.
TEST(ModalWalker, G52MovesTheOriginNotTheTool) {
  const auto m = WalkGCode({"G0 X10. Y10. Z5.", "G52 X100. Y50.", "G1 Y20. F100.", "G0 X5. Y5.",
                            "G52 X0 Y0", "G0 X0", "G91 G1 X5."});
  EXPECT_FALSE(m[1].Moves);
  EXPECT_DOUBLE_EQ(m[1].LocalOffset[0], 100.0);
  // The tool stays at X10 Y10: in the new coordinates that is X-90 Y-40.
  EXPECT_DOUBLE_EQ(m[1].End[0], -90.0);
  EXPECT_DOUBLE_EQ(m[1].End[0] + m[1].ShiftOf(0), 10.0);
  EXPECT_DOUBLE_EQ(m[1].End[1] + m[1].ShiftOf(1), 10.0);
  // A block without X keeps the tool's X.
  EXPECT_DOUBLE_EQ(m[2].Start[0] + m[2].ShiftOf(0), 10.0);
  EXPECT_DOUBLE_EQ(m[2].End[0] + m[2].ShiftOf(0), 10.0);
  EXPECT_DOUBLE_EQ(m[2].End[1] + m[2].ShiftOf(1), 70.0);
  EXPECT_DOUBLE_EQ(m[3].End[0] + m[3].ShiftOf(0), 105.0);
  EXPECT_DOUBLE_EQ(m[3].End[1] + m[3].ShiftOf(1), 55.0);
  // Cancelled: the tool still stands at X105, now its own coordinate.
  EXPECT_DOUBLE_EQ(m[4].End[0], 105.0);
  EXPECT_DOUBLE_EQ(m[4].ShiftOf(0), 0.0);
  EXPECT_DOUBLE_EQ(m[5].End[0], 0.0);
  EXPECT_DOUBLE_EQ(m[6].End[0], 5.0);
}

// With FollowUnits a change of units leaves the machine where it is: what
// the walk holds is taken into the new units. Without it (the drawings) the
// numbers stay as the program wrote them.
TEST(ModalWalker, AChangeOfUnitsTakesThePositionIntoTheNewUnits) {
  static const Records records = ReadGCode(
      Join({"G20", "G0 X1. Y0 Z.5", "G92 X0", "G21", "G0 X10.", "G91 G0 Y10.", "G20", "G0 Y1."}));
  WalkerOptions follow;
  follow.FollowUnits = true;
  const auto m = Walk(records, follow);
  // In millimetres the tool stands at X0 of the shifted coordinates, Z12.7;
  // the shift of 1 inch is 25.4 mm.
  EXPECT_DOUBLE_EQ(m[4].Start[0], 0.0);
  EXPECT_DOUBLE_EQ(m[4].Shift[0], 25.4);
  EXPECT_DOUBLE_EQ(m[4].Start[2], 12.7);
  EXPECT_DOUBLE_EQ(m[4].End[0], 10.0);
  EXPECT_DOUBLE_EQ(m[4].End[2], 12.7);
  EXPECT_DOUBLE_EQ(m[5].End[1], 10.0);
  // Back in inches: X10 mm is 10 / 25.4 inch; Y goes on by 1 from 10 mm.
  EXPECT_NEAR(m[7].Start[0], 10.0 / 25.4, kTol);
  EXPECT_NEAR(m[7].End[1], 10.0 / 25.4 + 1.0, kTol);
  EXPECT_NEAR(m[7].Start[2], 0.5, kTol);
  EXPECT_NEAR(m[7].Shift[0], 1.0, kTol);

  const auto plain = Walk(records);
  EXPECT_DOUBLE_EQ(plain[4].Start[2], 0.5);
  EXPECT_DOUBLE_EQ(plain[4].Shift[0], 1.0);
}

// The tool in the spindle is the one the last M6 loaded; a T word alone
// only pre-selects the next one. A program without M6 changes by T words.
TEST(ModalWalker, TheToolInTheSpindleIsTheOneTheLastM6Loaded) {
  const auto m = WalkGCode({"T4 M6", "G0 X0 Y0", "T14", "G1 X10. F100.", "M6", "G1 X20."});
  EXPECT_DOUBLE_EQ(m[0].SpindleTool, 4.0);
  EXPECT_DOUBLE_EQ(m[2].SpindleTool, 4.0);
  EXPECT_DOUBLE_EQ(m[3].SpindleTool, 4.0);
  EXPECT_DOUBLE_EQ(m[3].Record->Tool, 14.0);  // the reader's last T word
  EXPECT_DOUBLE_EQ(m[4].SpindleTool, 14.0);
  EXPECT_DOUBLE_EQ(m[5].SpindleTool, 14.0);
  const auto lathe = WalkGCode({"T0101", "G0 X10. Z5.", "T0202", "G1 X20."});
  EXPECT_DOUBLE_EQ(lathe[1].SpindleTool, 101.0);
  EXPECT_DOUBLE_EQ(lathe[3].SpindleTool, 202.0);
}

// The record's R is modal: an arc's radius is no R plane of a later cycle,
// and the hole data end with their cycle.
TEST(ModalWalker, OnlyAnRWordOfTheCycleGivesItsRPlane) {
  const auto m = WalkGCode({"G0 X0 Y0 Z20.", "G2 X10. Y0 R5. F100.", "G99 G81 X20. Y0 Z-3.", "X30.",
                            "G80", "G81 X40. Z-3. R3.", "G80", "G81 X50. Z-3."});
  EXPECT_EQ(m[2].Kind, MotionKind::Cycle);
  EXPECT_TRUE(IsUnset(m[2].Cycle.RPlane));
  // Without an R plane a G99 hole returns to where it started.
  EXPECT_DOUBLE_EQ(m[2].Cycle.Retract, 20.0);
  EXPECT_DOUBLE_EQ(m[3].Start[2], 20.0);
  EXPECT_DOUBLE_EQ(m[5].Cycle.RPlane, 3.0);
  EXPECT_TRUE(IsUnset(m[7].Cycle.RPlane));
}

// After a G99 hole the tool stands at the R plane: a motion code or G80
// that ends the cycle leaves it there, and a block without Z moves there.
TEST(ModalWalker, ACycleEndedAfterAG99HoleLeavesTheToolAtR) {
  constexpr double kInitial = 20.0, kR = 2.0;
  for (const char* end : {"G0 X70.", "G1 X70. F100.", "G80 G0 X70.", "G91 G0 X10."}) {
    SCOPED_TRACE(end);
    const auto m = WalkGCode({"G0 X0 Y0 Z20.", "G99 G81 X60. Y0 Z-3. R2. F100.", end, "G90 Y5."});
    EXPECT_DOUBLE_EQ(m[1].End[2], kInitial);
    EXPECT_DOUBLE_EQ(m[2].Start[2], kR);
    EXPECT_DOUBLE_EQ(m[2].End[0], 70.0);
    EXPECT_DOUBLE_EQ(m[2].End[2], kR);
    EXPECT_DOUBLE_EQ(m[3].End[2], kR);
  }
  // G98: back at the initial level.
  const auto g98 = WalkGCode({"G0 X0 Y0 Z20.", "G98 G81 X60. Y0 Z-3. R2. F100.", "G0 X70."});
  EXPECT_DOUBLE_EQ(g98[2].End[2], kInitial);
  // A Z word of the ending block is where the tool goes; G91 adds it to R.
  EXPECT_DOUBLE_EQ(WalkGCode({"G0 Z20.", "G99 G81 X6. Z-3. R2. F100.", "G0 Z50."})[2].End[2], 50.0);
  EXPECT_DOUBLE_EQ(WalkGCode({"G0 Z20.", "G99 G81 X6. Z-3. R2. F100.", "G91 G0 Z5."})[2].End[2],
                   kR + 5.0);
}

TEST(ModalWalker, CompensationFeedModeAndOffsetsInForce) {
  const auto m = WalkGCode({"G55 G0 X0 Y0", "G41 D1 G1 X10. F100.", "G42 X20.", "G95 G40 X30.",
                            "G94 G52 X5. Y6.", "G4 P2.", "G28 Z0.", "M30"});
  EXPECT_DOUBLE_EQ(m[0].WorkOffset, 55.0);
  EXPECT_EQ(m[0].Comp, Compensation::Off);
  EXPECT_EQ(m[1].Comp, Compensation::Left);
  EXPECT_EQ(m[2].Comp, Compensation::Right);
  EXPECT_EQ(m[3].Comp, Compensation::Off);
  EXPECT_EQ(m[2].Feed, FeedRateMode::PerMinute);
  EXPECT_EQ(m[3].Feed, FeedRateMode::PerRevolution);
  EXPECT_EQ(m[4].Feed, FeedRateMode::PerMinute);
  EXPECT_DOUBLE_EQ(m[4].LocalOffset[0], 5.0);
  EXPECT_DOUBLE_EQ(m[4].LocalOffset[1], 6.0);
  EXPECT_FALSE(m[4].Moves);
  EXPECT_EQ(m[5].Kind, MotionKind::Dwell);
  EXPECT_FALSE(m[5].Moves);
  EXPECT_EQ(m[6].Kind, MotionKind::ReferenceReturn);
  EXPECT_DOUBLE_EQ(m[6].End[2], m[6].Start[2]);  // the via point is no position
  EXPECT_TRUE(m[7].ProgramEnd);
  EXPECT_DOUBLE_EQ(m[7].WorkOffset, 55.0);
}

TEST(ModalWalker, LatheReadsG98G99AsFeedModesAndG96G97AsSurfaceSpeed) {
  const std::vector<std::string> program = {"G99 G96 S200 G1 X10. Z0. F0.2", "G98 X20.",
                                            "G97 S500 X30.", "G99 X40."};
  const Records records = ReadGCode(Join(program), ReaderOptionBits::Lathe);
  ASSERT_EQ(records.size(), program.size());
  const auto lathe = Walk(records, WalkerOptionsFor(ReaderOptionBits::Lathe));
  EXPECT_EQ(lathe[0].Feed, FeedRateMode::PerRevolution);
  EXPECT_EQ(lathe[1].Feed, FeedRateMode::PerMinute);
  EXPECT_EQ(lathe[3].Feed, FeedRateMode::PerRevolution);
  EXPECT_TRUE(lathe[0].ConstantSurfaceSpeed);
  EXPECT_TRUE(lathe[1].ConstantSurfaceSpeed);
  EXPECT_FALSE(lathe[2].ConstantSurfaceSpeed);
  EXPECT_FALSE(lathe[3].ConstantSurfaceSpeed);
  // On a lathe G99 names no return level; on a mill it does, and leaves the
  // feed mode alone.
  EXPECT_EQ(lathe[0].Cycle.Return, CycleReturn::InitialLevel);
  const auto mill = Walk(records);
  EXPECT_EQ(mill[0].Feed, FeedRateMode::PerMinute);
  EXPECT_EQ(mill[0].Cycle.Return, CycleReturn::RPlane);
  EXPECT_EQ(mill[1].Cycle.Return, CycleReturn::InitialLevel);

  // Forced defaults are the modes the program starts in: the program's own
  // G98 and G97 end them as any mode ends. G95 is no feed code on a lathe.
  WalkerOptions forced = WalkerOptionsFor(ReaderOptionBits::Lathe);
  forced.ForcePerRevolution = forced.ForceSurfaceSpeed = true;
  const Records plain = ReadGCode(Join({"G1 X1. F100.", "G98 G97 X2.", "X3.", "G95 G99 G96 X4."}),
                                  ReaderOptionBits::Lathe);
  const auto f = Walk(plain, forced);
  EXPECT_EQ(f[0].Feed, FeedRateMode::PerRevolution);
  EXPECT_TRUE(f[0].ConstantSurfaceSpeed);
  for (int k : {1, 2}) {
    EXPECT_EQ(f[k].Feed, FeedRateMode::PerMinute);
    EXPECT_FALSE(f[k].ConstantSurfaceSpeed);
  }
  EXPECT_EQ(f[3].Feed, FeedRateMode::PerRevolution);
  EXPECT_TRUE(f[3].ConstantSurfaceSpeed);
}

std::string DataFile(const char* name) {
  return testing::ReadProgram(std::string(CORVELLE_TEST_DATA) + "/ncmodel/" + name);
}

TEST(ModalWalker, ConversationalCycleCallsAreHolesOfTheirCycle) {
  Records records;
  ReadConversationalProgram(DataFile("conv/drill_program.txt"), NcContext(),
                            ConversationalReadOptions{}, records);
  const auto m = Walk(records);
  std::vector<const ResolvedMove*> holes;
  int rapids = 0;
  for (const ResolvedMove& move : m) {
    if (move.Kind == MotionKind::Cycle) holes.push_back(&move);
    if (move.Moves && move.Kind == MotionKind::Rapid) ++rapids;
  }
  EXPECT_GE(rapids, 3);
  // Each M99 drills one hole: to Q201 below the surface, back to the
  // clearance above it (Q200, G98).
  ASSERT_EQ(holes.size(), 2u);
  for (const ResolvedMove* h : holes) {
    EXPECT_NE(h->Cycle.Code, 0);
    EXPECT_DOUBLE_EQ(h->Cycle.Bottom, -20.0);
    EXPECT_DOUBLE_EQ(h->Cycle.RPlane, 2.0);
    EXPECT_EQ(h->Cycle.Return, CycleReturn::InitialLevel);
  }
  EXPECT_DOUBLE_EQ(holes[0]->End[0], 10.0);
  EXPECT_DOUBLE_EQ(holes[1]->End[0], 90.0);
  EXPECT_EQ(m.back().Cycle.Code, 0);
}

TEST(ModalWalker, AptRecordsGiveArcsAndCycles) {
  Records records;
  ReadAptClProgram(DataFile("apt/bracket.cl"), NcContext(), AptReaderOptions{}, records);
  const auto m = Walk(records);
  bool arc = false;
  int holes = 0;
  for (const ResolvedMove& move : m) {
    if (move.Kind == MotionKind::ArcCounterClockwise && move.Moves) {
      arc = true;
      EXPECT_NEAR(move.Start[0], 10.0, kTol);
      EXPECT_NEAR(move.End[1], 10.0, kTol);
      EXPECT_NEAR(move.Radius, 10.0, kTol);
      EXPECT_NEAR(move.SweepDegrees, 90.0, kTol);
    }
    if (move.Kind == MotionKind::Cycle) ++holes;
  }
  EXPECT_TRUE(arc);
  EXPECT_EQ(holes, 2);
}

// Counts the moves of a walk through the record sink.
class CountingConsumer : public ResolvedMoveConsumer {
 public:
  bool TakeMove(const ResolvedMove& move) override {
    if (move.Moves) ++moves;
    last = move.End[0];
    ++records;
    return true;
  }
  bool ChunkDone(const CorvelleExportRecMemory*, std::size_t) override {
    ++chunks;
    return true;
  }
  int moves = 0, records = 0, chunks = 0;
  double last = 0.0;
};

TEST(ModalWalker, ChunksThroughTheSinkGiveTheSameWalk) {
  // Incremental moves across the sink's chunk boundary: the walker keeps its
  // state from one chunk to the next.
  std::vector<std::string> lines = {"G91 G1 F100."};
  for (int i = 0; i < 5000; ++i) lines.push_back("X1.");
  const std::string text = Join(lines);
  GCodeReadRequest request;
  request.Text = text;
  ModalWalker walker;
  CountingConsumer consumer;
  ModalWalkerSink sink(walker, consumer);
  BuildMotionRecords(NcContext(), request, sink);
  EXPECT_GE(consumer.chunks, 2);
  EXPECT_EQ(consumer.moves, 5001);
  EXPECT_DOUBLE_EQ(consumer.last, 5000.0);
}

}  // namespace
}  // namespace corvelle

namespace corvelle {
namespace {

// What a writer needs to write a program as the machine runs it: the work
// offset in force, the G53 moves in machine coordinates, the holes an L
// count repeats.
TEST(ModalWalker, TellsTheOffsetsTheMachineMovesAndTheRepeatedHoles) {
  OffsetMatchTable table;
  table.Letter[3] = 'G';
  table.Value[3] = 55.0;
  FixtureOffsetValues fixtures;
  fixtures.Value[3][0] = 100.0;
  fixtures.Value[3][2] = -10.0;
  GCodeReadRequest request;
  const std::string text = Join({"G0 X0 Y0 Z5", "G55 G0 X10", "G53 G0 Z0", "G0 X20",
                                 "G99 G81 X30 Y0 Z-2 R1 F100", "G91 X5 L3", "G90 G80", "M30"});
  request.Text = text;
  request.OffsetTable = &table;
  Records records;
  BuildMotionRecords(NcContext(), request, records);
  WalkerOptions options;
  options.FixtureOffsets = &fixtures;
  const std::vector<ResolvedMove> m = Walk(records, options);
  ASSERT_EQ(m.size(), 10u);  // the L3 block's two repeated holes are records of their own

  // G55: Z keeps its machine height 5, so its program value is 15.
  EXPECT_DOUBLE_EQ(m[1].FixtureOffset[0], 100.0);
  EXPECT_DOUBLE_EQ(m[1].End[2], 15.0);
  EXPECT_DOUBLE_EQ(m[1].MachineOffsetOf(2), -10.0);
  // G53 Z0: the machine's Z0, program Z 10; G55 stays in force.
  EXPECT_TRUE(m[2].MachineCoordinates);
  EXPECT_EQ(m[2].Kind, MotionKind::Rapid);
  EXPECT_DOUBLE_EQ(m[2].End[2], 10.0);
  EXPECT_DOUBLE_EQ(m[2].Record->Z, 0.0);  // the word as written
  EXPECT_FALSE(m[3].MachineCoordinates);
  EXPECT_DOUBLE_EQ(m[3].End[2], 10.0);
  EXPECT_DOUBLE_EQ(m[3].FixtureOffset[0], 100.0);
  // L3 in G91: holes at X35, 40 and 45; the block's own record keeps L.
  const int holes[] = {5, 6, 7};
  for (int k = 0; k < 3; ++k) {
    const ResolvedMove& h = m[static_cast<std::size_t>(holes[k])];
    EXPECT_EQ(h.Kind, MotionKind::Cycle) << k;
    EXPECT_DOUBLE_EQ(h.End[0], 35.0 + 5.0 * k) << k;
    EXPECT_EQ(h.RepeatedHole, k > 0) << k;
    EXPECT_EQ(h.Record->Line, 6) << k;
  }
  EXPECT_DOUBLE_EQ(m[5].Record->CycleL, 3.0);
  EXPECT_DOUBLE_EQ(m[8].Start[0], 45.0);  // the program goes on from the last hole
}

}  // namespace
}  // namespace corvelle
