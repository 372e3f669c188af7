// The table of what each output makes of each code: every row is one the
// writers can follow, so that a code added as a row is written, carried or
// named by every output without a branch of its own.
#include "analysis/code_fates.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/record_codes.h"

namespace corvelle::analysis {
namespace {

std::string NameOf(const CodeFateRow& row) {
  return std::string(1, row.Letter) + std::to_string(row.Value);
}

TEST(CodeFates, EveryRowIsOneTheWritersFollow) {
  for (const CodeFateRow& row : CodeFateRows()) {
    SCOPED_TRACE(NameOf(row));
    EXPECT_EQ(CodeFateRowOf(row.Letter, row.Value), &row) << "a row no lookup finds";
    for (const CodeOutput out :
         {CodeOutput::GCode, CodeOutput::AptCl, CodeOutput::Conversational}) {
      const CodeFateEntry& e = row.In(out);
      for (const CodeFate fate : {e.Mill, e.Lathe}) {
        // Only APT CL carries a block (INSERT); a code in words of the output
        // has its text and a place the writer writes.
        if (fate == CodeFate::Carried) {
          EXPECT_EQ(out, CodeOutput::AptCl);
        }
        if (fate == CodeFate::Word) {
          EXPECT_FALSE(e.Text.empty());
          EXPECT_EQ(row.Letter, 'M') << "a G code's word has no place in any writer";
          const bool conversational = out == CodeOutput::Conversational;
          EXPECT_TRUE(conversational ? e.Order > 0 && e.Order < 100
                                     : e.Order >= 100 && e.Order < 400);
        }
        // A G-code output written from records has no modes of its own.
        if (out == CodeOutput::GCode) {
          EXPECT_NE(fate, CodeFate::Kept);
        }
      }
    }
  }
}

TEST(CodeFates, EveryCodeARecordHoldsHasARowForTheGCodeOutput) {
  // The G-code output writes an APT CL or conversational program from its
  // records: each M code they hold has its word or its step, and the bit of
  // the row is the record's.
  for (const record_codes::CodeBit& c : record_codes::kMCodes) {
    const CodeFateRow* row = CodeFateRowOf('M', c.Value);
    ASSERT_NE(row, nullptr) << "M" << c.Value;
    EXPECT_EQ(row->MBit, c.Bit) << "M" << c.Value;
    EXPECT_TRUE(row->GCode.Mill == CodeFate::Word || row->GCode.Mill == CodeFate::Step)
        << "M" << c.Value;
  }
}

TEST(CodeFates, TheWordsOfEachOutputStandInTheirOrder) {
  for (const CodeOutput out : {CodeOutput::GCode, CodeOutput::AptCl, CodeOutput::Conversational}) {
    int order = 0;
    for (const CodeFateRow* row : OrderedRows(out)) {
      EXPECT_GE(row->In(out).Order, order) << NameOf(*row);
      order = row->In(out).Order;
    }
  }
  // Ends and stops where the outputs write them: M30 after every other code
  // of a G-code block, one END for M2 and M30, one M02 for both.
  const std::span<const CodeFateRow* const> gcode = OrderedRows(CodeOutput::GCode);
  EXPECT_EQ(gcode.back()->Value, 30);
  EXPECT_EQ(CodeFateRowOf('M', 2)->AptCl.Text, CodeFateRowOf('M', 30)->AptCl.Text);
  EXPECT_EQ(CodeFateRowOf('M', 2)->AptCl.Order, CodeFateRowOf('M', 30)->AptCl.Order);
  EXPECT_EQ(CodeFateRowOf('M', 30)->Conversational.Text, "M02");
}

TEST(CodeFates, AFateMayDifferOnALathe) {
  // A lathe's G68 is a turret's mirror no reading follows; a mill's is
  // worked into every position.
  EXPECT_EQ(CodeFateOf('G', 68, CodeOutput::AptCl, false), CodeFate::Kept);
  EXPECT_EQ(CodeFateOf('G', 68, CodeOutput::AptCl, true), CodeFate::Unlisted);
  EXPECT_EQ(CodeFateOf('G', 98, CodeOutput::Conversational, true), CodeFate::Kept);
  EXPECT_EQ(CodeFateOf('G', 98, CodeOutput::Conversational, false), CodeFate::Named);
  // Values compare at one decimal; one with more names no row.
  EXPECT_EQ(CodeFateOf('G', 90.1, CodeOutput::AptCl, false), CodeFate::Kept);
  EXPECT_EQ(CodeFateOf('G', 90.15, CodeOutput::AptCl, false), CodeFate::Unlisted);
  EXPECT_EQ(CodeFateOf('M', 64, CodeOutput::Conversational, false), CodeFate::Unlisted);
}

}  // namespace
}  // namespace corvelle::analysis
