// A conversion that runs out of memory while the source is read gives the
// memory message (std::bad_alloc), never an output cut short that looks
// whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "analysis/conversion_cases.h"
#include "tests/support/failing_allocation.h"

namespace corvelle::analysis {
namespace {

using test_support::FailingAllocation;

// Every allocation of the conversion fails in turn: each run gives the
// output `whole` gave, with its check's summary, or throws std::bad_alloc.
void ExpectWholeOrOutOfMemory(const ConversionRequest& request, const ConversionResult& whole) {
  int failures = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
    bool threw = false;
    bool failed = false;
    ConversionResult result;
    try {
      FailingAllocation fail(n);
      result = RunConversion(request);
      failed = fail.Happened();
    } catch (const std::bad_alloc&) {
      threw = true;
      failed = true;
    }
    if (!failed) break;
    ++failures;
    if (!threw) {
      EXPECT_EQ(result.Text, whole.Text);
      EXPECT_EQ(result.Check.Summary, whole.Check.Summary);
    }
  }
  EXPECT_GT(failures, 0);
}

// A conversational program's conversion, every allocation failing in turn.
TEST(ConversionMemory, AConversationalReadingThatRunsOutGivesNoShortOutput) {
  const std::string program =
      "BEGIN PGM 1 MM\r\nTOOL CALL 1 Z S2000\r\nL X+0 Y+0 Z+5 R0 FMAX\r\nCALL LBL 1 REP 3\r\n"
      "L Z+50 FMAX\r\nM30\r\nLBL 1\r\nL IX+1 IY+1 F100\r\nRND R0.2\r\nL IX+2\r\nLBL 0\r\n"
      "END PGM 1 MM\r\n";
  ConversionRequest request;
  request.FileType = FileTypeConversational;
  request.OutputKind = OutputGCodeRelative;
  request.Text = program;
  const ConversionResult whole = RunConversion(request);
  ASSERT_TRUE(whole.Created);
  ExpectWholeOrOutOfMemory(request, whole);
}

// The same where the conversion's check reads the output back and names a
// block in it: each run gives the whole output with its note and the same
// summary, or throws std::bad_alloc; never an output whose check stopped
// short and passed what it did not compare.
TEST(ConversionMemory, ACheckThatRunsOutGivesNoShortOrUnnamedOutput) {
  ConversionRequest request;
  request.FileType = FileTypeGCode;
  request.OutputKind = OutputConversational;
  request.Text =
      "G21 G17 G90 G94\r\nG0 X0 Y0 Z5.\r\nG1 Z-1. F200.\r\nG95 G1 X20. F0.1\r\n"
      "G94 G1 Y20. F300.\r\nG0 Z50.\r\nM30\r\n";
  const ConversionResult whole = RunConversion(request);
  ASSERT_TRUE(whole.Check.Ran);
  ASSERT_EQ(whole.Check.RunsDifferently, 1) << whole.Text;
  ExpectWholeOrOutOfMemory(request, whole);
}

}  // namespace
}  // namespace corvelle::analysis
