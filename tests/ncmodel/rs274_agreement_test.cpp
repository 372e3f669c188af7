// Our reading of a program against LinuxCNC's interpreter: every move ends
// where a control ends it, and every arc turns about the centre a control
// uses. Skipped where rs274 is not installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ncmodel/gcode_reader.h"
#include "ncmodel/modal_walker.h"
#include "ncmodel/nc_context.h"
#include "tests/support/rs274_canon.h"

namespace corvelle {
namespace {

using testing::CanonMove;
constexpr double kTolerance = 1e-4;  // rs274 prints four decimals

struct Case {
  const char* Name;
  const char* Program;
  // How the reader is told to take centre words (a setting of the
  // drawings and the conversion).
  ReaderOptions Options = ReaderOptionBits::ArcCentreRelative;
};

constexpr ReaderOptions kInverse = ReaderOptionBits::ArcCentreRelativeInverse;
constexpr ReaderOptions kGuessed = 0;  // no centre reading set: the reader decides

// Each program sets its feed first: rs274 refuses a feed move at F0.
const Case kCases[] = {
    {"lines", "G21 G17 G90 F100\nG0 X0 Y0 Z20\nG1 Z-1\nX50 Y10\nY40\nG0 Z20\nM2"},
    {"incremental", "G21 G90 F100\nG0 X10 Y10 Z5\nG91 G1 X5 Y-5\nZ-6\nG0 X-15 Z11\nG90 X0\nM2"},
    {"arcs_in_every_plane",
     "G21 F100\nG0 X0 Y0 Z0\nG17 G2 X10 Y0 I5 J0\nG3 X20 Y0 I5 J0\nG18 G2 X30 Z0 I5 K0\n"
     "G3 X40 Z0 I5 K0\nG19 G2 Y10 Z0 J5 K0\nG3 Y20 Z0 J5 K0\nM2"},
    {"quarter_arcs", "G21 F100\nG0 X10 Y0 Z0\nG3 X0 Y10 I-10 J0\nG0 X10 Y0\nG2 X0 Y10 I-10 J0\nM2"},
    {"radius_arcs", "G21 F100\nG0 X0 Y0 Z0\nG2 X10 Y0 R5\nG3 X20 Y0 R5\nG2 X30 Y10 R-10\nM2"},
    {"centre_words_after_r_arc", "G21 F100\nG0 X0 Y0 Z0\nG2 X10 Y0 R5\nX10 Y0 I5 J0\nM2"},
    {"g92_shift", "G21 F100\nG0 X0 Y0 Z10\nG92 X100 Y0\nG0 X110\nG1 Y5\nG92 X0 Y0\nG0 X-10 Y0\nM2"},
    {"incremental_arcs", "G21 F100\nG0 X0 Y0 Z0\nG91 G2 X10 Y0 I5 J0\nG3 X10 Y0 I5 J0\nG90\nM2"},
    // Quarter arcs from the plane's first axis to its second, the short way
    // (G3) and the long way (G2): in G18 the first axis is Z.
    {"quarter_arcs_g18",
     "G21 F100\nG18 G0 X0 Y0 Z10\nG3 X10 Z0 I0 K-10\nG0 X0 Z10\nG2 X10 Z0 I0 K-10\nM2"},
    {"quarter_arcs_g19",
     "G21 F100\nG19 G0 X0 Y10 Z0\nG3 Y0 Z10 J-10 K0\nG0 Y10 Z0\nG2 Y0 Z10 J-10 K0\nM2"},
    {"g52_local_offset",
     "G21 F100\nG0 X10 Y10 Z5\nG52 X100 Y50\nG0 X5 Y5\nG1 X20\nG52 X0 Y0\nG0 X0 Y0\nM2"},
    // The "relative inverse" setting turns relative centres only: G90.1
    // centres stand as written.
    {"g90_1_under_the_inverse_setting",
     "G21 G17 G90 F100\nG0 X10 Y0 Z0\nG90.1 G2 X10 Y0 I15. J0\nG3 X20 Y0 I15. J0\nG91.1\nM2",
     kInverse},
    // The tool 5e-6 off the end a circle is written with: a full circle
    // about the centre the control takes.
    // Read with the reading guessed from the program: the arcs under G90.1
    // name theirs and do not make the one before it absolute (its start
    // lies on its own axis line: (0, 5) is as far from both ends as (40, 5)).
    {"arc_before_a_g90_1_section",
     "G21 G17 G90 F100\nG0 X40 Y0 Z0\nG3 X40 Y10 I0 J5\nG0 X60 Y0\nG90.1 G2 X70 Y0 I65 J0\n"
     "G0 X60 Y0\nG2 X70 Y0 I65 J0\nG91.1\nM2",
     kGuessed},
    {"circle_whose_end_meets_its_start",
     "G21 G17 G90 F100\nG0 X0 Y0.000005 Z0\nG2 X0 Y0 I7.5 J0\nG3 X0 Y0 I7.5 J0\nM2"},
};

struct OurMove {
  MotionKind Kind;
  double End[3];
  double Centre[3];
};

std::vector<OurMove> OurMoves(const std::string& program, ReaderOptions options) {
  GCodeReadRequest request;
  request.Text = program;
  request.Options = options;
  std::vector<CorvelleExportRecMemory> records;
  EXPECT_EQ(BuildMotionRecords(NcContext(), request, records), GCodeReadResult::Read);
  ModalWalker walker(WalkerOptionsFor(request.Options));
  std::vector<OurMove> moves;
  for (const CorvelleExportRecMemory& r : records) {
    const ResolvedMove& m = walker.Step(r);
    if (!m.Moves || m.Kind == MotionKind::None) continue;
    OurMove o{m.Kind, {}, {}};
    for (int a = 0; a < 3; ++a) {
      o.End[a] = m.End[a] + m.ShiftOf(a);
      o.Centre[a] = m.Centre[a] + m.ShiftOf(a);
    }
    moves.push_back(o);
  }
  return moves;
}

TEST(Rs274Agreement, MovesEndWhereTheInterpreterEndsThem) {
  if (!testing::Rs274Installed()) GTEST_SKIP() << "rs274 is not installed";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    const testing::Rs274Run canon = testing::RunRs274(c.Program);
    ASSERT_TRUE(canon.Ran);
    ASSERT_TRUE(canon.Error.empty()) << canon.Error << "\n" << canon.Canon;
    const std::vector<OurMove> ours = OurMoves(c.Program, c.Options);
    ASSERT_EQ(ours.size(), canon.Moves.size()) << canon.Canon;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      SCOPED_TRACE(i);
      const CanonMove& theirs = canon.Moves[i];
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(ours[i].End[a], theirs.End[a], kTolerance);
      const bool arc = ours[i].Kind == MotionKind::ArcClockwise ||
                       ours[i].Kind == MotionKind::ArcCounterClockwise;
      ASSERT_EQ(arc, theirs.Type == CanonMove::Kind::Arc);
      if (!arc) continue;
      EXPECT_EQ(ours[i].Kind == MotionKind::ArcClockwise, theirs.Turn < 0);
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(ours[i].Centre[a], theirs.Centre[a], kTolerance);
    }
  }
}

}  // namespace
}  // namespace corvelle
