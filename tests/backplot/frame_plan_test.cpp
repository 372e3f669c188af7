// What a frame draws, worked out without GL: runs, colours per mode, the
// palette and the symbols.
#include "backplot/frame_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "backplot/path_model.h"

namespace corvelle::backplot {
namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kBlue = 0xFF0000;
constexpr std::int32_t kGreen = 0x008000;
const Rgba kFeed = RgbaFromColorRef(kBlue);
const Rgba kRapid = RgbaFromColorRef(kRed);
const Rgba kHighlight = RgbaFromColorRef(kGreen);
const Rgba kAqua{0, 255, 255, 255};
const Rgba kMaroon{128, 0, 0, 255};
const Rgba kGreenEntry{0, 128, 0, 255};

PointValues Pt(double x, std::uint32_t flags = 0, int step = 0) {
  PointValues p;
  p.X = x;
  p.Flags = flags;
  p.Step = step;
  return p;
}

// Each point a block of its own (its line, unless it has one), as a build
// makes the move of a line.
PathPoints MakePath(std::initializer_list<PointValues> points) {
  PathPoints path;
  int line = 0;
  for (PointValues p : points) {
    ++line;
    if (p.Line == 0) p.Line = line;
    path.push_back(p);
  }
  return path;
}

FrameColourOptions Options(int mode) {
  FrameColourOptions o;
  o.Mode = mode;
  o.ColorBG = kWhite;
  o.ColorFeed = kBlue;
  o.ColorRapid = kRed;
  o.ColorHighlight = kGreen;
  return o;
}

TEST(FramePlan, RunsBreakAtPenUpAndAtStippleChanges) {
  const PathPoints path =
      MakePath({Pt(0), Pt(1), Pt(2), Pt(3, PathFlagBits::Rapid), Pt(4, PathFlagBits::Rapid),
                Pt(5, PathFlagBits::PenUp), Pt(6), Pt(7, PathFlagBits::EndMarker)});
  FramePlan plan;
  plan.Fill(path, 0);
  ASSERT_EQ(plan.Runs().size(), 3u);
  EXPECT_EQ(plan.Runs()[0].First, 0);
  EXPECT_EQ(plan.Runs()[0].Count, 3);
  EXPECT_FALSE(plan.Runs()[0].Rapid);
  EXPECT_EQ(plan.Runs()[1].First, 2);
  EXPECT_EQ(plan.Runs()[1].Count, 3);
  EXPECT_TRUE(plan.Runs()[1].Rapid);
  EXPECT_EQ(plan.Runs()[2].First, 5);
  EXPECT_EQ(plan.Runs()[2].Count, 2);
  EXPECT_LE(sizeof(float) * 3 + sizeof(Rgba), 20u) << "bytes a point";
}

TEST(FramePlan, APathOfNoSegmentDrawsNothing) {
  // Before the first build, and a program of one point.
  for (const PathPoints& path : {PathPoints(), MakePath({Pt(1)})}) {
    FramePlan plan;
    plan.FillAndColour(path, 0, Options(ColorByTool));
    EXPECT_TRUE(plan.Runs().empty()) << path.size();
    EXPECT_TRUE(plan.Symbols().empty()) << path.size();
    EXPECT_EQ(plan.StopIndex(), static_cast<int>(path.size()));
    plan.Colour(path, Options(ColorNone));
    plan.Decimate(path, 1.0, {}, true);
    EXPECT_TRUE(plan.LodRuns().empty()) << path.size();
  }
}

TEST(FramePlan, ChangeModesTakeThePaletteAndRestartEachFrame) {
  const PathPoints path =
      MakePath({Pt(0), Pt(1, PathFlagBits::ToolChange), Pt(2), Pt(3, PathFlagBits::ToolChange),
                Pt(4, PathFlagBits::ToolChange | PathFlagBits::Rapid)});
  FramePlan plan;
  plan.Fill(path, 0);
  plan.Colour(path, Options(ColorByTool));
  const std::vector<Rgba> first = plan.Colours();
  EXPECT_EQ(first[1], kAqua);
  EXPECT_EQ(first[2], kAqua) << "kept for the following segments";
  EXPECT_EQ(first[3], kMaroon);
  EXPECT_EQ(first[4], kGreenEntry) << "a change colours a rapid too";
  plan.Colour(path, Options(ColorByTool));
  EXPECT_EQ(plan.Colours(), first);
  plan.Colour(path, Options(ColorByFeed));
  EXPECT_EQ(plan.Colours()[1], kFeed);
  EXPECT_EQ(plan.Colours()[4], kRapid);
}

TEST(FramePlan, PaletteSkipsBackgroundAndRapidEntries) {
  EXPECT_EQ(NextChangeColourIndex(0, kWhite, kRed), 1);
  EXPECT_EQ(NextChangeColourIndex(0, 0xFFFF00, kRed), 2) << "aqua as background";
  EXPECT_EQ(NextChangeColourIndex(10, kWhite, kRed), 12) << "red (11) is the rapid colour";
  EXPECT_EQ(NextChangeColourIndex(14, kWhite, kRed), 0) << "white skipped, wraps to black";
}

TEST(FramePlan, HighlightModesMarkOnlyTheirSegments) {
  struct Case {
    int Mode;
    std::uint32_t Bit;
  };
  const Case cases[] = {{ColorG91, PathFlagBits::Incremental},
                        {ColorArcs, PathFlagBits::Arc},
                        {ColorRadiusComp, PathFlagBits::CompensationLeft},
                        {ColorRadiusComp, PathFlagBits::CompensationRight}};
  for (const Case& c : cases) {
    const PathPoints path = MakePath({Pt(0), Pt(1, c.Bit), Pt(2), Pt(3, 0x8)});
    FramePlan plan;
    plan.Fill(path, 0);
    plan.Colour(path, Options(c.Mode));
    EXPECT_EQ(plan.Colours()[1], kHighlight) << c.Mode << " " << c.Bit;
    EXPECT_EQ(plan.Colours()[2], kFeed) << c.Mode;
    EXPECT_EQ(plan.Colours()[3], kFeed) << "bit 0x8 means nothing; mode " << c.Mode;
  }
}

TEST(FramePlan, DefinedBoxTakesEitherEndInclusive) {
  const PathPoints path = MakePath({Pt(-5), Pt(0), Pt(5), Pt(9)});
  FrameColourOptions o = Options(ColorDefinedBox);
  o.BoxMin[0] = -1;
  o.BoxMax[0] = 0;
  FramePlan plan;
  plan.Fill(path, 0);
  plan.Colour(path, o);
  EXPECT_EQ(plan.Colours()[1], kHighlight) << "ends on the bound";
  EXPECT_EQ(plan.Colours()[2], kHighlight) << "starts on the bound";
  EXPECT_EQ(plan.Colours()[3], kFeed);
}

TEST(FramePlan, OverplotIsCutWhileHiddenAndColouredWhileOn) {
  PointValues start = Pt(2);
  start.Marks = PathMarkBits::OverplotStart;
  const PathPoints path = MakePath({Pt(0), Pt(1), start, Pt(3)});
  FramePlan plan;
  plan.Fill(path, 0);
  FrameColourOptions o = Options(ColorByTool);
  o.OverplotOn = true;  // every mode counts as None meanwhile
  plan.Colour(path, o);
  EXPECT_EQ(plan.StopIndex(), 2) << "hidden overplot program";
  o.OverplotVisible = true;
  o.OverplotColour = {1, 2, 3, 255};
  plan.Colour(path, o);
  EXPECT_EQ(plan.StopIndex(), 4);
  EXPECT_EQ(plan.Colours()[1], kFeed);
  EXPECT_EQ(plan.Colours()[2], o.OverplotColour);
  EXPECT_EQ(plan.Colours()[3], o.OverplotColour);
}

TEST(FramePlan, RunsAndColoursInOnePassAsInTwo) {
  // Pen-ups, rapids, tool changes, a cycle point and the overplot program
  // after point 6, hidden and shown, drawn from the start and from point 2.
  PointValues overplot = Pt(6);
  overplot.Marks = PathMarkBits::OverplotStart;
  const PathPoints path =
      MakePath({Pt(0), Pt(1), Pt(2, PathFlagBits::Rapid), Pt(3, PathFlagBits::PenUp),
                Pt(4, PathFlagBits::ToolChange), Pt(5, PathFlagBits::CyclePoint), overplot, Pt(7),
                Pt(8, PathFlagBits::Rapid), Pt(9, PathFlagBits::ToolChange), Pt(10)});
  for (const bool visible : {false, true})
    for (const int drawStart : {0, 2}) {
      FrameColourOptions o = Options(ColorByTool);
      o.OverplotOn = true;
      o.OverplotVisible = visible;
      FramePlan two;
      two.Fill(path, drawStart);
      two.Colour(path, o);
      FramePlan one;
      one.FillAndColour(path, drawStart, o);
      const std::string at = std::to_string(visible) + " " + std::to_string(drawStart);
      ASSERT_EQ(one.Runs().size(), two.Runs().size()) << at;
      for (std::size_t r = 0; r < two.Runs().size(); ++r) {
        EXPECT_EQ(one.Runs()[r].First, two.Runs()[r].First) << at;
        EXPECT_EQ(one.Runs()[r].Count, two.Runs()[r].Count) << at;
        EXPECT_EQ(one.Runs()[r].Rapid, two.Runs()[r].Rapid) << at;
      }
      EXPECT_EQ(one.Colours(), two.Colours()) << at;
      EXPECT_EQ(one.StopIndex(), two.StopIndex()) << at;
      EXPECT_EQ(one.DrawStart(), two.DrawStart()) << at;
      ASSERT_EQ(one.Symbols().size(), two.Symbols().size()) << at;
      for (std::size_t k = 0; k < two.Symbols().size(); ++k) {
        EXPECT_EQ(one.Symbols()[k].End, two.Symbols()[k].End) << at;
        EXPECT_EQ(one.Symbols()[k].Bits, two.Symbols()[k].Bits) << at;
      }
    }
}

// A path of a few thousand points on which every colour mode has work:
// tool, feed and speed changes (more than the palette holds), rapid
// stretches, pen-ups, highlight bits, symbols, a box to enter and leave, and
// the overplot program from kOverplotFrom on. Every kArcEvery-th point ends
// an arc, whose inner points carry its flags and marks.
constexpr int kMixedPoints = 4000;
constexpr int kOverplotFrom = 2600;
constexpr int kArcEvery = 37;
PathPoints MixedPath() {
  PathPoints path;
  std::uint32_t seed = 2024;
  auto chance = [&seed](int percent) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % 100) < percent;
  };
  bool rapid = false;
  for (int i = 0; i < kMixedPoints; ++i) {
    PointValues p = Pt(std::sin(i * 0.05) * 10);
    p.Y = std::cos(i * 0.031) * 10;
    p.Z = (i % 97) * 0.1;
    if (chance(4)) rapid = !rapid;
    const std::pair<int, std::uint32_t> bits[] = {
        {3, PathFlagBits::ToolChange},       {3, PathFlagBits::FeedChange},
        {3, PathFlagBits::SpeedChange},      {1, PathFlagBits::PenUp},
        {5, PathFlagBits::Incremental},      {5, PathFlagBits::Arc},
        {5, PathFlagBits::CompensationLeft}, {2, PathFlagBits::CyclePoint}};
    for (const auto& [percent, bit] : bits)
      if (chance(percent)) p.Flags |= bit;
    if (rapid) p.Flags |= PathFlagBits::Rapid;
    if (chance(2)) p.Marks |= PathMarkBits::ToolAxis;
    if (chance(2)) p.Marks |= PathMarkBits::ReferenceReturn;
    if (chance(2)) p.Emphasis = kEmphasised;
    if (i == kOverplotFrom) p.Marks |= PathMarkBits::OverplotStart;
    p.Line = i + 1;
    if (i % kArcEvery == 5 || i == kOverplotFrom) {
      ArcChords arc;
      arc.Count = 3 + static_cast<std::uint32_t>(i % 11);
      arc.Centre[0] = p.X;
      arc.Centre[1] = p.Y;
      arc.Radius = 2;
      arc.Angle = i * 0.1;
      arc.AngleStep = 0.05;
      path.AddArc(arc);
    }
    path.push_back(p);
  }
  return path;
}

void ExpectSamePlan(const FramePlan& got, const FramePlan& want, const std::string& at) {
  ASSERT_EQ(got.Runs().size(), want.Runs().size()) << at;
  for (std::size_t r = 0; r < want.Runs().size(); ++r) {
    EXPECT_EQ(got.Runs()[r].First, want.Runs()[r].First) << at << " run " << r;
    EXPECT_EQ(got.Runs()[r].Count, want.Runs()[r].Count) << at << " run " << r;
    EXPECT_EQ(got.Runs()[r].Rapid, want.Runs()[r].Rapid) << at << " run " << r;
  }
  EXPECT_EQ(got.Colours(), want.Colours()) << at;
  EXPECT_EQ(got.StopIndex(), want.StopIndex()) << at;
  ASSERT_EQ(got.Symbols().size(), want.Symbols().size()) << at;
  for (std::size_t k = 0; k < want.Symbols().size(); ++k) {
    EXPECT_EQ(got.Symbols()[k].End, want.Symbols()[k].End) << at << " symbol " << k;
    EXPECT_EQ(got.Symbols()[k].Bits, want.Symbols()[k].Bits) << at << " symbol " << k;
    EXPECT_EQ(got.Symbols()[k].SegmentColour, want.Symbols()[k].SegmentColour) << at << " " << k;
    EXPECT_EQ(got.Symbols()[k].CurrentColour, want.Symbols()[k].CurrentColour) << at << " " << k;
  }
}

TEST(FramePlan, RunsColoursAndSymbolsAreTheSameInAnyNumberOfThreads) {
  const PathPoints path = MixedPath();
  struct Case {
    const char* Name;
    int Mode;
    bool OverplotOn, OverplotVisible;
    std::int32_t Background;
  };
  constexpr std::int32_t kBlack = 0x000000;
  const Case cases[] = {
      {"none", ColorNone, false, true, kWhite},
      {"none, hidden overplot", ColorNone, false, false, kWhite},
      {"overplot on, hidden", ColorByTool, true, false, kWhite},
      {"overplot on, shown", ColorByTool, true, true, kWhite},
      {"by tool", ColorByTool, false, true, kWhite},
      {"by tool on black", ColorByTool, false, true, kBlack},
      {"by feed", ColorByFeed, false, true, kWhite},
      {"by speed", ColorBySpeed, false, true, kBlack},
      {"incremental", ColorG91, false, true, kWhite},
      {"compensation", ColorRadiusComp, false, true, kWhite},
      {"arcs", ColorArcs, false, true, kWhite},
      {"box", ColorDefinedBox, false, true, kWhite},
  };
  constexpr int kDrawStarts[] = {0, 333};
  for (const Case& c : cases)
    for (const int drawStart : kDrawStarts) {
      FrameColourOptions o = Options(c.Mode);
      o.ColorBG = c.Background;
      o.OverplotOn = c.OverplotOn;
      o.OverplotVisible = c.OverplotVisible;
      o.OverplotColour = {1, 2, 3, 255};
      o.BoxMin[0] = -2;
      o.BoxMax[0] = 5;
      o.BoxMin[1] = o.BoxMin[2] = -100;
      o.BoxMax[1] = o.BoxMax[2] = 100;
      FramePlan one;
      one.SetThreads(1);
      one.FillAndColour(path, drawStart, o);
      ASSERT_GT(one.Runs().size(), 10u) << c.Name;
      ASSERT_GT(one.Symbols().size(), 10u) << c.Name;
      for (unsigned threads = 2; threads <= 8; ++threads) {
        const std::string at = std::string(c.Name) + " from " + std::to_string(drawStart) + ", " +
                               std::to_string(threads) + " threads";
        FramePlan many;
        many.SetThreads(threads, 1);
        many.FillAndColour(path, drawStart, o);
        ExpectSamePlan(many, one, at);
        // A change of colours alone, on the runs made before.
        many.Colour(path, o);
        ExpectSamePlan(many, one, at + ", colours again");
      }
    }
}

TEST(FramePlan, AnArcsChordsEachCarryItsBlockAndFlags) {
  // A move, an arc of kChords inner points ending at point kArcEnd, a move.
  constexpr std::uint32_t kChords = 5;
  constexpr int kArcEnd = kChords + 1;
  auto arcPath = [](std::uint32_t flags, std::uint32_t emphasis) {
    PathPoints path;
    PointValues start = Pt(0);
    start.Line = 1;
    path.push_back(start);
    ArcChords arc;
    arc.Count = kChords;
    arc.Radius = 1;
    arc.AngleStep = 0.1;
    path.AddArc(arc);
    PointValues end = Pt(1, flags | PathFlagBits::Arc);
    end.Emphasis = emphasis;
    end.Line = 2;
    path.push_back(end);
    PointValues after = Pt(2);
    after.Line = 3;
    path.push_back(after);
    return path;
  };
  {
    // Emphasised over every chord.
    const PathPoints path = arcPath(0, kEmphasised);
    FramePlan plan;
    plan.FillAndColour(path, 0, Options(ColorNone));
    ASSERT_EQ(plan.Symbols().size(), static_cast<std::size_t>(kArcEnd));
    for (int k = 0; k < kArcEnd; ++k) {
      EXPECT_EQ(plan.Symbols()[k].End, k + 1);
      EXPECT_EQ(plan.Symbols()[k].Bits, SegmentSymbol::Emphasis);
    }
    ASSERT_EQ(plan.Runs().size(), 1u);
    EXPECT_EQ(plan.Runs()[0].Count, kArcEnd + 2);
  }
  {
    // The arc's feed change shows once, where the arc begins: the whole arc
    // and the move after it are drawn in the new feed's colour.
    const PathPoints path = arcPath(PathFlagBits::FeedChange, 0);
    FramePlan plan;
    plan.FillAndColour(path, 0, Options(ColorByFeed));
    const std::vector<Rgba> colours = plan.Colours();
    EXPECT_EQ(colours[1], kAqua) << "the first palette entry";
    for (int k = 2; k <= kArcEnd + 1; ++k) EXPECT_EQ(colours[k], kAqua) << k;
  }
  {
    // A change on a rapid block colours the block's first move; its other
    // moves are drawn as rapids.
    const PathPoints path = arcPath(PathFlagBits::ToolChange | PathFlagBits::Rapid, 0);
    FramePlan plan;
    plan.FillAndColour(path, 0, Options(ColorByTool));
    const std::vector<Rgba> colours = plan.Colours();
    EXPECT_EQ(colours[1], kAqua);
    for (int k = 2; k <= kArcEnd; ++k) EXPECT_EQ(colours[k], kRapid) << k;
    EXPECT_EQ(colours[kArcEnd + 1], kAqua) << "the next feed move keeps the tool's colour";
  }
  {
    // A pen-up arc draws nothing up to its end.
    const PathPoints path = arcPath(PathFlagBits::PenUp, kEmphasised);
    FramePlan plan;
    plan.FillAndColour(path, 0, Options(ColorNone));
    EXPECT_TRUE(plan.Symbols().empty());
    ASSERT_EQ(plan.Runs().size(), 1u);
    EXPECT_EQ(plan.Runs()[0].First, kArcEnd);
    EXPECT_EQ(plan.Runs()[0].Count, 2);
  }
}

// The same arc block run from two calls of a subprogram, each after a line
// at another feed: each call's arc is one colour, the next palette entry.
TEST(FramePlan, AnArcCalledFromTwoPlacesShowsItsFeedChangeOnceACall) {
  const std::string text =
      "G1 X0. Y0. F100.\nG1 X10. Y0.\nM98 P100\nG1 X30. Y0. F100.\nM98 P100\nM30\n"
      "O100\nG91 G2 X10. Y0. I5. J0. F200.\nG90\nM99\n";
  NcContext context;
  const ToolpathDocument document{text, &context};
  ToolpathRequest request;
  request.Document = &document;
  BackplotPath model;
  model.BuildToolpath(request, BackplotSettings());
  const PathPoints& path = model.Data().Path;
  FramePlan plan;
  plan.FillAndColour(path, 0, Options(ColorByFeed));
  const std::vector<Rgba> colours = plan.Colours();
  // The arcs' chords by call: the colour each is drawn in, and the colour
  // of the segment before it.
  std::vector<std::vector<Rgba>> arcs;
  std::vector<Rgba> before;
  PathReader reader(path);
  bool inArc = false;
  for (std::size_t i = 0; i < path.size(); ++i, reader.Next()) {
    const bool arc = (reader.Point().Flags & PathFlagBits::Arc) != 0;
    if (arc && !inArc) {
      arcs.emplace_back();
      before.push_back(colours[i - 1]);
    }
    if (arc) arcs.back().push_back(colours[i]);
    inArc = arc;
  }
  constexpr std::size_t kCalls = 2;
  ASSERT_EQ(arcs.size(), kCalls);
  for (std::size_t call = 0; call < kCalls; ++call) {
    ASSERT_GT(arcs[call].size(), 2u);
    for (const Rgba& c : arcs[call]) EXPECT_EQ(c, arcs[call].front()) << "call " << call;
    EXPECT_NE(arcs[call].front(), before[call]) << "call " << call;
  }
  EXPECT_NE(arcs[0].front(), arcs[1].front()) << "the palette went on between the calls";
}

TEST(FramePlan, SymbolsCarryTheirBitsAndColours) {
  PointValues axis = Pt(0);
  axis.Marks = PathMarkBits::ToolAxis;
  PointValues cycle = Pt(1, PathFlagBits::CyclePoint | PathFlagBits::Rapid);
  PointValues hidden = Pt(2, PathFlagBits::CyclePoint | PathFlagBits::PenUp);
  const PathPoints path = MakePath({axis, cycle, hidden});
  FramePlan plan;
  plan.Fill(path, 0);
  plan.Colour(path, Options(ColorNone));
  ASSERT_EQ(plan.Symbols().size(), 1u) << "nothing at a pen-up point";
  const FramePlan::Symbol& s = plan.Symbols()[0];
  EXPECT_EQ(s.End, 1);
  EXPECT_EQ(s.Bits, SegmentSymbol::CyclePoint | SegmentSymbol::ToolAxis);
  EXPECT_EQ(s.SegmentColour, kRapid);
  EXPECT_EQ(s.CurrentColour, kFeed) << "the marker takes the current colour, not the rapid's";
}

TEST(FramePlan, DecimationKeepsRunEndsColourChangesAndVisibleSteps) {
  // Points 0.1 apart; a pixel of 1 unit passes over those within 0.5.
  const PathPoints path =
      MakePath({Pt(0), Pt(0.1), Pt(0.2), Pt(0.3), Pt(0.6), Pt(0.7, PathFlagBits::ToolChange),
                Pt(0.8), Pt(0.9), Pt(1.0, PathFlagBits::Rapid), Pt(1.1, PathFlagBits::Rapid)});
  FramePlan plan;
  plan.Fill(path, 0);
  plan.Colour(path, Options(ColorByTool));
  plan.Decimate(path, 1.0);
  ASSERT_EQ(plan.LodRuns().size(), 2u);
  const auto& idx = plan.LodIndices();
  const FramePlan::Run feed = plan.LodRuns()[0];
  const std::vector<std::uint32_t> feedKept(idx.begin() + feed.First,
                                            idx.begin() + feed.First + feed.Count);
  // 0 starts the run; 4 is the last blue point; 7 ends the run. The others
  // lie on the line between segments of one colour.
  EXPECT_EQ(feedKept, (std::vector<std::uint32_t>{0, 4, 7}));
  const FramePlan::Run rapid = plan.LodRuns()[1];
  EXPECT_TRUE(rapid.Rapid);
  EXPECT_EQ(rapid.Count, 2);
}

TEST(FramePlan, DecimationMergesStraightRunsButKeepsCornersAndReversals) {
  auto xy = [](double x, double y) {
    PointValues p = Pt(x);
    p.Y = y;
    return p;
  };
  struct Case {
    const char* Name;
    PathPoints Path;
    std::vector<std::uint32_t> Kept;
  };
  const Case cases[] = {
      {"straight", MakePath({xy(0, 0), xy(1, 0), xy(2, 0.1), xy(3, 0), xy(4, 0)}), {0, 4}},
      {"corner", MakePath({xy(0, 0), xy(1, 0), xy(2, 0), xy(2, 1), xy(2, 2)}), {0, 2, 4}},
      {"reversal", MakePath({xy(0, 0), xy(5, 0), xy(2, 0), xy(3, 0)}), {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    FramePlan plan;
    plan.Fill(c.Path, 0);
    plan.Colour(c.Path, Options(ColorNone));
    plan.Decimate(c.Path, 1.0);
    EXPECT_EQ(plan.LodIndices(), c.Kept) << c.Name;
  }
}

TEST(FramePlan, DecimationKeepsTheSamePointsInAnyNumberOfThreads) {
  // A wandering path of long runs: steps from a hundredth of a pixel to a
  // few pixels, straight stretches, tool changes, a rapid and a pen-up now
  // and then; its second half goes over its first again.
  constexpr int kPoints = 20000;
  std::vector<PointValues> points;
  PathPoints path;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
  };
  double x = 0, y = 0, heading = 0;
  for (int i = 0; i < kPoints; ++i) {
    if (i >= kPoints / 2) {
      path.push_back(points[static_cast<std::size_t>(i - kPoints / 2)]);
      continue;
    }
    if (next() < 0.2) heading += (next() - 0.5) * 3;
    const double step = next() < 0.5 ? 0.01 + next() * 0.2 : next() * 3;
    x += step * std::cos(heading);
    y += step * std::sin(heading);
    std::uint32_t flags = 0;
    if (i % 1500 == 700) flags |= PathFlagBits::ToolChange;
    if (i % 4000 == 3999) flags |= PathFlagBits::Rapid;
    if (i % 9000 == 8999) flags |= PathFlagBits::PenUp;
    PointValues p = Pt(x, flags);
    p.Y = y;
    p.Z = std::sin(i * 0.01);
    points.push_back(p);
    path.push_back(p);
  }
  for (const bool dropRepeats : {false, true})
    for (const double pixel : {0.25, 1.0, 4.0}) {
      FramePlan one;
      one.Fill(path, 0);
      one.Colour(path, Options(ColorNone));
      one.SetThreads(1);
      one.Decimate(path, pixel, {}, dropRepeats);
      ASSERT_LT(one.LodIndices().size(), static_cast<std::size_t>(kPoints)) << pixel;
      EXPECT_EQ(one.LodDropsRepeats(), dropRepeats) << pixel;
      for (const unsigned threads : {2u, 3u, 4u, 8u}) {
        FramePlan many;
        many.Fill(path, 0);
        many.Colour(path, Options(ColorNone));
        many.SetThreads(threads, 1);
        many.Decimate(path, pixel, {}, dropRepeats);
        EXPECT_EQ(many.LodIndices(), one.LodIndices()) << pixel << " " << threads;
        EXPECT_EQ(many.LodVertices(), one.LodVertices()) << pixel << " " << threads;
        EXPECT_EQ(many.LodColours(), one.LodColours()) << pixel << " " << threads;
        const std::vector<PickBoxes::Box> boxes = many.DrawnBoxes().Boxes();
        const std::vector<PickBoxes::Box> oneBoxes = one.DrawnBoxes().Boxes();
        ASSERT_EQ(boxes.size(), oneBoxes.size());
        for (std::size_t b = 0; b < boxes.size(); ++b)
          for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(boxes[b].Min[a], oneBoxes[b].Min[a]) << "box " << b << ", " << threads;
            EXPECT_EQ(boxes[b].Max[a], oneBoxes[b].Max[a]) << "box " << b << ", " << threads;
          }
        ASSERT_EQ(many.LodRuns().size(), one.LodRuns().size()) << pixel << " " << threads;
        for (std::size_t r = 0; r < one.LodRuns().size(); ++r) {
          EXPECT_EQ(many.LodRuns()[r].First, one.LodRuns()[r].First) << r;
          EXPECT_EQ(many.LodRuns()[r].Count, one.LodRuns()[r].Count) << r;
          EXPECT_EQ(many.LodRuns()[r].Rapid, one.LodRuns()[r].Rapid) << r;
        }
      }
    }
}

// A straight stretch keeps no point between its ends, so the threads that
// walk its middle never agree with the walk before them: the run still ends
// on its last point (else the end of the stretch is missing from the
// picture), in whichever piece the run ends.
TEST(FramePlan, AStraightStretchCutAmongThreadsIsDrawnToItsEnd) {
  constexpr int kStraight = 400;
  auto straight = [](std::vector<PointValues>& points, double x, double y,
                     std::uint32_t firstFlags) {
    for (int i = 0; i < kStraight; ++i) {
      PointValues p = Pt(x + i * 0.1, i == 0 ? firstFlags : 0);
      p.Y = y;
      points.push_back(p);
    }
  };
  struct Case {
    const char* Name;
    std::vector<PointValues> Points;
    std::vector<std::uint32_t> Kept;
  };
  std::vector<Case> cases(3);
  cases[0].Name = "one straight run";
  straight(cases[0].Points, 0, 0, 0);
  cases[0].Kept = {0, kStraight - 1};
  cases[1].Name = "a corner, then straight";
  cases[1].Points = {Pt(0), Pt(0)};
  cases[1].Points[0].Y = -5;
  straight(cases[1].Points, 1, 0, 0);
  cases[1].Kept = {0, 1, kStraight + 1};
  cases[2].Name = "two straight runs apart";
  straight(cases[2].Points, 0, 0, 0);
  straight(cases[2].Points, 0, 3, PathFlagBits::PenUp);
  cases[2].Kept = {0, kStraight - 1, kStraight, 2 * kStraight - 1};
  for (const Case& c : cases) {
    PathPoints path;
    for (const PointValues& p : c.Points) path.push_back(p);
    for (unsigned threads = 1; threads <= 8; ++threads) {
      SCOPED_TRACE(std::string(c.Name) + ", " + std::to_string(threads) + " threads");
      FramePlan plan;
      plan.Fill(path, 0);
      plan.Colour(path, Options(ColorNone));
      plan.SetThreads(threads, 1);
      plan.Decimate(path, 1.0);
      EXPECT_EQ(plan.LodIndices(), c.Kept);
    }
  }
}

TEST(FramePlan, RepeatedSegmentsLeaveOnlyTheirLastDrawing) {
  auto xy = [](double x, double y, std::uint32_t flags = 0) {
    PointValues p = Pt(x, flags);
    p.Y = y;
    return p;
  };
  // A corner drawn, a rapid back, the corner again in the same colour, a
  // rapid back and its first side once more after a tool change.
  const PathPoints path =
      MakePath({xy(0, 0), xy(10, 0), xy(10, 10), xy(0, 0, PathFlagBits::Rapid), xy(10, 0),
                xy(10, 10), xy(0, 0, PathFlagBits::Rapid), xy(10, 0, PathFlagBits::ToolChange)});
  FramePlan plan;
  plan.Fill(path, 0);
  plan.Colour(path, Options(ColorByTool));
  plan.Decimate(path, 1.0);
  const std::vector<std::uint32_t> all = {0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6, 7};
  EXPECT_EQ(plan.LodIndices(), all);
  EXPECT_FALSE(plan.LodDropsRepeats());
  plan.Decimate(path, 1.0, {}, true);
  // The first corner is drawn again by the second; the second's first side
  // is drawn again in another colour and stays; rapids stay as they are.
  EXPECT_EQ(plan.LodIndices(), (std::vector<std::uint32_t>{2, 3, 3, 4, 5, 5, 6, 6, 7}));
  EXPECT_TRUE(plan.LodDropsRepeats());
  EXPECT_EQ(FramePlan::SegmentCount(plan.LodRuns()), 5);
  ASSERT_EQ(plan.LodVertices().size(), 3 * plan.LodIndices().size());
  for (std::size_t i = 0; i < plan.LodIndices().size(); ++i) {
    const CoordVal p = path[plan.LodIndices()[i]];
    EXPECT_EQ(plan.LodVertices()[3 * i], static_cast<float>(p.X)) << i;
    EXPECT_EQ(plan.LodVertices()[3 * i + 1], static_cast<float>(p.Y)) << i;
    EXPECT_EQ(plan.LodColours()[i], plan.ColourAt(static_cast<int>(plan.LodIndices()[i]))) << i;
  }
}

TEST(FramePlan, SegmentsDrawnAgainAreFoundAlikeInAnyNumberOfThreads) {
  // A loop gone round many times, a rapid back to its start before every
  // round or now and then a pen-up, one point off the loop every fifth
  // round, and a tool change halfway (the rounds after it drawn in another
  // colour). The search looks first at the last segments alone (the trial),
  // then at the rest in pieces, one a thread. The trial of kEndsOffLoop
  // segments ends on a segment from the last point off the loop, which is
  // not drawn again.
  constexpr int kLoop = 50, kRounds = 60;
  constexpr int kEndsOffLoop = 4 * (kLoop - 1) + (kLoop - 1 - 17);
  constexpr int kTrials[] = {kEndsOffLoop, 300};
  constexpr double kPi = 3.14159265358979;
  PathPoints path;
  for (int round = 0; round < kRounds; ++round)
    for (int j = 0; j < kLoop; ++j) {
      std::uint32_t flags = 0;
      if (j == 0) flags |= round % 7 == 3 ? PathFlagBits::PenUp : PathFlagBits::Rapid;
      if (j == 1 && round == kRounds / 2) flags |= PathFlagBits::ToolChange;
      const double off = j == 17 && round % 5 == 0 ? 0.5 : 0;
      PointValues p = Pt(std::cos(j * 2 * kPi / kLoop) * 10 + off, flags);
      p.Y = std::sin(j * 2 * kPi / kLoop) * 10;
      path.push_back(p);
    }
  constexpr double kPixel = 0.01;  // every point kept
  FramePlan whole;
  whole.FillAndColour(path, 0, Options(ColorByTool));
  whole.Decimate(path, kPixel, {}, true);
  ASSERT_TRUE(whole.LodDropsRepeats());
  // The last round of each colour, the rapids and the points off the loop.
  EXPECT_LT(FramePlan::SegmentCount(whole.LodRuns()), 4 * kLoop + kRounds * 2);
  for (const int trial : kTrials)
    for (unsigned threads = 1; threads <= 8; ++threads) {
      FramePlan many;
      many.SetThreads(threads, 1);
      many.SetRepeatTrial(trial);
      many.FillAndColour(path, 0, Options(ColorByTool));
      many.Decimate(path, kPixel, {}, true);
      EXPECT_TRUE(many.LodDropsRepeats()) << threads;
      EXPECT_EQ(many.LodIndices(), whole.LodIndices()) << trial << ", " << threads;
      EXPECT_EQ(many.LodVertices(), whole.LodVertices()) << threads;
      EXPECT_EQ(many.LodColours(), whole.LodColours()) << threads;
      ASSERT_EQ(many.LodRuns().size(), whole.LodRuns().size()) << threads;
      for (std::size_t r = 0; r < whole.LodRuns().size(); ++r) {
        EXPECT_EQ(many.LodRuns()[r].First, whole.LodRuns()[r].First) << r;
        EXPECT_EQ(many.LodRuns()[r].Count, whole.LodRuns()[r].Count) << r;
        EXPECT_EQ(many.LodRuns()[r].Rapid, whole.LodRuns()[r].Rapid) << r;
      }
    }
}

TEST(FramePlan, CoarseCopyKeepsRunsAndColoursWithinItsLimit) {
  // A long run with tool changes and a rapid in the middle: the copy drawn
  // while the view moves keeps both stipples and every colour.
  constexpr int kPoints = 1000;
  constexpr int kLimit = 60;
  constexpr int kToolChangeEvery = 150;
  constexpr int kRapidFrom = 400, kRapidTo = 420;
  PathPoints path;
  for (int i = 0; i < kPoints; ++i) {
    std::uint32_t flags = 0;
    if (i > 0 && i % kToolChangeEvery == 0) flags |= PathFlagBits::ToolChange;
    if (i > kRapidFrom && i <= kRapidTo) flags |= PathFlagBits::Rapid;
    PointValues p = Pt(i);
    p.Y = i % 2;
    p.Flags = flags;
    path.push_back(p);
  }
  FramePlan plan;
  plan.Fill(path, 0);
  plan.Colour(path, Options(ColorByTool));
  plan.Coarsen(path, kLimit);
  ASSERT_TRUE(plan.HasCoarse());
  EXPECT_LE(plan.CoarseSegments(), kLimit);
  // Two lists of lines, feeds then rapids, in path order; together they
  // cover every segment of the path once, each line within one run and
  // standing for segments of its own colour only.
  ASSERT_EQ(plan.CoarseRuns().size(), 2u);
  EXPECT_FALSE(plan.CoarseRuns()[0].Rapid);
  EXPECT_TRUE(plan.CoarseRuns()[1].Rapid);
  const auto& idx = plan.CoarseIndices();
  int covered = 0;
  for (const FramePlan::Run& list : plan.CoarseRuns()) {
    ASSERT_EQ(list.Count % 2, 0);
    std::uint32_t previousEnd = 0;
    for (int k = list.First; k < list.First + list.Count; k += 2) {
      const std::uint32_t from = idx[k], to = idx[k + 1];
      ASSERT_LT(from, to);
      EXPECT_GE(from, previousEnd) << "path order";
      previousEnd = to;
      covered += static_cast<int>(to - from);
      EXPECT_EQ(plan.CoarseColours()[k + 1], plan.Colours()[to]);
      for (std::uint32_t j = from + 1; j <= to; ++j) {
        ASSERT_EQ(plan.Colours()[j], plan.Colours()[to]) << "segment ending at " << j;
        ASSERT_EQ((path[j].Flags & PathFlagBits::Rapid) != 0, list.Rapid) << j;
      }
    }
  }
  EXPECT_EQ(covered, kPoints - 1);
  EXPECT_EQ(plan.CoarseVertices().size(), idx.size() * 3);

  // A path already within the limit needs no copy.
  plan.Coarsen(path, kPoints);
  EXPECT_FALSE(plan.HasCoarse());
}

}  // namespace
}  // namespace corvelle::backplot
