// CYCLE statements and the hole records that carry them.
#include <gtest/gtest.h>

#include "apt_test_support.h"

namespace corvelle::apt_test {
namespace {

using namespace GCodeBits;
// This error bit is expected on the record left by a statement that cannot be read.
constexpr std::uint32_t kErr = ErrorBits::UnreadableValue;
// Every record starts with this block flag (see StartValuesOfTheRecord in the reader tests), so it
// appears next to the G8x or G7x cycle bit in most expected flag sets.
constexpr std::uint32_t kNoMatch = BlockFlagBits::NoOffsetMatch;
// This statement sets depth 0.5, feed 10 and clearance 0.1. On a hole at Z 0 the cycle bottom is 0
// - 0.5 = -0.5; at Z -2 it is -2 - 0.5 = -2.5.
constexpr std::string_view kDrill = "CYCLE/DRILL,DEPTH,0.5,FEEDR,10,CLEAR,0.1";

// Each case reads its lines, then checks the record count and one record; cases with .at = 0
// inspect the first record. The positional form reads depth, a feed-unit word, feed and clearance:
// CYCLE/DRILL, 12, MMPM, 150, 2 on a hole at Z 5 gives CycleZ 5 - 12 = -7, feed 150 and R 2. An
// unknown or unreadable CYCLE appends an error record but keeps the cycle already in force, so the
// later hole still has CycleZ -1. A DEPTH with no number appends nothing at all.
std::vector<RecordCase> CycleCases() {
  return {
      {.name = "first hole carries the cycle",
       .lines = {kDrill, "GOTO/1,1,0", "GOTO/2,1,0"},
       .records = 2,
       .at = 0,
       .letters = L("GXYZRF"),
       .gcodes = G81to89 | G98,
       .blockFlags = kNoMatch | BlockFlagBits::G8x(81),
       .values = {APT_FIELD(Feed, 10), APT_FIELD(R, 0.1), APT_FIELD(CycleZ, -0.5)}},
      {.name = "second hole only repeats the cycle bits",
       .lines = {kDrill, "GOTO/1,1,0", "GOTO/2,1,0"},
       .records = 2,
       .letters = L("GXYZ"),
       .gcodes = G81to89,
       .blockFlags = kNoMatch | BlockFlagBits::G8x(81),
       .values = {APT_FIELD(Feed, 10), APT_FIELD(R, 0.1), APT_FIELD(CycleZ, -0.5),
                  APT_FIELD(X, 2)}},
      {.name = "the depth is taken from each hole's Z",
       .lines = {kDrill, "GOTO/1,1,0", "GOTO/2,1,-2"},
       .records = 2,
       .values = {APT_FIELD(CycleZ, -2.5)}},
      {.name = "RETURN gives G99",
       .lines = {"CYCLE/DRILL,DEPTH,1,RETURN", "GOTO/1,1,0"},
       .records = 1,
       .gcodes = G81to89 | G99},
      {.name = "TAP with PITCH sets the feed",
       .lines = {"CYCLE/TAP,PITCH,1.5", "GOTO/1,1,0"},
       .records = 1,
       .blockFlags = kNoMatch | BlockFlagBits::G8x(84),
       .values = {APT_FIELD(Feed, 1.5)}},
      {.name = "PULBOR is the G79 bit",
       .lines = {"CYCLE/PULBOR", "GOTO/1,1,0"},
       .records = 1,
       .gcodes = G81to89 | G98,
       .blockFlags = kNoMatch | BlockFlagBits::G7x(79)},
      {.name = "STEP, REPEAT and DWELL on every hole",
       .lines = {"CYCLE/DEEP,STEP,0.2,REPEAT,3,DWELL,0.5", "GOTO/1,1,0", "GOTO/2,1,0"},
       .records = 2,
       .letters = L("GXYZQLP"),
       .blockFlags = kNoMatch | BlockFlagBits::G8x(83),
       .values = {APT_FIELD(Q, 0.2), APT_FIELD(CycleL, 3), APT_FIELD(P, 0.5)}},
      {.name = "CYCLE/OFF appends the G80 record at once",
       .lines = {"FEDRAT/20", "CYCLE/DRILL,FEEDR,10", "GOTO/1,1,0", "CYCLE/OFF"},
       .records = 2,
       .letters = L("G"),
       .gcodes = G80,
       .line = 4},
      {.name = "after CYCLE/OFF the programmed feed is back",
       .lines = {"FEDRAT/20", "CYCLE/DRILL,FEEDR,10", "GOTO/1,1,0", "CYCLE/OFF", "GOTO/2,2,2"},
       .records = 3,
       .letters = L("GXYZF"),
       .gcodes = G1,
       .blockFlags = kNoMatch,
       .values = {APT_FIELD(Feed, 20)}},
      {.name = "a rapid during a cycle applies after it",
       .lines = {"CYCLE/DRILL", "RAPID", "GOTO/1,1,0", "CYCLE/OFF", "GOTO/2,2,2"},
       .records = 3,
       .gcodes = G0},
      {.name = "an unknown cycle is marked and the cycle goes on",
       .lines = {"CYCLE/DRILL,DEPTH,1", "CYCLE/XYZ", "GOTO/1,1,0"},
       .records = 2,
       .gcodes = G81to89 | G98,
       .values = {APT_FIELD(CycleZ, -1)}},
      {.name = "the unknown cycle's error record",
       .lines = {"CYCLE/DRILL,DEPTH,1", "CYCLE/XYZ", "GOTO/1,1,0"},
       .records = 2,
       .at = 0,
       .letters = 0,
       .errors = kErr,
       .line = 2},
      {.name = "CYCLE alone is an error record", .lines = {"CYCLE"}, .records = 1, .errors = kErr},
      {.name = "a parameter without a value marks but appends nothing",
       .lines = {"CYCLE/DRILL,DEPTH,A"},
       .records = 0},
      {.name = "a new cycle states G98 again and writes the feed",
       .lines = {"CYCLE/DRILL,RETURN,FEEDR,10,DEPTH,1", "GOTO/1,1,0", "CYCLE/DRILL", "GOTO/2,1,0"},
       .records = 2,
       .letters = L("GXYZF"),
       .gcodes = G81to89 | G98,
       .values = {APT_FIELD(Feed, 10), APT_FIELD(CycleZ, -1)}},
      // CYCLE/DRILL, depth, MMPM, feed, clearance: the form a post writes.
      {.name = "the positional form gives the depth, the feed and the clearance",
       .lines = {"CYCLE/DRILL, 12, MMPM, 150, 2", "GOTO/10,0,5"},
       .records = 1,
       .letters = L("GXYZRF"),
       .gcodes = G81to89 | G98,
       .blockFlags = kNoMatch | BlockFlagBits::G8x(81),
       .values = {APT_FIELD(Feed, 150), APT_FIELD(R, 2), APT_FIELD(CycleZ, -7)}},
      {.name = "a feed-unit word of the couplet form is followed by the feed",
       .lines = {"CYCLE/DEEP, DEPTH, 5, IPM, 10, STEP, 1, CLEAR, 0.1, RAPTO, 3", "GOTO/1,1,0"},
       .records = 1,
       .values = {APT_FIELD(Feed, 10), APT_FIELD(R, 0.1), APT_FIELD(CycleZ, -5), APT_FIELD(Q, 1)}},
      // Another post's layout (depth, feed, unit, threads, R) is named, not
      // read as this one.
      {.name = "another positional layout is an error record",
       .lines = {"CYCLE/DRILL, 12, 150, MMPM, 0, 2", "GOTO/10,0,5"},
       .records = 2,
       .at = 0,
       .letters = 0,
       .errors = kErr,
       .line = 1},
      {.name = "positional numbers without a feed-unit word are an error record",
       .lines = {"CYCLE/DRILL, 12, 150, 2", "GOTO/10,0,5"},
       .records = 2,
       .at = 0,
       .letters = 0,
       .errors = kErr,
       .line = 1},
      {.name = "a GOTO that ends a pending arc gets no cycle values",
       .lines = {"CYCLE/DRILL,DEPTH,1", "CIRCLE/0,0,0,0,0,1,5", "GOTO/5,0,0"},
       .records = 1,
       .letters = L("GXYZIJ"),
       .gcodes = G3 | G17,
       .blockFlags = kNoMatch,
       .values = {APT_FIELD(CycleZ, UnsetValue)}},
  };
}

// One test walks the whole table, so a new cycle behaviour is added as another RecordCase entry
// rather than as a new TEST.
TEST(AptCycles, HolesCarryTheCycle) {
  for (const RecordCase& c : CycleCases()) CheckCase(c);
}

}  // namespace
}  // namespace corvelle::apt_test
