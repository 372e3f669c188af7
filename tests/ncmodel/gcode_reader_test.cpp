#include "ncmodel/gcode_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace corvelle {
namespace {

using Records = std::vector<CorvelleExportRecMemory>;

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  return text;
}

Records Read(const std::vector<std::string>& lines, ReaderOptions options = 0,
             GCodeReadRequest request = {}) {
  const std::string text = Join(lines);
  request.Text = text;
  request.Options = options;
  Records records;
  EXPECT_EQ(BuildMotionRecords(NcContext(), request, records), GCodeReadResult::Read);
  return records;
}

constexpr std::uint32_t L(char c) { return LetterBits::Of(c); }

TEST(GCodeReader, OneRecordPerLineWithModalValues) {
  const Records r = Read({"N10 G0 X1 Y2 Z3", "", "G1 X4 F200", "(NOTE)"});
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].Index, 0);
  EXPECT_EQ(r[3].Index, 3);
  EXPECT_EQ(r[0].Line, 1);
  EXPECT_EQ(r[0].SequenceNumber, 10);
  EXPECT_EQ(r[0].GCodes, GCodeBits::G0);
  EXPECT_EQ(r[0].Letters, L('N') | L('G') | L('X') | L('Y') | L('Z'));
  // An empty line: bit sets 0, no offset match, modal values repeated.
  EXPECT_EQ(r[1].GCodes | r[1].Letters | r[1].MCodes | r[1].Errors, 0u);
  EXPECT_EQ(r[1].BlockFlags, BlockFlagBits::NoOffsetMatch);
  EXPECT_TRUE(IsUnset(r[1].SequenceNumber));
  EXPECT_EQ(r[1].X, 1);
  EXPECT_TRUE(IsUnset(r[1].Feed));
  EXPECT_EQ(r[2].X, 4);
  EXPECT_EQ(r[2].Y, 2);
  EXPECT_EQ(r[2].Feed, 200);
  EXPECT_EQ(r[3].ContentFlags, ContentFlagBits::Comment);
  // A final line break gives one more, empty, record.
  EXPECT_EQ(Read({"G0 X1", ""}).size(), 2u);
}

TEST(GCodeReader, CaretAndSelectionLines) {
  GCodeReadRequest request;
  request.CaretLine = 2;
  request.SelectionFirstLine = 1;
  request.SelectionLastLine = 2;
  const Records r = Read({"G0 X1", "G0 X2", "G0 X3"}, 0, request);
  EXPECT_EQ(r[0].BlockFlags, BlockFlagBits::NoOffsetMatch | BlockFlagBits::SelectionFirstLine);
  EXPECT_EQ(r[1].BlockFlags, BlockFlagBits::NoOffsetMatch | BlockFlagBits::CaretLine |
                                 BlockFlagBits::SelectionLastLine);
  EXPECT_EQ(r[2].BlockFlags, BlockFlagBits::NoOffsetMatch);
}

TEST(GCodeReader, ArcCentresDetectedFromTheProgram) {
  const ReaderOptions cycles = 0x70000;
  Records r = Read({"G1 X10 Y0", "G2 X20 Y0 I5 J0"}, cycles);
  EXPECT_EQ(r[1].I, 15);
  EXPECT_EQ(r[1].J, 0);
  r = Read({"G1 X10 Y0", "G2 X20 Y0 I15 J0"}, cycles);
  EXPECT_EQ(r[1].I, 15);
  EXPECT_EQ(r[1].J, 0);
  // Inverted relative centres.
  r = Read({"G1 X10 Y0", "G2 X20 Y0 I-5 J0"}, ReaderOptionBits::ArcCentreRelativeInverse);
  EXPECT_EQ(r[1].I, 15);
}

TEST(GCodeReader, RadiusArcs) {
  Records r = Read({"G0 X0 Y0", "G2 X10. Y0 R5.001"});
  EXPECT_NEAR(r[1].I, 5, 1e-9);
  EXPECT_NEAR(r[1].J, -0.100005, 1e-6);
  EXPECT_EQ(r[1].Errors, 0u);
  // G3 takes the other side.
  r = Read({"G0 X0 Y0", "G3 X10. Y0 R5.001"});
  EXPECT_NEAR(r[1].J, 0.100005, 1e-6);
  // A radius too small for the chord is marked, not drawn about an invented centre.
  r = Read({"G0 X0 Y0", "G2 X10. Y0 R4."});
  EXPECT_EQ(r[1].Errors, ErrorBits::RadiusTooSmall);
  r = Read({"G0 X0 Y0", "G2 X10 Y0 R0"});
  EXPECT_EQ(r[1].Errors & ErrorBits::ZeroRadius, ErrorBits::ZeroRadius);
  r = Read({"G0 X5. Y0", "G2 X5. Y0 R5."});
  EXPECT_EQ(r[1].Errors, ErrorBits::RadiusFullCircle);
  // L is a radius only after G2/G3 in the same block.
  r = Read({"G0 X0 Y0", "G2 X10. Y0 L5."});
  EXPECT_NEAR(r[1].I, 5, 1e-9);
}

TEST(GCodeReader, DwellCyclesAndReturns) {
  Records r = Read({"G4 U2000"}, ReaderOptionBits::Lathe);
  EXPECT_EQ(r[0].P, 2);
  EXPECT_EQ(r[0].Letters & (L('U') | L('P')), L('P'));
  r = Read({"G4 U2000"});
  EXPECT_EQ(r[0].U, 2000);
  r = Read({"G4 X1.5"});
  EXPECT_EQ(r[0].P, 1.5);
  r = Read({"G0 Z10.", "G81 Z-5. R1."});
  EXPECT_EQ(r[1].CycleZ, -5);
  EXPECT_EQ(r[1].Z, 10);
  r = Read({"G0 Z10.", "Z-5. G81 R1."});
  EXPECT_EQ(r[1].Z, -5);
  r = Read({"G0 X1.", "G28 X5."});
  EXPECT_EQ(r[1].X, 1);
  EXPECT_FALSE(IsMotionRecord(r[1], 0));
  r = Read({"G0 X1.", "X5. G28"});
  EXPECT_EQ(r[1].X, 5);
}

// One reading of a dwell everywhere: a dwell word with a decimal point is
// seconds, without one milliseconds; the record holds seconds.
TEST(GCodeReader, EveryDwellWordIsReadAsSeconds) {
  constexpr double kTwoSeconds = 2.0;
  const struct {
    const char* Block;
    double Seconds;
  } rows[] = {
      {"G4 P2000", kTwoSeconds},      {"G4 P2.", kTwoSeconds},        {"G4 P3", 0.003},
      {"P2000 G4", kTwoSeconds},      {"G4 X2000", kTwoSeconds},      {"G4 X2.", kTwoSeconds},
      {"G82 X1. Z-5. R1. P500", 0.5}, {"G82 X1. Z-5. R1. P0.5", 0.5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Block);
    const Records r = Read({"G0 X0 Y0 Z5.", row.Block});
    EXPECT_DOUBLE_EQ(r[1].P, row.Seconds);
  }
  // The P of a call names a program, whatever cycle is in force.
  const Records call = Read({"G81 X1. Z-5. R1.", "M98 P100"});
  EXPECT_EQ(call[1].P, 100);
}

TEST(GCodeReader, SubprogramCallKeepsItsCount) {
  const Records r = Read({"M98 P100 L3", "G0 X1."});
  EXPECT_EQ(r[0].P, 100);
  EXPECT_EQ(r[0].CycleL, 3);
  EXPECT_TRUE(r[0].Letters & L('L'));
}

// The drawing follows a call written after a macro expression, with the
// shipped comment starters ("[" among them): the subprogram's move runs
// before the program's end, not only as the text after it.
TEST(GCodeReader, ACallAfterAMacroExpressionIsFollowed) {
  constexpr double kSubprogramX = 5.0;
  constexpr int kEndLine = 3;
  const Records r = Read({"G0 X0", "#1=[#2+1] M98 P100", "M30", "O100", "G1 X5. F100", "M99"});
  const auto sub = std::find_if(r.begin(), r.end(), [&](const auto& rec) {
    return (rec.Letters & L('X')) && rec.X == kSubprogramX;
  });
  const auto end =
      std::find_if(r.begin(), r.end(), [&](const auto& rec) { return rec.Line == kEndLine; });
  ASSERT_NE(sub, r.end());
  EXPECT_LT(sub - r.begin(), end - r.begin());
}

// A control that reads absolute centres takes them as positions under G91
// too: (15, 0) is the centre, not 15 past the start.
TEST(GCodeReader, AbsoluteCentresStayAbsoluteUnderG91) {
  const std::vector<std::string> program = {"G0 X10. Y0", "G91 G2 X10. Y0 I15. J0"};
  Records r = Read(program, ReaderOptionBits::ArcCentreAbsolute);
  EXPECT_EQ(r[1].X, 20);
  EXPECT_EQ(r[1].I, 15);
  EXPECT_EQ(r[1].J, 0);
  r = Read(program, ReaderOptionBits::ArcCentreRelative);
  EXPECT_EQ(r[1].I, 25);
}

// A number no control takes (310 digits reads as infinity) is never a value:
// the word is left out and the block is marked.
TEST(GCodeReader, NumberWithTooManyDigitsIsRefused) {
  const std::string huge = "X1" + std::string(309, '0') + ".";
  const Records r = Read({"G0 X5. Y0", "G1 " + huge + " Y1."});
  EXPECT_EQ(r[1].Errors & ErrorBits::NumberTooLong, ErrorBits::NumberTooLong);
  EXPECT_EQ(r[1].X, 5);
  EXPECT_EQ(r[1].Y, 1);
  EXPECT_EQ(r[0].Errors & ErrorBits::NumberTooLong, 0u);
}

TEST(GCodeReader, NoDecimalPointAndDecimalsToAssume) {
  Records r = Read({"G1 X10 Y0 Z2.5"});
  EXPECT_EQ(r[0].Errors, ErrorBits::NoDecimalPoint);
  GCodeReadRequest request;
  request.DecimalsAxis = 3;
  request.DecimalsFeed = 1;
  r = Read({"G1 X12500 Y1.5 F2000"}, 0, request);
  EXPECT_EQ(r[0].X, 12.5);
  EXPECT_EQ(r[0].Y, 1.5);
  EXPECT_EQ(r[0].Feed, 200);
}

TEST(GCodeReader, ToolChangeAndWorkOffsets) {
  OffsetMatchTable table;
  for (int i = 0; i < kOffsetMatchEntries; ++i) table.Letter[i] = ' ';
  table.Letter[3] = 'G';
  table.Value[3] = 55;
  GCodeReadRequest request;
  request.OffsetTable = &table;
  const Records r = Read({"N1 T5 M6", "G55 G0 X0"}, 0, request);
  EXPECT_EQ(r[0].Tool, 5);
  EXPECT_EQ(r[0].MCodes, MCodeBits::M6);
  EXPECT_TRUE(r[0].BlockFlags & BlockFlagBits::ToolChange);
  EXPECT_EQ(r[1].BlockFlags >> 24, 3u);
  EXPECT_EQ(r[1].WorkOffset, 55);
  EXPECT_EQ(r[1].GCodes, GCodeBits::G54to59 | GCodeBits::G0);
}

// What a block runs is read wherever a comment stands in it: after 79 words,
// and straight after the ')' with no blank.
TEST(GCodeReader, WordsAfterAClosedCommentAreRun) {
  std::string longBlock = "G1";
  for (int m = 100; m <= 177; ++m) longBlock += " M" + std::to_string(m);
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    double x, feed, tool;
    bool toolChange;
  } cases[] = {
      {"a move after 79 words and a note",
       {"G0 X0 Y0 F10", longBlock + " (NOTE) X50 F100"},
       50,
       100,
       UnsetValue,
       false},
      {"a tool change after 79 words and a note",
       {"G0 X0 Y0 F10", longBlock + " (NOTE) T5 M6"},
       0,
       10,
       5,
       true},
      {"a tool change right after the ')'", {"G0 X0 Y0 F10", "(T1 CHANGE)T1 M6"}, 0, 10, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Records r = Read(c.lines);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].X, c.x);
    EXPECT_EQ(r[1].Feed, c.feed);
    EXPECT_EQ((r[1].Letters & L('X')) != 0, c.x != 0);
    EXPECT_TRUE(IsUnset(c.tool) ? IsUnset(r[1].Tool) : r[1].Tool == c.tool);
    EXPECT_EQ((r[1].MCodes & MCodeBits::M6) != 0, c.toolChange);
  }
}

TEST(GCodeReader, IncrementalMoves) {
  const Records r = Read({"G0 X1. Y1.", "G91 G1 X2. Y-1.", "X2.", "G90 X0"});
  EXPECT_EQ(r[1].X, 3);
  EXPECT_EQ(r[1].Y, 0);
  EXPECT_EQ(r[2].X, 5);
  EXPECT_EQ(r[3].X, 0);
}

TEST(GCodeReader, LatheIncrementalWords) {
  const ReaderOptions lathe = ReaderOptionBits::Lathe | ReaderOptionBits::IncrementalUVW |
                              ReaderOptionBits::DefaultPlaneG18;
  Records r = Read({"G0 X20. Z0", "G1 U4. W-2."}, lathe);
  EXPECT_EQ(r[1].X, 24);
  EXPECT_EQ(r[1].Z, -2);
  // With diameter programming X and U are diameters.
  r = Read({"G0 X40. Z0", "G1 U4. W-2."}, lathe | ReaderOptionBits::DiameterX);
  EXPECT_EQ(r[0].X, 20);
  EXPECT_EQ(r[1].X, 22);
}

// In a diameter program only X is a diameter: a centre word, absolute or
// relative, is a true value, as controls read it. The arc runs from X40 Z0
// to X50 Z-15 (radii 20 and 25) about X15 Z-10 (a radius of 15), however
// the program says which reading its words take.
TEST(GCodeReader, DiameterProgramsStateCentresAsTrueValues) {
  const ReaderOptions lathe =
      ReaderOptionBits::Lathe | ReaderOptionBits::DefaultPlaneG18 | ReaderOptionBits::DiameterX;
  constexpr double kCentreX = 15.0;
  constexpr double kCentreZ = -10.0;
  const std::string absolute = "G2 X50. Z-15. I15. K-10.";
  const std::string relative = "G2 X50. Z-15. I-5. K-10.";
  const struct {
    const char* what;
    std::vector<std::string> lines;
    ReaderOptions options;
  } cases[] = {
      {"absolute by the options", {"G0 X40. Z0", absolute}, ReaderOptionBits::ArcCentreAbsolute},
      {"absolute by G90.1", {"G90.1", "G0 X40. Z0", absolute}, ReaderOptionBits::ArcCentreRelative},
      {"absolute as the program reads", {"G0 X40. Z0", absolute}, 0},
      {"relative by the options", {"G0 X40. Z0", relative}, ReaderOptionBits::ArcCentreRelative},
      {"relative by G91.1", {"G91.1", "G0 X40. Z0", relative}, ReaderOptionBits::ArcCentreAbsolute},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Records r = Read(c.lines, lathe | c.options);
    const CorvelleExportRecMemory& arc = r.back();
    EXPECT_EQ(arc.X, 25);
    EXPECT_EQ(arc.Z, -15);
    EXPECT_EQ(arc.I, kCentreX);
    EXPECT_EQ(arc.K, kCentreZ);
  }
}

TEST(GCodeReader, LatheCorners) {
  Records r = Read({"G0 X10 Z0", "G1 X20 K-2"}, ReaderOptionBits::Lathe);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[1].Line, 2);
  EXPECT_EQ(r[2].Line, 2);
  EXPECT_EQ(r[1].X, 18);
  EXPECT_EQ(r[1].Z, 0);
  EXPECT_EQ(r[2].X, 20);
  EXPECT_EQ(r[2].Z, -2);
  EXPECT_EQ(r[1].Index, r[2].Index);

  r = Read({"G0 X20 Z0", "G1 X30 R3", "G1 Z-5"}, ReaderOptionBits::Lathe);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[1].X, 27);
  EXPECT_EQ(r[1].Z, 0);
  EXPECT_EQ(r[2].X, 30);
  EXPECT_EQ(r[2].Z, 3);
  EXPECT_EQ(r[2].I, 27);
  EXPECT_EQ(r[2].K, 3);
  EXPECT_EQ(r[2].GCodes, GCodeBits::G2);
  EXPECT_EQ(r[3].GCodes, GCodeBits::G1);
  EXPECT_EQ(r[3].X, 30);
  EXPECT_EQ(r[3].Z, 3);
  EXPECT_EQ(r[4].Index, r[3].Index + 1);

  // Diameter programming: X40 is X20.
  r = Read({"G0 X20 Z0", "G1 X40 K-2"}, ReaderOptionBits::Lathe | ReaderOptionBits::DiameterX);
  EXPECT_EQ(r[1].X, 18);
  EXPECT_EQ(r[2].X, 20);
  // Z chamfer with I.
  r = Read({"G0 X20 Z0", "G1 Z-30 I2"}, ReaderOptionBits::Lathe);
  EXPECT_EQ(r[1].X, 20);
  EXPECT_EQ(r[1].Z, -28);
  EXPECT_EQ(r[2].X, 22);
  EXPECT_EQ(r[2].Z, -30);
}

// A lathe's turning cycle (G70..G76) is no move, whatever motion code is
// in force: its U, W and R are the cycle's depth, allowances and return,
// never an increment with a corner. The tool stays where it stands, and
// the block is one record.
TEST(GCodeReader, LatheTurningCyclesAreNoMoves) {
  const ReaderOptions lathe = ReaderOptionBits::Lathe | ReaderOptionBits::IncrementalUVW |
                              ReaderOptionBits::DefaultPlaneG18 | ReaderOptionBits::DiameterX;
  const std::vector<std::string> cycles = {"G71 U2. R0.5", "G71 P10 Q20 U0.4 W0.1 F0.25",
                                           "G72 W2. R0.5", "G73 U2. W1. R3",
                                           "G70 P10 Q20",  "G74 R1.",
                                           "G75 R1.",      "G76 P010060 Q100 R0.02"};
  for (const std::string& cycle : cycles) {
    SCOPED_TRACE(cycle);
    const Records r = Read({"G0 X20. Z0", "G1 X40. Z-2. F0.2", cycle}, lathe);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[2].GCodes2 & GCode2Bits::UnmodelledInPlace);
    EXPECT_EQ(r[2].X, 20);
    EXPECT_EQ(r[2].Z, -2);
  }
}

TEST(GCodeReader, CornerAfterALongBlockStillReadsItsWords) {
  // The corner words stand beyond the 80th character of the block.
  const std::string pad(90, ' ');
  const Records r = Read({"G0 X10 Z0", "G1" + pad + "X20 K-2"}, ReaderOptionBits::Lathe);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[2].Z, -2);
}

TEST(GCodeReader, Rotation) {
  Records r = Read({"G17 G68 X0 Y0 R90", "G1 X10 Y0", "G69", "G1 X10 Y0"});
  EXPECT_NEAR(r[1].X, 0, 1e-5);
  EXPECT_NEAR(r[1].Y, 10, 1e-5);
  EXPECT_EQ(r[3].X, 10);
  EXPECT_EQ(r[3].Y, 0);
  // In G18 the rotation turns X and Z about the centre given by X and Z.
  r = Read({"G18 G68 X5. Z0 R90.", "G1 X10. Z0"});
  EXPECT_NEAR(r[1].X, 5, 1e-5);
  EXPECT_NEAR(r[1].Z, 5, 1e-5);
  // After an arc, the G68 block is no arc and its R no radius.
  r = Read({"G0 X0 Y0", "G2 X10. Y0 R5.", "G68 X0 Y0 R90.", "G1 X0 Y10."});
  EXPECT_EQ(r[2].Errors, 0u);
  EXPECT_EQ(r[3].Errors, 0u);
  EXPECT_NEAR(r[3].X, -10, 1e-5);
  EXPECT_NEAR(r[3].Y, 0, 1e-5);
  // The R of an earlier arc is no angle.
  r = Read({"G0 X0 Y0", "G2 X10. Y0 R5.", "G68 X0 Y0", "G1 X10. Y0"});
  EXPECT_EQ(r[2].Errors & ErrorBits::RotationWithoutAngle, ErrorBits::RotationWithoutAngle);
  EXPECT_EQ(r[3].X, 10);
  EXPECT_EQ(r[3].Y, 0);
}

// A drilling cycle's K counts its holes as L does (K0: the cycle is
// defined, no hole drilled there); beside I and J it is a peck depth.
TEST(GCodeReader, DrillingCycleKCountsHoles) {
  Records r = Read({"G0 X0 Y0 Z20", "G99 G81 X10 Y0 Z-2 R1 K0 F100", "G91 X10 K2", "G90 G80"});
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[1].CycleL, 0);
  EXPECT_EQ(r[2].CycleL, 2);
  EXPECT_EQ(r[3].ContentFlags, ContentFlagBits::RepeatedHole);
  EXPECT_EQ(r[3].X, 30);
  // No K of these is an arc's centre.
  EXPECT_EQ(r[1].Letters & L('K'), L('K'));
  EXPECT_EQ(r[2].K, 0);
  // Pecks after a block that counted three holes drill one.
  const Records pecks =
      Read({"G0 X0 Y0 Z20", "G98 G83 X10 Z-8 R1 L3 F100", "G98 G83 X20 Z-8 R1 I2 J0.5 K2", "G80"});
  ASSERT_EQ(pecks.size(), 6u);
  EXPECT_EQ(pecks[4].X, 20);
  EXPECT_EQ(pecks[4].ContentFlags, 0u);
  // Outside a cycle K is a centre word.
  const Records arc = Read({"G18 G0 X0 Z0", "G2 X10 Z0 I5 K0"});
  EXPECT_EQ(arc[1].K, 0);
  EXPECT_EQ(arc[1].I, 5);
}

// G68 and G69 change the frame, not where the tool stands: a block after
// G69 that gives only Z keeps the rotated X and Y, and the first move after
// G68 runs from the tool's place taken into the rotated frame.
TEST(GCodeReader, RotationKeepsTheToolWhereItIs) {
  Records r = Read({"G0 X0 Y0 Z5", "G68 X0 Y0 R90", "G1 X10 Y0", "G1 X25", "G69", "G0 Z-5"});
  ASSERT_EQ(r.size(), 6u);
  EXPECT_NEAR(r[3].X, 0, 1e-5);
  EXPECT_NEAR(r[3].Y, 25, 1e-5);
  EXPECT_NEAR(r[5].X, 0, 1e-5);
  EXPECT_NEAR(r[5].Y, 25, 1e-5);
  EXPECT_EQ(r[5].Z, -5);
  r = Read({"G0 X10 Y0 Z5", "G68 X0 Y0 R90", "G1 Y5"});
  EXPECT_NEAR(r[2].X, -5, 1e-5);
  EXPECT_NEAR(r[2].Y, 0, 1e-5);
}

TEST(GCodeReader, SubprogramsExpanded) {
  GCodeReadRequest request;
  request.CaretLine = 7;
  const Records r = Read(
      {"N1 G0 X0", "M98 P100", "N3 G1 X1", "N4 G1 X2", "M30", "O100", "G1 X5", "M99"}, 0, request);
  std::vector<int> lines;
  for (const auto& rec : r) lines.push_back(rec.Line);
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 6, 7, 8, 3, 4, 5}));
  EXPECT_EQ(r[3].Subprogram, 100);
  EXPECT_TRUE(IsUnset(r[5].Subprogram));
  EXPECT_TRUE(r[3].BlockFlags & BlockFlagBits::CaretLine);
  EXPECT_EQ(r[3].X, 5);

  const Records missing = Read({"G0 X0", "M98 P999", "M30"});
  ASSERT_EQ(missing.size(), 4u);
  EXPECT_EQ(missing[2].Errors, ErrorBits::SubprogramNotFound);
  EXPECT_EQ(missing[2].Line, 2);

  EXPECT_TRUE(IsUnset(missing[3].Subprogram));  // the failed call entered nothing

  // Every pass of a repeated subprogram belongs to it.
  const Records repeated = Read({"M98 P7 L2", "M30", "O7", "G1 X1.", "M99"});
  ASSERT_EQ(repeated.size(), 8u);
  for (int i : {1, 2, 3, 4, 5, 6}) EXPECT_EQ(repeated[i].Subprogram, 7) << i;
  EXPECT_TRUE(IsUnset(repeated[7].Subprogram));

  // Every marker line the expansion writes comes back as its error bit.
  const Records markers = Read({std::string(kMarkerMaxLevel), std::string(kMarkerNotFound),
                                std::string(kMarkerCallsItself), std::string(kMarkerTooLarge)});
  EXPECT_EQ(markers[0].Errors, ErrorBits::SubprogramMaxLevel);
  EXPECT_EQ(markers[1].Errors, ErrorBits::SubprogramNotFound);
  EXPECT_EQ(markers[2].Errors, ErrorBits::SubprogramCallsItself);
  EXPECT_EQ(markers[3].Errors, ErrorBits::ExpansionTooLarge);

  // Conversion mode leaves calls in place.
  EXPECT_EQ(Read({"G0 X0", "M98 P999", "M30"}, ReaderOptionBits::ConversionMode).size(), 3u);
  // A call inside a comment expands nothing.
  EXPECT_EQ(Read({"G0 X0", "(M98 P100)", "M30", "O100", "M99"}).size(), 5u);
}

TEST(GCodeReader, AppendsBehindEarlierRecordsAndHandsOffAptText) {
  const std::string first = "G0 X1.";
  const std::string second = "G68 X0 Y0 R90.\r\nG1 X10. Y0";
  Records records;
  GCodeReadRequest request;
  request.Text = first;
  BuildMotionRecords(NcContext(), request, records);
  records[0].Spare = 42;
  request.Text = second;
  BuildMotionRecords(NcContext(), request, records);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].Spare, 42);
  EXPECT_EQ(records[0].X, 1);
  EXPECT_EQ(records[1].Index, 0);
  EXPECT_NEAR(records[2].Y, 10, 1e-5);

  NcContext apt;
  apt.SetFileType(FileTypeAptCl);
  request.Text = "GOTO/1,2,3\r\nGOTO/4,5,6";
  EXPECT_EQ(BuildMotionRecords(apt, request, records), GCodeReadResult::AptClRead);
  ASSERT_EQ(records.size(), 5u);  // appended behind the G-code records
  EXPECT_EQ(records[3].X, 1);
  EXPECT_EQ(records[4].Z, 6);

  // A malformed statement is skipped and reported; reading goes on.
  records.clear();
  request.Text = "GOTO/1,A,3\r\nGOTO/1,1,1";
  AptReadStatus status;
  EXPECT_EQ(BuildMotionRecords(apt, request, records, &status), GCodeReadResult::AptClIncomplete);
  EXPECT_FALSE(status.Complete);
  EXPECT_EQ(status.FirstErrorLine, 1);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().X, 1);
}

}  // namespace
}  // namespace corvelle
