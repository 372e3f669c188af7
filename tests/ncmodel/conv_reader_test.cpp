// The line frame of the conversational reader: words, tool calls, the
// record of each line and the reader's conventions.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <random>
#include <string>

#include "conv_test_support.h"

namespace corvelle {
namespace {

using test::JoinLines;
using test::ReadConv;

// Shorthand so letter masks in the expectations read as L('X') | L('Y'). The bits themselves come
// from LetterBits::Of.
constexpr std::uint32_t L(char c) { return LetterBits::Of(c); }

TEST(ConversationalReader, LinearMoveWithAllItsWords) {
  // The leading 4 becomes the sequence number, FMAX gives G0 and R0 gives G40. G90 and G17 are set
  // although no word on the line names them.
  const auto r = ReadConv({"4 L X+10 Y+5 R0 FMAX M3"});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].SequenceNumber, 4);
  EXPECT_EQ(r[0].X, 10);
  EXPECT_EQ(r[0].Y, 5);
  EXPECT_EQ(r[0].GCodes, GCodeBits::G0 | GCodeBits::G40 | GCodeBits::G90 | GCodeBits::G17);
  EXPECT_EQ(r[0].MCodes, MCodeBits::M3);
  // The keyword L sets no letter bit. G stands for the codes that FMAX and R0 produced, and N for
  // the sequence number.
  EXPECT_EQ(r[0].Letters, L('N') | L('X') | L('Y') | L('M') | L('G'));
  // Line is the 1-based source line; Index counts visited lines and matches Line here.
  EXPECT_EQ(r[0].Line, 1);
  EXPECT_EQ(r[0].Index, 1);
  // Without caret or selection options, a plain move carries NoOffsetMatch as its only block flag.
  EXPECT_EQ(r[0].BlockFlags, BlockFlagBits::NoOffsetMatch);
  // Outside any label section the record belongs to no subprogram.
  EXPECT_TRUE(IsUnset(r[0].Subprogram));
}

TEST(ConversationalReader, IncrementalWords) {
  auto r = ReadConv({"L X+10 Y+0 R0 F100", "L IX+5"});
  ASSERT_EQ(r.size(), 2u);
  // IX+5 is added to the last X of 10, giving 15. The record switches to G91 and keeps both the
  // IncrementalX and the X letter bits.
  EXPECT_EQ(r[1].X, 15);
  EXPECT_TRUE(r[1].GCodes & GCodeBits::G91);
  EXPECT_FALSE(r[1].GCodes & GCodeBits::G90);
  EXPECT_TRUE(r[1].Letters & LetterBits::IncrementalX);
  EXPECT_TRUE(r[1].Letters & L('X'));
  // Before any X is known the incremental word is taken as it stands.
  r = ReadConv({"L IX+5"});
  ASSERT_EQ(r.size(), 1u);
  // With no earlier X, the value 5 is taken as absolute and the record stays G90.
  EXPECT_EQ(r[0].X, 5);
  EXPECT_TRUE(r[0].GCodes & GCodeBits::G90);
}

TEST(ConversationalReader, BlankAfterAddressLetter) {
  // The blank between an address and its signed value is closed before words are split, so X +10
  // reads as X+10.
  auto r = ReadConv({"L X +10 Y +3"});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].X, 10);
  EXPECT_EQ(r[0].Y, 3);
  // A letter follows the lone X: it is no word, only Y moves.
  r = ReadConv({"L X+7 Y+0", "L X Y+3"});
  ASSERT_EQ(r.size(), 2u);
  // X keeps 7 from the line before because the lone X is no word and sets no X letter bit.
  EXPECT_EQ(r[1].X, 7);
  EXPECT_EQ(r[1].Y, 3);
  EXPECT_FALSE(r[1].Letters & L('X'));
}

TEST(ConversationalReader, LinesWithoutRecord) {
  // Q assignments, F alone, CC, BLK FORM, axis words without a motion
  // keyword and comment lines give no record but are counted.
  const auto r = ReadConv({"Q200=2 ;SET-UP CLEARANCE", "F200", "CC X+0 Y+0",
                           "BLK FORM 0.1 Z X+0 Y+0 Z-20", "X+5", "", "; comment", "L X+1 Y+2"});
  // Eight lines give a single record, and it comes from the last line.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Line, 8);
  EXPECT_EQ(r[0].Index, 8);   // every visited line counts, empty ones too
  EXPECT_EQ(r[0].Feed, 200);  // the feed of line 2 reaches the next record
}

TEST(ConversationalReader, FeedsThatMeanRapid) {
  // F9999 and F999 leave the modal feed at 200, so every record below shows 200.
  const auto r = ReadConv({"L X+1 F200", "L X+2 F9999", "L X+3 F999", "L X+4 FMAX"});
  ASSERT_EQ(r.size(), 4u);
  for (const auto& rec : r) EXPECT_EQ(rec.Feed, 200);
  EXPECT_FALSE(r[1].Letters & L('F'));
  // The large feed sets no F letter and no G0. Only FMAX makes the move rapid and removes G1.
  EXPECT_FALSE(r[1].GCodes & GCodeBits::G0);  // F9999 does not make the move rapid
  EXPECT_TRUE(r[3].GCodes & GCodeBits::G0);
  EXPECT_FALSE(r[3].GCodes & GCodeBits::G1);
}

TEST(ConversationalReader, FMaxWrittenApart) {
  const auto r = ReadConv({"L X+4 F MAX"});
  ASSERT_EQ(r.size(), 1u);
  // The motion group must hold exactly G0, so the split spelling acts just like FMAX.
  EXPECT_EQ(r[0].GCodes & GCodeBits::Motion, GCodeBits::G0);
}

TEST(ConversationalReader, ToolCall) {
  // The leading 3 is a sequence number; the tool number follows CALL and the axis letter follows
  // the tool.
  auto r = ReadConv({"3 TOOL CALL 5 Z S1800", "L X+1"});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Tool, 5);
  EXPECT_EQ(r[0].Speed, 1800);
  // M6 marks the change, and M3 is added only because an S word is present.
  EXPECT_EQ(r[0].MCodes, MCodeBits::M6 | MCodeBits::M3);
  EXPECT_TRUE(r[0].GCodes & GCodeBits::G17);
  EXPECT_TRUE(r[0].BlockFlags & BlockFlagBits::ToolChange);
  EXPECT_EQ(r[0].Letters & (L('M') | L('T') | L('S')), L('M') | L('T') | L('S'));
  EXPECT_EQ(r[1].Tool, 5);  // modal
  // The tool number carries forward, but the ToolChange flag stays on the call line alone.
  EXPECT_FALSE(r[1].BlockFlags & BlockFlagBits::ToolChange);

  // The tool axis names the plane; without S there is no M3.
  r = ReadConv({"TOOL CALL 5 Y", "L X+1 Z+1"});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].MCodes, MCodeBits::M6);
  // Axis Y selects G18, and the next record keeps that plane.
  EXPECT_TRUE(r[0].GCodes & GCodeBits::G18);
  EXPECT_TRUE(r[1].GCodes & GCodeBits::G18);
  r = ReadConv({"TOOL CALL 7 X S100"});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Tool, 7);
  // Axis X selects G19.
  EXPECT_TRUE(r[0].GCodes & GCodeBits::G19);
}

TEST(ConversationalReader, ToolDefinitionOnlySetsTheRadius) {
  const auto r = ReadConv({"TOOL DEF 1 L+0 R+5", "L X+1"});
  // TOOL DEF makes no record of its own. Its R+5 reaches the next record's R, and Tool stays
  // unset.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].R, 5);
  EXPECT_TRUE(IsUnset(r[0].Tool));
}

TEST(ConversationalReader, MWords) {
  const struct {
    const char* line;
    std::uint32_t bits;
  } cases[] = {{"M0", MCodeBits::M0},
               {"M5", MCodeBits::M5},
               {"M6", MCodeBits::M6},
               {"M7", 0},
               {"M8", MCodeBits::M8},
               {"M13", MCodeBits::M13},
               {"M14", MCodeBits::M14},
               {"M30", MCodeBits::M30},
               {"M91", 0}};
  // Each case is a one-line program. M7 and M91 set no M-code bit but still set the M letter.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto r = ReadConv({c.line});
    ASSERT_EQ(r.size(), 1u);  // every M word makes a record
    EXPECT_EQ(r[0].MCodes, c.bits);
    EXPECT_TRUE(r[0].Letters & L('M'));
  }
}

TEST(ConversationalReader, RadiusCompensation) {
  const struct {
    const char* line;
    std::uint32_t bit;
  } cases[] = {{"L X+1 RL", GCodeBits::G41},
               {"L X+1 R+", GCodeBits::G41},
               {"L X+1 RR", GCodeBits::G42},
               {"L X+1 R-", GCodeBits::G42},
               {"L X+1 R0", GCodeBits::G40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto r = ReadConv({c.line});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].GCodes & (GCodeBits::G40 | GCodeBits::G41 | GCodeBits::G42), c.bit);
    // Compensation words choose G40, G41 or G42 and never fill the R radius field.
    EXPECT_TRUE(IsUnset(r[0].R));
  }
}

// X+Q1 goes where parameter 1 says, which only the control knows: the
// line is kept and marked, places nothing and moves nothing (no cut to X1).
TEST(ConversationalReader, QParametersAreNotWords) {
  const auto r = ReadConv({"L X+5 Y+0 Z+2 FMAX", "L X+Q1 Y+7 F200"});
  ASSERT_EQ(r.size(), 2u);
  const CorvelleExportRecMemory& line = r[1];
  EXPECT_EQ(line.Letters & (LetterBits::Of('X') | LetterBits::Of('Y')), 0u);
  EXPECT_EQ(line.X, 5);
  // The plain Y+7 is not taken either: the whole line places nothing, so Y keeps 0 from the line
  // before.
  EXPECT_EQ(line.Y, 0);
  EXPECT_NE(line.Errors & ErrorBits::UnreadableValue, 0u);
  EXPECT_NE(line.GCodes2 & GCode2Bits::Unmodelled, 0u);
  EXPECT_FALSE(IsMotionRecord(line, 1));
  // The F200 on the same line still changes the modal feed.
  EXPECT_EQ(line.Feed, 200);
}

TEST(ConversationalReader, ProgramUnits) {
  auto r = ReadConv({"0 BEGIN PGM P1 INCH", "L X+1"});
  ASSERT_EQ(r.size(), 2u);
  // INCH gives G20 in the second G-code group, and the G letter is set; MM gives G21.
  EXPECT_EQ(r[0].GCodes2, GCode2Bits::G20);
  EXPECT_TRUE(r[0].Letters & L('G'));
  r = ReadConv({"BEGIN PGM P1 MM"});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].GCodes2, GCode2Bits::G21);
  // Only the first three lines can open the program.
  r = ReadConv({"L X+1", "L X+2", "L X+3", "BEGIN PGM P1 INCH"});
  ASSERT_EQ(r.size(), 3u);
}

TEST(ConversationalReader, BlockDelete) {
  // A slash before the sequence number or between it and the keyword marks block delete. After the
  // keyword it does not.
  const auto r = ReadConv({"/4 L X+1", "4 / L X+2", "4 L / X+3"});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(r[0].Letters & LetterBits::BlockDelete);
  EXPECT_TRUE(r[1].Letters & LetterBits::BlockDelete);
  EXPECT_FALSE(r[2].Letters & LetterBits::BlockDelete);
}

TEST(ConversationalReader, CaretAndSelectionLines) {
  ConversationalReadOptions o;
  o.CaretLine = 2;
  o.SelectionFirstLine = 1;
  o.SelectionLastLine = 2;
  const auto r = ReadConv({"L X+1", "L X+2", "L X+3"}, o);
  ASSERT_EQ(r.size(), 3u);
  // With these options each record carries 0xFF000000, plus the caret or selection bits of its own
  // line.
  EXPECT_EQ(r[0].BlockFlags, 0xFF000000u | BlockFlagBits::SelectionFirstLine);
  EXPECT_EQ(r[1].BlockFlags,
            0xFF000000u | BlockFlagBits::CaretLine | BlockFlagBits::SelectionLastLine);
  EXPECT_EQ(r[2].BlockFlags, 0xFF000000u);
}

TEST(ConversationalReader, LineBreaks) {
  // CR LF, LF and CR all end a line; a final break adds none.
  for (const char* text : {"L X+1\r\nL X+2\r\n", "L X+1\nL X+2\n", "L X+1\rL X+2"}) {
    const auto r = ReadConv(std::string_view(text));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].Line, 2);
    EXPECT_EQ(r[1].X, 2);
  }
  // Empty text yields no record at all.
  EXPECT_TRUE(ReadConv(std::string_view("")).empty());
}

TEST(ConversationalReader, AppendsBehindExistingRecords) {
  std::vector<CorvelleExportRecMemory> out(2);
  out[0].X = 123;
  out[1].Feed = 777;
  const std::string text = JoinLines({"L X+1 F100", "L X+2"});
  // The reader appends behind the two records already in out and leaves them as they were.
  EXPECT_EQ(ReadConversationalProgram(text, NcContext(), {}, out), ConversationalReadStatus::Ok);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].X, 123);
  EXPECT_EQ(out[1].Feed, 777);
  EXPECT_EQ(out[2].X, 1);
  // Index restarts for the new text: the second new record has Index 2, not 4.
  EXPECT_EQ(out[3].Index, 2);
}

TEST(ConversationalReader, GlobalLocaleIsNeitherUsedNorChanged) {
  // The name is copied into a std::string because later setlocale calls may overwrite the returned
  // buffer.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // A locale with ',' as decimal separator, when the machine has one.
  const char* comma = nullptr;
  // The first installed locale of these wins. If none is installed, the locale stays unchanged.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
    if (std::setlocale(LC_ALL, name)) {
      comma = name;
      break;
    }
  const std::string during = std::setlocale(LC_ALL, nullptr);
  const auto r = ReadConv({"L X+12.5 Y-0.25 F1.5"});
  // Reading must leave the process locale exactly as it found it.
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), during);
  // The locale is restored before any ASSERT, which could return early and leak the changed locale
  // into later tests.
  std::setlocale(LC_ALL, before.c_str());
  ASSERT_EQ(r.size(), 1u);
  // Values parse with the point even when the locale's decimal separator is a comma.
  EXPECT_EQ(r[0].X, 12.5);
  EXPECT_EQ(r[0].Y, -0.25);
  EXPECT_EQ(r[0].Feed, 1.5);
  // Without such a locale installed the test still shows that the reader
  // leaves the process locale alone.
  (void)comma;
}

TEST(ConversationalReader, ProgramFileReadsWithoutSurprises) {
  // A whole program: the drilling holes follow the tool call; no unset value
  // reaches a coordinate.
  std::FILE* f = std::fopen(CORVELLE_TEST_DATA "/ncmodel/conv/drill_program.txt", "rb");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buffer[4096];
  // Chunks of up to 4096 bytes are appended until fread returns 0 at end of file or on error.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  const auto r = ReadConv(std::string_view(text));
  int cycles = 0;
  for (const auto& rec : r) {
    // Every record must have X, Y and Z set and carry no error bits.
    EXPECT_FALSE(IsUnset(rec.X) || IsUnset(rec.Y) || IsUnset(rec.Z)) << "line " << rec.Line;
    EXPECT_EQ(rec.Errors, 0u) << "line " << rec.Line;
    // Only records carrying a drilling cycle bit are counted; the program must produce exactly
    // two.
    if (rec.GCodes & GCodeBits::G81to89) ++cycles;
  }
  EXPECT_EQ(cycles, 2);
  ASSERT_FALSE(r.empty());
  // The first record carries G21, so the program is read as metric.
  EXPECT_EQ(r.front().GCodes2, GCode2Bits::G21);
  EXPECT_EQ(r.back().Line, 18);  // M2 ends the program
}

TEST(ConversationalReader, GarbageNeverCrashes) {
  // Random lines built from the program's own vocabulary and stray bytes.
  const char* words[] = {"L",
                         "LP",
                         "C",
                         "CC",
                         "CP",
                         "CR",
                         "CT",
                         "RND",
                         "CHF",
                         "APPR",
                         "DEP",
                         "LCT",
                         "FMAX",
                         "F",
                         "MAX",
                         "X+1",
                         "IY-2",
                         "Z+0",
                         "PA+90",
                         "IPA+720",
                         "PR+5",
                         "R+2",
                         "R0",
                         "DR+",
                         "DR-",
                         "M89",
                         "M99",
                         "CYCL",
                         "DEF",
                         "CALL",
                         "LBL",
                         "REP",
                         "1",
                         "0",
                         "7.1",
                         "9.1",
                         "200",
                         "1.5",
                         "Q200",
                         "=",
                         "2",
                         "TOOL",
                         "END",
                         "PGM",
                         "M30",
                         "\"",
                         ",",
                         "/",
                         ";",
                         "\xff",
                         "1e308",
                         "-1e308",
                         "REP 2/2",
                         "Q400=1e300",
                         "CYCL DEF 7.1 X+1",
                         "CALL LBL 1 REP 99999999",
                         "LBL 1",
                         "LBL 0",
                         "CR X+1 R+1e-300",
                         "LBL 1e300",
                         "CALL LBL -1e300",
                         "Q1e9=4"};
  // The fixed seed makes every run build the same text.
  std::mt19937 random(12345);
  std::string text;
  for (int line = 0; line < 3000; ++line) {
    // Each of the 3000 lines gets between 0 and 8 tokens.
    const int n = static_cast<int>(random() % 9);
    for (int k = 0; k < n; ++k) {
      text += words[random() % (sizeof words / sizeof *words)];
      text += ' ';
    }
    text += "\r\n";
  }
  ConversationalReadOptions o;
  // The raised limit lets label repeats expand far before the reader stops them.
  o.MaxRepeatedLines = 20000;
  // Both label modes are run over the same text.
  for (ConversationalLabels mode :
       {ConversationalLabels::Expand, ConversationalLabels::KeepAsMarkers}) {
    o.Labels = mode;
    std::vector<CorvelleExportRecMemory> out;
    ReadConversationalProgram(text, NcContext(), o, out);
    // The only demands are no crash and a bounded output: at most four records per line plus
    // repeated lines.
    EXPECT_LE(out.size(), 4u * (3000u + o.MaxRepeatedLines));
  }
}

}  // namespace
}  // namespace corvelle
