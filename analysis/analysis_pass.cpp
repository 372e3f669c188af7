#include "analysis/analysis_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <set>

#include "ncmodel/arc_centre_scan.h"
#include "ncmodel/conv_reader.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/motion_record_sink.h"
#include "ncmodel/parse_block_words.h"
#include "ncmodel/work_budget.h"
#include "platform/comma_text.h"

namespace corvelle::analysis {

namespace {

// Hands records on to `next` while the work budget lasts: a record that
// spends the budget is not handed on, one the reader marked as the last its
// expansion bound let through is handed on and ends the reading.
class BudgetedSink final : public MotionRecordSink {
 public:
  BudgetedSink(MotionRecordSink& next, WorkBudget& budget) : next_(next), budget_(budget) {}
  bool TakeRecords(const CorvelleExportRecMemory* records, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      if (!budget_.Charge(1, sizeof(CorvelleExportRecMemory), records[i].Line)) {
        if (i > 0) next_.TakeRecords(records, i);
        return false;
      }
      if (!budget_.ChargeFor(records[i], 0, 0)) {
        next_.TakeRecords(records, i + 1);
        return false;
      }
    }
    return next_.TakeRecords(records, count);
  }

 private:
  MotionRecordSink& next_;
  WorkBudget& budget_;
};

// Where the scan's progress stands after the tool changes' pass and after
// the blocks' pass (the file facts' pass takes the rest), about their shares
// of the time, and how often the blocks' pass tells it (a mask of the block
// number).
constexpr double kScanToolsEnd = 0.25;
constexpr double kScanBlocksEnd = 0.85;
constexpr int kScanBlocksBetweenLooks = 1023;

// Letters whose values are positions or arc data: only these get the
// out-of-range test (angles, feeds and speeds may differ widely).
constexpr std::string_view kRangeTestedLetters = "XYZUVWIJKR";
// Arc data gets a row only when something about it looks wrong.
constexpr std::string_view kRowOnlyWhenRed = "IJKR";

// Punched tape: ten characters an inch.
constexpr double kFeetPerCharacter = 1.0 / 120.0;
constexpr double kMetersPerCharacter = 0.00254000508001016;

int UpperLetter(std::int32_t letter) {
  return (letter >= 'a' && letter <= 'z') ? letter - 'a' + 'A' : letter;
}

std::string Printf(const char* format, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

std::string Localized(std::string s, char separator) {
  if (separator != '.') std::replace(s.begin(), s.end(), '.', separator);
  return s;
}

bool OutOfRange(double mean, double value) {
  return std::sqrt(std::fabs(std::fabs(mean) - std::fabs(value))) > kOutOfRangeRootLimit;
}

// One part of a stored list as SplitCommaText reads it back: a part holding
// a comma, a blank, a control character or a quote goes in double quotes
// (a quote doubled), so a typed "0,5" stays one field.
void TakeEntries(const std::vector<std::string>& parts,
                 std::initializer_list<std::string*> fields) {
  std::size_t k = 0;
  for (std::string* f : fields) {
    if (k < parts.size()) *f = parts[k];
    ++k;
  }
}

// Calls `block(number, start, end)` for every block of `text`: lines end at
// CR LF, LF or CR, and the text after the last break is a block too.
// `byte(c, line)` sees every byte of the text on the way.
template <class BlockFn, class ByteFn>
int ForEachBlock(std::string_view text, BlockFn&& block, ByteFn&& byte) {
  int number = 0;
  std::size_t start = 0;
  const std::size_t n = text.size();
  while (true) {
    ++number;
    std::size_t i = start;
    while (i < n && text[i] != '\r' && text[i] != '\n') {
      byte(static_cast<unsigned char>(text[i]), number);
      ++i;
    }
    block(number, start, i);
    if (i >= n) break;
    start = i + ((text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1);
  }
  return number;
}

// The G28 check as one state machine; the scan runs one for each starting
// mode, as only the end of the scan tells whether the program is a lathe's.
struct G28Check {
  bool absolute;
  int block = -1;
  void Block(const ParsedBlockRecord& w, int number) {
    for (int k = 1; k <= w.WordCount; ++k) {
      if (UpperLetter(w.WordLetter[k]) != 'G') continue;
      const double v = w.WordValue[k];
      if (v == 90.0)
        absolute = true;
      else if (v == 91.0)
        absolute = false;
      else if (v == 28.0 && absolute && block < 0) {
        for (int j = 1; j <= w.WordCount; ++j) {
          const int l = UpperLetter(w.WordLetter[j]);
          if ((l == 'X' || l == 'Y' || l == 'Z') && w.WordValue[j] == 0.0) block = number;
        }
      }
    }
  }
};

void BuildRows(ProgramScan& scan, bool rangeTest) {
  for (std::size_t i = 0; i < scan.Letters.size(); ++i) {
    const LetterStat& s = scan.Stats[i];
    if (!s.Occurred()) continue;
    const char letter = scan.Letters[i];
    MinMaxRow row;
    row.Letter = letter;
    if (rangeTest && kRangeTestedLetters.find(letter) != std::string_view::npos && s.NonZero > 0) {
      const double mean = s.Sum / s.NonZero;
      row.MinRed = OutOfRange(mean, s.Min);
      row.MaxRed = OutOfRange(mean, s.Max);
      scan.OutOfRange = scan.OutOfRange || row.MinRed || row.MaxRed;
    }
    if (kRowOnlyWhenRed.find(letter) != std::string_view::npos && !row.MinRed && !row.MaxRed)
      continue;
    row.MinText = MinMaxValueText(s.Min, scan.DecimalPointMode);
    row.MaxText = MinMaxValueText(s.Max, scan.DecimalPointMode);
    row.MinLine = s.MinLine;
    row.MaxLine = s.MaxLine;
    scan.Rows.push_back(std::move(row));
  }
}

// What a block's words are, beyond their letters.
struct BlockWordsKind {
  bool OffsetData = false;       // G10: its words are offset-table values
  bool MachinePosition = false;  // G53: its axis words are machine positions
  bool ToolChange = false;       // M6
};
BlockWordsKind KindOfBlockWords(const ParsedBlockRecord& w) {
  BlockWordsKind kind;
  for (int k = 1; k <= w.WordCount; ++k) {
    const int letter = UpperLetter(w.WordLetter[k]);
    const double v = w.WordValue[k];
    if (letter == 'G' && v == 10.0) kind.OffsetData = true;
    if (letter == 'G' && v == 53.0) kind.MachinePosition = true;
    if (letter == 'M' && v == 6.0) kind.ToolChange = true;
  }
  return kind;
}

// Does word k give a value of the program's own for the Min/Max table? Not
// the data of an offset table (G10), not a machine position (G53 axis
// words), and not a letter without a number (an F before a '#' variable or
// in a word of text reads as 0).
bool IsProgramValue(const ParsedBlockRecord& w, int k, int letter, const BlockWordsKind& kind) {
  if (w.WordFlags[k] & (NoNumberFollows | HashValue)) return false;
  if (kind.OffsetData) return false;
  constexpr std::string_view kAxes = "XYZABCUVW";
  return !(kind.MachinePosition && kAxes.find(static_cast<char>(letter)) != std::string_view::npos);
}

void Note(LetterStat& s, double v, int line) {
  if (v < s.Min) {
    s.Min = v;
    s.MinLine = line;
  }
  if (v > s.Max) {
    s.Max = v;
    s.MaxLine = line;
  }
}

void ScanGCode(std::string_view text, const NcContext& context, const AnalysisTexts& texts,
               ProgramScan& scan, const std::function<void(double)>& say) {
  scan.Letters = std::string(kGCodeMinMaxLetters);
  std::array<int, 256> letterIndex;
  letterIndex.fill(-1);
  for (std::size_t i = 0; i < scan.Letters.size(); ++i)
    letterIndex[static_cast<unsigned char>(scan.Letters[i])] = static_cast<int>(i);

  scan.Tools = ScanToolChanges(text, context, [&say](double share) { say(share * kScanToolsEnd); });
  say(kScanToolsEnd);
  ToolOffsetCursor offsets(scan.Tools.Entries);
  // The blocks' pass tells how far it has come by the bytes it has passed.
  const double bytes = std::max<double>(1.0, static_cast<double>(text.size()));
  std::set<double> gCodes, mCodes;
  double words = 0.0, withPoint = 0.0;
  G28Check millCheck{true}, latheCheck{false};
  ParsedBlockRecord w;
  auto& first = scan.FirstLineOf;
  int toolChangeBlocks = 0;  // blocks with M6
  ForEachBlock(
      text,
      [&](int number, std::size_t start, std::size_t end) {
        if ((number & kScanBlocksBetweenLooks) == 0)
          say(kScanToolsEnd +
              (kScanBlocksEnd - kScanToolsEnd) * (static_cast<double>(start) / bytes));
        ParseBlockWords(text.substr(0, end), start, context, w);
        const BlockWordsKind kind = KindOfBlockWords(w);
        if (kind.ToolChange) ++toolChangeBlocks;
        for (int k = 1; k <= w.WordCount; ++k) {
          const int letter = UpperLetter(w.WordLetter[k]);
          const double v = w.WordValue[k];
          if (letter == 'G') {
            if (v == 2.0 || v == 3.0) scan.HasArcs = true;
            gCodes.insert(v);
          } else if (letter == 'M') {
            mCodes.insert(v);
          }
          const int i = (letter > 0 && letter < 256) ? letterIndex[letter] : -1;
          if (i < 0 || !IsProgramValue(w, k, letter, kind)) continue;
          words += 1.0;
          if (w.WordFlags[k] & DecimalPointSeen) withPoint += 1.0;
          LetterStat& s = scan.Stats[i];
          Note(s, v, number);
          s.Sum += v;
          if (v != 0.0) ++s.NonZero;
        }
        millCheck.Block(w, number);
        latheCheck.Block(w, number);
        offsets.AddBlock(number, BlockOffsetValues(w), kind.ToolChange);
      },
      [&](unsigned char c, int line) {
        if (first[c] == 0) first[c] = line;
      });

  // With any number after the tool letter every T word names a tool; where
  // the program changes tools with M6, a T word alone only pre-selects the
  // next one, and the changes are the M6 blocks.
  if (context.ChangeLetter(0) != 0 && context.ChangeNumber(0) < 0 && toolChangeBlocks > 0) {
    scan.Tools.Count = toolChangeBlocks;
    scan.ToolChangesAreM6Blocks = true;
  }
  scan.DecimalPointMode = words > 0.0 && withPoint / words > 0.5;
  const auto& st = scan.Stats;
  scan.Lathe = !st[1].Occurred() && st[0].Occurred() && st[2].Occurred();
  BuildRows(scan, true);

  auto& memo = scan.MemoBeforeCharTest;
  memo.push_back(texts.CodesUsed);
  memo.push_back(CodesLine('G', {gCodes.begin(), gCodes.end()}));
  memo.push_back(CodesLine('M', {mCodes.begin(), mCodes.end()}));
  memo.emplace_back();
  std::vector<int> zeroRadius, longChord;
  if (scan.HasArcs) {
    const int bits = ClassifyArcCenters(text, scan.Lathe, context, &zeroRadius, &longChord,
                                        /*readTail=*/true);
    if (bits & ArcCentreClass::Absolute) memo.push_back(texts.CentresAbsolute);
    if (bits & ArcCentreClass::Relative) memo.push_back(texts.CentresRelative);
    if (bits & ArcCentreClass::RadiusWords) memo.push_back(texts.CentresByRadius);
    if (bits == 0) {
      memo.push_back(texts.CentresUnknown);
      scan.UndeterminedArcs = true;
    }
    for (const int line : zeroRadius) memo.push_back(texts.ZeroRadius + std::to_string(line));
    for (const int line : longChord) memo.push_back(texts.LongChord + std::to_string(line));
  } else {
    memo.push_back(texts.NoCircles);
  }
  if (first['\t'] != 0) memo.push_back(texts.Tabs);
  if (first[0] != 0 || first[static_cast<unsigned char>(context.NullSubstitute())] != 0)
    memo.push_back(texts.Nulls);
  const int g28 = scan.Lathe ? latheCheck.block : millCheck.block;
  if (g28 >= 0) scan.G28Line = texts.G28Absolute + std::to_string(g28);
}

// Reads a conversational program into `sink` within the default work budget;
// says where the reading ended early ("" when it was read whole).
std::string ReadConversationalBudgeted(std::string_view text, const NcContext& context,
                                       MotionRecordSink& sink) {
  WorkBudget budget;
  budget.StopAtCallsThatNeverReturn();
  BudgetedSink budgeted(sink, budget);
  ReadConversationalProgram(text, context, ConversationalReadOptions{}, budgeted);
  return budget.Message();
}

// The Min/Max rows of a conversational program: X, Y, Z, then F and S.
constexpr int kFirstNonAxisStat = 3;

void ScanConversational(std::string_view text, const NcContext& context, ProgramScan& scan) {
  scan.Conversational = true;
  scan.Letters = std::string(kConversationalMinMaxLetters);
  ForEachBlock(
      text, [](int, std::size_t, std::size_t) {},
      [&](unsigned char c, int line) {
        if (scan.FirstLineOf[c] == 0) scan.FirstLineOf[c] = line;
      });
  // The records are walked as they are handed over and not kept: the
  // estimate reads the program again.
  class Stats final : public MotionRecordSink {
   public:
    explicit Stats(ProgramScan& scan) : scan_(scan) {}
    bool TakeRecords(const CorvelleExportRecMemory* records, std::size_t count) override {
      for (std::size_t k = 0; k < count; ++k) {
        const CorvelleExportRecMemory& r = records[k];
        const double values[] = {r.X, r.Y, r.Z, r.Feed, r.Speed};
        // A position counts where the block gives its axis: not the start
        // the reader assumes before the first move, and nothing of a block
        // the reader could not place (a datum shift before the tool's place
        // is known, a Q parameter's word, a machine position).
        const bool unplaced = (r.Errors & ErrorBits::UnreadableValue) != 0;
        for (int i = 0; i < 5; ++i) {
          if (IsUnset(values[i])) continue;
          const bool axis = i < kFirstNonAxisStat;
          if (axis && (unplaced || !(r.Letters & LetterBits::Of(static_cast<char>('X' + i)))))
            continue;
          Note(scan_.Stats[i], values[i], r.Line);
        }
        tools.Take(r);
      }
      return true;
    }
    ConversationalToolChangeScan tools;

   private:
    ProgramScan& scan_;
  };
  Stats stats(scan);
  scan.WorkMessage = ReadConversationalBudgeted(text, context, stats);
  scan.Tools = std::move(stats.tools.List());
  BuildRows(scan, false);
}

// Passes the records on and says how far into the program they came. A
// called subprogram's lines may lie before its call: only a line further on
// than any before it is told.
class LineReportingSink : public MotionRecordSink {
 public:
  LineReportingSink(MotionRecordSink& sink, const std::function<void(int)>& lineReached)
      : sink_(sink), lineReached_(lineReached) {}
  bool TakeRecords(const CorvelleExportRecMemory* records, std::size_t count) override {
    if (lineReached_ && count > 0 && records[count - 1].Line > furthest_) {
      furthest_ = records[count - 1].Line;
      lineReached_(furthest_);
    }
    return sink_.TakeRecords(records, count);
  }
  bool StillWanted() override { return sink_.StillWanted(); }

 private:
  MotionRecordSink& sink_;
  const std::function<void(int)>& lineReached_;
  int furthest_ = 0;
};

}  // namespace

std::string MinMaxValueText(double value, bool decimalPointMode) {
  const bool whole = value == std::trunc(value);
  return Printf(decimalPointMode || !whole ? "% 5.5f" : "% 5.0f", value);
}

std::string CodesLine(char letter, const std::vector<double>& values) {
  std::vector<std::string> items;
  items.reserve(values.size());
  const char format[] = {letter, '%', '0', '8', '.', '4', 'f', '\0'};
  for (const double v : values) {
    std::string s = Printf(format, v);
    // Whole codes lose their fraction, and the padding keeps two digits.
    if (s.size() >= 5 && s.compare(s.size() - 5, 5, ".0000") == 0) s.resize(s.size() - 5);
    if (s.size() > 2 && s[1] == '0') s.erase(1, 1);
    items.push_back(std::move(s));
  }
  // Sorted as the zero-padded texts were: numeric order for whole codes.
  std::vector<std::pair<std::string, std::string>> keyed;
  for (std::size_t i = 0; i < values.size(); ++i)
    keyed.emplace_back(Printf(format, values[i]), items[i]);
  std::sort(keyed.begin(), keyed.end());
  std::string line;
  for (const auto& [key, item] : keyed) {
    if (!line.empty()) line += ' ';
    line += item;
  }
  return line;
}

std::string TrimmedCharacterList(std::string_view typed) {
  std::size_t b = 0, e = typed.size();
  while (b < e && static_cast<unsigned char>(typed[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(typed[e - 1]) <= ' ') --e;
  return std::string(typed.substr(b, e - b));
}

void AppendCharacterTest(std::vector<std::string>& memo, int& mark,
                         const std::vector<std::string>& results) {
  memo.emplace_back();
  if (mark > 0) {
    if (memo.size() > static_cast<std::size_t>(mark)) memo.resize(static_cast<std::size_t>(mark));
    mark = 0;
  }
  mark = static_cast<int>(memo.size());
  memo.insert(memo.end(), results.begin(), results.end());
}

namespace {
// Line breaks in `text`; `next` is the byte after it (0 at the end).
int LineBreaks(std::string_view text, char next) {
  int breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 < text.size() ? text[i + 1] : next) != '\n'))
      ++breaks;
  }
  return breaks;
}
}  // namespace

FileFacts ComputeFileFacts(std::string_view text, char separator, const AnalysisTexts& texts,
                           std::string_view fileEnd) {
  FileFacts f;
  f.Blocks =
      1 + LineBreaks(text, fileEnd.empty() ? '\0' : fileEnd.front()) + LineBreaks(fileEnd, '\0');
  // The empty text after a final line break is no block (LF programs keep
  // that break in the editor).
  const std::string_view last = fileEnd.empty() ? text : fileEnd;
  if (!last.empty() && (last.back() == '\n' || last.back() == '\r')) --f.Blocks;
  f.Bytes = text.size() + fileEnd.size();
  const double n = static_cast<double>(f.Bytes);
  f.BlocksText = std::to_string(f.Blocks) + texts.BlocksSuffix;
  f.BytesText = std::to_string(f.Bytes) + texts.BytesSuffix;
  f.FeetText = Localized(Printf("%.1f", n * kFeetPerCharacter), separator) + texts.FeetSuffix;
  f.MetersText = Localized(Printf("%.1f", n * kMetersPerCharacter), separator) + texts.MetersSuffix;
  return f;
}

StoredAnalysisSettings ResolveAnalysisSettings(const StoredValueReads& registry,
                                               const StoredValueReads* section) {
  StoredAnalysisSettings s;
  if (registry.Analysis && !registry.Analysis->empty()) s.Analysis = *registry.Analysis;
  if (registry.AnalysisL && !registry.AnalysisL->empty()) s.AnalysisL = *registry.AnalysisL;
  if (registry.AnalysisLYN) s.AnalysisLYN = *registry.AnalysisLYN;
  if (section) {
    if (section->Analysis) s.Analysis = *section->Analysis;
    if (section->AnalysisL) s.AnalysisL = *section->AnalysisL;
    if (section->AnalysisLYN) s.AnalysisLYN = *section->AnalysisLYN;
  }
  return s;
}

AnalysisSettingFields FieldsFromSettings(const StoredAnalysisSettings& stored) {
  AnalysisSettingFields f;
  TakeEntries(platform::SplitCommaText(stored.Analysis),
              {&f.TCTime, &f.RapidUpm, &f.DAss, &f.DAssFR});
  TakeEntries(platform::SplitCommaText(stored.AnalysisL),
              {&f.MaxRPM, &f.TCTimeLathe, &f.RapidUpmLathe, &f.DAssLathe, &f.DAssFRLathe});
  f.LatheBits = stored.AnalysisLYN;
  return f;
}

StoredAnalysisSettings SettingsFromFields(const AnalysisSettingFields& f) {
  const auto or_ = [](const std::string& v, const char* empty) {
    return v.empty() ? std::string(empty) : v;
  };
  StoredAnalysisSettings s;
  s.Analysis = platform::JoinCommaText(
      {or_(f.TCTime, "0"), or_(f.RapidUpm, "1"), or_(f.DAss, "0"), or_(f.DAssFR, "0")});
  s.AnalysisL = platform::JoinCommaText({or_(f.MaxRPM, "3000"), or_(f.TCTimeLathe, "0"),
                                         or_(f.RapidUpmLathe, "1"), or_(f.DAssLathe, "0"),
                                         or_(f.DAssFRLathe, "0")});
  s.AnalysisLYN = f.LatheBits & (LatheOptionBits::ForceCSS | LatheOptionBits::ForceIPR |
                                 LatheOptionBits::DiameterProgramming |
                                 LatheOptionBits::OverrideMaxRPM | LatheOptionBits::Metric);
  return s;
}

ProgramScan ScanProgram(std::string_view text, const NcContext& context, const AnalysisTexts& texts,
                        std::string_view fileEnd, const ScanProgress& progress) {
  ProgramScan scan;
  auto say = [&progress](double share) {
    if (progress) progress(share);
  };
  say(0);
  if (context.FileType() == FileTypeConversational)
    ScanConversational(text, context, scan);
  else
    ScanGCode(text, context, texts, scan, say);
  say(kScanBlocksEnd);
  scan.Facts = ComputeFileFacts(text, context.DecimalSeparator(), texts, fileEnd);
  say(1);
  return scan;
}

std::vector<std::string> CharacterTestLines(const ProgramScan& scan, std::string_view list,
                                            const AnalysisTexts& texts) {
  std::vector<std::string> lines;
  for (const char c : list) {
    const int line = scan.FirstLineOf[static_cast<unsigned char>(c)];
    if (line != 0)
      lines.push_back(texts.CharTestFailed + c + texts.BlockOpen + std::to_string(line) + ")");
  }
  if (lines.empty()) lines.push_back(texts.CharTestPassed);
  return lines;
}

ReaderOptions AnalysisReaderOptions(bool lathe, bool diameterProgramming) {
  using namespace ReaderOptionBits;
  if (lathe)
    return DefaultPlaneG18 | Lathe | IncrementalUVW | (diameterProgramming ? DiameterX : 0u);
  return MillDrillingCycles;
}

int DecimalsField(std::string_view text) {
  double v = 0.0;
  if (!SettingNumber(text, v) || std::fabs(v) > 1e6) return 0;
  return static_cast<int>(std::trunc(v));
}

void EstimateReadings::Read(std::string_view text, const NcContext& context, ReaderOptions options,
                            int decimalsAxis, int decimalsFeed, MotionRecordSink& sink,
                            const std::function<bool()>& stopRequested, std::size_t workBytes) {
  GCodeReadRequest request;
  request.Text = text;
  request.Options = options;
  request.DecimalsAxis = decimalsAxis;
  request.DecimalsFeed = decimalsFeed;
  WorkBudget budget(workBytes, stopRequested);
  // The machine stops at a call that never returns: so does its time.
  budget.StopAtCallsThatNeverReturn();
  BudgetedSink budgeted(sink, budget);
  ++reads_;
  try {
    BuildMotionRecords(context, request, budgeted);
    workMessage_ = budget.Message();
  } catch (const std::bad_alloc&) {
    // The records walked so far stay counted: each was complete when it went in.
    workMessage_ = kRecordsOutOfMemoryText;
  }
}

EstimatePass RunEstimate(const ProgramScan& scan, std::string_view text, const NcContext& context,
                         const EstimateRequest& request, EstimateReadings& readings) {
  EstimateInput in;
  in.Lathe = !scan.Conversational && scan.Lathe;
  in.DiameterProgramming = in.Lathe && request.DiameterProgramming;
  if (scan.Conversational) {
    in.Reading = [&](MotionRecordSink& sink) {
      LineReportingSink reporting(sink, request.LineReached);
      ReadConversationalBudgeted(text, context, reporting);
    };
  } else {
    const ReaderOptions options = AnalysisReaderOptions(in.Lathe, request.DiameterProgramming);
    const int axis = DecimalsField(in.Lathe ? request.DAssLathe : request.DAss);
    const int feed = DecimalsField(in.Lathe ? request.DAssFRLathe : request.DAssFR);
    in.Reading = [&, options, axis, feed](MotionRecordSink& sink) {
      LineReportingSink reporting(sink, request.LineReached);
      readings.Read(text, context, options, axis, feed, reporting, request.StopRequested,
                    request.WorkBytes);
    };
  }
  ArcExtents extents;
  in.RecalcMode = request.RecalcMode;
  in.ToolChanges = scan.Tools.Count;
  // A conversational program's list already follows its reading, which
  // stops at the program's end; a G-code program's comes from its whole
  // text, so the walk counts the changes it runs. (An APT CL program is
  // read by its own reader, which sets no tool-change word.)
  if (!scan.Conversational && context.FileType() != FileTypeAptCl)
    in.CountToolChanges = scan.ToolChangesAreM6Blocks ? TimedToolChanges::M6Blocks
                                                      : TimedToolChanges::ChangeWordBlocks;
  in.Extents = &extents;
  in.Settings = request.Settings;
  in.MaxRPMOverridden = request.MaxRPMOverridden;
  in.MaxRPM = request.MaxRPM;
  in.Texts = request.Texts;
  in.DecimalSeparator = context.DecimalSeparator();

  EstimatePass pass;
  pass.Estimate = EstimateTime(in);
  pass.WorkMessage = scan.Conversational ? scan.WorkMessage : readings.WorkMessage();
  pass.Rows = scan.Rows;
  // X, Y and Z lead both letter sets, so the axis is the letter's index.
  for (MinMaxRow& row : pass.Rows) {
    const std::size_t axis = std::string_view("XYZ").find(row.Letter);
    if (axis == std::string_view::npos) continue;
    const LetterStat& s = scan.Stats[axis];
    if (extents.HasMin(static_cast<int>(axis)) && extents.Min[axis] < s.Min) {
      row.MinText = MinMaxValueText(extents.Min[axis], scan.DecimalPointMode);
      row.MinLine = extents.Line[2 * axis];
    }
    if (extents.HasMax(static_cast<int>(axis)) && extents.Max[axis] > s.Max) {
      row.MaxText = MinMaxValueText(extents.Max[axis], scan.DecimalPointMode);
      row.MaxLine = extents.Line[2 * axis + 1];
    }
  }
  return pass;
}

}  // namespace corvelle::analysis
