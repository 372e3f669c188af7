// What is drawn and timed is what the machine does: small programs (drilling
// cycles ended by a move or G80, G52 and G92, centre words that fit both
// readings in every plane, comments in the preview, quarter arcs in every
// plane and direction, changes of work offset, G53, a cycle's L count in G91,
// words after a comment, an R arc that cannot close, G68, G73 and a G28 met
// in a cycle) with the positions the backplot and the preview must show and
// the moves the time estimate must time, each against one expected list,
// and, where rs274 is installed, against what that control runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis_pass.h"
#include "analysis/time_estimate.h"
#include "analysis/tool_changes.h"
#include "backplot/path_model.h"
#include "drawn_positions.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/nc_context.h"
#include "ncmodel/nc_word_tests.h"
#include "preview/preview_entry.h"
#include "preview/preview_path.h"
#include "tests/support/rs274_canon.h"

namespace corvelle::backplot {
namespace {

using analysis::TimedMoveKind;
using testing::Arc;
using testing::Drawn;
using testing::DrawnPositions;
using testing::kSamePlace;
using testing::P3;

// An arc's expectation: centre and the turn seen from the plane's positive
// normal (+Z in G17, +Y in G18, +X in G19): +1 counter-clockwise.
constexpr int kCcw = 1;
constexpr int kCw = -1;

// One move the estimate times: its kind, where it ends and how long it is.
struct Timed {
  TimedMoveKind Kind;
  P3 To;
  double Length;
};
constexpr TimedMoveKind kRapid = TimedMoveKind::Rapid;
constexpr TimedMoveKind kLinear = TimedMoveKind::Linear;
constexpr TimedMoveKind kArcMove = TimedMoveKind::Arc;
constexpr TimedMoveKind kHole = TimedMoveKind::Hole;

constexpr double kQuarter = 10.0 * M_PI / 2.0;  // a quarter turn of radius 10
constexpr double kHalf15 = 15.0 * M_PI;         // half a turn of radius 15

// Work offsets G54..G59 (index 0 G54) as the backplot's fixture grid and
// rs274's parameter file both hold them; all 0 where a case sets none.
struct Offsets {
  bool Set = false;
  double Value[6][3] = {};
};
// G55 far from G54 on every axis, so that an axis that keeps its machine
// position and one that does not end in different places.
Offsets G55Apart() {
  Offsets o;
  o.Set = true;
  o.Value[1][0] = 100.0;
  o.Value[1][1] = 50.0;
  o.Value[1][2] = -10.0;
  return o;
}

struct Case {
  const char* Name;
  const char* Program;
  std::vector<Drawn> Path;   // what the backplot and the preview show, block end by block end
  std::vector<Timed> Moves;  // what the estimate times
  // rs274 reads G52 and G92 into one offset; a program with both in force
  // at once is drawn as a control that keeps them apart runs it.
  bool SameOnRs274 = true;
  // With work offsets the backplot and rs274 draw Path; the preview and the
  // estimate, which know no offsets, show PlainPath (and time Moves) as both
  // do with every offset 0.
  Offsets Fixtures = {};
  std::vector<Drawn> PlainPath = {};
  // Where rs274 runs the program along another way between the same holes:
  // what it runs.
  std::vector<Drawn> Rs274Path = {};
};

// Three G98 holes at X10, 20 and 30, from the initial level Z20 to Z-3.
const std::vector<Drawn> kThreeHolesDrawn = {
    {0, 0, 20},  {10, 0, 20}, {10, 0, 2},  {10, 0, -3}, {10, 0, 20}, {20, 0, 20}, {20, 0, 2},
    {20, 0, -3}, {20, 0, 20}, {30, 0, 20}, {30, 0, 2},  {30, 0, -3}, {30, 0, 20}};
const std::vector<Timed> kThreeHolesTimed = {{kRapid, {10, 0, 20}, 10}, {kHole, {10, 0, -3}, 23},
                                             {kRapid, {20, 0, 20}, 10}, {kHole, {20, 0, -3}, 23},
                                             {kRapid, {30, 0, 20}, 10}, {kHole, {30, 0, -3}, 23}};

// Down from Z30 (above every level of the holes, where the drawing starts),
// four G99 holes from X10 on, 10 apart, then a rise to Z5 and a half circle.
// The first is drilled in G90 from the initial level Z20 (R1, Z-2); the
// three after it in G91, where the R and Z in force count from the initial
// level and from the R plane: R21, Z19. The tool moves over at the level
// the first hole left it at (R1) and rises to the R plane over the hole.
const std::vector<Drawn> kFourHolesAndAnArcDrawn = {
    {0, 0, 30},  {0, 0, 20},  {10, 0, 20},
    {10, 0, 1},  {10, 0, -2}, {10, 0, 1},
    {20, 0, 1},  {20, 0, 21}, {20, 0, 19},
    {20, 0, 21}, {30, 0, 21}, {30, 0, 19},
    {30, 0, 21}, {40, 0, 21}, {40, 0, 19},
    {40, 0, 21}, {40, 0, 5},  Arc({50, 0, 5}, {45, 0, 5}, kCw, 180)};
// A hole is timed from the initial level to its bottom.
const std::vector<Timed> kFourHolesAndAnArcTimed = {
    {kRapid, {0, 0, 20}, 10}, {kRapid, {10, 0, 20}, 10},       {kHole, {10, 0, -2}, 22},
    {kRapid, {20, 0, 1}, 10}, {kHole, {20, 0, 19}, 1},         {kRapid, {30, 0, 21}, 10},
    {kHole, {30, 0, 19}, 1},  {kRapid, {40, 0, 21}, 10},       {kHole, {40, 0, 19}, 1},
    {kRapid, {40, 0, 5}, 16}, {kArcMove, {50, 0, 5}, 5 * M_PI}};
// rs274 rises to the R plane where the tool stands before it moves over the
// next hole; the holes are the same.
const std::vector<Drawn> kFourHolesAndAnArcOnRs274 = [] {
  std::vector<Drawn> path = kFourHolesAndAnArcDrawn;
  constexpr std::size_t kOverAtR1 = 6;  // (20, 0, 1)
  path[kOverAtR1] = {10, 0, 21};
  return path;
}();

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"G99 cycle ended by G0 (the tool stays at R)",
       "G0 X0 Y0 Z20\nG99 G81 X60 Y0 Z-3 R2 F100\nG0 X70 Y0\nG1 X80\nM2",
       {{0, 0, 20}, {60, 0, 20}, {60, 0, 2}, {60, 0, -3}, {60, 0, 2}, {70, 0, 2}, {80, 0, 2}},
       {{kRapid, {60, 0, 20}, 60},
        {kHole, {60, 0, -3}, 23},
        {kRapid, {70, 0, 2}, 10},
        {kLinear, {80, 0, 2}, 10}}},
      {"G99 cycle ended by G1",
       "G0 X0 Y0 Z20\nG99 G81 X60 Y0 Z-3 R2 F100\nX65\nG1 X80\nM2",
       {{0, 0, 20},
        {60, 0, 20},
        {60, 0, 2},
        {60, 0, -3},
        {60, 0, 2},
        {65, 0, 2},
        {65, 0, -3},
        {65, 0, 2},
        {80, 0, 2}},
       {{kRapid, {60, 0, 20}, 60},
        {kHole, {60, 0, -3}, 23},
        {kRapid, {65, 0, 2}, 5},
        {kHole, {65, 0, -3}, 23},
        {kLinear, {80, 0, 2}, 15}}},
      {"G99 cycle ended by G80, then an incremental Z",
       "G0 X0 Y0 Z20\nG99 G81 X60 Y0 Z-3 R2 F100\nG80\nG0 X90\nG91 G0 Z5\nM2",
       {{0, 0, 20}, {60, 0, 20}, {60, 0, 2}, {60, 0, -3}, {60, 0, 2}, {90, 0, 2}, {90, 0, 7}},
       {{kRapid, {60, 0, 20}, 60},
        {kHole, {60, 0, -3}, 23},
        {kRapid, {90, 0, 2}, 30},
        {kRapid, {90, 0, 7}, 5}}},
      {"G98 cycle ended by G1 (back at the initial level)",
       "G0 X0 Y0 Z20\nG98 G81 X60 Y0 Z-3 R2 F100\nX65\nG1 X80\nM2",
       {{0, 0, 20},
        {60, 0, 20},
        {60, 0, 2},
        {60, 0, -3},
        {60, 0, 20},
        {65, 0, 20},
        {65, 0, 2},
        {65, 0, -3},
        {65, 0, 20},
        {80, 0, 20}},
       {{kRapid, {60, 0, 20}, 60},
        {kHole, {60, 0, -3}, 23},
        {kRapid, {65, 0, 20}, 5},
        {kHole, {65, 0, -3}, 23},
        {kLinear, {80, 0, 20}, 15}}},
      {"G52 moves the origin, not the tool",
       "G0 X10 Y10 Z5\nG52 X100 Y50\nG1 Y20 F100\nG0 X5 Y5\nG1 X20\nG52 X0 Y0\nG0 X0 Y0\nM2",
       {{10, 10, 5}, {10, 70, 5}, {105, 55, 5}, {120, 55, 5}, {0, 0, 5}},
       {{kLinear, {10, 70, 5}, 60},
        {kRapid, {105, 55, 5}, std::hypot(95, 15)},
        {kLinear, {120, 55, 5}, 15},
        {kRapid, {0, 0, 5}, std::hypot(120, 55)}}},
      {"G92 sets where the tool is",
       "G0 X50 Y0 Z5\nG92 X0 Y0\nG1 X10 F100\nG0 X0 Y0\nG92 X50 Y0\nG1 X40\nM2",
       {{50, 0, 5}, {60, 0, 5}, {50, 0, 5}, {40, 0, 5}},
       {{kLinear, {60, 0, 5}, 10}, {kRapid, {50, 0, 5}, 10}, {kLinear, {40, 0, 5}, 10}}},
      {"G52 cancelled, then G92",
       "G0 X10 Y0 Z5\nG52 X100\nG0 X5\nG52 X0\nG92 X0\nG0 X10\nM2",
       {{10, 0, 5}, {105, 0, 5}, {115, 0, 5}},
       {{kRapid, {105, 0, 5}, 95}, {kRapid, {115, 0, 5}, 10}}},
      {"G52 on top of a G92 shift",
       "G0 X10 Y0 Z5\nG92 X0 Y0\nG52 X100\nG0 X5\nG52 X0\nG0 X0\nM2",
       {{10, 0, 5}, {115, 0, 5}, {10, 0, 5}},
       {{kRapid, {115, 0, 5}, 105}, {kRapid, {10, 0, 5}, 105}},
       false},
      {"centre words that fit both readings are relative",
       "G0 X50 Y0 Z0\nG2 X50 Y30 I0 J15 F100\nM2",
       {{50, 0, 0}, Arc({50, 30, 0}, {50, 15, 0}, kCw, 180)},
       {{kArcMove, {50, 30, 0}, kHalf15}}},
      // The same in G18 and G19, where the second centre word is K: the
      // absolute reading, (0, -15) in X/Z and Y/Z, fits as well.
      {"centre words that fit both readings are relative in G18 and G19",
       "G18 G0 X50 Y0 Z0\nG2 X50 Z-30 I0 K-15 F100\nG19 G0 X0 Y50 Z0\nG2 Y50 Z-30 J0 K-15\nM2",
       {{50, 0, 0},
        Arc({50, 0, -30}, {50, 0, -15}, kCw, 180),
        {0, 50, 0},
        Arc({0, 50, -30}, {0, 50, -15}, kCw, 180)},
       {{kArcMove, {50, 0, -30}, kHalf15},
        {kRapid, {0, 50, 0}, std::sqrt(50.0 * 50.0 + 50.0 * 50.0 + 30.0 * 30.0)},
        {kArcMove, {0, 50, -30}, kHalf15}}},
      {"words in ';' comments are no moves",
       "G0 X10 Y10 Z5 ; clear of X0 Y0\nG1 X20 F100 ; then Z-50\nG0 Z5\nM2",
       {{10, 10, 5}, {20, 10, 5}},
       {{kLinear, {20, 10, 5}, 10}, {kRapid, {20, 10, 5}, 0}}},
      {"quarter arcs in G17",
       "G17 G0 X10 Y0 Z0\nG3 X0 Y10 I-10 J0 F100\nG0 X10 Y0\nG2 X0 Y10 I-10 J0\nM2",
       {{10, 0, 0},
        Arc({0, 10, 0}, {0, 0, 0}, kCcw, 90),
        {10, 0, 0},
        Arc({0, 10, 0}, {0, 0, 0}, kCw, 270)},
       {{kArcMove, {0, 10, 0}, kQuarter},
        {kRapid, {10, 0, 0}, std::hypot(10, 10)},
        {kArcMove, {0, 10, 0}, 3 * kQuarter}}},
      {"quarter arcs in G18",
       "G18 G0 X0 Y0 Z10\nG3 X10 Z0 I0 K-10 F100\nG0 X0 Z10\nG2 X10 Z0 I0 K-10\nM2",
       {{0, 0, 10},
        Arc({10, 0, 0}, {0, 0, 0}, kCcw, 90),
        {0, 0, 10},
        Arc({10, 0, 0}, {0, 0, 0}, kCw, 270)},
       {{kArcMove, {10, 0, 0}, kQuarter},
        {kRapid, {0, 0, 10}, std::hypot(10, 10)},
        {kArcMove, {10, 0, 0}, 3 * kQuarter}}},
      {"quarter arcs in G19",
       "G19 G0 X0 Y0 Z10\nG3 Y-10 Z0 J0 K-10 F100\nG0 Y0 Z10\nG2 Y-10 Z0 J0 K-10\nM2",
       {{0, 0, 10},
        Arc({0, -10, 0}, {0, 0, 0}, kCcw, 90),
        {0, 0, 10},
        Arc({0, -10, 0}, {0, 0, 0}, kCw, 270)},
       {{kArcMove, {0, -10, 0}, kQuarter},
        {kRapid, {0, 0, 10}, std::hypot(10, 10)},
        {kArcMove, {0, -10, 0}, 3 * kQuarter}}},
      // A change of work offset moves the origin, not the tool: the G55
      // rapid keeps Z at its machine height, the return to G54 keeps the
      // depth the G55 cut went to.
      {"a change of work offset keeps the axes a block does not give",
       "G0 X0 Y0 Z5\nG55 G0 X10 Y10\nG1 Z0 F100\nG54 G0 X0 Y0\nM2",
       {{0, 0, 5}, {110, 60, 5}, {110, 60, -10}, {0, 0, -10}},
       {{kRapid, {10, 10, 5}, std::hypot(10, 10)},
        {kLinear, {10, 10, 0}, 5},
        {kRapid, {0, 0, 0}, std::hypot(10, 10)}},
       true,
       G55Apart(),
       {{0, 0, 5}, {10, 10, 5}, {10, 10, 0}, {0, 0, 0}}},
      {"an incremental move after a change of work offset starts where the machine is",
       "G0 X0 Y0 Z5\nG55\nG91 G0 X10 Z-1\nG90\nM2",
       {{0, 0, 5}, {10, 0, 4}},
       {{kRapid, {10, 0, 4}, std::hypot(10, 1)}},
       true,
       G55Apart(),
       {{0, 0, 5}, {10, 0, 4}}},
      {"G53 moves in machine coordinates",
       "G0 X0 Y0 Z5\nG55 G0 X10 Y10\nG53 G0 Z0.\nG0 X20\nM2",
       {{0, 0, 5}, {110, 60, 5}, {110, 60, 0}, {120, 60, 0}},
       {{kRapid, {10, 10, 5}, std::hypot(10, 10)},
        {kRapid, {10, 10, 0}, 5},
        {kRapid, {20, 10, 0}, 10}},
       true,
       G55Apart(),
       {{0, 0, 5}, {10, 10, 5}, {10, 10, 0}, {20, 10, 0}}},
      {"G53 leaves the G92 shift out",
       "G0 X50 Y0 Z20\nG92 X0 Y0 Z0\nG53 G0 Z10.\nG1 X10 F100\nM2",
       {{50, 0, 20}, {50, 0, 10}, {60, 0, 10}},
       {{kRapid, {50, 0, 10}, 10}, {kLinear, {60, 0, 10}, 10}}},
      {"a drilling cycle's L count in G91 drills every hole and moves on",
       "G0 X0 Y0 Z30\nZ20\nG99 G81 X10 Y0 Z-2 R1 F100\nG91 X10 L3\nG90 G80 G0 Z5\nG91 G2 X10 Y0 I5 "
       "J0\nM2",
       kFourHolesAndAnArcDrawn,
       kFourHolesAndAnArcTimed,
       true,
       {},
       {},
       kFourHolesAndAnArcOnRs274},
      {"words after a comment inside a block are read",
       "G0 X0 Y0 Z5\nG1 X20 (FIRST CUT) Y10 F100\nN100 (MSG, SIDE DONE) G1 Y0\nM2",
       {{0, 0, 5}, {20, 10, 5}, {20, 0, 5}},
       {{kLinear, {20, 10, 5}, std::hypot(20, 10)}, {kLinear, {20, 0, 5}, 10}}},
      // The machine stops at M30: leftover blocks after it take no time and
      // are not drawn.
      {"blocks after M30 are not run",
       "G0 X0 Y0 Z5\nG1 X10 F100\nM30\nG1 X50\nG1 Y50\n",
       {{0, 0, 5}, {10, 0, 5}},
       {{kLinear, {10, 0, 5}, 10}}},
      // A subprogram kept after M2 runs where it is called and nowhere else;
      // rs274 knows no O-number subprograms.
      {"a subprogram after M2 runs where it is called",
       "G0 X0 Y0 Z5\nM98 P100\nG1 Y10 F100\nM2\nO100\nG1 X20 F100\nM99\n",
       {{0, 0, 5}, {20, 0, 5}, {20, 10, 5}},
       {{kLinear, {20, 0, 5}, 20}, {kLinear, {20, 10, 5}, 10}},
       false},
      // The tool stays where it is when the units change: the estimate
      // measures the first move after G21 from 25.4 mm (and Z from 12.7).
      // The drawings keep one scale: they show the numbers as written.
      {"a change of units keeps the tool where it is",
       "G20\nG0 X0 Y0 Z.5\nG0 X1\nG21\nG0 X100\nG0 X200\nM30\n",
       {{0, 0, 0.5}, {1, 0, 0.5}, {100, 0, 0.5}, {200, 0, 0.5}},
       {{kRapid, {1, 0, 0.5}, 1}, {kRapid, {100, 0, 12.7}, 74.6}, {kRapid, {200, 0, 12.7}, 100}},
       false},
      // The estimate follows the units: after G20 the offset the program
      // set (100 mm in X) is 3.937 in, so G53 Z0 stands at 110 mm = 4.3307
      // in, and the offset set in inches after it is in inches. The
      // drawings show the numbers as written, G53's as machine numbers.
      {"after a change of units G53 and the program's offsets are in the new units",
       "G21\nG10 L2 P1 X100 Y0 Z-50\nG0 X10 Y0 Z60\nG20\nG53 G0 Z0\nG0 X1\nG10 L2 P1 X2 Y0 "
       "Z-1\nG0 X1\nM30\n",
       {{110, 0, 10}, {110, 0, 0}, {101, 0, 0}, {3, 0, 0}},
       {{kRapid, {110 / 25.4, 0, 0}, 10 / 25.4},
        {kRapid, {1 + 100 / 25.4, 0, 0}, 1 - 10 / 25.4},
        {kRapid, {3, 0, 0}, 100 / 25.4 - 2}},
       false},
      // An offset set in millimetres and called after G20 is 3.937 in.
      {"an offset set before a change of units is called in the new units",
       "G21\nG10 L2 P2 X100 Y0 Z0\nG0 X10 Y0 Z5\nG20\nG55 G0 X1\nM30\n",
       {{10, 0, 5}, {101, 0, 5}},
       {{kRapid, {1 + 100 / 25.4, 0, 5 / 25.4}, 1 + 90 / 25.4}},
       false},
      // A control stops with an alarm; rs274 refuses the program.
      {"an R arc too small for its chord is no arc",
       "G0 X0 Y0 Z5\nG1 X40 Y-20 F100\nG2 X50 Y-25 R5\nM2",
       {{0, 0, 5}, {40, -20, 5}},
       {{kLinear, {40, -20, 5}, std::hypot(40, 20)}},
       false},
      // rs274 knows no G68: (20, 10) turned 30 degrees about (10, 10).
      {"a G68 block's X and Y are its centre of rotation",
       "G0 X0 Y0 Z5\nG68 X10 Y10 R30\nG0 X20 Y10\nM2",
       {{0, 0, 5}, {10 + 10 * std::cos(M_PI / 6), 15, 5}},
       {{kRapid,
         {10 + 10 * std::cos(M_PI / 6), 15, 5},
         std::hypot(10 + 10 * std::cos(M_PI / 6), 15)}},
       false},
      // rs274 pecks (G73): the drawings show the hole as one feed.
      {"a G73 cycle is drawn as a hole",
       "G0 X0 Y0 Z10\nG98 G73 X10 Y0 Z-5 R2 Q1 F100\nG80\nG0 X20 Y0\nM2",
       {{0, 0, 10}, {10, 0, 10}, {10, 0, 2}, {10, 0, -5}, {10, 0, 10}, {20, 0, 10}},
       {{kRapid, {10, 0, 10}, 10}, {kHole, {10, 0, -5}, 15}, {kRapid, {20, 0, 10}, 10}},
       false},
      // A reference return met before the cycle is ended drills nothing:
      // the tool stays at the initial level where the drawings leave it
      // (rs274 runs it home), and the next hole goes down from there.
      {"a G28 met in a G98 cycle makes no plunge to R",
       "G0 X0 Y0 Z20\nG98 G81 X10 Y0 Z-3 R2 F100\nX20\nG91 G28 X0 Y0\nG90 X30\nG91 G28 X0 "
       "Y0\nM2",
       kThreeHolesDrawn, kThreeHolesTimed, false},
      // The Z of a reference return names its via point, not a new depth:
      // the next hole still goes to Z-3.
      {"a Z word of a G28 met in a cycle leaves the hole depth",
       "G0 X0 Y0 Z20\nG98 G81 X10 Y0 Z-3 R2 F100\nX20\nG91 G28 Z0\nG90 X30\nM2", kThreeHolesDrawn,
       kThreeHolesTimed, false},
      // The words of a second reference return and of a macro call are no
      // move in the modal arc: nothing is drawn or timed for them.
      {"G30 right after an arc is no arc",
       "G0 X0 Y0 Z5\nG1 X10 F100\nG2 X20 Y0 I5 J0\nG91 G30 Z0\nG90 G0 X0\nM2",
       {{0, 0, 5}, {10, 0, 5}, Arc({20, 0, 5}, {15, 0, 5}, kCw, 180), {0, 0, 5}},
       {{kLinear, {10, 0, 5}, 10}, {kArcMove, {20, 0, 5}, 5 * M_PI}, {kRapid, {0, 0, 5}, 20}},
       false},
      {"G65 right after an arc is no move",
       "G0 X0 Y0 Z5\nG1 X10 F100\nG2 X20 Y0 I5 J0\nG65 P9000 X50 Y30 R25 A0 B8\nG0 X0\nM2",
       {{0, 0, 5}, {10, 0, 5}, Arc({20, 0, 5}, {15, 0, 5}, kCw, 180), {0, 0, 5}},
       {{kLinear, {10, 0, 5}, 10}, {kArcMove, {20, 0, 5}, 5 * M_PI}, {kRapid, {0, 0, 5}, 20}},
       false},
      // A program that sets its second vise's offset (G10 L2) is drawn about
      // the offset it sets, not the one of the setup grid, and so is the
      // preview, which knows no offset but those the program sets.
      {"G10 L2 sets the offset the second vise is drawn about",
       "G0 X0 Y0 Z5\nG10 L2 P2 X200 Y0 Z0\nG55 G0 X10 Y10\nG1 Z0 F100\nM2",
       {{0, 0, 5}, {210, 10, 5}, {210, 10, 0}},
       {{kRapid, {210, 10, 5}, std::hypot(210, 10)}, {kLinear, {210, 10, 0}, 5}},
       true,
       G55Apart(),
       {{0, 0, 5}, {210, 10, 5}, {210, 10, 0}}},
      // G10 L20 of the offset in force: the tool stands at the given
      // coordinates, and the moves after it run from there.
      {"G10 L20 makes the tool's place the given coordinates",
       "G0 X10 Y10 Z5\nG10 L20 P1 X0 Y0\nG1 X5 F100\nG0 Y-10\nM2",
       {{10, 10, 5}, {15, 10, 5}, {15, 0, 5}},
       {{kLinear, {15, 10, 5}, 5}, {kRapid, {15, 0, 5}, 10}},
       true,
       G55Apart(),
       {{10, 10, 5}, {15, 10, 5}, {15, 0, 5}}},
      // G92.1 ends the shift: the tool stays where it is, the next move
      // goes to its own numbers.
      {"G92.1 cancels the G92 shift",
       "G0 X50 Y0 Z5\nG92 X0 Y0\nG1 X10 F100\nG92.1\nG1 X20\nM2",
       {{50, 0, 5}, {60, 0, 5}, {20, 0, 5}},
       {{kLinear, {60, 0, 5}, 10}, {kLinear, {20, 0, 5}, 40}}},
      // The tool stands where the rotated moves left it (0, 25): after G69
      // a retract naming only Z lifts it there, never through the part to
      // (25, 0). rs274 knows no G68.
      {"after G69 a retract naming only Z lifts the tool where it is",
       "G0 X0 Y0 Z5\nG1 Z-5 F100\nG68 X0 Y0 R90\nG1 X10 Y0\nG1 X25\nG69\nG0 Z5\nM2",
       {{0, 0, 5}, {0, 0, -5}, {0, 10, -5}, {0, 25, -5}, {0, 25, 5}},
       {{kLinear, {0, 0, -5}, 10},
        {kLinear, {0, 10, -5}, 10},
        {kLinear, {0, 25, -5}, 15},
        {kRapid, {0, 25, 5}, 10}},
       false},
      // At (10, 0) the rotated frame's coordinates are (0, -10): Y5 goes to
      // (0, 5) there, which is (-5, 0) on the machine.
      {"the first move after G68 runs from where the tool stands",
       "G0 X10 Y0 Z5\nG68 X0 Y0 R90\nG1 Y5 F100\nM2",
       {{10, 0, 5}, {-5, 0, 5}},
       {{kLinear, {-5, 0, 5}, 15}},
       false},
      // A spline is no arc of the modal motion: named, not drawn or timed.
      // rs274 runs G5.1 as a spline of its own.
      {"G5.1 is not drawn as the modal arc",
       "G0 X0 Y0 Z5\nG2 X10 Y0 I5 J0 F100\nG5.1 X20 Y5 I3 J2\nG1 X30\nM2",
       {{0, 0, 5}, Arc({10, 0, 5}, {5, 0, 5}, kCw, 180), {30, 0, 5}},
       {{kArcMove, {10, 0, 5}, 5 * M_PI}, {kLinear, {30, 0, 5}, 20}},
       false},
      // K0 defines the cycle and drills nothing there; the hole after it
      // is drilled. rs274 takes no K in a cycle.
      {"a cycle block with K0 drills no hole",
       "G0 X10 Y0 Z20\nG99 G81 X10 Y0 Z-3 R2 K0 F100\nX20\nG80\nM2",
       {{10, 0, 20}, {20, 0, 20}, {20, 0, 2}, {20, 0, -3}, {20, 0, 2}},
       {{kRapid, {20, 0, 20}, 10}, {kHole, {20, 0, -3}, 23}},
       false},
      // The count is the K0 block's own: a cycle named again later without
      // one drills its hole.
      {"a cycle named again after a K0 block drills its hole",
       "G0 X10 Y0 Z20\nG98 G81 X10 Y0 Z-3 R2 K0 F100\nX20\nG80\nG98 G81 X30 Y0 Z-3 R2\nG80\nM2",
       {{10, 0, 20},
        {20, 0, 20},
        {20, 0, 2},
        {20, 0, -3},
        {20, 0, 20},
        {30, 0, 20},
        {30, 0, 2},
        {30, 0, -3},
        {30, 0, 20}},
       {{kRapid, {20, 0, 20}, 10},
        {kHole, {20, 0, -3}, 23},
        {kRapid, {30, 0, 20}, 10},
        {kHole, {30, 0, -3}, 23}},
       false},
      // Under G91 a G10 L2 adds its values to the offset (rs274 takes them
      // as they stand): X0 is drawn 15 from the machine's zero.
      {"G91 G10 L2 adds to the offset",
       "G0 X0 Y0 Z5\nG10 L2 P1 X10 Y0 Z0\nG0 X0\nG91 G10 L2 P1 X5\nG90 G0 X0\nM2",
       {{0, 0, 5}, {10, 0, 5}, {15, 0, 5}},
       {{kRapid, {10, 0, 5}, 10}, {kRapid, {15, 0, 5}, 5}},
       false},
      // A macro call's R is its argument: the arc after it keeps the
      // radius the program gave (about (15, 0), not a radius of 20).
      {"a G65 block's R is no radius of the arcs after it",
       "G0 X0 Y0 Z5\nG2 X10 Y0 R5 F100\nG65 P9000 R20\nX20 Y0\nM2",
       {{0, 0, 5}, Arc({10, 0, 5}, {5, 0, 5}, kCw, 180), Arc({20, 0, 5}, {15, 0, 5}, kCw, 180)},
       {{kArcMove, {10, 0, 5}, 5 * M_PI}, {kArcMove, {20, 0, 5}, 5 * M_PI}},
       false},
      // Nor is the R of a tool offset's G10 (a nose radius).
      {"a G10 block's R is no radius of the arcs after it",
       "G0 X0 Y0 Z5\nG2 X10 Y0 R5 F100\nG10 L1 P1 R0.4\nX20 Y0\nM2",
       {{0, 0, 5}, Arc({10, 0, 5}, {5, 0, 5}, kCw, 180), Arc({20, 0, 5}, {15, 0, 5}, kCw, 180)},
       {{kArcMove, {10, 0, 5}, 5 * M_PI}, {kArcMove, {20, 0, 5}, 5 * M_PI}},
       false},
      // G53 without a motion code of its own after an arc goes straight at
      // rapid: no arc centre and no arc error of its own.
      {"G53 right after an arc is no arc",
       "G0 X0 Y0 Z5\nG2 X10 Y0 R5 F100\nG53 Z0\nG0 X20\nM2",
       {{0, 0, 5}, Arc({10, 0, 5}, {5, 0, 5}, kCw, 180), {10, 0, 0}, {20, 0, 0}},
       {{kArcMove, {10, 0, 5}, 5 * M_PI}, {kRapid, {10, 0, 0}, 5}, {kRapid, {20, 0, 0}, 10}},
       false},
      // K counts a cycle's holes as L does. rs274 takes no K in a cycle.
      {"a drilling cycle's K count in G91 drills every hole",
       "G0 X0 Y0 Z30\nZ20\nG99 G81 X10 Y0 Z-2 R1 F100\nG91 X10 K3\nG90 G80 G0 Z5\nG91 G2 X10 Y0 I5 "
       "J0\nM2",
       kFourHolesAndAnArcDrawn, kFourHolesAndAnArcTimed, false},
      // The setup grid's first rows name G52 and G53: neither is a work
      // offset to select. G52 shifts the program's own G54 (set by G10),
      // G53 moves in machine coordinates, and the G54 stays as set.
      {"G52 and G53 keep the work offset a G10 set",
       "G0 X0 Y0 Z5\nG10 L2 P1 X-100 Y-50\nG52 X10 Y10\nG0 X0 Y0\nG52 X0 Y0\nG53 G0 Z0\n"
       "G0 X5 Y5\nM2",
       {{0, 0, 5}, {-90, -40, 5}, {-90, -40, 0}, {-95, -45, 0}},
       {{kRapid, {-90, -40, 5}, std::hypot(90, 40)},
        {kRapid, {-90, -40, 0}, 5},
        {kRapid, {-95, -45, 0}, std::hypot(5, 5)}},
       true,
       G55Apart(),
       {{0, 0, 5}, {-90, -40, 5}, {-90, -40, 0}, {-95, -45, 0}}},
  };
  return cases;
}

NcContext GCodeContext() { return NcContext(); }

BackplotPath Backplot(const std::string& program, const Offsets& offsets = {}, bool lathe = false) {
  const NcContext context = GCodeContext();
  const ToolpathDocument document{program, &context};
  ToolpathRequest request;
  request.Document = &document;
  request.LatheMode = lathe;
  BackplotSettings settings;
  // The grid's entries 2..7 are G54..G59 at first use.
  for (int k = 0; offsets.Set && k < 6; ++k)
    settings.OffStrg[2 + k] =
        "G" + std::to_string(54 + k) + "," + std::to_string(offsets.Value[k][0]) + "," +
        std::to_string(offsets.Value[k][1]) + "," + std::to_string(offsets.Value[k][2]);
  BackplotPath path;
  path.BuildToolpath(request, settings);
  return path;
}

preview::PreviewState Preview(const std::string& program, bool lathe = false) {
  preview::PreviewState state;
  state.lathe = lathe;  // as the preview draws a program without a Y word
  preview::BuildPreviewPath(state, program, FileTypeGCode, true);
  return state;
}

// The estimate of `program` read as the analysis reads it (a lathe's in
// diameters).
analysis::EstimateInput EstimateOf(const std::string& program, bool lathe = false) {
  analysis::EstimateInput in;
  in.Lathe = lathe;
  in.Reading = [program, lathe](MotionRecordSink& sink) {
    GCodeReadRequest request;
    request.Text = program;
    request.Options = analysis::AnalysisReaderOptions(lathe, lathe);
    BuildMotionRecords(GCodeContext(), request, sink);
  };
  return in;
}

std::vector<analysis::TimedMove> EstimatedMoves(const std::string& program) {
  std::vector<analysis::TimedMove> moves;
  analysis::EstimateInput in = EstimateOf(program);
  in.OnMove = [&](const analysis::TimedMove& m) { moves.push_back(m); };
  analysis::EstimateTime(in);
  return moves;
}

void ExpectSame(const std::vector<Drawn>& expected, const std::vector<Drawn>& got,
                const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(got.size(), expected.size()) << testing::Describe(got);
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[i].At[a], expected[i].At[a], kSamePlace);
    ASSERT_EQ(got[i].IsArc, expected[i].IsArc);
    if (!expected[i].IsArc) continue;
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[i].Centre[a], expected[i].Centre[a], kSamePlace);
    EXPECT_EQ(got[i].Turn, expected[i].Turn);
    // rs274 names no sweep; the drawings do.
    if (got[i].SweepDegrees > 0.0) {
      EXPECT_NEAR(got[i].SweepDegrees, expected[i].SweepDegrees, testing::kSweepTolerance);
    }
  }
}

TEST(DrawnAndTimed, BackplotPreviewAndEstimateShowWhatTheMachineDoes) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name);
    ExpectSame(c.Path, DrawnPositions(Backplot(c.Program, c.Fixtures)), "backplot");
    const std::vector<Drawn>& plain = c.Fixtures.Set ? c.PlainPath : c.Path;
    if (c.Fixtures.Set)
      ExpectSame(plain, DrawnPositions(Backplot(c.Program)), "backplot, no offsets");
    ExpectSame(plain, DrawnPositions(Preview(c.Program)), "preview");

    const std::vector<analysis::TimedMove> timed = EstimatedMoves(c.Program);
    ASSERT_EQ(timed.size(), c.Moves.size());
    for (std::size_t i = 0; i < timed.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(timed[i].Kind, c.Moves[i].Kind);
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(timed[i].To[a], c.Moves[i].To[a], kSamePlace);
      EXPECT_NEAR(timed[i].Length, c.Moves[i].Length, testing::kLengthTolerance);
    }
  }
}

TEST(DrawnAndTimed, Rs274RunsWhatIsDrawn) {
  if (!corvelle::testing::Rs274Installed()) GTEST_SKIP() << "rs274 is not installed";
  for (const Case& c : Cases()) {
    if (!c.SameOnRs274) continue;
    SCOPED_TRACE(c.Name);
    corvelle::testing::Rs274WorkOffsets offsets;
    for (int k = 0; k < 6; ++k)
      for (int a = 0; a < 3; ++a) offsets.Value[k][a] = c.Fixtures.Value[k][a];
    const corvelle::testing::Rs274Run run =
        corvelle::testing::RunRs274WithOffsets(c.Program, offsets);
    ASSERT_TRUE(run.Ran);
    ASSERT_TRUE(run.Error.empty()) << run.Error << "\n" << run.Canon;
    ExpectSame(c.Rs274Path.empty() ? c.Path : c.Rs274Path, DrawnPositions(run), "rs274");
    if (!c.Fixtures.Set) continue;
    // With every offset 0 the machine runs what the preview shows.
    const corvelle::testing::Rs274Run plain = corvelle::testing::RunRs274(c.Program);
    ExpectSame(c.PlainPath, DrawnPositions(plain), "rs274, no offsets");
  }
}

// Faults an outside review once put in and no test saw, a program each: the
// backplot must draw each as the machine runs it.
// A block whose code no output models is drawn and timed by none: each
// says which block it left out, and the moves around it stay as they are.
TEST(DrawnAndTimed, ACodeNoOutputModelsIsNamedWhereItIsNotDrawnOrTimed) {
  const std::string program = "G0 X0 Y0 Z5\nG1 X10 F100\nG65 P9000 X50 Y30\nG1 X20\nM2";
  const std::string line = "block 3";
  const BackplotPath path = Backplot(program);
  EXPECT_NE(path.Data().BuildStatusText.find(line), std::string::npos)
      << path.Data().BuildStatusText;
  const preview::PreviewState state = Preview(program);
  EXPECT_NE(state.notDrawnMessage.find(line), std::string::npos) << state.notDrawnMessage;
  ExpectSame({{0, 0, 5}, {10, 0, 5}, {20, 0, 5}}, DrawnPositions(path), "backplot");
  ExpectSame({{0, 0, 5}, {10, 0, 5}, {20, 0, 5}}, DrawnPositions(state), "preview");
  // A program without such a block says nothing of it.
  EXPECT_EQ(Preview("G0 X0 Y0 Z5\nG1 X10 F100\nM2").notDrawnMessage, "");
}

// A lathe's G92 is a coordinate setting to this program's reading and a
// threading cycle to the controls of the common lathe code system: both
// drawings draw the reading they took and say so, naming the block; a
// mill's G92 is the coordinate setting every control reads, and no text.
TEST(DrawnAndTimed, ALathesG92IsDrawnAsTheReadingTheDrawingNames) {
  const std::string program = "G18 G0 X40. Z2.\nG92 X38. Z-20. F1.5\nG0 X50. Z5.\nM30";
  const std::string reading =
      "Drawn with G92 read as a coordinate setting (a threading cycle on some lathes) in block 2";
  EXPECT_EQ(Backplot(program, {}, true).Data().BuildStatusText, reading);
  EXPECT_EQ(Preview(program, true).notDrawnMessage, reading);
  EXPECT_EQ(Backplot("G0 X0 Y0 Z5\nG92 X0 Y0\nG1 X10 F100\nM2").Data().BuildStatusText, "");
  EXPECT_EQ(Preview("G0 X0 Y0 Z5\nG92 X0 Y0\nG1 X10 F100\nM2").notDrawnMessage, "");
}

// A lathe's turning cycle (G71 stock removal, G70 finishing) runs a contour
// the outputs carry whole: the drawings and the estimate do not follow its
// cuts and say so of its first block; the estimate times no hole at the
// cycle's words.
TEST(DrawnAndTimed, ALathesTurningCycleIsNamedWhereItIsNotDrawnOrTimed) {
  const std::string program =
      "G18 G99 G97 S500 M3\nG0 X40. Z2.\nG71 U2. R0.5\nG71 P10 Q20 U0.4 W0.1 F0.25\nN10 G0 X20.\n"
      "G1 Z-10. F0.2\nN20 X30.\nG70 P10 Q20\nG0 X50.\nM30";
  EXPECT_EQ(Backplot(program, {}, true).Data().BuildStatusText,
            "Drawn without a code the backplot does not model in block 3");
  EXPECT_EQ(Preview(program, true).notDrawnMessage,
            "Drawn without a code the preview does not model in block 3");
  const analysis::EstimateResult result = analysis::EstimateTime(EstimateOf(program, true));
  ASSERT_TRUE(result.TimeError.has_value());
  EXPECT_EQ(*result.TimeError, "Timed without a code the estimate does not model in block 3");
  // No hole is drilled at the cycle's words: the cycle time is none.
  EXPECT_DOUBLE_EQ(result.Totals.CycleTime, 0.0);
}

// A code no output models that is a mode or a setting (no place, no call)
// leaves every move drawn and timed: the drawings and the estimate name it
// as one they ran without, never "Not drawn" or "Not timed" of a program
// they show whole. A block whose move is left out is named as not drawn,
// whatever came before it, and the estimate names the first such block.
TEST(DrawnAndTimed, AModeNoOutputModelsIsNamedAsOneThePathRanWithout) {
  const struct Row {
    const char* Name;
    const char* Program;
    const char* Backplot;  // the status text, the preview's notice
    const char* Estimate;  // the time pages' error text
    double LinearDistance;
  } rows[] = {
      {"modes without a place", "G0 X0 Y0 Z5\nG61.1\nG1 X10 F100\nG05 P10000\nG1 X20\nM2",
       "Drawn without a code the backplot does not model in block 2",
       "Timed without a code the estimate does not model in block 2", 20},
      {"settings with their data", "G0 X0 Y0 Z5\nG187 P1 E0.01\nG43.4 H1\nG1 X20 F100\nM2",
       "Drawn without a code the backplot does not model in block 2",
       "Timed without a code the estimate does not model in block 2", 20},
      {"a rotation of a work offset", "G0 X0 Y0 Z5\nG10 L2 P2 X5 Y5 R30\nG1 X20 F100\nM2",
       "Drawn without a code the backplot does not model in block 2",
       "Timed without a code the estimate does not model in block 2", 20},
      // The backplot names the last block not drawn, the preview and the
      // estimate the first; a mode after them hides neither.
      {"moves left out around a mode",
       "G0 X0 Y0 Z5\nG1 X10 F100\nG65 P9000 X50 Y30\nG1 X20\nG31 X90\nG61.1\nM2",
       "Not drawn: a code the backplot does not model in block 5",
       "Not timed: a code the estimate does not model in block 3", 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::string backplot = row.Backplot;
    EXPECT_EQ(Backplot(row.Program).Data().BuildStatusText, backplot);
    const std::string preview = backplot.replace(backplot.find("backplot"), 8, "preview");
    // The preview names the first block (a later mode never hides it).
    const preview::PreviewState state = Preview(row.Program);
    if (std::string(row.Backplot).starts_with("Not drawn"))
      EXPECT_EQ(state.notDrawnMessage, "Not drawn: a code the preview does not model in block 3");
    else
      EXPECT_EQ(state.notDrawnMessage, preview);
    const analysis::EstimateResult result = analysis::EstimateTime(EstimateOf(row.Program));
    ASSERT_TRUE(result.TimeError.has_value());
    EXPECT_EQ(*result.TimeError, row.Estimate);
    EXPECT_NEAR(result.Totals.LinearDistance, row.LinearDistance, kSamePlace);
  }
}

// Words that belong to a block alone (a macro call's arguments, a move in
// machine coordinates) change nothing the program's later blocks are drawn
// or timed with: no feed, no radius, no error of an arc.
TEST(DrawnAndTimed, AMacroCallOrAMachineMoveLeavesTheProgramsWordsAsTheyWere) {
  // 20 mm at F100, not 10 of them at the call's F900.
  const std::string program = "G0 X0 Y0 Z5\nG1 X10 F100\nG65 P9000 F900\nG1 X20\nM2";
  analysis::EstimateInput in;
  in.Reading = [&](MotionRecordSink& sink) {
    GCodeReadRequest request;
    request.Text = program;
    BuildMotionRecords(GCodeContext(), request, sink);
  };
  constexpr double kMinutesAtF100 = 20.0 / 100.0;
  EXPECT_NEAR(analysis::EstimateTime(in).Totals.LinearTime, kMinutesAtF100, 1e-9);
  // No block of these is an arc with a start on its end: the status says
  // nothing of a full circle by R.
  for (const char* clean : {"G0 X0 Y0 Z5\nG2 X10 Y0 R5 F100\nG53 Z0\nG0 X20\nM2",
                            "G0 X0 Y0 Z5\nG2 X10 Y0 R5 F100\nG65 P9000 R20\nX20 Y0\nM2"}) {
    SCOPED_TRACE(clean);
    EXPECT_EQ(Backplot(clean).Data().BuildStatusText.find("R-word"), std::string::npos)
        << Backplot(clean).Data().BuildStatusText;
  }
}

TEST(DrawnAndTimed, FaultsThatOnceWentUnseenShowInThePath) {
  // Work offset G54 (the backplot's third fixture entry) 10 in X, 100 in Z.
  constexpr const char* kG54Raised = "G54,10,0,100";
  const struct Row {
    const char* Name;
    const char* Program;
    const char* Fixture;  // G54's entry, or none
    std::vector<Drawn> Path;
  } rows[] = {
      {"G10 axis words are offset data, not where the tool goes",
       "G0 X10 Y10 Z5\nG10 L2 P1 X-508 Y-300 Z-410\nG1 Z-1 F100\nM2",
       nullptr,
       // The tool never goes to the words; the offset in force is moved by
       // them, so Z-1 is cut 410 below the old origin, as a control cuts it.
       {{10, 10, 5}, {10, 10, -411}}},
      {"an R arc's radius is no R plane of a later cycle",
       "G0 X0 Y0 Z20\nG2 X10 Y0 R5 F100\nG99 G81 X20 Y0 Z-3\nX30\nG80\nM2",
       nullptr,
       {{0, 0, 20},
        Arc({10, 0, 20}, {5, 0, 20}, kCw, 180),
        {20, 0, 20},
        {20, 0, -3},
        {20, 0, 20},
        {30, 0, 20},
        {30, 0, -3},
        {30, 0, 20}}},
      {"a hole without a depth goes no deeper than where it starts",
       "G0 X0 Y0 Z20\nG99 G81 X10 Y0 R2 F100\nX20\nG80\nM2",
       nullptr,
       {{0, 0, 20}, {10, 0, 20}, {10, 0, 2}, {10, 0, 20}, {10, 0, 2}, {20, 0, 2}}},
      {"the R plane of a hole is raised by the work offset too",
       "G54 G0 X0 Y0 Z20\nG99 G81 X10 Y0 Z-3 R2 F100\nG80\nM2",
       kG54Raised,
       {{10, 0, 120}, {20, 0, 120}, {20, 0, 102}, {20, 0, 97}, {20, 0, 102}}},
      {"G92 names where the tool stands",
       "G0 X50 Y0 Z5\nG92 X0 Y0\nG1 X10 F100\nM2",
       nullptr,
       {{50, 0, 5}, {60, 0, 5}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string program = row.Program;
    const NcContext context = GCodeContext();
    const ToolpathDocument document{program, &context};
    ToolpathRequest request;
    request.Document = &document;
    BackplotSettings settings;
    if (row.Fixture != nullptr) settings.OffStrg[2] = row.Fixture;
    BackplotPath path;
    path.BuildToolpath(request, settings);
    ExpectSame(row.Path, DrawnPositions(path), "backplot");
  }
}

// One answer to "is this a tool change": the lines the backplot's tool list
// names (from the reader's words), the lines the analysis window's Tools
// page lists and counts for the estimate, and the word test behind Next Tool
// Change and the tool-change background are the same lines, comments before
// the tool word or not.
TEST(DrawnAndTimed, EveryPartFindsTheSameToolChanges) {
  const std::string program =
      "G0 X0 Y0 Z5\nN10 (ROUGH) T3 M6\nG1 X10 F100\nG0 X1 (CUT MILL) T4 M6\nG1 Y10\n(T9 NEXT)\n"
      "G0 X2 (FINISH T5 M6\nN40 T6 M6 (T7)\n(T8 CHANGE)T8 M6\nM30\n";
  const std::vector<int> kChangeLines = {2, 4, 8, 9};
  for (const int number : {-1, 6}) {
    SCOPED_TRACE(number);
    // Change word T (any number), or M6.
    NcContext context = GCodeContext();
    context.SetChangeLetter(0, number < 0 ? 'T' : 'M');
    context.SetChangeNumber(0, number);

    const ToolpathDocument document{program, &context};
    ToolpathRequest request;
    request.Document = &document;
    BackplotPath path;
    path.BuildToolpath(request, BackplotSettings{});
    std::vector<int> drawn;
    for (const ToolListEntry& e : path.Data().ToolList)
      if (e.Text.find("(block ") != std::string::npos) drawn.push_back(e.Line);
    EXPECT_EQ(drawn, kChangeLines) << "backplot";

    const analysis::ToolChangeList tools = analysis::ScanToolChanges(program, context);
    std::vector<int> listed;
    for (const analysis::ToolData& t : tools.Entries) listed.push_back(t.Block);
    EXPECT_EQ(listed, kChangeLines) << "Tools page";
    EXPECT_EQ(tools.Count, static_cast<int>(kChangeLines.size())) << "estimate";

    std::vector<int> tested;
    int line = 0;
    std::size_t at = 0;
    while (at < program.size()) {
      const std::size_t end = program.find('\n', at);
      ++line;
      if (IsToolChangeBlock(context, std::string_view(program).substr(at, end - at)))
        tested.push_back(line);
      at = end + 1;
    }
    EXPECT_EQ(tested, kChangeLines) << "Next Tool Change and the tool-change background";
  }
}

// Every G-code program among the test data and the examples, as a document
// holds it (CR LF lines). The bounded-work programs are left out: they run
// to the work budget by design and take seconds each.
std::vector<std::filesystem::path> GCodePrograms() {
  const std::filesystem::path root = std::filesystem::path(CORVELLE_TEST_DATA) / ".." / "..";
  std::vector<std::filesystem::path> programs;
  for (const char* folder : {"examples", "tests/data"})
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / folder))
      if (e.is_regular_file() && e.path().extension() == ".nc" &&
          e.path().parent_path().filename() != "bounded")
        programs.push_back(e.path());
  std::sort(programs.begin(), programs.end());
  return programs;
}

std::string DocumentText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  for (char c; in.get(c);) {
    if (c == '\r') continue;
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

TEST(DrawnAndTimed, PreviewAndBackplotAgreePointForPointOnEveryTestProgram) {
  const std::vector<std::filesystem::path> programs = GCodePrograms();
  ASSERT_GT(programs.size(), 20u);
  for (const std::filesystem::path& file : programs) {
    SCOPED_TRACE(file.string());
    const std::string text = DocumentText(file);
    preview::PreviewState preview;
    preview::BuildPicturePath(preview, text, FileTypeGCode);
    // The backplot in the view the preview chose: a program without Y is
    // drawn as a turning program by both.
    const NcContext context = GCodeContext();
    const ToolpathDocument document{text, &context};
    ToolpathRequest request;
    request.Document = &document;
    request.LatheMode = preview.lathe;
    BackplotSettings settings;
    if (preview.lathe) settings.StartCond |= StartCondBits::LathePlane;  // as the window sets it
    BackplotPath path;
    path.BuildToolpath(request, settings);
    const std::vector<Drawn> drawn = DrawnPositions(path, testing::From::FirstDrawn);
    ASSERT_GT(drawn.size(), 1u);
    ExpectSame(drawn, DrawnPositions(preview, testing::From::FirstDrawn), "preview");
  }
}

// The walker's mix of modal codes (G10 L2 of G54, then G52, G53, G55)
// drawn with a setup grid in use, as it is once any offset is set: the
// backplot reads G52 and G53 as the preview does, whatever rows name them.
TEST(DrawnAndTimed, PreviewAndBackplotAgreeOnTheModalMixWithTheOffsetGridInUse) {
  const std::filesystem::path file =
      std::filesystem::path(CORVELLE_TEST_DATA) / "ncmodel" / "walker" / "modal_mix.nc";
  const std::string text = DocumentText(file);
  // An offset in a row the program never names: the grid is read, and
  // every offset the program does use is 0, as the preview has them.
  constexpr int kG57 = 3;
  Offsets unused;
  unused.Set = true;
  unused.Value[kG57][0] = 1.0;
  unused.Value[kG57][1] = 2.0;
  unused.Value[kG57][2] = 3.0;
  const BackplotPath path = Backplot(text, unused);
  preview::PreviewState preview;
  preview::BuildPicturePath(preview, text, FileTypeGCode);
  ASSERT_FALSE(preview.lathe);
  const std::vector<Drawn> drawn = DrawnPositions(path, testing::From::FirstDrawn);
  ASSERT_GT(drawn.size(), 1u);
  ExpectSame(drawn, DrawnPositions(preview, testing::From::FirstDrawn), "preview");
}

// A program of random moves, arcs and drilling cycles (G73, G74, G76, G81,
// G83; G98 and G99; holes repeated by L or K, in G90 and G91; cycles ended
// by G80 or a move) and reference returns in G91, as a machinist might
// write one.
std::string RandomCycleProgram(std::mt19937& rng) {
  const auto coordinate = [&](int range) {
    return std::to_string(static_cast<int>(rng() % static_cast<unsigned>(2 * range + 1)) - range);
  };
  std::string text = "G0 X0 Y0 Z20\n";
  const int blocks = 6 + static_cast<int>(rng() % 20);
  bool cycle = false;
  for (int b = 0; b < blocks; ++b) {
    switch (rng() % 11) {
      case 0:
        text += "G0 X" + coordinate(50) + " Y" + coordinate(50) + "\n";
        break;
      case 1:
        text += "G1 X" + coordinate(50) + " Y" + coordinate(50) + " Z" + coordinate(5) + " F100\n";
        cycle = false;
        break;
      case 2: {
        // A half turn about the point half way: a centre that fits.
        const int radius = 1 + static_cast<int>(rng() % 10);
        text += "G91 G2 X" + std::to_string(2 * radius) + " Y0 I" + std::to_string(radius) +
                " J0\nG90\n";
        cycle = false;
        break;
      }
      case 3:
      case 4: {
        static const char* const kCycles[] = {"G73", "G81", "G83", "G74", "G76"};
        text += std::string(rng() % 2 ? "G98 " : "G99 ") + kCycles[rng() % 5] + " X" +
                coordinate(40) + " Y" + coordinate(40) + " Z-" +
                std::to_string(1 + static_cast<int>(rng() % 9)) + " R2 Q1 F100\n";
        cycle = true;
        break;
      }
      case 5:
        text += cycle ? "X" + coordinate(40) + " Y" + coordinate(40) + "\n" : "G80\n";
        break;
      case 6:
        text += cycle ? "G91 X" + std::to_string(5 + static_cast<int>(rng() % 5)) +
                            (rng() % 2 ? " L" : " K") +
                            std::to_string(2 + static_cast<int>(rng() % 3)) + "\nG90\n"
                      : "G0 Z" + std::to_string(5 + static_cast<int>(rng() % 20)) + "\n";
        break;
      case 7:
        text += "G80\n";
        cycle = false;
        break;
      case 8:
        text += "G0 X" + coordinate(50) + " (MOVE) Y" + coordinate(50) + "\n";
        cycle = false;
        break;
      case 9:
        text += "G91 G28 Z" + std::to_string(rng() % 10) + "\nG90\n";
        break;
      default:
        text += "G91 G0 X" + coordinate(10) + "\nG90\n";
        cycle = false;
        break;
    }
  }
  return text + "G80\nM2\n";
}

TEST(DrawnAndTimed, PreviewAndBackplotAgreeOnRandomProgramsWithCycles) {
  std::mt19937 rng(75);
  constexpr int kPrograms = 200;
  int withG73 = 0, withG28First = 0, withTapOrBore = 0;
  for (int n = 0; n < kPrograms; ++n) {
    const std::string text = RandomCycleProgram(rng);
    if (text.find("G73") != std::string::npos) ++withG73;
    if (text.find("G74") != std::string::npos || text.find("G76") != std::string::npos)
      ++withTapOrBore;
    if (text.find("Z20\nG91 G28") != std::string::npos) ++withG28First;
    SCOPED_TRACE(text);
    preview::PreviewState preview;
    preview::BuildPicturePath(preview, text, FileTypeGCode);
    ASSERT_FALSE(preview.lathe);
    const std::vector<Drawn> drawn = DrawnPositions(Backplot(text), testing::From::FirstDrawn);
    ExpectSame(drawn, DrawnPositions(preview, testing::From::FirstDrawn), "preview");
  }
  // The table holds what it is meant to (a reference return right after
  // the first move starts the drawn path).
  EXPECT_GT(withG73, kPrograms / 4);
  EXPECT_GT(withTapOrBore, kPrograms / 4);
  EXPECT_GT(withG28First, kPrograms / 40);
}

}  // namespace
}  // namespace corvelle::backplot
