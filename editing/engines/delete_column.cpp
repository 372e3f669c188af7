/*
 * Deletes a column range from each line in a line range and copies everything else, every line
 * ending included, to the output as it stands.
 */
#include "editing/engines/delete_column.h"

#include <algorithm>

namespace corvelle {

void DeleteColumns(std::string_view text, const DeleteColumnOptions& options, std::string& out,
                   const ProgressCallback& progress) {
  int start = std::max(options.startColumn, 0);
  int last = options.endColumn > 0 ? options.endColumn : start;
  if (last < start) std::swap(start, last);
  // Example: columns 3 to 5 give from 2 and width 3, removing indexes 2..4; a line of 3 characters
  // keeps only its first two.
  const std::size_t from = start > 0 ? static_cast<std::size_t>(start - 1) : 0;
  const std::size_t width = static_cast<std::size_t>(last - start + 1);

  out.reserve(out.size() + text.size());
  ProgressReporter reporter(progress, text.size());
  int number = 0;
  ForEachLine(text, [&](const TextLine& line) {
    ++number;
    const std::string_view content = line.content;
    if (start > 0 && number >= options.lines.first && number <= options.lines.last &&
        from < content.size()) {
      out.append(content.substr(0, from));
      if (from + width < content.size()) out.append(content.substr(from + width));
    } else {
      out.append(content);
    }
    out.append(line.ending);
    // Progress is the text offset of the end of this line's content.
    reporter.Update(line.offset + content.size());
    return true;
  });
}

}  // namespace corvelle
