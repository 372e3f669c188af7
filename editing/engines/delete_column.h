#pragma once
// Delete by Column: removes a range of character columns from every line of
// the text, or from a range of lines. Every character, TAB included, is one
// column; lines end at CR.
#include <string>
#include <string_view>

#include "editing/engines/text_lines.h"
#include "editing/engines/workfile.h"

namespace corvelle {

struct DeleteColumnOptions {
  int startColumn = 1;  // 1-based; 0 deletes nothing
  int endColumn = 0;    // 0: the start column only; either order is fine
  LineRange lines;      // the lines to change (all lines by default)
};

// Appends to `out` the text with columns start..end deleted from the lines of
// `options.lines`: nothing from a line shorter than the start column, and only
// up to its end from a line shorter than the end column. Line breaks and every
// other line stay as they were; the text gains no final line break.
void DeleteColumns(std::string_view text, const DeleteColumnOptions& options, std::string& out,
                   const ProgressCallback& progress = ProgressCallback());

}  // namespace corvelle
