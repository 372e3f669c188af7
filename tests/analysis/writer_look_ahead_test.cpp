#include "analysis/writer_look_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conversion_test_support.h"
#include "ncmodel/motion_record_sink.h"

namespace corvelle::analysis {
namespace {

constexpr double kFirstSpeed = 900;
constexpr double kSpeedAfter = 1200;
constexpr double kOffsetAfter = 12;

// A tool change (0), a record, a G43 H12 with S1200 (2) and a last record.
std::vector<CorvelleExportRecMemory> ToolChangeRecords() {
  std::vector<CorvelleExportRecMemory> records(4, testing::BlankRecord(1));
  records[0].MCodes = MCodeBits::M6;
  records[0].Letters = LetterBits::Of('S');
  records[0].Speed = kFirstSpeed;
  records[2].GCodes = GCodeBits::G43;
  records[2].Letters = LetterBits::Of('H') | LetterBits::Of('S');
  records[2].ContentFlags = ContentFlagBits::HValue;
  records[2].OffsetNumber = kOffsetAfter;
  records[2].Speed = kSpeedAfter;
  return records;
}

// The same records read one at a time: facts found across chunks.
WriterLookAhead ReadOneByOne(const std::vector<CorvelleExportRecMemory>& records) {
  return LookAheadOf(
      [&](MotionRecordSink& sink) {
        for (const CorvelleExportRecMemory& r : records) sink.TakeRecords(&r, 1);
      },
      {});
}

TEST(WriterLookAhead, OffsetAndSpeedFollowTheirToolChangeOnly) {
  std::vector<CorvelleExportRecMemory> records = ToolChangeRecords();
  for (const WriterLookAhead& ahead : {LookAheadOf({}, records), ReadOneByOne(records)}) {
    EXPECT_EQ(ahead.OffsetAfterToolChange(0), kOffsetAfter);
    EXPECT_EQ(ahead.SpeedAfterToolChange(0), kSpeedAfter);
    // No tool change in record 2: nothing is asked of it.
    EXPECT_EQ(ahead.OffsetAfterToolChange(2), kNothingFollows);
  }
  // A tool change between ends the first one's look-ahead; the second one
  // finds the values.
  records[1].MCodes = MCodeBits::M6;
  const WriterLookAhead split = LookAheadOf({}, records);
  EXPECT_EQ(split.OffsetAfterToolChange(0), kNothingFollows);
  EXPECT_EQ(split.SpeedAfterToolChange(0), kNothingFollows);
  EXPECT_EQ(split.OffsetAfterToolChange(1), kOffsetAfter);
  EXPECT_EQ(split.SpeedAfterToolChange(1), kSpeedAfter);
}

TEST(WriterLookAhead, TheLastRecordIsNeverLookedAt) {
  std::vector<CorvelleExportRecMemory> records = ToolChangeRecords();
  records.resize(3);  // the G43 H12 S1200 is now the last record
  const WriterLookAhead ahead = LookAheadOf({}, records);
  EXPECT_EQ(ahead.OffsetAfterToolChange(0), kNothingFollows);
  EXPECT_EQ(ahead.SpeedAfterToolChange(0), kNothingFollows);
}

TEST(WriterLookAhead, UnconvertedCyclesOfTheSameLineOnly) {
  std::vector<CorvelleExportRecMemory> records(5, testing::BlankRecord(1));
  records[3].Line = records[4].Line = 2;
  records[1].GCodes = GCodeBits::G81to89;
  records[1].OffsetNumber = 205;
  for (const WriterLookAhead& ahead : {LookAheadOf({}, records), ReadOneByOne(records)}) {
    EXPECT_TRUE(ahead.UnconvertedCycleFollows(0));
    EXPECT_FALSE(ahead.UnconvertedCycleFollows(1));  // not itself
    EXPECT_FALSE(ahead.UnconvertedCycleFollows(2));
  }
  // A convertible cycle number, and a cycle on the next line, count not.
  records[1].OffsetNumber = 81;
  records[4].GCodes = GCodeBits::G81to89;
  records[4].OffsetNumber = 1;
  const WriterLookAhead ahead = LookAheadOf({}, records);
  EXPECT_FALSE(ahead.UnconvertedCycleFollows(0));
  EXPECT_FALSE(ahead.UnconvertedCycleFollows(2));
  EXPECT_TRUE(ahead.UnconvertedCycleFollows(3));
}

TEST(WriterLookAhead, FirstUnitsAndNumbersWithoutPoint) {
  std::vector<CorvelleExportRecMemory> records(3, testing::BlankRecord(1));
  EXPECT_EQ(LookAheadOf({}, records).FirstUnits(), 0);
  records[1].GCodes2 = GCode2Bits::G21;
  records[2].GCodes2 = GCode2Bits::G20;
  records[2].Errors = ErrorBits::NoDecimalPoint;
  const WriterLookAhead ahead = LookAheadOf({}, records);
  EXPECT_EQ(ahead.FirstUnits(), 21);
  EXPECT_TRUE(ahead.AnyWithoutDecimalPoint());
}

// A tool change as the last record of the reader's first chunk: its offset
// and speed come in the next chunk, and the written program still has them.
TEST(WriterLookAhead, AToolChangeFindsWhatFollowsInTheNextChunk) {
  std::string text;
  for (std::size_t n = 1; n < kRecordSinkChunk; ++n) text += "G1 X" + std::to_string(n) + "\r\n";
  text += "T2 M6\r\nG0 X0 S1500\r\nG43 H7 Z5\r\nM30";
  const auto has = [](const std::vector<std::string>& lines, std::string_view line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has(testing::Convert(FileTypeGCode, OutputAptCl, text), "LOADTL/ 2 , OSETNO, 7 "));
  EXPECT_TRUE(
      has(testing::Convert(FileTypeGCode, OutputConversational, text), "TOOL CALL 2 Z S1500"));
}

}  // namespace
}  // namespace corvelle::analysis
