// Start and end sequences that straddle an included file's edge: the text
// sent begins right after the start sequence and stops right before the end
// sequence, wherever the pieces of the expanded program meet.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "dnc/send_preparation.h"
#include "platform/atomic_file_writer.h"

using namespace corvelle::dnc;

namespace {

std::string Sent(const QTemporaryDir& dir, const std::string& text, const MEntry& m) {
  FileIncludeResolver resolver(dir.path());
  SendPreparationInput input;
  input.text = text;
  input.startLine = 1;
  input.machine = &m;
  input.includes = &resolver;
  input.tempFolder = dir.path();
  DncTransfer transfer;
  const SendPreparationResult result = PrepareSendFile(input, transfer);
  EXPECT_TRUE(result.ok) << result.error;
  std::string bytes;
  EXPECT_TRUE(
      corvelle::platform::ReadFileBytes(QString::fromStdString(transfer.DncTempFile), &bytes));
  return bytes;
}

TEST(SendSequencePieces, SequencesAcrossAnIncludedFilesEdge) {
  QTemporaryDir dir;
  {
    QFile f(dir.filePath("sub.nc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("O12 X1 N5");  // no line end: the document's text goes on after it
  }
  // The document expands to "N1 O12 X1 N5\nN6 G1 X1\nM30\n": the pieces
  // meet after "N1 " and after the LF added to the file. The sequences
  // are whole words.
  const std::string program = "N1 (*INCLUDE sub.nc)\nN6 G1 X1\nM30\n";
  struct Row {
    const char* Name;
    const char* Start;
    const char* End;
    std::string Expected;
  } const rows[] = {
      {"start across the include's start", " O12", "", " X1 N5\r\nN6 G1 X1\r\nM30\r\n"},
      {"start across the include's end", "\nN6 ", "", "G1 X1\r\nM30\r\n"},
      {"end across the include's start", "", " O12", "N1\r\n"},
      {"end across the include's end", "", "\nN6 ", "N1 O12 X1 N5\r\n"},
      {"both across", " O12", "\nN6 ", " X1 N5\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    MEntry m;
    m.ProcessIncludes = true;
    if (*row.Start) m.SetTrigger(kTrigStartSequence, row.Start);
    if (*row.End) m.SetTrigger(kTrigEndSequence, row.End);
    EXPECT_EQ(Sent(dir, program, m), row.Expected);
  }
}

}  // namespace
