// The replay's chunks keep exactly the points one walk over the whole path
// keeps, wherever the chunks' ends fall: inside a run, on a run's last
// point, inside an arc, in a straight stretch that keeps nothing for long.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "backplot/frame_plan_chunks.h"
#include "backplot/path_model.h"
#include "tests/backplot/backplot_test_support.h"

namespace corvelle::backplot {
namespace {

// Chunk sizes from one point on: every point of the path is a chunk's end
// for the smallest ones.
constexpr std::size_t kChunkSizes[] = {1, 2, 3, 5, 7, 64, 1000};
constexpr std::size_t kWholePath = std::numeric_limits<std::size_t>::max();
constexpr double kPixels[] = {0.25, 1.0, 4.0};

// The points a run draws, in order.
struct RunPoints {
  bool Rapid = false;
  std::vector<std::uint32_t> Indices;
  std::vector<float> Vertices;
  std::vector<Rgba> Colours;
  bool operator==(const RunPoints&) const = default;
};

std::vector<RunPoints> WholeRuns(const FramePlan& plan) {
  std::vector<RunPoints> runs;
  for (const FramePlan::Run& r : plan.LodRuns()) {
    RunPoints& out = runs.emplace_back();
    out.Rapid = r.Rapid;
    const auto first = static_cast<std::size_t>(r.First);
    const auto end = first + static_cast<std::size_t>(r.Count);
    out.Indices.assign(plan.LodIndices().begin() + first, plan.LodIndices().begin() + end);
    out.Vertices.assign(plan.LodVertices().begin() + 3 * first,
                        plan.LodVertices().begin() + 3 * end);
    out.Colours.assign(plan.LodColours().begin() + first, plan.LodColours().begin() + end);
  }
  return runs;
}

// The chunks' strips put back together into the plan's runs: a strip that
// goes on with a run begins with the run's last point kept, which is left
// out. Checks on the way what the frames rely on: strips of two points at
// least, a rapid run in one strip, the open run's last point kept, where
// the next chunk draws from, and every point read once in order.
std::vector<RunPoints> ChunkedRuns(const FramePlan& plan, const PathPoints& path, double pixel,
                                   std::size_t size) {
  const std::vector<FramePlan::Run>& runs = plan.Runs();
  std::vector<RunPoints> out(runs.size());
  auto runOf = [&runs](std::uint32_t second) {
    for (std::size_t r = 0; r < runs.size(); ++r)
      if (static_cast<int>(second) > runs[r].First &&
          static_cast<int>(second) < runs[r].First + runs[r].Count)
        return r;
    ADD_FAILURE() << "point " << second << " in no run";
    return std::size_t{0};
  };
  LodChunker chunker(plan, pixel);
  LodChunk chunk;
  int reached = -1;
  bool open = false;
  int openKept = 0;
  while (chunker.Next(path, size, chunk)) {
    if (open) {
      EXPECT_EQ(chunk.From, openKept);
    }
    EXPECT_GE(chunk.Reached, reached);
    reached = chunk.Reached;
    EXPECT_EQ(chunk.Vertices.size(), 3 * chunk.Indices.size());
    EXPECT_EQ(chunk.Colours.size(), chunk.Indices.size());
    for (const FramePlan::Run& piece : chunk.Runs) {
      EXPECT_GE(piece.Count, 2);
      const auto first = static_cast<std::size_t>(piece.First);
      const auto end = first + static_cast<std::size_t>(piece.Count);
      EXPECT_GE(static_cast<int>(chunk.Indices[first]), chunk.From);
      EXPECT_LE(static_cast<int>(chunk.Indices[end - 1]), chunk.Reached);
      RunPoints& run = out[runOf(chunk.Indices[first + 1])];
      const std::size_t skip = run.Indices.empty() ? 0 : 1;
      if (skip != 0) {
        EXPECT_FALSE(piece.Rapid) << "a rapid run cut at " << chunk.Indices[first];
        EXPECT_EQ(chunk.Indices[first], run.Indices.back());
      }
      run.Rapid = piece.Rapid;
      run.Indices.insert(run.Indices.end(), chunk.Indices.begin() + first + skip,
                         chunk.Indices.begin() + end);
      run.Vertices.insert(run.Vertices.end(), chunk.Vertices.begin() + 3 * (first + skip),
                          chunk.Vertices.begin() + 3 * end);
      run.Colours.insert(run.Colours.end(), chunk.Colours.begin() + first + skip,
                         chunk.Colours.begin() + end);
    }
    open = chunk.Open;
    openKept = chunk.OpenKept;
    if (open) {
      // The open run's last point kept: its strip so far ends there, or,
      // nothing drawn of it yet, its first point.
      std::size_t r = 0;
      while (r < runs.size() && runs[r].First + runs[r].Count - 1 <= chunk.Reached) ++r;
      if (r >= runs.size()) {
        ADD_FAILURE() << "open past the last run";
        break;
      }
      const RunPoints& run = out[r];
      EXPECT_EQ(chunk.OpenKept,
                run.Indices.empty() ? runs[r].First : static_cast<int>(run.Indices.back()));
    }
  }
  EXPECT_FALSE(open);
  EXPECT_TRUE(chunker.Done());
  if (!runs.empty()) {
    EXPECT_EQ(reached, runs.back().First + runs.back().Count - 1) << "the last point read";
  }
  return out;
}

// Decimated whole (every segment kept) and in chunks of each size.
void ExpectChunksAsWhole(const PathPoints& path, const std::string& name) {
  for (const double pixel : kPixels) {
    FramePlan plan;
    plan.Fill(path, 0);
    FrameColourOptions options;
    options.Mode = ColorByFeed;
    plan.Colour(path, options);
    FramePlan whole = plan;
    whole.SetThreads(1);
    whole.Decimate(path, pixel, {}, false);
    const std::vector<RunPoints> expected = WholeRuns(whole);
    ASSERT_EQ(expected.size(), plan.Runs().size());
    std::vector<std::size_t> sizes(std::begin(kChunkSizes), std::end(kChunkSizes));
    sizes.push_back(kWholePath);
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(name + ", pixel " + std::to_string(pixel) + ", chunks of " +
                   std::to_string(size));
      const std::vector<RunPoints> got = ChunkedRuns(plan, path, pixel, size);
      ASSERT_EQ(got.size(), expected.size());
      for (std::size_t r = 0; r < got.size(); ++r) {
        EXPECT_EQ(got[r].Rapid, expected[r].Rapid) << "run " << r;
        EXPECT_EQ(got[r].Indices, expected[r].Indices) << "run " << r;
        EXPECT_EQ(got[r].Vertices, expected[r].Vertices) << "run " << r;
        EXPECT_TRUE(got[r].Colours == expected[r].Colours) << "run " << r;
      }
    }
  }
}

PointValues At(double x, double y, std::uint32_t flags = 0, double feed = 100) {
  PointValues p;
  p.X = x;
  p.Y = y;
  p.Z = std::sin(x * 0.3);
  p.Flags = flags;
  p.Feed = feed;
  return p;
}

TEST(LodChunks, KeepTheWholeWalksPointsWhereverTheyEnd) {
  // Wandering feed runs with steps from a hundredth of a pixel to a few
  // pixels and feed changes; a straight stretch that keeps nothing between
  // its ends; a rapid run of many points and rapids of one segment; a
  // pen-up; a run of one segment alone.
  std::vector<PointValues> points;
  std::uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
  };
  double x = 0, y = 0, heading = 0, feed = 100;
  for (int i = 0; i < 600; ++i) {
    if (next() < 0.2) heading += (next() - 0.5) * 3;
    const double step = next() < 0.5 ? 0.01 + next() * 0.2 : next() * 3;
    x += step * std::cos(heading);
    y += step * std::sin(heading);
    if (i % 97 == 50) feed += 10;
    std::uint32_t flags = 0;
    if (i % 61 == 60) flags |= PathFlagBits::Rapid;
    points.push_back(At(x, y, flags, feed));
  }
  for (int i = 1; i <= 200; ++i) points.push_back(At(x + i * 0.01, y, 0, feed));
  x += 2;
  for (int i = 0; i < 40; ++i) points.push_back(At(x + i, y + (i % 2), PathFlagBits::Rapid));
  points.push_back(At(x, y - 3, PathFlagBits::PenUp));
  points.push_back(At(x + 1, y - 3));
  points.push_back(At(x + 1, y - 9, PathFlagBits::PenUp));
  points.push_back(At(x + 4, y - 9));
  PathPoints path;
  for (const PointValues& p : points) path.push_back(p);
  ExpectChunksAsWhole(path, "wandering");
}

TEST(LodChunks, KeepTheWholeWalksPointsInsideArcs) {
  // A build's arcs make their inner points when read: a chunk that begins
  // inside an arc reads them as the whole walk did.
  std::string text = "G0 X0 Y0\nG1 F200\n";
  for (int i = 0; i < 30; ++i)
    text += "G2 X" + std::to_string(10 + i) + " Y0 I5 J0\nG3 X" + std::to_string(i) + " Y0 I-5 J" +
            std::to_string(i % 3) + "\n";
  text += "G0 X50 Y50\nG0 X60 Y40\nG0 X0 Y0\n";
  const BackplotPath model = BuiltFromGCode(text);
  ASSERT_GT(model.Data().Path.size(), 1000u) << "an arc's inner points";
  ExpectChunksAsWhole(model.Data().Path, "arcs");
}

// Arcs of every size against the pixel, whole circles (their angle wraps),
// helices, the three planes, far from the origin and in a box that changes
// the colour inside an arc: the zoom level's decimation passes over inner
// points it can tell fit without reading them, and must keep what reading
// every point keeps (the replay's chunks read every one), with picking
// boxes that still hold every point drawn.
TEST(LodChunks, ArcsPassedOverKeepWhatReadingEveryPointKeeps) {
  std::string text = "G0 X0 Y0 Z0\nG1 F200\n";
  const double radii[] = {0.002, 0.3, 5, 80, 900};
  double x = 0;
  for (const double r : radii) {
    const std::string rs = std::to_string(r);
    // A quarter, a half and a whole circle, then a helix of two turns.
    text += "G17 G2 X" + std::to_string(x + r) + " Y" + rs + " I" + rs + " J0\n";
    text += "G3 X" + std::to_string(x + 3 * r) + " Y" + rs + " I" + rs + " J0\n";
    text += "G2 X" + std::to_string(x + 3 * r) + " Y" + rs + " I-" + rs + " J0\n";
    text += "G3 X" + std::to_string(x + 3 * r) + " Y" + rs + " Z-" + std::to_string(r / 3) + " I-" +
            rs + " J0 P2\n";
    text += "G18 G2 X" + std::to_string(x + 5 * r) + " Z0 I" + rs + " K0\n";
    text += "G19 G3 Y" + std::to_string(3 * r) + " Z" + rs + " J" + rs + " K0\n";
    text += "G17\n";
    x += 6 * r;
  }
  // The same far from the origin.
  text += "G0 X98000 Y-97000\nG1 Y-97001\n";
  text += "G2 X98100 Y-97001 I50 J0\nG3 X98100 Y-97001 I-40 J0\n";
  const BackplotPath model = BuiltFromGCode(text);
  const PathPoints& path = model.Data().Path;
  ASSERT_GT(path.size(), 2000u) << "an arc's inner points";
  for (const bool inBox : {false, true})
    for (const double pixel : {1e-4, 0.01, 0.2, 3.0, 50.0}) {
      SCOPED_TRACE(std::string(inBox ? "box colours" : "feed colours") + ", pixel " +
                   std::to_string(pixel));
      FramePlan plan;
      plan.Fill(path, 0);
      FrameColourOptions options;
      options.Mode = inBox ? ColorDefinedBox : ColorByFeed;
      // A box that cuts through the arcs of radius 5 and 80.
      options.BoxMin[0] = 20;
      options.BoxMax[0] = 200;
      options.BoxMin[1] = -1000;
      options.BoxMax[1] = 40;
      options.BoxMin[2] = -1000;
      options.BoxMax[2] = 1000;
      plan.Colour(path, options);
      FramePlan whole = plan;
      whole.SetThreads(1);
      whole.Decimate(path, pixel, {}, false);
      const std::vector<RunPoints> expected = ChunkedRuns(plan, path, pixel, kWholePath);
      const std::vector<RunPoints> got = WholeRuns(whole);
      ASSERT_EQ(got.size(), expected.size());
      for (std::size_t r = 0; r < got.size(); ++r) {
        EXPECT_EQ(got[r].Indices, expected[r].Indices) << "run " << r;
        EXPECT_EQ(got[r].Vertices, expected[r].Vertices) << "run " << r;
      }
      const std::vector<PickBoxes::Box> boxes = whole.DrawnBoxes().Boxes();
      for (const FramePlan::Run& run : plan.Runs())
        for (int i = run.First; i < run.First + run.Count; ++i) {
          const CoordVal p = path[static_cast<std::size_t>(i)];
          const double at[3] = {p.X, p.Y, p.Z};
          const std::size_t k = static_cast<std::size_t>(i) / kPickChunkPoints;
          for (std::size_t box : {k, k - 1}) {
            if (box >= boxes.size() || (box != k && i % kPickChunkPoints != 0)) continue;
            for (int a = 0; a < 3; ++a) {
              ASSERT_LE(boxes[box].Min[a], at[a]) << "point " << i << " outside its box";
              ASSERT_GE(boxes[box].Max[a], at[a]) << "point " << i << " outside its box";
            }
          }
        }
    }
}

TEST(LodChunks, PathsOfOneRunOneSegmentOrNone) {
  struct Case {
    const char* Name;
    std::vector<PointValues> Points;
  };
  std::vector<Case> cases = {{"no point", {}},
                             {"one point", {At(0, 0)}},
                             {"one segment", {At(0, 0), At(3, 4)}},
                             {"one rapid segment", {At(0, 0), At(3, 4, PathFlagBits::Rapid)}},
                             {"one run", {}},
                             {"one rapid run", {}}};
  for (int i = 0; i < 50; ++i) {
    cases[4].Points.push_back(At(i, (i % 3) * 0.7));
    cases[5].Points.push_back(At(i, (i % 3) * 0.7, i == 0 ? 0 : PathFlagBits::Rapid));
  }
  for (const Case& c : cases) {
    PathPoints path;
    for (const PointValues& p : c.Points) path.push_back(p);
    ExpectChunksAsWhole(path, c.Name);
  }
}

}  // namespace
}  // namespace corvelle::backplot
