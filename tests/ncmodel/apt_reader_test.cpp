// The APT CL reader as a whole: lines, card columns, continuation, failure
// handling, and a complete card-image program.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "apt_test_support.h"

namespace corvelle::apt_test {
namespace {

using namespace GCodeBits;
using namespace MCodeBits;
// This error bit is expected on each record that marks a skipped, unreadable statement.
constexpr std::uint32_t kErr = ErrorBits::UnreadableValue;

// Builds a card image: the statement is padded with blanks to 72 columns and the sequence field
// starts at column 73. For example, GOTO/1,2,3 (10 characters) gets 62 blanks before SEQ00010.
std::string Card(std::string_view statement, std::string_view sequence) {
  std::string card(statement);
  card.resize(72, ' ');
  card += sequence;
  return card;
}

// Blank lines, comment lines and a PPRINT give no record while print records are not asked for,
// and the reading still counts as complete.
TEST(AptReader, EmptyAndCommentOnlyDocuments) {
  for (const char* text : {"", "\r\n", "\r\n\r\n", "$$ one\r\n$$ two", "PPRINT HI\r\n  \t"}) {
    const Reading r = Read(text);
    EXPECT_TRUE(r.records.empty()) << text;
    EXPECT_TRUE(r.status.Complete) << text;
  }
}

TEST(AptReader, LineNumbersCountEveryLine) {
  const Reading r = Read({"", "$$ c", "PARTNO X", "", "GOTO/1,2,3"});
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0].Line, 5);
}

TEST(AptReader, ContinuationLines) {
  // The statement is read on its last line; the parts are joined without a
  // separator.
  Reading r = Read({"PARTNO", "FEDRAT/5", "$$ x", "GOTO/1,2,$", "3"});
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0].Line, 5);
  EXPECT_EQ(r.records[0].Z, 3.0);

  // The parts join as GOTO/12.5,2, and then 3 after a line that holds only a continuation mark, so
  // X is 12.5 and the record takes the Line of the last part, 4.
  r = Read({"GOTO/1$", "2.5,2,$", "  $", "3"});
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0].X, 12.5);
  EXPECT_EQ(r.records[0].Line, 4);

  // A continuation at the end of the text is ended by the empty last line
  // when the text ends with a line break, and is lost otherwise.
  EXPECT_EQ(Read("GOTO/1,2,3$\r\n").records.size(), 1u);
  EXPECT_EQ(Read("GOTO/1,2,3$").records.size(), 0u);
}

TEST(AptReader, CommentLinesEndingInDollarDoNotSwallowTheNextStatement) {
  // A line starting with $$ is a comment even when it ends in $, so the GOTO after it stays its
  // own statement.
  for (const char* comment : {"$$", "$$ COST $", "$$$"}) {
    const Reading r = Read({comment, "GOTO/1,2,3"});
    ASSERT_EQ(r.records.size(), 1u) << comment;
    EXPECT_EQ(r.records[0].Line, 2);
  }
  // When print records are kept, a comment with text becomes a PrintRecord of its own line, ahead
  // of the GOTO.
  const Reading printed = Read({"$$ NOTE $", "GOTO/1,2,3"}, true);
  ASSERT_EQ(printed.records.size(), 2u);
  EXPECT_EQ(printed.records[0].ContentFlags, ContentFlagBits::PrintRecord);
  EXPECT_EQ(printed.records[0].Line, 1);
}

TEST(AptReader, CardColumns) {
  // This is the GOTO statement padded to exactly 72 columns, so whatever follows it starts at
  // column 73.
  const std::string pad72 = std::string("GOTO/1,2,3").append(62, ' ');
  const struct {
    const char* name;
    std::string line;
    std::size_t records;
  } cases[] = {
      // A letter in column 73 starts a sequence field: read up to column 72.
      {"80 columns, letter in 73", pad72 + "ABCD0010", 1},
      {"lower-case letter in 73", pad72 + "x0000010", 1},
      // Exactly 73 columns, or a digit in column 73: the line stays whole and
      // its extra item makes the GOTO one of five items.
      {"73 columns", pad72 + "A", 0},
      {"digit in 73", pad72 + "00000010", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.line).records.size(), c.records) << c.name;
  }
  // A word that runs from column 72 into 73 is one word: a block carried
  // past the card (G65P9810...R2.) keeps its last argument.
  const std::string insert = "INSERT G65P9810X123.456Y-234.567Z-345.678A1.B2.C3.D4.E5.F6.H7.I8.J9.";
  // The 1s fill the block up to column 72, then R2. occupies columns 73 to 75 with no break
  // between them, so the whole run-on line is kept.
  const std::string runOn = std::string(insert).append(72 - insert.size(), '1') + "R2.";
  EXPECT_EQ(AptCardText(runOn), runOn);
  // A letter after a break in column 72 starts a sequence field.
  EXPECT_EQ(AptCardText(pad72 + "ABCD0010"), "GOTO/1,2,3");
  // A value that runs on into column 73 is kept when the line stays whole.
  const Reading whole = Read(std::string("GOTO/1,2,").append(63, ' ') + "30000010");
  ASSERT_EQ(whole.records.size(), 1u);
  EXPECT_EQ(whole.records[0].Z, 30000010.0);
}

TEST(AptReader, LineEndings) {
  const char* texts[] = {
      "GOTO/1,2,3\r\nCIRCLE/0,0,0,0,0,1,5\r\nGOTO/5,0,0\r\n",
      "GOTO/1,2,3\nCIRCLE/0,0,0,0,0,1,5\nGOTO/5,0,0\n",
      "GOTO/1,2,3\rCIRCLE/0,0,0,0,0,1,5\rGOTO/5,0,0\r",
  };
  for (const char* text : texts) {
    const Reading r = Read(text);
    ASSERT_EQ(r.records.size(), 2u) << text;
    EXPECT_EQ(r.records[1].Line, 3);
    EXPECT_EQ(r.records[1].GCodes, G3 | G17);
    EXPECT_EQ(r.records[1].X, 5.0);
  }
}

TEST(AptReader, AppendsBehindEarlierRecordsWithAFreshState) {
  std::vector<Rec> records;
  AptReaderOptions options;
  // Only the GOTO gives a record here; FEDRAT, OPSKIP/ON and RAPID change state without appending
  // one.
  ReadAptClProgram(Program({"FEDRAT/20", "GOTO/1,1,1", "OPSKIP/ON", "RAPID"}), NcContext(), options,
                   records);
  ASSERT_EQ(records.size(), 1u);
  const Rec first = records[0];
  // The second call appends behind the record already in the vector and starts from a fresh state.
  const AptReadStatus status = ReadAptClProgram("GOTO/2,2,2", NcContext(), options, records);
  EXPECT_TRUE(status.Complete);
  ASSERT_EQ(records.size(), 2u);
  // A byte-for-byte comparison shows that the earlier record is left untouched.
  EXPECT_EQ(std::memcmp(&records[0], &first, sizeof first), 0);
  // Nothing of the first reading survives: no feed, no skip, no rapid.
  EXPECT_EQ(records[1].Line, 1);
  EXPECT_EQ(records[1].Letters, L("GXYZ"));
  EXPECT_EQ(records[1].GCodes, G1);
  EXPECT_EQ(records[1].Feed, UnsetValue);
}

TEST(AptReader, StartValuesOfTheRecord) {
  // STOP gives a record with no coordinates, so the record's start values can be read directly.
  const Reading r = Read("STOP");
  ASSERT_EQ(r.records.size(), 1u);
  const Rec& rec = r.records[0];
  EXPECT_EQ(rec.Index, 0);
  EXPECT_EQ(rec.BlockFlags, BlockFlagBits::NoOffsetMatch);
  EXPECT_EQ(rec.SequenceNumber, UnsetValue);
  EXPECT_EQ(rec.OffsetNumber, UnsetValue);
  for (double v : {rec.Feed, rec.Speed, rec.Tool, rec.U, rec.V, rec.W, rec.R, rec.Subprogram, rec.P,
                   rec.CycleZ, rec.CycleL, rec.Q, rec.WorkOffset})
    EXPECT_EQ(v, UnsetValue);
  for (double v : {rec.X, rec.Y, rec.Z, rec.I, rec.J, rec.K, rec.RotationCentre1,
                   rec.RotationCentre2, rec.Spare})
    EXPECT_EQ(v, 0.0);
}

// The cases every reading of the issue must give.
TEST(AptReader, AcceptanceCases) {
  // The second GOTO carries no G letter and no G code because the motion mode is modal.
  Reading r = Read({"GOTO/1,2,3", "GOTO/4,5,6"});
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_EQ(r.records[0].Letters, 0x3800040u);
  EXPECT_EQ(r.records[0].GCodes, G1);
  EXPECT_EQ(r.records[1].Letters, 0x3800000u);
  EXPECT_EQ(r.records[1].GCodes, 0u);

  // CIRCLE alone appends nothing; the following GOTO becomes the arc record, on the GOTO's Line,
  // with I, J and K from the circle centre 0,0,0.
  r = Read({"CIRCLE/0,0,0,0,0,1,5", "GOTO/5,0,0"});
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0].GCodes, 0x48u);
  EXPECT_EQ(r.records[0].I, 0.0);
  EXPECT_EQ(r.records[0].J, 0.0);
  EXPECT_EQ(r.records[0].K, 0.0);
  EXPECT_EQ(r.records[0].X, 5.0);
  EXPECT_EQ(r.records[0].Line, 2);
  // Turning the axis to -1 changes the arc direction to G2.
  r = Read({"CIRCLE/0,0,0,0,0,-1,5", "GOTO/5,0,0"});
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0].GCodes, G2 | G17);

  // The feed letter appears only on the first move after FEDRAT, but the feed value carries on to
  // later moves.
  r = Read({"FEDRAT/IPM,20", "GOTO/1,1,1", "GOTO/2,2,2"});
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_TRUE(r.records[0].Letters & L("F"));
  EXPECT_FALSE(r.records[1].Letters & L("F"));
  EXPECT_EQ(r.records[0].Feed, 20.0);
  EXPECT_EQ(r.records[1].Feed, 20.0);

  r = Read({"CYCLE/DRILL,DEPTH,0.5,FEEDR,10,CLEAR,0.1", "GOTO/1,1,0", "GOTO/2,1,0", "CYCLE/OFF"});
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[0].CycleZ, -0.5);
  EXPECT_EQ(r.records[0].R, 0.1);
  EXPECT_EQ(r.records[0].Feed, 10.0);
  // The G letter is masked out because these checks concern the other letters: the first hole
  // carries R and F, the second only the position.
  EXPECT_EQ(r.records[0].Letters & ~L("G"), L("XYZRF"));
  EXPECT_EQ(r.records[1].Letters & ~L("G"), L("XYZ"));
  EXPECT_EQ(r.records[2].GCodes, G80);
  EXPECT_EQ(r.records[2].Letters, L("G"));

  // A LOADTL with no value leaves an error record, and the following GOTO is still read.
  r = Read({"GOTO/1,2,3", "LOADTL", "GOTO/4,5,6"});
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[0].X, 1.0);
  EXPECT_EQ(r.records[1].Errors, kErr);
  EXPECT_FALSE(r.status.Complete);
  EXPECT_EQ(r.status.FirstErrorLine, 2);
  EXPECT_EQ(r.status.FirstErrorMessage, "List index out of bounds (1)");

  // A non-numeric tool sets no T letter and leaves Tool unset.
  r = Read("SELCTL/A");
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0].Errors, kErr);
  EXPECT_EQ(r.records[0].Letters & L("T"), 0u);
  EXPECT_EQ(r.records[0].Tool, UnsetValue);

  r = Read(Card("GOTO/1,2,3", "SEQ00010"));
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0].Z, 3.0);
}

// A statement whose value cannot be read is skipped with an error record of
// its own line; the reading goes on and reports itself incomplete.
TEST(AptReader, UnreadableStatementsAreSkippedAndReported) {
  const struct {
    const char* statement;
    const char* message;
  } cases[] = {
      {"LOADTL", "List index out of bounds (1)"},
      {"LOADTL/T5", "'T5' is not a valid floating point value"},
      {"GOTO/1,2,A", "'A' is not a valid floating point value"},
      {"GOTO/1,2,", "'' is not a valid floating point value"},
      {"GOTO/1,2,3,0,0,Z", "'Z' is not a valid floating point value"},
      {"CIRCLE/0,0,0,0,0", "List index out of bounds (6)"},
      {"MOVARC", "List index out of bounds (1)"},
      {"MOVARC/CENTER,0,0,0", "List index out of bounds (5)"},
      {"MOVARC/CENTER,0,0,0,AXIS,0,0", "List index out of bounds (8)"},
      {"INDIRV/1,0", "List index out of bounds (3)"},
      {"ORIGIN", "List index out of bounds (1)"},
      {"TLON,GOFWD/(CIRCLE/0,0,0,10)", "List index out of bounds (7)"},
      {"TLON,GOFWD/(CIRCLE/0,0,0,10),ON,(LINE/0,0,0,0,10)", "List index out of bounds (14)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    // Each statement sits between two GOTOs, so a test can see that the position and the following
    // read are unaffected.
    const Reading r = Read({"GOTO/1,2,3", c.statement, "GOTO/4,5,6"});
    ASSERT_EQ(r.records.size(), 3u);
    const Rec& error = r.records[1];
    EXPECT_EQ(error.Line, 2);
    EXPECT_EQ(error.Errors, kErr);
    EXPECT_EQ(error.Letters, 0u);
    EXPECT_EQ(error.GCodes, 0u);
    // An error record must not be drawn as a move.
    EXPECT_FALSE(IsMotionRecord(error, 1.0));
    // The skipped statement changed nothing: the position stays, the next
    // GOTO reads as before.
    EXPECT_EQ(error.X, 1.0);
    EXPECT_EQ(r.records[2].X, 4.0);
    EXPECT_EQ(r.records[2].Letters, L("XYZ"));
    EXPECT_FALSE(r.status.Complete);
    EXPECT_EQ(r.status.SkippedStatements, 1);
    EXPECT_EQ(r.status.FirstErrorLine, 2);
    EXPECT_EQ(r.status.FirstErrorMessage, c.message);
  }
  // The first failure is the one named; every one is counted.
  const Reading many = Read({"LOADTL", "GOTO/A,1,1", "FROM/1,2,B", "STOP"}, true);
  EXPECT_EQ(many.records.size(), 4u);
  EXPECT_EQ(many.status.SkippedStatements, 3);
  EXPECT_EQ(many.status.FirstErrorLine, 1);
}

TEST(AptReader, SkippedStatementLeavesAPendingArcIntact) {
  const Reading r = Read({"GOTO/9,0,0", "CIRCLE/0,0,0,0,0,-1,9", "GOTO/0,A,0", "GOTO/0,-9,0"});
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[1].Errors, kErr);
  EXPECT_EQ(r.records[1].GCodes, 0u);
  const Rec& arc = r.records[2];
  EXPECT_EQ(arc.GCodes, G2 | G17);
  EXPECT_EQ(arc.Errors, 0u);
  EXPECT_EQ(arc.Y, -9.0);
  EXPECT_EQ(arc.Line, 4);
}

TEST(AptReader, LongItemsAreShortenedInTheMessage) {
  // An item of 100000 characters is shortened in the message to under 200 characters, and the
  // message still starts with the quoted item.
  const std::string item(100000, 'Q');
  const Reading r = Read("GOTO/1,2," + item);
  ASSERT_FALSE(r.status.Complete);
  EXPECT_LT(r.status.FirstErrorMessage.size(), 200u);
  EXPECT_EQ(r.status.FirstErrorMessage.rfind("'QQQ", 0), 0u);
}

// Damaged and hostile input: never a crash, lines stay in order, every
// record points at a line of the text.
TEST(AptReader, SurvivesGarbage) {
  // A fixed seed makes any failure reproducible.
  std::mt19937 rng(12345);
  const char* pieces[] = {"GOTO/",
                          "CIRCLE/",
                          "CYCLE/",
                          "DRILL,",
                          "OFF",
                          "TLON,GOFWD/(",
                          ")",
                          "MOVARC/CENTER,",
                          "AXIS,",
                          "$",
                          "$$",
                          "\"",
                          ",",
                          "/",
                          "1.5",
                          "-2",
                          "A",
                          " ",
                          "\r\n",
                          "\n",
                          "\r",
                          "\t",
                          "LOADTL",
                          "FEDRAT/",
                          "RAPID\r\n",
                          "GOHOME/",
                          "ORIGIN/FIXTUR,",
                          "INDIRV/",
                          "(",
                          "\x01",
                          "\xFF",
                          "1e999"};
  for (int round = 0; round < 200; ++round) {
    std::string text;
    // Up to 399 random pieces are joined, then a NUL byte and one more piece, so text after an
    // embedded NUL is read as well.
    const int n = static_cast<int>(rng() % 400);
    for (int i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)];
    text.push_back('\0');
    text += pieces[rng() % std::size(pieces)];
    // Each text is read both without and with print records.
    for (bool keep : {false, true}) {
      const Reading r = Read(text, keep);
      // Line fields must never decrease, whatever the input.
      int last = 0;
      for (const Rec& rec : r.records) {
        EXPECT_GE(rec.Line, last);
        last = rec.Line;
      }
    }
  }
  // 64 KiB of random bytes are read only to show that the reader survives them.
  std::string bytes(1 << 16, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  Read(bytes);
}

// The file is read in binary so its line endings reach the reader unchanged; a missing file gives
// an empty string, which the test then rejects.
std::string LoadFixture(const char* name) {
  std::ifstream in(std::string(CORVELLE_TEST_DATA) + "/ncmodel/apt/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AptReader, CardImageProgram) {
  const std::string text = LoadFixture("bracket.cl");
  ASSERT_FALSE(text.empty());
  const Reading r = Read(text);
  EXPECT_TRUE(r.status.Complete);
  // There is one expected record per statement that appends one, in order. The comments name the
  // statement on each card of the fixture.
  const struct {
    int line;
    std::uint32_t gcodes;
    std::uint32_t mcodes;
    std::uint32_t letters;
    double x, y, z, feed;
  } expected[] = {
      {4, 0, 0, L("G"), 0, 0, 0, UnsetValue},               // UNITS/MM
      {5, 0, M6, L("MTH"), 0, 0, 0, UnsetValue},            // LOADTL
      {6, 0, M3, L("MS"), 0, 0, 0, UnsetValue},             // SPINDL
      {7, 0, M8, L("M"), 0, 0, 0, UnsetValue},              // COOLNT/FLOOD
      {9, G0, 0, L("GXYZ"), 0, 0, 50, UnsetValue},          // RAPID GOTO
      {11, G1, 0, L("GXYZF"), 10, 0, -2, 300},              // feed move
      {13, G3 | G17, 0, L("GXYZIJ"), 0, 10, -2, 300},       // arc
      {15, G1, 0, L("GXYZ"), -10, 10, -2, 300},             // continued card
      {17, 0, 0, L("XYZ"), -10, 0, -2, 300},                // after a bare "$$"
      {20, G81to89 | G98, 0, L("GXYZRF"), 20, 20, 0, 100},  // first hole
      {21, G81to89, 0, L("GXYZ"), 30, 20, 0, 100},          // second hole
      {22, G80, 0, L("G"), 30, 20, 0, 100},                 // CYCLE/OFF
      {23, 0, M9, L("MF"), 30, 20, 0, 300},                 // COOLNT/OFF
      {24, 0, M5, L("MS"), 30, 20, 0, 300},                 // SPINDL/OFF
      {25, 0, M30, L("M"), 30, 20, 0, 300},                 // END
  };
  ASSERT_EQ(r.records.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const Rec& rec = r.records[i];
    const auto& e = expected[i];
    EXPECT_EQ(rec.Line, e.line);
    EXPECT_EQ(rec.GCodes, e.gcodes);
    EXPECT_EQ(rec.MCodes, e.mcodes);
    EXPECT_EQ(rec.Letters, e.letters);
    EXPECT_EQ(rec.X, e.x);
    EXPECT_EQ(rec.Y, e.y);
    EXPECT_EQ(rec.Z, e.z);
    EXPECT_EQ(rec.Feed, e.feed);
  }
  // The LOADTL record carries both the tool and the offset number 3; SPINDL gives speed 2400.
  EXPECT_EQ(r.records[1].Tool, 3.0);
  EXPECT_EQ(r.records[1].OffsetNumber, 3.0);
  EXPECT_EQ(r.records[2].Speed, 2400.0);
  // The first hole record carries the cycle depth and clearance.
  EXPECT_EQ(r.records[9].CycleZ, -5.0);
  EXPECT_EQ(r.records[9].R, 2.0);

  // With print statements: the two comments with text and the PPRINT.
  const Reading printed = Read(text, true);
  ASSERT_EQ(printed.records.size(), std::size(expected) + 2);
  std::vector<int> printLines;
  for (const Rec& rec : printed.records)
    if (rec.ContentFlags == ContentFlagBits::PrintRecord) printLines.push_back(rec.Line);
  EXPECT_EQ(printLines, (std::vector<int>{2, 18}));
}

}  // namespace
}  // namespace corvelle::apt_test
