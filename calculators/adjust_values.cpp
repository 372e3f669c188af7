/*
 * Reads and writes the dialog's remembered values, decides when Start is enabled, and scans
 * program text for the feed and speed range using a caller's finder and ParseBlockWords. It builds
 * the argument sets for the transform and rotate engines and runs them, and it assembles report
 * sentences that come from the lookup's language table or fall back to English. No state is shared
 * between calls. A run's `changed` count is kept only when the engine's workfile replaced the
 * text.
 */
#include "calculators/adjust_values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "ncmodel/number_text.h"
#include "ncmodel/parse_block_words.h"
#include "platform/comma_text.h"

namespace corvelle {

// --- remembered values ----------------------------------------------------------
std::string StoredOrDefault(const std::optional<std::string>& stored, const char* fallback) {
  // An empty stored text counts as missing, so the fallback is used then too.
  return stored && !stored->empty() ? *stored : std::string(fallback);
}

std::vector<std::string> SplitStoredList(std::string_view text, std::size_t count) {
  // A part in quotes keeps its commas and blanks; an unquoted one runs to the
  // next comma, so that a list written before fields were quoted still reads.
  std::vector<std::string> items = platform::SplitCommaText(text, platform::CommaParts::RunToComma);
  // Short lists are padded with empty strings up to `count`; a longer list is returned whole,
  // never cut to `count`.
  if (items.size() < count) items.resize(count);
  return items;
}

std::string JoinStoredList(const std::vector<std::string>& items) {
  return platform::JoinCommaText(items);
}

// An optional sign, then at least one digit and nothing else. Empty text, a lone sign, any other
// character or a magnitude above INT_MAX gives 0. For example "-12" gives -12, "12a" gives 0, "+"
// gives 0, and "-2147483648" also gives 0 because the limit is checked on the magnitude.
int WholeNumberOr0(std::string_view text) {
  std::size_t p = 0;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  if (p == text.size()) return 0;
  long long value = 0;
  for (; p < text.size(); ++p) {
    if (!std::isdigit(static_cast<unsigned char>(text[p]))) return 0;
    value = value * 10 + (text[p] - '0');
    // Checking after every digit keeps `value` at most INT_MAX before the next multiply, so the
    // long long can never overflow.
    if (value > std::numeric_limits<int>::max()) return 0;
  }
  return static_cast<int>(negative ? -value : value);
}

// --- Start rules ------------------------------------------------------------------
bool TransformStartAllowed(const std::array<std::string, kTransformRows>& letters,
                           const std::array<std::string, kTransformRows>& amounts) {
  // Only whether the fields are empty is tested here; whether an amount converts is not checked.
  for (int k = 0; k < kTransformRows; ++k)
    if (!letters[k].empty() && !amounts[k].empty()) return true;
  return false;
}

bool RotateStartAllowed(const std::optional<double>& angle, bool xEmpty,
                        const std::optional<double>& x, bool yEmpty,
                        const std::optional<double>& y) {
  // An empty centre field is accepted as it stands; a non-empty one must have converted.
  return angle && (xEmpty || x) && (yEmpty || y);
}

bool FeedsStartAllowed(const std::optional<double>& percent, const std::optional<double>& minimum,
                       const std::optional<double>& maximum, bool rangeExists) {
  // Equal minimum and maximum are rejected as well as a reversed pair.
  return percent && minimum && maximum && *minimum < *maximum && rangeExists;
}

// --- the feed and speed range ----------------------------------------------------------
FeedSpeedRange::FeedSpeedRange()
    : feedMin(std::numeric_limits<double>::max()),
      feedMax(kRangeMaxStart),
      speedMin(std::numeric_limits<double>::max()),
      speedMax(kRangeMaxStart) {}

namespace {

// A line break as the editor counts it: LF, CR LF, or a CR alone.
bool EndsLineAt(std::string_view t, std::size_t p) {
  // p must be below t.size(). In a CR LF pair only the LF counts, so the pair ends one line; a CR
  // as the text's last byte counts as a break.
  return t[p] == '\n' || (t[p] == '\r' && (p + 1 >= t.size() || t[p + 1] != '\n'));
}

}  // namespace

// A kind is skipped when its letter is 0 or there is no finder, and it then keeps the start
// values: minimum at the largest double, maximum at kRangeMaxStart. Only a word below the current
// minimum or above the current maximum moves them. So a kind whose words are all 0 or negative
// never raises its maximum above kRangeMaxStart; `found` says whether any hit lay in range.
FeedSpeedRange ScanFeedSpeedRange(std::string_view text, int firstLine, int lastLine,
                                  const std::array<char, 2>& letters,
                                  const ChangeWordFinder& findChange, const NcContext& context) {
  FeedSpeedRange range;
  // Line numbers are only needed for a range: the whole text skips counting.
  const bool wholeText = firstLine < 0;
  // With firstLine 1 and lastLine INT_MAX, the line stays 1 and every hit falls inside the range
  // without any counting.
  if (wholeText) {
    firstLine = 1;
    lastLine = std::numeric_limits<int>::max();
  }
  ParsedBlockRecord words;
  for (int kind : {kAdjustFeedKind, kAdjustSpeedKind}) {
    // letters[0] belongs to the feed kind (1) and letters[1] to the speed kind (2); upper-casing
    // both sides makes the letter match case-blind.
    const char letter =
        static_cast<char>(std::toupper(static_cast<unsigned char>(letters[kind - 1])));
    if (letter == 0 || !findChange) continue;
    double& low = kind == kAdjustFeedKind ? range.feedMin : range.speedMin;
    double& high = kind == kAdjustFeedKind ? range.feedMax : range.speedMax;
    int line = 1;
    // `counted` is kept across hits, so the text up to the last hit is scanned for breaks only
    // once per kind.
    std::size_t counted = 0;  // line breaks before this offset are in `line`
    std::size_t from = 0;
    while (from < text.size()) {
      const std::size_t hit = findChange(text, from, kind);
      // Stop when nothing is left, and should a finder ever wrap, when a hit
      // does not lie after the last one.
      if (hit == std::string_view::npos || hit < from) break;
      if (!wholeText) {
        for (; counted < hit; ++counted)
          if (EndsLineAt(text, counted)) ++line;
      }
      // Hits come in increasing order, so once one lies past lastLine no later hit can be in
      // range.
      if (line > lastLine) break;
      std::size_t end = hit;
      while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
      if (line >= firstLine) {
        range.found |= kind == kAdjustFeedKind ? kFeedWordsFound : kSpeedWordsFound;
        // The hit is the line's first change word outside a comment: the
        // words before it hold none of the letter, so reading starts there.
        ParseBlockWords(text.substr(hit, end - hit), 0, context, words);
        // The word arrays are 1-based.
        for (int k = 1; k <= words.WordCount; ++k) {
          if (std::toupper(static_cast<unsigned char>(words.WordLetter[k])) != letter) continue;
          const double value = words.WordValue[k];
          if (value < low) low = value;
          if (value > high) high = value;
        }
      }
      // The rest of the line was read with it: go on after its break.
      if (end < text.size())
        end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
      from = end;
    }
  }
  return range;
}

// --- the engines' arguments -------------------------------------------------------------
AdjustLines AdjustLineRange(bool selectedOnly, int line1, int col1, int line2, int col2) {
  (void)col1;
  // The default AdjustLines is -1..-1, the whole text.
  if (!selectedOnly) return {};
  if (line1 > line2) std::swap(line1, line2);
  if (col2 == 1) --line2;
  return {line1, line2};
}

int TransformRowDecimals(int itemIndex, std::string_view amountText) {
  // A positive index maps to index - 11: index 1 gives -10, index 4 gives -7. Index 0 or below
  // counts the places of the amount text after trimming spaces only, not tabs.
  if (itemIndex >= 1) return itemIndex - 11;
  while (!amountText.empty() && amountText.front() == ' ') amountText.remove_prefix(1);
  while (!amountText.empty() && amountText.back() == ' ') amountText.remove_suffix(1);
  return DecimalPlacesOf(amountText);
}

double NormalizeRotateAngle(double degrees) {
  // NaN also fails this test and is returned unchanged, as are infinities and values at or below
  // -1e12. Positive values are never reduced below 360. Example: -725 becomes -5 after fmod and
  // then 355 after one turn is added.
  if (!(degrees > -1e12)) return degrees;  // no endless loop on absurd input
  // Whole turns first in one step: a pasted "-9e11" would otherwise add 360
  // some billions of times. Both ways are exact below 1e12, so the result is
  // the same (a multiple of 360 still gives +0).
  if (degrees < 0) degrees = std::fmod(degrees, 360.0) + 0.0;
  while (degrees < 0) degrees += 360.0;
  return degrees;
}

namespace {

// The shortest text that reads back as `value`.
std::string ShortestText(double value) {
  // std::to_chars without a format writes the shortest text that reads back exactly, for example
  // 125 as "125" and 0.1 as "0.1". std::to_string is used only if that fails.
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::to_string(value);
}

}  // namespace

// The scaled extremes are compared strictly, so a word that lands exactly on a limit does not ask.
// Example: F with percent 150, high 100 and maximum 125 gives 150 > 125 and "With 150 %, the F
// words up to F100 would all become F125, the maximum. Change them anyway?". When both limits are
// crossed, the two sentences are joined with a blank.
std::optional<std::string> FeedsClampQuestion(char letter, double percent, double minimum,
                                              double maximum, double low, double high) {
  const double factor = percent * 0.01;
  const std::string pct = ShortestText(percent) + " %";
  std::string cut;
  if (high * factor > maximum) {
    cut += "With " + pct + ", the " + letter + " words up to " + letter + ShortestText(high) +
           " would all become " + letter + ShortestText(maximum) + ", the maximum.";
  }
  if (low * factor < minimum) {
    if (!cut.empty()) cut += ' ';
    cut += "With " + pct + ", the " + letter + " words down to " + letter + ShortestText(low) +
           " would all become " + letter + ShortestText(minimum) + ", the minimum.";
  }
  if (cut.empty()) return std::nullopt;
  return cut + " Change them anyway?";
}

TransformArguments FeedsArguments(int fileType, char letter, double percent, double minimum,
                                  double maximum, AdjustLines lines) {
  // Only row 1 is filled, for example percent 80 becomes a multiplier of 0.8. Rows 2 and 3 keep
  // empty letters, so the engine has nothing to change there.
  TransformArguments args;
  args.fileType = fileType;
  args.letters = {std::string(1, letter), std::string(), std::string()};
  args.amounts = {percent * 0.01, 0.0, 0.0};
  args.ops = {TransformMultiply, 0, 0};
  args.decimalsAssumed = 0;
  args.firstLine = lines.first;
  args.lastLine = lines.last;
  args.decimals = {0, 0, 0};
  args.limits = {minimum, maximum};
  args.clamp = true;
  return args;
}

AdjustRunResult RunTransformArguments(WorkfileResult& result, std::string_view text,
                                      TransformArguments args, const NcContext& context,
                                      const CalculatorRun& run) {
  // The engine fills `changed` by reference and leftAlone and assumedRead through pointers.
  AdjustRunResult done;
  WriteTransformWorkfile(result, args.fileType, text, args.letters, args.amounts, args.ops,
                         args.decimalsAssumed, args.firstLine, args.lastLine, done.changed,
                         args.decimals, args.limits, args.clamp, context, run, &done.leftAlone,
                         &done.assumedRead);
  done.loaded = result.Replaced();
  // A count is never reported for text that did not replace the document.
  if (!done.loaded) done.changed = 0;
  return done;
}

AdjustRunResult RunRotateArguments(WorkfileResult& result, std::string_view text,
                                   const RotateArguments& args, const NcContext& context,
                                   const CalculatorRun& run) {
  AdjustRunResult done;
  WriteRotateWorkfile(result, args.fileType, text, args.angle, args.centre, args.firstLine,
                      args.lastLine, done.changed, done.planeSeen, args.decimalsAssumed,
                      args.decimalsOut, args.options, context, run, &done.leftAlone,
                      &done.assumedRead);
  // As with the transform run, planeSeen is also filled by the engine; `changed` is cleared when
  // nothing was loaded.
  done.loaded = result.Replaced();
  if (!done.loaded) done.changed = 0;
  return done;
}

// --- report texts ------------------------------------------------------------------------
namespace {

struct Piece {
  int number;
  const char* english;
};

// The first text of a group decides whether the whole group is translated.
std::string Group(std::initializer_list<Piece> pieces, const AdjustTextLookup& lookup) {
  // Only the first number decides. A later number missing from the table falls back to its own
  // English piece, and an empty lookup gives English throughout. `pieces` must not be empty, since
  // its first element is read.
  const bool translated = lookup && lookup(pieces.begin()->number).has_value();
  std::string out;
  for (const Piece& p : pieces) {
    std::optional<std::string> t = translated ? lookup(p.number) : std::nullopt;
    out += t ? *t : std::string(p.english);
  }
  return out;
}

std::string One(int number, const char* english, const AdjustTextLookup& lookup) {
  return Group({{number, english}}, lookup);
}

}  // namespace

// Zero or negative gives empty text; 1 gives " 1 block with ... was left alone.", and 2 or more
// use "blocks" and "were".
std::string LeftAloneNote(int leftAlone) {
  if (leftAlone <= 0) return std::string();
  return ' ' + std::to_string(leftAlone) + (leftAlone == 1 ? " block with" : " blocks with") +
         " a machine position or offset data (G53, G10, G28, G30) " +
         (leftAlone == 1 ? "was" : "were") + " left alone.";
}

// The example keeps the digits "10" and places them by the assumed decimals: 2 gives "0.10", 3
// gives "0.010".
std::string AssumedDecimalsNote(int count, int decimalsAssumed) {
  if (count <= 0) return std::string();
  // "X10" read as 10 with none, as 0.001 with 4: the user is told which.
  const std::string example = decimalsAssumed <= 0 ? std::string("10")
                              : decimalsAssumed == 1
                                  ? std::string("1.0")
                                  : "0." + std::string(decimalsAssumed - 2, '0') + "10";
  return ' ' + std::to_string(count) +
         (count == 1 ? " number without a decimal point was"
                     : " numbers without a decimal point were") +
         " read with " + std::to_string(decimalsAssumed) +
         (decimalsAssumed == 1 ? " decimal" : " decimals") + " assumed (X10 as X" + example + ").";
}

std::string FeedsReport(int count, char letter, const AdjustTextLookup& lookup, int leftAlone) {
  // A non-zero count reads, for example, "12" then a blank, then "F", then the text of number 693,
  // whose English form begins with a blank.
  if (count == 0) return One(70, kNoChangesText, lookup) + LeftAloneNote(leftAlone);
  return std::to_string(count) + ' ' + letter + One(693, " words were changed.", lookup) +
         LeftAloneNote(leftAlone);
}

std::string TransformReport(int count, const AdjustTextLookup& lookup, int leftAlone) {
  if (count == 0) return One(70, kNoChangesText, lookup) + LeftAloneNote(leftAlone);
  // Texts 66 to 69 form one paragraph; whether it is translated is decided by number 66 alone.
  return std::to_string(count) +
         Group({{66,
                 " coordinates were changed. Please consider possible changes needed to other "
                 "words"},
                {67,
                 " as a result. For example, I and J in G2/G3 commands may need changing if "
                 "X and Y"},
                {68,
                 " are changed. In some cases, X may be used for several purposes, such as "
                 "in dwell"},
                {69, "  (Often G4) commands. These may have been changed unintentionally."}},
               lookup) +
         LeftAloneNote(leftAlone);
}

std::string RotateReport(int count, bool planeSeen, const AdjustTextLookup& lookup, int leftAlone) {
  if (count == 0) return One(70, kNoChangesText, lookup) + LeftAloneNote(leftAlone);
  // Number 678 decides once for the whole report. When it is missing, `group` is empty, so the
  // plane sentences 682 and 683 stay in English too and the report never mixes languages.
  const bool translated = lookup && lookup(678).has_value();
  const AdjustTextLookup group = translated ? lookup : AdjustTextLookup();
  std::string out =
      std::to_string(count) + Group({{678, " coordinates were changed. Review the changes"},
                                     {679, " carefully, especially transitions into and out of"},
                                     {680, " the rotated code. Most angles for rotary axes, if"},
                                     {681, " present, will not be correct."}},
                                    group);
  if (planeSeen) {
    std::optional<std::string> a = group ? group(682) : std::nullopt;
    std::optional<std::string> b = group ? group(683) : std::nullopt;
    out += a ? *a : std::string(" IMPORTANT: G18 or G19 commands were encountered. ");
    out += b ? *b : std::string("Arcs in the non-XY planes will be incorrect.");
  }
  return out + LeftAloneNote(leftAlone);
}

std::string PlaneWarning(const AdjustTextLookup& lookup) {
  // Number 678 decides here as well, not 682, so this box follows the same language choice as the
  // rotate report. Unlike the report's sentence, it has no leading blank.
  const bool translated = lookup && lookup(678).has_value();
  std::optional<std::string> a = translated ? lookup(682) : std::nullopt;
  std::optional<std::string> b = translated ? lookup(683) : std::nullopt;
  return (a ? *a : std::string("IMPORTANT: G18 or G19 commands were encountered. ")) +
         (b ? *b : std::string("Arcs in the non-XY planes will be incorrect."));
}

}  // namespace corvelle
