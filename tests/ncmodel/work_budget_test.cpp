// The work budget shared by the backplot, the analysis and the preview: it
// ends a reading at its bound or at the user's stop, names the bound and the
// line, and keeps what was read until then.
#include "ncmodel/work_budget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ncmodel/conv_reader.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/motion_record_sink.h"
#include "tests/data/ncmodel/bounded_fixture.h"

namespace corvelle {
namespace {

using Records = std::vector<CorvelleExportRecMemory>;
constexpr std::size_t kRecordBytes = sizeof(CorvelleExportRecMemory);

TEST(WorkBudget, EndsAtItsBoundAndNamesItAndTheLine) {
  constexpr std::size_t kItemBytes = 100;
  WorkBudget budget(10 * kItemBytes);
  EXPECT_TRUE(budget.Charge(4, kItemBytes, 3));
  EXPECT_TRUE(budget.Charge(6, kItemBytes, 4));  // exactly the bound
  EXPECT_EQ(budget.Message(), "");
  EXPECT_FALSE(budget.Charge(1, kItemBytes, 17));
  EXPECT_EQ(budget.End(), WorkEnd::Limit);
  EXPECT_EQ(budget.LineReached(), 17);
  EXPECT_EQ(budget.SpentBytes(), 10 * kItemBytes);
  const std::string message = budget.Message();
  EXPECT_NE(message.find("line 17"), std::string::npos) << message;
  EXPECT_EQ(message.rfind("Work limit of 1000 bytes", 0), 0u) << message;
  // Once ended it stays ended, whatever comes.
  EXPECT_FALSE(budget.Charge(0, kItemBytes, 18));
  EXPECT_EQ(budget.LineReached(), 17);
}

TEST(WorkBudget, DefaultBoundIsNamedInMegabytes) {
  WorkBudget budget;
  EXPECT_FALSE(budget.Charge(kWorkBudgetBytes / kRecordBytes + 1, kRecordBytes, 8));
  EXPECT_EQ(budget.Message(),
            "Work limit of 800 MB reached at line 8: the program is shown up to there");
}

TEST(WorkBudget, TheUserCanStopIt) {
  int asked = 0;
  WorkBudget budget(kWorkBudgetBytes, [&] { return ++asked >= 1; });
  std::int32_t line = 0;
  while (budget.Charge(1, 1, ++line)) {
    ASSERT_LT(line, 100'000'000) << "never asked";
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(budget.End(), WorkEnd::Stopped);
  EXPECT_EQ(budget.Message(),
            "Stopped at line " + std::to_string(line) + ": the program is shown up to there");
}

TEST(WorkBudget, CollectorKeepsTheRecordsThatFit) {
  GCodeReadRequest request;
  const std::string text = testing::BoundedFixture("circles.nc");
  request.Text = text;
  constexpr std::size_t kKeep = 5000;
  Records records;
  WorkBudget budget(kKeep * kRecordBytes);
  BudgetedRecordCollector collector(records, budget);
  BuildMotionRecords(NcContext(), request, collector);
  ASSERT_EQ(records.size(), kKeep);
  EXPECT_EQ(budget.End(), WorkEnd::Limit);
  // The circle of line 8 is where the nine-line program spends its budget.
  EXPECT_EQ(budget.LineReached(), 8);
  // What was kept is the start of the reading, unchanged.
  Records head;
  WorkBudget large(2 * kKeep * kRecordBytes);
  BudgetedRecordCollector all(head, large);
  BuildMotionRecords(NcContext(), request, all);
  ASSERT_GT(head.size(), kKeep);
  for (std::size_t i = 0; i < kKeep; ++i) ASSERT_EQ(records[i].Line, head[i].Line) << i;
}

// The readers' own expansion bounds end the reading too, and say so.
TEST(WorkBudget, ExpansionBoundEndsTheReadingWithItsMessage) {
  // Conversational repeats beyond the reader's bound.
  Records conv;
  ConversationalReadOptions options;
  options.MaxRepeatedLines = 1000;
  ReadConversationalProgram(testing::BoundedFixture("conv_repeat.txt"), NcContext(), options, conv);
  ASSERT_FALSE(conv.empty());
  const std::size_t read = conv.size();
  WorkBudget budget;
  ChargeReadRecords(budget, conv);
  EXPECT_EQ(conv.size(), read);  // nothing dropped: the bound was the reader's
  EXPECT_EQ(budget.End(), WorkEnd::ExpansionLimit);
  EXPECT_EQ(
      budget.Message().rfind("Limit of expanded subprogram calls and repeats reached at line ", 0),
      0u)
      << budget.Message();

  // Nested calls around a long comment: the G-code expansion's byte bound.
  GCodeReadRequest request;
  const std::string text = testing::BoundedFixture("nested_comment.nc");
  request.Text = text;
  request.MaxExpandedBytes = 1 << 20;
  Records gcode;
  WorkBudget gBudget;
  BudgetedRecordCollector collector(gcode, gBudget);
  BuildMotionRecords(NcContext(), request, collector);
  EXPECT_EQ(gBudget.End(), WorkEnd::ExpansionLimit);
  EXPECT_EQ(gBudget.LineReached(), 8);  // the long line that no longer fitted
  ASSERT_FALSE(gcode.empty());
  EXPECT_TRUE(gcode.back().Errors & ErrorBits::ExpansionTooLarge);
}

TEST(WorkBudget, ChargingReadRecordsDropsThoseBeyondTheBound) {
  Records records(10);
  for (int i = 0; i < 10; ++i) records[static_cast<std::size_t>(i)].Line = i + 1;
  WorkBudget budget(4 * kRecordBytes);
  ChargeReadRecords(budget, records);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records.back().Line, 4);
  EXPECT_EQ(budget.LineReached(), 5);
}

}  // namespace
}  // namespace corvelle
