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

// A subprogram that calls itself, directly or through another, never
// returns: a reading that asks for it (the estimate's) ends at the call, as
// a control stops there, and says so, in a G-code program and a
// conversational one alike.
TEST(WorkBudget, ACallThatNeverReturnsEndsTheReadingThere) {
  const std::string gcode =
      "O1\r\nG0 X0 Y0 Z5\r\nM98 P2 L5\r\nM30\r\nO2\r\nG91 G1 X1 F100\r\n"
      "M98 P3 L5\r\nM99\r\nO3\r\nG1 Y1\r\nM98 P2 L5\r\nM99\r\n";
  GCodeReadRequest request;
  request.Text = gcode;
  Records g;
  WorkBudget gBudget;
  gBudget.StopAtCallsThatNeverReturn();
  BudgetedRecordCollector collector(g, gBudget);
  BuildMotionRecords(NcContext(), request, collector);
  EXPECT_EQ(gBudget.End(), WorkEnd::CallsItself);
  EXPECT_EQ(gBudget.LineReached(), 11);  // O3's call of O2, which is running
  EXPECT_EQ(gBudget.Message(),
            "Subroutine calls itself at line 11: the program is shown up to there");
  ASSERT_FALSE(g.empty());
  EXPECT_TRUE(g.back().Errors & ErrorBits::SubprogramCallsItself);
  EXPECT_LT(g.size(), 20u);

  const std::string conv =
      "BEGIN PGM 9 MM\r\nL X+0 Y+0 Z+5 R0 FMAX\r\nCALL LBL 1\r\nM30\r\nLBL 1\r\nL IX+1 F100\r\n"
      "CALL LBL 2 REP 5\r\nLBL 0\r\nLBL 2\r\nL IY+1\r\nCALL LBL 1\r\nLBL 0\r\n"
      "END PGM 9 MM\r\n";
  Records c;
  ReadConversationalProgram(conv, NcContext(), ConversationalReadOptions{}, c);
  WorkBudget cBudget;
  cBudget.StopAtCallsThatNeverReturn();
  ChargeReadRecords(cBudget, c);
  EXPECT_EQ(cBudget.End(), WorkEnd::CallsItself);
  EXPECT_EQ(cBudget.LineReached(), 11);  // LBL 2's call of LBL 1, which is running
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.back().Line, 11);

  // A drawing goes on past the call (it names it in its own status text).
  Records drawn;
  WorkBudget drawing;
  BudgetedRecordCollector all(drawn, drawing);
  BuildMotionRecords(NcContext(), request, all);
  EXPECT_FALSE(drawing.Ended());
  EXPECT_GT(drawn.size(), g.size());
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
