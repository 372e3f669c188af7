#pragma once
// The analysis pass of the "General Analysis" window: one scan of a
// program's text gives the Min/Max table of address values with its
// out-of-range cells, the G and M codes used, the arc-centre method and arc
// errors, the tab, null and bad-character findings, the G28 check, the file
// facts and the tool-change list. The machining-time estimate reads the
// program as motion records, walked a chunk at a time; the window's Recalc
// buttons read them again. Nothing here touches a widget: the
// window shows what comes out.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/arc_extents.h"
#include "analysis/time_estimate.h"
#include "analysis/tool_changes.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/motion_record_sink.h"
#include "ncmodel/nc_context.h"
#include "ncmodel/work_budget.h"

namespace corvelle::analysis {

// Letters of the Min/Max table, in row order.
inline constexpr std::string_view kGCodeMinMaxLetters = "XYZABCUVWFSIJKR";
inline constexpr std::string_view kConversationalMinMaxLetters = "XYZFS";
inline constexpr int kMaxMinMaxLetters = 15;

// Start values of a letter's minimum and maximum: a letter whose minimum
// still holds kNoMinimum did not occur.
inline constexpr double kNoMinimum = 99999999.0;
inline constexpr double kNoMaximum = -99999999.0;

// Two magnitudes whose square roots of their difference exceed this are too
// far apart: the value is drawn red (a difference of more than 25).
inline constexpr double kOutOfRangeRootLimit = 5.0;

// The texts the pass writes (English unless the language table has others).
struct AnalysisTexts {
  std::string CodesUsed = "G and M codes used:";                                         // 632
  std::string CentresAbsolute = "Circle centers are specified in absolute coordinates";  // 643
  std::string CentresRelative = "Circle centers are specified relative to start point";  // 642
  std::string CentresByRadius = "Circle centers are determined by radius (R-word)";      // 645
  std::string CentresUnknown = "Unable to determine circle center location method";      // 646
  std::string NoCircles = "No circle commands";                                          // 644
  std::string ZeroRadius = "Zero radius arc in block ";                                  // 975
  std::string LongChord = "Start to end distance greater than radius in block ";         // 977
  std::string Tabs = "File contains tab(s)";                                             // 936
  std::string Nulls = "File contains null(s)";                                           // 937
  std::string G28Absolute = "G28 with zero value issued in absolute mode in block ";     // 850
  std::string CharTestFailed = "Failed character test: Found ";                          // 93
  std::string CharTestPassed = "Passed character test: No unusual characters found";     // 94
  std::string BlockOpen = " (Block ";                                                    // 806
  std::string OutOfRange = "This value appears out of range and should be checked";      // 267
  std::string ClickHint = "Click on value to locate first occurrence";                   // 995
  std::string BlocksSuffix = " Blocks";                                                  // 237
  std::string BytesSuffix = " Bytes";                                                    // 238
  std::string FeetSuffix = " Feet";                                                      // 240
  std::string MetersSuffix = " Meters";                                                  // 239
};

// One row of the Min/Max table below its title row.
struct MinMaxRow {
  char Letter = 0;
  std::string MinText, MaxText;
  bool MinRed = false, MaxRed = false;
  // Editor lines of the first block with the minimum and the maximum; an
  // arc's line where the arc reaches further. 0 = none.
  int MinLine = 0, MaxLine = 0;
};

// Per-letter statistics of the word scan, in the order of the table letters.
struct LetterStat {
  double Min = kNoMinimum, Max = kNoMaximum;
  double Sum = 0.0;
  int NonZero = 0;
  int MinLine = 0, MaxLine = 0;
  bool Occurred() const { return Min != kNoMinimum; }
};

// "% 5.0f" for whole values unless `decimalPointMode`, "% 5.5f" otherwise;
// always with '.', as the table has always shown it.
std::string MinMaxValueText(double value, bool decimalPointMode);

// The codes of a program, sorted and without duplicates, as the memo shows
// them: "G00 G01 G17 G100", "M03 M30", "G01.5000" for a code with a fraction.
std::string CodesLine(char letter, const std::vector<double>& sortedDistinctValues);

// The bad-character list as searched: without leading and trailing blanks
// and control characters.
std::string TrimmedCharacterList(std::string_view typed);

// The memo's character-test section: `memo` gets a blank line, everything
// after the previous test's blank line (`mark`, 0 for none) is dropped, and
// the new results follow; repeated tests leave one blank line and one block.
void AppendCharacterTest(std::vector<std::string>& memo, int& mark,
                         const std::vector<std::string>& results);

// File facts shown on the File Data page.
struct FileFacts {
  int Blocks = 0;  // lines: line breaks + 1, less the empty piece after a final break
  std::size_t Bytes = 0;
  std::string BlocksText, BytesText, FeetText, MetersText;
};
// Counts of `text` with the punched-tape lengths at ten characters an inch;
// `separator` replaces the '.' of the lengths. `fileEnd` is what the file
// holds after `text` (a final line break the editor does not show), counted
// as if it followed the text.
FileFacts ComputeFileFacts(std::string_view text, char separator, const AnalysisTexts& texts,
                           std::string_view fileEnd = {});

// The three stored settings values of the window.
struct StoredAnalysisSettings {
  std::string Analysis = std::string("10,") + kDefaultRapidRate + ",0,0";
  std::string AnalysisL = std::string("3000,2,") + kDefaultRapidRate + ",0,0";
  int AnalysisLYN = 7;
};
// Bits of "AnalysisLYN".
namespace LatheOptionBits {
inline constexpr int ForceCSS = 1;
inline constexpr int ForceIPR = 2;
inline constexpr int DiameterProgramming = 4;
inline constexpr int OverrideMaxRPM = 8;
inline constexpr int Metric = 16;
}  // namespace LatheOptionBits

// The fields of the two time pages the settings fill.
struct AnalysisSettingFields {
  std::string TCTime = "10", RapidUpm = kDefaultRapidRate, DAss = "0", DAssFR = "0";
  std::string MaxRPM = "3000", TCTimeLathe = "10", RapidUpmLathe = kDefaultRapidRate,
              DAssLathe = "0", DAssFRLathe = "0";
  int LatheBits = 7;
};
// One value read from a store: none when it is missing (or of another type).
struct StoredValueReads {
  std::optional<std::string> Analysis, AnalysisL;
  std::optional<int> AnalysisLYN;
};
// The settings in force: the registry's values (missing or empty text gives
// the default), replaced value by value by the file type's section when one is
// in force and holds the value.
StoredAnalysisSettings ResolveAnalysisSettings(const StoredValueReads& registry,
                                               const StoredValueReads* fileTypeSection);
// Splits the stored lists into the fields; a list with fewer entries keeps
// the fields' form texts for the missing ones.
AnalysisSettingFields FieldsFromSettings(const StoredAnalysisSettings& stored);
// The values stored at close: fields left empty store "0", "1" or "3000".
StoredAnalysisSettings SettingsFromFields(const AnalysisSettingFields& fields);

// Everything about the text that does not change while the window is open.
struct ProgramScan {
  bool Conversational = false;
  std::string Letters;  // the table's letters
  std::array<LetterStat, kMaxMinMaxLetters> Stats{};
  bool DecimalPointMode = false;
  bool OutOfRange = false;  // some cell is red: the warning shows
  std::vector<MinMaxRow> Rows;
  std::vector<std::string> MemoBeforeCharTest;  // codes, arcs, tabs and nulls
  std::optional<std::string> G28Line;           // after the character test
  bool HasArcs = false;
  bool UndeterminedArcs = false;
  bool Lathe = false;
  FileFacts Facts;
  ToolChangeList Tools;
  // The tool changes of a G-code program are its M6 blocks (its T words
  // only pre-select), not the blocks with its tool-change word.
  bool ToolChangesAreM6Blocks = false;
  // First line holding each byte value (0 = none): the character test reads it.
  std::array<int, 256> FirstLineOf{};
  // Why the conversational records end before the program does (the work
  // budget or the expansion bound was reached); "" when they are whole.
  std::string WorkMessage;
};

// The scan of one window: G-code (and APT CL, text) documents take the word
// scan, conversational ones (context.FileType() 3) their records. The text
// after the last line break is a block too. The file facts count `fileEnd`
// after the text (see ComputeFileFacts). `progress`, where given, is told
// how far the scan has come (0 to 1), now and then, so that a progress can
// move from the start.
using ScanProgress = std::function<void(double share)>;
ProgramScan ScanProgram(std::string_view text, const NcContext& context,
                        const AnalysisTexts& texts = {}, std::string_view fileEnd = {},
                        const ScanProgress& progress = {});

// The character test's result lines for `list` (already trimmed).
std::vector<std::string> CharacterTestLines(const ProgramScan& scan, std::string_view list,
                                            const AnalysisTexts& texts = {});

// What the estimate needs from the window beyond the scan.
struct EstimateRequest {
  int RecalcMode = RecalcFollowsProgram;
  TimePageSettings Settings;
  std::string DAss = "0", DAssFR = "0", DAssLathe = "0", DAssFRLathe = "0";
  bool DiameterProgramming = true;
  bool MaxRPMOverridden = false;
  double MaxRPM = UnsetValue;
  EstimateTexts Texts;
  // Asked now and then while the records are read: true ends the reading
  // where it is (the window's Stop button or Esc). May be empty.
  std::function<bool()> StopRequested;
  // Told the source line the reading has come to, a chunk of records at a
  // time, so that its progress can move. May be empty.
  std::function<void(int line)> LineReached;
  // The bytes of records one reading may keep (see WorkBudget).
  std::size_t WorkBytes = kWorkBudgetBytes;
};

// Reader options of the pass: a lathe program reads with plane G18, lathe
// corners and incremental U, V, W (diameter X when asked); others read
// G73, G74 and G76 as drilling cycles.
ReaderOptions AnalysisReaderOptions(bool lathe, bool diameterProgramming);
// A decimals field as a whole number, truncated; 0 when not a number.
int DecimalsField(std::string_view text);

// Why the records of a reading end early when memory ran out.
inline constexpr const char* kRecordsOutOfMemoryText =
    "Not enough memory to read the whole program: the estimate covers the part read";

// The readings of one window's estimates. No record is kept: each estimate,
// a Recalc's too, reads the program again (the reader is fast) and walks its
// records a chunk at a time, so a large program costs the memory of one chunk
// rather than of all its records.
class EstimateReadings {
 public:
  // Reads the G-code `text` into `sink`, charging each record to a work
  // budget as it goes: a reading that spends it (or is stopped) ends there,
  // and WorkMessage() says where.
  void Read(std::string_view text, const NcContext& context, ReaderOptions options,
            int decimalsAxis, int decimalsFeed, MotionRecordSink& sink,
            const std::function<bool()>& stopRequested = {},
            std::size_t workBytes = kWorkBudgetBytes);
  // G-code readings made so far.
  int Reads() const { return reads_; }
  const std::string& WorkMessage() const { return workMessage_; }

 private:
  std::string workMessage_;
  int reads_ = 0;
};
// The name the benchmarks know it by.
using RecordCache = EstimateReadings;

struct EstimatePass {
  EstimateResult Estimate;
  // The Min/Max rows with the arc extremes merged into X, Y and Z.
  std::vector<MinMaxRow> Rows;
  // Where the records ended early and why ("" when the program was read
  // whole): the estimate covers the program up to there.
  std::string WorkMessage;
};

// Runs the estimate over the program's records (a G-code program read
// through `readings`, a conversational one read again on its own) and merges the arc extremes
// it found into the table's X, Y and Z rows.
EstimatePass RunEstimate(const ProgramScan& scan, std::string_view text, const NcContext& context,
                         const EstimateRequest& request, EstimateReadings& readings);

}  // namespace corvelle::analysis
