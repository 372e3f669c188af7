// Which segment a click finds: only drawn path segments, the first in path
// order, under a 5 x 5 pixel square.
#include "backplot/path_picking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "backplot/frame_plan.h"

using namespace corvelle::backplot;

namespace {

// A 200 x 200 panel over the box +/-10: model (x, y) in the XY view lies at
// pixel ((x + 10) * 10, (10 - y) * 10).
constexpr int kPanel = 200;
int PixelX(double x) { return static_cast<int>((x + 10) * 10); }
int PixelY(double y) { return static_cast<int>((10 - y) * 10); }

PointValues P(double x, double y, std::uint32_t flags = 0, int line = 0, double z = 0) {
  PointValues p;
  p.X = x;
  p.Y = y;
  p.Z = z;
  p.Flags = flags;
  p.Line = line;
  return p;
}

struct Picking {
  PathPoints Path;
  PathPicker Picker;
  PickRequest Request;
  explicit Picking(std::initializer_list<PointValues> points) {
    for (const PointValues& p : points) Path.push_back(p);
    Picker.Index(Path);
    Request.View.ClientW = Request.View.ClientH = kPanel;
    Request.LastEnd = static_cast<int>(Path.size()) - 1;
  }
  int At(double x, double y) {
    Request.X = PixelX(x);
    Request.Y = PixelY(y);
    return Picker.Pick(Path, Request).SegmentEnd;
  }
};

}  // namespace

TEST(PathPicking, FindsOnlyDrawnSegments) {
  // 0 -> 1 feed along y = 0, 1 -> 2 feed up x = 5, 2 -> 3 rapid along y = 5,
  // 3 -> 4 pen-up back to the origin, the end marker.
  Picking p({P(-5, 0), P(5, 0), P(5, 5), P(-5, 5, PathFlagBits::Rapid),
             P(-5, -5, PathFlagBits::PenUp), P(-5, -5, PathFlagBits::EndMarker)});
  EXPECT_EQ(p.At(0, 0), 1);
  EXPECT_EQ(p.At(5, 2.5), 2);
  EXPECT_EQ(p.At(0, 5), 3);
  EXPECT_EQ(p.At(0, -8), -1);     // background
  EXPECT_EQ(p.At(-5, -2.5), -1);  // the pen-up gap is not drawn
  EXPECT_EQ(p.At(0, 0.15), 1);    // within the square: 1.5 pixels off
  EXPECT_EQ(p.At(0, 0.35), -1);   // 3.5 pixels off

  p.Request.HideRapids = true;
  EXPECT_EQ(p.At(0, 5), -1);
  p.Request.HideRapids = false;
  p.Request.DrawStart = 1;  // "Clear the display" or a tool chosen
  EXPECT_EQ(p.At(0, 0), -1);
  EXPECT_EQ(p.At(5, 2.5), 2);
  p.Request.DrawStart = 0;
  p.Request.LastEnd = 1;  // replay at the first block
  EXPECT_EQ(p.At(5, 2.5), -1);
  EXPECT_EQ(p.At(0, 0), 1);
}

TEST(PathPicking, FirstHitInPathOrderAndAllHitsCounted) {
  Picking p({P(-5, 0), P(5, 0), P(5, 1), P(-5, 1), P(-5, 0.05), P(5, 0.05)});
  p.Request.X = PixelX(0);
  p.Request.Y = PixelY(0);
  const PickResult one = p.Picker.Pick(p.Path, p.Request);
  EXPECT_EQ(one.SegmentEnd, 1);
  const PickResult all = p.Picker.Pick(p.Path, p.Request, /*countAll=*/true);
  EXPECT_EQ(all.SegmentEnd, 1);
  EXPECT_EQ(all.Hits, 2);
}

TEST(PathPicking, ManyRunsRotatedAndPannedViews) {
  // Rows of points left to right, 1 apart (10 pixels), each row entered
  // pen-up: many runs of points, and the pick of a late row goes through
  // the run boxes.
  constexpr int kRows = 18, kRowPoints = 50;
  Picking p({});
  for (int r = 0; r < kRows; ++r)
    for (int j = 0; j < kRowPoints; ++j)
      p.Path.push_back(
          P(-9 + 18.0 * j / (kRowPoints - 1), -9.0 + r, j == 0 ? PathFlagBits::PenUp : 0));
  p.Picker.Index(p.Path);
  p.Request.LastEnd = static_cast<int>(p.Path.size()) - 1;
  // The square reaches back to point 24 of a row (x -0.18).
  for (int r : {0, 1, 10, kRows - 1}) EXPECT_EQ(p.At(0.09, -9.0 + r), r * kRowPoints + 24) << r;
  EXPECT_EQ(p.At(0.09, -9 + 0.5), -1);

  // The ZX view: Z upward. A plunge along Z at x = 2 is picked from the side.
  Picking z({P(2, 0, 0, 0, 0), P(2, 0, 0, 0, -6)});
  z.Request.View.RotX = kZXView.RotX;
  EXPECT_EQ(z.At(2, -3), 1);
  EXPECT_EQ(z.At(-2, -3), -1);
  // The pan moves the drawing with it.
  z.Request.View.PanX = 3;
  EXPECT_EQ(z.At(5, -3), 1);
  EXPECT_EQ(z.At(2, -3), -1);
  // A stale index (the path was rebuilt) picks nothing rather than reading
  // past the points.
  z.Path.push_back(P(0, 0));
  EXPECT_EQ(z.At(5, -3), -1);
}

TEST(PathPicking, BoxesOfThePointsDrawnPickAsTheWholeIndex) {
  // Rows entered pen-up, a stretch of pen-up moves longer than a run of
  // boxes between them, and the first rows before the first point drawn:
  // the boxes the picture's walk makes (of the points drawn only, in
  // pieces walked by several threads) find what the index of every point
  // finds.
  constexpr int kRows = 12, kRowPoints = 300, kPenUpStretch = 3 * kPickChunkPoints;
  constexpr int kDrawStart = kRowPoints + 7;
  Picking whole({});
  for (int r = 0; r < kRows; ++r) {
    for (int j = 0; j < kRowPoints; ++j)
      whole.Path.push_back(
          P(-9 + 18.0 * j / (kRowPoints - 1), -9.0 + 1.5 * r, j == 0 ? PathFlagBits::PenUp : 0));
    if (r == kRows / 2)
      for (int j = 0; j < kPenUpStretch; ++j)
        whole.Path.push_back(P(9.0 - 18.0 * j / kPenUpStretch, 9.5, PathFlagBits::PenUp));
  }
  whole.Picker.Index(whole.Path);
  whole.Request.LastEnd = static_cast<int>(whole.Path.size()) - 1;
  whole.Request.DrawStart = kDrawStart;
  FramePlan plan;
  plan.Fill(whole.Path, kDrawStart);
  plan.Colour(whole.Path, FrameColourOptions());
  plan.SetThreads(3, 1);
  plan.Decimate(whole.Path, 0.1);
  PathPicker drawn;
  drawn.Adopt(whole.Path, plan.DrawnBoxes());
  int hits = 0;
  for (int x = 0; x < kPanel; x += 3)
    for (int y = 0; y < kPanel; y += 2) {
      whole.Request.X = x;
      whole.Request.Y = y;
      const PickResult expected = whole.Picker.Pick(whole.Path, whole.Request, true);
      const PickResult found = drawn.Pick(whole.Path, whole.Request, true);
      EXPECT_EQ(found.SegmentEnd, expected.SegmentEnd) << x << " " << y;
      EXPECT_EQ(found.Hits, expected.Hits) << x << " " << y;
      if (expected.SegmentEnd >= 0) ++hits;
    }
  EXPECT_GT(hits, 100);

  // A long segment whose end opens the next run of boxes: the run it ends
  // in holds it.
  Picking across({});
  for (int j = 0; j < kPickChunkPoints; ++j) across.Path.push_back(P(-9, -9 + 0.001 * j));
  across.Path.push_back(P(9, 9));
  across.Path.push_back(P(9, 8));
  across.Request.LastEnd = static_cast<int>(across.Path.size()) - 1;
  FramePlan acrossPlan;
  acrossPlan.Fill(across.Path, 0);
  acrossPlan.Colour(across.Path, FrameColourOptions());
  acrossPlan.Decimate(across.Path, 0.1);
  for (const bool fromPlan : {false, true}) {
    if (fromPlan)
      across.Picker.Adopt(across.Path, acrossPlan.DrawnBoxes());
    else
      across.Picker.Index(across.Path);
    EXPECT_EQ(across.At(0, 0), kPickChunkPoints) << fromPlan;
  }
}

TEST(PathPicking, ArcEnd) {
  Picking p({P(0, 0, 0, 1), P(1, 0, 0, 2), P(2, 0, 0, 3), P(3, 0, PathFlagBits::Arc, 4),
             P(4, 1, PathFlagBits::Arc, 4), P(5, 3, PathFlagBits::Arc, 4), P(6, 3, 0, 5),
             P(6, 3, PathFlagBits::EndMarker, 6)});
  EXPECT_EQ(ArcEndPoint(p.Path, 3), 5);
  EXPECT_EQ(ArcEndPoint(p.Path, 5), 5);
  // The last point before the end marker ends its arc.
  EXPECT_EQ(ArcEndPoint(p.Path, 6), 6);
}

TEST(PathPicking, DiagonalSegmentIsFoundOnItsLineOnly) {
  // One feed from (-8, -8) to (8, 8): its bounding box fills most of the
  // panel, the line itself is a thin diagonal.
  Picking p({P(-8, -8), P(8, 8)});
  EXPECT_EQ(p.At(0, 0), 1);
  EXPECT_EQ(p.At(4, 4), 1);
  EXPECT_EQ(p.At(4.1, 4), 1);  // 1 pixel beside the line, inside the square
  // Inside the box, far off the line: nothing is under the click.
  EXPECT_EQ(p.At(6, -6), -1);
  EXPECT_EQ(p.At(-7, 7), -1);
  // 4 pixels above the line a corner of the square still reaches it; 6
  // pixels above (4.2 across the line) none does.
  EXPECT_EQ(p.At(0, 0.4), 1);
  EXPECT_EQ(p.At(0, 0.6), -1);
}

TEST(PathPicking, BoxesWidenedInPartsJoinToTheBoxesOfTheWhole) {
  // Parts of the points, each widening boxes that hold only the runs its
  // points reach, as the threads of a decimation do: joined, they are the
  // boxes of the whole, also where a part begins or ends on a run's first
  // point (which the run before it holds too).
  constexpr std::size_t kPoints = 4 * kPickChunkPoints + 10;
  constexpr std::size_t kRun = kPickChunkPoints;
  std::vector<CoordVal> points;
  for (std::size_t i = 0; i < kPoints; ++i)
    // Each point past the last one in x: every point widens its runs.
    points.push_back({static_cast<double>(i), std::sin(i * 0.7), static_cast<double>(i % 17)});
  PickBoxes whole(kPoints);
  for (std::size_t i = 0; i < kPoints; ++i) whole.Widen(i, points[i]);
  const std::vector<PickBoxes::Box> want = whole.Boxes();
  // The first point of each part after the first.
  const std::vector<std::size_t> splits[] = {
      {}, {kRun}, {kRun + 1}, {kRun - 1, kRun}, {1, 2 * kRun, 2 * kRun + 1, 4 * kRun}};
  for (const std::vector<std::size_t>& split : splits) {
    PickBoxes joined(kPoints);
    std::size_t first = 0;
    for (std::size_t k = 0; k <= split.size(); ++k) {
      const std::size_t end = k < split.size() ? split[k] : kPoints;
      PickBoxes part(kPoints, first, end - 1);
      for (std::size_t i = first; i < end; ++i) part.Widen(i, points[i]);
      joined.Join(part);
      first = end;
    }
    const std::vector<PickBoxes::Box> got = joined.Boxes();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t b = 0; b < want.size(); ++b)
      for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(got[b].Min[a], want[b].Min[a]) << "run " << b << " split " << split.size();
        EXPECT_EQ(got[b].Max[a], want[b].Max[a]) << "run " << b << " split " << split.size();
      }
  }
}
