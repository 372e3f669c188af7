// The statements of APT CL programs and the lines of conversational ones
// through every output that reads them: every statement and minor word is
// read into the records and written by the output, carried as it stands, or
// named "Not converted" where it stands; none goes nowhere (the account of
// the words, analysis/word_ledger.h). A word the reader passes over names
// its statement in every output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary_support.h"

namespace corvelle::analysis::statement_vocabulary {
namespace {

using vocabulary::Converted;
using vocabulary::NamesSomething;
using vocabulary::RowText;

// Read: the G-code outputs write it (an output with no form for it may name
// it); Named: every output names it, its reader passed a word of it over.
enum class Fate { Read, Named };

struct Row {
  std::vector<const char*> Lines;
  Fate Expected = Fate::Read;
  const char* NamedLine = nullptr;  // the line a Named row names; its first by default
};

// Does a line of `output` name `statement` ("Not converted: COOLNT/ THRU")?
// (A G-code output quotes its parentheses as brackets.)
bool Names(const std::string& output, const std::string& statement) {
  const std::string bracketed = BracketParentheses(statement);
  for (const std::string& line : testing::SplitCrLf(output))
    if (line.find("Not converted") != std::string::npos &&
        (line.find(statement) != std::string::npos || line.find(bracketed) != std::string::npos))
      return true;
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// clang-format off
const Row kAptRows[] = {
    {{"RAPID", "GOTO/ 5, 5, 25"}},
    {{"GOTO/ 5, 5, 25, 0, 0, 1"}},
    {{"FEDRAT/ 300"}},
    {{"FEDRAT/ MMPM, 250"}},
    {{"SPINDL/ 2000, CCLW"}},
    {{"SPINDL/ OFF"}},
    {{"COOLNT/ FLOOD"}},
    {{"COOLNT/ OFF"}},
    {{"CUTCOM/ LEFT, 1", "GOTO/ 5, 0, 0", "CUTCOM/ OFF"}},
    {{"LOADTL/ 2, OSETNO, 2"}},
    {{"DELAY/ 2"}},
    {{"OPSTOP"}},
    {{"STOP"}},
    {{"MODE/ XYPLAN"}},
    {{"ORIGIN/ FIXTURE, 55"}},
    {{"GOTO/ 10, 0, 0", "CIRCLE/ 0, 0, 0, 0, 0, 1, 10", "GOTO/ 0, 10, 0"}},
    {{"GOTO/ 10, 0, 0", "MOVARC/ CENTER, 0, 0, 0, AXIS, 0, 0, 1, RADIUS, 10", "GOTO/ 0, 10, 0"}},
    {{"CYCLE/ DRILL, DEPTH, 5, FEEDR, 100, CLEAR, 2", "GOTO/ 10, 10, 0", "CYCLE/ OFF"}},
    {{"OPSKIP/ ON", "GOTO/ 5, 5, 25", "OPSKIP/ OFF"}},
    {{"PPRINT ROUGHING"}},
    {{"GODLTA/ 0, 0, 5"}},
    {{"SEQNO/ 10", "GOTO/ 5, 5, 25", "SEQNO/ OFF"}},
    {{"PARTNO BRACKET 7"}},
    {{"MACHIN/ MILL, 1"}},
    {{"CUTTER/ 10"}},
    {{"MULTAX/ ON", "GOTO/ 5, 5, 25, 0, 0, 1", "MULTAX/ OFF"}},
    {{"INTOL/ 0.01", "OUTTOL/ 0.01"}},
    // Read, and named by the outputs that have no form for them.
    {{"COOLNT/ MIST"}},
    {{"SPINDL/ 180, SMM, CLW"}},
    {{"SPINDL/ 1500, RPM, CLW"}},
    {{"FEDRAT/ MMPR, 0.1"}},
    {{"AUXFUN/ 19"}},
    {{"INSERT M19 R90."}},
    {{"SELCTL/ 3"}},
    {{"CALSUB/ 5"}},
    {{"FROM/ 0, 0, 50"}},
    {{"GOHOME"}},
    {{"ORIGIN/ DATUM, 0, 0, 0"}},
    {{"MODE/ INCR", "GOTO/ 5, 5, 5", "MODE/ ABSOL"}},
    {{"UNITS/ INCHES", "GOTO/ 1, 1, 1", "UNITS/ MM"}},
    // Words the reader passes over.
    {{"COOLNT/ THRU"}, Fate::Named},
    {{"COOLNT/ AIR"}, Fate::Named},
    {{"GOTO/ 30, 0, 5, 0.7071, 0, 0.7071"}, Fate::Named},
    {{"SPINDL/ 1200, CLW, RANGE, 2"}, Fate::Named},
    {{"LOADTL/ 2, LENGTH, 50"}, Fate::Named},
    {{"DELAY/ REV, 2"}, Fate::Named},
    {{"FEDRAT/ 200, XYZ"}, Fate::Named},
    {{"GOTO/ 1, 2"}, Fate::Named},
    {{"TRANS/ 10, 0, 0"}, Fate::Named},
    {{"ROTABL/ 90, CLW"}, Fate::Named},
    {{"ORIGIN/ FIXTURE, 10"}, Fate::Named},
    {{"CYCLE/ DRILL, DEPTH, 5, FEEDR, 100, CLEAR, 2, RAPTO, 3", "GOTO/ 10, 10, 0", "CYCLE/ OFF"},
     Fate::Named},
    {{"GOTO/ 10, 0, 0", "CIRCLE/ 0, 0, 0, 0, 0.6, 0.8, 10", "GOTO/ 0, 10, 0"}, Fate::Named,
     "CIRCLE/ 0, 0, 0, 0, 0.6, 0.8, 10"},
    {{"TLON, GOFWD/ (CIRCLE/ 0, 0, 0, 5), PAST, (LINE/ 0, 0, 0, 1, 1, 0)"}, Fate::Named},
};

const Row kConversationalRows[] = {
    {{"6 L X+10 Y+5 R0 F200"}},
    {{"6 L IX+5 F200"}},
    {{"6 CC X+0 Y+0", "7 C X+0 Y+5 DR+"}},
    {{"6 L X+10 Y+0 F200", "7 RND R2", "8 L X+10 Y+10"}},
    {{"6 L X+10 Y+0 F200", "7 CHF 2", "8 L X+10 Y+10"}},
    {{"6 CC X+0 Y+0", "7 LP PR+10 PA+90 F200"}},
    {{"6 L X+10 RL F200", "7 L X+20 R0"}},
    {{"6 L X+10 M8", "7 L X+0 M9"}},
    {{"6 TOOL CALL 2 Z S3000 F400"}},
    {{"6 CYCL DEF 9.0 DWELL TIME", "7 CYCL DEF 9.1 DWELL 1.5"}},
    {{"6 CYCL DEF 200 DRILLING", "Q200=+2", "Q201=-10", "Q206=+120", "Q202=+5", "Q203=+0",
      "Q204=+20", "Q211=+0", "7 L X+50 Y+50 FMAX M99"}},
    {{"6 * - ROUGHING"}},
    {{"6 Q1 = +5"}},
    // Words the reader passes over.
    {{"6 L X+10 M7"}, Fate::Named},
    {{"6 STOP"}, Fate::Named},
    {{"6 L X+10 A+90 F200"}, Fate::Named},
    {{"6 TOOL CALL 2 Z S3000 DL+0.1"}, Fate::Named},
    {{"6 TOOL DEF 2 L+0 R+5"}, Fate::Named},
    {{"6 APPR LT X+10 Y+10 LEN10 RL F400"}, Fate::Named},
    {{"6 DEP LT LEN10 R0 F1000"}, Fate::Named},
    {{"6 CYCL DEF 19.0 WORKING PLANE"}, Fate::Named},
    {{"6 CALL PGM SUB1"}, Fate::Named},
    {{"6 CP IPA+720 IZ-5 DR+"}, Fate::Named},
    {{"6 PLANE SPATIAL SPA+0 SPB+45 SPC+0 TURN FMAX"}, Fate::Named},
};
// clang-format on

std::string AptProgram(const Row& row) {
  std::vector<std::string> lines = {"PARTNO VOCABULARY", "UNITS/ MM",   "LOADTL/ 1",
                                    "SPINDL/ 1200, CLW", "COOLNT/ ON",  "RAPID",
                                    "GOTO/ 0, 0, 20",    "FEDRAT/ 200", "GOTO/ 0, 0, 2"};
  for (const char* l : row.Lines) lines.push_back(l);
  for (const char* l : {"RAPID", "GOTO/ 20, 20, 20", "COOLNT/ OFF", "SPINDL/ OFF", "END", "FINI"})
    lines.push_back(l);
  return Joined(lines);
}

std::string ConversationalProgram(const Row& row) {
  std::vector<std::string> lines = {
      "0 BEGIN PGM 1 MM",      "1 BLK FORM 0.1 Z X+0 Y+0 Z-20", "2 BLK FORM 0.2 X+100 Y+100 Z+0",
      "3 TOOL CALL 1 Z S2000", "4 L Z+50 R0 FMAX M3",           "5 L X+0 Y+0 Z+2 R0 FMAX"};
  for (const char* l : row.Lines) lines.push_back(l);
  for (const char* l : {"90 L Z+50 R0 FMAX", "91 L X+20 Y+20 FMAX M30", "92 END PGM 1 MM"})
    lines.push_back(l);
  return Joined(lines);
}

void Check(int fileType, const Row& row, const std::string& program,
           std::initializer_list<int> kinds) {
  const std::string named = row.NamedLine != nullptr ? row.NamedLine : row.Lines.front();
  for (const int kind : kinds) {
    WordLedger ledger{NcContext()};
    const std::string out = Converted(fileType, kind, program, &ledger);
    SCOPED_TRACE(RowText(row.Lines) + " through kind " + std::to_string(kind) + "\n--- source\n" +
                 program + "--- output\n" + out);
    EXPECT_EQ(ledger.Report(), "");
    const bool gcode =
        kind == OutputGCodeRelative || kind == OutputGCodeAbsolute || kind == OutputGCodeRadius;
    if (row.Expected == Fate::Named) {
      EXPECT_TRUE(Names(out, named)) << "not named";
    } else if (gcode) {
      EXPECT_FALSE(NamesSomething(out)) << "named, though read";
    }
  }
}

TEST(StatementVocabulary, EveryAptStatementAndMinorWordIsWrittenCarriedOrNamedByEveryOutput) {
  for (const Row& row : kAptRows)
    Check(FileTypeAptCl, row, AptProgram(row),
          {OutputGCodeRelative, OutputGCodeAbsolute, OutputGCodeRadius, OutputConversational});
}

TEST(StatementVocabulary, EveryConversationalWordIsWrittenCarriedOrNamedByEveryOutput) {
  for (const Row& row : kConversationalRows)
    Check(FileTypeConversational, row, ConversationalProgram(row),
          {OutputGCodeRelative, OutputGCodeAbsolute, OutputGCodeRadius, OutputAptCl});
}

// The line of `output` that follows the one naming `statement`.
std::string LineAfterNamed(const std::string& output, const std::string& statement) {
  const std::vector<std::string> lines = testing::SplitCrLf(output);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].find("Not converted") != std::string::npos &&
        lines[i].find(statement) != std::string::npos)
      return lines[i + 1];
  return {};
}

// A tilted tool's move is named, never cut as a three-axis move, and where
// the tool stands after it only the next move says: it names every axis.
TEST(StatementVocabulary, AMoveWithTheToolTiltedIsNamedAndTheNextMoveNamesEveryAxis) {
  const std::string program =
      Joined({"UNITS/ MM", "MULTAX/ ON", "FEDRAT/ 200", "RAPID", "GOTO/ 0, 0, 20, 0, 0, 1",
              "GOTO/ 30, 0, 5, 0.7071, 0, 0.7071", "GOTO/ 0, 0, 5, 0, 0, 1", "END"});
  const std::string tilted = "GOTO/ 30, 0, 5, 0.7071, 0, 0.7071";
  for (const int kind : {OutputGCodeRelative, OutputConversational}) {
    const std::string out = Converted(FileTypeAptCl, kind, program, nullptr);
    SCOPED_TRACE(out);
    EXPECT_TRUE(Names(out, tilted));
    EXPECT_EQ(out.find("30.0000"), std::string::npos) << "cut as a three-axis move";
    const std::string next = LineAfterNamed(out, tilted);
    for (const char* axis : {"X", "Y", "Z"}) EXPECT_NE(next.find(axis), std::string::npos) << next;
  }
}

// A statement continued over cards is named whole.
TEST(StatementVocabulary, AStatementOverSeveralCardsIsNamedWhole) {
  const std::string program =
      Joined({"UNITS/ MM", "RAPID", "GOTO/ 0, 0, 20", "COOLNT/ ON, $", "    THRU", "END"});
  for (const int kind : {OutputGCodeRelative, OutputConversational}) {
    const std::string out = Converted(FileTypeAptCl, kind, program, nullptr);
    EXPECT_TRUE(Names(out, "COOLNT/ ON, THRU")) << out;
  }
}

// A named line writes none of its words, the distance mode it would have
// set among them: the next line says its own again.
TEST(StatementVocabulary, ANamedLineLeavesTheDistanceModeTheOutputSaid) {
  const std::string program =
      Joined({"0 BEGIN PGM 1 MM", "1 L X+0 Y+0 Z+2 R0 FMAX", "2 L IX+5 F200", "3 L X+10 A+90",
              "4 L X+30", "5 END PGM 1 MM"});
  const std::string out = Converted(FileTypeConversational, OutputGCodeRelative, program, nullptr);
  const std::string next = LineAfterNamed(out, "3 L X+10 A+90");
  EXPECT_NE(next.find("G90"), std::string::npos) << out;
  EXPECT_NE(next.find("X30."), std::string::npos) << out;
}

}  // namespace
}  // namespace corvelle::analysis::statement_vocabulary
