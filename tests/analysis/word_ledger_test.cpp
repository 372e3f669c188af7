// The account of a source's words that the writers keep for the tests.
#include "analysis/word_ledger.h"

#include <gtest/gtest.h>

namespace corvelle::analysis {
namespace {

TEST(WordLedger, NamesEveryWordNoStepAccountedFor) {
  WordLedger ledger{NcContext()};
  const LedgerHand hand(&ledger);
  // N numbers the block and does nothing: it is no word to account for.
  hand.Open(3, "N30 G91 G30 P3 Z0");
  hand.WrittenCode('G', 30);
  hand.Written('Z');
  EXPECT_EQ(ledger.Report(), "line 3: G91 of N30 G91 G30 P3 Z0\nline 3: P3 of N30 G91 G30 P3 Z0\n");
  // A block read again (a called body) keeps what its first reading did.
  hand.Open(3, "N30 G91 G30 P3 Z0");
  hand.WrittenCodes('G', [](double v) { return v == 91; });
  EXPECT_EQ(ledger.Report(), "line 3: P3 of N30 G91 G30 P3 Z0\n");
  hand.Named();
  hand.Open(4, "G16");
  hand.Carried();
  EXPECT_EQ(ledger.Report(), "");
  EXPECT_TRUE(ledger.Unaccounted().empty());
}

TEST(WordLedger, AHandWithoutALedgerDoesNothing) {
  const LedgerHand none;
  none.Open(1, "G1 X1");
  none.Written('X');
  none.Named();
  SUCCEED();
}

}  // namespace
}  // namespace corvelle::analysis
