// Cycles: definitions in the new and the old form, calls, the modal call,
// the datum shift and the dwell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conv_test_support.h"

namespace corvelle {
namespace {

using test::ReadConv;

// Shorthand for a letter's bit, so the masks in the tests below stay readable.
constexpr std::uint32_t L(char c) { return LetterBits::Of(c); }

// Cycle 200 with the given parameter lines, then one positioning with M99.
std::vector<CorvelleExportRecMemory> Drill(std::vector<std::string> parameters,
                                           std::string call = "L X+10 Y+10 Z+2 FMAX M99") {
  std::string text = "CYCL DEF 200 DRILLING\r\n";
  for (const std::string& p : parameters) text += p + "\r\n";
  text += call;
  return ReadConv(std::string_view(text));
}

// Q203 is absent, so the surface comes from the call's Z minus Q200: Z 2 - 2 = 0. From that
// surface the cycle record gets R 0 + 2 = 2, CycleZ 0 - 20 = -20 and the retract Z 0 + 50 = 50.
const std::vector<std::string> kCycle200 = {
    "Q200=2 ;SET-UP CLEARANCE",     "Q201=-20 ;DEPTH",           "Q206=150 ;FEED RATE FOR PLNGNG",
    "Q202=5 ;PLUNGING DEPTH",       "Q210=0 ;DWELL TIME AT TOP", "Q204=50 ;2ND SET-UP CLEARANCE",
    "Q211=0.5 ;DWELL TIME AT DEPTH"};

TEST(ConversationalCycles, DrillingCycleBecomesG8xRecords) {
  // Q203=+0 gives the same surface of 0 that Z - Q200 gives, so both passes must yield identical
  // records.
  for (bool surfaceGiven : {false, true}) {
    SCOPED_TRACE(surfaceGiven ? "Q203 given" : "surface from Z - Q200");
    std::vector<std::string> parameters = kCycle200;
    if (surfaceGiven) parameters.push_back("Q203=+0 ;SURFACE COORDINATE");
    const auto r = Drill(parameters);
    const int callLine = static_cast<int>(parameters.size()) + 2;
    // The four records are the retract, the cycle, the G80 that cancels it and the calling line's
    // own record.
    ASSERT_EQ(r.size(), 4u);

    EXPECT_EQ(r[0].Z, 50);  // retract
    EXPECT_EQ(r[0].ContentFlags, 0x80000008u);
    EXPECT_TRUE(r[0].GCodes & GCodeBits::G1);

    const auto& c = r[1];
    EXPECT_EQ(c.X, 10);
    EXPECT_EQ(c.Y, 10);
    EXPECT_EQ(c.Z, 2);
    EXPECT_EQ(c.CycleZ, -20);
    EXPECT_EQ(c.R, 2);
    EXPECT_EQ(c.Feed, 150);
    EXPECT_EQ(c.P, 0.5);
    EXPECT_EQ(c.Q, 5);
    EXPECT_EQ(c.GCodes, GCodeBits::G81to89 | GCodeBits::G98);
    // Cycle 200 sets bit 0x1000, the bit that CycleBits also expects for 203 and 205.
    EXPECT_EQ(c.BlockFlags, 0x1000u);
    EXPECT_EQ(c.OffsetNumber, 200);
    EXPECT_EQ(c.ContentFlags, 0u);
    EXPECT_EQ(c.Errors, 0u);
    EXPECT_EQ(c.Letters & (L('X') | L('Y') | L('Z') | L('R') | L('F') | L('P') | L('Q')),
              L('X') | L('Y') | L('Z') | L('R') | L('F') | L('P') | L('Q'));

    EXPECT_EQ(r[2].GCodes, GCodeBits::G80);
    EXPECT_EQ(r[2].BlockFlags, 0u);

    EXPECT_EQ(r[3].ContentFlags, 0x80000002u);  // the calling line's own record
    EXPECT_EQ(r[3].GCodes & GCodeBits::Motion, GCodeBits::G0);
    EXPECT_TRUE(IsUnset(r[3].Feed));  // the cycle's feed is the cycle's own
    // Every record of the call belongs to the calling line.
    for (const auto& rec : r) EXPECT_EQ(rec.Line, callLine);
    // Index keeps the order in which the records were made, which is the order of the vector.
    EXPECT_LT(r[0].Index, r[1].Index);
    EXPECT_LT(r[1].Index, r[2].Index);
  }
}

TEST(ConversationalCycles, SurfaceAndPeck) {
  // With surface 5: retract 5 + 50 = 55, CycleZ 5 - 20 = -15 and R 5 + 2 = 7.
  auto r = Drill({"Q200=2", "Q201=-20", "Q203=+5", "Q204=50"});
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].Z, 55);
  EXPECT_EQ(r[1].CycleZ, -15);
  EXPECT_EQ(r[1].R, 7);
  EXPECT_EQ(r[1].Q, 20);  // no Q202: the whole depth at once
  r = Drill({"Q200=2", "Q201=-4", "Q202=10", "Q204=50"});
  // A plunging depth of 10 is deeper than the whole depth of 4, so Q is held to 4.
  EXPECT_EQ(r[1].Q, 4);
  // Already at the retract height: no retract move.
  r = Drill({"Q200=2", "Q201=-4", "Q203=0", "Q204=2"});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(r[0].GCodes & GCodeBits::G81to89);
}

// A missing Q200 leaves no surface and a missing Q204 leaves no retract height, so neither case
// has a retract; a missing Q201 still allows a retract, so the cycle record stands second.
TEST(ConversationalCycles, MissingParametersAreMarkedNotInvented) {
  const struct {
    const char* name;
    std::vector<std::string> parameters;
    std::string call;
    bool retract;
  } cases[] = {
      {"no Q200", {"Q201=-20", "Q204=50"}, "L X+10 Y+10 Z+2 FMAX M99", false},
      {"no Q204", {"Q200=2", "Q201=-20"}, "L X+10 Y+10 Z+2 FMAX M99", false},
      {"no Q201", {"Q200=2", "Q204=50"}, "L X+10 Y+10 Z+2 FMAX M99", true},
      {"no position", kCycle200, "CYCL CALL", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = Drill(c.parameters, c.call);
    ASSERT_GE(r.size(), 2u);
    // Finds the first cycle record, which the retract, when present, comes before.
    std::size_t cycle = 0;
    while (cycle < r.size() && !(r[cycle].GCodes & GCodeBits::G81to89)) ++cycle;
    ASSERT_LT(cycle, r.size());
    EXPECT_EQ(cycle, c.retract ? 1u : 0u);
    EXPECT_TRUE(r[cycle].Errors & ErrorBits::CycleParameterMissing);
    for (const auto& rec : r) {
      EXPECT_FALSE(IsUnset(rec.X) || IsUnset(rec.Y) || IsUnset(rec.Z));
      // Besides not being unset, Z must stay within a plain range, so no coordinate comes out of
      // an absent parameter.
      EXPECT_LT(std::abs(rec.Z), 1e6);
      if (&rec != &r[cycle]) {
        EXPECT_EQ(rec.Errors, 0u);
      }
    }
  }
}

// Each old-form line carries one value: SET UP becomes R, DEPTH becomes CycleZ, PECKG becomes Q,
// DWELL becomes P and F150 becomes the cycle's feed; cycle 1 is read as G83.
TEST(ConversationalCycles, OldPeckingCycle) {
  const auto r = ReadConv({"CYCL DEF 1.0 PECKING", "CYCL DEF 1.1 SET UP 2",
                           "CYCL DEF 1.2 DEPTH -20", "CYCL DEF 1.3 PECKG 5", "CYCL DEF 1.4 DWELL 0",
                           "CYCL DEF 1.5 F150", "L X+5 Y+5 Z+2 R0 F500", "CYCL CALL"});
  // Already at the retract height (surface 0 + 2): L, cycle, G80, CYCL CALL.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].Feed, 500);  // F150 of a cycle line is no feed change
  const auto& c = r[1];
  EXPECT_EQ(c.BlockFlags, BlockFlagBits::G8x(83));
  EXPECT_EQ(c.OffsetNumber, 1);
  EXPECT_EQ(c.R, 2);
  EXPECT_EQ(c.CycleZ, -20);
  EXPECT_EQ(c.Q, 5);
  EXPECT_EQ(c.P, 0);
  EXPECT_EQ(c.Feed, 150);
  EXPECT_EQ(r[3].ContentFlags, 0x80000002u);
}

// The old form without DEF is read the same way; cycle 2 is read as G84, and its 2.4 line gives
// the depth and its 2.5 line the dwell.
TEST(ConversationalCycles, OldTappingCycleWithoutDef) {
  const auto r =
      ReadConv({"CYCL 2.0 TAPPING", "CYCL 2.1 SET UP 3", "CYCL 2.2 DEPTH 3", "CYCL 2.4 -12",
                "CYCL 2.5 0.4", "CYCL 2.6 F100", "L X+1 Y+2 Z+3 FMAX", "CYCL CALL"});
  std::size_t cycle = 0;
  while (cycle < r.size() && !(r[cycle].GCodes & GCodeBits::G81to89)) ++cycle;
  ASSERT_LT(cycle, r.size());
  const auto& c = r[cycle];
  EXPECT_EQ(c.BlockFlags, BlockFlagBits::G8x(84));
  EXPECT_EQ(c.CycleZ, -12);  // surface 0 (Z 3 - Q200 3)
  EXPECT_EQ(c.R, 3);
  EXPECT_EQ(c.P, 0.4);
  EXPECT_EQ(c.Feed, 100);
  EXPECT_EQ(r[cycle - 1].Z, 3);  // retract height 0 + 3 equals Z: the retract is the L itself
}

TEST(ConversationalCycles, CycleBits) {
  const struct {
    const char* number;
    std::uint32_t bit;
  } cases[] = {{"201", 0x400},  {"200", 0x1000}, {"203", 0x1000}, {"205", 0x1000}, {"206", 0x2000},
               {"207", 0x2000}, {"202", 0x4000}, {"208", 0x8000}, {"204", 0x10000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // Z 2 - Q200 2 gives surface 0 and retract height 10, which differs from Z 2, so a retract
    // precedes the cycle and the cycle is record 2.
    const auto r = ReadConv({"L X+0 Y+0 Z+2", std::string("CYCL DEF ") + c.number, "Q200=2",
                             "Q201=-5", "Q204=10", "CYCL CALL"});
    ASSERT_EQ(r.size(), 5u);  // L, retract, cycle, G80, CYCL CALL
    EXPECT_EQ(r[2].BlockFlags, c.bit);
  }
}

// M89 drills at X 0 and again at the following move to X 20; CYCL CALL drills once more where the
// tool stands; the move to X 40 after it drills nothing.
TEST(ConversationalCycles, ModalCycleCall) {
  const auto r = ReadConv({"CYCL DEF 200 DRILLING", "Q200=2", "Q201=-5", "Q204=10",
                           "L X+0 Y+0 Z+2 FMAX M89", "L X+20", "CYCL CALL", "L X+40"});
  std::vector<double> holes;
  for (const auto& rec : r)
    if (rec.GCodes & GCodeBits::G81to89) holes.push_back(rec.X);
  EXPECT_EQ(holes, (std::vector<double>{0, 20, 20}));
  EXPECT_EQ(r.back().X, 40);
  EXPECT_EQ(r.back().GCodes & GCodeBits::Motion, GCodeBits::G1);
  EXPECT_EQ(r.back().ContentFlags, 0u);
}

// Cycle 17 is not one the reader builds, so CYCL CALL gives no record.
TEST(ConversationalCycles, UnknownCycleAppendsNothing) {
  const auto r = ReadConv({"L X+0 Y+0 Z+2", "CYCL DEF 17.0 RIGID TAPPING", "CYCL CALL", "M99"});
  ASSERT_EQ(r.size(), 2u);  // the L, and the M99 line through its M word
  EXPECT_EQ(r[1].ContentFlags, 0x80000002u);
}

TEST(ConversationalCycles, DatumShift) {
  const auto r = ReadConv({"L X+0 Y+0 Z+50", "CYCL DEF 7.0 DATUM SHIFT", "CYCL DEF 7.1 X+10",
                           "CYCL DEF 7.2 IY+5", "L Z+100 R0 FMAX"});
  ASSERT_EQ(r.size(), 3u);
  const auto& g92 = r[1];
  EXPECT_TRUE(g92.GCodes & GCodeBits::G92);
  EXPECT_EQ(g92.Line, 2);
  // Where the tool stands in the shifted coordinates: the origin moved to
  // X 10 and by 5 in Y, the tool stayed at (0, 0, 50). No Z is named.
  EXPECT_EQ(g92.X, -10);
  EXPECT_EQ(g92.Y, -5);
  // The Y was given incrementally, but the record holds the resolved value, so its incremental
  // letter bit stays clear.
  EXPECT_EQ(g92.Letters & (L('X') | L('Y') | L('Z')), L('X') | L('Y'));
  EXPECT_FALSE(g92.Letters & LetterBits::IncrementalY);
  EXPECT_EQ(g92.Errors, 0u);
  EXPECT_EQ(r[2].Z, 100);
}

TEST(ConversationalCycles, DatumShiftWithoutCoordinates) {
  // The shift without any coordinate still gives its G92 record, flagged rather than dropped.
  const auto r = ReadConv({"L X+0 Y+0 Z+50", "CYCL DEF 7.0 DATUM SHIFT", "L Z+100 R0 FMAX"});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(r[1].GCodes & GCodeBits::G92);
  EXPECT_EQ(r[1].Errors, ErrorBits::EmptyDatumShift);
}

TEST(ConversationalCycles, Dwell) {
  const auto r = ReadConv({"CYCL DEF 9.0 DWELL TIME", "CYCL DEF 9.1 DWELL 1.5"});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].GCodes & GCodeBits::G4);
  EXPECT_EQ(r[0].P, 1.5);  // seconds, as every reader's dwell
  // The record belongs to the 9.1 line, which carries the time, not to the 9.0 line.
  EXPECT_EQ(r[0].Line, 2);
}

TEST(ConversationalCycles, CycleRecordsDoNotBorrowFromAnotherDocument) {
  // A record already in the vector stands for another document; the reader appends after it, so
  // the four new records start at index 1 and must take nothing from out[0].
  std::vector<CorvelleExportRecMemory> out(1);
  out[0].X = 999;
  out[0].Feed = 777;
  out[0].Errors = ErrorBits::SubprogramNotFound;
  const std::string text = test::JoinLines(
      {"CYCL DEF 200 DRILLING", "Q200=2", "Q201=-5", "Q204=10", "Q203=0", "CYCL CALL"});
  ReadConversationalProgram(text, NcContext(), {}, out);
  ASSERT_EQ(out.size(), 5u);  // retract, cycle, G80, CYCL CALL
  for (std::size_t i = 1; i < out.size(); ++i) {
    EXPECT_NE(out[i].X, 999);
    EXPECT_NE(out[i].Feed, 777);
    EXPECT_FALSE(out[i].Errors & ErrorBits::SubprogramNotFound);
  }
}

}  // namespace
}  // namespace corvelle
