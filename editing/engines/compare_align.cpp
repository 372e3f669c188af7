/*
 * Aligns two programs line by line for the compare window. Each side's lines become CompareKeys,
 * so equality honours the mode, tolerance and options; Walk then records, per side, entries that
 * are either padding rows to put before a 1-based line or a mark on a line without partner.
 * MergePadding and PairFacingPadding tidy those entries, BuildPane expands each side into rows,
 * and ZipPanes sets the two sides next to each other. Cancellation is only checked inside Walk.
 */
#include "editing/engines/compare_align.h"

#include <algorithm>

#include "editing/engines/compare_pairing.h"
#include "ncmodel/nc_word_tests.h"

namespace corvelle {

namespace {

using Entry = AlignEntry;

// Entry counts below zero mark a line as lacking a partner; counts of 1 or more are padding rows
// placed before the line.
constexpr int kLeftOnly = -1;
constexpr int kRightOnly = -2;

// How often the walk reports when the bar does not move, so a cancel request
// is seen soon even on long programs.
constexpr int kProgressPollLines = 1024;

// The walk over both programs; fills the entries and tells whether any line
// was matched at the walk position. False when cancelled.
bool Walk(const CompareKeys& left, const CompareKeys& right, const AlignSettings& settings,
          const CompareProgress& progress, std::vector<Entry>& le, std::vector<Entry>& re,
          bool& directMatch) {
  const int L = static_cast<int>(left.size());
  const int R = static_cast<int>(right.size());
  const double tolerance = settings.Mode == CompareNumeric ? settings.Tolerance : 0.0;
  auto equal = [&](int k, int r) {  // 1-based lines
    return CompareKeys::Equal(left, static_cast<std::size_t>(k - 1), right,
                              static_cast<std::size_t>(r - 1), tolerance);
  };
  int window = settings.ResyncWindow;
  int k = 1;
  int r = 1;
  directMatch = false;
  int bar = 0;
  // Each 5% of the left lines moves the bar by 4, so the walk reaches about 80 and AlignLines
  // reports 100 at the end; below 20 left lines the step is 0 and only the polls report.
  const int step = static_cast<int>(L * 0.05);
  int countdown = step;
  int sincePoll = kProgressPollLines;
  if (progress && !progress(0)) return false;
  // Every pass uses up one left line (k always advances), so at most L passes are made; r can jump
  // ahead on a resync.
  for (int pass = 0; pass < L; ++pass) {
    if (progress && --sincePoll <= 0) {
      sincePoll = kProgressPollLines;
      if (!progress(bar)) return false;
    }
    // Once the right program runs out, the remaining left lines are marked after the loop.
    if (r > R) break;
    bool leftOnly = false;
    if (equal(k, r)) {
      directMatch = true;
    } else {
      // The look-ahead never reaches the last right line.
      window = std::min(window, R - r - 1);
      int resync = 0;
      for (int m = r + 1; m <= r + window; ++m) {
        if (!equal(k, m)) continue;
        // A candidate is taken only when the next pair of lines matches as well, except when k is
        // the last left line, so one chance match cannot pull the alignment off.
        if (m < R && k < L && !equal(k + 1, m + 1)) continue;
        resync = m;
        break;
      }
      if (resync != 0) {
        for (int x = r; x < resync; ++x) re.push_back({x, kRightOnly});
        le.push_back({k, resync - r});
        r = resync;
      } else {
        // Without a resync the left line is marked and one padding row goes before right line r,
        // opposite it; r stays put for the next left line.
        le.push_back({k, kLeftOnly});
        re.push_back({r, 1});
        leftOnly = true;  // the same right line meets the next left line
      }
    }
    ++k;
    if (!leftOnly) ++r;
    if (--countdown == 0) {
      bar += 4;
      countdown = step;
      if (progress) {
        sincePoll = kProgressPollLines;
        if (!progress(bar)) return false;
      }
    }
  }
  for (int x = r; x <= R; ++x) re.push_back({x, kRightOnly});
  for (int x = k; x <= L; ++x) le.push_back({x, kLeftOnly});
  return true;
}

// Neighbouring padding entries of one line become one.
void MergePadding(std::vector<Entry>& entries) {
  // A run of neighbouring padding entries for one line ends with the last one holding the sum and
  // the others at 0, which BuildPane ignores.
  for (std::size_t i = 1; i < entries.size(); ++i) {
    Entry& a = entries[i - 1];
    Entry& b = entries[i];
    if (a.Line == b.Line && a.Count >= 1 && b.Count >= 1) {
      b.Count += a.Count;
      a.Count = 0;
    }
  }
}

struct PaneRow {
  int Line;  // 0-based, -1 padding
  bool Marked;
};

// One side after the entries are applied: padding rows before their lines,
// marks on lines without partner (comment-only lines exempt where the
// comparison ignores comments).
std::vector<PaneRow> BuildPane(const std::vector<std::string_view>& lines,
                               const std::vector<Entry>& entries, bool paddingMarked,
                               const AlignSettings& settings) {
  const int n = static_cast<int>(lines.size());
  // Indexed by 1-based line; slot 0 stays unused.
  std::vector<int> padding(static_cast<std::size_t>(n) + 1, 0);
  std::vector<char> marked(static_cast<std::size_t>(n) + 1, 0);
  for (const Entry& e : entries) {
    if (e.Line < 1 || e.Line > n) continue;
    if (e.Count >= 1)
      padding[static_cast<std::size_t>(e.Line)] += e.Count;
    else if (e.Count < 0)
      marked[static_cast<std::size_t>(e.Line)] = 1;
  }
  const bool exemptComments =
      settings.Mode == CompareNumeric || (settings.Options & CompareIgnoreComments) != 0;
  const int kind =
      (settings.Options & CompareBothConversational) ? FileTypeConversational : FileTypeGCode;
  std::vector<PaneRow> pane;
  pane.reserve(static_cast<std::size_t>(n) + entries.size());
  for (int line = 1; line <= n; ++line) {
    for (int p = 0; p < padding[static_cast<std::size_t>(line)]; ++p)
      pane.push_back({-1, paddingMarked});
    bool mark = marked[static_cast<std::size_t>(line)] != 0;
    // Where comments are ignored, a line holding only a comment is not marked, since it has
    // nothing left to differ in.
    if (mark && exemptComments &&
        IsCommentOnlyBlock(lines[static_cast<std::size_t>(line - 1)], kind, " "))
      mark = false;
    pane.push_back({line - 1, mark});
  }
  return pane;
}

// Rows of two panes; the shorter one is padded at its end, left padding
// marked like the walk's own, so lines of the longer program at the end still
// read as lines without partner.
std::vector<AlignedRow> ZipPanes(const std::vector<PaneRow>& left,
                                 const std::vector<PaneRow>& right) {
  const std::size_t n = std::max(left.size(), right.size());
  std::vector<AlignedRow> rows(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (i < left.size()) {
      rows[i].Left = left[i].Line;
      rows[i].LeftMarked = left[i].Marked;
    } else {
      // Padding added at the end of the left side is marked, while the right side's end padding is
      // left unmarked.
      rows[i].LeftMarked = true;
    }
    if (i < right.size()) {
      rows[i].Right = right[i].Line;
      rows[i].RightMarked = right[i].Marked;
    }
  }
  return rows;
}

std::vector<PaneRow> PlainPane(std::size_t n) {
  std::vector<PaneRow> pane(n);
  for (std::size_t i = 0; i < n; ++i) pane[i] = {static_cast<int>(i), false};
  return pane;
}

}  // namespace

AlignResult AlignLines(const std::vector<std::string_view>& left,
                       const std::vector<std::string_view>& right, const AlignSettings& settings,
                       const CompareProgress& progress) {
  AlignResult result;
  CompareKeys leftKeys(settings.Mode, settings.Options, settings.Context);
  CompareKeys rightKeys(settings.Mode, settings.Options, settings.Context);
  for (std::string_view line : left) leftKeys.Add(line);
  for (std::string_view line : right) rightKeys.Add(line);

  std::vector<Entry> le;
  std::vector<Entry> re;
  bool directMatch = false;
  // A cancel wins over every other outcome, even for two empty programs.
  if (!Walk(leftKeys, rightKeys, settings, progress, le, re, directMatch)) {
    result.Outcome = CompareOutcome::Cancelled;
    return result;
  }
  if (left.empty() && right.empty()) {
    result.Outcome = CompareOutcome::Identical;
    return result;
  }
  // Only matches at the walk position count; resync matches alone still give NoMatch, shown as the
  // two programs side by side with no marks.
  if (!directMatch) {
    result.Outcome = CompareOutcome::NoMatch;
    result.Rows = ZipPanes(PlainPane(left.size()), PlainPane(right.size()));
    for (AlignedRow& row : result.Rows) row.LeftMarked = false;
    return result;
  }
  // No entries at all means both programs had as many lines and every pair matched in place.
  if (le.empty() && re.empty()) {
    result.Outcome = CompareOutcome::Identical;
    result.Rows = ZipPanes(PlainPane(left.size()), PlainPane(right.size()));
    return result;
  }
  MergePadding(le);
  MergePadding(re);
  // Padding is paired across the sides only after each side's own padding has been merged.
  PairFacingPadding(le, re);
  result.Outcome = CompareOutcome::Different;
  result.Rows =
      ZipPanes(BuildPane(left, le, true, settings), BuildPane(right, re, false, settings));
  if (progress) progress(100);
  return result;
}

std::vector<std::string_view> SplitProgramLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF counts as one break, so it ends one line rather than two.
    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last break is a line of its own; a break at the very end adds none.
  if (start < n) lines.push_back(text.substr(start));
  return lines;
}

int NextMarkedRow(const std::vector<AlignedRow>& rows, int from) {
  // A negative `from` starts the search at row 0: from = -5 searches from row 0.
  for (int i = std::max(from + 1, 0); i < static_cast<int>(rows.size()); ++i)
    if (rows[static_cast<std::size_t>(i)].LeftMarked) return i;
  return -1;
}

int PreviousMarkedRow(const std::vector<AlignedRow>& rows, int from) {
  // A `from` past the end starts the search from the last row.
  for (int i = std::min(from, static_cast<int>(rows.size())) - 1; i >= 0; --i)
    if (rows[static_cast<std::size_t>(i)].LeftMarked) return i;
  return -1;
}

}  // namespace corvelle
