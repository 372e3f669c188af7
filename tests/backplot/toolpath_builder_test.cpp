// The walk of records into the path: positions, marks, cycles, lists, steps.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "backplot/path_model.h"
#include "backplot_test_support.h"

namespace corvelle::backplot {
namespace {

using testing::CountFlags;
using testing::Move;
using testing::Rec;
using testing::UnsetRecord;
namespace PF = PathFlagBits;

// Short names for the motion-code bits, so each test record reads like the block it stands for.
constexpr std::uint32_t kG0 = GCodeBits::G0, kG1 = GCodeBits::G1, kG2 = GCodeBits::G2;
// The cycle number as a point's flags hold it, shifted up by CycleNumberShift. A point's expected
// flags can then be built as `want | kCycleG81` and compared whole.
constexpr std::uint32_t kCycleG81 = static_cast<std::uint32_t>(CycleG81) << PF::CycleNumberShift;
constexpr std::uint32_t kCycleG83 = static_cast<std::uint32_t>(CycleG83) << PF::CycleNumberShift;

// Keeps the settings, request, context and model together, so a test can change any of them before
// a build. Walk feeds records that are already read straight into the model. Read goes through a
// document, so the reader's own reading of the text is tested too.
struct Builder {
  BackplotSettings settings;
  ToolpathRequest request;
  NcContext context;
  BackplotPath model;

  // Builds from the given records, plus an optional second record list used for overplot. It
  // returns the model so a test can chain `.Data()` onto the call.
  BackplotPath& Walk(const std::vector<Rec>& records, const std::vector<Rec>* overplot = nullptr) {
    model.BuildToolpathFromRecords(records, request, settings, context, overplot);
    return model;
  }
  // Sets the file type first, because the context's type decides how the text is read; a text-type
  // file gives no path at all. The document lives on this stack frame, so request.Document is
  // cleared after the build. This leaves no pointer to a dead document for a later BuildToolpath.
  BackplotPath& Read(const std::string& text, int fileType = FileTypeGCode) {
    context.SetFileType(fileType);
    ToolpathDocument doc{text, &context, caret, selectionFirst, selectionLast};
    request.Document = &doc;
    model.BuildToolpath(request, settings);
    request.Document = nullptr;
    return model;
  }
  // Copied into each document that Read builds. Left at -1, as in the tests that expect no cursor
  // or selection entries, the tool list gets only its first entry.
  int caret = -1, selectionFirst = -1, selectionLast = -1;
};

// A canned-cycle record. The G8x block flag carries the cycle (81, 83), CycleZ the hole bottom and
// R the R plane, while Z is the height the hole starts from. The record also gets the letters G,
// X, Y, Z and R.
Rec DrillBlock(int line, int cycle, double x, double y, double startZ, double bottom, double r) {
  Rec rec = Move(line, GCodeBits::G81to89, x, y, startZ, "GXYZR");
  rec.BlockFlags |= BlockFlagBits::G8x(cycle);
  rec.CycleZ = bottom;
  rec.R = r;
  return rec;
}

// The last point of the path, which the tests expect to be the end marker.
PointValues EndMarkerOf(const BackplotPath& m) {
  return m.Data().Path.Values(m.Data().Path.size() - 1);
}

// With no text, the path is only the end marker and the tool list is only "Show All". StepIndex
// has StepCount + 2 entries, and its last entry is 0, the end marker's index.
TEST(ToolpathBuilder, EmptyDocumentGivesOnlyTheEndMarker) {
  Builder b;
  BackplotPath& m = b.Read("");
  ASSERT_EQ(m.Data().Path.size(), 1u);
  EXPECT_EQ(m.Data().Path[0].Flags, PF::EndMarker);
  ASSERT_EQ(m.Data().ToolList.size(), 1u);
  EXPECT_EQ(m.Data().ToolList[0].Text, "Show All");
  EXPECT_EQ(m.Data().StepIndex.size(), static_cast<std::size_t>(m.Data().StepCount) + 2);
  EXPECT_EQ(m.Data().StepIndex.back(), 0);
}

// The first build lists one optional stop (M1). A second build without a document empties the
// op-stop and tool lists back to their first entry, but the point count stays at the first build's
// count.
TEST(ToolpathBuilder, NoDocumentOnlyResetsTheLists) {
  Builder b;
  b.Read("M1\r\nG1 X5.\r\n");
  ASSERT_EQ(b.model.OpStopCount(), 1);
  const std::size_t points = b.model.Data().Path.size();
  b.request.Document = nullptr;
  b.model.BuildToolpath(b.request, b.settings);
  EXPECT_EQ(b.model.OpStopCount(), 0);
  ASSERT_EQ(b.model.Data().ToolList.size(), 1u);
  EXPECT_EQ(b.model.Data().Path.size(), points);
}

// A document of text type gets no points, even when its lines look like G-code.
TEST(ToolpathBuilder, TextDocumentHasNoPath) {
  Builder b;
  BackplotPath& m = b.Read("G1 X10 Y10\r\n", FileTypeText);
  ASSERT_EQ(m.Data().Path.size(), 1u);
  EXPECT_EQ(m.Data().Path[0].Flags, PF::EndMarker);
}

// The start point takes the first X and Y but is raised to the path's highest Z (25). Five points
// follow: the start; the G0 Z25 rapid; G1 Z-5, flagged FeedChange because F100 is new; X20 at feed
// 100; and the end marker. The marker's line is 5, one past the four-line program.
TEST(ToolpathBuilder, FirstPositionIsAPenUpStartRaisedToTheTop) {
  Builder b;
  BackplotPath& m = b.Read("G0 X10. Y10.\r\nG0 Z25.\r\nG1 Z-5. F100\r\nX20.\r\n");
  ASSERT_EQ(m.Data().Path.size(), 5u);
  EXPECT_EQ(m.Data().Path[0].Flags, PF::PenUp);
  EXPECT_EQ(m.Data().Path[0].X, 10.0);
  EXPECT_EQ(m.Data().Path[0].Z, 25.0);  // raised to the highest point
  EXPECT_EQ(m.Data().PathMax[2], 25.0);
  EXPECT_EQ(m.Data().Path[1].Flags, PF::Rapid);
  EXPECT_EQ(m.Data().Path[2].Flags, PF::FeedChange);
  EXPECT_EQ(m.Data().Path[3].X, 20.0);
  EXPECT_EQ(m.Data().Path.Values(3).Feed, 100.0);
  EXPECT_EQ(EndMarkerOf(m).Flags, PF::EndMarker);
  EXPECT_EQ(EndMarkerOf(m).Line, 5);  // one past the last block with points
}

// In EDM (wire) mode the start point is not raised: its Z stays 0, although the path later reaches
// Z25.
TEST(ToolpathBuilder, WireViewKeepsTheStartPointAtItsHeight) {
  Builder b;
  b.request.EDMMode = true;
  BackplotPath& m = b.Read("G0 X10. Y10.\r\nG1 Z25.\r\n");
  EXPECT_EQ(m.Data().Path[0].Z, 0.0);
}

// One retract mode of a drilling test: G98 returns to the start height, G99 to the R plane.
struct DrillCase {
  const char* name;
  bool returnToR;
  double retractZ;
};

// Each hole becomes four points below the start point, then the end marker. First a cycle move at
// the start height, then a rapid to R marked CyclePoint, then the feed to the bottom, then a rapid
// retract. With start 10, R 2 and bottom -5, the retract goes to 10 under G98 and to 2 under G99.
TEST(ToolpathBuilder, DrillingCycleExpandsIntoItsMoves) {
  constexpr double kStart = 10.0, kR = 2.0, kBottom = -5.0;
  for (const DrillCase& c : {DrillCase{"G98", false, kStart}, DrillCase{"G99", true, kR}}) {
    SCOPED_TRACE(c.name);
    Builder b;
    std::vector<Rec> recs = {Move(1, kG1, 0, 0, kStart, "GXYZ"),
                             DrillBlock(2, 81, 0, 0, kStart, kBottom, kR)};
    recs[1].GCodes |= c.returnToR ? GCodeBits::G99 : GCodeBits::G98;
    BackplotPath& m = b.Walk(recs);
    ASSERT_EQ(m.Data().Path.size(), 6u);  // start, four hole moves, end marker
    const struct {
      double z;
      std::uint32_t flags;
    } want[] = {{kStart, PF::CycleMove},
                {kR, PF::CyclePoint | PF::CycleMove | PF::Rapid},
                {kBottom, PF::CycleMove},
                {c.retractZ, PF::CycleMove | PF::Rapid}};
    // The first hole move keeps the block's own step; the other three share the next step. A
    // replay can therefore stop at the hole's top before drilling.
    const int blockStep = m.Data().Path.Values(1).Step;
    for (int i = 0; i < 4; ++i) {
      const PointValues p = m.Data().Path.Values(1 + i);
      EXPECT_EQ(p.X, 0.0);
      EXPECT_EQ(p.Z, want[i].z) << i;
      EXPECT_EQ(p.Flags, want[i].flags | kCycleG81) << i;
      // The first move has the block's step, the rest the next one.
      EXPECT_EQ(p.Step, i == 0 ? blockStep : blockStep + 1) << i;
    }
    // The hole bottom, -5, becomes the lowest Z of the path's extents.
    EXPECT_EQ(m.Data().PathMin[2], kBottom);
  }
}

// Walks every cycle bit and checks its number in the flags. Bits below 10 (G73, G74, G76) belong
// to the G70to79 group, the rest to G81to89.
TEST(ToolpathBuilder, EveryCycleCodeHasItsNumber) {
  struct Case {
    int bit;  // of the record's cycle word and of Cyclemap
    int number;
  };
  const Case cases[] = {{3, CycleG73},  {4, CycleG74},  {6, CycleG76},  {10, CycleG81},
                        {11, CycleG82}, {12, CycleG83}, {13, CycleG84}, {14, CycleG85},
                        {15, CycleG86}, {16, CycleG87}, {17, CycleG88}, {18, CycleG89}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    Builder b;
    // Only this cycle's box is ticked.
    b.settings.Cyclemap = 1 << c.bit;
    Rec hole = DrillBlock(2, 81, 0, 0, 10, -5, 2);
    hole.GCodes = c.bit < 10 ? GCodeBits::G70to79 : GCodeBits::G81to89;
    // BlockFlags is replaced whole, so the G81 bit that DrillBlock set is gone and only this
    // cycle's bit names the cycle.
    hole.BlockFlags = BlockFlagBits::NoOffsetMatch | (1u << c.bit);
    BackplotPath& m = b.Walk({Move(1, kG1, 0, 0, 10, "GXYZ"), hole});
    // Six points: the start, four hole moves and the end marker. Point 2 is the rapid to R, and it
    // carries the cycle number.
    ASSERT_EQ(m.Data().Path.size(), 6u);
    EXPECT_EQ(m.Data().Path[2].Flags & PF::CycleNumberMask, static_cast<std::uint32_t>(c.number)
                                                                << PF::CycleNumberShift);
    // Another code ticked alone leaves this one a straight move.
    b.settings.Cyclemap = c.bit == 10 ? 1 << 11 : 1 << 10;
    EXPECT_EQ(b.Walk({Move(1, kG1, 0, 0, 10, "GXYZ"), hole}).Data().Path.size(), 3u);
  }
}

// A program over 32,767 lines whose moves lie far apart: each point names
// the line of its own move (the line picking, the replay and the block
// popup go to), far ahead of the one before it or back in a subprogram.
TEST(ToolpathBuilder, MovesFarApartInALongProgramNameTheirOwnLines) {
  constexpr int kFarLines = 40000;
  std::string text = "G1 X1. F100.\r\n";
  for (int i = 0; i < kFarLines; ++i) text += "(tool path notes)\r\n";
  text += "G1 X2.\r\nG1 X3.\r\n";
  const int lineOfX2 = 2 + kFarLines;
  // Which line each move's X should report.
  const std::map<double, int> lineOfX = {{1.0, 1}, {2.0, lineOfX2}, {3.0, lineOfX2 + 1}};
  Builder b;
  BackplotPath& m = b.Read(text);
  std::set<double> seen;
  for (const PointValues& p : AllValues(m.Data().Path)) {
    const auto expected = lineOfX.find(p.X);
    // Points whose X is not one of the three are skipped, and so are end-of-path points. The end
    // marker shares the last move's X but carries a later line.
    if (expected == lineOfX.end() || (p.Flags & PF::EndOfPath)) continue;
    EXPECT_EQ(p.Line, expected->second) << "X" << p.X;
    seen.insert(p.X);
  }
  // All three moves were met at least once, so none of them was lost or moved.
  EXPECT_EQ(seen.size(), lineOfX.size());
}

TEST(ToolpathBuilder, CycleRepeatZeroDrawsNothingButStaysActive) {
  Builder b;
  Rec none = DrillBlock(2, 81, 0, 0, 10, -5, 2);
  none.CycleL = 0.0;
  Rec next = Move(3, 0, 5, 0, 10, "X");
  BackplotPath& m = b.Walk({Move(1, kG1, 0, 0, 10, "GXYZ"), none, next});
  ASSERT_EQ(m.Data().Path.size(), 6u);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(m.Data().Path[i].X, 5.0);
    EXPECT_EQ(m.Data().Path.Values(i).Line, 3);
  }
}

// A G83 block after a G81 block, with no G80 between them, drills with G83. Points 1 to 4 are the
// first hole and 5 to 8 the second, so point 7, the second hole's third move, is its bottom at -8.
// With the start and the end marker, that makes 10 points.
TEST(ToolpathBuilder, CycleChangeWithoutCancelTakesTheNewNumber) {
  Builder b;
  BackplotPath& m = b.Walk({Move(1, kG1, 0, 0, 10, "GXYZ"), DrillBlock(2, 81, 0, 0, 10, -5, 2),
                            DrillBlock(3, 83, 5, 0, 10, -8, 2)});
  ASSERT_EQ(m.Data().Path.size(), 10u);
  for (int i = 5; i <= 8; ++i) EXPECT_EQ(m.Data().Path[i].Flags & PF::CycleNumberMask, kCycleG83);
  EXPECT_EQ(m.Data().Path[7].Z, -8.0);
}

// With G81's box unticked, the hole block draws as one straight move and no point carries
// CycleMove.
TEST(ToolpathBuilder, CycleNotTickedIsAStraightMove) {
  Builder b;
  b.settings.Cyclemap &= ~(1 << 10);  // G81 off
  BackplotPath& m = b.Walk({Move(1, kG1, 0, 0, 10, "GXYZ"), DrillBlock(2, 81, 5, 0, 10, -5, 2)});
  ASSERT_EQ(m.Data().Path.size(), 3u);
  EXPECT_EQ(CountFlags(m.Data().Path, PF::CycleMove), 0);
}

TEST(ToolpathBuilder, ToolListNamesEachChange) {
  Builder b;
  Rec t1 = UnsetRecord(5), t2 = UnsetRecord(20);
  for (Rec* t : {&t1, &t2}) {
    t->Letters = LetterBits::Of('T') | LetterBits::Of('M');
    t->MCodes = MCodeBits::M6;
    t->BlockFlags |= BlockFlagBits::ToolChange;
  }
  t1.Tool = 1;
  t2.Tool = 2;
  t2.GCodes = kG0;
  t2.Letters |= LetterBits::Of('X');
  t2.X = 7;
  BackplotPath& m = b.Walk({Move(1, kG1, 0, 0, 0, "GX"), t1, Move(6, kG1, 5, 0, 0, "GX"),
                            Move(7, kG1, 6, 0, 0, "X"), t2, Move(21, kG1, 9, 0, 0, "X")});
  ASSERT_EQ(m.Data().ToolList.size(), 3u);
  EXPECT_EQ(m.Data().ToolList[1].Text, "T1        (block 5)");
  EXPECT_EQ(m.Data().ToolList[2].Text, "T2        (block 20)");
  EXPECT_EQ(m.Data().ToolList[1].Line, 5);
  // The first entry ends where the second tool starts.
  const PointValues second =
      m.Data().Path.Values(static_cast<std::size_t>(m.Data().ToolList[2].FirstPoint));
  // The second entry's first point is on the change block's line. The first entry's EndStep is
  // that point's step, and the last entry's EndStep is 0.
  EXPECT_EQ(second.Line, 20);
  EXPECT_EQ(m.Data().ToolList[1].EndStep, second.Step);
  EXPECT_EQ(m.Data().ToolList[2].EndStep, 0);
  EXPECT_EQ(second.Flags & PF::ToolChange, PF::ToolChange);
  EXPECT_EQ(second.Tool, 2.0);
}

// With the context's change letter set to 'm' and number 6, a lone M word in a tool-change block
// is listed as "M6". The request's Texts callback answers only the Block text, so its " (Satz "
// takes the place of " (block ".
TEST(ToolpathBuilder, ToolListWithAFixedChangeNumberAndTranslatedText) {
  Builder b;
  b.context.SetChangeLetter(0, 'm');
  b.context.SetChangeNumber(0, 6);
  b.request.Texts = [](int n) { return n == BuildTexts::Block ? std::string(" (Satz ") : ""; };
  Rec t = UnsetRecord(3);
  t.Letters = LetterBits::Of('M');
  t.BlockFlags |= BlockFlagBits::ToolChange;
  BackplotPath& m = b.Walk({t});
  ASSERT_EQ(m.Data().ToolList.size(), 2u);
  EXPECT_EQ(m.Data().ToolList[1].Text, "M6 (Satz 3)");
}

TEST(ToolpathBuilder, OptionalStopsAreListedUpToTheLimit) {
  Builder b;
  std::vector<Rec> recs;
  for (int line = 1; line <= kMaxOpStops + 1; ++line) {
    Rec r = UnsetRecord(line);
    r.MCodes = MCodeBits::M1;
    r.Letters = LetterBits::Of('M');
    recs.push_back(r);
  }
  BackplotPath& m = b.Walk(recs);
  EXPECT_EQ(m.OpStopCount(), kMaxOpStops);
  EXPECT_EQ(CountFlags(m.Data().Path, PF::OptionalStop), kMaxOpStops + 1);
  EXPECT_EQ(m.Data().OpStops[1].Line, 2);
  EXPECT_EQ(m.Data().OpStops[1].Step, m.Data().Path.Values(1).Step);
}

// G92 X0 while the tool is at X50 sets a shift of 50, so X10 then lands at 60. The G92 block adds
// no point: the path is the start, the X60 move and the end marker.
TEST(ToolpathBuilder, G92ShiftsLaterPoints) {
  Builder b;
  Rec g92 = Move(2, GCodeBits::G92, 0, 0, 0, "GX");
  BackplotPath& m = b.Walk({Move(1, kG1, 50, 0, 0, "GXYZ"), g92, Move(3, kG1, 10, 0, 0, "X")});
  ASSERT_EQ(m.Data().Path.size(), 3u);
  EXPECT_EQ(m.Data().Path[1].X, 60.0);
  EXPECT_EQ(m.Data().G92Shift[0], 50.0);
}

// With overplot on, the second record list goes on after the first program's M30. Its first point
// carries the OverplotStart mark. The first program's G92 shift of 50 does not carry over, so X10
// and X20 are drawn as they stand.
TEST(ToolpathBuilder, OverplotStartsWithoutTheShiftAndGoesOnAfterTheEnd) {
  Builder b;
  b.request.OverplotOn = true;
  Rec end = UnsetRecord(4);
  end.MCodes = MCodeBits::M30;
  end.Letters = LetterBits::Of('M');
  const std::vector<Rec> second = {Move(1, kG1, 10, 0, 0, "GXYZ"), Move(2, kG1, 20, 0, 0, "X")};
  BackplotPath& m = b.Walk({Move(1, kG1, 50, 0, 0, "GXYZ"), Move(2, GCodeBits::G92, 0, 0, 0, "GX"),
                            Move(3, kG1, 5, 0, 0, "X"), end},
                           &second);
  // The lowest index that carries the OverplotStart mark. It stays at the path size when no point
  // has the mark, which the assertion below catches.
  std::size_t first = m.Data().Path.size();
  for (std::size_t i = 0; i < m.Data().Path.size(); ++i)
    if (m.Data().Path.Values(i).Marks & PathMarkBits::OverplotStart) first = std::min(first, i);
  ASSERT_LT(first, m.Data().Path.size());
  EXPECT_EQ(m.Data().Path[first].X, 10.0);  // no G92 shift from the first program
  EXPECT_EQ(m.Data().Path[first + 1].X, 20.0);

  // Without overplot, M30 ends the walk.
  Builder alone;
  // Without a second list, M30 stops the walk: the X9 move after it never becomes a point.
  BackplotPath& single =
      alone.Walk({Move(1, kG1, 1, 0, 0, "GXYZ"), end, Move(5, kG1, 9, 0, 0, "X")});
  for (const PointValues& p : AllValues(single.Data().Path)) EXPECT_NE(p.X, 9.0);
}

// M2, M02 and M30 each end the walk. The end marker stays at X2, the last move before the end.
TEST(ToolpathBuilder, EitherProgramEndEndsThePath) {
  // Blocks after the end are never run: nothing of them is drawn.
  for (const char* end : {"M2", "M02", "M30"}) {
    SCOPED_TRACE(end);
    Builder b;
    const BackplotPath& m =
        b.Read(std::string("G1 X1. Y0 Z0 F100\nG1 X2.\n") + end + "\nG1 X9.\nG1 Y9.\n");
    for (const PointValues& p : AllValues(m.Data().Path)) {
      EXPECT_NE(p.X, 9.0);
      EXPECT_NE(p.Y, 9.0);
    }
    EXPECT_EQ(EndMarkerOf(m).X, 2.0);
  }
}

// The end marker stands where the tool is left: after an arc at the arc's
// end, not where the arc began. Replay ends there, and whatever reads the
// path's last point takes it from there.
TEST(ToolpathBuilder, TheEndMarkerStandsWhereThePathEnds) {
  // Each row holds a program and where its end marker must stand. In the G92 row the tool is at
  // X50 and the shift becomes 50, so the arc's X10 ends at machine X60. The helix ends at its own
  // Z of -5.
  const struct Row {
    const char* what;
    const char* program;
    double x, y, z;
  } rows[] = {
      {"a G2 arc, then M30", "G0 X40 Y0 Z0\nG2 X50 Y0 I5 J0\nM30\n", 50, 0, 0},
      {"a G3 arc in G18", "G18 G0 X0 Y0 Z10\nG3 X10 Z0 I0 K-10 F100\nM30\n", 10, 0, 0},
      {"a helix", "G0 X10 Y0 Z0\nG3 X0 Y10 Z-5 I-10 J0 F100\nM30\n", 0, 10, -5},
      {"an arc under a G92 shift", "G0 X50 Y0 Z0\nG92 X0 Y0\nG2 X10 Y0 I5 J0 F100\nM30\n", 60, 0,
       0},
      {"an arc, then a block that moves nothing", "G0 X40 Y0 Z0\nG2 X50 Y0 I5 J0 F100\nM5\n", 50, 0,
       0},
      {"an arc, then a straight move", "G0 X40 Y0 Z0\nG2 X50 Y0 I5 J0 F100\nG1 Y7\nM30\n", 50, 7,
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Builder b;
    const BackplotPath& m = b.Read(row.program);
    const PointValues end = EndMarkerOf(m);
    ASSERT_EQ(end.Flags, PF::EndMarker);
    EXPECT_DOUBLE_EQ(end.X, row.x);
    EXPECT_DOUBLE_EQ(end.Y, row.y);
    EXPECT_DOUBLE_EQ(end.Z, row.z);
  }
}

TEST(ToolpathBuilder, UnsetArcCentreStillAdvancesToTheEndMarker) {
  Builder b;
  Rec arc = Move(2, kG2, 10, 0, 0, "GXYI");
  arc.I = DBL_MAX;
  BackplotPath& m = b.Walk({Move(1, kG1, 0, 0, 0, "GXYZ"), arc, Move(3, kG1, 20, 0, 0, "X")});
  ASSERT_EQ(m.Data().Path.size(), 3u);
  ASSERT_EQ(m.Data().StepIndex.size(), static_cast<std::size_t>(m.Data().StepCount) + 2);
  // Entry s is the last point of step s; the arc's step has none.
  const int arcStep = m.Data().Path.Values(0).Step + 1;
  EXPECT_EQ(m.Data().StepIndex[arcStep], m.Data().StepIndex[arcStep - 1]);
  EXPECT_EQ(m.Data().StepIndex[m.Data().Path.Values(1).Step], 1);
  // A replay stepping through every step reaches the end marker.
  int reached = 0;
  // Asking StepEnd for every step up to StepCount + 1 ends on the end marker. A step far past the
  // end gives the same point, and a negative step gives point 0.
  for (int s = 1; s <= m.Data().StepCount + 1; ++s) reached = m.StepEnd(s);
  EXPECT_EQ(m.Data().Path[static_cast<std::size_t>(reached)].Flags, PF::EndMarker);
  EXPECT_EQ(m.StepEnd(m.Data().StepCount + 50), reached);
  EXPECT_EQ(m.StepEnd(-3), 0);
}

// A G2 from X0 to X10 with I5 is a half circle about X5, drawn as 60 points. All 60 share the
// block's step and carry the Arc flag, and the 60th lands on X10. Adding the start point and the
// end marker gives 62 points.
TEST(ToolpathBuilder, ArcBlockPointsShareItsStep) {
  Builder b;
  Rec arc = Move(2, kG2, 10, 0, 0, "GXYIJ");
  arc.I = 5;
  arc.J = 0;
  arc.K = 0;
  BackplotPath& m = b.Walk({Move(1, kG1, 0, 0, 0, "GXYZ"), arc});
  ASSERT_EQ(m.Data().Path.size(), 62u);
  for (std::size_t i = 1; i <= 60; ++i) {
    EXPECT_EQ(m.Data().Path.Values(i).Step, m.Data().Path.Values(1).Step);
    EXPECT_EQ(m.Data().Path[i].Flags & PF::Arc, PF::Arc);
  }
  EXPECT_EQ(m.Data().Path[60].X, 10.0);
  EXPECT_EQ(m.Data().StepIndex[m.Data().Path.Values(1).Step], 60);
}

// With IgnoreRapidsZoom set, a path made only of rapids has no size for zooming. UseExtents(false)
// then gives it the rapids' extents (max X 10, max Z 5) without another build.
TEST(ToolpathBuilder, RapidsLeftOutOfTheZoomNeedNoRebuild) {
  Builder b;
  b.settings.IgnoreRapidsZoom = true;
  BackplotPath& m = b.Walk({Move(1, kG0, 0, 0, 0, "GXYZ"), Move(2, kG0, 10, 10, 5, "XYZ")});
  EXPECT_FALSE(m.Data().PathHasSize);
  m.UseExtents(false);
  EXPECT_TRUE(m.Data().PathHasSize);
  EXPECT_EQ(m.Data().PathMax[0], 10.0);
  EXPECT_EQ(m.Data().PathMax[2], 5.0);
}

// Each reader error bit, set alone, yields its own status text. The arc errors add the record's
// line, 12.
TEST(ToolpathBuilder, EachReaderErrorHasItsText) {
  struct Case {
    std::uint32_t bit;
    const char* text;
  };
  const Case cases[] = {
      {ErrorBits::SubprogramMaxLevel, "Subroutine max level exceeded"},
      {ErrorBits::SubprogramNotFound, "Subroutine not found"},
      {ErrorBits::SubprogramCallsItself, "Subroutine calls itself"},
      {ErrorBits::InvalidLabelCall, "Invalid call of subprogram"},
      {ErrorBits::RadiusFullCircle, "R-word used for 360 degree circle in block 12"},
      {ErrorBits::ZeroRadius, "Zero radius arc in block 12"},
      {ErrorBits::RadiusTooSmall, "Start to end distance greater than radius in block 12"},
      {ErrorBits::TangentToZeroLength, "Arc tangent to zero length line in CT command in block 12"},
  };
  for (const Case& c : cases) {
    Builder b;
    Rec r = Move(12, kG1, 1, 0, 0, "GX");
    r.Errors = c.bit;
    EXPECT_EQ(b.Walk({r}).Data().BuildStatusText, c.text);
  }
}

// The window reads a build's texts beforehand, by BuildTextNumbers(): a text
// a build asks for and the list leaves out would show in English.
TEST(ToolpathBuilder, EveryTextABuildAsksForIsListed) {
  // The numbers the window reads before a build.
  const std::vector<int> listed = BuildTextNumbers();
  std::set<int> asked;
  // Notes each text number a build asks for and answers with an empty string.
  auto record = [&asked](int n) {
    asked.insert(n);
    return std::string();
  };
  for (std::uint32_t bit :
       {ErrorBits::SubprogramMaxLevel, ErrorBits::SubprogramNotFound,
        ErrorBits::SubprogramCallsItself, ErrorBits::InvalidLabelCall, ErrorBits::RadiusFullCircle,
        ErrorBits::ZeroRadius, ErrorBits::RadiusTooSmall, ErrorBits::TangentToZeroLength}) {
    Builder b;
    b.request.Texts = record;
    Rec r = Move(12, kG1, 1, 0, 0, "GX");
    r.Errors = bit;
    b.Walk({r});
  }
  // The tool list: a tool change, and the caret's and the selection's entries.
  Builder b;
  b.request.Texts = record;
  b.caret = 6;
  b.selectionFirst = 1;
  b.selectionLast = 6;
  b.Read("G1 X1. F100.\nT2 M6\nG1 X2.\nG1 X3.\nG1 X4.\nG1 X5.\nG1 X6.\n");
  // Eight error texts plus five list texts: thirteen distinct numbers in all.
  constexpr std::size_t kErrorTexts = 8;
  constexpr std::size_t kListTexts = 5;
  EXPECT_EQ(asked.size(), kErrorTexts + kListTexts);
  for (int n : asked)
    EXPECT_NE(std::find(listed.begin(), listed.end(), n), listed.end()) << "text " << n;
}

// With two error bits on one record, the zero-radius text is the one shown. NoDecimalPoint adds no
// status text; it sets MissingDecimals instead.
TEST(ToolpathBuilder, ErrorsReachTheStatusText) {
  Builder b;
  Rec bad = Move(9, kG1, 1, 0, 0, "GX");
  bad.Errors = ErrorBits::SubprogramMaxLevel | ErrorBits::ZeroRadius;
  Rec noPoint = Move(10, kG1, 2, 0, 0, "X");
  noPoint.Errors = ErrorBits::NoDecimalPoint;
  BackplotPath& m = b.Walk({bad, noPoint});
  EXPECT_EQ(m.Data().BuildStatusText, "Zero radius arc in block 9");
  EXPECT_TRUE(m.Data().MissingDecimals);

  // A Texts callback that answers only one number makes the max-level status its answer. The same
  // model is reused, so MissingDecimals from the previous build must be cleared.
  b.request.Texts = [](int n) { return n == 966 ? std::string("Zu tief") : std::string(); };
  Rec deep = Move(3, kG1, 1, 0, 0, "GX");
  deep.Errors = ErrorBits::SubprogramMaxLevel;
  b.Walk({deep});
  EXPECT_EQ(b.model.Data().BuildStatusText, "Zu tief");
  EXPECT_FALSE(b.model.Data().MissingDecimals);  // cleared by every build
}

// By default, "X20" with no decimal point reads as 20 and sets MissingDecimals. After NumDec is
// set to 3, X20 reads as 20 / 1000 = 0.02.
TEST(ToolpathBuilder, WholeNumbersAreWholeByDefault) {
  // "X20" was drawn at 0.002 with four decimals assumed by default.
  Builder b;
  BackplotPath& m = b.Read("G0 X0 Y0\r\nG1 X20 Y5 F100\r\n");
  ASSERT_GE(m.Data().Path.size(), 3u);
  EXPECT_DOUBLE_EQ(m.Data().Path[1].X, 20.0);
  EXPECT_DOUBLE_EQ(m.Data().Path[1].Y, 5.0);
  EXPECT_TRUE(m.Data().MissingDecimals);
  b.settings.NumDec = 3;
  EXPECT_DOUBLE_EQ(b.Read("G0 X0 Y0\r\nG1 X20 Y5 F100\r\n").Data().Path[1].X, 0.02);
}

// With HideOpskips set, the block-delete block becomes a pen-up point at the previous position
// (X0), flagged BlockDelete. The next move reaches X9 normally, giving four points in all.
TEST(ToolpathBuilder, HiddenOptionalSkipBlocksDoNotMove) {
  Builder b;
  b.request.HideOpskips = true;
  Rec skipped = Move(2, kG1, 5, 0, 0, "X");
  skipped.Letters |= LetterBits::BlockDelete;
  BackplotPath& m = b.Walk({Move(1, kG1, 0, 0, 0, "GXYZ"), skipped, Move(3, kG1, 9, 0, 0, "X")});
  ASSERT_EQ(m.Data().Path.size(), 4u);
  EXPECT_EQ(m.Data().Path[1].Flags & (PF::PenUp | PF::BlockDelete), PF::PenUp | PF::BlockDelete);
  EXPECT_EQ(m.Data().Path[1].X, 0.0);
  EXPECT_EQ(m.Data().Path[2].X, 9.0);

  // Without hiding, the skip block moves to X5, and BlockDelete is its only flag.
  Builder shown;
  BackplotPath& all = shown.Walk({Move(1, kG1, 0, 0, 0, "GXYZ"), skipped});
  EXPECT_EQ(all.Data().Path[1].X, 5.0);
  EXPECT_EQ(all.Data().Path[1].Flags, PF::BlockDelete);
}

// Compensation and mode flags on successive points. G41 marks left. G42 and G40 in one block leave
// no side. G42 marks right and, with Subprogram set on its record, also Subprogram. G91 adds
// Incremental while right is kept. G0 with G90 marks Rapid while right is still kept.
TEST(ToolpathBuilder, ModalStatesMarkThePoints) {
  Builder b;
  std::vector<Rec> recs = {Move(1, kG1, 0, 0, 0, "GXYZ"),
                           Move(2, kG1 | GCodeBits::G41, 1, 0, 0, "GX"),
                           Move(3, kG1 | GCodeBits::G42 | GCodeBits::G40, 2, 0, 0, "GX"),
                           Move(4, kG1 | GCodeBits::G42, 3, 0, 0, "GX"),
                           Move(5, kG1 | GCodeBits::G91, 4, 0, 0, "GX"),
                           Move(6, kG0 | GCodeBits::G90, 5, 0, 0, "GX")};
  // A nonzero Subprogram on this record marks its point as Subprogram.
  recs[3].Subprogram = 7;
  BackplotPath& m = b.Walk(recs);
  EXPECT_EQ(m.Data().Path[1].Flags, PF::CompensationLeft);
  EXPECT_EQ(m.Data().Path[2].Flags, 0u);
  EXPECT_EQ(m.Data().Path[3].Flags, PF::CompensationRight | PF::Subprogram);
  EXPECT_EQ(m.Data().Path[4].Flags, PF::CompensationRight | PF::Incremental);
  EXPECT_EQ(m.Data().Path[5].Flags, PF::CompensationRight | PF::Rapid);
}

// A G28 block adds one point, marked ReferenceReturn.
TEST(ToolpathBuilder, ReferenceReturnIsDrawn) {
  Builder b;
  BackplotPath& m = b.Walk({Move(1, kG1, 5, 5, 5, "GXYZ"), Move(2, GCodeBits::G28, 5, 5, 5, "GZ")});
  ASSERT_EQ(m.Data().Path.size(), 3u);
  EXPECT_EQ(m.Data().Path.Values(1).Marks, PathMarkBits::ReferenceReturn);
}

// The offset for table slot 2 is "G54,100,0,-10". The G54 block adds a pen-up point flagged
// FixtureOffset with index 2, still at X0 Z0. X1 then lands at 100 + 1 = 101, and that move
// carries no flags.
TEST(ToolpathBuilder, FixtureCommandMovesLaterPoints) {
  Builder b;
  b.settings.OffStrg[2] = "G54,100,0,-10";
  BackplotPath& m = b.Read("G1 X0 Y0 Z0\r\nG54\r\nG1 X1.\r\n");
  ASSERT_EQ(m.Data().Path.size(), 4u);
  EXPECT_EQ(m.Data().Path[1].Flags, PF::PenUp | PF::FixtureOffset | (2u << PF::FixtureIndexShift));
  EXPECT_EQ(m.Data().Path[1].X, 0.0);  // the fixture's own point: the tool has not moved
  EXPECT_EQ(m.Data().Path[1].Z, 0.0);
  EXPECT_EQ(m.Data().Path[2].X, 101.0);
  // Z, not given, keeps its machine position: the offset moves the origin.
  EXPECT_EQ(m.Data().Path[2].Z, 0.0);
  EXPECT_EQ(m.Data().Path[2].Flags, 0u);

  // All offsets zero: no table, no fixture marks.
  Builder plain;
  BackplotPath& p = plain.Read("G1 X0 Y0 Z0\r\nG54\r\nG1 X1.\r\n");
  EXPECT_EQ(CountFlags(p.Data().Path, PF::FixtureOffset), 0);
  EXPECT_EQ(p.Data().Path[1].X, 1.0);
}

// An APT CL file's ORIGIN/ FIXTURE moves its points by the fixture's offset,
// as a G-code G55 does.
TEST(ToolpathBuilder, AptFixtureMovesLaterPointsAsG55Does) {
  // APT's ORIGIN/ FIXTURE, 55 with slot 3 filled gives as many points as G55 does. The last point
  // before the end marker lands at X 0 + 1 + 100 = 101 and Z 0 - 10 = -10.
  Builder apt;
  apt.settings.OffStrg[3] = "G55,100,0,-10";
  BackplotPath& a = apt.Read("GOTO/0,0,0\r\nORIGIN/ FIXTURE, 55\r\nGOTO/1,0,0\r\n", FileTypeAptCl);
  Builder gcode;
  gcode.settings.OffStrg[3] = "G55,100,0,-10";
  BackplotPath& g = gcode.Read("G1 X0 Y0 Z0\r\nG55\r\nG1 X1. Y0 Z0\r\n");
  ASSERT_EQ(a.Data().Path.size(), g.Data().Path.size());
  const auto& last = a.Data().Path[a.Data().Path.size() - 2];
  EXPECT_EQ(last.X, 101.0);
  EXPECT_EQ(last.Z, -10.0);
  EXPECT_EQ(last.X, g.Data().Path[g.Data().Path.size() - 2].X);
}

// In wire view, U and V are the upper guide's offsets from X and Y, and W is EDMZ (30). Both the
// UV move and the plain X move after it carry the Wire mark with U = X + 1 and V = Y + 2. The
// upper guide's height, 30, sets the path's highest Z.
TEST(ToolpathBuilder, WireViewCarriesTheUpperGuide) {
  Builder b;
  b.request.EDMMode = true;
  b.settings.EDMZ = 30.0;
  Rec move = Move(2, kG1, 10, 5, 0, "GXYUV");
  move.U = 1;
  move.V = 2;
  BackplotPath& m = b.Walk({Move(1, kG1, 0, 0, 0, "GXYZ"), move, Move(3, kG1, 20, 5, 0, "X")});
  EXPECT_TRUE(m.Data().UVSeen);
  for (std::size_t i = 1; i <= 2; ++i) {
    EXPECT_EQ(m.Data().Path.Values(i).Marks, PathMarkBits::Wire);
    EXPECT_EQ(m.Data().Path.Values(i).U, m.Data().Path[i].X + 1.0);
    EXPECT_EQ(m.Data().Path.Values(i).V, m.Data().Path[i].Y + 2.0);
    EXPECT_EQ(m.Data().Path.Values(i).W, 30.0);
  }
  EXPECT_EQ(m.Data().PathMax[2], 30.0);
}

TEST(ToolpathBuilder, RecordMarksReachThePoint) {
  const Rec start = Move(1, kG1, 0, 0, 0, "GXYZ");
  {  // APT CL: the tool-axis vector travels with the point.
    Builder b;
    b.context.SetFileType(FileTypeAptCl);
    Rec r = Move(2, kG1, 5, 0, 0, "GX");
    // In an APT CL file U, V and W are the tool axis, here (0, 0.6, 0.8), and the point carries
    // the ToolAxis mark.
    r.U = 0, r.V = 0.6, r.W = 0.8;
    const PointValues p = b.Walk({start, r}).Data().Path.Values(1);
    EXPECT_EQ(p.Marks, PathMarkBits::ToolAxis);
    EXPECT_EQ(p.V, 0.6);
    EXPECT_EQ(p.W, 0.8);
  }
  {  // The same record of a G-code program has no tool axis.
    Builder b;
    Rec r = Move(2, kG1, 5, 0, 0, "GX");
    r.U = 0, r.V = 0.6, r.W = 0.8;
    const PointValues p = b.Walk({start, r}).Data().Path.Values(1);
    EXPECT_EQ(p.Marks, 0u);
    // In G-code the same words are not kept: the point has no mark, and U reads as DBL_MAX.
    EXPECT_EQ(p.U, DBL_MAX);
  }
  {  // Conversational marks: emphasis and cycle point.
    Builder b;
    Rec emphasised = Move(2, kG1, 5, 0, 0, "X");
    // A conversational approach move is drawn with emphasis and no flags. A conversational cycle
    // call gets the CyclePoint flag and no emphasis.
    emphasised.ContentFlags = ContentFlagBits::Conversational | ContentFlagBits::ConvApproachMove;
    Rec hole = Move(3, kG1, 6, 0, 0, "X");
    hole.ContentFlags = ContentFlagBits::Conversational | ContentFlagBits::ConvCycleCall;
    BackplotPath& m = b.Walk({start, emphasised, hole});
    EXPECT_EQ(m.Data().Path.Values(1).Emphasis, kEmphasised);
    EXPECT_EQ(m.Data().Path[1].Flags, 0u);
    EXPECT_EQ(m.Data().Path.Values(2).Emphasis, 0u);
    EXPECT_EQ(m.Data().Path[2].Flags, PF::CyclePoint);
  }
  {  // A U word alone moves the tool in the mill view, not in the wire view.
    // A block with only a U word moves the tool in the mill view, giving three points. In the wire
    // view U is a guide offset, so only the start and the end marker remain.
    Rec u = UnsetRecord(2);
    u.Letters = LetterBits::Of('U');
    u.X = 3, u.Y = 0, u.Z = 0;
    u.U = 3;
    Builder mill;
    EXPECT_EQ(mill.Walk({start, u}).Data().Path.size(), 3u);
    Builder wire;
    wire.request.EDMMode = true;
    EXPECT_EQ(wire.Walk({start, u}).Data().Path.size(), 2u);
  }
}

TEST(ToolpathBuilder, CursorEntriesOfTheToolList) {
  std::string text;
  // Ten straight moves, one per line: line n goes to X = n.
  for (int i = 1; i <= 10; ++i) text += "G1 X" + std::to_string(i) + ". Y0 Z0\r\n";
  // The program line of a given point index.
  const auto lineAt = [](const BackplotPath& m, int point) {
    return m.Data().Path.Values(static_cast<std::size_t>(point)).Line;
  };
  Builder b;
  b.caret = 6;
  BackplotPath& m = b.Read(text);
  ASSERT_EQ(m.Data().ToolList.size(), 3u);
  EXPECT_EQ(m.Data().ToolList[1].Text, "Stop at cursor");
  EXPECT_EQ(m.Data().ToolList[1].FirstPoint, 0);
  EXPECT_EQ(m.Data().ToolList[1].Line, 6);
  EXPECT_EQ(lineAt(m, m.StepEnd(m.Data().ToolList[1].EndStep)), 6);
  EXPECT_EQ(m.Data().ToolList[2].Text, "Start at cursor");
  EXPECT_EQ(lineAt(m, m.Data().ToolList[2].FirstPoint), 6);
  EXPECT_EQ(m.Data().ToolList[2].EndStep, 0);

  // A selection: its last line is where the caret stands.
  Builder s;
  s.caret = 8;
  s.selectionFirst = 2;
  s.selectionLast = 8;
  BackplotPath& sel = s.Read(text);
  ASSERT_EQ(sel.Data().ToolList.size(), 4u);
  EXPECT_EQ(sel.Data().ToolList[3].Text, "Show selected");
  EXPECT_EQ(sel.Data().ToolList[3].Line, 8);
  EXPECT_EQ(lineAt(sel, sel.Data().ToolList[3].FirstPoint), 2);
  EXPECT_EQ(lineAt(sel, sel.StepEnd(sel.Data().ToolList[3].EndStep)), 8);

  // The caret in the first three steps: no "Stop at cursor".
  Builder early;
  early.caret = 2;
  BackplotPath& e = early.Read(text);
  ASSERT_EQ(e.Data().ToolList.size(), 2u);
  EXPECT_EQ(e.Data().ToolList[1].Text, "Start at cursor");
}

TEST(ToolpathBuilder, LongBuildReportsItsProgress) {
  std::string text;
  // Twenty thousand lines, so the build reports progress several times.
  for (int i = 0; i < 20000; ++i) text += "G1 X" + std::to_string(i % 100) + ". Y1.\r\n";
  Builder b;
  std::vector<int> reports;
  b.request.Progress = [&](int percent) { reports.push_back(percent); };
  b.Read(text);
  // At least four reports, never falling. The first is below 50 and the last is at least 99.
  ASSERT_GE(reports.size(), 4u);
  for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i], reports[i - 1]);
  EXPECT_LT(reports.front(), 50);
  EXPECT_GE(reports.back(), 99);
}

// The virtual size of this process in bytes.
std::size_t VirtualSize() {
  // VmSize is given in kB, so the number after "VmSize:" is multiplied by 1024. The result is 0
  // when the line is not found.
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// Builds `text` with little room left; exits 0 when the build gave up cleanly.
[[noreturn]] void BuildWithLittleMemory(const std::string& text) {
  Builder b;
  // The address-space limit is the current size plus 16 << 20 bytes (16 MiB). This leaves far too
  // little room for the 400,000-move path.
  const rlimit limit{VirtualSize() + (16u << 20), RLIM_INFINITY};
  setrlimit(RLIMIT_AS, &limit);
  BackplotPath& m = b.Read(text);
  // A build that ran out of room must leave only the end marker and say so in the status. StepEnd
  // must still answer, giving 0.
  const bool ok = m.Data().Path.size() == 1 && m.Data().Path[0].Flags == PF::EndMarker &&
                  m.Data().BuildStatusText == kOutOfMemoryText && m.StepEnd(5) == 0;
  // _Exit ends the child at once, without running atexit handlers or static destructors under the
  // tight limit. The exit code alone carries the result.
  std::_Exit(ok ? 0 : 1);
}

// EXPECT_EXIT runs the build in a child process, so the memory limit never reaches the other
// tests.
TEST(ToolpathBuilderDeathTest, OutOfMemoryGivesAnEmptyPathAndSaysSo) {
#if defined(__SANITIZE_ADDRESS__)
  // The address checker's allocator reports running out instead of
  // throwing, and its report itself needs room the limit leaves none of.
  GTEST_SKIP() << "no std::bad_alloc under the address checker";
#endif
  // Straight moves of a point and a block each: far more path than the room
  // left (arcs would cost little: their inner points are not kept).
  constexpr int kMoves = 400000;
  std::string text;
  // X cycles through 100 values and Y through 7, so each move differs from the one before it and
  // each one adds a point.
  for (int line = 0; line < kMoves; ++line)
    text += "G1 X" + std::to_string(line % 100) + " Y" + std::to_string(line % 7) + "\n";
  EXPECT_EXIT(BuildWithLittleMemory(text), ::testing::ExitedWithCode(0), "");
}

// ReaderOptionWord turns the start conditions, arc override and cycle boxes, together with the
// lathe and EDM view, into the reader's option bits.
TEST(ReaderOptions, WordFromSettingsAndView) {
  namespace RO = ReaderOptionBits;
  struct Case {
    const char* name;
    std::int32_t startCond;
    std::int32_t arc;
    std::int32_t cyclemap;
    bool lathe, edm;
    ReaderOptions want;
  };
  const BackplotSettings d;
  // A mill's G73, G74 and G76 are read as drilling cycles whatever the
  // cycle boxes say (they choose which are drawn as holes).
  constexpr ReaderOptions kCycles = RO::MillDrillingCycles;
  // One row per setting mix with the word it must give. A lathe does not get the mill's
  // drilling-cycle bit. The lathe's G90/G91 start condition drops DiameterX and IgnoreG91.
  const Case cases[] = {
      {"mill defaults", d.StartCond, 0, d.Cyclemap, false, false, kCycles | RO::IncrementalUVW},
      {"lathe defaults", d.StartCond, 0, d.Cyclemap, true, false,
       RO::DiameterX | RO::IgnoreG91 | RO::IncrementalUVW | RO::Lathe},
      {"lathe G90/G91", StartCondBits::LatheG90G91, 0, 0, true, false,
       RO::IncrementalUVW | RO::Lathe},
      {"wire", 0, ArcAbsolute, (1 << 4) | (1 << 6), false, true, RO::ArcCentreAbsolute | kCycles},
      {"machine bits",
       StartCondBits::Incremental | StartCondBits::NonModalIJK | StartCondBits::M98ToNWord,
       ArcRelativeInverse, 0, false, false,
       RO::StartIncremental | RO::NonModalIJK | 0x2000 | RO::NWordLabels |
           RO::ArcCentreRelativeInverse | RO::IncrementalUVW | kCycles},
      {"relative", 0, ArcRelativeToStart, 0, false, false,
       RO::ArcCentreRelative | RO::IncrementalUVW | kCycles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackplotSettings s;
    s.StartCond = c.startCond;
    s.ArcOverride = c.arc;
    s.Cyclemap = c.cyclemap;
    EXPECT_EQ(BackplotPath::ReaderOptionWord(s, c.lathe, c.edm), c.want);
  }
}

}  // namespace
}  // namespace corvelle::backplot

namespace corvelle::backplot {
namespace {

// The cases where the path now follows the reader's reading of the block.
TEST(ToolpathBuilder, ReadsBlocksAsTheReaderDoes) {
  {
    // Two G92 blocks without a move between: the tool stays where it is.
    Builder b;
    // Two G92 blocks in a row leave the tool at machine X50, and the second (X5) sets the shift.
    // G1 X15 then lands at 50 + (15 - 5) = 60.
    BackplotPath& m = b.Read("G0 X50. Y0 Z0\r\nG92 X0\r\nG92 X5.\r\nG1 X15. F100.\r\nG1 Y1.\r\n");
    EXPECT_DOUBLE_EQ(m.Data().Path[m.Data().StepIndex[3]].X, 60.0);
  }
  {
    // A drilling cycle started while G2 is in force drills holes, it does
    // not sweep arcs about a centre it never had.
    Builder b;
    BackplotPath& m = b.Read(
        "G0 X0 Y0 Z10.\r\nG2 X10. Y0 I5. J0 F100.\r\nG81 X20. Y0 Z-3. R2.\r\nX30.\r\nG80\r\n");
    int bottoms = 0;
    for (const PointValues& p : AllValues(m.Data().Path)) {
      if (p.Line >= 3) {
        EXPECT_FALSE(p.Flags & PF::Arc) << p.Line;
      }
      if ((p.Flags & PF::CycleMove) && p.Z == -3.0) ++bottoms;
    }
    EXPECT_EQ(bottoms, 2);
  }
  {
    // G42 after G41 replaces it: one side at a time.
    Builder b;
    // G41, then G42, then G40: each step's last point carries at most one side, and after G40
    // none.
    BackplotPath& m = b.Read("G0 X0 Y0\r\nG41 G1 X10. F100.\r\nG42 X20.\r\nG40 X30.\r\n");
    const std::uint32_t sides = PF::CompensationLeft | PF::CompensationRight;
    EXPECT_EQ(m.Data().Path[m.Data().StepIndex[2]].Flags & sides, PF::CompensationLeft);
    EXPECT_EQ(m.Data().Path[m.Data().StepIndex[3]].Flags & sides, PF::CompensationRight);
    EXPECT_EQ(m.Data().Path[m.Data().StepIndex[4]].Flags & sides, 0u);
  }
  {
    // Offset data beside a motion code moves nothing.
    Builder b;
    // G10 beside G1 X50 Y50 is offset data, not a move, so no point ever reaches X50.
    BackplotPath& m = b.Read("G0 X1. Y1.\r\nG10 G1 X50. Y50.\r\nG1 X2. F100.\r\n");
    for (const PointValues& p : AllValues(m.Data().Path)) EXPECT_LT(p.X, 50.0);
  }
}

}  // namespace
}  // namespace corvelle::backplot
