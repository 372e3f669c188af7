// The preview's path builder: which moves become drawn segments, in which
// style, from where, and what the extents hold.
#include "preview/preview_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bmp_picture.h"
#include "ncmodel/modal_walker.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/nc_context.h"
#include "preview/faskel.h"
#include "preview/preview_entry.h"

namespace corvelle::preview {
namespace {

using testing::CrLf;
// Tolerance for positions that pass through arithmetic, such as shifted or arc points.
constexpr double kTol = 1e-9;

// One drawn line, from the point before to a point; rapid comes from the later point's flags.
struct Segment {
  double fromX, fromY, fromZ, toX, toY, toZ;
  bool rapid;
};

// Builds from G-code text only; the extents count feed moves unless countAll is set.
PreviewState Build(const std::string& text, bool countAll = false, bool lathe = false) {
  PreviewState state;
  state.lathe = lathe;
  BuildPreviewPath(state, text, FileTypeGCode, countAll);
  return state;
}

// The segments the picture draws, in order.
std::vector<Segment> Drawn(const PreviewState& state) {
  std::vector<Segment> out;
  // Each point after the first that lacks NoLine closes a segment from the point before it, even
  // when that earlier point is itself undrawn. That is how the first move's undrawn start point
  // still begins the first line.
  const auto& p = state.points;
  for (std::size_t k = 1; k < p.size(); ++k) {
    if (p[k].flags & PointFlags::NoLine) continue;
    out.push_back({p[k - 1].x, p[k - 1].y, p[k - 1].z, p[k].x, p[k].y, p[k].z,
                   (p[k].flags & PointFlags::Rapid) != 0});
  }
  return out;
}

// Only X, Y and the rapid flag are checked; tests that care about Z check toZ themselves.
void ExpectSegment(const Segment& s, double x0, double y0, double x1, double y1, bool rapid) {
  EXPECT_NEAR(s.fromX, x0, kTol);
  EXPECT_NEAR(s.fromY, y0, kTol);
  EXPECT_NEAR(s.toX, x1, kTol);
  EXPECT_NEAR(s.toY, y1, kTol);
  EXPECT_EQ(s.rapid, rapid);
}

// The first G0 only places the path, so three moves give three segments, and only the last, a G0,
// is rapid.
TEST(PreviewPath, FirstMoveStartsThePathAndRapidsAreMarked) {
  const PreviewState s = Build(CrLf({"G0 X0 Y0", "G1 X10 F100", "G1 Y10", "G0 X5 Y5"}));
  const auto drawn = Drawn(s);
  ASSERT_EQ(drawn.size(), 3u);
  ExpectSegment(drawn[0], 0, 0, 10, 0, false);
  ExpectSegment(drawn[1], 10, 0, 10, 10, false);
  ExpectSegment(drawn[2], 10, 10, 5, 5, true);
  // No line from the origin to the first position.
  EXPECT_TRUE(s.points.front().flags & PointFlags::NoLine);
  // The end point closes the list, not drawn, at the last position.
  const PreviewPoint& end = s.points.back();
  EXPECT_EQ(end.flags, PointFlags::NoLine | PointFlags::EndOfPath);
  EXPECT_DOUBLE_EQ(end.x, 5.0);
  EXPECT_DOUBLE_EQ(end.y, 5.0);
  // The closing marker takes the step after the last real point.
  EXPECT_EQ(end.step, s.points[s.points.size() - 2].step + 1);
}

// With feed moves only, the extents take just where feed moves end, not where they start. G1 X10
// from X-5 ends at X10, and G1 Y10 ends at (10, 10), so X spans only 10 to 10. Counting all moves
// brings in X-5 and X40 Y30.
TEST(PreviewPath, RapidsWidenTheExtentsOnlyWhenEverythingCounts) {
  const std::string text = CrLf({"G0 X-5 Y0", "G1 X10 F100", "G1 Y10", "G0 X40 Y30"});
  const PreviewState feedOnly = Build(text);
  EXPECT_TRUE(feedOnly.extentsSet);
  EXPECT_DOUBLE_EQ(feedOnly.extents.min[0], 10.0);
  EXPECT_DOUBLE_EQ(feedOnly.extents.max[0], 10.0);
  EXPECT_DOUBLE_EQ(feedOnly.extents.max[1], 10.0);
  const PreviewState all = Build(text, true);
  EXPECT_DOUBLE_EQ(all.extents.min[0], -5.0);
  EXPECT_DOUBLE_EQ(all.extents.max[0], 40.0);
  EXPECT_DOUBLE_EQ(all.extents.max[1], 30.0);

  // Rapids alone never set the extents, though the second rapid is still drawn.
  const PreviewState rapidsOnly = Build(CrLf({"G0 X50 Z5", "G0 X40 Z0"}));
  EXPECT_FALSE(rapidsOnly.extentsSet);
  EXPECT_EQ(Drawn(rapidsOnly).size(), 1u);
}

TEST(PreviewPath, YWordOnAMoveMarksAMillProgram) {
  EXPECT_TRUE(Build(CrLf({"G0 X0 Y0", "G1 X10 F100"})).yWordSeen);
  EXPECT_FALSE(Build(CrLf({"G0 X50 Z5", "G1 X40 Z0 F1", "G1 Z-20"})).yWordSeen);
}

// G92 X0 Y0 at (10, 20) makes that point the new zero, so X5 Y5 afterwards is drawn at (15, 25).
TEST(PreviewPath, G92ShiftsLaterPoints) {
  const PreviewState s = Build(CrLf({"G0 X10 Y20", "G92 X0 Y0", "G1 X5 Y5 F100"}));
  const auto drawn = Drawn(s);
  ASSERT_EQ(drawn.size(), 1u);
  ExpectSegment(drawn[0], 10, 20, 15, 25, false);
}

// Nothing after M30 is drawn, and the path ends where the tool stood at M30.
TEST(PreviewPath, ProgramEndStopsThePath) {
  const PreviewState s = Build(CrLf({"G0 X0 Y0", "G1 X10 F100", "M30", "G1 Y10"}));
  const auto drawn = Drawn(s);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_DOUBLE_EQ(s.points.back().x, 10.0);
  EXPECT_DOUBLE_EQ(s.points.back().y, 0.0);
}

// A stop asked for while the reader writes out a program's calls (here
// millions of lines of nested repeats) ends the pass before its first
// record: no point but the end marker, and no question after the stop.
TEST(PreviewPath, StopDuringSubprogramExpansionEndsBeforeAnyRecord) {
  // Three levels of calls, each repeated 9999 times; the stop must come before they are written
  // out.
  const std::string program =
      CrLf({"G0 X0 Y0", "M98 P1 L9999", "M30", "O1", "G1 X1 F100 M98 P2 L9999", "M99", "O2",
            "G1 X2 M98 P3 L9999", "M99", "O3", "G1 X3", "M99"});
  PreviewState state;
  int asked = 0;
  // The stop callback answers yes at once, so exactly one question is asked and the pass is left
  // with only the end marker.
  state.stopRequested = [&] {
    ++asked;
    return true;
  };
  BuildPreviewPath(state, program, FileTypeGCode, false);
  EXPECT_TRUE(state.stopped);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(state.points.size(), 1u);
  EXPECT_TRUE(state.points.back().flags & PointFlags::EndOfPath);

  // Through the library's entry: the picture ends as stopped, and no file is
  // written.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("preview-stop-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string nc = (folder / "calls.nc").string(), bmp = (folder / "calls.bmp").string();
  testing::WriteText(nc, program);
  int questions = 0;
  // The callback answers no on its first question and yes on its second. The stop therefore falls
  // inside the writing out of the calls, and MakePicture reports FASKEL_STOPPED without writing
  // the picture.
  EXPECT_EQ(MakePicture(nc.c_str(), bmp.c_str(), 120, 90, nullptr, nullptr, FASKEL_GCODE, nullptr,
                        kWorkBudgetBytes, [&] { return ++questions > 1; }),
            FASKEL_STOPPED);
  EXPECT_EQ(questions, 2);  // on entry, then while the calls are written out
  EXPECT_FALSE(std::filesystem::exists(bmp));
  std::filesystem::remove_all(folder);
}

// With no motion code, axis words, T, M6 and F make no moves, so nothing is drawn and the extents
// stay unset.
TEST(PreviewPath, WithoutAMotionCodeNothingIsDrawn) {
  const PreviewState s = Build(CrLf({"T1 M6", "X10 Y10", "F100", "X20"}));
  EXPECT_TRUE(Drawn(s).empty());
  EXPECT_FALSE(s.extentsSet);
}

// G80 and G17 on blocks of their own add no segment, so the last segment starts at (10, 0).
TEST(PreviewPath, PlaneOrCycleCancelAloneIsNoMove) {
  const PreviewState s = Build(CrLf({"G0 X0 Y0", "G1 X10 F100", "G80", "G17", "G1 Y10"}));
  const auto drawn = Drawn(s);
  ASSERT_EQ(drawn.size(), 2u);
  ExpectSegment(drawn[1], 10, 0, 10, 10, false);
}

// A plane or cycle code beside axis words does not stop the block from moving. The last block, a
// G00 with no axis word, adds a zero-length rapid at (20, 10, -5).
TEST(PreviewPath, PlaneOrCycleCodeBesideAxisWordsStillMoves) {
  const PreviewState s = Build(CrLf({"G0 X0 Y0", "G0 G17 X10 Y10", "G80 G1 X20 F100",
                                     "G90 G18 G1 Z-5", "G00 G17 G40 G80 G90 T2"}));
  const auto drawn = Drawn(s);
  ASSERT_EQ(drawn.size(), 4u);
  ExpectSegment(drawn[0], 0, 0, 10, 10, true);
  ExpectSegment(drawn[1], 10, 10, 20, 10, false);
  EXPECT_DOUBLE_EQ(drawn[2].toZ, -5.0);
  // A CAM header's G0 with no axis word is a rapid to where the tool stands.
  ExpectSegment(drawn[3], 20, 10, 20, 10, true);
  EXPECT_DOUBLE_EQ(drawn[3].toZ, -5.0);
  // A Y word is still noticed on a block that also carries G17.
  EXPECT_TRUE(Build(CrLf({"G0 G17 X0 Y0", "G1 G17 X10 Y10 F100"})).yWordSeen);
}

// The header G00 sits at the origin. If it counted, the minimum X would be 0 instead of 500 when
// all moves count. With feed moves only, the minimum X is 510, where G1 X510 ends.
TEST(PreviewPath, PointOfABlockWithoutMotionNeverWidensTheExtents) {
  for (bool countAll : {false, true}) {
    SCOPED_TRACE(countAll ? "count all" : "feed only");
    const PreviewState s = Build(
        CrLf({"G00 G17 G40 G80 G90 T1", "G0 X500 Y500", "G1 X510 F100", "G1 Y510"}), countAll);
    EXPECT_DOUBLE_EQ(s.extents.min[0], countAll ? 500.0 : 510.0);
    EXPECT_DOUBLE_EQ(s.extents.min[1], 500.0);
    EXPECT_DOUBLE_EQ(s.extents.max[1], 510.0);
  }
}

// Modal switches and changes as the points carry them.
TEST(PreviewPath, PointFlagsFollowTheModalState) {
  // The first point is undrawn, so its S and T changes are left out of the list below.
  const PreviewState s = Build(CrLf({"G0 X0 Y0 S1000 T1", "G41 G1 X1 F100", "G40 G1 X2",
                                     "G42 G1 X3", "G91 G1 X1", "G90 G40 G1 X5 F50"}));
  std::vector<std::uint32_t> flags;
  for (const PreviewPoint& p : s.points)
    if (!(p.flags & PointFlags::NoLine)) flags.push_back(p.flags);
  using namespace PointFlags;
  // These are the five drawn moves in order. G41 with a new F gives left compensation and a feed
  // change; G40 gives nothing; G42 gives right compensation, which stays set under G91. The last
  // block, with G90, G40 and F50, gives only a feed change.
  const std::vector<std::uint32_t> expected = {
      CompensationLeft | FeedChanged,  0,           CompensationRight,
      CompensationRight | Incremental, FeedChanged,
  };
  EXPECT_EQ(flags, expected);
}

TEST(PreviewPath, ChangeWithoutMotionLeavesAnUndrawnPointWhereThePathIs) {
  // The lone F200 block leaves an undrawn point at the arc's end, (20, 0). The next drawn segment
  // starts there.
  const PreviewState s =
      Build(CrLf({"G0 X0 Y0", "G1 X10 F100", "G2 X20 Y0 I15 J0", "F200", "G1 X30"}));
  std::size_t at = 0;
  for (std::size_t k = 0; k < s.points.size(); ++k)
    if (s.points[k].flags & PointFlags::FeedChanged && s.points[k].feed == 200.0) at = k;
  // If no point with feed 200 was found, at stays 0 and the check fails.
  ASSERT_GT(at, 0u);
  EXPECT_TRUE(s.points[at].flags & PointFlags::NoLine);
  EXPECT_NEAR(s.points[at].x, 20.0, kTol);
  EXPECT_NEAR(s.points[at].y, 0.0, kTol);
  const auto drawn = Drawn(s);
  ExpectSegment(drawn.back(), 20, 0, 30, 0, false);
}

TEST(PreviewPath, ArcsAreBrokenIntoPointsOnTheCircle) {
  // A half circle clockwise from (10, 0) to (20, 0) about (15, 0) passes
  // above the centre; counter-clockwise below.
  struct Case {
    const char* arc;
    double midY;
  };
  // Clockwise passes above the centre and counter-clockwise below, so midY is +5 or -5.
  for (const Case& c : {Case{"G2 X20 Y0 I15 J0", 5.0}, Case{"G3 X20 Y0 I15 J0", -5.0}}) {
    SCOPED_TRACE(c.arc);
    // The zero-length G1 puts a feed move at the arc's start before the arc.
    const PreviewState s = Build(CrLf({"G0 X10 Y0", "G1 X10 Y0 F100", c.arc}));
    std::vector<PreviewPoint> arc;
    for (const PreviewPoint& p : s.points)
      if (p.flags & PointFlags::ArcPoint) arc.push_back(p);
    // 180 degrees in steps of 2.125: 83 inner points and the end.
    ASSERT_EQ(arc.size(), 84u);
    // Every arc point lies at radius 5 from (15, 0).
    for (const PreviewPoint& p : arc) EXPECT_NEAR(std::hypot(p.x - 15.0, p.y), 5.0, 1e-6);
    EXPECT_NEAR(arc[arc.size() / 2].y, c.midY, 0.1);
    EXPECT_DOUBLE_EQ(arc.back().x, 20.0);
    EXPECT_DOUBLE_EQ(arc.back().y, 0.0);
    // Clockwise, Y runs from 0 to 5, so min + max = 5. Counter-clockwise, Y runs from -5 to 0, so
    // the sum is -5.
    EXPECT_NEAR(s.extents.max[1] + s.extents.min[1], c.midY, 0.01);
  }
}

// The walker's answer for an arc from `start` to `end` about the absolute
// `centre`: a positioning record, then the arc record.
ResolvedMove WalkedArc(const double start[3], const double end[3], const double centre[3], int mode,
                       int plane) {
  // The records are static because the returned move points into them. Each call overwrites the
  // previous call's records, so each move must be used before the next call.
  static std::vector<CorvelleExportRecMemory> keep;  // the moves point into their records
  keep.assign(2, CorvelleExportRecMemory{});
  // Plane 18 maps to G18 and 19 to G19; any other value means G17.
  const std::uint32_t planeBit = plane == 18   ? GCodeBits::G18
                                 : plane == 19 ? GCodeBits::G19
                                               : GCodeBits::G17;
  keep[0].GCodes = GCodeBits::G0 | planeBit;
  keep[1].GCodes = mode == 2 ? GCodeBits::G2 : GCodeBits::G3;
  for (CorvelleExportRecMemory& r : keep)
    for (const char c : std::string_view("XYZIJK")) r.Letters |= LetterBits::Of(c);
  keep[0].X = start[0], keep[0].Y = start[1], keep[0].Z = start[2];
  keep[1].X = end[0], keep[1].Y = end[1], keep[1].Z = end[2];
  keep[1].I = centre[0], keep[1].J = centre[1], keep[1].K = centre[2];
  // The first step sets the start position and the plane; the second step, carrying only G2 or G3,
  // returns the arc.
  ModalWalker walker;
  walker.Step(keep[0]);
  return walker.Step(keep[1]);
}

TEST(PreviewPath, ArcSweepAndPlanes) {
  struct Case {
    const char* name;
    double start[3], end[3], centre[3];
    int mode, plane, points;
  };
  // The counts are the sweep divided by 2.125, rounded down, and they include the end point. Full
  // circle: 360/2.125 = 169.4, so 169. Half circle: 84.7, so 84. Quarter: 90/2.125 = 42.35, so 42.
  // Three quarters: 127.06, so 127. The short arc of about 2 degrees would round to 0, but it gets
  // five.
  const Case cases[] = {
      // Start and end at the same place: a full circle, 360 / 2.125.
      {"full circle", {10, 0, 0}, {10, 0, 0}, {0, 0, 0}, 3, 17, 169},
      // Under 3 degrees: five steps.
      {"short arc", {10, 0, 0}, {10 * 0.99939, 10 * 0.0348995, 0}, {0, 0, 0}, 3, 17, 5},
      // Plane 18: X and Z carry the arc, Y stays.
      {"plane 18", {10, 7, 0}, {-10, 7, 0}, {0, 7, 0}, 2, 18, 84},
      // Quarter arcs turning from +Z to +X in G18: G3 the short way, G2 the long way.
      {"plane 18 G3 quarter", {0, 0, 10}, {10, 0, 0}, {0, 0, 0}, 3, 18, 42},
      {"plane 18 G2 three quarters", {0, 0, 10}, {10, 0, 0}, {0, 0, 0}, 2, 18, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewState s;
    const ResolvedMove move = WalkedArc(c.start, c.end, c.centre, c.mode, c.plane);
    ArcRequest arc;
    arc.move = &move;
    // The state starts empty, so the returned count must equal the number of points added.
    EXPECT_EQ(AddArcPoints(s, arc), c.points);
    ASSERT_EQ(static_cast<int>(s.points.size()), c.points);
    // A G18 arc keeps the start's Y, and its points lie at radius 10 in X and Z.
    if (c.plane == 18)
      for (const PreviewPoint& p : s.points) {
        EXPECT_DOUBLE_EQ(p.y, c.start[1]);
        EXPECT_NEAR(std::hypot(p.x, p.z), 10.0, 1e-6);
      }
  }
  PreviewState s;
  // A centre with an unset J in the G17 plane makes AddArcPoints return -1 and add no point.
  const double zero[3] = {0, 0, 0}, open[3] = {0, UnsetValue, 0};
  const ResolvedMove move = WalkedArc(zero, zero, open, 2, 17);
  ArcRequest arc;
  arc.move = &move;
  EXPECT_EQ(AddArcPoints(s, arc), -1);
  EXPECT_TRUE(s.points.empty());
}

// Records as a reader that leaves subprogram calls to the walk gives them.
CorvelleExportRecMemory Rec(int line, double x, double y, std::uint32_t g = GCodeBits::G1) {
  CorvelleExportRecMemory r;
  r.Line = line;
  r.GCodes = g;
  r.Letters = LetterBits::Of('X') | LetterBits::Of('Y');
  r.X = x;
  r.Y = y;
  r.Feed = r.Speed = r.Tool = r.Subprogram = r.P = r.CycleL = UnsetValue;
  return r;
}
// A call: no motion code, only a P word holding the label, and M98.
CorvelleExportRecMemory Call(int line, double label) {
  CorvelleExportRecMemory r = Rec(line, 0, 0, 0);
  r.Letters = LetterBits::Of('P');
  r.MCodes = MCodeBits::M98;
  r.P = label;
  return r;
}
// The block that opens a subprogram: only an O word, with the label stored as Subprogram.
CorvelleExportRecMemory Label(int line, double label) {
  CorvelleExportRecMemory r = Rec(line, 0, 0, 0);
  r.Letters = LetterBits::Of('O');
  r.Subprogram = label;
  return r;
}
// A block with no words at all, only the given M codes.
CorvelleExportRecMemory Code(int line, std::uint32_t m) {
  CorvelleExportRecMemory r = Rec(line, 0, 0, 0);
  r.Letters = 0;
  r.MCodes = m;
  return r;
}
// Marks a record as part of the subprogram with this label.
CorvelleExportRecMemory In(double label, CorvelleExportRecMemory r) {
  r.Subprogram = label;
  return r;
}

// Walks the records directly, without reading any text, and lists the X each drawn segment ends
// at.
std::vector<double> DrawnXs(std::vector<CorvelleExportRecMemory> records) {
  PreviewState s;
  s.records = std::move(records);
  WalkPreviewRecords(s, false);
  std::vector<double> xs;
  for (const Segment& seg : Drawn(s)) xs.push_back(seg.toX);
  return xs;
}

// The call runs X2 and X3, the M99 returns to X4, and M30 keeps the label block from running
// again.
TEST(PreviewPath, SubprogramCallRunsTheLabelBlockAndReturns) {
  const std::vector<double> xs = DrawnXs({
      Rec(1, 0, 0, GCodeBits::G0),
      Rec(2, 1, 0),
      Call(3, 5),
      Rec(4, 4, 0),
      Code(5, MCodeBits::M30),
      Label(6, 5),
      In(5, Rec(7, 2, 0)),
      In(5, Rec(8, 3, 0)),
      In(5, Code(9, MCodeBits::M99)),
  });
  EXPECT_EQ(xs, (std::vector<double>{1, 2, 3, 4}));
}

// A call to label 7, which does not exist, is passed over. The M99 in the main program ends it
// without running it again.
TEST(PreviewPath, MissingSubprogramAndFinalReturnDrawNothingTwice) {
  const std::vector<double> xs = DrawnXs({
      Rec(1, 0, 0, GCodeBits::G0),
      Rec(2, 1, 0),
      Call(3, 7),
      Rec(4, 2, 0),
      Rec(5, 3, 0),
      Code(6, MCodeBits::M99),
  });
  EXPECT_EQ(xs, (std::vector<double>{1, 2, 3}));
}

// Inside subprogram 5, the call to 5 is passed over, so it draws X1 and X2, returns, and the main
// program goes on to X9.
TEST(PreviewPath, CallOfItselfIsSkipped) {
  const std::vector<double> xs = DrawnXs({
      Rec(1, 0, 0, GCodeBits::G0),
      Call(2, 5),
      Rec(3, 9, 0),
      Code(4, MCodeBits::M30),
      Label(5, 5),
      In(5, Rec(6, 1, 0)),
      In(5, Call(7, 5)),
      In(5, Rec(8, 2, 0)),
      In(5, Code(9, MCodeBits::M99)),
  });
  EXPECT_EQ(xs, (std::vector<double>{1, 2, 9}));
}

// The main program's call is the first, and subprogram k makes call k + 1. Subprograms 1 to 21
// run; call 22 is passed over, and the returns unwind to M30.
TEST(PreviewPath, TwentySecondNestedCallIsSkipped) {
  // Subprogram k moves to X k and calls k + 1.
  constexpr int kLevels = 25;
  std::vector<CorvelleExportRecMemory> records = {Rec(1, 0, 0, GCodeBits::G0), Call(2, 1),
                                                  Code(3, MCodeBits::M30)};
  int line = 4;
  for (int k = 1; k <= kLevels; ++k) {
    records.push_back(Label(line++, k));
    records.push_back(In(k, Rec(line++, k, 0)));
    records.push_back(In(k, Call(line++, k + 1)));
    records.push_back(In(k, Code(line++, MCodeBits::M99)));
  }
  const std::vector<double> xs = DrawnXs(records);
  std::vector<double> expected;
  for (int k = 1; k <= 21; ++k) expected.push_back(k);
  EXPECT_EQ(xs, expected);
}

// The call to 6 draws X2. The block's M99 then ends subprogram 5 too, so X7 is never drawn.
TEST(PreviewPath, CallOnABlockThatAlsoReturnsRunsOnceAndReturnsFromBoth) {
  // Subprogram 5 calls 6 on its returning block: after 6 the walk returns
  // from 5 as well, and the main program goes on once.
  CorvelleExportRecMemory callAndReturn = In(5, Call(7, 6));
  callAndReturn.MCodes |= MCodeBits::M99;
  const std::vector<double> xs = DrawnXs({
      Rec(1, 0, 0, GCodeBits::G0),
      Call(2, 5),
      Rec(3, 9, 0),
      Code(4, MCodeBits::M30),
      Label(5, 5),
      In(5, Rec(6, 1, 0)),
      callAndReturn,
      In(5, Rec(8, 7, 0)),
      Label(9, 6),
      In(6, Rec(10, 2, 0)),
      In(6, Code(11, MCodeBits::M99)),
  });
  EXPECT_EQ(xs, (std::vector<double>{1, 2, 9}));
}

// When the text ends inside subprogram 5, the walk returns to the main program as if at M99.
TEST(PreviewPath, CallOnTheLastBlockOfTheTextReturnsAfterTheCall) {
  // Subprogram 5 has no return block: its last block, a call, ends it.
  const std::vector<double> xs = DrawnXs({
      Rec(1, 0, 0, GCodeBits::G0),
      Call(2, 5),
      Rec(3, 9, 0),
      Code(4, MCodeBits::M30),
      Label(5, 6),
      In(6, Rec(6, 2, 0)),
      In(6, Code(7, MCodeBits::M99)),
      Label(8, 5),
      In(5, Rec(9, 1, 0)),
      In(5, Call(10, 6)),
  });
  EXPECT_EQ(xs, (std::vector<double>{1, 2, 9}));
}

// The M98 draws the Z-1 move once. The O5 block after M30 is not drawn again, so three segments
// remain, the last from (10, 0).
TEST(PreviewPath, CalledSubprogramIsDrawnOnceFromTheProgramText) {
  const PreviewState s =
      Build(CrLf({"G0 X0 Y0", "G1 X10 F100", "M98 P5", "G1 Y10", "M30", "O5", "G1 Z-1", "M99"}));
  const auto drawn = Drawn(s);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_DOUBLE_EQ(drawn[1].toZ, -1.0);
  ExpectSegment(drawn[2], 10, 0, 10, 10, false);
}

TEST(PreviewPath, DrillingCycleRepeatedZeroTimesDrillsOnlyOnALathe) {
  // A drilling cycle at (5, 5) with a repeat count of 0.
  CorvelleExportRecMemory cycle = Rec(3, 5, 5, GCodeBits::G81to89);
  cycle.CycleL = 0.0;
  const std::vector<CorvelleExportRecMemory> records = {Rec(1, 0, 0, GCodeBits::G0), Rec(2, 1, 0),
                                                        cycle};
  // On a mill the cycle draws nothing, so only the move to X1 remains.
  EXPECT_EQ(DrawnXs(records), (std::vector<double>{1}));
  PreviewState lathe;
  lathe.lathe = true;
  lathe.records = records;
  WalkPreviewRecords(lathe, false);
  // On a lathe the same cycle adds a segment, making two.
  EXPECT_EQ(Drawn(lathe).size(), 2u);
}

}  // namespace
}  // namespace corvelle::preview
