#pragma once
// Line-by-line alignment of two NC programs for the compare window.
//
// The walk pairs equal lines, looks ahead in the right program to
// resynchronise after inserted or deleted lines, and then lines both programs
// up row for row: lines without a partner are marked, and padding rows are
// put opposite lines that the other program lacks. The result is a list of
// rows, each naming the line (or padding) shown on either side, so the
// window, the difference file and the tests read the same alignment.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "editing/engines/compare_blocks.h"

namespace corvelle {

enum class CompareOutcome {
  Identical,  // every line found its partner: nothing to mark
  Different,  // differences were found and marked
  NoMatch,    // not a single line matched at the walk's position: unrelated programs
  Cancelled,  // the progress callback asked to stop; no rows
};

// One row of the aligned panes. A side is a 0-based line of its program, or
// -1 for a padding row. Marked rows are the differences; a padding row of the
// left side is always marked, so every row aligned as a difference carries a
// mark on the left (the Find buttons search the left side only).
struct AlignedRow {
  int Left = -1;
  int Right = -1;
  bool LeftMarked = false;
  bool RightMarked = false;

  friend bool operator==(const AlignedRow&, const AlignedRow&) = default;
};

struct AlignSettings {
  int Mode = CompareNumeric;  // CompareMode
  double Tolerance = 0.0;     // numeric mode only
  int ResyncWindow = 5;       // right lines the walk may look ahead
  int Options = 0;            // CompareOption bits
  CompareContext Context;
};

// Called now and then with the progress (0..100); returning false cancels.
using CompareProgress = std::function<bool(int percent)>;

struct AlignResult {
  CompareOutcome Outcome = CompareOutcome::Identical;
  // Both sides as rows; empty when cancelled. For NoMatch the two programs
  // stand unmarked as they are.
  std::vector<AlignedRow> Rows;
};

AlignResult AlignLines(const std::vector<std::string_view>& left,
                       const std::vector<std::string_view>& right, const AlignSettings& settings,
                       const CompareProgress& progress = {});

// The lines of a program text: CR LF, LF and CR each end a line; a line end
// at the very end starts no further line, and an empty text has no lines.
std::vector<std::string_view> SplitProgramLines(std::string_view text);

// The first row after `from` (or from row 0 when `from` is negative) whose
// left side is marked; -1 when there is none.
int NextMarkedRow(const std::vector<AlignedRow>& rows, int from);
// The last row before `from` whose left side is marked; -1 when there is none.
int PreviousMarkedRow(const std::vector<AlignedRow>& rows, int from);

}  // namespace corvelle
