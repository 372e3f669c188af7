#include "ncmodel/motion_record.h"

#include <gtest/gtest.h>

namespace corvelle {
namespace {

TEST(MotionRecord, LetterMask) {
  EXPECT_EQ(LetterMask('S', 'x', 0), 0x800000u);
  EXPECT_EQ(LetterMask('S', 'A', 0x4), 0x5u);
  EXPECT_EQ(LetterMask('S', '#', 0x4), 0x4u);
  EXPECT_EQ(LetterMask('Q', 'z', LetterBits::Of('Z')), 25u);
  EXPECT_EQ(LetterMask('Q', 'Y', LetterBits::Of('Z')), 0u);
  EXPECT_EQ(LetterMask('Q', '1', ~0u), 0u);
}

TEST(MotionRecord, IsMotionRecord) {
  using namespace GCodeBits;
  const auto L = [](const char* letters) {
    std::uint32_t m = 0;
    for (const char* p = letters; *p; ++p) m = LetterMask('S', *p, m);
    return m;
  };
  const struct {
    std::uint32_t gcodes;
    const char* letters;
    double mode;
    bool motion;
  } cases[] = {
      {G4, "GX", 1, false},
      {G2, "GXYIJ", UnsetValue, true},
      {G91, "GX", UnsetValue, true},
      {G92, "GX", 1, false},
      {0, "I", 2, true},
      {0, "I", UnsetValue, false},
      {0, "I", 4, false},
      {G17 | G54to59 | G90, "GZ", UnsetValue, true},
      {G28, "GZ", 0, false},
      {0, "UVWR", 1, false},
      {G0, "G", UnsetValue, true},
      {G81to89, "GXYZR", UnsetValue, true},
      // Offset data never moves, even in G0 mode or beside a motion word.
      {G10, "GLPXYZ", 0, false},
      {G10 | G90, "GLPX", 1, false},
      {G10 | G0, "GLPX", 0, false},
      // G53 is a move in machine coordinates at the G0/G1 in force.
      {G53, "GX", 0, true},
      {G53, "G", 0, false},
      {G53 | G0, "GX", 0, true},
      {G53 | G92, "GX", 0, false},
  };
  for (const auto& c : cases) {
    CorvelleExportRecMemory r;
    r.GCodes = c.gcodes;
    r.Letters = L(c.letters);
    EXPECT_EQ(IsMotionRecord(r, c.mode), c.motion) << c.letters << " " << c.gcodes;
  }
  // The X and Y of a G68 block are its centre of rotation, in any mode.
  CorvelleExportRecMemory rotation;
  rotation.GCodes2 = GCode2Bits::G68;
  rotation.Letters = L("GXYR");
  EXPECT_FALSE(IsMotionRecord(rotation, 0));
  rotation.GCodes = G0;
  EXPECT_FALSE(IsMotionRecord(rotation, 0));
}

TEST(MotionRecord, WorkOffsetMatchLastEntryWins) {
  OffsetMatchTable table;
  for (int i = 0; i < kOffsetMatchEntries; ++i) table.Letter[i] = ' ';
  table.Letter[2] = 'G';
  table.Value[2] = 55;
  table.Letter[7] = 'g';
  table.Value[7] = 55;
  const std::uint32_t flags = BlockFlagBits::NoOffsetMatch | BlockFlagBits::CaretLine;
  EXPECT_EQ(MatchWorkOffset(table, 'g', 55.0, flags), (7u << 24) | BlockFlagBits::CaretLine);
  EXPECT_EQ(MatchWorkOffset(table, 'G', 54.0, flags), flags);
}

// The setup grid's first-use rows name G52 and G53; a block with either
// still selects no work offset (a local shift, a move in machine
// coordinates), while a G54 row of the same table does.
TEST(MotionRecord, G52AndG53SelectNoWorkOffsetWhateverRowNamesThem) {
  OffsetMatchTable table;
  for (int i = 0; i < kOffsetMatchEntries; ++i) table.Letter[i] = 'G';
  table.Value[0] = 52;
  table.Value[1] = 53;
  table.Value[2] = 54;
  for (int i = 3; i < kOffsetMatchEntries; ++i) table.Value[i] = 100 + i;
  const std::uint32_t flags = BlockFlagBits::NoOffsetMatch;
  EXPECT_EQ(MatchWorkOffset(table, 'G', 52.0, flags), flags);
  EXPECT_EQ(MatchWorkOffset(table, 'g', 53.0, flags), flags);
  EXPECT_EQ(MatchWorkOffset(table, 'G', 54.0, flags), 2u << 24);
}

}  // namespace
}  // namespace corvelle
