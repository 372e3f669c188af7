// The inner points of an arc are made again every time the path is read:
// each reader must make them to the bit as the arc's formula gives them, or
// a picture would change with the way it was read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "preview/preview_path.h"

namespace corvelle::preview {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The arc's formula written out: angle, circle, rise over the sweep, shift.
void FormulaPoint(const PreviewArc& arc, std::uint32_t k, double out[3]) {
  const double angle = (arc.StartDegrees + arc.DirectionStep * k) * kPi / 180.0;
  double at[3];
  at[arc.Axis[0]] = arc.Centre[0] + arc.Radius * std::cos(angle);
  at[arc.Axis[1]] = arc.Centre[1] + arc.Radius * std::sin(angle);
  at[arc.Axis[2]] = arc.Start + arc.Rise * (arc.Step * k / arc.Sweep);
  for (int a = 0; a < 3; ++a) out[a] = at[a] + arc.Shift[a];
}

bool SameBits(const double a[3], const double b[3]) {
  return std::memcmp(a, b, 3 * sizeof(double)) == 0;
}

PreviewArc MakeArc(double startDegrees, double direction, double step, double sweep, double start,
                   double rise) {
  PreviewArc arc;
  arc.Count = static_cast<std::uint32_t>(sweep / step) - 1;
  arc.Centre[0] = 12.5;
  arc.Centre[1] = -3.25;
  arc.Radius = 2.5;
  arc.StartDegrees = startDegrees;
  arc.DirectionStep = direction * step;
  arc.Step = step;
  arc.Sweep = sweep;
  arc.Start = start;
  arc.Rise = rise;
  // A shift of -0 keeps the sign of a zero depth (one of +0 would hide it).
  for (double& shift : arc.Shift) shift = -0.0;
  return arc;
}

TEST(PreviewPoints, ArcPointsAreTheFormulaToTheBit) {
  struct Case {
    const char* what;
    PreviewArc arc;
  };
  PreviewArc shifted = MakeArc(90.0, 1.0, 2.125, 270.0, 4.0, 0.0);
  shifted.Shift[0] = 0.1;
  shifted.Shift[1] = -7.3;
  shifted.Shift[2] = 1e-3;
  PreviewArc lathe = MakeArc(45.0, -1.0, 2.125, 120.0, -0.0, -0.0);
  lathe.Axis[0] = 2;  // Z, X, Y: the plane of a turning program
  lathe.Axis[1] = 0;
  lathe.Axis[2] = 1;
  for (int a = 0; a < 3; ++a) lathe.Shift[a] = shifted.Shift[a];
  const Case cases[] = {
      {"flat, rise +0", MakeArc(180.0, -1.0, 2.125, 180.0, -0.5, 0.0)},
      {"flat, rise -0 from a depth of -0", MakeArc(-90.0, 1.0, 2.125, 180.0, -0.0, -0.0)},
      {"flat, rise +0 from a depth of -0", MakeArc(-90.0, 1.0, 2.125, 180.0, -0.0, 0.0)},
      {"helix", MakeArc(-90.0, 1.0, 2.125, 180.0, -0.25, -0.25)},
      {"short arc of five steps", MakeArc(10.0, 1.0, 0.5, 2.5, 1.0, 0.0)},
      {"shifted", shifted},
      {"axes of another plane", lathe},
  };
  for (const Case& c : cases) {
    ASSERT_GT(c.arc.Count, 0u) << c.what;
    for (std::uint32_t k = 1; k <= c.arc.Count; ++k) {
      double made[3], formula[3];
      PreviewArcPoint(c.arc, k, made);
      FormulaPoint(c.arc, k, formula);
      ASSERT_TRUE(SameBits(made, formula)) << c.what << ", point " << k;
    }
  }
}

TEST(PreviewPoints, DrawingReaderMakesEveryPointAsTheFullReader) {
  // Arcs of hundreds of start angles, each drawn twice (as a pass repeated
  // at another depth), between kept points: more angles than the drawing's
  // reader keeps cosines for, and many that repeat.
  constexpr int kArcs = 400;
  PreviewPath path;
  std::vector<PreviewArc> arcs;
  PreviewPoint p;
  p.flags = PointFlags::NoLine;
  path.push_back(p);
  // Runs of lines longer than a run read, before each pass and at the end.
  constexpr int kLines = 300;
  const auto addLines = [&] {
    for (int j = 0; j < kLines; ++j) {
      p.line = 1000 + j;
      p.flags = j % 3 ? 0u : PointFlags::Rapid;
      p.x = j * 0.01;
      p.z = -j * 0.02;
      path.push_back(p);
    }
  };
  for (int pass = 0; pass < 2; ++pass) {
    addLines();
    for (int i = 0; i < kArcs; ++i) {
      p.line = 2 + i;
      p.flags = pass == 0 ? 0u : PointFlags::Rapid;
      p.x = i * 0.75;
      path.push_back(p);
      PreviewArc arc = MakeArc(i * 1.37, i % 2 ? 1.0 : -1.0, 2.125, 180.0, -0.1 * pass, 0.0);
      path.AddArc(arc);
      arcs.push_back(arc);
      p.y = i * 0.5;
      path.push_back(p);
    }
  }
  addLines();

  auto drawing = PreviewPath::Reader::Positions(path);
  PreviewPath::Reader full(path);
  for (; !full.AtEnd(); full.Next(), drawing.Next()) {
    ASSERT_FALSE(drawing.AtEnd());
    const PreviewPoint& a = drawing.Point();
    const PreviewPoint& b = full.Point();
    const double at[3] = {a.x, a.y, a.z}, expected[3] = {b.x, b.y, b.z};
    ASSERT_TRUE(SameBits(at, expected)) << "point " << full.Index();
    ASSERT_EQ(a.flags, b.flags) << "point " << full.Index();
  }
  EXPECT_TRUE(drawing.AtEnd());

  // Read in runs that end inside arcs, at their ends, between them and
  // inside runs of lines.
  for (const std::size_t runLength :
       {std::size_t{1}, std::size_t{7}, std::size_t{83}, std::size_t{256}}) {
    auto runs = PreviewPath::Reader::Positions(path);
    std::vector<PathPosition> run(runLength);
    PreviewPath::Reader each(path);
    std::size_t read = 0;
    for (std::size_t n; (n = runs.Read(run.data(), run.size())) != 0; read += n) {
      ASSERT_LE(n, runLength);
      for (std::size_t i = 0; i < n; ++i, each.Next()) {
        ASSERT_FALSE(each.AtEnd()) << "run of " << runLength;
        const double at[3] = {run[i].x, run[i].y, run[i].z};
        const double expected[3] = {each.Point().x, each.Point().y, each.Point().z};
        ASSERT_TRUE(SameBits(at, expected)) << "run of " << runLength << ", point " << each.Index();
        ASSERT_EQ(run[i].flags, each.Point().flags) << "point " << each.Index();
      }
    }
    EXPECT_EQ(read, path.size()) << "run of " << runLength;
  }
  // The inner points are where their arc's formula puts them.
  std::size_t expectedInner = 0;
  for (const PreviewArc& arc : arcs) expectedInner += arc.Count;
  EXPECT_EQ(path.size(), 1 + 3 * kLines + 2 * arcs.size() + expectedInner);
  PreviewPath::Reader check(path, 2 + kLines);
  for (std::uint32_t k = 1; k <= arcs[0].Count; ++k, check.Next()) {
    double formula[3];
    FormulaPoint(arcs[0], k, formula);
    const double at[3] = {check.Point().x, check.Point().y, check.Point().z};
    ASSERT_TRUE(SameBits(at, formula)) << "point " << k;
  }
}

// The work limit ends a program where the path's charge reaches it: a point
// is charged its position, block and flags, a block its tool, feed, speed,
// line and step, however the path keeps them.
TEST(PreviewPoints, PathIsChargedPerPointAndPerBlock) {
  constexpr std::size_t kPointCharge = 3 * sizeof(double) + 2 * sizeof(std::uint32_t);
  constexpr std::size_t kBlockCharge = 3 * sizeof(double) + 2 * sizeof(std::int32_t);
  PreviewPath path;
  PreviewPoint p;
  std::size_t points = 0, blocks = 0;
  for (int line = 1; line <= 40; ++line) {
    p.line = line;
    p.feed = line % 4 == 0 ? 200.0 : 100.0;  // a tooling of its own now and then
    ++blocks;
    // Two points on every fifth line: the second joins the block.
    for (int k = 0; k < (line % 5 == 0 ? 2 : 1); ++k, ++points) {
      p.x = line + 0.5 * k;
      path.push_back(p);
    }
    ASSERT_EQ(path.Bytes(), points * kPointCharge + blocks * kBlockCharge) << "line " << line;
  }
  const PreviewPoint last = path.back();
  EXPECT_EQ(last.line, 40);
  EXPECT_EQ(last.feed, 200.0);
}

}  // namespace
}  // namespace corvelle::preview
