// Conversational programs as post-processors and control users write them:
// glued cycle parameters, label definitions and names, datum shifts, tangent
// arcs after arcs, machine-referenced moves and signs written apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "conv_test_support.h"

namespace corvelle {
namespace {

using test::LinesOf;
using test::ReadConv;

using Records = std::vector<CorvelleExportRecMemory>;

Records ReadProgram(const std::vector<std::string_view>& lines) {
  std::string text;
  for (std::string_view line : lines) text.append(line).append("\r\n");
  return ReadConv(std::string_view(text));
}

std::string Num(double v) {
  if (IsUnset(v)) return "?";
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", std::round(v * 1000.0) / 1000.0);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// The path as the backplot draws it: one step per record that moves the tool
// ("rapid X Y Z", "feed X Y Z", "cw"/"ccw X Y Z about I J", "drill X Y Z
// depth CycleZ peck Q"), an " error 0x.." where the record carries a mark.
std::string DrawnPath(const Records& records) {
  static constexpr std::uint32_t kModeBits[4] = {GCodeBits::G0, GCodeBits::G1, GCodeBits::G2,
                                                 GCodeBits::G3};
  static constexpr const char* kModeNames[4] = {"rapid", "feed", "cw", "ccw"};
  std::string path;
  double mode = UnsetValue;
  for (const CorvelleExportRecMemory& r : records) {
    for (int m = 0; m < 4; ++m)
      if (r.GCodes & kModeBits[m]) mode = m;
    if (!IsMotionRecord(r, mode)) continue;
    const std::string xyz = Num(r.X) + " " + Num(r.Y) + " " + Num(r.Z);
    std::string step;
    if (r.GCodes & GCodeBits::G81to89) {
      step = "drill " + xyz + " depth " + Num(r.CycleZ) + " peck " + Num(r.Q);
    } else if (mode >= 0.0 && mode <= 3.0) {
      step = std::string(kModeNames[static_cast<int>(mode)]) + " " + xyz;
      if (mode >= 2.0) step += " about " + Num(r.I) + " " + Num(r.J);
    } else {
      step = "move " + xyz;
    }
    if (r.Errors != 0) {
      char mark[32];
      std::snprintf(mark, sizeof mark, " error 0x%x", r.Errors);
      step += mark;
    }
    if (!path.empty()) path += " | ";
    path += step;
  }
  return path;
}

// Each program below drew a wrong path before; the path and the lines whose
// records are kept are what a user sees in the backplot and the analysis.
TEST(ConversationalRealPrograms, ReproducersDrawTheProgrammedPath) {
  const struct {
    const char* fault;
    std::vector<std::string_view> program;
    const char* path;
    std::vector<int> recordLines;
  } cases[] = {
      {"cycle parameters glued to their names",
       {"L X+10 Y+20 Z+25 FMAX", "CYCL DEF 1.0 PECKING", "CYCL DEF 1.1 DIST25.000",
        "CYCL DEF 1.2 DEPTH-24.620", "CYCL DEF 1.3 PLNGNG3.0", "CYCL DEF 1.4 DWELL0",
        "CYCL DEF 1.5 F150", "CYCL CALL"},
       "rapid 10 20 25 | drill 10 20 25 depth -24.62 peck 3",
       {1, 8, 8, 8}},
      {"a jump target taken for a label definition",
       {"L X+0 Y+0 FMAX", "CALL LBL 5", "M30", "FN 9: IF +0 EQU +0 GOTO LBL 5", "L X+50 Y+50",
        "LBL 5", "L X+1 Y+1", "LBL 0", "END PGM X MM"},
       "rapid 0 0 0 | feed 1 1 0",
       {1, 7, 3}},
      {"quoted label names read as address words",
       {"TOOL CALL 1 Z S2000", "L X+0 Y+0 FMAX", "CALL LBL \"Spirale1\"", "M30", "LBL \"Spirale1\"",
        "L X+5 Y+0", "LBL 0", "END PGM X MM"},
       "rapid 0 0 0 | feed 5 0 0",
       {1, 2, 6, 4}},
      {"a datum shift copied the move before it",
       {"L X+5 Y+5 Z+5 FMAX", "CYCL DEF 7.0 DATUM SHIFT", "CYCL DEF 7.1 X+10", "L Z+100 FMAX"},
       "rapid 5 5 5 | rapid 5 5 100",
       {1, 2, 4}},
      // M91 names machine positions, as G-code's G53 does: the move is
      // drawn where a G53 block's is (without offsets, at its numbers),
      // and the next move starts there.
      {"a machine-referenced retract moves as a G53 block does",
       {"L X+0 Y+0 Z+50 FMAX", "L Z-10 FMAX M91", "L X+10 Y+0 FMAX"},
       "rapid 0 0 50 | rapid 0 0 -10 | rapid 10 0 -10",
       {1, 2, 3}},
      {"a tangent arc after an arc",
       {"L X+0 Y+0 FMAX", "L X+10 Y+0", "CT X+20 Y+10", "CT X+10 Y+20"},
       "rapid 0 0 0 | feed 10 0 0 | ccw 20 10 0 about 10 10 | ccw 10 20 0 about 10 10",
       {1, 2, 3, 4}},
      {"a parameter's number taken for the place a line goes to",
       {"L X+0 Y+0 Z+10 FMAX", "APPR LT X+Q11 Y+Q12 IZ - 2.5 LEN10 RR F300", "L Z + Q13"},
       // A word with a parameter names a place only the control works out:
       // its line keeps its record (marked, named by every consumer) and
       // draws nothing, never a cut to X 11, Y 12 or Z 13.
       "rapid 0 0 10",
       {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const Records r = ReadProgram(c.program);
    EXPECT_EQ(DrawnPath(r), c.path);
    EXPECT_EQ(LinesOf(r), c.recordLines);
  }
}

TEST(ConversationalRealPrograms, GluedCycleParametersFillTheirEntries) {
  const auto r = ReadConv({"L X+0 Y+0 Z+2 R0 F500", "CYCL DEF 1.0 PECKING", "CYCL DEF 1.1 SET UP2",
                           "CYCL DEF 1.2 depth-20", "CYCL DEF 1.3 PECKG5", "CYCL DEF 1.4 DWELL0.5",
                           "CYCL DEF 1.5 F150", "CYCL CALL"});
  ASSERT_EQ(r.size(), 4u);
  const auto& cycle = r[1];
  EXPECT_EQ(cycle.R, 2);         // set-up clearance above the surface at 0
  EXPECT_EQ(cycle.CycleZ, -20);  // lower-case names too
  EXPECT_EQ(cycle.Q, 5);
  EXPECT_EQ(cycle.P, 0.5);
  EXPECT_EQ(cycle.Feed, 150);
  EXPECT_EQ(cycle.Errors, 0u);
  EXPECT_EQ(r[0].Feed, 500);  // the cycle's feed is no feed change
}

TEST(ConversationalRealPrograms, MachineReferencedLinesMoveAsG53OrLeaveThePositionAlone) {
  const struct {
    const char* line;
    const char* path;
  } cases[] = {
      // M91: machine positions, the converter's form of a G53 block.
      {"L Z-10 FMAX M91", "rapid 0 0 50 | rapid 0 0 -10 | feed 0 0 -15"},
      {"L X-40 Y-10 FMAX M91", "rapid 0 0 50 | rapid -40 -10 50 | feed -40 -10 45"},
      // M92 (a maker's reference point) and an increment from a machine
      // position nobody knows place nothing.
      {"L X+300 Y+200 Z-10 FMAX M92", "rapid 0 0 50 | feed 0 0 45"},
      {"L IZ+100 R0 FMAX M91", "rapid 0 0 50 | feed 0 0 45"},
      {"L Z-10 FMAX M9", "rapid 0 0 50 | rapid 0 0 -10 | feed 0 0 -15"},  // no machine reference
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto r = ReadConv({"L X+0 Y+0 Z+50 FMAX", c.line, "L IZ-5"});
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(DrawnPath(r), c.path);
  }
  // The analysis takes its extremes from every record: the maker's
  // reference point must not reach them, and the record says it is no move.
  const auto r = ReadConv({"L X+0 Y+0 Z+50 FMAX", "L X+300 Z-10 FMAX M92"});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].X, 0);
  EXPECT_EQ(r[1].Z, 50);
  EXPECT_TRUE(r[1].GCodes & GCodeBits::G53);
  EXPECT_FALSE(r[1].GCodes & GCodeBits::Motion);
  EXPECT_FALSE(IsMotionRecord(r[1], 0.0));
}

TEST(ConversationalRealPrograms, OnlyALineStartingWithLblDefinesALabel) {
  // Expanded: the call runs the section behind the numbered LBL line.
  const auto expanded =
      ReadConv({"L X+0 Y+0 FMAX", "CALL LBL 5", "M30", "FN 9: IF +0 EQU +0 GOTO LBL 5",
                "L X+50 Y+50", "12 LBL 5", "L X+1 Y+1", "LBL 0"});
  EXPECT_EQ(DrawnPath(expanded), "rapid 0 0 0 | feed 1 1 0");

  // Kept for the converter: the jump names label 5 but opens no section.
  const auto kept = ReadConv(
      {"L X+0 Y+0 FMAX", "FN 9: IF +0 EQU +0 GOTO LBL 5", "L X+50 Y+50", "LBL 5", "L X+1 Y+1"},
      test::KeepLabels());
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(LinesOf(kept), (std::vector<int>{1, 3, 4, 5}));
  EXPECT_TRUE(IsUnset(kept[1].Subprogram));
  EXPECT_EQ(kept[2].Letters & LetterBits::Of('O'), LetterBits::Of('O'));
  EXPECT_EQ(kept[3].Subprogram, 5);
}

TEST(ConversationalRealPrograms, QuotedLabelNamesAreNames) {
  constexpr double kSpeed = 2000;
  // A jump to a named label changes no word, and each name is its own label.
  const auto r = ReadConv({"TOOL CALL 1 Z S2000", "L X+0 Y+0 FMAX",
                           "FN 9: IF +Q1 EQU +0 GOTO LBL \"StartSeite2\"", "CALL LBL \"1042\"",
                           "CALL LBL 1042", "M30", "LBL 1042", "L X+1 Y+0", "LBL 0", "LBL \"1042\"",
                           "L X+2 Y+0", "LBL 0"});
  EXPECT_EQ(DrawnPath(r), "rapid 0 0 0 | feed 2 0 0 | feed 1 0 0");
  EXPECT_EQ(LinesOf(r), (std::vector<int>{1, 2, 11, 8, 6}));
  for (const auto& record : r) EXPECT_EQ(record.Speed, kSpeed) << "line " << record.Line;
  ASSERT_EQ(r.size(), 5u);
  EXPECT_FALSE(IsUnset(r[2].Subprogram));  // inside the named section
  EXPECT_EQ(r[3].Subprogram, 1042);
  EXPECT_TRUE(IsUnset(r[4].Subprogram));

  // A named section repeats and catches calls of itself like a numbered one.
  const auto repeat =
      ReadConv({"L X+0 Y+0 FMAX", "LBL \"Step\"", "L IX+1", "CALL LBL \"Step\" REP 2", "M30"});
  EXPECT_EQ(DrawnPath(repeat), "rapid 0 0 0 | feed 1 0 0 | feed 2 0 0 | feed 3 0 0");
  const auto itself = ReadConv({"CALL LBL \"A\"", "M30", "LBL \"A\"", "CALL LBL \"A\"", "LBL 0"});
  ASSERT_EQ(itself.size(), 2u);
  EXPECT_EQ(itself[0].Errors, ErrorBits::SubprogramCallsItself);

  // Kept for the converter, which only knows numbered subprograms.
  const auto kept =
      ReadConv({"LBL \"A\"", "L X+1 Y+0", "LBL 0", "CALL LBL \"A\""}, test::KeepLabels());
  EXPECT_EQ(LinesOf(kept), (std::vector<int>{2, 3, 4}));
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_TRUE(IsUnset(kept[0].Subprogram));
  EXPECT_EQ(kept[2].Errors, ErrorBits::InvalidLabelCall);
  EXPECT_EQ(kept[2].MCodes & MCodeBits::M98, 0u);
}

constexpr double kAngleTolerance = 1e-4;

TEST(ConversationalRealPrograms, TangentArcContinuesTheArcBeforeIt) {
  const struct {
    const char* element;  // the arc before the CT
    std::vector<std::string_view> program;
    double centre1, centre2;  // on the plane's two axes
    std::uint32_t direction;
  } cases[] = {
      {"C about the pole",
       {"L X+0 Y+0 FMAX", "L X+10 Y+0", "CC X+10 Y+10", "C X+20 Y+10 DR+", "CT X+10 Y+20"},
       10,
       10,
       GCodeBits::G3},
      {"clockwise CR",
       {"L X+0 Y+0 FMAX", "L X+10 Y+0", "CR X+20 Y-10 R+10 DR-", "CT X+10 Y-20"},
       10,
       -10,
       GCodeBits::G2},
      {"CT in the XZ plane, seen from +Y",
       {"L X+0 Z+0 FMAX", "L X+10 Z+0", "CT X+20 Z+10", "CT X+10 Z+20"},
       10,
       10,
       GCodeBits::G2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    const Records r = ReadProgram(c.program);
    ASSERT_FALSE(r.empty());
    const CorvelleExportRecMemory& ct = r.back();
    const bool xz = (ct.GCodes & GCodeBits::G18) != 0;
    EXPECT_EQ(ct.Errors, 0u);
    // CT turns through angles with a rounded degree factor: close, not exact.
    EXPECT_NEAR(ct.I, c.centre1, kAngleTolerance);
    EXPECT_NEAR(xz ? ct.K : ct.J, c.centre2, kAngleTolerance);
    EXPECT_EQ(ct.GCodes & (GCodeBits::G2 | GCodeBits::G3), c.direction);
  }
}

}  // namespace
}  // namespace corvelle
