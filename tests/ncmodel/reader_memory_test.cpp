// Readers that run out of memory: no exception leaves them, they say so in
// their status, and the records they appended stay. Memory is made to run
// out at one chosen allocation by this test program's own operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/conv_reader.h"
#include "ncmodel/gcode_reader.h"
#include "tests/support/failing_allocation.h"

namespace corvelle {
namespace {

using Records = std::vector<CorvelleExportRecMemory>;

using test_support::FailingAllocation;
using Failure = test_support::AllocationFailure;

// The records read under memory failure are the first records of the full
// reading, unchanged.
void ExpectPrefixOf(const Records& part, const Records& full) {
  ASSERT_LE(part.size(), full.size());
  for (std::size_t i = 0; i < part.size(); ++i)
    EXPECT_EQ(std::memcmp(&part[i], &full[i], sizeof part[i]), 0) << "record " << i;
}

const char* const kProgram =
    "G0 X0 Y0 Z5\r\nM98 P100 L3\r\nG1 X10 F100\r\nG2 X20 Y0 I5 J0\r\nM30\r\n"
    "O100\r\nG91 G1 X1 Y1\r\nG90\r\nM99\r\n";

TEST(ReaderMemory, GCodeReaderReportsRunningOutOfMemory) {
  GCodeReadRequest request;
  request.Text = kProgram;
  request.Options = 0x70000;
  Records full;
  ASSERT_EQ(BuildMotionRecords(NcContext(), request, full), GCodeReadResult::Read);
  int failures = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
    Records part;
    part.push_back(full.front());  // an earlier program's record
    GCodeReadResult result;
    bool failed;
    {
      FailingAllocation fail(n, Failure::BadAlloc);
      result = BuildMotionRecords(NcContext(), request, part);
      failed = fail.Happened();
    }
    if (!failed) {
      // Past the last allocation of the reading: the whole program is read.
      EXPECT_EQ(result, GCodeReadResult::Read);
      break;
    }
    ++failures;
    ASSERT_EQ(result, GCodeReadResult::OutOfMemory);
    ASSERT_GE(part.size(), 1u);
    EXPECT_EQ(std::memcmp(&part[0], &full[0], sizeof part[0]), 0);  // untouched
    part.erase(part.begin());
    ExpectPrefixOf(part, full);
  }
  EXPECT_GT(failures, 3);
}

TEST(ReaderMemory, AptClReaderCatchesOnlyRunningOutOfMemory) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "GOTO/" + std::to_string(i) + ",1,2\r\n";
  Records full;
  ASSERT_TRUE(ReadAptClProgram(text, NcContext(), AptReaderOptions{}, full).Complete);
  int failures = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
    Records part;
    AptReadStatus status;
    bool failed;
    {
      FailingAllocation fail(n, Failure::BadAlloc);
      status = ReadAptClProgram(text, NcContext(), AptReaderOptions{}, part);
      failed = fail.Happened();
    }
    if (!failed) break;
    ++failures;
    if (status.Complete) continue;  // the reservation failed: the vector grew instead
    EXPECT_EQ(status.FirstErrorMessage, "Not enough memory to read the whole program");
    EXPECT_GT(status.FirstErrorLine, 0);
    ExpectPrefixOf(part, full);
  }
  EXPECT_GT(failures, 1);
  // Any other exception is no memory problem and is not reported as one.
  Records part;
  FailingAllocation fail(3, Failure::Other);
  EXPECT_THROW(ReadAptClProgram(text, NcContext(), AptReaderOptions{}, part), std::runtime_error);
}

TEST(ReaderMemory, ConversationalReaderReportsRunningOutOfMemory) {
  const std::string text =
      "0 BEGIN PGM P MM\r\n1 L X+0 Y+0 FMAX\r\n2 CALL LBL 1 REP 3\r\n3 M30\r\n"
      "4 LBL 1\r\n5 L IX+1 IY+1 F100\r\n6 RND R0.2\r\n7 L IX+2\r\n8 LBL 0\r\n"
      "9 END PGM P MM\r\n";
  Records full;
  ASSERT_EQ(ReadConversationalProgram(text, NcContext(), {}, full), ConversationalReadStatus::Ok);
  int failures = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
    Records part;
    part.push_back(full.front());  // an earlier program's record
    ConversationalReadStatus status;
    bool failed;
    {
      FailingAllocation fail(n, Failure::BadAlloc);
      status = ReadConversationalProgram(text, NcContext(), {}, part);
      failed = fail.Happened();
    }
    if (!failed) {
      EXPECT_EQ(status, ConversationalReadStatus::Ok);
      break;
    }
    ++failures;
    ASSERT_GE(part.size(), 1u);
    EXPECT_EQ(std::memcmp(&part[0], &full[0], sizeof part[0]), 0);  // untouched
    if (status == ConversationalReadStatus::Ok) {
      // Only the room taken ahead for the repeats failed: the reader grows
      // its vector as it must instead, and reads the whole program.
      part.erase(part.begin());
      ExpectPrefixOf(part, full);
      EXPECT_EQ(part.size(), full.size());
      continue;
    }
    ASSERT_EQ(status, ConversationalReadStatus::OutOfMemory);
    EXPECT_LE(part.size(), full.size() + 1);
  }
  EXPECT_GT(failures, 1);
}

}  // namespace
}  // namespace corvelle
