// The readers' record-sink form hands over exactly the records of the vector
// form, chunk by chunk, passes over whole programs included.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ncmodel/motion_record_sink.h"

namespace corvelle {
namespace {

// Collects each chunk's records in order and notes each chunk's size. Returning false from
// TakeRecords asks the reader to stop; with stopAfter 1, the first call finds chunks.size() 1,
// which is not below 1, so it returns false.
struct Collect : MotionRecordSink {
  std::vector<CorvelleExportRecMemory> records;
  std::vector<std::size_t> chunks;
  std::size_t stopAfter = 0;  // 0: never stop
  bool TakeRecords(const CorvelleExportRecMemory* r, std::size_t n) override {
    records.insert(records.end(), r, r + n);
    chunks.push_back(n);
    return stopAfter == 0 || chunks.size() < stopAfter;
  }
};

// Records must match to the byte through memcmp, not field by field, so any padding inside a
// record takes part too.
void ExpectSame(const std::vector<CorvelleExportRecMemory>& a,
                const std::vector<CorvelleExportRecMemory>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof a[i]), 0) << "record " << i << " line " << a[i].Line;
}

// A program of several chunks whose G68 rotation runs across chunk borders.
std::string RotatedProgram() {
  std::string t = "G17 G90 G0 X0 Y0 Z5\r\n";
  // Counts only the G1 lines. The G68, G69 and G2 lines come on top, so the rotation's start and
  // end fall near, not exactly on, the chunk borders.
  const std::size_t lines = 3 * kRecordSinkChunk;
  for (std::size_t i = 0; i < lines; ++i) {
    if (i == kRecordSinkChunk - 3) t += "G68 X10 Y5 R30\r\n";
    if (i == 2 * kRecordSinkChunk + 7) t += "G69\r\n";
    // An arc every 50 lines, so arcs also appear inside the rotated stretch.
    if (i % 50 == 0) t += "G2 X" + std::to_string(i % 7) + " Y1 I1 J0\r\n";
    t += "G1 X" + std::to_string(i % 13) + ".5 Y" + std::to_string(i % 11) + " F300\r\n";
  }
  return t;
}

TEST(RecordSink, GCodeChunksMatchTheVector) {
  const std::string text = RotatedProgram();
  const NcContext context;
  GCodeReadRequest request;
  request.Text = text;
  std::vector<CorvelleExportRecMemory> whole;
  // The same request is read twice, once into a vector and once into the sink, and the two outputs
  // must be identical.
  BuildMotionRecords(context, request, whole);
  Collect sink;
  BuildMotionRecords(context, request, sink);
  ExpectSame(whole, sink.records);
  ASSERT_GT(sink.chunks.size(), 3u);
  // The last chunk may be short; every earlier one holds at least kRecordSinkChunk records.
  for (std::size_t i = 0; i + 1 < sink.chunks.size(); ++i)
    EXPECT_GE(sink.chunks[i], kRecordSinkChunk);
}

TEST(RecordSink, LatheCornersAcrossChunks) {
  std::string text = "G18 G90 G0 X40 Z2\r\n";
  for (std::size_t i = 0; i < kRecordSinkChunk + 100; ++i)
    text += (i % 2 == 0) ? "G1 X30 Z-10 C1\r\n" : "G1 X40 Z-20 R2\r\n";
  const NcContext context;
  GCodeReadRequest request;
  request.Text = text;
  request.Options = ReaderOptionBits::Lathe | ReaderOptionBits::DiameterX;
  std::vector<CorvelleExportRecMemory> whole;
  BuildMotionRecords(context, request, whole);
  Collect sink;
  BuildMotionRecords(context, request, sink);
  ExpectSame(whole, sink.records);
  // More records than one chunk plus 100, so the reading crosses at least one border.
  EXPECT_GT(whole.size(), kRecordSinkChunk + 100);
}

TEST(RecordSink, AptChunksMatchTheVector) {
  std::string text = "UNITS/MM\r\nLOADTL/1\r\nRAPID\r\nGOTO/0,0,10\r\nFEDRAT/200\r\n";
  for (std::size_t i = 0; i < 3 * kRecordSinkChunk; ++i) {
    if (i % 100 == 0) text += "CIRCLE/0,0,0,0,0,1,10\r\nGOTO/10,0,0\r\n";
    text += "GOTO/" + std::to_string(i % 17) + "," + std::to_string(i % 5) + ",-1\r\n";
  }
  const NcContext context;
  std::vector<CorvelleExportRecMemory> whole;
  ReadAptClProgram(text, context, AptReaderOptions{}, whole);
  Collect sink;
  ReadAptClProgram(text, context, AptReaderOptions{}, sink);
  ExpectSame(whole, sink.records);
  EXPECT_GT(sink.chunks.size(), 3u);

  Collect first;
  // The APT reader must also honour a false return and hand over no second chunk.
  first.stopAfter = 1;
  ReadAptClProgram(text, context, AptReaderOptions{}, first);
  EXPECT_EQ(first.chunks.size(), 1u);
}

TEST(RecordSink, SinkCanEndTheReading) {
  const std::string text = RotatedProgram();
  GCodeReadRequest request;
  request.Text = text;
  Collect sink;
  sink.stopAfter = 1;
  // A temporary context serves here, since the reading takes it by reference only for the call.
  BuildMotionRecords(NcContext(), request, sink);
  EXPECT_EQ(sink.chunks.size(), 1u);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RecordSink, AptAndConversationalMatchTheVector) {
  NcContext context;
  // Reads `text` both ways with `read` and compares.
  const auto same = [&](const std::string& text, auto read) {
    std::vector<CorvelleExportRecMemory> whole;
    read(text, whole);
    Collect sink;
    read(text, sink);
    // Empty output on both sides would match trivially, so the vector form must yield records.
    ASSERT_FALSE(whole.empty());
    ExpectSame(whole, sink.records);
  };
  const std::string apt = ReadFile(std::string(CORVELLE_TEST_DATA) + "/ncmodel/apt/bracket.cl");
  // The generic `auto& out` lets one lambda call both the vector and the sink overloads.
  same(apt, [&](const std::string& t, auto& out) {
    ReadAptClProgram(t, context, AptReaderOptions{}, out);
  });
  same(ReadFile(std::string(CORVELLE_TEST_DATA) + "/ncmodel/conv/labels_program.txt"),
       [&](const std::string& t, auto& out) {
         ReadConversationalProgram(t, context, ConversationalReadOptions{}, out);
       });

  // The G-code entry hands an APT CL document to the APT CL reader.
  context.SetFileType(FileTypeAptCl);
  GCodeReadRequest request;
  request.Text = apt;
  // The text argument goes unused: request.Text already holds the APT document, and the APT CL
  // file type routes it to the APT reader.
  same(apt, [&](const std::string&, auto& out) {
    EXPECT_EQ(BuildMotionRecords(context, request, out), GCodeReadResult::AptClRead);
  });
}

}  // namespace
}  // namespace corvelle
