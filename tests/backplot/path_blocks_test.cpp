// The path keeps what its points' blocks share once per run of blocks whose
// line and step go on evenly: every point still reads back exactly the
// values it was given, whatever breaks a run.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "backplot/path_points.h"

namespace corvelle::backplot {
namespace {

PointValues Move(int line, int step, double feed = 300) {
  PointValues p;
  p.X = line * 0.25;
  p.Y = step * 0.5;
  p.Z = -0.1;
  p.Tool = 1;
  p.Feed = feed;
  p.Speed = 8000;
  p.Line = line;
  p.Step = step;
  return p;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each point read back as it was given, to the bit.
void ExpectSameValues(const PathPoints& path, const std::vector<PointValues>& given) {
  ASSERT_EQ(path.size(), given.size());
  std::size_t i = 0;
  for (const CoordVal& p : path) {
    const PointValues r = path.ValuesOf(p);
    const PointValues& g = given[i];
    const bool same = SameBits(r.X, g.X) && SameBits(r.Y, g.Y) && SameBits(r.Z, g.Z) &&
                      SameBits(r.U, g.U) && SameBits(r.V, g.V) && SameBits(r.W, g.W) &&
                      SameBits(r.Tool, g.Tool) && SameBits(r.Feed, g.Feed) &&
                      SameBits(r.Speed, g.Speed) && r.Line == g.Line && r.Step == g.Step &&
                      r.Flags == g.Flags && r.Marks == g.Marks && r.Emphasis == g.Emphasis;
    EXPECT_TRUE(same) << "point " << i << ": line " << r.Line << " step " << r.Step << " tool "
                      << r.Tool << " feed " << r.Feed << " speed " << r.Speed << " marks "
                      << r.Marks << " emphasis " << r.Emphasis << " U " << r.U << "; given line "
                      << g.Line << " step " << g.Step << " feed " << g.Feed;
    const PathBlock block = path.BlockAt(i);
    EXPECT_EQ(block.Line, g.Line) << i;
    EXPECT_EQ(block.Step, g.Step) << i;
    ++i;
  }
}

TEST(PathBlocks, StraightMovesShareOneRecord) {
  // A CAM program of one move a line: one record for all of its blocks.
  constexpr int kMoves = 5000;
  PathPoints path;
  std::vector<PointValues> given;
  for (int i = 0; i < kMoves; ++i) given.push_back(Move(10 + i, 3 + i));
  for (const PointValues& p : given) path.push_back(p);
  ExpectSameValues(path, given);
  EXPECT_EQ(path.BlockCount(), static_cast<std::size_t>(kMoves));
  EXPECT_EQ(path.BlockRunCount(), 1u);
  // The point itself and little more.
  EXPECT_LE(path.Bytes(), kMoves * sizeof(CoordVal) + 2 * sizeof(PathBlock));
}

TEST(PathBlocks, EveryChangeBreaksTheRunWhereItHappens) {
  struct Case {
    const char* Name;
    void (*Change)(PointValues&);
  };
  const Case cases[] = {
      {"a line skipped", [](PointValues& p) { p.Line += 1; }},
      {"a line back", [](PointValues& p) { p.Line -= 2; }},
      {"a step repeated", [](PointValues& p) { p.Step -= 1; }},
      {"a step far ahead", [](PointValues& p) { p.Step += 70000; }},
      {"a line far ahead", [](PointValues& p) { p.Line += 40000; }},
      {"a line one past a step's reach", [](PointValues& p) { p.Line += INT16_MAX; }},
      {"a line far back", [](PointValues& p) { p.Line -= 40000; }},
      {"the feed", [](PointValues& p) { p.Feed = 350; }},
      {"the feed's negative zero", [](PointValues& p) { p.Feed = -0.0; }},
      {"the speed", [](PointValues& p) { p.Speed = DBL_MAX; }},
      {"the tool", [](PointValues& p) { p.Tool = 2; }},
      {"marks", [](PointValues& p) { p.Marks = PathMarkBits::ReferenceReturn; }},
      {"the overplot's start",
       [](PointValues& p) { p.Marks = PathMarkBits::OverplotStart | PathMarkBits::Wire; }},
      {"emphasis", [](PointValues& p) { p.Emphasis = kEmphasised; }},
      {"U V W", [](PointValues& p) { p.U = 1.5; }},
  };
  // The change at a run's second block, where the run takes its steps, and
  // further on, where a block is checked against them.
  constexpr int kAfter = 7;
  for (const int kBefore : {1, 7})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " after " + std::to_string(kBefore) + " blocks");
      PathPoints path;
      std::vector<PointValues> given;
      for (int i = 0; i < kBefore; ++i) given.push_back(Move(10 + i, 3 + i));
      // The changed block, with two points, then the run going on from it.
      PointValues changed = Move(10 + kBefore, 3 + kBefore);
      c.Change(changed);
      given.push_back(changed);
      changed.X += 1;
      given.push_back(changed);
      for (int i = 1; i <= kAfter; ++i) {
        PointValues next = Move(changed.Line + i, changed.Step + i, changed.Feed);
        next.Tool = changed.Tool;
        next.Speed = changed.Speed;
        given.push_back(next);
      }
      for (const PointValues& p : given) path.push_back(p);
      ExpectSameValues(path, given);
      EXPECT_EQ(path.BlockCount(), static_cast<std::size_t>(kBefore + 1 + kAfter));
    }
}

TEST(PathBlocks, AFeedOfItsOwnOnEveryBlockReadsBackAndKeepsTheRun) {
  // Feed-optimised CAM output: the feeds a program uses, one a block.
  constexpr int kMoves = 5000;
  constexpr int kFeeds = 40;
  constexpr std::size_t kFeedCodeBytes = 2;
  constexpr int kRow = 250;
  constexpr auto kRowFeed = [](int i) { return i % kRow == 0 ? 200.0 : 800.0; };
  struct Case {
    const char* Name;
    int Moves;
    double (*Feed)(int i);
  };
  const Case cases[] = {
      {"a feed of the program's few a block", kMoves,
       [](int i) { return 300.0 + 12.5 * (i * 7 % kFeeds); }},
      {"two feeds in turn", kMoves, [](int i) { return i % 2 == 0 ? 200.0 : 800.0; }},
      {"two feeds in turn by threes", kMoves, [](int i) { return i / 3 % 2 == 0 ? 200.0 : 800.0; }},
      {"a long stretch of one feed, then a feed a block", kMoves,
       [](int i) { return i < kMoves / 2 ? 500.0 : 500.0 + i % 9; }},
      {"rows of one feed after a plunge feed", kMoves, kRowFeed},
      {"a feed and its negative zero", 64, [](int i) { return i % 3 == 0 ? -0.0 : 0.0; }},
      {"more feeds than the table holds", 70000, [](int i) { return 1.0 + i; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PathPoints path;
    std::vector<PointValues> given;
    for (int i = 0; i < c.Moves; ++i) given.push_back(Move(10 + i, 3 + i, c.Feed(i)));
    for (const PointValues& p : given) path.push_back(p);
    ExpectSameValues(path, given);
    // Read as picking does, from anywhere.
    for (const int i : {c.Moves - 1, 0, c.Moves / 2, c.Moves / 2 - 1, 1, c.Moves - 2})
      EXPECT_TRUE(SameBits(path.BlockAt(static_cast<std::size_t>(i)).Feed, c.Feed(i))) << i;
  }
  PathPoints path;
  for (int i = 0; i < kMoves; ++i) path.push_back(Move(10 + i, 3 + i, cases[0].Feed(i)));
  EXPECT_EQ(path.BlockRunCount(), 1u);
  EXPECT_LE(path.Bytes(), kMoves * (sizeof(CoordVal) + kFeedCodeBytes) + 4096);
  // A feed that stays for long keeps the cost of one feed: no code a block.
  PathPoints rows;
  for (int i = 0; i < kMoves; ++i) rows.push_back(Move(10 + i, 3 + i, kRowFeed(i)));
  EXPECT_LE(rows.Bytes(), kMoves * sizeof(CoordVal) + kMoves / kRow * 4 * sizeof(PathBlock));
}

TEST(PathBlocks, ReadFromAnyPointAndAfterAClear) {
  // Blocks looked up out of order (picking, the replay) read the same.
  PathPoints path;
  std::vector<PointValues> given;
  for (int i = 0; i < 300; ++i)
    given.push_back(Move(1 + i * (i % 3 == 0 ? 2 : 1), i, 300 + i / 50));
  for (const PointValues& p : given) path.push_back(p);
  for (const std::size_t i : {299u, 0u, 150u, 151u, 149u, 7u, 298u})
    EXPECT_EQ(path.BlockAt(i).Line, given[i].Line) << i;
  path.clear();
  given.resize(20);
  for (const PointValues& p : given) path.push_back(p);
  ExpectSameValues(path, given);
}

}  // namespace
}  // namespace corvelle::backplot
