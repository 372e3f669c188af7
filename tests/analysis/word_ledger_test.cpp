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

// A word counts as carried only where the output holds it whole: never as
// the start or the end of a longer word.
TEST(WordLedger, AWordIsCarriedOnlyWhole) {
  const struct {
    const char* Block;
    const char* Output;
    const char* Unaccounted;
  } cases[] = {
      {"G1 X1", "INSERT G1 X1", ""},
      {"G1 X1", "INSERT G1 X10", "line 1: X1 of G1 X1\n"},
      {"G1 X1", "INSERT G1 X1.5", "line 1: X1 of G1 X1\n"},
      {"G1 X-1", "INSERT G1 X-10", "line 1: X-1 of G1 X-1\n"},
      {"G30 P3", "INSERT G30 P3", ""},
      {"G30 P3", "INSERT G30 P30", "line 1: P3 of G30 P3\n"},
      {"G30 P3", "INSERT G30 AP3", "line 1: P3 of G30 P3\n"},
      {"M3", "INSERT M30", "line 1: M3 of M3\n"},
      {"M3", "INSERT G0 M3,S100", ""},
  };
  for (const auto& c : cases) {
    WordLedger ledger{NcContext()};
    const LedgerHand hand(&ledger);
    hand.Open(1, c.Block);
    hand.CarriedIn(c.Output);
    EXPECT_EQ(ledger.Report(), c.Unaccounted) << c.Block << " in " << c.Output;
  }
}

// An APT CL or conversational block's words: its record's codes and
// letters, and the words its reader passed over, which only carrying or
// naming accounts.
TEST(WordLedger, ARecordsWordsAndThoseItsReaderPassedOver) {
  WordLedger ledger{NcContext()};
  const LedgerHand hand(&ledger);
  ledger.NotFollowed(4, "COOLNT/ ON, THRU", 2, "THRU");
  CorvelleExportRecMemory r;
  r.Line = 4;
  r.MCodes = MCodeBits::M8;
  r.Letters = LetterBits::Of('M');
  hand.OpenRecord(r, "COOLNT/ ON, THRU");
  hand.WrittenCode('M', 8);
  hand.Written('M');
  EXPECT_EQ(ledger.Report(), "line 4: THRU of COOLNT/ ON, THRU\n");
  hand.Named();
  EXPECT_EQ(ledger.Report(), "");
  // The reading told twice (the look-ahead and the writing) is one word.
  ledger.NotFollowed(6, "TRANS/ 1, 0, 0", 0, "TRANS");
  ledger.NotFollowed(6, "TRANS/ 1, 0, 0", 0, "TRANS");
  EXPECT_EQ(ledger.Unaccounted().size(), 1u);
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
