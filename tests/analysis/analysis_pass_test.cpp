// The analysis pass over small programs: the Min/Max table and its red
// cells, the codes and findings of the memo in their order, the character
// test, the file facts, the stored settings and the estimate over kept records.
#include "analysis/analysis_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace corvelle::analysis {
namespace {

const AnalysisTexts kTexts;
const NcContext kGCode;

// Lines joined by CR LF, the last one without a line break, as the editor
// holds a loaded file.
std::string Text(std::initializer_list<std::string_view> lines) {
  std::string t;
  for (const std::string_view l : lines) {
    if (!t.empty()) t += "\r\n";
    t += l;
  }
  return t;
}

const MinMaxRow* RowOf(const std::vector<MinMaxRow>& rows, char letter) {
  for (const MinMaxRow& r : rows)
    if (r.Letter == letter) return &r;
  return nullptr;
}

std::string Letters(const std::vector<MinMaxRow>& rows) {
  std::string s;
  for (const MinMaxRow& r : rows) s += r.Letter;
  return s;
}

// The scan tells its progress from the start: 0 first, then shares that
// climb through the tool changes' and the blocks' passes (a window's
// progress moves while they run, not only between passes), 1 last; the scan
// is the same with or without it.
TEST(ScanProgress, MovesFromTheStartThroughThePasses) {
  constexpr int kBlocks = 50000;
  // A window's progress shows whole percents: more of them than the
  // passes' ends alone give.
  constexpr std::size_t kLeastPercents = 40;
  constexpr double kToolsPassEnd = 0.2;
  std::string text;
  for (int i = 1; i <= kBlocks; ++i)
    text += "N" + std::to_string(i) + " T" + std::to_string(i % 9 + 1) + " G1 X" +
            std::to_string(i % 97) + " Y1.5 F300\r\n";
  std::vector<double> said;
  const ProgramScan scan =
      ScanProgram(text, kGCode, kTexts, {}, [&said](double share) { said.push_back(share); });
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.front(), 0.0);
  EXPECT_EQ(said.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(said.begin(), said.end()));
  std::set<int> percents;
  int inToolsPass = 0;
  for (const double share : said) {
    percents.insert(static_cast<int>(share * 100));
    if (share > 0 && share < kToolsPassEnd) ++inToolsPass;
  }
  EXPECT_GE(percents.size(), kLeastPercents);
  EXPECT_GT(inToolsPass, 1);
  const ProgramScan quiet = ScanProgram(text, kGCode, kTexts);
  EXPECT_EQ(Letters(scan.Rows), Letters(quiet.Rows));
  EXPECT_EQ(scan.Tools.Count, quiet.Tools.Count);
  EXPECT_EQ(scan.Facts.Blocks, quiet.Facts.Blocks);
}

TEST(MinMaxTable, RowsTextsRedCellsAndLines) {
  struct Case {
    const char* name;
    std::string text;
    char letter;
    const char *minText, *maxText;
    bool minRed, maxRed, warning;
    int minLine, maxLine;
  } cases[] = {
      {"far values are red", Text({"X1", "X2", "X100"}), 'X', "    1", "  100", true, true, true, 1,
       3},
      {"zeros only: no test", Text({"X0", "X0"}), 'X', "    0", "    0", false, false, false, 1, 1},
      {"first block with the extreme stays", Text({"Y5", "Y-3", "Y5", "Y-3"}), 'Y', "   -3",
       "    5", false, false, false, 2, 1},
      {"close values are not red", Text({"Z10", "Z12", "Z14"}), 'Z', "   10", "   14", false, false,
       false, 1, 3},
      {"fractions keep five decimals", Text({"X1.5", "X2", "X3"}), 'X', " 1.50000", "    3", false,
       false, false, 1, 3},
      {"angles are never red", Text({"A1", "A2", "A300"}), 'A', "    1", "  300", false, false,
       false, 1, 3},
      {"an I far from its mean gets a red row", Text({"G1 X1 I1", "I2", "I100"}), 'I', "    1",
       "  100", true, true, true, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramScan scan = ScanProgram(c.text, kGCode);
    const MinMaxRow* row = RowOf(scan.Rows, c.letter);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->MinText, c.minText);
    EXPECT_EQ(row->MaxText, c.maxText);
    EXPECT_EQ(row->MinRed, c.minRed);
    EXPECT_EQ(row->MaxRed, c.maxRed);
    EXPECT_EQ(scan.OutOfRange, c.warning);
    EXPECT_EQ(row->MinLine, c.minLine);
    EXPECT_EQ(row->MaxLine, c.maxLine);
  }
}

TEST(MinMaxTable, WhichLettersGetRows) {
  EXPECT_EQ(Letters(ScanProgram(Text({"N10 G0 M3", "N20 G1 M5"}), kGCode).Rows), "");
  // Arc data near its mean has no row; the axes keep the table order.
  EXPECT_EQ(
      Letters(
          ScanProgram(Text({"G2 Z1 X5 Y2 I10 J11 R5", "G3 X6 I11 J10 R6 F100 S900"}), kGCode).Rows),
      "XYZFS");
}

// The table holds what the program makes the tool do: not the values of an
// offset table (G10), not machine positions (G53), not the 0 a letter
// without a number reads as.
TEST(MinMaxTable, OffsetDataMachinePositionsAndLettersWithoutNumbers) {
  const ProgramScan scan =
      ScanProgram(Text({"G10 L2 P1 X-508. Y-300. Z-410.", "T1 M6", "G0 X10. Y20. Z5.",
                        "G53 G0 Z-689.", "X-508.", "G1 X30. F200.", "F#101", "X40. (FACE)", "M30"}),
                  kGCode);
  const MinMaxRow* x = RowOf(scan.Rows, 'X');
  const MinMaxRow* z = RowOf(scan.Rows, 'Z');
  const MinMaxRow* f = RowOf(scan.Rows, 'F');
  ASSERT_TRUE(x && z && f);
  // "X-508." on line 5 is a program position (G53 holds for its own block).
  EXPECT_EQ(x->MinText, "-508.00000");
  EXPECT_EQ(x->MinLine, 5);
  EXPECT_EQ(z->MinText, " 5.00000");
  EXPECT_EQ(z->MaxText, " 5.00000");
  EXPECT_EQ(f->MinText, " 200.00000");
  EXPECT_EQ(RowOf(scan.Rows, 'Y')->MinText, " 20.00000");
}

// With any number after T every T word names a tool, but where the program
// changes tools with M6 a T word alone only pre-selects the next tool: the
// changes the estimate times are the M6 blocks. Without M6, each T line.
TEST(ToolChanges, M6BlocksChangeToolsWhereTheProgramHasThem) {
  const std::string withM6 = Text(
      {"T4 M6", "T14", "G0 X1", "M6", "T7", "G0 X2", "T7 M06", "T3", "G0 X3", "M6", "T1", "M30"});
  const ProgramScan scan = ScanProgram(withM6, kGCode);
  EXPECT_EQ(scan.Tools.Count, 4);
  EXPECT_EQ(scan.Tools.Entries.size(), 6u);  // the list shows pre-selects too
  EXPECT_EQ(ScanProgram(Text({"T0101", "G0 X1", "T0202", "G0 X2", "M30"}), kGCode).Tools.Count, 2);
  // A change word of its own (M6) counts as before.
  NcContext m6;
  m6.SetChangeLetter(0, 'M');
  m6.SetChangeNumber(0, 6);
  EXPECT_EQ(ScanProgram(withM6, m6).Tools.Count, 4);
}

// The machine stops at M30: the tool changes of subprograms after it that
// nothing calls take no time, and one in a subprogram called twice is timed
// twice. The Tools page lists every change of the text all the same.
TEST(ToolChanges, TheEstimateTimesTheChangesTheProgramRuns) {
  constexpr double kMinutesPerChange = 1.0;
  // G1 and 78 M codes, 79 words: the change after its note is run.
  std::string longBlock = "G1";
  for (int m = 100; m <= 177; ++m) longBlock += " M" + std::to_string(m);
  const std::string longChange = longBlock + " (NOTE) T5 M6";
  const struct {
    std::vector<std::string_view> Program;
    std::size_t Listed;
    int Timed;
  } cases[] = {
      {{"(T1 CHANGE)T1 M6", "G0 X10 Y10 Z5", "M30"}, 1, 1},
      {{longChange, "G0 X10 Y10 Z5", "M30"}, 1, 1},
      {{"T1 M6", "G0 X10 Y10 Z5", "M30", "O100", "T2 M6", "M99", "O200", "T3 M6", "M99"}, 3, 1},
      {{"T1", "G0 X10 Y10 Z5", "M30", "O100", "T2", "G0 X20", "M99"}, 2, 1},
      {{"T1 M6", "G0 X10 Y10 Z5", "M98 P100 L2", "M30", "O100", "T2 M6", "M99"}, 2, 3},
      // One block, one change, however many records it makes: its L count
      // drills three holes, each a record carrying the block's M6.
      {{"G0 X0 Y0 Z10", "T2 M6 G91 G81 X10 Y0 Z-5 R-8 L3 F100", "G80 G90", "M30"}, 1, 1},
      // A lathe block whose corner word makes it two moves changes the tool
      // once, before it cuts.
      {{"G18 G0 X40 Z2", "G1 Z-20 F0.2", "T0202 M6 G1 X60 C2", "Z-40", "M30"}, 1, 1},
  };
  EstimateRequest request;
  request.Settings.TCTime = request.Settings.TCTimeLathe = "60";
  for (const auto& c : cases) {
    std::string text;
    for (const std::string_view line : c.Program) text += std::string(line) + "\r\n";
    SCOPED_TRACE(text);
    const ProgramScan scan = ScanProgram(text, kGCode);
    EXPECT_EQ(scan.Tools.Entries.size(), c.Listed);
    EstimateReadings readings;
    const EstimatePass pass = RunEstimate(scan, text, kGCode, request, readings);
    EXPECT_DOUBLE_EQ(pass.Estimate.Totals.ToolChangeTime, kMinutesPerChange * c.Timed);
    EXPECT_EQ(pass.Estimate.Labels.lblTCOut, std::to_string(c.Timed) + " Tool Change(s)");
  }
}

// A drilling cycle started while G2 is in force drills holes: no arc
// findings for its blocks.
TEST(Memo, ACycleStartedInAnArcModeRaisesNoArcFindings) {
  const ProgramScan scan = ScanProgram(Text({"G0 X0 Y0 Z5", "G2 X10 Y0 I5 J0 F100",
                                             "G99 G83 X40 Y40 Z-12 R3 Q4", "X50 R0", "G80", "M30"}),
                                       kGCode);
  for (const std::string& line : scan.MemoBeforeCharTest) {
    EXPECT_EQ(line.find("greater than radius"), std::string::npos) << line;
    EXPECT_EQ(line.find("Zero radius"), std::string::npos) << line;
    EXPECT_EQ(line.find("radius (R-word)"), std::string::npos) << line;
  }
}

TEST(MinMaxTable, DecimalPointModeNeedsMoreThanHalf) {
  // Two of three words with a point: every value shows five decimals.
  ScanProgram(Text({"X10. Y1."}), kGCode);
  const ProgramScan most = ScanProgram(Text({"X10. Y1.", "Z10"}), kGCode);
  EXPECT_TRUE(most.DecimalPointMode);
  EXPECT_EQ(RowOf(most.Rows, 'Z')->MinText, " 10.00000");
  // Exactly half is not more than half.
  const ProgramScan half = ScanProgram(Text({"X10.", "Z10"}), kGCode);
  EXPECT_FALSE(half.DecimalPointMode);
  EXPECT_EQ(RowOf(half.Rows, 'Z')->MinText, "   10");
}

TEST(Memo, CodesAreSortedPaddedAndDistinct) {
  const ProgramScan scan =
      ScanProgram(Text({"G90 G17 M6", "G2 X1 Y1 R1 M3", "G1 G0 M3", "M30"}), kGCode);
  ASSERT_GE(scan.MemoBeforeCharTest.size(), 4u);
  EXPECT_EQ(scan.MemoBeforeCharTest[0], "G and M codes used:");
  EXPECT_EQ(scan.MemoBeforeCharTest[1], "G00 G01 G02 G17 G90");
  // The last line has no line break and still counts.
  EXPECT_EQ(scan.MemoBeforeCharTest[2], "M03 M06 M30");
  EXPECT_EQ(scan.MemoBeforeCharTest[3], "");
  EXPECT_EQ(CodesLine('G', {1.5, 100.0, 81.0}), "G01.5000 G81 G100");
}

TEST(Memo, FindingsKeepTheirOrder) {
  // Radius arcs (one of radius 0 and one too small for its chord), a tab, a
  // NUL byte and a G28 in absolute mode.
  std::string text =
      Text({"G17 G90 G0 X0 Y0", "G2 X10 Y0 R0", "G2 X20 Y0 R1\tF100", "G0 G28 X0 Y0", "M30"});
  text += '\0';
  const ProgramScan scan = ScanProgram(text, kGCode);
  const std::vector<std::string> expected = {
      "G and M codes used:",
      "G00 G02 G17 G28 G90",
      "M30",
      "",
      "Circle centers are determined by radius (R-word)",
      "Zero radius arc in block 2",
      "Start to end distance greater than radius in block 3",
      "File contains tab(s)",
      "File contains null(s)",
  };
  EXPECT_EQ(scan.MemoBeforeCharTest, expected);
  ASSERT_TRUE(scan.G28Line.has_value());
  EXPECT_EQ(*scan.G28Line, "G28 with zero value issued in absolute mode in block 4");
  EXPECT_EQ(ScanProgram(Text({"G1 X1", "M30"}), kGCode).MemoBeforeCharTest.back(),
            "No circle commands");
  // An arc on the last line, without a line break, is classified too.
  EXPECT_EQ(ScanProgram(Text({"G0 X0 Y0", "G2 X10 Y0 R0"}), kGCode).MemoBeforeCharTest.back(),
            "Zero radius arc in block 2");
}

TEST(Memo, G28Check) {
  struct Case {
    const char* name;
    std::string text;
    int block;  // -1: no finding
  } cases[] = {
      {"G91 first in the block", Text({"G0 X1 Y1", "G91 G28 X0 Y0"}), -1},
      {"G91 after the G28", Text({"G0 X1 Y1", "G28 X0 Y0 G91"}), 2},
      {"no zero value", Text({"G0 X1 Y1", "G28 X5 Y5"}), -1},
      {"only the first is reported", Text({"G0 X1 Y1", "G28 Z0", "G28 X0"}), 2},
      {"lathe starts incremental", Text({"G0 X10 Z5", "G28 U0 W0"}), -1},
      {"lathe after G90", Text({"G0 X10 Z5", "G90", "G28 X0"}), 3},
      {"last line without a break", Text({"G0 X1 Y1", "G28 X0"}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramScan scan = ScanProgram(c.text, kGCode);
    if (c.block < 0) {
      EXPECT_FALSE(scan.G28Line.has_value());
    } else {
      ASSERT_TRUE(scan.G28Line.has_value());
      EXPECT_EQ(*scan.G28Line, kTexts.G28Absolute + std::to_string(c.block));
    }
  }
}

TEST(CharacterTest, FindsFirstLinePerCharacter) {
  const ProgramScan dirty = ScanProgram(Text({"G0 X1", "G1 X2", "G1 X3 _", "(A,B) _"}), kGCode);
  EXPECT_EQ(CharacterTestLines(dirty, TrimmedCharacterList(",\"_ ")),
            (std::vector<std::string>{"Failed character test: Found , (Block 4)",
                                      "Failed character test: Found _ (Block 3)"}));
  const ProgramScan clean = ScanProgram(Text({"G0 X1 Y2", "M30"}), kGCode);
  // The blank at the end of the list is not searched, though the text has blanks.
  EXPECT_EQ(TrimmedCharacterList(" ,\"_ \t"), ",\"_");
  EXPECT_EQ(CharacterTestLines(clean, TrimmedCharacterList(",\"_ ")),
            (std::vector<std::string>{"Passed character test: No unusual characters found"}));
}

TEST(CharacterTest, RepeatedTestsLeaveOneBlock) {
  std::vector<std::string> memo = {"G and M codes used:", "G01", "", ""};
  int mark = 0;
  AppendCharacterTest(memo, mark, {"Failed character test: Found _ (Block 3)"});
  AppendCharacterTest(memo, mark, {"Passed character test: No unusual characters found"});
  AppendCharacterTest(memo, mark, {"Passed character test: No unusual characters found"});
  EXPECT_EQ(memo, (std::vector<std::string>{"G and M codes used:", "G01", "", "", "",
                                            "Passed character test: No unusual characters found"}));
}

TEST(FileFacts, CountsAndTapeLength) {
  const std::string text = std::string(1198, 'X') + "\r\n";
  FileFacts f = ComputeFileFacts(text, '.', kTexts);
  EXPECT_EQ(f.BytesText, "1200 Bytes");
  EXPECT_EQ(f.FeetText, "10.0 Feet");
  EXPECT_EQ(f.MetersText, "3.0 Meters");
  EXPECT_EQ(f.BlocksText, "1 Blocks");
  f = ComputeFileFacts(text, ',', kTexts);
  EXPECT_EQ(f.FeetText, "10,0 Feet");
  EXPECT_EQ(ComputeFileFacts("A\nB\rC\r\nD", '.', kTexts).Blocks, 4);
}

// A program of three lines is three blocks whichever way its last line ends:
// the empty text after a final line break is no block.
TEST(FileFacts, TheEmptyPieceAfterTheLastBreakIsNoBlock) {
  const struct {
    const char* text;
    int blocks;
  } cases[] = {
      {"G0 X1\nG1 X2\nM30\n", 3}, {"G0 X1\nG1 X2\nM30", 3}, {"G0 X1\r\nG1 X2\r\nM30\r\n", 3},
      {"G0 X1\rG1 X2\rM30\r", 3}, {"G0 X1\n\nM30\n", 3},    {"M30\n\n", 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ComputeFileFacts(c.text, '.', kTexts).Blocks, c.blocks) << c.text;
}

// The file's end the editor does not show (a final break the loader took
// off) counts as if it followed the text: the facts are the whole file's.
TEST(FileFacts, TheFilesEndCountsAsPartOfTheText) {
  const struct {
    std::string_view text, end;
  } cases[] = {{"G0 X1\r\nM30", "\r\n"},
               {"G0 X1\r\nM30\r\n", "\r\n"},
               {"G0 X1\r\nM30\r", "\n"},
               {"M30", ""},
               {"", "\r\n"}};
  for (const auto& c : cases) {
    const std::string whole = std::string(c.text) + std::string(c.end);
    const FileFacts split = ComputeFileFacts(c.text, '.', kTexts, c.end);
    const FileFacts joined = ComputeFileFacts(whole, '.', kTexts);
    EXPECT_EQ(split.Blocks, joined.Blocks) << whole;
    EXPECT_EQ(split.BytesText, joined.BytesText) << whole;
    EXPECT_EQ(split.FeetText, joined.FeetText) << whole;
  }
}

// The rapid rate a new installation estimates with: 10 m/min in a
// millimetre program (100 was a feed, and made rapids most of an estimate).
constexpr const char* kInstalledRapid = "10000";

TEST(Settings, StoredValuesAndFields) {
  const StoredAnalysisSettings none = ResolveAnalysisSettings({}, nullptr);
  EXPECT_EQ(none.Analysis, std::string("10,") + kInstalledRapid + ",0,0");
  EXPECT_EQ(none.AnalysisL, std::string("3000,2,") + kInstalledRapid + ",0,0");
  EXPECT_EQ(none.AnalysisLYN, 7);

  StoredValueReads registry{"5,50,1,2", "", 3};
  StoredValueReads section{"7,70,0,0", "4000,3,300,1,1", 16};
  StoredAnalysisSettings s = ResolveAnalysisSettings(registry, nullptr);
  EXPECT_EQ(s.Analysis, "5,50,1,2");
  EXPECT_EQ(s.AnalysisL, std::string("3000,2,") + kInstalledRapid + ",0,0");  // empty: the default
  EXPECT_EQ(s.AnalysisLYN, 3);
  s = ResolveAnalysisSettings(registry, &section);
  EXPECT_EQ(s.Analysis, "7,70,0,0");
  EXPECT_EQ(s.AnalysisL, "4000,3,300,1,1");
  EXPECT_EQ(s.AnalysisLYN, 16);
  // A section without a value keeps the registry's.
  const StoredValueReads partial{std::nullopt, "4000,3,300,1,1", std::nullopt};
  s = ResolveAnalysisSettings(registry, &partial);
  EXPECT_EQ(s.Analysis, "5,50,1,2");
  EXPECT_EQ(s.AnalysisLYN, 3);

  AnalysisSettingFields f = FieldsFromSettings(none);
  EXPECT_EQ(f.TCTime, "10");
  EXPECT_EQ(f.RapidUpm, kInstalledRapid);
  EXPECT_EQ(f.TCTimeLathe, "2");
  EXPECT_EQ(f.MaxRPM, "3000");
  f = FieldsFromSettings({"12 , 80", "2500,4", 0});
  EXPECT_EQ(f.TCTime, "12");
  EXPECT_EQ(f.RapidUpm, "80");
  EXPECT_EQ(f.DAss, "0");
  EXPECT_EQ(f.DAssFR, "0");
  EXPECT_EQ(f.MaxRPM, "2500");
  EXPECT_EQ(f.TCTimeLathe, "4");
  EXPECT_EQ(f.RapidUpmLathe, kInstalledRapid);

  AnalysisSettingFields empty;
  empty.TCTime = empty.RapidUpm = empty.DAss = empty.DAssFR = "";
  empty.MaxRPM = empty.TCTimeLathe = empty.RapidUpmLathe = empty.DAssLathe = empty.DAssFRLathe = "";
  empty.LatheBits = LatheOptionBits::OverrideMaxRPM | LatheOptionBits::Metric;
  s = SettingsFromFields(empty);
  EXPECT_EQ(s.Analysis, "0,1,0,0");
  EXPECT_EQ(s.AnalysisL, "3000,0,1,0,0");
  EXPECT_EQ(s.AnalysisLYN, 24);
  AnalysisSettingFields typed;
  typed.TCTime = "abc";  // stored as typed
  EXPECT_EQ(SettingsFromFields(typed).Analysis, std::string("abc,") + kInstalledRapid + ",0,0");
}

TEST(AnalysisSettings, TypedCommaStaysInItsOwnField) {
  // With a comma as the decimal separator a time is typed as "0,5"; saving
  // and reading back must not move it and every later value one field on.
  constexpr const char* kToolChangeSeconds = "0,5";
  constexpr const char* kRapidRate = "250";
  constexpr const char* kLatheToolChange = "1 2";
  constexpr const char* kLatheRapid = "300";
  AnalysisSettingFields typed;
  typed.TCTime = kToolChangeSeconds;
  typed.RapidUpm = kRapidRate;
  typed.TCTimeLathe = kLatheToolChange;
  typed.RapidUpmLathe = kLatheRapid;
  const AnalysisSettingFields back = FieldsFromSettings(SettingsFromFields(typed));
  EXPECT_EQ(back.TCTime, kToolChangeSeconds);
  EXPECT_EQ(back.RapidUpm, kRapidRate);
  EXPECT_EQ(back.TCTimeLathe, kLatheToolChange);
  EXPECT_EQ(back.RapidUpmLathe, kLatheRapid);
}

TEST(ProgramKind, LatheNeedsXAndZWithoutY) {
  struct Case {
    std::string text;
    bool lathe;
  } cases[] = {
      {Text({"G0 X10 Z5", "G1 X20 Z-5"}), true},
      {Text({"G0 X10 Y0 Z5"}), false},
      {Text({"G0 X10", "G1 X20"}), false},
      {Text({"G0 Z10"}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanProgram(c.text, kGCode).Lathe, c.lathe) << c.text;
  EXPECT_NE(AnalysisReaderOptions(true, false) & ReaderOptionBits::Lathe, 0u);
  EXPECT_NE(AnalysisReaderOptions(true, true) & ReaderOptionBits::DiameterX, 0u);
  EXPECT_EQ(AnalysisReaderOptions(true, false) & ReaderOptionBits::DiameterX, 0u);
  EXPECT_EQ(AnalysisReaderOptions(false, true) & ReaderOptionBits::Lathe, 0u);
}

TEST(Estimate, ArcExtremesReplaceWordExtremes) {
  // A clockwise half circle from (0,0) to (20,0) about (10,0) reaches Y 10
  // on line 2, beyond every Y word.
  const std::string text = Text({"G17 G90 G0 X0 Y0", "G2 X20 Y0 I10 J0 F100", "M30"});
  const ProgramScan scan = ScanProgram(text, kGCode);
  ASSERT_EQ(RowOf(scan.Rows, 'Y')->MaxText, "    0");
  RecordCache cache;
  const EstimatePass pass = RunEstimate(scan, text, kGCode, {}, cache);
  const MinMaxRow* y = RowOf(pass.Rows, 'Y');
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->MaxText, "   10");
  EXPECT_EQ(y->MaxLine, 2);
  EXPECT_EQ(y->MinText, "    0");
  EXPECT_EQ(y->MinLine, 1);
  EXPECT_TRUE(pass.Estimate.Ran);
  EXPECT_FALSE(pass.Estimate.LatheEstimate);
}

// Arcs in G18 turn on Z then X: a quarter G3 from +Z to +X stays in the
// quadrant between them, its G2 twin passes -Z and -X. The table shows how
// far each reaches.
TEST(Estimate, G18ArcsReachWhereTheyTurn) {
  const struct {
    const char* arc;
    const char *xMin, *zMin;
  } cases[] = {
      {"G3 X10. Z0 I0 K-10.", "    0", "    0"},
      {"G2 X10. Z0 I0 K-10.", "  -10", "  -10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arc);
    const std::string text = Text({"G18 G0 X0 Y0 Z10.", c.arc, "M30"});
    RecordCache cache;
    const EstimatePass pass = RunEstimate(ScanProgram(text, kGCode), text, kGCode, {}, cache);
    EXPECT_EQ(RowOf(pass.Rows, 'X')->MinText, c.xMin);
    EXPECT_EQ(RowOf(pass.Rows, 'Z')->MinText, c.zMin);
  }
}

TEST(Estimate, RecalcReadsTheProgramAgainWithItsSettings) {
  const std::string text = Text({"G0 X0 Z0", "G1 X10 Z-20 F100", "M30"});
  const ProgramScan scan = ScanProgram(text, kGCode);
  EstimateReadings readings;
  EstimateRequest request;
  const EstimatePass first = RunEstimate(scan, text, kGCode, request, readings);
  EXPECT_TRUE(first.Estimate.LatheEstimate);
  request.Settings.RapidUpmLathe = "200";
  const EstimatePass faster = RunEstimate(scan, text, kGCode, request, readings);
  EXPECT_EQ(readings.Reads(), 2);
  EXPECT_DOUBLE_EQ(faster.Estimate.Totals.RapidTime, 0.0);  // the first point: no rapid move
  EXPECT_DOUBLE_EQ(faster.Estimate.Totals.LinearDistance, first.Estimate.Totals.LinearDistance);
  request.DAssLathe = "3";
  const EstimatePass scaled = RunEstimate(scan, text, kGCode, request, readings);
  EXPECT_EQ(readings.Reads(), 3);
  // Three assumed decimals: the feed move is a thousandth as long.
  EXPECT_LT(scaled.Estimate.Totals.LinearDistance, first.Estimate.Totals.LinearDistance / 100.0);
}

std::string CirclesProgram() {
  std::ifstream in(std::string(CORVELLE_TEST_DATA) + "/ncmodel/bounded/circles.nc",
                   std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Nine lines that call 9999 x 9999 full circles: the reading ends at the work
// budget (or at the user's stop) with a message, and the estimate covers the
// circles read until then.
TEST(Estimate, ReadingEndsAtTheBudgetOrTheStop) {
  const std::string text = CirclesProgram();
  const ProgramScan scan = ScanProgram(text, kGCode);
  RecordCache cache;
  EstimateRequest request;
  request.WorkBytes = 1000 * sizeof(CorvelleExportRecMemory);
  const EstimatePass bounded = RunEstimate(scan, text, kGCode, request, cache);
  EXPECT_EQ(bounded.WorkMessage.rfind("Work limit of", 0), 0u) << bounded.WorkMessage;
  EXPECT_NE(bounded.WorkMessage.find(" at line "), std::string::npos);
  EXPECT_TRUE(bounded.Estimate.Ran);
  EXPECT_GT(bounded.Estimate.Totals.ArcDistance, 0.0);
  // A Recalc reads again and ends at the same place with the same estimate.
  const EstimatePass again = RunEstimate(scan, text, kGCode, request, cache);
  EXPECT_EQ(cache.Reads(), 2);
  EXPECT_EQ(again.WorkMessage, bounded.WorkMessage);
  EXPECT_EQ(again.Estimate.Labels.lblArcDistOut, bounded.Estimate.Labels.lblArcDistOut);

  RecordCache stopped;
  request.WorkBytes = kWorkBudgetBytes;
  request.StopRequested = [] { return true; };
  const EstimatePass pass = RunEstimate(scan, text, kGCode, request, stopped);
  EXPECT_EQ(pass.WorkMessage.rfind("Stopped at line ", 0), 0u) << pass.WorkMessage;
  // A stopped reading says so; the next pass reads again.
  request.StopRequested = [] { return false; };
  request.WorkBytes = 1000 * sizeof(CorvelleExportRecMemory);
  RunEstimate(scan, text, kGCode, request, stopped);
  EXPECT_EQ(stopped.Reads(), 2);
}

// A main program that calls itself five times over: the estimate times the
// moves up to the call, where a control stops, and says so; nothing is read
// up to the work limit.
TEST(Estimate, ACallThatNeverReturnsEndsTheEstimateThere) {
  const std::string text =
      Text({"O2", "G0 X0 Y0 Z5", "G91 G1 X10 F100", "G90", "M98 P2 L5", "G1 X100", "M30"});
  const ProgramScan scan = ScanProgram(text, kGCode);
  RecordCache cache;
  const EstimatePass pass = RunEstimate(scan, text, kGCode, {}, cache);
  EXPECT_EQ(pass.WorkMessage,
            "Subroutine calls itself at line 5: the program is shown up to there");
  EXPECT_DOUBLE_EQ(pass.Estimate.Totals.LinearDistance, 10.0);
}

TEST(Conversational, RowsFromRecordsWithoutTests) {
  NcContext context;
  context.SetFileType(FileTypeConversational);
  const std::string text =
      Text({"0 BEGIN PGM T MM", "1 TOOL CALL 1 Z S1000", "2 L X+10 Y+5 Z-2 R0 F200",
            "3 L X+500 Y+20 R0 F100", "4 TOOL CALL 2 Z S2000", "5 END PGM T MM"});
  const ProgramScan scan = ScanProgram(text, context);
  EXPECT_TRUE(scan.Conversational);
  EXPECT_EQ(Letters(scan.Rows), "XYZFS");
  const MinMaxRow* x = RowOf(scan.Rows, 'X');
  EXPECT_EQ(x->MaxText, "  500");
  EXPECT_EQ(x->MaxLine, 4);
  EXPECT_FALSE(x->MaxRed);
  EXPECT_FALSE(scan.OutOfRange);
  EXPECT_EQ(RowOf(scan.Rows, 'S')->MaxText, " 2000");
  EXPECT_EQ(scan.Tools.Entries.size(), 2u);
  RecordCache cache;
  EXPECT_FALSE(RunEstimate(scan, text, context, {}, cache).Estimate.LatheEstimate);
  EXPECT_EQ(cache.Reads(), 0);
}

// A datum shift before the tool's place is known, and a Q parameter's word,
// hold no position of the program: Min/Max shows the program's own.
TEST(Conversational, MinMaxLeavesOutPositionsTheReaderGuessed) {
  NcContext context;
  context.SetFileType(FileTypeConversational);
  const std::string text =
      Text({"0 BEGIN PGM T MM", "1 CYCL DEF 7.0 DATUM SHIFT", "2 CYCL DEF 7.1 X+50",
            "3 CYCL DEF 7.2 Y+50", "4 L X+10 Y+5 Z+2 R0 FMAX", "5 L X+Q1 Y+Q2 Z+Q7 F100",
            "6 L X+20 Y+15 Z-1", "7 END PGM T MM"});
  const ProgramScan scan = ScanProgram(text, context);
  const struct {
    char Letter;
    const char* Min;
    const char* Max;
  } rows[] = {{'X', "   10", "   20"}, {'Y', "    5", "   15"}, {'Z', "   -1", "    2"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Letter);
    const MinMaxRow* r = RowOf(scan.Rows, row.Letter);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->MinText, row.Min);
    EXPECT_EQ(r->MaxText, row.Max);
  }
}

TEST(Tools, OffsetsJoinTheirTool) {
  const ProgramScan scan =
      ScanProgram(Text({"T1 M6", "G43 H1 Z5", "T2 M6", "G41 D2 X0", "M30"}), kGCode);
  ASSERT_EQ(scan.Tools.Entries.size(), 2u);
  EXPECT_EQ(scan.Tools.Entries[0].Block, 1);
  EXPECT_EQ(scan.Tools.Entries[0].Offsets, "H1");
  EXPECT_EQ(scan.Tools.Entries[1].Block, 3);
  EXPECT_EQ(scan.Tools.Entries[1].Offsets, "D2");
}

// A T word alone pre-selects the next tool; M6 puts it in the spindle. An
// offset belongs to the tool in the spindle when it is called, and the D of
// a G96 block is a top spindle speed.
TEST(Tools, OffsetsJoinTheToolInTheSpindle) {
  const ProgramScan scan =
      ScanProgram(Text({"N10 T5 M6", "N20 T3", "N30 G43 H5 Z10.", "N40 M6", "N50 G43 H3 Z10.",
                        "N60 T14", "N70 G96 S200 D3000", "N80 M6", "N90 G41 D4 H4 X0", "M30"}),
                  kGCode);
  ASSERT_EQ(scan.Tools.Entries.size(), 3u);
  EXPECT_EQ(scan.Tools.Entries[0].ToolRef, "T5");
  EXPECT_EQ(scan.Tools.Entries[0].Offsets, "H5");
  EXPECT_EQ(scan.Tools.Entries[1].ToolRef, "T3");
  EXPECT_EQ(scan.Tools.Entries[1].Offsets, "H3");
  EXPECT_EQ(scan.Tools.Entries[2].ToolRef, "T14");
  EXPECT_EQ(scan.Tools.Entries[2].Offsets, "H4,D4");
}

}  // namespace
}  // namespace corvelle::analysis
