// The machining-time estimate: totals, page texts and error handling over
// small programs read by the real G-code reader.
#include "analysis/time_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis_pass.h"
#include "analysis_test_support.h"
#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/conv_reader.h"
#include "tests/support/rs274_canon.h"

namespace corvelle::analysis {
namespace {

using testing::kLatheOptions;
using testing::kMillOptions;
using testing::Program;
using testing::Records;

constexpr double kMinutesTolerance = 1e-9;
constexpr double kTwoPiR10 = 2.0 * 10.0 * kEstimatePi;  // full circle of radius 10

struct EstimateRun {
  std::vector<CorvelleExportRecMemory> records;
  EstimateResult result;
};

// The rapid rate the worked examples below are stated in.
constexpr const char* kRapid100 = "100";
EstimateInput AtRapid100() {
  EstimateInput in;
  in.Settings.RapidUpm = in.Settings.RapidUpmLathe = kRapid100;
  return in;
}

EstimateRun Estimate(const std::string& text, bool lathe = false, EstimateInput in = AtRapid100()) {
  EstimateRun run;
  run.records = Records(text, lathe ? kLatheOptions : kMillOptions);
  in.Records = run.records;
  in.Lathe = lathe;
  run.result = EstimateTime(in);
  return run;
}

TEST(SegmentLength, MeasuresOverTheAxesSetAtBothEnds) {
  const double u = UnsetValue;
  struct Case {
    const char* what;
    SegmentPoints p;
    double expected;
  } cases[] = {
      {"all axes set", {0, 0, 0, 3, 4, 12}, 13.0},
      {"lathe: Y never set", {10, u, 5, 10, u, 0}, 5.0},
      {"Y set at one end only", {0, u, 0, 3, 7, 4}, 5.0},
      {"nothing set", {u, u, u, u, u, u}, 0.0},
      {"overflowing difference", {-1e308, 0, 0, 1e308, 0, 0}, 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SegmentLength(c.p), c.expected) << c.what;
}

TEST(CannedCycleTime, FeedInRapidOutDoubledForPeckingCycles) {
  CorvelleExportRecMemory r;
  r.Feed = 10.0;
  r.Speed = 500.0;
  r.CycleZ = -1.0;
  constexpr double kInitialLevel = 0.0, kRapid = 100.0;
  EXPECT_NEAR(CannedCycleTime(r, kRapid, kInitialLevel, true, false), 0.11, kMinutesTolerance);
  EXPECT_NEAR(CannedCycleTime(r, kRapid, kInitialLevel, false, false), 0.22, kMinutesTolerance);
  // Per revolution the feed is F x S.
  EXPECT_NEAR(CannedCycleTime(r, kRapid, kInitialLevel, true, true), 1.0 / 5000.0 + 0.01,
              kMinutesTolerance);
  EXPECT_EQ(CannedCycleTime(r, 0.0, kInitialLevel, true, false), kCycleRapidFailed);
  r.Feed = 0.0;
  EXPECT_EQ(CannedCycleTime(r, kRapid, kInitialLevel, true, false), kCycleFeedFailed);
  r.Feed = UnsetValue;
  EXPECT_EQ(CannedCycleTime(r, kRapid, kInitialLevel, true, false), kCycleFeedFailed);
  r.Feed = 10.0;
  r.Speed = UnsetValue;
  EXPECT_EQ(CannedCycleTime(r, kRapid, kInitialLevel, true, true), kCycleFeedFailed);
}

TEST(EstimateTime, DrillingCyclesAddTheirHoles) {
  struct Case {
    const char* cycleBlock;
    double minutes;
  } cases[] = {
      {"G81 X0 Y0 Z0 R0.5 F10", 0.11},
      {"G82 X0 Y0 Z0 R0.5 P1 F10", 0.11},
      {"G83 X0 Y0 Z0 R0.5 Q0.2 F10", 0.22},
      {"G0 G81 X0 Y0 Z0 R0.5 F10", 0.0},  // the G0 ends the cycle in its own block
  };
  for (const Case& c : cases) {
    const EstimateRun run = Estimate(Program({"G0 X0 Y0 Z1", c.cycleBlock, "G80"}));
    EXPECT_NEAR(run.result.Totals.CycleTime, c.minutes, kMinutesTolerance) << c.cycleBlock;
    EXPECT_EQ(run.result.Errors, 0u) << c.cycleBlock;
  }
}

TEST(EstimateTime, EveryHoleOfACycleCounts) {
  const EstimateRun run =
      Estimate(Program({"G0 X0 Y0 Z1", "G81 X0 Y0 Z0 R0.5 F10", "X5", "X10", "G80", "G0 X0 Y0"}));
  EXPECT_NEAR(run.result.Totals.CycleTime, 3 * 0.11, kMinutesTolerance);
}

// A cycle started while G2 is in force drills its holes (reached at rapid):
// the arc mode is no way to a hole.
TEST(EstimateTime, ACycleStartedInAnArcModeDrillsItsHoles) {
  const EstimateRun run = Estimate(
      Program({"G0 X0 Y0 Z1", "G2 X10 Y0 I5 J0 F10", "G81 X20 Y0 Z0 R0.5 F10", "X30", "G80"}));
  EXPECT_NEAR(run.result.Totals.CycleTime, 2 * 0.11, kMinutesTolerance);
  EXPECT_NEAR(run.result.Totals.ArcDistance, 5 * kEstimatePi, 1e-9);  // the half circle only
  EXPECT_NEAR(run.result.Totals.RapidDistance, 20.0, 1e-9);           // X10 to X20 to X30
  EXPECT_EQ(run.result.Errors, 0u);
}

// Records resolved by the modal walker: a block of I/J/K words alone before
// any motion mode moves nothing; a G10 beside G1 moves nothing but leaves G1
// in force.
TEST(EstimateTime, TheWalkersMotionRuleDecidesWhatMoves) {
  struct Case {
    const char* what;
    std::string program;
    double feedDistance;
  } cases[] = {
      {"I and J words before any motion mode", Program({"X0 Y0", "I5 J5", "G1 X10 F10"}), 10.0},
      // G54 in force moves 50 over on both axes: the tool goes from the
      // old origin to X10 in the new one, 60 in X.
      {"G10 beside G1", Program({"G0 X0 Y0", "G10 G1 L2 P1 X50 Y50", "X10 F10"}), 60.0},
      {"plain feed", Program({"G0 X0 Y0", "G1 X10 F10", "Y10"}), 20.0},
  };
  for (const Case& c : cases) {
    const EstimateRun run = Estimate(c.program);
    EXPECT_NEAR(run.result.Totals.LinearDistance, c.feedDistance, 1e-9) << c.what;
  }
}

TEST(EstimateTime, DwellGoesToCycleTimeOnAMillAndLinearTimeOnALathe) {
  const std::string text = Program({"G4 P2.5"});
  constexpr double kDwellMinutes = 2.5 / 60.0;
  const EstimateRun mill = Estimate(text, false);
  EXPECT_NEAR(mill.result.Totals.CycleTime, kDwellMinutes, kMinutesTolerance);
  EXPECT_EQ(mill.result.Totals.LinearTime, 0.0);
  const EstimateRun lathe = Estimate(text, true);
  EXPECT_NEAR(lathe.result.Totals.LinearTime, kDwellMinutes, kMinutesTolerance);
  EXPECT_EQ(lathe.result.Totals.CycleTime, 0.0);
}

// One reading of a dwell everywhere: with a decimal point seconds, without
// one milliseconds, and the APT CL and conversational dwells in seconds. The
// same two seconds from every language.
TEST(EstimateTime, EveryDwellIsReadTheSameWay) {
  constexpr double kTwoSecondsInMinutes = 2.0 / 60.0;
  EXPECT_NEAR(Estimate(Program({"G4 P2000"})).result.Totals.CycleTime, kTwoSecondsInMinutes,
              kMinutesTolerance);
  EXPECT_NEAR(Estimate(Program({"G4 P2."})).result.Totals.CycleTime, kTwoSecondsInMinutes,
              kMinutesTolerance);
  EXPECT_NEAR(Estimate(Program({"G4 P3"})).result.Totals.CycleTime, 0.003 / 60.0,
              kMinutesTolerance);
  const struct {
    int FileType;
    const char* Text;
  } others[] = {{FileTypeAptCl, "DELAY/2\r\nFINI\r\n"},
                {FileTypeConversational, "CYCL DEF 9.0 DWELL TIME\r\nCYCL DEF 9.1 DWELL 2\r\n"}};
  for (const auto& other : others) {
    SCOPED_TRACE(other.Text);
    std::vector<CorvelleExportRecMemory> records;
    NcContext context;
    context.SetFileType(other.FileType);
    if (other.FileType == FileTypeAptCl)
      ReadAptClProgram(other.Text, context, AptReaderOptions{}, records);
    else
      ReadConversationalProgram(other.Text, context, ConversationalReadOptions{}, records);
    EstimateInput in;
    in.Records = records;
    EXPECT_NEAR(EstimateTime(in).Totals.CycleTime, kTwoSecondsInMinutes, kMinutesTolerance);
  }
}

TEST(EstimateTime, ToolChangesAtTheirAverageTime) {
  EstimateInput in = AtRapid100();
  in.ToolChanges = 3;
  in.Settings.TCTime = "10";
  const EstimateRun run = Estimate(Program({"G0 X0 Y0 Z0"}), false, in);
  EXPECT_NEAR(run.result.Totals.ToolChangeTime, 0.5, kMinutesTolerance);
  EXPECT_EQ(run.result.Labels.lblTCOut, "3 Tool Change(s)");
  EXPECT_EQ(run.result.Labels.lblTCOutDescLathe, "3 Tool Change(s)");
  EXPECT_EQ(run.result.Labels.lblTCTimeOut, "0.5");
  EXPECT_EQ(run.result.Labels.lblTotalTimeOut, "    0.500 (30.0 sec)");
}

// A tool change is one per block: a block that becomes several records,
// each carrying its change (M6, or the change word's block flag), is timed
// once; two blocks in a row are two changes.
TEST(EstimateTime, ABlockOfSeveralRecordsChangesTheToolOnce) {
  const auto change = [](int line, std::uint32_t m, std::uint32_t flags) {
    CorvelleExportRecMemory r = testing::Records("G0 X0", kMillOptions).front();
    r.Line = line;
    r.MCodes = m;
    r.BlockFlags |= flags;
    return r;
  };
  const struct {
    const char* Name;
    TimedToolChanges Count;
    std::uint32_t M;
    std::uint32_t Flags;
  } modes[] = {
      {"M6 blocks", TimedToolChanges::M6Blocks, MCodeBits::M6, 0},
      {"change-word blocks", TimedToolChanges::ChangeWordBlocks, 0, BlockFlagBits::ToolChange}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.Name);
    const struct {
      std::vector<int> Lines;  // the line of each record carrying the change
      int Changes;
    } cases[] = {{{2, 2, 2}, 1}, {{2, 3}, 2}, {{2, 2, 3, 3}, 2}};
    for (const auto& c : cases) {
      std::vector<CorvelleExportRecMemory> records;
      for (const int line : c.Lines) records.push_back(change(line, mode.M, mode.Flags));
      EstimateInput in = AtRapid100();
      in.CountToolChanges = mode.Count;
      in.Settings.TCTime = "60";
      in.Records = records;
      EXPECT_EQ(EstimateTime(in).Labels.lblTCOut, std::to_string(c.Changes) + " Tool Change(s)");
    }
  }
}

TEST(EstimateTime, TheKindReadsItsOwnPage) {
  EstimateInput in = AtRapid100();
  in.ToolChanges = 1;
  in.Settings.TCTime = "60";
  in.Settings.TCTimeLathe = "30";
  EXPECT_NEAR(Estimate(Program({"G4 P0"}), false, in).result.Totals.ToolChangeTime, 1.0, 1e-12);
  EXPECT_NEAR(Estimate(Program({"G4 P0"}), true, in).result.Totals.ToolChangeTime, 0.5, 1e-12);
  // The Recalc buttons choose the kind whatever the program is.
  in.RecalcMode = RecalcLathe;
  const EstimateRun forced = Estimate(Program({"G4 P0"}), false, in);
  EXPECT_TRUE(forced.result.LatheEstimate);
  EXPECT_NEAR(forced.result.Totals.ToolChangeTime, 0.5, 1e-12);
}

TEST(EstimateTime, RapidAndStraightMovesFromTheFirstPoint) {
  // The first move only sets the start point; a rapid at 100 per minute.
  const EstimateRun run = Estimate(Program({"G0 X1 Y1 Z1", "X2", "G1 X2 Y5 Z1 F6", "X5 Y9"}));
  const EstimateTotals& t = run.result.Totals;
  EXPECT_DOUBLE_EQ(t.RapidDistance, 1.0);
  EXPECT_NEAR(t.RapidTime, 0.01, kMinutesTolerance);
  EXPECT_DOUBLE_EQ(t.LinearDistance, 4.0 + 5.0);
  EXPECT_NEAR(t.LinearTime, 9.0 / 6.0, kMinutesTolerance);
  EXPECT_EQ(run.result.Labels.lblLinearDistOut, "    9.000");
  EXPECT_EQ(run.result.Labels.lblLinearTimeOut, "      1.5");
  EXPECT_EQ(run.result.Labels.lblRapidTimeOutLathe, "    0.010");
  EXPECT_EQ(run.result.Errors, 0u);
  EXPECT_EQ(*run.result.TimeError, "");
}

TEST(EstimateTime, FeedPerRevolutionOnAMill) {
  const EstimateRun run = Estimate(Program({"G0 X0 Y0 Z0", "G95 G1 X10 F0.1 S500"}));
  EXPECT_NEAR(run.result.Totals.LinearTime, 10.0 / (0.1 * 500.0), kMinutesTolerance);
}

TEST(EstimateTime, FullCircleAndSweepsOfEachDirection) {
  const double r = 10.0;
  auto at = [r](double degrees, char axis) {
    const double rad = degrees * 3.14159265358979323846 / 180.0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", axis == 'a' ? r * std::cos(rad) : r * std::sin(rad));
    return std::string(buf);
  };
  struct Case {
    const char* what;
    const char* plane;
    const char* mode;
    double sweep;
  } cases[] = {
      {"G2 from 10 to 350 degrees", "G17", "G2", 20.0},
      {"G3 from 10 to 350 degrees", "G17", "G3", 340.0},
      {"G2 in plane 18 turns the other way", "G18", "G2", 340.0},
      {"G3 in plane 18 turns the other way", "G18", "G3", 20.0},
  };
  for (const Case& c : cases) {
    const bool xz = std::string(c.plane) == "G18";
    const std::string second = xz ? "Z" : "Y";
    const std::string centre = xz ? "K" : "J";
    const std::string start =
        "G0 X" + at(10, 'a') + " " + second + at(10, 'b') + (xz ? " Y0" : " Z0");
    // Centre at the origin, relative to the start point.
    const std::string arc = std::string(c.plane) + " " + c.mode + " X" + at(350, 'a') + " " +
                            second + at(350, 'b') + " I-" + at(10, 'a') + " " + centre + "-" +
                            at(10, 'b') + " F100";
    const EstimateRun run = Estimate(Program({start, arc}));
    EXPECT_NEAR(run.result.Totals.ArcDistance, kTwoPiR10 * c.sweep / 360.0, 1e-4) << c.what;
  }

  const EstimateRun full = Estimate(Program({"G0 X10 Y0 Z0", "G2 X10 Y0 I-10 J0 F100"}));
  EXPECT_NEAR(full.result.Totals.ArcDistance, kTwoPiR10, 1e-9);
  EXPECT_EQ(full.result.Labels.lblArcDistOut, "   62.832");
  EXPECT_EQ(full.result.Labels.lblArcDistOutLathe, "   62.832");
  EXPECT_NEAR(full.result.Totals.ArcTime, kTwoPiR10 / 100.0, kMinutesTolerance);
}

// A circle of radius 7.5 written with its end point, the tool 5e-6 off it
// (sums of increments): the whole circle is timed, either way round.
TEST(EstimateTime, ACircleWhoseEndMeetsItsStartIsTimedWhole) {
  for (const char* circle : {"G2 X0 Y0 I7.5 J0 F100", "G3 X0 Y0 I7.5 J0 F100"}) {
    for (const char* start : {"G0 X0 Y0.000005 Z0", "G0 X0 Y-0.000005 Z0"}) {
      const EstimateRun run = Estimate(Program({start, circle}));
      EXPECT_NEAR(run.result.Totals.ArcDistance, 2.0 * kEstimatePi * 7.5, 1e-3)
          << start << " " << circle;
    }
  }
}

// The half turn of radius 5 before two calls of a body that cuts a half
// turn of radius 5 under G90.1: three half turns, not a 40 mm radius arc.
// Read as the analysis reads, the program's centre reading guessed.
TEST(EstimateTime, AnArcBeforeCallsOfAG90_1BodyKeepsItsCentre) {
  const std::string text =
      Program({"G21 G17 G90 G0 X40 Y0 Z0 F100", "G3 X40 Y10 I0 J5", "M98 P100 L2", "M30", "O100",
               "G0 X60 Y0", "G90.1 G2 X70 Y0 I65 J0", "G91.1", "M99"});
  const std::vector<CorvelleExportRecMemory> records =
      Records(text, AnalysisReaderOptions(false, false));
  EstimateInput in = AtRapid100();
  in.Records = records;
  EXPECT_NEAR(EstimateTime(in).Totals.ArcDistance, 3.0 * kEstimatePi * 5.0, 1e-6);
}

TEST(EstimateTime, HelixIsTimedByItsTrueLength) {
  // A thread-milling turn: the depth adds to the length in the plane, in
  // every plane, whichever axis is the third.
  constexpr double kLead = 1.5;
  const double length = std::hypot(kTwoPiR10, kLead);
  struct Case {
    const char* what;
    std::string program;
  } const cases[] = {
      {"G17, Z", Program({"G17 G0 X10 Y0 Z0", "G3 X10 Y0 Z-1.5 I-10 J0 F100"})},
      {"G18, Y", Program({"G18 G0 X10 Y0 Z0", "G3 X10 Y1.5 Z0 I-10 K0 F100"})},
      {"G19, X", Program({"G19 G0 X0 Y10 Z0", "G3 X-1.5 Y10 Z0 J-10 K0 F100"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EstimateRun run = Estimate(c.program);
    EXPECT_NEAR(run.result.Totals.ArcDistance, length, 1e-9);
    EXPECT_NEAR(run.result.Totals.ArcTime, length / 100.0, kMinutesTolerance);
  }
}

TEST(EstimateTime, TotalsShowMinutesAndSeconds) {
  const EstimateTexts texts;
  struct Case {
    double minutes;
    const char* shown;
  } cases[] = {
      {12.5, "   12.500 (12 min 30.0 sec)"},
      {0.75, "    0.750 (45.0 sec)"},
      {0.0, "    0.000 (0.0 sec)"},
      {61.0, "   61.000 (61 min 0.0 sec)"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTotalTime(c.minutes, texts), c.shown);
  // Every number shows the user's decimal separator.
  EXPECT_EQ(FormatTotalTime(12.5, texts, ','), "   12,500 (12 min 30,0 sec)");

  // 100 units at F8: 12.5 minutes; the lathe total leaves cycle time out.
  EstimateInput in = AtRapid100();
  in.ToolChanges = 0;
  const EstimateRun run = Estimate(
      Program({"G0 X0 Y0 Z1", "G1 X100 F8", "G0 X0 Y0 Z1", "G81 X0 Y0 Z0 F10", "G80"}), false, in);
  EXPECT_EQ(run.result.Labels.lblTotalTimeOut,
            FormatTotalTime(run.result.Totals.LinearTime + run.result.Totals.RapidTime +
                                run.result.Totals.CycleTime,
                            texts));
  EXPECT_EQ(run.result.Labels.lblTimeEstOut,
            FormatTotalTime(run.result.Totals.LinearTime + run.result.Totals.RapidTime, texts));
  EXPECT_NE(run.result.Labels.lblTotalTimeOut, run.result.Labels.lblTimeEstOut);
}

TEST(EstimateTime, MissingFeedIsReportedAndTheWalkGoesOn) {
  // No F before the first G1; the tool-change text is bad as well. Both
  // errors are raised before the arc, which is still measured and timed,
  // and so is everything after it.
  EstimateInput in = AtRapid100();
  in.Settings.TCTime = "x";
  const EstimateRun run = Estimate(Program({"G0 X0 Y0 Z0",       // line 1
                                            "G1 X10",            // line 2: no feed
                                            "G1 X20 F10",        // line 3
                                            "G3 X20 Y0 I-5 J0",  // line 4: full circle R5
                                            "G1 X30"}),          // line 5
                                   false, in);
  const EstimateResult& r = run.result;
  EXPECT_EQ(r.Errors, kErrorFeedRate | kErrorToolChangeTime);
  EXPECT_EQ(r.BadFeedLine, 2);
  EXPECT_DOUBLE_EQ(r.Totals.LinearDistance, 30.0);
  // Line 2's time is left out; the move still ends at X10 for line 3.
  EXPECT_NEAR(r.Totals.LinearTime, 20.0 / 10.0, kMinutesTolerance);
  EXPECT_NEAR(r.Totals.ArcDistance, 2 * 5 * kEstimatePi, 1e-9);
  EXPECT_NEAR(r.Totals.ArcTime, 2 * 5 * kEstimatePi / 10.0, kMinutesTolerance);
  EXPECT_EQ(*r.TimeError, "Invalid feedrate starting at block 2");
  EXPECT_EQ(*r.TimeErrorLathe, "Invalid feedrate starting at block 2");
  EXPECT_TRUE(r.DisableRecalcTime);
  EXPECT_FALSE(r.EmptyRapidUpm);
}

TEST(EstimateTime, BadSettingsEmptyTheirFields) {
  struct Case {
    const char* what;
    bool lathe;
    const char* rapid;
    const char* toolChange;
    bool emptyRapid, emptyRapidLathe, emptyTCLathe;
    const char* millMessage;
    const char* latheMessage;
  } cases[] = {
      {"mill rapid 0", false, "0", "10", true, false, false, "Invalid rapid rate", nullptr},
      {"lathe rapid text", true, "fast", "10", false, true, false, nullptr, "Invalid rapid rate"},
      {"mill tool change", false, "100", "ten", false, false, false, "Invalid tool change time",
       nullptr},
      {"lathe tool change", true, "100", "", false, false, true, nullptr,
       "Invalid tool change time"},
  };
  for (const Case& c : cases) {
    EstimateInput in = AtRapid100();
    (c.lathe ? in.Settings.RapidUpmLathe : in.Settings.RapidUpm) = c.rapid;
    (c.lathe ? in.Settings.TCTimeLathe : in.Settings.TCTime) = c.toolChange;
    in.MaxRPM = 3000;
    const EstimateRun run = Estimate(Program({"G0 X0 Y0 Z0", "G0 X10"}), c.lathe, in);
    const EstimateResult& r = run.result;
    EXPECT_EQ(r.EmptyRapidUpm, c.emptyRapid) << c.what;
    EXPECT_EQ(r.EmptyRapidUpmLathe, c.emptyRapidLathe) << c.what;
    EXPECT_EQ(r.EmptyTCTimeLathe, c.emptyTCLathe) << c.what;
    EXPECT_EQ(r.TimeError.has_value(), c.millMessage != nullptr) << c.what;
    if (c.millMessage) {
      EXPECT_EQ(*r.TimeError, c.millMessage) << c.what;
    }
    EXPECT_EQ(r.TimeErrorLathe.has_value(), c.latheMessage != nullptr) << c.what;
    if (c.latheMessage) {
      EXPECT_EQ(*r.TimeErrorLathe, c.latheMessage) << c.what;
    }
    // The distance still counts.
    EXPECT_DOUBLE_EQ(r.Totals.RapidDistance, 10.0) << c.what;
    EXPECT_TRUE(r.DisableRecalcTime) << c.what;
  }
}

TEST(EstimateTime, UnreadableMaxSpeedOverrideStopsBeforeAnyLabel) {
  EstimateInput in = AtRapid100();
  in.MaxRPMOverridden = true;
  in.Settings.MaxRPM = "abc";
  const EstimateRun run = Estimate(Program({"G0 X0 Z0", "G1 X10 F1"}), true, in);
  EXPECT_FALSE(run.result.Ran);
  EXPECT_TRUE(run.result.MaxRPMUnreadable);
  EXPECT_TRUE(run.result.Labels.lblLinearDistOut.empty());
  EXPECT_FALSE(run.result.TimeError.has_value());
  EXPECT_FALSE(run.result.TimeErrorLathe.has_value());
}

TEST(EstimateTime, LatheProgramWithoutYMeasuresItsMoves) {
  const EstimateRun run = Estimate(Program({"G0 X10 Z5", "G1 Z0 F0.2", "G1 X20"}), true);
  EXPECT_EQ(run.result.Labels.lblLinearDistOut, "   15.000");
  EXPECT_EQ(run.result.Labels.lblLinearDistOutLathe, "   15.000");
}

TEST(EstimateTime, LatheTimeUnderConstantSurfaceSpeed) {
  constexpr double kFacingMinutes = 0.115331;  // X2 to X0, S500, F0.01/rev, max 3000
  const EstimateRun run =
      Estimate(Program({"G50 S3000", "G96 S500 G99", "G0 X2 Z0", "G1 X0 F0.01"}), true);
  EXPECT_NEAR(run.result.Totals.LinearTime, kFacingMinutes, 1e-6);
  EXPECT_EQ(run.result.Labels.lblSpeedRangeOut, "955-955");
  EXPECT_DOUBLE_EQ(run.result.MaxRPM, 3000.0);
  EXPECT_EQ(*run.result.TimeErrorLathe, "");

  // The user's override wins over G50.
  EstimateInput in = AtRapid100();
  in.MaxRPMOverridden = true;
  in.Settings.MaxRPM = "1000";
  const EstimateRun limited =
      Estimate(Program({"G50 S3000", "G96 S500 G99", "G0 X2 Z0", "G1 X0 F0.01"}), true, in);
  EXPECT_DOUBLE_EQ(limited.result.MaxRPM, 1000.0);
  EXPECT_GT(limited.result.Totals.LinearTime, kFacingMinutes);

  // Without a maximum speed the moves add nothing and the page says why.
  const EstimateRun none = Estimate(Program({"G96 S500 G99", "G0 X2 Z0", "G1 X0 F0.01"}), true);
  EXPECT_EQ(none.result.Totals.LinearTime, 0.0);
  EXPECT_EQ(none.result.Errors & kErrorNoMaxRpm, kErrorNoMaxRpm);
  EXPECT_EQ(*none.result.TimeErrorLathe, "No max RPM specified in CSS mode");
}

TEST(EstimateTime, LatheArcsUnderConstantSurfaceSpeedRunTheWayTheyTurn) {
  // Centre X20 Z0, radius 10, from angle 45 to angle 135 in (X, Z). In
  // plane 18 a G2 turns counterclockwise in (X, Z) (through X20) and a G3
  // clockwise, the long way round (through X30 and X10).
  constexpr double kFeed = 0.01, kSurface = 300.0;
  const double c = 10.0 * std::cos(3.14159265358979323846 / 4.0);
  char start[64], arc[96];
  std::snprintf(start, sizeof start, "G0 X%.9f Z%.9f", 20.0 + c, c);
  struct Case {
    const char* mode;
    double sweep;
    int direction;
  } cases[] = {{"G2", 90.0, 1}, {"G3", 270.0, -1}};
  for (const Case& k : cases) {
    std::snprintf(arc, sizeof arc, "%s X%.9f Z%.9f I%.9f K%.9f F0.01", k.mode, 20.0 - c, c, -c, -c);
    const EstimateRun run = Estimate(Program({"G50 S100000", "G96 S300 G99", start, arc}), true);
    const double expected =
        testing::ReferenceArcMinutes(20, 10, 45, k.sweep, k.direction, kFeed, kSurface);
    EXPECT_NEAR(run.result.Totals.ArcTime, expected, expected * 1e-4) << k.mode;
    EXPECT_EQ(run.result.Errors, 0u) << k.mode;
  }
}

TEST(EstimateTime, LatheUAndWWordsMoveTheTool) {
  // A record that only holds a U word moves the tool in a lathe estimate.
  std::vector<CorvelleExportRecMemory> records(2);
  records[0].GCodes = GCodeBits::G0;
  records[0].Letters = LetterBits::Of('X') | LetterBits::Of('Z');
  records[0].Y = UnsetValue;
  records[1].Letters = LetterBits::Of('U');
  records[1].X = 10.0;
  records[1].Y = UnsetValue;
  EstimateInput in = AtRapid100();
  in.Records = records;
  in.Lathe = true;
  EXPECT_DOUBLE_EQ(EstimateTime(in).Totals.RapidDistance, 10.0);
  in.Lathe = false;
  EXPECT_DOUBLE_EQ(EstimateTime(in).Totals.RapidDistance, 0.0);
}

TEST(EstimateTime, TurningCyclesAreNoHolesOnAMill) {
  struct Case {
    const char* what;
    int cycle;
    bool lathe;
    double minutes;
  } cases[] = {
      {"G71 on a mill", 71, false, 0.0},
      {"G71 on a lathe", 71, true, 0.22},
      {"G73 on a mill", 73, false, 0.22},
  };
  for (const Case& c : cases) {
    std::vector<CorvelleExportRecMemory> records(2);
    for (CorvelleExportRecMemory& r : records) {
      r.Letters = LetterBits::Of('X') | LetterBits::Of('Y') | LetterBits::Of('Z');
      r.Z = 1.0;
      r.Feed = 10.0;
    }
    records[0].GCodes = GCodeBits::G0;
    records[1].GCodes = GCodeBits::G70to79;
    records[1].BlockFlags = BlockFlagBits::G7x(c.cycle);
    records[1].CycleZ = 0.0;
    records[1].CycleL = UnsetValue;  // no L word: the hole is drilled once
    EstimateInput in = AtRapid100();
    in.Records = records;
    in.Lathe = c.lathe;
    in.Settings.ForceIPR = false;
    EXPECT_NEAR(EstimateTime(in).Totals.CycleTime, c.minutes, kMinutesTolerance) << c.what;
  }
}

TEST(EstimateTime, LatheFeedAndSpeedModes) {
  // 5 along Z at X10, F0.2, S100; no maximum speed is set, so a move timed
  // at constant surface speed adds nothing and raises flag 8.
  constexpr double kPerMinute = 5.0 / 0.2, kPerRevolution = 5.0 / (0.2 * 100.0);
  struct Case {
    const char* what;
    bool forceCss, forceIpr;
    const char* first;   // modes of the first block (which only sets the start)
    const char* second;  // modes of the timed move
    double minutes;
    unsigned errors;
  } cases[] = {
      {"forced feed per revolution", false, true, "", "", kPerRevolution, 0},
      {"feed per minute", false, false, "", "", kPerMinute, 0},
      {"G99 sets feed per revolution", false, false, "G99", "", kPerRevolution, 0},
      {"G98 clears it", false, false, "G99", "G98", kPerMinute, 0},
      {"G99 wins over G98 in one block", false, false, "", "G98 G99", kPerRevolution, 0},
      {"G98 ends a forced mode", false, true, "", "G98", kPerMinute, 0},
      {"... and keeps it ended", false, true, "G98", "", kPerMinute, 0},
      {"G96 without a maximum speed", false, false, "G96", "", 0.0, kErrorNoMaxRpm},
      {"G97 ends constant surface speed", false, false, "G96", "G97", kPerMinute, 0},
      {"forced constant surface speed", true, false, "", "", 0.0, kErrorNoMaxRpm},
      {"the program's G97 ends it for good", true, false, "G97", "", kPerMinute, 0},
  };
  for (const Case& c : cases) {
    EstimateInput in = AtRapid100();
    in.Settings.ForceCSS = c.forceCss;
    in.Settings.ForceIPR = c.forceIpr;
    const EstimateRun run = Estimate(
        Program({std::string(c.first) + " G0 X10 Z5 S100", std::string(c.second) + " G1 Z0 F0.2"}),
        true, in);
    EXPECT_NEAR(run.result.Totals.LinearTime, c.minutes, kMinutesTolerance) << c.what;
    EXPECT_EQ(run.result.Errors, c.errors) << c.what;
  }
}

// The lathe page as it stands at first use and as a metric turning program
// sets it, against the arithmetic.
TEST(EstimateTime, LatheEstimatesFollowTheProgramsOwnModes) {
  constexpr ReaderOptions kDiameters = kLatheOptions | ReaderOptionBits::DiameterX;
  // Down 10 along Z at diameter 40 (radius 20), F0.1 per revolution, surface
  // speed 100 m/min: 1000 * 100 / (pi * 40) = 795.8 rpm, 79.58 mm/min.
  constexpr double kAtDiameter40 = 10.0 / (0.1 * kSpeedFactorMetric * 100.0 / 40.0);
  struct Case {
    const char* what;
    std::vector<std::string> program;
    ReaderOptions options;
    bool firstUse;  // else: CSS and IPR not forced, Metric ticked
    double minutes;
    unsigned errors;
  } cases[] = {
      // 52 along Z, 10 across: 62 mm at 0.2 x 1000 = 200 mm/min.
      {"first-use settings, G97 and G99 in the program",
       {"G18 G21", "G99 G97 S1000", "G0 X20 Z2", "G1 Z-50 F0.2", "G1 X30", "G0 Z2"},
       kLatheOptions,
       true,
       62.0 / 200.0,
       0},
      {"G96 under diameter programming: the speed at the diameter",
       {"G21 G50 S3000", "G96 S100 G99", "G0 X40 Z0", "G1 Z-10 F0.1"},
       kDiameters,
       false,
       kAtDiameter40,
       0},
      {"G96 S D: D is the top spindle speed",
       {"G21", "G96 S100 D3000 G99", "G0 X40 Z0", "G1 Z-10 F0.1"},
       kDiameters,
       false,
       kAtDiameter40,
       0},
      {"the program's G21 makes the surface speed metric",
       {"G21 G50 S3000", "G96 S100 G99", "G0 X40 Z0", "G1 Z-10 F0.1"},
       kDiameters,
       true,
       kAtDiameter40,
       0},
  };
  for (const Case& c : cases) {
    EstimateInput in;
    if (!c.firstUse) {
      in.Settings.ForceCSS = in.Settings.ForceIPR = false;
      in.Settings.MetricLathe = true;
    }
    in.DiameterProgramming = (c.options & ReaderOptionBits::DiameterX) != 0;
    std::string text;
    for (const std::string& line : c.program) text += line + "\r\n";
    const std::vector<CorvelleExportRecMemory> records = Records(text, c.options);
    in.Records = records;
    in.Lathe = true;
    const EstimateResult r = EstimateTime(in);
    EXPECT_NEAR(r.Totals.LinearTime, c.minutes, 1e-6) << c.what;
    EXPECT_EQ(r.Errors, c.errors) << c.what;
  }
}

// The machine stops at the program's end: what follows M30 or M2 (blocks
// left over, subprograms nobody calls) takes no time, while a subprogram
// kept there runs, and is timed, where it is called.
TEST(EstimateTime, TheEstimateEndsWhereTheProgramEnds) {
  struct Case {
    const char* what;
    std::vector<std::string_view> lines;
    double linear, minutes, cycle;
  } cases[] = {
      {"blocks after M30", {"G0 X0 Y0 Z0", "G1 X10 F100", "M30", "G1 X50", "G1 Y50"}, 10, 0.1, 0},
      {"a dwell after M2", {"G0 X0 Y0 Z0", "G1 X10 F100", "M2", "G4 P30"}, 10, 0.1, 0},
      {"an uncalled subprogram after M30",
       {"G0 X0 Y0 Z0", "G1 X10 F100", "M30", "O100", "G1 X60", "G4 P30", "M99"},
       10,
       0.1,
       0},
      {"a called subprogram after M30",
       {"G0 X0 Y0 Z0", "M98 P100", "G1 X10 F100", "M30", "O100", "G1 X-20 F100", "M99"},
       50,
       0.5,
       0},
      {"no program end: every block", {"G0 X0 Y0 Z0", "G1 X10 F100", "G1 X50"}, 50, 0.5, 0},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const std::string_view l : c.lines) (text += l) += "\r\n";
    const EstimateRun run = Estimate(text);
    EXPECT_NEAR(run.result.Totals.LinearDistance, c.linear, 1e-9) << c.what;
    EXPECT_NEAR(run.result.Totals.LinearTime, c.minutes, kMinutesTolerance) << c.what;
    EXPECT_NEAR(run.result.Totals.CycleTime, c.cycle, kMinutesTolerance) << c.what;
  }
}

// A move written after 79 words and a note runs, and is timed.
TEST(EstimateTime, AMoveAfterALongBlocksNoteIsTimed) {
  std::string longBlock = "G1";
  for (int m = 100; m <= 177; ++m) longBlock += " M" + std::to_string(m);
  const EstimateRun run = Estimate(Program({"G0 X0 Y0 Z0", longBlock + " (NOTE) X50 F100", "M30"}));
  EXPECT_NEAR(run.result.Totals.LinearDistance, 50.0, 1e-9);
  EXPECT_NEAR(run.result.Totals.LinearTime, 0.5, kMinutesTolerance);
}

// A change of units leaves the tool where it stands: the first move after it
// is measured from the position taken into the new units.
TEST(EstimateTime, AChangeOfUnitsKeepsTheToolWhereItIs) {
  constexpr double kInch = 25.4;
  struct Case {
    const char* what;
    std::vector<std::string_view> lines;
    double rapid, arc;
  } cases[] = {
      // 1 inch, then from 25.4 mm to 100 and on to 200.
      {"G20 to G21",
       {"G20", "G0 X0 Y0 Z.5", "G0 X1", "G21", "G0 X100", "G0 X200"},
       1 + (100 - kInch) + 100,
       0},
      {"G21 to G20", {"G21", "G0 X0 Y0 Z0", "G0 X50.8", "G20", "G0 X1"}, 50.8 + 1, 0},
      // The Z the block does not give is 12.7 mm now, not 0.5.
      {"an axis the block does not give", {"G20", "G0 X0 Y0 Z.5", "G21", "G0 Z0"}, 0.5 * kInch, 0},
      {"an increment after the change",
       {"G20", "G0 X0 Y0 Z0", "G0 X1", "G21", "G91 G0 X10", "G90 G0 X0"},
       1 + 10 + (kInch + 10),
       0},
      // A half turn from X25.4 about the origin: its centre follows the
      // start point into millimetres.
      {"an arc after the change",
       {"G20", "G0 X0 Y0 Z0", "G0 X1", "G21", "G2 X-25.4 Y0 I-25.4 J0 F100"},
       1,
       kInch * kEstimatePi},
      // Absolute centres are where the words put them, in the new units: a
      // half turn of radius 1 inch from the tool's 1 inch (25.4 mm), not a
      // circle about the reader's unconverted start.
      {"an arc with absolute centres after the change",
       {"G21 G17 G90 G0 X25.4 Y0 Z0", "G20", "G90.1 G2 X3. Y0 I2. J0 F10."},
       0,
       kEstimatePi},
      // The G52 origin follows the units too: cancelled in inches, it gives
      // the tool back its place 1 inch (25.4 mm) before the origin.
      {"a G52 offset at a change of units",
       {"G21", "G0 X0 Y0 Z0", "G52 X25.4", "G20", "G52 X0", "G0 X1"},
       1,
       0},
      {"the same units named again", {"G21", "G0 X0 Y0 Z0", "G0 X10", "G21", "G0 X20"}, 20, 0},
      {"units named once, late", {"G0 X0 Y0 Z0", "G0 X1", "G21", "G0 X10"}, 10, 0},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const std::string_view l : c.lines) (text += l) += "\r\n";
    const EstimateRun run = Estimate(text);
    EXPECT_NEAR(run.result.Totals.RapidDistance, c.rapid, 1e-9) << c.what;
    EXPECT_NEAR(run.result.Totals.ArcDistance, c.arc, 1e-6) << c.what;
  }
}

// The distances a control runs, from rs274's canon calls, each move in the
// units in force when it runs: the position before a move is the last end
// taken into those units and out of the G52/G92 origin now in force, and an
// arc runs from it about its centre the way it turns (a full turn where it
// ends where it starts).
struct RunDistances {
  double Rapid = 0.0, Linear = 0.0, Arc = 0.0;
};
RunDistances DistancesOf(const std::string& canon) {
  RunDistances d;
  double at[3] = {0.0, 0.0, 0.0}, origin[3] = {0.0, 0.0, 0.0};
  bool inch = false;
  std::istringstream lines(canon);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t open = line.find('(');
    if (open == std::string::npos) continue;
    std::vector<double> a;
    std::istringstream args(line.substr(open + 1));
    for (std::string item; std::getline(args, item, ',');) a.push_back(std::atof(item.c_str()));
    if (line.find("USE_LENGTH_UNITS") != std::string::npos) {
      const bool toInch = line.find("INCHES") != std::string::npos;
      if (toInch != inch) {
        const double f = toInch ? 1.0 / 25.4 : 25.4;
        for (int i = 0; i < 3; ++i) at[i] *= f, origin[i] *= f;
      }
      inch = toInch;
    } else if (line.find("SET_G92_OFFSET") != std::string::npos) {
      for (int i = 0; i < 3; ++i) at[i] -= a[i] - origin[i], origin[i] = a[i];
    } else if (line.find("STRAIGHT_") != std::string::npos) {
      const double len = std::hypot(a[0] - at[0], a[1] - at[1], a[2] - at[2]);
      (line.find("TRAVERSE") != std::string::npos ? d.Rapid : d.Linear) += len;
      for (int i = 0; i < 3; ++i) at[i] = a[i];
    } else if (line.find("ARC_FEED") != std::string::npos) {  // G17 only
      const double from = std::atan2(at[1] - a[3], at[0] - a[2]);
      const double to = std::atan2(a[1] - a[3], a[0] - a[2]);
      double sweep = a[4] < 0 ? from - to : to - from;
      while (sweep <= 1e-9) sweep += 2.0 * kEstimatePi;
      d.Arc += std::hypot(a[0] - a[2], a[1] - a[3]) * sweep;
      at[0] = a[0], at[1] = a[1], at[2] = a[5];
    }
  }
  return d;
}

// Changes of units met by absolute centres, a G52 origin and the moves
// around them: the estimate times what rs274 runs.
TEST(EstimateTime, AChangeOfUnitsIsTimedAsRs274RunsIt) {
  if (!corvelle::testing::Rs274Installed()) GTEST_SKIP() << "rs274 is not installed";
  const char* programs[] = {
      "G21 G17 G90 F100\nG0 X0 Y0 Z0\nG0 X25.4 Y0\nG20\nG90.1 G2 X3. Y0 I2. J0 F10.\nG91.1\nM2",
      "G20 G17 G90 F10\nG0 X0 Y0 Z0\nG0 X1\nG21\nG90.1 G3 X5.4 Y0 I15.4 J0 F100\nG91.1\nM2",
      "G21 G90 F100\nG0 X0 Y0 Z0\nG52 X25.4\nG20\nG52 X0\nG0 X1\nM2",
      "G21 G90 F100\nG0 X0 Y0 Z0\nG52 X10\nG0 X5\nG20\nG1 X0 F10\nG52 X0\nG0 X0\nM2",
  };
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    const corvelle::testing::Rs274Run run = corvelle::testing::RunRs274(program);
    ASSERT_TRUE(run.Ran);
    ASSERT_TRUE(run.Error.empty()) << run.Error << "\n" << run.Canon;
    const RunDistances control = DistancesOf(run.Canon);
    const std::vector<CorvelleExportRecMemory> records =
        Records(program, AnalysisReaderOptions(false, false));
    EstimateInput in = AtRapid100();
    in.Records = records;
    const EstimateTotals t = EstimateTime(in).Totals;
    EXPECT_NEAR(t.RapidDistance, control.Rapid, 1e-3) << run.Canon;
    EXPECT_NEAR(t.LinearDistance, control.Linear, 1e-3) << run.Canon;
    EXPECT_NEAR(t.ArcDistance, control.Arc, 1e-3) << run.Canon;
  }
}

// A facing cut at constant surface speed from diameter 52 past the centre,
// as every turned part starts: the spindle speeds up as the diameter falls
// until it reaches the top speed, and the time follows. Against the closed
// form over the radius r (rpm = K S / 2r): from r0 down to where the limit is
// reached, rc = K S / 2 max, the time is (r0^2 - rc^2) / (F K S); from there
// on to the end past the axis the spindle turns at the limit.
TEST(EstimateTime, AFacingCutAtConstantSurfaceSpeedIsTimedOverTheWholeCut) {
  constexpr ReaderOptions kDiameters = kLatheOptions | ReaderOptionBits::DiameterX;
  constexpr double kSurface = 180.0, kStartRadius = 26.0, kPastCentre = 0.4;
  const auto closedForm = [&](double feed, double top) {
    const double rc = kSpeedFactorMetric * kSurface / (2.0 * top);
    return (kStartRadius * kStartRadius - rc * rc) / (feed * kSpeedFactorMetric * kSurface) +
           (rc + kPastCentre) / (feed * top);
  };
  // The worked example: 5.70 seconds, where the speed of the cut's end point
  // (the top speed all the way) gave 4.2.
  EXPECT_NEAR(closedForm(0.15, 2500.0) * 60.0, 5.70, 0.005);
  for (const double top : {2500.0, 1500.0}) {
    for (const double feed : {0.1, 0.15, 0.3}) {
      char speeds[64], cut[64];
      std::snprintf(speeds, sizeof speeds, "G96 D%.0f S%.0f", top, kSurface);
      std::snprintf(cut, sizeof cut, "G1 X-0.8 F%.2f", feed);
      const std::string text = Program({"G18 G21", "G0 X52 Z0", speeds, "G95", cut, "M30"});
      EstimateInput in;  // first-use settings: constant surface speed, per revolution
      in.DiameterProgramming = true;
      const std::vector<CorvelleExportRecMemory> records = Records(text, kDiameters);
      in.Records = records;
      in.Lathe = true;
      const EstimateResult r = EstimateTime(in);
      EXPECT_NEAR(r.Totals.LinearTime, closedForm(feed, top), 1e-9) << top << " F" << feed;
      EXPECT_NEAR(r.Totals.LinearDistance, kStartRadius + kPastCentre, 1e-9);
      EXPECT_EQ(r.Errors, 0u);
    }
  }
}

// A Z move at constant surface speed turns the spindle at the speed of its
// diameter, on either side of the axis: at X-40 as at X40, never at the top
// speed.
TEST(EstimateTime, AZMoveAtConstantSurfaceSpeedRunsAtItsDiametersSpeed) {
  constexpr ReaderOptions kDiameters = kLatheOptions | ReaderOptionBits::DiameterX;
  constexpr double kSurface = 180.0, kTop = 2500.0, kFeed = 0.1, kLength = 10.0;
  constexpr double kDiameter = 40.0;
  const double rpm = kSpeedFactorMetric * kSurface / kDiameter;
  ASSERT_LT(rpm, kTop);
  for (const char* start : {"G0 X40 Z0", "G0 X-40 Z0"}) {
    SCOPED_TRACE(start);
    const std::string text =
        Program({"G18 G21", start, "G96 D2500 S180", "G95", "G1 Z-10 F0.1", "M30"});
    EstimateInput in;
    in.DiameterProgramming = true;
    const std::vector<CorvelleExportRecMemory> records = Records(text, kDiameters);
    in.Records = records;
    in.Lathe = true;
    const EstimateResult r = EstimateTime(in);
    EXPECT_NEAR(r.Totals.LinearDistance, kLength, 1e-9);
    EXPECT_NEAR(r.Totals.LinearTime, kLength / (kFeed * rpm), 1e-9);
    EXPECT_EQ(r.Errors, 0u);
  }
}

// 58 of rapids: with the field at its default an inch program is timed at
// 400 in/min, a metric one at 10000 mm/min; a rate the user typed holds.
TEST(EstimateTime, TheDefaultRapidRateFollowsTheProgramsUnits) {
  struct Case {
    const char* units;
    const char* rapid;
    double minutes;
  } cases[] = {
      {"G20", kDefaultRapidRate, 58.0 / kDefaultInchRapidRate},
      {"G21", kDefaultRapidRate, 58.0 / 10000.0},
      {"", kDefaultRapidRate, 58.0 / 10000.0},
      {"G20", "200", 58.0 / 200.0},
  };
  for (const Case& c : cases) {
    EstimateInput in;
    in.Settings.RapidUpm = c.rapid;
    const EstimateRun run = Estimate(Program({c.units, "G0 X0 Y0 Z1", "G0 X58", "M30"}), false, in);
    EXPECT_NEAR(run.result.Totals.RapidDistance, 58.0, kMinutesTolerance) << c.units << c.rapid;
    EXPECT_NEAR(run.result.Totals.RapidTime, c.minutes, kMinutesTolerance) << c.units << c.rapid;
  }
}

TEST(EstimateTime, SpeedRangeRunsFromLowestToHighest) {
  // Turning down from X4 to X2 at S500 per minute: 477 to 955 rpm.
  EstimateInput in = AtRapid100();
  in.Settings.ForceIPR = false;
  const EstimateRun run =
      Estimate(Program({"G50 S3000", "G96 S500", "G0 X4 Z0", "G1 X2 F1", "G1 Z-1"}), true, in);
  EXPECT_EQ(run.result.Labels.lblSpeedRangeOut, "477-955");
  // A mill estimate times nothing at constant surface speed.
  EXPECT_EQ(Estimate(Program({"G96 S500", "G0 X4 Z0", "G1 X2 F1"})).result.Labels.lblSpeedRangeOut,
            "");
}

TEST(EstimateTime, ArcExtremesAreCollectedWithTheirLines) {
  ArcExtents extents;
  EstimateInput in = AtRapid100();
  in.Extents = &extents;
  Estimate(Program({"G0 X10 Y0 Z0", "G3 X0 Y10 I-10 J0 F100"}), false, in);
  EXPECT_DOUBLE_EQ(extents.Max[0], 10.0);
  EXPECT_DOUBLE_EQ(extents.Max[1], 10.0);
  EXPECT_EQ(extents.Line[XMax], 2);
  EXPECT_EQ(extents.Line[YMax], 2);
  EXPECT_FALSE(extents.HasMin(0));
  EXPECT_FALSE(extents.HasMin(1));
  // Arcs without a feed still extend the travel; G91 arcs do not.
  ArcExtents noFeed;
  in.Extents = &noFeed;
  Estimate(Program({"G0 X10 Y0 Z0", "G2 X10 Y0 I-10 J0"}), false, in);
  EXPECT_DOUBLE_EQ(noFeed.Min[0], -10.0);
  ArcExtents incremental;
  in.Extents = &incremental;
  Estimate(Program({"G0 X10 Y0 Z0", "G91 G2 X0 Y0 I-10 J0 F10"}), false, in);
  EXPECT_FALSE(incremental.HasMin(0));
  EXPECT_FALSE(incremental.HasMax(1));
  // In plane 19 the arc spans Y and Z.
  ArcExtents yz;
  in.Extents = &yz;
  Estimate(Program({"G0 X0 Y10 Z0", "G19 G3 Y0 Z10 J-10 K0 F10"}), false, in);
  EXPECT_DOUBLE_EQ(yz.Max[1], 10.0);
  EXPECT_DOUBLE_EQ(yz.Max[2], 10.0);
  EXPECT_FALSE(yz.HasMax(0));
  // Every estimate starts from no extreme.
  Estimate(Program({"G0 X0 Y0 Z0", "G1 X5 F10"}), false, in);
  EXPECT_FALSE(yz.HasMax(1));
  EXPECT_FALSE(yz.HasMax(2));
}

}  // namespace
}  // namespace corvelle::analysis

namespace corvelle::analysis {
namespace {

TEST(SettingNumber, TextsOfTheSettingsFields) {
  struct Case {
    const char* text;
    char separator;
    bool ok;
    double value;
  } cases[] = {
      {"100", '.', true, 100.0}, {" 2.5 ", '.', true, 2.5}, {"+.5", '.', true, 0.5},
      {"2,5", ',', true, 2.5},   {"2,5", '.', false, 0},    {"", '.', false, 0},
      {"abc", '.', false, 0},    {"+.", '.', false, 0},     {"1e999", '.', false, 0},
      {"inf", '.', false, 0},    {"nan", '.', false, 0},    {"0x10", '.', false, 0},
      {"10 20", '.', false, 0},
  };
  for (const Case& c : cases) {
    double v = -1.0;
    EXPECT_EQ(SettingNumber(c.text, v, c.separator), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(EstimateTime, NumbersShowTheUsersDecimalSeparator) {
  const std::vector<CorvelleExportRecMemory> records =
      Records(Program({"G0 X10 Y0 Z0", "G2 X10 Y0 I-10 J0 F100"}));
  EstimateInput in = AtRapid100();
  in.Records = records;
  in.DecimalSeparator = ',';
  in.Settings.TCTime = "7,5";
  in.ToolChanges = 3;
  const EstimateResult r = EstimateTime(in);
  EXPECT_EQ(r.Errors, 0u);
  EXPECT_EQ(r.Labels.lblArcDistOut, "   62,832");
  EXPECT_EQ(r.Labels.lblTCTimeOut, "0,4");
  EXPECT_EQ(r.Labels.lblArcTimeOutLathe, "    0,628");
}

TEST(EstimateTime, ExtremeValuesLeaveEveryTotalFinite) {
  // Records no reader should make, but whose arithmetic must not poison the
  // totals: huge, infinite and not-a-number coordinates, feeds and speeds.
  const double values[] = {0.0,
                           1e308,
                           -1e308,
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           1e-320,
                           UnsetValue};
  const std::uint32_t modes[] = {GCodeBits::G0, GCodeBits::G1, GCodeBits::G2, GCodeBits::G3};
  std::vector<CorvelleExportRecMemory> records;
  int n = 0;
  for (const double v : values) {
    for (const std::uint32_t g : modes) {
      CorvelleExportRecMemory r;
      r.Line = ++n;
      r.GCodes = g | (n % 3 == 0 ? GCodeBits::G81to89 : 0u);
      r.BlockFlags = n % 5 == 0 ? BlockFlagBits::SpeedLimit : 0u;
      r.Letters = LetterBits::Of('X') | LetterBits::Of('Z');
      r.X = n % 2 ? v : 1.0;
      r.Y = UnsetValue;
      r.Z = n % 2 ? 2.0 : v;
      r.I = v;
      r.K = 1.0;
      r.Feed = n % 4 ? v : 0.1;
      r.Speed = n % 3 ? 500.0 : v;
      r.CycleZ = v;
      records.push_back(r);
    }
  }
  for (const bool lathe : {false, true}) {
    ArcExtents extents;
    EstimateInput in = AtRapid100();
    in.Records = records;
    in.Lathe = lathe;
    in.Extents = &extents;
    in.MaxRPM = 3000.0;
    const EstimateResult r = EstimateTime(in);
    const EstimateTotals& t = r.Totals;
    for (const double total : {t.RapidDistance, t.RapidTime, t.LinearDistance, t.LinearTime,
                               t.ArcDistance, t.ArcTime, t.CycleTime, t.ToolChangeTime})
      EXPECT_TRUE(std::isfinite(total)) << (lathe ? "lathe" : "mill");
    EXPECT_NE(r.Errors & kErrorFeedRate, 0u);
    EXPECT_EQ(r.Labels.lblTotalTimeOut.find("nan"), std::string::npos);
    EXPECT_EQ(r.Labels.lblTotalTimeOut.find("inf"), std::string::npos);
  }
}

}  // namespace
}  // namespace corvelle::analysis
