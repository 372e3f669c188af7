#pragma once
// The difference file (".dif") of an aligned compare: one line per row, each
// with a two-character prefix: "  " equal, "- " left only, "+ " right only,
// "< " and "> " on two lines for a changed pair. Single-byte text, every line
// ended by CR LF, no header.
#include <string>
#include <string_view>
#include <vector>

#include "editing/engines/compare_align.h"

namespace corvelle {

// The file's text. With differencesOnly, equal rows are dropped and an empty
// line follows every difference. An empty program line is written as one
// blank. A row whose line was left unmarked although the other side has no
// partner for it (a comment-only block while comments are ignored) is
// written as an equal line, so no line of either program is lost.
std::string BuildDifferenceText(const std::vector<AlignedRow>& rows,
                                const std::vector<std::string_view>& left,
                                const std::vector<std::string_view>& right, bool differencesOnly);

struct DifferenceFileResult {
  bool Written = false;
  std::string Error;  // why the file could not be written
};

// Writes the text to `path`, replacing an existing file only once the whole
// text is safely on disk (temporary file in the same folder, then renamed).
DifferenceFileResult WriteDifferenceFile(const std::string& path, std::string_view text);

// The name the save dialog proposes for a program shown as `programName`:
// the same folder and name with the extension ".dif" (Windows or POSIX
// separators). Returns the folder and the file name apart.
struct ProposedDifferenceName {
  std::string Folder;
  std::string FileName;
};
ProposedDifferenceName ProposeDifferenceFileName(std::string_view programName);

}  // namespace corvelle
