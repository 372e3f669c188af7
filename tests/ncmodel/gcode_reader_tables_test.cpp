// Every G and M code the G-code reader knows, every address letter it stores,
// and the subprogram calls and ends it follows, each pinned to what the
// consumers of the records read: a code stored under another's bit, or a
// word dropped, must show here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ncmodel/gcode_reader.h"

namespace corvelle {
namespace {

using Records = std::vector<CorvelleExportRecMemory>;

// Reads single blocks and short programs through BuildMotionRecords and compares the records with
// tables of expected bits, field values and line orders. Read joins the lines with CRLF, passes
// the options and expects a full read. ReadBlock drops the repeated-hole records, so one block
// gives one record to check. The table tests loop over case arrays under SCOPED_TRACE, so a
// failure names its word or block, and LinesOf turns a record list into the order of source lines
// that calls and returns produced.
Records Read(const std::vector<std::string>& lines, ReaderOptions options = 0) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // No separator follows the last line, so the text ends on the final block.
    if (i) text += "\r\n";
    text += lines[i];
  }
  GCodeReadRequest request;
  request.Text = text;
  request.Options = options;
  Records records;
  EXPECT_EQ(BuildMotionRecords(NcContext(), request, records), GCodeReadResult::Read);
  return records;
}

// The block's own record (the holes an L count repeats follow it).
CorvelleExportRecMemory ReadBlock(const std::string& block, ReaderOptions options = 0) {
  Records r = Read({block}, options);
  // std::erase_if (C++20) removes the hole records that an L count adds after the block's own
  // record.
  std::erase_if(r, [](const CorvelleExportRecMemory& h) {
    return (h.ContentFlags & ContentFlagBits::RepeatedHole) != 0;
  });
  EXPECT_EQ(r.size(), 1u);
  // If nothing was read, a default record is returned instead of indexing an empty vector; the
  // EXPECT above has already reported the wrong count.
  return r.empty() ? CorvelleExportRecMemory{} : r[0];
}

// The bit values are the record's published format: other programs read
// the records byte for byte.
TEST(GCodeReaderTables, BitValuesOfTheRecordFormat) {
  // Each row pairs a bit constant with the number it must equal; the GCode, GCode2 and MCode
  // groups reuse values, so 0x1 appears in all three.
  const struct {
    std::uint32_t bit, value;
  } bits[] = {
      {GCodeBits::G0, 0x1},          {GCodeBits::G1, 0x2},         {GCodeBits::G2, 0x4},
      {GCodeBits::G3, 0x8},          {GCodeBits::G4, 0x10},        {GCodeBits::G10, 0x20},
      {GCodeBits::G17, 0x40},        {GCodeBits::G18, 0x80},       {GCodeBits::G19, 0x100},
      {GCodeBits::G40, 0x200},       {GCodeBits::G41, 0x400},      {GCodeBits::G42, 0x800},
      {GCodeBits::G43, 0x1000},      {GCodeBits::G44, 0x2000},     {GCodeBits::G49, 0x4000},
      {GCodeBits::G52, 0x8000},      {GCodeBits::G53, 0x10000},    {GCodeBits::G54to59, 0x20000},
      {GCodeBits::G70to79, 0x40000}, {GCodeBits::G80, 0x80000},    {GCodeBits::G81to89, 0x100000},
      {GCodeBits::G90, 0x200000},    {GCodeBits::G91, 0x400000},   {GCodeBits::G92, 0x800000},
      {GCodeBits::G98, 0x1000000},   {GCodeBits::G99, 0x2000000},  {GCodeBits::G28, 0x4000000},
      {GCodeBits::G94, 0x8000000},   {GCodeBits::G95, 0x10000000}, {GCodeBits::G96, 0x20000000},
      {GCodeBits::G97, 0x40000000},  {GCode2Bits::G20, 0x1},       {GCode2Bits::G21, 0x2},
      {GCode2Bits::G68, 0x2000000},  {GCode2Bits::G69, 0x4000000}, {MCodeBits::M0, 0x1},
      {MCodeBits::M1, 0x2},          {MCodeBits::M2, 0x4},         {MCodeBits::M3, 0x8},
      {MCodeBits::M4, 0x10},         {MCodeBits::M5, 0x20},        {MCodeBits::M6, 0x40},
      {MCodeBits::M7, 0x80},         {MCodeBits::M8, 0x100},       {MCodeBits::M9, 0x200},
      {MCodeBits::M19, 0x400},       {MCodeBits::M20, 0x800},      {MCodeBits::M25, 0x1000},
      {MCodeBits::M26, 0x2000},      {MCodeBits::M30, 0x4000},     {MCodeBits::M98, 0x8000},
      {MCodeBits::M99, 0x10000},     {MCodeBits::M97, 0x20000},    {MCodeBits::M198, 0x40000},
      {MCodeBits::M13, 0x80000},     {MCodeBits::M14, 0x100000},
  };
  // Streaming the index names the failing row, since several rows share a value.
  for (std::size_t i = 0; i < std::size(bits); ++i) EXPECT_EQ(bits[i].bit, bits[i].value) << i;
}

TEST(GCodeReaderTables, EveryGCodeToItsBit) {
  using namespace GCodeBits;
  // Both bits together mark a code that no output models: G54.5 and G70.5 keep their group bit as
  // well, while G5, G100 and G1.5 set none.
  constexpr std::uint32_t kUnmodelledInPlace =
      GCode2Bits::Unmodelled | GCode2Bits::UnmodelledInPlace;
  // Each case gives the expected GCodes, GCodes2 and the cycle bits of BlockFlags for one G word
  // read alone.
  const struct {
    const char* word;
    std::uint32_t gcodes, gcodes2, blockFlags;
  } cases[] = {
      {"G0", G0, 0, 0},
      {"G00", G0, 0, 0},
      {"G1", G1, 0, 0},
      {"G2", G2, 0, 0},
      {"G3", G3, 0, 0},
      {"G4", G4, 0, 0},
      {"G10", G10, 0, 0},
      {"G17", G17, 0, 0},
      {"G18", G18, 0, 0},
      {"G19", G19, 0, 0},
      {"G20", 0, GCode2Bits::G20, 0},
      {"G21", 0, GCode2Bits::G21, 0},
      {"G28", G28, 0, 0},
      {"G30", 0, GCode2Bits::G30, 0},
      {"G65", 0, GCode2Bits::Unmodelled, 0},
      {"G22", 0, GCode2Bits::WordsNoMove, 0},
      {"G40", G40, 0, 0},
      {"G41", G41, 0, 0},
      {"G42", G42, 0, 0},
      {"G43", G43, 0, 0},
      {"G44", G44, 0, 0},
      {"G49", G49, 0, 0},
      // A setting no bit names: an output looks at the block's words.
      {"G50", 0, GCode2Bits::OtherSetting, 0},
      {"G15", 0, GCode2Bits::OtherSetting, 0},
      {"G54.1", G54to59, GCode2Bits::OtherSetting, 0},
      {"G50.1", 0, GCode2Bits::WordsNoMove, 0},
      {"G93", 0, GCode2Bits::G93, 0},
      {"G52", G52, 0, 0},
      {"G53", G53, 0, 0},
      {"G54", G54to59, 0, 0},
      {"G55", G54to59, 0, 0},
      {"G59", G54to59, 0, 0},
      {"G54.5", G54to59, kUnmodelledInPlace, 0},
      {"G68", 0, GCode2Bits::G68, 0},
      {"G69", 0, GCode2Bits::G69, 0},
      {"G70", G70to79, 0, BlockFlagBits::G7x(70)},
      {"G71", G70to79, 0, 0x2},
      {"G72", G70to79, 0, 0x4},
      {"G73", G70to79, 0, 0x8},
      {"G74", G70to79, 0, 0x10},
      {"G75", G70to79, 0, 0x20},
      {"G76", G70to79, 0, 0x40},
      {"G77", G70to79, 0, 0x80},
      {"G78", G70to79, 0, 0x100},
      {"G79", G70to79, 0, 0x200},
      {"G70.5", G70to79, kUnmodelledInPlace, 0},
      {"G80", G80, 0, 0},
      {"G81", G81to89, 0, 0x400},
      {"G82", G81to89, 0, 0x800},
      {"G83", G81to89, 0, 0x1000},
      {"G84", G81to89, 0, 0x2000},
      {"G85", G81to89, 0, 0x4000},
      {"G86", G81to89, 0, 0x8000},
      {"G87", G81to89, 0, 0x10000},
      {"G88", G81to89, 0, 0x20000},
      {"G89", G81to89, 0, 0x40000},
      {"G90", G90, 0, 0},
      {"G91", G91, 0, 0},
      {"G92", G92, 0, 0},
      {"G94", G94, 0, 0},
      {"G95", G95, 0, 0},
      {"G96", G96, 0, 0},
      {"G97", G97, 0, 0},
      {"G98", G98, 0, 0},
      {"G99", G99, 0, 0},
      // Codes no output models, given without a place: modes a drawing
      // and an estimate name as ones they ran without.
      {"G5", 0, kUnmodelledInPlace, 0},
      {"G100", 0, kUnmodelledInPlace, 0},
      {"G1.5", 0, kUnmodelledInPlace, 0},
      {"G92.1", 0, GCode2Bits::WordsNoMove | GCode2Bits::G92Cancel, 0},
  };
  // Among the cycles, G71 to G79 take 0x2 to 0x200 and G81 to G89 take 0x400 to 0x40000, one bit
  // higher per code.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const CorvelleExportRecMemory r = ReadBlock(c.word);
    EXPECT_EQ(r.GCodes, c.gcodes);
    EXPECT_EQ(r.GCodes2, c.gcodes2);
    // Bits 0..18 of BlockFlags hold the cycle codes; 24..31 the offset match.
    EXPECT_EQ(r.BlockFlags & 0x7FFFFu, c.blockFlags);
  }
  // Lathes know no rotation: their G68 (a turret's mirror) is no code any
  // output models.
  EXPECT_EQ(ReadBlock("G68", ReaderOptionBits::Lathe).GCodes2, kUnmodelledInPlace);
  // On a lathe, G69 loses its own bit as well and counts as a setting that the block's words
  // describe.
  EXPECT_EQ(ReadBlock("G69", ReaderOptionBits::Lathe).GCodes2, GCode2Bits::OtherSetting);
  // Several G words of a block add up.
  EXPECT_EQ(ReadBlock("G90 G17 G41 G1").GCodes, G90 | G17 | G41 | G1);
}

TEST(GCodeReaderTables, EveryMCodeToItsBit) {
  using namespace MCodeBits;
  // Codes with no bit of their own, such as M10, the decimal M3.5 and the three-digit M199 and
  // M298, must leave MCodes at 0.
  const struct {
    const char* word;
    std::uint32_t bit;
  } cases[] = {
      {"M0", M0},   {"M00", M0},  {"M1", M1},   {"M2", M2},     {"M3", M3},   {"M4", M4},
      {"M5", M5},   {"M6", M6},   {"M7", M7},   {"M8", M8},     {"M9", M9},   {"M13", M13},
      {"M14", M14}, {"M19", M19}, {"M20", M20}, {"M25", M25},   {"M26", M26}, {"M30", M30},
      {"M97", M97}, {"M98", M98}, {"M99", M99}, {"M198", M198}, {"M10", 0},   {"M3.5", 0},
      {"M199", 0},  {"M298", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // Conversion mode: calls and returns stay as they are.
    EXPECT_EQ(ReadBlock(c.word, ReaderOptionBits::ConversionMode).MCodes, c.bit);
  }
  // Without conversion mode, two M words in one block are OR-ed into MCodes.
  EXPECT_EQ(ReadBlock("M3 M8").MCodes, M3 | M8);
}

// One block per letter: the value lands in its own field and its letter bit
// is set.
TEST(GCodeReaderTables, EveryAddressLetterToItsField) {
  using Field = double CorvelleExportRecMemory::*;
  // Offset numbers are stored only in conversion mode, so only those rows use it.
  const ReaderOptions convert = ReaderOptionBits::ConversionMode;
  // field points to a double member, so one loop checks X, Feed or CycleZ alike; letters must
  // equal the Letters mask exactly, naming every address in the block and nothing else.
  const struct {
    const char* block;
    ReaderOptions options;
    Field field;
    double value;
    std::uint32_t letters;
  } cases[] = {
      {"F250.", 0, &CorvelleExportRecMemory::Feed, 250, LetterBits::Of('F')},
      {"S1200", 0, &CorvelleExportRecMemory::Speed, 1200, LetterBits::Of('S')},
      {"T7", 0, &CorvelleExportRecMemory::Tool, 7, LetterBits::Of('T')},
      {"N20", 0, &CorvelleExportRecMemory::SequenceNumber, 20, LetterBits::Of('N')},
      {"O100", 0, &CorvelleExportRecMemory::SequenceNumber, 100, LetterBits::Of('O')},
      {"X1.5", 0, &CorvelleExportRecMemory::X, 1.5, LetterBits::Of('X')},
      {"Y2.5", 0, &CorvelleExportRecMemory::Y, 2.5, LetterBits::Of('Y')},
      {"Z3.5", 0, &CorvelleExportRecMemory::Z, 3.5, LetterBits::Of('Z')},
      {"I4.5", 0, &CorvelleExportRecMemory::I, 4.5, LetterBits::Of('I')},
      {"J5.5", 0, &CorvelleExportRecMemory::J, 5.5, LetterBits::Of('J')},
      {"K6.5", 0, &CorvelleExportRecMemory::K, 6.5, LetterBits::Of('K')},
      {"U7.5", 0, &CorvelleExportRecMemory::U, 7.5, LetterBits::Of('U')},
      {"V8.5", 0, &CorvelleExportRecMemory::V, 8.5, LetterBits::Of('V')},
      {"W9.5", 0, &CorvelleExportRecMemory::W, 9.5, LetterBits::Of('W')},
      {"R10.5", 0, &CorvelleExportRecMemory::R, 10.5, LetterBits::Of('R')},
      {"P11.5", 0, &CorvelleExportRecMemory::P, 11.5, LetterBits::Of('P')},
      {"Q12.5", 0, &CorvelleExportRecMemory::Q, 12.5, LetterBits::Of('Q')},
      {"G55", 0, &CorvelleExportRecMemory::WorkOffset, 55, LetterBits::Of('G')},
      {"G81 Z-4. L3", 0, &CorvelleExportRecMemory::CycleZ, -4,
       LetterBits::Of('G') | LetterBits::Of('Z') | LetterBits::Of('L')},
      {"G81 Z-4. L3", 0, &CorvelleExportRecMemory::CycleL, 3,
       LetterBits::Of('G') | LetterBits::Of('Z') | LetterBits::Of('L')},
      {"G68 X1. Y2. R30.", 0, &CorvelleExportRecMemory::RotationCentre1, 1,
       LetterBits::Of('G') | LetterBits::Of('X') | LetterBits::Of('Y') | LetterBits::Of('R')},
      {"G68 X1. Y2. R30.", 0, &CorvelleExportRecMemory::RotationCentre2, 2,
       LetterBits::Of('G') | LetterBits::Of('X') | LetterBits::Of('Y') | LetterBits::Of('R')},
      {"G41 D5", convert, &CorvelleExportRecMemory::OffsetNumber, 5,
       LetterBits::Of('G') | LetterBits::Of('D')},
      {"G42 D6", convert, &CorvelleExportRecMemory::OffsetNumber, 6,
       LetterBits::Of('G') | LetterBits::Of('D')},
      {"G43 H7", convert, &CorvelleExportRecMemory::OffsetNumber, 7,
       LetterBits::Of('G') | LetterBits::Of('H')},
      {"/A1 B2 C3 E4 M5", 0, &CorvelleExportRecMemory::X, 0,
       LetterBits::BlockDelete | LetterBits::Of('A') | LetterBits::Of('B') | LetterBits::Of('C') |
           LetterBits::Of('E') | LetterBits::Of('M')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    const CorvelleExportRecMemory r = ReadBlock(c.block, c.options);
    // The last row reads X as 0 only so that its letter mask can be checked: block delete and the
    // letters A, B, C, E and M are recorded even though none of them has a field here.
    EXPECT_EQ(r.*c.field, c.value);
    EXPECT_EQ(r.Letters, c.letters);
  }
}

// A D word is kept only after G41 or G42, and an H word only after G43, and only in conversion
// mode; any other order or pairing leaves OffsetNumber unset and sets no D or H flag.
TEST(GCodeReaderTables, OffsetNumbersAndTheirContentFlags) {
  const ReaderOptions convert = ReaderOptionBits::ConversionMode;
  const struct {
    const char* block;
    ReaderOptions options;
    double offsetNumber;  // UnsetValue: none stored
    std::uint32_t contentFlags;
  } cases[] = {
      {"G41 D5", convert, 5, ContentFlagBits::DValue},
      {"G42 D6", convert, 6, ContentFlagBits::DValue},
      {"G43 H7", convert, 7, ContentFlagBits::HValue},
      // The word must follow its G code, in conversion mode only.
      {"D5 G41", convert, UnsetValue, 0},
      {"G41 H7", convert, UnsetValue, 0},
      {"G43 D5", convert, UnsetValue, 0},
      {"G44 H3", convert, UnsetValue, 0},
      {"G41 D5", 0, UnsetValue, 0},
      {"G43 H7", 0, UnsetValue, 0},
      {"G41 D5 (LEFT)", convert, 5, ContentFlagBits::DValue | ContentFlagBits::Comment},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    const CorvelleExportRecMemory r = ReadBlock(c.block, c.options);
    EXPECT_EQ(r.OffsetNumber, c.offsetNumber);
    // ContentFlags must match exactly, so the block with a comment sets the Comment flag next to
    // DValue.
    EXPECT_EQ(r.ContentFlags, c.contentFlags);
  }
}

// Collects each record's 1-based source line in order, which shows where calls jumped and where
// returns came back.
std::vector<int> LinesOf(const Records& records) {
  std::vector<int> lines;
  for (const CorvelleExportRecMemory& r : records) lines.push_back(r.Line);
  return lines;
}

TEST(GCodeReaderTables, M198CallsASubprogram) {
  const Records r = Read({"G0 X0", "M198 P200", "G1 X9.", "M30", "O200", "G1 X5.", "M99"});
  EXPECT_EQ(LinesOf(r), (std::vector<int>{1, 2, 5, 6, 7, 3, 4}));
  EXPECT_EQ(r[1].MCodes, MCodeBits::M198);
  EXPECT_EQ(r[3].X, 5);
  EXPECT_EQ(r[3].Subprogram, 200);
  // After the return, the main program's records carry no subprogram number.
  EXPECT_TRUE(IsUnset(r[5].Subprogram));
  EXPECT_EQ(r[5].X, 9);
  // With N labels allowed, M198 also calls an N label.
  const Records n = Read({"M198 P30", "M30", "N30 G1 X3.", "M99"}, ReaderOptionBits::NWordLabels);
  EXPECT_EQ(LinesOf(n), (std::vector<int>{1, 3, 4, 2}));
}

// The body ends in M99, M2 and M30 in turn, and all three return to the caller instead of ending
// the program.
TEST(GCodeReaderTables, SubprogramsEndInM99M2OrM30) {
  for (const char* end : {"M99", "M2", "M30"}) {
    SCOPED_TRACE(end);
    const Records r =
        Read({"G0 X0", "M98 P100 L2", "G1 X9.", "M30", "O100", "G91 G1 X1.", "G90", end});
    // Both passes run, then the main program goes on after the call.
    EXPECT_EQ(LinesOf(r), (std::vector<int>{1, 2, 5, 6, 7, 8, 5, 6, 7, 8, 3, 4}));
    EXPECT_EQ(r[3].X, 1);
    EXPECT_EQ(r[7].X, 2);
    // r[9] is the end word of the second pass and still belongs to subprogram 100.
    EXPECT_EQ(r[9].Subprogram, 100);
    EXPECT_TRUE(IsUnset(r[10].Subprogram));
    EXPECT_EQ(r[10].X, 9);
  }
}

}  // namespace
}  // namespace corvelle
