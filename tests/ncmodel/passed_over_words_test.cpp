// The words the APT CL and conversational readers pass over: told to the
// account, and marked on the block's record for the converter, while a
// reading for a drawing reads as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/conv_reader.h"

namespace corvelle {
namespace {

constexpr std::uint32_t kMark = ErrorBits::NotFollowed;
constexpr std::uint32_t kMoves = ErrorBits::NotFollowedMoves;

struct Told final : ReadingAccount {
  std::vector<std::string> Words;  // "line: word"
  void NotFollowed(int line, std::string_view, int, std::string_view word) override {
    Words.push_back(std::to_string(line) + ": " + std::string(word));
  }
};

struct Reading {
  std::vector<CorvelleExportRecMemory> Records;
  std::vector<std::string> Words;
  // The Errors marks of the records of each line, or'ed.
  std::uint32_t MarksOn(int line) const {
    std::uint32_t marks = 0;
    for (const auto& r : Records)
      if (r.Line == line) marks |= r.Errors & (kMark | kMoves);
    return marks;
  }
};

Reading ReadApt(const std::string& text, bool mark = true) {
  Reading out;
  Told told;
  AptReaderOptions options;
  options.KeepPrint = true;
  options.MarkNotFollowed = mark;
  options.Account = &told;
  ReadAptClProgram(text, NcContext{}, options, out.Records);
  out.Words = told.Words;
  return out;
}

Reading ReadConversational(const std::string& text) {
  Reading out;
  Told told;
  ConversationalReadOptions options;
  options.Labels = ConversationalLabels::Expand;
  options.MarkNotFollowed = true;
  options.Account = &told;
  ReadConversationalProgram(text, NcContext{}, options, out.Records);
  out.Words = told.Words;
  return out;
}

using Words = std::vector<std::string>;

// Each row: a statement on line 2 after a move on line 1, the words it is
// told for, and the marks its line's records get.
struct AptRow {
  const char* Statement;
  Words Told;
  std::uint32_t Marks;
};

TEST(PassedOverWords, AptStatementsNameEveryWordNoRuleReads) {
  const AptRow rows[] = {
      // Read whole: no word is told, no record is marked.
      {"COOLNT/ FLOOD", {}, 0},
      {"COOLNT/ MIST", {}, 0},
      {"SPINDL/ 1200, CLW", {}, 0},
      {"SPINDL/ 180, SMM, CCLW", {}, 0},
      {"FEDRAT/ MMPR, 0.1", {}, 0},
      {"CUTCOM/ LEFT, 3", {}, 0},
      {"LOADTL/ 2, OSETNO, 2", {}, 0},
      {"ORIGIN/ FIXTURE, 55", {}, 0},
      {"GOTO/ 5, 5, 5, 0, 0, 1", {}, 0},
      {"CIRCLE/ 0, 0, 0, 0, 0, 1, 5, 0.01, 0, 0", {}, 0},
      {"CYCLE/ DRILL, DEPTH, 5, FEEDR, 100, CLEAR, 2, RETURN", {}, 0},
      {"INSERT M19 R90.", {}, 0},
      // Statements that change nothing a control runs.
      {"PARTNO BRACKET 7", {}, 0},
      {"MACHIN/ MILL, 1", {}, 0},
      {"CUTTER/ 10, 0.5", {}, 0},
      {"MULTAX/ ON", {}, 0},
      {"INTOL/ 0.01", {}, 0},
      // Minor words no rule reads: the statement is named where it stands,
      // the tool where it was.
      {"COOLNT/ THRU", {"2: THRU"}, kMark},
      {"COOLNT/ AIR", {"2: AIR"}, kMark},
      {"SPINDL/ 1200, CLW, RANGE, 2", {"2: RANGE"}, kMark},
      {"LOADTL/ 2, LENGTH, 50", {"2: LENGTH", "2: 50"}, kMark},
      {"FEDRAT/ 200, XYZ", {"2: XYZ"}, kMark},
      {"ORIGIN/ FIXTURE, 10", {"2: 10"}, kMark | kMoves},
      // A statement no rule reads, or reads in another form: named, and
      // the tool's place unknown after it.
      {"TRANS/ 10, 0, 0", {"2: TRANS"}, kMark | kMoves},
      {"GOTO/ 1, 2", {"2: GOTO"}, kMark | kMoves},
      {"GOTO/ 1, 2, 3,", {"2: GOTO"}, kMark | kMoves},
      // A tool tilted off Z: the tip's point is read, the axis no three-axis
      // program states.
      {"GOTO/ 30, 0, 5, 0.7071, 0, 0.7071", {"2: 0.7071", "2: 0", "2: 0.7071"}, kMark | kMoves},
  };
  for (const AptRow& row : rows) {
    // (Lines broken with CR LF, as a document window hands them over, and
    // with LF, as CAM output on Linux has them.)
    for (const std::string br : {"\r\n", "\n"}) {
      SCOPED_TRACE(std::string(row.Statement) + (br.size() == 1 ? " with LF" : " with CR LF"));
      const Reading r = ReadApt("GOTO/ 0, 0, 10" + br + row.Statement + br + "END");
      EXPECT_EQ(r.Words, row.Told);
      EXPECT_EQ(r.MarksOn(2), row.Marks);
      EXPECT_EQ(r.MarksOn(3), 0u) << "END takes no mark";
    }
  }
}

TEST(PassedOverWords, ATiltedToolAxisStaysWithTheGotosAfterIt) {
  const Reading r = ReadApt(
      "MULTAX/ ON\r\nGOTO/ 30, 0, 5, 0.7071, 0, 0.7071\r\nGOTO/ 40, 0, 5\r\n"
      "GOTO/ 40, 0, 20, 0, 0, 1\r\nGOTO/ 50, 0, 20");
  EXPECT_EQ(r.Words, (Words{"2: 0.7071", "2: 0", "2: 0.7071", "3: GOTO"}));
  EXPECT_EQ(r.MarksOn(3), kMark | kMoves);
  EXPECT_EQ(r.MarksOn(4), 0u);
  EXPECT_EQ(r.MarksOn(5), 0u);
  // The tip's points are read all the same: a drawing follows them.
  ASSERT_EQ(r.Records.size(), 4u);
  EXPECT_EQ(r.Records[1].X, 40.0);
}

TEST(PassedOverWords, AStatementThatCompletesNoRecordGetsOneOfNoWords) {
  // (between a CIRCLE and the GOTO that ends its arc, as well)
  const Reading r = ReadApt(
      "GOTO/ 10, 0, 0\r\nCIRCLE/ 0, 0, 0, 0, 0, 1, 10\r\nCOOLNT/ THRU\r\n"
      "GOTO/ 0, 10, 0");
  ASSERT_EQ(r.Records.size(), 3u);
  const CorvelleExportRecMemory& named = r.Records[1];
  EXPECT_EQ(named.Line, 3);
  EXPECT_EQ(named.Errors, kMark);
  EXPECT_EQ(named.GCodes | named.MCodes | named.Letters, 0u);
  // The arc ends where its GOTO stands, unmarked.
  EXPECT_TRUE(r.Records[2].GCodes & GCodeBits::G3);
  EXPECT_EQ(r.Records[2].Errors, 0u);
}

TEST(PassedOverWords, ACircleAboutATiltedAxisIsNamedWhereItsArcEnds) {
  const Reading r =
      ReadApt("GOTO/ 10, 0, 0\r\nCIRCLE/ 0, 0, 0, 0, 0.6, 0.8, 10\r\nGOTO/ 0, 10, 0\r\n");
  EXPECT_EQ(r.Words, (Words{"2: 0", "2: 0.6", "2: 0.8"}));
  EXPECT_EQ(r.MarksOn(2), kMark | kMoves);
  EXPECT_EQ(r.MarksOn(3), kMark | kMoves);
}

TEST(PassedOverWords, AStatementTheCycleRuleDoesNotReadNamesItsHoles) {
  const Reading r = ReadApt(
      "GOTO/ 0, 0, 10\r\nCYCLE/ DRILL, DEPTH, 5, FEEDR, 100, CLEAR, 2, RAPTO, 3\r\n"
      "GOTO/ 10, 0, 0\r\nCYCLE/ OFF\r\nGOTO/ 20, 0, 10");
  EXPECT_EQ(r.Words, (Words{"2: RAPTO", "2: 3"}));
  EXPECT_EQ(r.MarksOn(2), kMark);
  // The hole: a cycle the reading does not read is named hole by hole.
  EXPECT_TRUE(r.Records[2].Errors & ErrorBits::UnreadableValue);
  EXPECT_EQ(r.MarksOn(5), 0u);
}

TEST(PassedOverWords, AReadingForADrawingIsMarkedNowhere) {
  const Reading r = ReadApt("GOTO/ 0, 0, 10\r\nCOOLNT/ THRU\r\nGOTO/ 30, 0, 5, 0.7071, 0, 0.7071",
                            /*mark=*/false);
  EXPECT_EQ(r.Words.size(), 4u);  // (told all the same)
  ASSERT_EQ(r.Records.size(), 2u);
  for (const auto& rec : r.Records) EXPECT_EQ(rec.Errors, 0u);
}

struct ConversationalRow {
  const char* Line;
  Words Told;
  std::uint32_t Marks;
};

TEST(PassedOverWords, ConversationalLinesNameEveryWordNoRuleReads) {
  const ConversationalRow rows[] = {
      {"6 L X+10 Y+5 R0 F200 M3", {}, 0},
      {"6 L IX+5 RL F100", {}, 0},
      {"6 CC X+0 Y+0", {}, 0},
      {"6 LP PR+10 PA+90", {}, 0},
      {"6 TOOL CALL 2 Z S3000 F400", {}, 0},
      {"6 * - ROUGHING", {}, 0},
      {"6 BLK FORM 0.1 Z X+0 Y+0 Z-20", {}, 0},
      {"6 Q1 = +5", {}, 0},
      {"6 CYCL DEF 9.0 DWELL TIME", {}, 0},
      {"6 L X+10 M7", {"7: M7"}, kMark},
      {"6 STOP", {"7: STOP"}, kMark},
      {"6 TOOL CALL 2 Z S3000 DL+0.1 DR-0.05", {"7: DL+0.1", "7: DR-0.05"}, kMark},
      {"6 L X+10 A+90 F100", {"7: A+90"}, kMark | kMoves},
      {"6 APPR LT X+10 Y+10 LEN10 RL F400", {"7: LT", "7: LEN10"}, kMark | kMoves},
      {"6 DEP LT LEN10 R0 F1000", {"7: DEP", "7: LT", "7: LEN10"}, kMark | kMoves},
      {"6 TOOL DEF 2 L+0 R+5", {"7: TOOL", "7: DEF", "7: L+0"}, kMark | kMoves},
      {"6 CYCL DEF 19.0 WORKING PLANE",
       {"7: CYCL", "7: DEF", "7: WORKING", "7: PLANE"},
       kMark | kMoves},
      {"6 CALL PGM SUB1", {"7: CALL", "7: PGM", "7: SUB1"}, kMark | kMoves},
      {"6 CP IPA+720 IZ-5 DR+", {"7: CP"}, kMark | kMoves},
  };
  for (const ConversationalRow& row : rows) {
    SCOPED_TRACE(row.Line);
    const std::string text =
        "0 BEGIN PGM 1 MM\r\n1 BLK FORM 0.1 Z X+0 Y+0 Z-20\r\n"
        "2 TOOL CALL 1 Z S2000\r\n3 L Z+50 R0 FMAX M3\r\n"
        "4 L X+0 Y+0 R0 FMAX\r\n5 L Z+2 FMAX\r\n" +
        std::string(row.Line) + "\r\n7 L Z+50 FMAX\r\n8 END PGM 1 MM";
    const Reading r = ReadConversational(text);
    EXPECT_EQ(r.Words, row.Told);
    EXPECT_EQ(r.MarksOn(7), row.Marks);
    for (int line : {1, 2, 3, 4, 5, 6, 8, 9}) EXPECT_EQ(r.MarksOn(line), 0u) << "line " << line;
  }
}

TEST(PassedOverWords, ACycleTheConversationalReadingDoesNotBuildIsNamedWhereItIsCalled) {
  const Reading r = ReadConversational(
      "0 BEGIN PGM 1 MM\r\n1 L X+0 Y+0 Z+50 FMAX\r\n2 CYCL DEF 251 RECTANGULAR POCKET\r\n"
      "3 L X+20 Y+20 FMAX M99\r\n4 CYCL CALL\r\n5 END PGM 1 MM");
  EXPECT_EQ(r.Words, (Words{"3: CYCL", "3: DEF", "3: RECTANGULAR", "3: POCKET", "4: M99", "5: CYCL",
                            "5: CALL"}));
  EXPECT_EQ(r.MarksOn(3), kMark | kMoves);
  EXPECT_EQ(r.MarksOn(4), kMark | kMoves);
  EXPECT_EQ(r.MarksOn(5), kMark | kMoves);
}

}  // namespace
}  // namespace corvelle
