// The path as the drawing, the picking and the replay read it: walked on
// from any point with Next and Seek, across arcs, and the block of every
// point, against what each point was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "backplot/path_model.h"
#include "backplot/path_picking.h"
#include "backplot/replay_controller.h"

namespace corvelle::backplot {
namespace {

namespace PF = PathFlagBits;

constexpr double kChordRadians = 3.0 * kChordDegToRad;
constexpr double kChordTurn = 360.0 * kChordDegToRad;
// How far a point made again from its arc may lie from the arc's arithmetic.
constexpr double kArcTolerance = 1e-9;
// How far Seek goes ahead on a reader already in place.
constexpr std::size_t kSeekAhead = 20;

// One point of the path as the test gave it.
struct Given {
  double X = 0, Y = 0, Z = 0;
  std::int32_t Line = 0, Step = 0;
  std::uint32_t Flags = 0, Marks = 0, Emphasis = 0;
};

// A path built point by point, each one noted as given.
struct HandPath {
  PathPoints Path;
  std::vector<Given> Points;
  std::int32_t Line = 1;
  std::int32_t Step = 0;

  void Add(double x, double y, double z, std::uint32_t flags = 0, std::uint32_t marks = 0,
           std::uint32_t emphasis = 0) {
    PointValues v;
    v.X = x;
    v.Y = y;
    v.Z = z;
    v.Tool = 1;
    v.Feed = 300;
    v.Speed = 5000;
    v.Line = Line;
    v.Step = Step;
    v.Flags = flags;
    v.Marks = marks;
    v.Emphasis = emphasis;
    Path.push_back(v);
    Points.push_back({x, y, z, Line, Step, flags, marks, emphasis});
  }
  // A block of one straight move on the next line and step.
  void Move(double x, double y, double z, std::uint32_t marks = 0) {
    ++Line;
    ++Step;
    Add(x, y, z, 0, marks);
  }
  // An arc on the next line and step about (cx, cy) in the plane of `axes`
  // from angle `from` (radians), `chords` inner points, its depth falling
  // by `fall` a chord; its inner points as the arithmetic puts them.
  void Arc(const std::uint8_t (&axes)[3], double cx, double cy, double radius, double from,
           double sense, std::uint32_t chords, double depth, double fall) {
    ++Line;
    ++Step;
    ArcChords a;
    a.Count = chords;
    for (int k = 0; k < 3; ++k) a.Axis[k] = axes[k];
    a.Centre[0] = cx;
    a.Centre[1] = cy;
    a.Radius = radius;
    a.Angle = from;
    a.AngleStep = sense * kChordRadians;
    a.Depth = depth;
    a.DepthStep = fall;
    Path.AddArc(a);
    double at[3] = {0, 0, 0};
    for (std::uint32_t k = 1; k <= chords + 1; ++k) {
      // The chords' angle is kept within one turn of the chords' own factor.
      double angle = from + sense * kChordRadians * k;
      while (angle < 0) angle += kChordTurn;
      while (angle >= kChordTurn) angle -= kChordTurn;
      at[axes[0]] = cx + radius * std::cos(angle);
      at[axes[1]] = cy + radius * std::sin(angle);
      at[axes[2]] = depth + fall * k;
      if (k <= chords)
        Points.push_back({at[0], at[1], at[2], Line, Step, PF::Arc, 0, 0});
      else
        Add(at[0], at[1], at[2], PF::Arc);
    }
  }
};

constexpr std::uint8_t kPlaneXY[3] = {0, 1, 2};
constexpr std::uint8_t kPlaneZX[3] = {2, 0, 1};

// Straight runs of blocks with and without marks, arcs after straight moves
// and after arcs, a full circle, a helix, an arc of one chord, an arc in
// another plane, the end marker.
HandPath MixedPath() {
  HandPath h;
  h.Add(0, 0, 5, PF::Rapid);
  for (int i = 1; i <= 6; ++i) h.Move(i, 0, -1);    // one run of blocks
  h.Move(7, 0, -1, PathMarkBits::ReferenceReturn);  // a mark inside the run
  for (int i = 8; i <= 10; ++i) h.Move(i, 0, -1);
  h.Arc(kPlaneXY, 15, 0, 5, M_PI, -1, 59, -1, 0);  // half circle to (20, 0)
  h.Move(21, 0, -1);                               // the run goes on after the arc
  h.Move(22, 0, -1);
  h.Arc(kPlaneXY, 17, 0, 5, 0, 1, 119, -1, 0);       // full circle
  h.Arc(kPlaneXY, 17, 0, 5, 0, -1, 119, -1, -0.01);  // helix straight after it
  h.Arc(kPlaneXY, 17, 0, 5, 0, 1, 1, -2.2, 0);       // one chord
  h.Line += 5;                                       // lines skipped: a new run
  h.Move(22, 1, -2.2, PathMarkBits::ToolAxis);
  h.Move(22, 2, -2.2, PathMarkBits::ToolAxis);
  h.Arc(kPlaneZX, -2.2, 22, 1, M_PI / 2, 1, 29, 2, 0);  // in the ZX plane
  ++h.Line;                                             // a block drawn a second time, emphasised
  ++h.Step;
  h.Add(23, 2, -1, 0, 0, kEmphasised);
  h.Move(23, 3, -1);
  h.Add(23, 3, -1, PF::EndMarker);
  return h;
}

bool Near(double a, double b) { return std::fabs(a - b) <= kArcTolerance; }

// The point read is point `i` as given: where it lies, its flags and its block.
::testing::AssertionResult IsGiven(const PathPoints& path, const CoordVal& p, const Given& g,
                                   bool positions = true) {
  const PathBlock b = path.BlockOf(p);
  if (positions && !(Near(p.X, g.X) && Near(p.Y, g.Y) && Near(p.Z, g.Z)))
    return ::testing::AssertionFailure()
           << "at (" << p.X << ", " << p.Y << ", " << p.Z << "), given (" << g.X << ", " << g.Y
           << ", " << g.Z << ")";
  if (p.Flags != g.Flags || b.Line != g.Line || b.Step != g.Step || b.Marks != g.Marks ||
      b.Emphasis != g.Emphasis)
    return ::testing::AssertionFailure()
           << "line " << b.Line << " step " << b.Step << " flags " << p.Flags << " marks "
           << b.Marks << "; given line " << g.Line << " step " << g.Step << " flags " << g.Flags
           << " marks " << g.Marks;
  return ::testing::AssertionSuccess();
}

TEST(PathWalk, ReplayAndDrawingStartedAnywhereReachEveryChordOfEveryArc) {
  const HandPath h = MixedPath();
  ASSERT_EQ(h.Path.size(), h.Points.size());
  const std::size_t n = h.Path.size();
  for (std::size_t start = 0; start < n; ++start) {
    PathReader reader(h.Path, start);
    for (std::size_t i = start; i < n; ++i, reader.Next()) {
      ASSERT_FALSE(reader.AtEnd()) << "from " << start;
      ASSERT_EQ(reader.Index(), i);
      ASSERT_TRUE(IsGiven(h.Path, reader.Point(), h.Points[i]))
          << "point " << i << " walked from " << start;
    }
    EXPECT_TRUE(reader.AtEnd()) << "from " << start;
  }
}

TEST(PathWalk, WalkedPointsAreTheSameBitsAsPointsLookedUpOneByOne) {
  // A frame drawn by walking and a pick that looks a point up must agree to
  // the bit, or a pick would miss the line drawn on screen.
  const HandPath h = MixedPath();
  PathReader walk(h.Path);
  for (std::size_t i = 0; i < h.Path.size(); ++i, walk.Next()) {
    const CoordVal alone = h.Path[i];
    const CoordVal& p = walk.Point();
    ASSERT_TRUE(p.X == alone.X && p.Y == alone.Y && p.Z == alone.Z && p.Block == alone.Block &&
                p.Flags == alone.Flags)
        << "point " << i;
  }
}

TEST(PathWalk, SeekFromAnyPointLandsOnThePointAsked) {
  // The picking seeks to the start of each run of points, the drawing to
  // the start of each strip: near ahead (read on), behind and far ahead.
  const HandPath h = MixedPath();
  const std::size_t n = h.Path.size();
  for (std::size_t from = 0; from < n; ++from) {
    for (std::size_t to = from; to < n && to <= from + kSeekAhead; ++to) {
      PathReader reader(h.Path, from);
      reader.Seek(to);
      ASSERT_TRUE(IsGiven(h.Path, reader.Point(), h.Points[to])) << from << " -> " << to;
      reader.Next();
      if (to + 1 < n) {
        ASSERT_TRUE(IsGiven(h.Path, reader.Point(), h.Points[to + 1])) << from;
      }
    }
    PathReader reader(h.Path, from);
    for (const std::size_t to : {std::size_t{0}, from / 2, (from + n) / 2, n - 1}) {
      reader.Seek(to);
      ASSERT_TRUE(IsGiven(h.Path, reader.Point(), h.Points[to])) << from << " -> " << to;
    }
  }
}

TEST(PathWalk, ColoursAndStripsReadTheBlockAndFlagsOfEveryPoint) {
  // The drawing's runs and colours read flags and blocks without making the
  // arcs' points: every point, from any start, as given.
  const HandPath h = MixedPath();
  const std::size_t n = h.Path.size();
  for (std::size_t start = 0; start < n; ++start) {
    PathReader reader(h.Path, start, PathReader::Read::FlagsOnly);
    for (std::size_t i = start; i < n; ++i, reader.Next())
      ASSERT_TRUE(IsGiven(h.Path, reader.Point(), h.Points[i], /*positions=*/false))
          << "point " << i << " from " << start;
  }
}

TEST(PathWalk, EveryPointNamesTheBlockThatMadeItInAnyOrder) {
  // The replay and the pick's arc end ask for the block of a point by its
  // index: after arcs, inside runs, on marks; forward, backward and at random.
  const HandPath h = MixedPath();
  const std::size_t n = h.Path.size();
  auto expectAt = [&](std::size_t i) {
    const PathBlock b = h.Path.BlockAt(i);
    const Given& g = h.Points[i];
    EXPECT_TRUE(b.Line == g.Line && b.Step == g.Step && b.Marks == g.Marks &&
                b.Emphasis == g.Emphasis)
        << "point " << i << ": line " << b.Line << " step " << b.Step << " marks " << b.Marks
        << "; given line " << g.Line << " step " << g.Step << " marks " << g.Marks;
  };
  for (std::size_t i = 0; i < n; ++i) expectAt(i);
  for (std::size_t i = n; i-- > 0;) expectAt(i);
  std::uint32_t seed = 12345;
  for (int k = 0; k < 2000; ++k) {
    seed = seed * 1103515245u + 12345u;
    expectAt((seed >> 8) % n);
  }
}

TEST(PathWalk, PickOnAndAfterAnArcNamesTheBlockUnderTheClick) {
  // In the top view of the box +/-10 on 200 x 200 pixels: a half circle of
  // radius 5 over the origin from (-5, 0) to (5, 0), a move down to
  // (5, -5), one left to (-5, -5).
  HandPath h;
  h.Add(-5, 0, 0, PF::Rapid);
  h.Arc(kPlaneXY, 0, 0, 5, M_PI, -1, 59, 0, 0);
  const std::int32_t arcLine = h.Line;
  const std::size_t arcEnd = h.Points.size() - 1;
  h.Move(5, -5, 0);
  const std::int32_t downLine = h.Line;
  h.Move(-5, -5, 0);
  const std::int32_t leftLine = h.Line;
  h.Add(-5, -5, 0, PF::EndMarker);
  PathPicker picker;
  picker.Index(h.Path);
  PickRequest r;
  r.View.ClientW = r.View.ClientH = 200;
  r.LastEnd = static_cast<int>(h.Path.size()) - 1;
  const auto lineAt = [&](double x, double y) {
    r.X = static_cast<int>((x + 10) * 10);
    r.Y = static_cast<int>((10 - y) * 10);
    const int end = picker.Pick(h.Path, r).SegmentEnd;
    return end < 0 ? -1 : h.Path.BlockOf(h.Path[static_cast<std::size_t>(end)]).Line;
  };
  EXPECT_EQ(lineAt(0, 5), arcLine);        // the arc's top
  EXPECT_EQ(lineAt(4.99, 0.05), arcLine);  // its last chord
  EXPECT_EQ(lineAt(5, -2.5), downLine);    // the move after the arc
  EXPECT_EQ(lineAt(0, -5), leftLine);      // the one after that
  // A click on an inner point highlights the arc up to its end point.
  for (std::size_t i = 1; i <= arcEnd; ++i) {
    EXPECT_EQ(ArcEndPoint(h.Path, static_cast<int>(i)), static_cast<int>(arcEnd)) << i;
    EXPECT_EQ(h.Path.BlockAt(i).Line, arcLine) << i;
  }
  EXPECT_EQ(h.Path.BlockAt(arcEnd + 1).Line, downLine);
}

// A program of straight runs, an arc, a full circle, a helix, an arc in the
// ZX plane and a reference return, through the real reader into the path.
constexpr const char* kArcProgram =
    "G0 X0 Y0 Z5\r\n"           // 1
    "G1 Z-1 F200\r\n"           // 2
    "G1 X10\r\n"                // 3
    "G1 X20\r\n"                // 4
    "G1 X30\r\n"                // 5
    "G2 X40 Y0 I5 J0\r\n"       // 6: half circle
    "G3 X40 Y0 I-5 J0\r\n"      // 7: full circle
    "G2 X40 Y0 Z-3 I-5 J0\r\n"  // 8: helix of one turn
    "G1 X45\r\n"                // 9
    "G1 X46\r\n"                // 10
    "G18 G3 X50 Z-3 I2 K0\r\n"  // 11: in the ZX plane
    "G28 Z0\r\n"                // 12
    "M30\r\n";
constexpr std::int32_t kHalfCircleLine = 6, kHelixLine = 8, kAfterHelixLine = 9;

struct BuiltProgram {
  NcContext Context;
  BackplotPath Model;
  BuiltProgram() {
    Context.SetFileType(FileTypeGCode);
    const ToolpathDocument doc{kArcProgram, &Context};
    ToolpathRequest request;
    request.Document = &doc;
    Model.BuildToolpath(request, BackplotSettings{});
  }
};

TEST(PathWalk, ProgramOfArcsReadsTheSameWalkedAsLookedUp) {
  const BuiltProgram b;
  const PathPoints& path = b.Model.Data().Path;
  const std::size_t n = path.size();
  ASSERT_GT(n, 300u);
  // Each point looked up alone, and its block by the point it carries.
  std::vector<CoordVal> alone;
  for (std::size_t i = 0; i < n; ++i) alone.push_back(path[i]);
  for (std::size_t i = 0; i < n; ++i)
    ASSERT_EQ(path.BlockAt(i).Line, path.BlockOf(alone[i]).Line) << "point " << i;
  // The helix's inner points all carry its line, and the move after it its own.
  std::size_t helix = 0, after = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t line = path.BlockAt(i).Line;
    helix += line == kHelixLine;
    if (line == kAfterHelixLine && after == 0) after = i;
  }
  EXPECT_GT(helix, 100u);
  ASSERT_GT(after, 0u);
  EXPECT_EQ(path.BlockAt(after - 1).Line, kHelixLine);
  EXPECT_EQ(alone[after].X, 45.0);
  // Walked from every point: the drawing's and the colours' readers.
  for (std::size_t start = 0; start < n; start += 7) {
    PathReader walk(path, start);
    PathReader flags(path, start, PathReader::Read::FlagsOnly);
    for (std::size_t i = start; i < n; ++i, walk.Next(), flags.Next()) {
      const CoordVal& p = walk.Point();
      ASSERT_TRUE(p.X == alone[i].X && p.Y == alone[i].Y && p.Z == alone[i].Z &&
                  p.Block == alone[i].Block && p.Flags == alone[i].Flags)
          << "point " << i << " from " << start;
      ASSERT_TRUE(flags.Point().Block == alone[i].Block && flags.Point().Flags == alone[i].Flags)
          << "point " << i << " from " << start;
    }
  }
}

TEST(PathWalk, ReplayForwardAndBackMarksEachLineOfAProgramOfArcs) {
  // Space steps through the blocks that move, each one marked in the
  // editor; Backspace takes them back in turn: the blocks after an arc too.
  const BuiltProgram b;
  int replayStep = 0, drawStart = 0;
  ReplayController replay(b.Model, replayStep, drawStart);
  std::vector<int> forward;
  for (int s = 0; s < b.Model.Data().StepCount; ++s) {
    const ReplayView v = replay.NextBlock();
    if (v.MarkLine) forward.push_back(*v.MarkLine);
  }
  const std::vector<int> moves = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_GE(forward.size(), moves.size());
  EXPECT_EQ(std::vector<int>(forward.begin(), forward.begin() + static_cast<long>(moves.size())),
            moves);
  std::vector<int> back;
  for (int s = 1; s < b.Model.Data().StepCount; ++s) {
    const ReplayView v = replay.PrevBlock();
    if (v.MarkLine) back.push_back(*v.MarkLine);
  }
  ASSERT_FALSE(back.empty());
  // Taking back the move after the helix marks that move, then the helix.
  const auto at = std::find(back.begin(), back.end(), kAfterHelixLine);
  ASSERT_NE(at, back.end());
  ASSERT_NE(at + 1, back.end());
  EXPECT_EQ(*(at + 1), kHelixLine);
  EXPECT_NE(std::find(back.begin(), back.end(), kHalfCircleLine), back.end());
}

}  // namespace
}  // namespace corvelle::backplot
