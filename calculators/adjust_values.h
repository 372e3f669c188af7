#pragma once
// The Adjust dialog's rules without the window: the values it remembers and
// their stored form, the rules that enable Start, the feed and speed range
// of a program, the arguments each page hands its engine, and the report
// texts.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/rotate.h"
#include "calculators/transform.h"
#include "ncmodel/nc_context.h"

namespace corvelle {

// --- remembered values ----------------------------------------------------------
// Names of the stored values and their defaults when missing or empty.
inline constexpr const char* kAdjustFandsName = "AdjustFands";
inline constexpr const char* kAdjustTrans1Name = "AdjustTrans1";
inline constexpr const char* kAdjustTrans2Name = "AdjustTrans2";
inline constexpr const char* kAdjustRotate1Name = "AdjustRotate1";
inline constexpr const char* kAdjustRotate2Name = "AdjustRotate2";
inline constexpr const char* kAdjustFandsDefault = "1,99,125";
inline constexpr const char* kAdjustTrans1Default = ",,,,,,0";
inline constexpr const char* kAdjustTrans2Default = "0,0,0,0,0,0";
inline constexpr const char* kAdjustRotate1Default = "0,4";
// Bit 0 of AdjustRotate2: I and J are not modal.
inline constexpr int kAdjustIJNotModalBit = 0x1;

// The values as they stand in the settings; nullopt: missing or unreadable.
struct AdjustStoredValues {
  std::optional<std::string> fands, trans1, trans2, rotate1;
  std::optional<int> rotate2;
};

// The stored text of a value, its default when missing or empty.
std::string StoredOrDefault(const std::optional<std::string>& stored, const char* fallback);

// Items of a stored list split at commas, padded with empty items to `count`;
// an item holding a comma, a blank or a quote is stored in double quotes, so
// that every field reads back into its own box.
std::vector<std::string> SplitStoredList(std::string_view text, std::size_t count);
std::string JoinStoredList(const std::vector<std::string>& items);

// A whole decimal number (an optional sign and digits), else 0.
int WholeNumberOr0(std::string_view text);

// What the dialog keeps for the rest of the program's run.
struct AdjustSession {
  bool valid = false;
  std::array<std::string, kTransformRows> letters;
  std::array<std::string, kTransformRows> opIndexes;  // item indexes as decimal texts
  std::array<std::string, kTransformRows> amounts;
  std::string decimalsAssumed, rotateDecimalsAssumed, rotateDecimalsOut;
};

// --- Start rules ------------------------------------------------------------------
// Transform: some row has both letters and an amount.
bool TransformStartAllowed(const std::array<std::string, kTransformRows>& letters,
                           const std::array<std::string, kTransformRows>& amounts);
// Rotate XY: the angle converts, and each centre field converts or is empty.
// nullopt: the field's text does not convert.
bool RotateStartAllowed(const std::optional<double>& angle, bool xEmpty,
                        const std::optional<double>& x, bool yEmpty,
                        const std::optional<double>& y);
// Feeds & Speeds: all three fields convert, the minimum is below the
// maximum, and the program has words of the kind shown.
bool FeedsStartAllowed(const std::optional<double>& percent, const std::optional<double>& minimum,
                       const std::optional<double>& maximum, bool rangeExists);

// --- the feed and speed range ----------------------------------------------------------
inline constexpr int kAdjustFeedKind = 1;
inline constexpr int kAdjustSpeedKind = 2;
inline constexpr int kFeedWordsFound = 0x1;
inline constexpr int kSpeedWordsFound = 0x2;
// The start of the maximum: the smallest positive normal double.
inline constexpr double kRangeMaxStart = 2.2250738585072014e-308;

struct FeedSpeedRange {
  int found = 0;  // kFeedWordsFound | kSpeedWordsFound
  double feedMin, feedMax, speedMin, speedMax;
  FeedSpeedRange();
  bool Has(int kind) const {
    return (found & (kind == kAdjustFeedKind ? kFeedWordsFound : kSpeedWordsFound)) != 0;
  }
};

// The next change word of `kind` at or after byte `from` of `text` (no wrap):
// the byte offset of the hit, or npos.
using ChangeWordFinder =
    std::function<std::size_t(std::string_view text, std::size_t from, int kind)>;

// Every change block of the feed and of the speed kind within lines
// first..last (1-based; first -1: every line): each word of the block whose
// letter is the kind's letter widens that kind's range. One pass per kind,
// forwards only, so a block with two such words is read once.
FeedSpeedRange ScanFeedSpeedRange(std::string_view text, int firstLine, int lastLine,
                                  const std::array<char, 2>& letters,
                                  const ChangeWordFinder& findChange, const NcContext& context);

// --- the engines' arguments -------------------------------------------------------------
struct AdjustLines {
  int first = -1;  // -1: the whole text
  int last = -1;
};
// The lines of a selection (line1, col1)-(line2, col2), 1-based: the lines
// exchanged when reversed (not the columns); a selection ending in column 1
// does not hold its last line. Without `selectedOnly`: the whole text.
AdjustLines AdjustLineRange(bool selectedOnly, int line1, int col1, int line2, int col2);

// Decimals of a transform row from the item index of its list: "Auto" (0)
// takes the places of the amount text, items "0".."7" ask for exactly that
// many (as negative values the engine reads).
int TransformRowDecimals(int itemIndex, std::string_view amountText);
// The angle raised by full turns while below 0.
double NormalizeRotateAngle(double degrees);

struct TransformArguments {
  int fileType = 0;
  std::array<std::string, kTransformRows> letters;
  std::array<double, kTransformRows> amounts{};
  std::array<int, kTransformRows> ops{};
  int decimalsAssumed = 0;
  int firstLine = -1, lastLine = -1;
  std::array<int, kTransformRows> decimals{};
  std::array<double, 2> limits{};
  bool clamp = false;
};

struct RotateArguments {
  int fileType = 0;
  double angle = 0.0;
  std::array<double, 2> centre{};
  int firstLine = -1, lastLine = -1;
  int decimalsAssumed = 0;
  int decimalsOut = 0;
  int options = 0;
};

// Feeds & Speeds clamps the scaled words into [minimum, maximum]. When the
// program's range of the kind (`low`..`high`, before scaling) would be cut by
// a limit, the question to ask before changing anything: clamping every feed
// to a maximum typed for another unit or machine ruins the program without a
// word. nullopt: every scaled word lies within the limits.
std::optional<std::string> FeedsClampQuestion(char letter, double percent, double minimum,
                                              double maximum, double low, double high);

// The Feeds & Speeds page: row 1 multiplies the kind's letter by percent/100
// and clamps into the limits.
TransformArguments FeedsArguments(int fileType, char letter, double percent, double minimum,
                                  double maximum, AdjustLines lines);

// What an engine run did to the document.
struct AdjustRunResult {
  bool loaded = false;  // the workfile's text is now the document's
  int changed = 0;
  int planeSeen = 0;          // rotate: G18 or G19 met
  int leftAlone = 0;          // blocks with G53, G10, G28 or G30 copied unchanged
  int assumedRead = 0;        // words without a decimal point, read with the assumed decimals
  bool memoryFailed = false;  // no memory for the text: the dialog closes
};

// Runs the engines with the arguments (the workfile's notice is left to the caller).
AdjustRunResult RunTransformArguments(WorkfileResult& result, std::string_view text,
                                      TransformArguments args, const NcContext& context,
                                      const CalculatorRun& run);
AdjustRunResult RunRotateArguments(WorkfileResult& result, std::string_view text,
                                   const RotateArguments& args, const NcContext& context,
                                   const CalculatorRun& run);

// --- report texts ------------------------------------------------------------------------
// A numbered text from the language table, nullopt when it has none.
using AdjustTextLookup = std::function<std::optional<std::string>(int number)>;

inline constexpr const char* kNoChangesText = "No changes were made.";
inline constexpr const char* kPlaneWarningBox =
    "IMPORTANT: G18 or G19 commands were encountered. Arcs in the non-XY planes will be "
    "incorrect.";

// `leftAlone`: blocks with machine positions or offset data that the engine
// copied unchanged; the report says so after the count.
std::string FeedsReport(int count, char letter, const AdjustTextLookup& lookup, int leftAlone = 0);
std::string TransformReport(int count, const AdjustTextLookup& lookup, int leftAlone = 0);
std::string RotateReport(int count, bool planeSeen, const AdjustTextLookup& lookup,
                         int leftAlone = 0);
// The sentence about those blocks (empty for none), with a leading blank.
std::string LeftAloneNote(int leftAlone);
// The sentence saying how `count` numbers written without a decimal point
// were read (empty for none), with a leading blank.
std::string AssumedDecimalsNote(int count, int decimalsAssumed);
// The error box after a rotation that met G18 or G19.
std::string PlaneWarning(const AdjustTextLookup& lookup);

}  // namespace corvelle
