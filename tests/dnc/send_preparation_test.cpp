/*
 * Tests PrepareSendFile, which turns a document's text into the send file a DNC transfer reads,
 * shaped by one machine's MEntry: the end-of-block bytes, the send filters, EIA translation, start
 * and end sequences, INCLUDE expansion, progress with a Stop, and where and how the file is
 * written. Each SendPreparationTest gets its own temporary folder. That folder is both the base
 * for relative INCLUDE names and the folder the send file is written to. PrepareSendFile fills the
 * fixture's DncTransfer with the file path, EolChar, SendStartLine and the skipped lines. Prepare
 * reads the written file back, so each case compares exact bytes. IsEmptyBlock,
 * FindIncludeFileName and the EIA tables are also checked directly.
 */
#include "dnc/send_preparation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "dnc/eia_table.h"
#include "file_size_limit.h"
#include "platform/atomic_file_writer.h"

using namespace corvelle::dnc;
using corvelle::platform::ReadFileBytes;

namespace {

// The 17 characters plus a CR LF give the 19 bytes counted in EndOfBlockAndFilterTable.
const std::string kFeedLine = "N10 G01 X5 (FEED)";  // 17 characters

// Answers the missing-start-sequence question with a fixed choice and counts how often it was put,
// so tests can prove whether the question came up at all.
class ScriptedPrompts : public SendPrompts {
 public:
  explicit ScriptedPrompts(bool cancel) : cancel_(cancel) {}
  // True cancels the preparation with kCancelledByUser; false sends the whole text.
  bool CancelWhenStartSequenceMissing() override {
    ++asked;
    return cancel_;
  }
  int asked = 0;

 private:
  bool cancel_;
};

class SendPreparationTest : public ::testing::Test {
 protected:
  struct Outcome {
    SendPreparationResult result;
    std::string bytes;
  };

  // transfer_ is shared by every Prepare call in a test, so its fields show the latest call. On a
  // failure the Outcome's bytes stay empty.
  Outcome Prepare(const std::string& text, const MEntry& m, int startLine = 1,
                  SendPrompts* prompts = nullptr) {
    FileIncludeResolver resolver(dir_.path());
    SendPreparationInput input;
    input.text = text;
    input.startLine = startLine;
    input.machine = &m;
    input.includes = &resolver;
    input.prompts = prompts;
    input.tempFolder = dir_.path();
    input.progress = progress_;
    Outcome out;
    out.result = PrepareSendFile(input, transfer_);
    if (out.result.ok) {
      EXPECT_TRUE(ReadFileBytes(QString::fromStdString(transfer_.DncTempFile), &out.bytes));
      // The reported count must equal the size of the file actually written.
      EXPECT_EQ(out.result.count, static_cast<int64_t>(out.bytes.size()));
    }
    return out;
  }

  void WriteFile(const QString& name, const std::string& bytes) {
    QFile f(dir_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  // Only the first SkippedLineCount entries of SkippedLines are filled, so only that prefix is
  // returned.
  std::vector<int32_t> Skipped() const {
    return {transfer_.SkippedLines.begin(),
            transfer_.SkippedLines.begin() + transfer_.SkippedLineCount};
  }

  // The send files left in the folder.
  QStringList SendFiles() const {
    // Every send file starts with kSendFilePrefix. An empty list proves a stopped or failed
    // preparation left none behind.
    return QDir(dir_.path()).entryList({QString(kSendFilePrefix) + "*"}, QDir::Files);
  }

  QTemporaryDir dir_;
  DncTransfer transfer_;
  // This is empty unless a test assigns a callback; Prepare copies it into every input.
  SendProgress progress_;
};

// Only Eob is set. Per the table below, 0 gives CR LF, 1 gives CR and 2 gives LF.
MEntry Ascii(int eob = 0) {
  MEntry m;
  m.Eob = eob;
  return m;
}

// With Eob 0 the block ends in CR LF, yet EolChar is '\n', the byte that ends each block.
// NoSendSpaces and NoSendComments together turn "N10 G01 X5 (FEED)" into "N10G01X5".
TEST_F(SendPreparationTest, EndOfBlockAndFilterTable) {
  struct Case {
    const char* what;
    int eob;
    bool spaces, comments;
    std::string expected;
    char eol;
  } cases[] = {
      {"CR LF", 0, false, false, kFeedLine + "\r\n", '\n'},
      {"CR", 1, false, false, kFeedLine + "\r", '\r'},
      {"LF", 2, false, false, kFeedLine + "\n", '\n'},
      {"blank and comment filters", 1, true, true, "N10G01X5\r", '\r'},
  };
  for (const Case& c : cases) {
    MEntry m = Ascii(c.eob);
    m.NoSendSpaces = c.spaces;
    m.NoSendComments = c.comments;
    const Outcome out = Prepare(kFeedLine, m);
    ASSERT_TRUE(out.result.ok) << c.what << ": " << out.result.error;
    EXPECT_EQ(out.bytes, c.expected) << c.what;
    EXPECT_EQ(transfer_.EolChar, c.eol) << c.what;
  }
  EXPECT_EQ(Prepare(kFeedLine, Ascii()).result.count, 19);
}

// Input line ends, whether LF or CR LF, are rewritten to the machine's end of block, and each
// filter removes only its own bytes. Putting "\r" in FilterDN strips the CR of the CR LF, leaving
// "\n". Under Eob 2, "A\r\r\nB\n" gives "A\n\nB\n": the lone CR ends block A, and the CR LF after
// it is one more, empty block.
TEST_F(SendPreparationTest, SendFilterTable) {
  struct Case {
    const char* what;
    std::string text;
    void (*setup)(MEntry&);
    std::string expected;
  } cases[] = {
      {"FilterDN", "%\nN1%X2\n", [](MEntry& m) { m.FilterDN = "%"; }, "\r\nN1X2\r\n"},
      {"below 32", "A\tB\x01\n", [](MEntry& m) { m.NoSendLT32 = true; }, "AB\r\n"},
      {"above 127", "A\x80Z\xff\n", [](MEntry& m) { m.NoSendGT127 = true; }, "AZ\r\n"},
      {"nulls", std::string("A\0B\n", 4), [](MEntry& m) { m.NoSendNulls = true; }, "AB\r\n"},
      {"nulls kept", std::string("A\0B\n", 4), [](MEntry&) {}, std::string("A\0B\r\n", 5)},
      {"CR in FilterDN takes the end of block", "N1\n", [](MEntry& m) { m.FilterDN = "\r"; },
       "N1\n"},
      {"comment left open ends at the line end", "G1 (open\nG2\n",
       [](MEntry& m) { m.NoSendComments = true; }, "G1 \r\nG2\r\n"},
      {"blanks inside comments survive", "N1 (A B)\n", [](MEntry& m) { m.NoSendSpaces = true; },
       "N1(A B)\r\n"},
      {"CR CR LF is one empty block after the first", "A\r\r\nB\n", [](MEntry& m) { m.Eob = 2; },
       "A\n\nB\n"},
      {"LF and CR LF alike", "O1\r\nN2\nN3\r\n", [](MEntry&) {}, "O1\r\nN2\r\nN3\r\n"},
  };
  for (const Case& c : cases) {
    MEntry m = Ascii();
    c.setup(m);
    const Outcome out = Prepare(c.text, m);
    ASSERT_TRUE(out.result.ok) << c.what;
    EXPECT_EQ(out.bytes, c.expected) << c.what;
  }
}

TEST_F(SendPreparationTest, EiaCode) {
  MEntry m = Ascii();
  // CharCode 1 selects the EIA tape code, so both the bytes and EolChar come from the EIA send
  // table.
  m.CharCode = 1;
  const Outcome out = Prepare("N10 G01 X-5.5\nM30\n", m);
  ASSERT_TRUE(out.result.ok);
  const std::string expected =
      "\x45\x01\x20\x10\x67\x20\x01\x10\x37\x40\x15\x6B\x15\x80"
      "\x54\x13\x20\x80";
  EXPECT_EQ(out.bytes, expected);
  EXPECT_EQ(static_cast<uint8_t>(transfer_.EolChar), kEiaEndOfBlock);
  // A comment has no EIA code.
  EXPECT_EQ(Prepare("(a)\n", m).bytes, "\xff\xff\xff\x80");
}

// The send and receive tables are built separately here. Lower-case letters, parentheses, '*' and
// NUL have no tape code. CR, LF and '$' all become the end-of-block code.
TEST(EiaTable, BothDirections) {
  EiaTable send{}, receive{};
  BuildEiaTable(kEiaSend, send);
  BuildEiaTable(kEiaReceive, receive);
  for (uint8_t c : {'(', ')', 'a', 'z', '*', '\0'}) EXPECT_EQ(send[c], kEiaNoCode) << int(c);
  for (uint8_t c : {'\r', '\n', '$'}) EXPECT_EQ(send[c], kEiaEndOfBlock);
  struct Pair {
    uint8_t ascii, eia;
  } pairs[] = {{'0', 0x20}, {'9', 0x19}, {'A', 0x61},  {'I', 0x79}, {'J', 0x51}, {'R', 0x49},
               {'S', 0x32}, {'Z', 0x29}, {'\t', 0x3E}, {' ', 0x10}, {'#', 0x5B}, {'%', 0x0B},
               {'+', 0x70}, {'-', 0x40}, {'.', 0x6B},  {'/', 0x31}};
  for (const Pair& p : pairs) {
    EXPECT_EQ(send[p.ascii], p.eia) << p.ascii;
    EXPECT_EQ(receive[p.eia], p.ascii) << p.ascii;
  }
  // The tape codes of every digit and capital, in order.
  const uint8_t digits[] = {0x20, 0x01, 0x02, 0x13, 0x04, 0x15, 0x16, 0x07, 0x08, 0x19};
  const uint8_t letters[] = {0x61, 0x62, 0x73, 0x64, 0x75, 0x76, 0x67, 0x68, 0x79,
                             0x51, 0x52, 0x43, 0x54, 0x45, 0x46, 0x57, 0x58, 0x49,
                             0x32, 0x23, 0x34, 0x25, 0x26, 0x37, 0x38, 0x29};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(send['0' + i], digits[i]) << i;
  for (int i = 0; i < 26; ++i) EXPECT_EQ(send['A' + i], letters[i]) << char('A' + i);
  // Every code reads back as the character it was sent for.
  for (int c = 0; c < 256; ++c) {
    if (send[c] != kEiaNoCode && send[c] != kEiaEndOfBlock) {
      EXPECT_EQ(receive[send[c]], c);
    }
  }
  // An end of block reads back as kEiaReceivedEndOfBlock, never as an ASCII line end or '$'. That
  // is why the loop below rules those three out for every code.
  EXPECT_EQ(receive[kEiaEndOfBlock], kEiaReceivedEndOfBlock);
  EXPECT_EQ(receive[0x7F], '?');
  for (int code = 0; code < 256; ++code) {
    EXPECT_NE(receive[code], '\n');
    EXPECT_NE(receive[code], '\r');
    EXPECT_NE(receive[code], '$');
  }
}

// With "%" as both sequences, sending begins right after the first "%". Its own line end therefore
// goes out as an empty block, and sending stops before the closing "%". SendStartLine counts the
// LFs before the end of the start sequence: 0 here, 1 for "N1\n%".
TEST_F(SendPreparationTest, StartAndEndSequences) {
  MEntry m = Ascii();
  m.SetTrigger(kTrigStartSequence, "%");
  m.SetTrigger(kTrigEndSequence, "%");
  const std::string program = "%\nO1000\nN10 G0 X1\nM30\n%\n";
  Outcome out = Prepare(program, m);
  ASSERT_TRUE(out.result.ok);
  EXPECT_EQ(out.bytes, "\r\nO1000\r\nN10 G0 X1\r\nM30\r\n");
  EXPECT_EQ(transfer_.SendStartLine, 0);
  EXPECT_TRUE(Skipped().empty());

  m.NoSendComments = true;
  out = Prepare(program, m);
  EXPECT_EQ(out.bytes, "O1000\r\nN10 G0 X1\r\nM30\r\n");
  EXPECT_EQ(Skipped(), std::vector<int32_t>{1});
  m.NoSendComments = false;

  // Without a closing "%" the text runs to its end. A "%" directly after M30 ends the program
  // there, and M30 still goes out.
  EXPECT_EQ(Prepare("%\nO1000\nM30\n", m).bytes, "\r\nO1000\r\nM30\r\n");   // no second "%"
  EXPECT_EQ(Prepare("%\nO1000\nM30%\n", m).bytes, "\r\nO1000\r\nM30\r\n");  // M30 kept
  EXPECT_EQ(Prepare("N1\n%\nN2\n", m).bytes, "\r\nN2\r\n");
  EXPECT_EQ(transfer_.SendStartLine, 1);  // one LF before the end of "%"

  // Different sequences, also spanning lines.
  MEntry other = Ascii(2);
  // Here the end sequence includes the line end before M2. The text sent after "O1" is "\nN1", and
  // the last block still gets its LF.
  other.SetTrigger(kTrigStartSequence, "O1");
  other.SetTrigger(kTrigEndSequence, "\nM2");
  EXPECT_EQ(Prepare("X\nO1\nN1\nM2\nN9\n", other).bytes, "\nN1\n");
}

// A sequence inside parentheses is ignored. So is one that is only part of a longer word, such as
// M30 within M300. A sequence joined to the word before it, as in "N20M30", counts. The text
// before it, "N20", is sent with an end of block. An M30 at the very end of the text with no line
// end still ends the program.
TEST_F(SendPreparationTest, SequencesCountWhereTheControlReadsThem) {
  // In a comment, or inside a longer word, a sequence is no mark: cutting
  // there would send the program short.
  MEntry percent = Ascii(2);
  percent.SetTrigger(kTrigStartSequence, "%");
  percent.SetTrigger(kTrigEndSequence, "%");
  MEntry m30 = Ascii(2);
  m30.SetTrigger(kTrigEndSequence, "M30");
  const struct {
    const char* name;
    const MEntry* m;
    std::string text;
    std::string sent;
  } cases[] = {
      {"% in a comment", &percent, "%\nO1\n(FINISH PASS - FEED 100%)\nN110 X1\nM30\n%\n",
       "\nO1\n(FINISH PASS - FEED 100%)\nN110 X1\nM30\n"},
      {"% in the start line's comment", &percent, "(STOCK 10%)\n%\nO1\nN10 X1\n%\n",
       "\nO1\nN10 X1\n"},
      {"M30 in a comment", &m30, "O1\n(ENDS WITH M30)\nN10 X1\nM30\n",
       "O1\n(ENDS WITH M30)\nN10 X1\n"},
      {"M300", &m30, "O1\nN10 M300\nN20 X1\nM30\n", "O1\nN10 M300\nN20 X1\n"},
      {"compact blocks", &m30, "O1\nN10 X1\nN20M30\n", "O1\nN10 X1\nN20\n"},
      {"M30 at the text's end", &m30, "O1\nN10 X1\nM30", "O1\nN10 X1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Prepare(c.text, *c.m).bytes, c.sent);
  }
}

// A startLine above 1 is a mark. The start sequence is then not searched, no question is asked,
// and a "%" in the text is sent as data. SendStartLine becomes the mark's line.
TEST_F(SendPreparationTest, StartAtAMarkOrWithoutTheStartSequence) {
  MEntry m = Ascii(2);
  m.SetTrigger(kTrigStartSequence, "%");
  // From a mark the start sequence is not searched.
  ScriptedPrompts never(true);
  Outcome out = Prepare("N5\n%\nN6\n", m, 5, &never);
  ASSERT_TRUE(out.result.ok);
  EXPECT_EQ(out.bytes, "N5\n%\nN6\n");
  EXPECT_EQ(transfer_.SendStartLine, 5);
  EXPECT_EQ(never.asked, 0);

  ScriptedPrompts cancel(true);
  out = Prepare("N1\nN2\n", m, 1, &cancel);
  EXPECT_EQ(cancel.asked, 1);
  EXPECT_FALSE(out.result.ok);
  EXPECT_EQ(out.result.error, kCancelledByUser);
  EXPECT_TRUE(transfer_.DncTempFile.empty());

  // Sending everything still closes the unterminated last line "N2" with the machine's LF.
  ScriptedPrompts sendAll(false);
  out = Prepare("N1\nN2", m, 1, &sendAll);
  ASSERT_TRUE(out.result.ok);
  EXPECT_EQ(out.bytes, "N1\nN2\n");
  EXPECT_EQ(transfer_.SendStartLine, 1);
}

TEST_F(SendPreparationTest, AStartSequenceThatFindsNoProgramIsAskedAbout) {
  // Only line ends between the start sequence and the end sequence (or
  // the text's end): the file lost its leading "%", and the one found is
  // its closing one. Asked as a start sequence not found: Yes cancels, No
  // sends the whole file up to its end sequence.
  MEntry both = Ascii(2);
  both.SetTrigger(kTrigStartSequence, "%");
  both.SetTrigger(kTrigEndSequence, "%");
  MEntry startOnly = Ascii(2);
  startOnly.SetTrigger(kTrigStartSequence, "%");
  const std::string lost = "O1111\nN10 X1\nM30\n%\n";
  const struct {
    const char* name;
    const MEntry* m;
    std::string text;
    // When an end sequence is set, answering No sends up to that "%". With the start sequence
    // alone, the "%" and its line end go out too.
    std::string sentWhole;  // No: what goes
  } cases[] = {
      {"start and end %", &both, lost, "O1111\nN10 X1\nM30\n"},
      {"blanks and CR LF after it", &both, "O1111\r\nM30\r\n% \r\n\r\n", "O1111\nM30\n"},
      {"start % only", &startOnly, lost, lost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompts cancel(true);
    Outcome out = Prepare(c.text, *c.m, 1, &cancel);
    EXPECT_EQ(cancel.asked, 1);
    EXPECT_FALSE(out.result.ok);
    EXPECT_EQ(out.result.error, kCancelledByUser);
    ScriptedPrompts sendAll(false);
    out = Prepare(c.text, *c.m, 1, &sendAll);
    EXPECT_EQ(sendAll.asked, 1);
    ASSERT_TRUE(out.result.ok);
    EXPECT_EQ(out.bytes, c.sentWhole);
    EXPECT_EQ(transfer_.SendStartLine, 1);
  }
  // A program after it, however short, is sent without a question.
  ScriptedPrompts never(true);
  // The single block "X" between the two "%" is enough to count as a program, so there is no
  // question.
  EXPECT_EQ(Prepare("%\nX\n%\n", both, 1, &never).bytes, "\nX\n");
  EXPECT_EQ(never.asked, 0);
}

TEST_F(SendPreparationTest, TheEndSequenceIsReadOnFromTheStartSequencesLine) {
  // "%M30 PROGRAM": the "%" starts the program and a comment the control
  // reads to the line end: the M30 in it ends nothing.
  MEntry m = Ascii(2);
  m.SetTrigger(kTrigStartSequence, "%");
  m.SetTrigger(kTrigEndSequence, "M30");
  EXPECT_EQ(Prepare("%M30 PROGRAM\nO1000\nN10 X1\nM30\n%\n", m).bytes,
            "M30 PROGRAM\nO1000\nN10 X1\n");
  // The start sequence itself is never the end sequence's first place.
  MEntry percent = Ascii(2);
  percent.SetTrigger(kTrigStartSequence, "%");
  percent.SetTrigger(kTrigEndSequence, "%");
  // The search for the end begins after the start "%", so the same character can mark both ends.
  EXPECT_EQ(Prepare("%\nO1000\nN10 X1\n%\n", percent).bytes, "\nO1000\nN10 X1\n");
}

// An "(*INCLUDE name)" comment is replaced by the named file, and blanks around '*', the name and
// ')' are allowed. Only the comment is replaced, so text around it joins the included text ("N1
// N2"). An empty file leaves "N1 ". A file without a final line end still gets one. Expansion goes
// one level deep: the nested statement is sent with its '*' turned into a blank. Only upper-case
// INCLUDE is recognised.
TEST_F(SendPreparationTest, IncludeTable) {
  WriteFile("sub.nc", "N2\n");
  WriteFile("nolf.nc", "N2");
  WriteFile("a.nc", "A\n");
  WriteFile("b.nc", "B\r\n");
  WriteFile("nested.nc", "N2 (*INCLUDE a.nc)\n");
  WriteFile("empty.nc", "");
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"N1\n(*INCLUDE sub.nc)\nN3\n", "N1\r\nN2\r\nN3\r\n"},
      {"N1\n(*INCLUDE nolf.nc)\nN3\n", "N1\r\nN2\r\nN3\r\n"},
      {"N1\r\n( *INCLUDE  sub.nc )\r\nN3", "N1\r\nN2\r\nN3\r\n"},
      {"(  *INCLUDE a.nc)\n(*INCLUDE b.nc)\n", "A\r\nB\r\n"},
      {"(*INCLUDE nested.nc)\n", "N2 ( INCLUDE a.nc)\r\n"},
      {"N1 (*INCLUDE nolf.nc)\nN3\n", "N1 N2\r\nN3\r\n"},
      {"N1 (*INCLUDE empty.nc)\nN3\n", "N1 \r\nN3\r\n"},
      {"(*INCLUDE sub.nc)", "N2\r\n"},
      {"N1 (*include sub.nc)\n", "N1 (*include sub.nc)\r\n"},  // upper case only
  };
  MEntry m = Ascii();
  m.ProcessIncludes = true;
  for (const Case& c : cases) {
    const Outcome out = Prepare(c.text, m);
    ASSERT_TRUE(out.result.ok) << c.text << ": " << out.result.error;
    EXPECT_EQ(out.bytes, c.expected) << c.text;
  }
  m.ProcessIncludes = false;
  EXPECT_EQ(Prepare("(*INCLUDE sub.nc)\n", m).bytes, "(*INCLUDE sub.nc)\r\n");
}

// A document read with CR line ends keeps them: the lines after an INCLUDE
// statement must still be sent.
TEST_F(SendPreparationTest, IncludeInCrOnlyDocumentKeepsFollowingLines) {
  // The included file's CR is taken as its line end. N3 and N4 after the statement must still be
  // sent.
  WriteFile("sub.nc", "N2\r");
  const std::string kCrDocument = "N1\r(*INCLUDE sub.nc)\rN3\rN4\r";
  const std::string kSent = "N1\r\nN2\r\nN3\r\nN4\r\n";
  MEntry m = Ascii();
  m.ProcessIncludes = true;
  const Outcome out = Prepare(kCrDocument, m);
  ASSERT_TRUE(out.result.ok) << out.result.error;
  EXPECT_EQ(out.bytes, kSent);
  // A name without its ")" ends with the line, not with the next LF.
  const Outcome open = Prepare("N1\r(*INCLUDE sub.nc\rN3\r", m);
  ASSERT_TRUE(open.result.ok) << open.result.error;
  EXPECT_EQ(open.bytes, "N1\r\nN2\r\nN3\r\n");
}

// Each failure message names the requested file and the reason, and no send file name is kept. A
// "*INCLUDE" without a "(" before it yields an empty name, hence the double blank in the message.
// A FIFO and a folder are both refused as not regular files.
TEST_F(SendPreparationTest, IncludeFailures) {
  ASSERT_EQ(mkfifo(dir_.filePath("pipe.nc").toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.nc"));
  WriteFile("big.nc", std::string(100, 'X'));
  MEntry m = Ascii();
  m.ProcessIncludes = true;
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"N1\n(*INCLUDE sub.nc)\n", "File sub.nc requested by INCLUDE was not found"},
      {"N1 *INCLUDE sub.nc\n", "File  requested by INCLUDE was not found"},
      {"(*INCLUDE pipe.nc)\n", "File pipe.nc requested by INCLUDE is not a regular file"},
      {"(*INCLUDE folder.nc)\n", "File folder.nc requested by INCLUDE is not a regular file"},
  };
  for (const Case& c : cases) {
    const Outcome out = Prepare(c.text, m);
    EXPECT_FALSE(out.result.ok) << c.text;
    EXPECT_EQ(out.result.error, c.error);
    EXPECT_TRUE(transfer_.DncTempFile.empty());
  }
  // The second constructor argument is a size limit in bytes. The 100-byte file exceeds 50 and is
  // refused before it is read.
  FileIncludeResolver capped(dir_.path(), 50);
  std::string error;
  EXPECT_FALSE(capped.OpenInclude("big.nc", &error));
  EXPECT_EQ(error, "File big.nc requested by INCLUDE is larger than 50 bytes");
  // A document with no folder cannot resolve a relative name.
  FileIncludeResolver noFolder{QString()};
  EXPECT_FALSE(noFolder.OpenInclude("big.nc", &error));
  const auto big = noFolder.OpenInclude(dir_.filePath("big.nc").toStdString(), &error);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->Size(), 100);
}

// Included files are read piece by piece: an "*INCLUDE" and the start and end
// sequences that straddle two pieces are found all the same.
TEST_F(SendPreparationTest, IncludedFileAcrossItsPieces) {
  // kIncludePieceBytes is the size of each piece read. "*INCLUDE x" starts 3 bytes before the
  // first edge, "%BEG" starts 2 before the second, and "%END" sits 100 bytes before the end of the
  // file.
  const size_t edge = kIncludePieceBytes;
  std::string big(3 * edge, 'G');
  for (size_t at = 0; at < big.size(); at += 64) big[at] = '\n';
  big.replace(edge - 3, 10, "*INCLUDE x");   // the asterisk before the first edge
  big.replace(2 * edge - 2, 5, "%BEG ");     // the start sequence across the second
  big.replace(3 * edge - 100, 5, "%END\n");  // the end sequence near the file's end
  WriteFile("big.nc", big);
  MEntry m = Ascii(2);
  m.ProcessIncludes = true;
  m.SetTrigger(kTrigStartSequence, "%BEG");
  m.SetTrigger(kTrigEndSequence, "%END");
  const Outcome out = Prepare("N1\n(*INCLUDE big.nc)\nN3\n", m);
  ASSERT_TRUE(out.result.ok) << out.result.error;
  // The sent bytes run from just past "%BEG", which spans offsets 2·edge−2 to 2·edge+2, up to
  // where "%END" begins.
  std::string expected = big.substr(2 * edge + 2, big.size() - 100 - (2 * edge + 2));
  expected += '\n';  // the end sequence's line ends the last block
  EXPECT_EQ(out.bytes, expected);
  // The leading 1 is the LF after "N1" in the document. The count adds the LFs in the included
  // file before the start sequence's end.
  EXPECT_EQ(transfer_.SendStartLine,
            static_cast<int32_t>(1 + std::count(big.begin(), big.begin() + 2 * edge + 2, '\n')));

  // With no sequences the whole file goes out. Its own "*INCLUDE x" is not expanded; only the '*'
  // becomes a blank. Under Eob 2 with LF-only text the offsets stay aligned with `big`.
  m.SetTrigger(kTrigStartSequence, "");
  m.SetTrigger(kTrigEndSequence, "");
  const Outcome all = Prepare("(*INCLUDE big.nc)\n", m);
  ASSERT_TRUE(all.result.ok) << all.result.error;
  EXPECT_EQ(all.bytes.find("*INCLUDE"), std::string::npos);
  EXPECT_EQ(all.bytes.substr(edge - 3, 10), " INCLUDE x");
}

// The progress of a large program rises through every pass over it, the
// searches for the sequences and the writing, at most some
// kPreparationProgressSteps times, up to its whole; told to stop, the
// preparation ends there and leaves no send file. Walked in pieces, the
// text is sent as it stands across the pieces' edges.
TEST_F(SendPreparationTest, TheProgressRisesThroughEveryPassAndStopEndsIt) {
  // The text is built in lines until it reaches 4 MiB. It is then patched so that a CR LF spans
  // the first 1 MiB edge and "%END" spans the third.
  constexpr size_t kEdge = size_t{1} << 20;  // the document's pieces
  std::string big;
  for (int n = 10; big.size() < 4 * kEdge; n += 10)
    big += "N" + std::to_string(n) + " G1 X" + std::to_string(n % 97) + " Y1.5\r\n";
  // A CR LF across the first edge, the end sequence across the third.
  big.replace(kEdge - 1, 2, "\r\n");
  big.replace(3 * kEdge - 2, 4, "%END");
  big.replace(3 * kEdge + 2, 2, "\r\n");
  WriteFile("big.nc", big);
  struct Told {
    uint64_t done, total;
  };
  std::vector<Told> told;
  bool stopAtHalf = false;
  // Each report is recorded. Once stopAtHalf is set, the callback returns false at the first
  // report at or past half, and false tells the preparation to stop.
  progress_ = [&](uint64_t done, uint64_t total) {
    told.push_back({done, total});
    return !(stopAtHalf && done * 2 >= total);
  };
  const struct {
    const char* name;
    const char* start;
    const char* end;
    bool include;
    // The writing pass always counts. An end sequence adds one search pass and a start sequence
    // adds one more, even when the start is never found. The reported total is passes times the
    // whole size, which for an INCLUDE is the included file's size.
    uint64_t passes;
    size_t from, to;  // what is sent of `big`
  } cases[] = {
      {"no sequences", "", "", false, 1, 0, big.size()},
      {"end sequence", "", "%END", false, 2, 0, 3 * kEdge - 2},
      {"both sequences", "N20 ", "%END", false, 3, big.find("N20 ") + 4, 3 * kEdge - 2},
      {"a missing start sequence", "O1", "", false, 2, 0, big.size()},
      {"an included file", "", "", true, 1, 0, big.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MEntry m = Ascii();
    m.ProcessIncludes = c.include;
    m.SetTrigger(kTrigStartSequence, c.start);
    m.SetTrigger(kTrigEndSequence, c.end);
    const std::string text = c.include ? "(*INCLUDE big.nc)\r\n" : big;
    const uint64_t whole = c.include ? big.size() : text.size();
    told.clear();
    stopAtHalf = false;
    const Outcome out = Prepare(text, m);
    ASSERT_TRUE(out.result.ok) << out.result.error;
    // When the end sequence cuts the text short, a CR LF closes the last block. Otherwise `big`
    // already ends in CR LF.
    EXPECT_EQ(out.bytes, big.substr(c.from, c.to - c.from) + (c.to < big.size() ? "\r\n" : ""));
    ASSERT_FALSE(told.empty());
    // There are at most kPreparationProgressSteps+1 reports, each strictly above the last, and the
    // final one equals the total.
    EXPECT_LE(told.size(), static_cast<size_t>(kPreparationProgressSteps) + 1);
    uint64_t last = 0;
    for (const Told& t : told) {
      EXPECT_EQ(t.total, c.passes * whole);
      EXPECT_GT(t.done, last);
      last = t.done;
    }
    EXPECT_EQ(last, c.passes * whole);
    // The writing, the last pass, is told as it goes.
    const auto writing = std::count_if(told.begin(), told.end(), [&](const Told& t) {
      return t.done > (c.passes - 1) * whole && t.done < c.passes * whole;
    });
    EXPECT_GE(writing, 2);

    told.clear();
    stopAtHalf = true;
    // After a Stop: kCancelledByUser, no send file, and the last report below the total.
    const Outcome stopped = Prepare(text, m);
    EXPECT_FALSE(stopped.result.ok);
    EXPECT_EQ(stopped.result.error, kCancelledByUser);
    EXPECT_TRUE(transfer_.DncTempFile.empty());
    EXPECT_TRUE(SendFiles().isEmpty()) << SendFiles().join(' ').toStdString();
    ASSERT_FALSE(told.empty());
    EXPECT_LT(told.back().done, told.back().total);  // nothing more after the Stop
  }
  progress_ = {};
}

// A file that is shorter when it is read than when it was opened is reported,
// never sent in part.
TEST_F(SendPreparationTest, IncludedFileThatShrinksIsReported) {
  // Resolves any name to itself, using a deleter that does nothing because the object lives on the
  // stack. Size claims 1000 bytes, but ReadAt returns nothing from offset 600 on.
  class Shrinking : public IncludeResolver, public IncludeSource {
   public:
    std::shared_ptr<IncludeSource> OpenInclude(const std::string&, std::string*) override {
      return std::shared_ptr<IncludeSource>(this, [](IncludeSource*) {});
    }
    int64_t Size() const override { return 1000; }
    int64_t ReadAt(int64_t offset, char* buffer, size_t n) override {
      const int64_t left = std::max<int64_t>(0, 600 - offset);
      const auto got = std::min<int64_t>(left, static_cast<int64_t>(n));
      std::fill(buffer, buffer + got, offset == 999 ? '\n' : 'N');
      return got;
    }
  } shrinking;
  MEntry m = Ascii();
  m.ProcessIncludes = true;
  SendPreparationInput input;
  const std::string text = "(*INCLUDE gone.nc)\n";
  input.text = text;
  input.machine = &m;
  input.includes = &shrinking;
  input.tempFolder = dir_.path();
  const SendPreparationResult result = PrepareSendFile(input, transfer_);
  EXPECT_FALSE(result.ok);
  // The message uses the name from the statement, since this resolver ignores it.
  EXPECT_EQ(result.error, "File gone.nc requested by INCLUDE could not be read to its end");
  EXPECT_TRUE(transfer_.DncTempFile.empty());
}

// With spacesOnly false, a block holding only a sequence number (either case), a line end, a NUL
// or nothing is empty. With spacesOnly true only blanks count, so " N " is not empty. The check
// stops at the first line end, so "\nG1" is empty.
TEST(SendBlocks, IsEmptyBlockTable) {
  struct Case {
    std::string block;
    bool spacesOnly;
    bool empty;
  } cases[] = {
      {"N100", false, true},
      {"N100 G1", false, false},
      {"   ", true, true},
      {" N ", true, false},
      {"\r\n", false, true},
      {"\nG1", true, true},
      {std::string(1, '\0'), false, true},
      {"n10)\r\n", false, true},
      {"", false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsEmptyBlock(c.block.data(), c.block.size(), c.spacesOnly), c.empty) << c.block;
}

// p points into the statement, here at "INCLUDE". The name is trimmed at both ends but keeps inner
// blanks. first is the offset just after the "(". With no "(" before the '*', the name is empty
// and both offsets are 0.
TEST(SendBlocks, FindIncludeFileNameTable) {
  struct Case {
    std::string text;
    size_t p;
    std::string name;
    size_t first, last;
  } cases[] = {
      {"N1\n  ( *INCLUDE  a b.nc )\nN2", 8, "a b.nc", 6, 26},
      {"(*INCLUDE x.nc", 2, "x.nc", 1, 14},
      {"N1 *INCLUDE x.nc\n", 4, "", 0, 0},
      {"   *INCLUDE x.nc\n", 4, "", 0, 0},
  };
  for (const Case& c : cases) {
    const IncludeName n = FindIncludeFileName(c.text, c.p);
    EXPECT_EQ(n.name, c.name) << c.text;
    EXPECT_EQ(n.first, c.first) << c.text;
    EXPECT_EQ(n.last, c.last) << c.text;
  }
}

TEST_F(SendPreparationTest, SkippedLinesStopAtFiveHundred) {
  MEntry m = Ascii();
  m.NoSendComments = true;
  std::string text;
  for (int i = 0; i < 600; ++i) text += i == 1 ? "G1 X1\n" : "N" + std::to_string(i) + "\n";
  const Outcome out = Prepare(text, m);
  ASSERT_TRUE(out.result.ok);
  EXPECT_EQ(out.bytes, "G1 X1\r\n");
  EXPECT_EQ(transfer_.SkippedLineCount, kMaxSkippedLines);
  EXPECT_EQ(transfer_.SkippedLines[0], 1);
  EXPECT_EQ(transfer_.SkippedLines[1], 3);
  EXPECT_EQ(transfer_.SkippedLines[kMaxSkippedLines - 1], 501);
}

// The send file lives in the given folder with the shared prefix and mode 0600. Each preparation
// takes a new name and deletes the previous file.
TEST_F(SendPreparationTest, TheSendFileIsPrivateAndReplacesTheLastOne) {
  ASSERT_TRUE(Prepare("N1\n", Ascii()).result.ok);
  const std::string first = transfer_.DncTempFile;
  const QFileInfo info(QString::fromStdString(first));
  EXPECT_TRUE(info.fileName().startsWith(kSendFilePrefix));
  EXPECT_EQ(info.absolutePath(), QFileInfo(dir_.path()).absoluteFilePath());
  struct stat st {};
  ASSERT_EQ(stat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(Prepare("N2\n", Ascii()).result.ok);
  EXPECT_NE(transfer_.DncTempFile, first);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(first)));

  // Closing the panel deletes the file and forgets the Auto Save name.
  const QString second = QString::fromStdString(transfer_.DncTempFile);
  transfer_.AutoSaveName = "/home/u/o1.nc";
  // Deletes the current send file and clears both DncTempFile and AutoSaveName.
  DiscardTransferFiles(transfer_);
  EXPECT_FALSE(QFile::exists(second));
  EXPECT_TRUE(transfer_.DncTempFile.empty());
  EXPECT_TRUE(transfer_.AutoSaveName.empty());
}

TEST_F(SendPreparationTest, SendFileFailuresNameTheFileAndTheReason) {
  const QString missingFolder = dir_.filePath("gone");
  MEntry m = Ascii();
  SendPreparationInput input;
  const std::string text = "N1\n";
  input.text = text;
  input.machine = &m;
  input.tempFolder = missingFolder;
  // The error holds the folder's path and the system's reason, "No such file".
  SendPreparationResult r = PrepareSendFile(input, transfer_);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find(missingFolder.toStdString()), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("No such file"), std::string::npos) << r.error;
  EXPECT_TRUE(transfer_.DncTempFile.empty());

  // The same when the user's temporary folder is the missing one: the file
  // must not land in the current folder instead.
  {
    // An empty tempFolder makes the preparation use TMPDIR. isNull tells an unset variable from an
    // empty one, so the old state can be restored exactly.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(missingFolder));
    input.tempFolder.clear();
    r = PrepareSendFile(input, transfer_);
    if (oldTmp.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", oldTmp);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(missingFolder.toStdString()), std::string::npos) << r.error;
    EXPECT_TRUE(transfer_.DncTempFile.empty());
  }

  // A full disk, as root sees it too: writes beyond the file-size limit fail.
  const std::string big(200000, 'G');
  input.text = big;
  input.tempFolder = dir_.path();
  {
    // The size limit applies only inside this scope. Writing 200000 bytes past 4096 fails, and the
    // error names the send file's full path and says "too large".
    FileSizeLimit limit(4096);
    r = PrepareSendFile(input, transfer_);
  }
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find(dir_.path().toStdString() + "/" + kSendFilePrefix), std::string::npos)
      << r.error;
  EXPECT_NE(r.error.find("too large"), std::string::npos) << r.error;
  EXPECT_TRUE(transfer_.DncTempFile.empty());
  // The failed write left no partial file in the folder.
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
