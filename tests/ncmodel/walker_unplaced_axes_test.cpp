// A change of work offset moves the origin, not the tool: an axis a block has
// placed keeps its machine position (its program number changes), while one
// no block has placed yet stays where the reader put it until a block gives
// it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ncmodel/gcode_reader.h"
#include "ncmodel/modal_walker.h"

namespace corvelle {
namespace {

constexpr int kG55Entry = 3;
constexpr double kG55[3] = {100.0, 50.0, -10.0};

TEST(WalkerUnplacedAxes, AnOffsetChangeMovesOnlyTheAxesABlockHasPlaced) {
  OffsetMatchTable table;
  table.Letter[kG55Entry] = 'G';
  table.Value[kG55Entry] = 55.0;
  FixtureOffsetValues fixtures;
  for (int a = 0; a < 3; ++a) fixtures.Value[kG55Entry][a] = kG55[a];
  // Only X is placed before the change; Y and Z are given after it.
  const std::string text = "G90 G0 X10\r\nG55 G0 X20\r\nG0 Y5\r\nG0 Z3\r\nM30";
  GCodeReadRequest request;
  request.Text = text;
  request.OffsetTable = &table;
  std::vector<CorvelleExportRecMemory> records;
  BuildMotionRecords(NcContext(), request, records);
  WalkerOptions options;
  options.FixtureOffsets = &fixtures;
  ModalWalker walker(options);
  std::vector<ResolvedMove> moves;
  for (const CorvelleExportRecMemory& r : records) moves.push_back(walker.Step(r));
  ASSERT_GE(moves.size(), 4u);
  // The G55 block: X as given; Y and Z unplaced, still the reader's 0.
  EXPECT_DOUBLE_EQ(moves[1].End[0], 20.0);
  EXPECT_DOUBLE_EQ(moves[1].End[1], 0.0);
  EXPECT_DOUBLE_EQ(moves[1].End[2], 0.0);
  // Y given after the change: 5 in G55, Z still the reader's.
  EXPECT_DOUBLE_EQ(moves[2].End[1], 5.0);
  EXPECT_DOUBLE_EQ(moves[2].End[2], 0.0);
  EXPECT_DOUBLE_EQ(moves[3].End[2], 3.0);
}

}  // namespace
}  // namespace corvelle
