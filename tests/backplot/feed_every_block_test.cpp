// Feed-optimised CAM output gives every block a feed of its own. The path
// keeps such blocks together, so what a user reads of a block must stay
// right: the feed the block data shows for a picked point, the feed of each
// replay step and the colour-by-feed picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "backplot/frame_plan.h"
#include "backplot/path_model.h"

namespace corvelle::backplot {
namespace {

constexpr int kMoves = 400;
// A stretch of blocks of one feed: longer than a run converts to codes.
constexpr int kSameFeedFrom = 200;
constexpr int kSameFeedTo = 260;
constexpr int kToolChangeAt = 300;
constexpr int kArcEvery = 17;
constexpr int kNoFeedEvery = 5;
constexpr double kSameFeed = 1234.5;
constexpr int kFirstFeedLine = 3;

// The feed CAM gives move i: a neighbour never has the same one.
double FeedOf(int i) { return 400.0 + 7.25 * (i % 13) + 0.5 * (i % 3); }

struct Program {
  std::string Text;
  // By 1-based line: the feed in force and whether the line changes it.
  std::vector<double> Feed;
  std::vector<bool> Changes;
};

Program FeedOnEveryBlock() {
  Program p;
  double feed = 0;
  auto add = [&](const std::string& line, double lineFeed, bool hasFeed) {
    p.Text += line + "\r\n";
    const bool changes = hasFeed && lineFeed != feed;
    if (hasFeed) feed = lineFeed;
    p.Feed.push_back(feed);
    p.Changes.push_back(changes);
  };
  p.Feed.push_back(0);  // no line 0
  p.Changes.push_back(false);
  add("T1 M6", 0, false);
  add("G0 G90 X0. Y0. Z1. S8000 M3", 0, false);
  add("G1 Z-1. F100.", 100, true);
  char buf[128];
  for (int i = 1; i <= kMoves; ++i) {
    if (i == kToolChangeAt) add("T2 M6", 0, false);
    const bool same = i >= kSameFeedFrom && i < kSameFeedTo;
    const double f = same ? kSameFeed : FeedOf(i);
    const bool hasFeed = same || i % kNoFeedEvery != 0;
    const std::string feedWord = hasFeed ? " F" + std::to_string(f) : "";
    if (i % kArcEvery == 0)
      std::snprintf(buf, sizeof buf, "G2 X%d. Y%.2f R2.%s", i, 0.1 * (i % 7), feedWord.c_str());
    else
      std::snprintf(buf, sizeof buf, "G1 X%d. Y%.2f%s", i, 0.1 * (i % 7), feedWord.c_str());
    add(buf, f, hasFeed);
  }
  add("M30", 0, false);
  return p;
}

BackplotPath Built(const Program& program) {
  NcContext context;
  const ToolpathDocument doc{program.Text, &context};
  ToolpathRequest request;
  request.Document = &doc;
  BackplotPath model;
  model.BuildToolpath(request, BackplotSettings());
  return model;
}

TEST(FeedOnEveryBlock, EveryPointReadsItsBlocksFeedInAnyOrder) {
  const Program program = FeedOnEveryBlock();
  const BackplotPath model = Built(program);
  const PathPoints& path = model.Data().Path;
  ASSERT_GT(path.size(), static_cast<std::size_t>(kMoves));
  auto expectRight = [&](std::size_t i, const char* how) {
    const PointValues v = path.Values(i);
    if (v.Line <= 0 || v.Line >= static_cast<int>(program.Feed.size())) return;
    if (program.Feed[static_cast<std::size_t>(v.Line)] == 0) return;
    EXPECT_EQ(v.Feed, program.Feed[static_cast<std::size_t>(v.Line)])
        << how << " point " << i << " line " << v.Line;
  };
  // The walk of the view, then picking's look-ups backwards and by leaps.
  for (std::size_t i = 0; i < path.size(); ++i) expectRight(i, "forward");
  for (std::size_t i = path.size(); i-- > 0;) expectRight(i, "backward");
  for (std::size_t i = 0; i < path.size(); i += 97) expectRight(path.size() - 1 - i, "leap");
  // The replay: each step's last point, the step the replay stops at.
  for (int step = 1; step <= model.Data().StepCount; ++step) {
    const int end = model.StepEnd(step);
    if (end >= 0) expectRight(static_cast<std::size_t>(end), "step");
  }
}

TEST(FeedOnEveryBlock, ColourByFeedChangesExactlyWhereTheFeedDoes) {
  const Program program = FeedOnEveryBlock();
  const BackplotPath model = Built(program);
  const PathPoints& path = model.Data().Path;
  FrameColourOptions options;
  options.Mode = ColorByFeed;
  options.ColorBG = 0xFFFFFF;
  options.ColorFeed = 0xFF0000;
  options.ColorRapid = 0x0000FF;
  for (const std::size_t threads : {1u, 2u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    FramePlan plan;
    plan.SetThreads(threads, 1);
    plan.FillAndColour(path, 0, options);
    int changes = 0, expected = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
      const PointValues a = path.Values(i - 1);
      const PointValues b = path.Values(i);
      // From the first feed move's end on: before it nothing is drawn in feed.
      if (a.Line < kFirstFeedLine || ((a.Flags | b.Flags) & PathFlagBits::Rapid)) continue;
      if (b.Line <= 0 || b.Line >= static_cast<int>(program.Changes.size())) continue;
      const bool newBlock = a.Line != b.Line;
      const bool changes_here = newBlock && program.Changes[static_cast<std::size_t>(b.Line)];
      const bool colourChanged =
          plan.ColourAt(static_cast<int>(i)) != plan.ColourAt(static_cast<int>(i - 1));
      EXPECT_EQ(colourChanged, changes_here) << "point " << i << " line " << b.Line;
      changes += colourChanged;
      expected += changes_here;
    }
    EXPECT_GT(expected, kMoves / 2);
    EXPECT_EQ(changes, expected);
  }
}

}  // namespace
}  // namespace corvelle::backplot
