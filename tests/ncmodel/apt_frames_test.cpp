// The frames of an APT CL program: ORIGIN/ FIXTURE moves the points by the
// fixture's offset as a G-code G55 does, and after ORIGIN/ FIXTUR, OFF the
// GOTO positions are machine positions.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/modal_walker.h"

namespace corvelle {
namespace {

constexpr int kG55Entry = 3;
constexpr double kG55X = 100.0;
constexpr double kG55Z = -10.0;

struct Frames {
  OffsetMatchTable Table;
  FixtureOffsetValues Fixtures;
  Frames() {
    Table.Letter[kG55Entry] = 'G';
    Table.Value[kG55Entry] = 55.0;
    Fixtures.Value[kG55Entry][0] = kG55X;
    Fixtures.Value[kG55Entry][2] = kG55Z;
  }
};

// Where each GOTO puts the machine, as the backplot draws it.
std::vector<std::array<double, 3>> MachinePoints(const std::string& text, const Frames& frames) {
  AptReaderOptions options;
  options.OffsetTable = &frames.Table;
  std::vector<CorvelleExportRecMemory> records;
  ReadAptClProgram(text, NcContext(), options, records);
  WalkerOptions walk;
  walk.FixtureOffsets = &frames.Fixtures;
  ModalWalker walker(walk);
  std::vector<std::array<double, 3>> points;
  for (const CorvelleExportRecMemory& r : records) {
    const ResolvedMove& m = walker.Step(r);
    if (!m.Moves) continue;
    points.push_back({m.End[0] + m.MachineOffsetOf(0), m.End[1] + m.MachineOffsetOf(1),
                      m.End[2] + m.MachineOffsetOf(2)});
  }
  return points;
}

TEST(AptFrames, FixturesMoveThePointsAndFixturOffNamesMachinePositions) {
  const Frames frames;
  const struct Row {
    const char* Name;
    std::string Text;
    std::vector<std::array<double, 3>> Points;
  } rows[] = {
      {"G55 moves the points by its offset",
       "GOTO/ 1, 2, 3\r\nORIGIN/ FIXTURE, 55\r\nRAPID\r\nGOTO/ 10, 10, 0\r\nGOTO/ 20, 10, 0\r\n",
       {{1, 2, 3}, {10 + kG55X, 10, kG55Z}, {20 + kG55X, 10, kG55Z}}},
      // FIXTUR 2 is G55 as well.
      {"a fixture counted from G53",
       "ORIGIN/ FIXTUR, 2\r\nGOTO/ 10, 10, 0\r\n",
       {{10 + kG55X, 10, kG55Z}}},
      // The machine position itself, whatever fixture was in force.
      {"FIXTUR OFF names machine positions",
       "ORIGIN/ FIXTURE, 55\r\nGOTO/ 10, 10, 0\r\nORIGIN/ FIXTUR, OFF\r\nRAPID\r\nGOTO/ 0, 0, "
       "0\r\nORIGIN/ FIXTURE, 55\r\nGOTO/ 1, 1, 1\r\n",
       {{10 + kG55X, 10, kG55Z}, {0, 0, 0}, {1 + kG55X, 1, 1 + kG55Z}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const auto points = MachinePoints(row.Text, frames);
    ASSERT_EQ(points.size(), row.Points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
      for (int a = 0; a < 3; ++a)
        EXPECT_DOUBLE_EQ(points[i][static_cast<std::size_t>(a)],
                         row.Points[i][static_cast<std::size_t>(a)])
            << "point " << i << " axis " << a;
  }
}

}  // namespace
}  // namespace corvelle
