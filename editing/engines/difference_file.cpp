/*
 * Renders aligned compare rows as prefixed difference lines, writes that text through a temporary
 * file and a rename, and proposes a file name beside the program. Rows hold 0-based line indexes,
 * negative for no line.
 */
#include "editing/engines/difference_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace corvelle {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A negative or out-of-range index, as on a row side with no line, reads as an empty line.
std::string_view RowText(const std::vector<std::string_view>& lines, int line) {
  if (line < 0 || static_cast<std::size_t>(line) >= lines.size()) return {};
  return lines[static_cast<std::size_t>(line)];
}

class DifferenceWriter {
 public:
  explicit DifferenceWriter(bool differencesOnly) : differencesOnly_(differencesOnly) {}

  void Equal(std::string_view text) { Line("  ", text); }
  void LeftOnly(std::string_view text) { Line("- ", text); }
  void RightOnly(std::string_view text) { Line("+ ", text); }
  void Changed(std::string_view left, std::string_view right) {
    // The "< " line gets no separating empty line, so with differencesOnly the separator follows
    // the "> " line and the pair stays together.
    Line("< ", left, false);
    Line("> ", right);
  }

  std::string Take() { return std::move(out_); }

 private:
  // An empty line counts as one blank; the empty line that separates
  // differences follows a whole difference, never a "< " line.
  void Line(std::string_view prefix, std::string_view text, bool endsDifference = true) {
    if (differencesOnly_ && prefix[0] == ' ') return;
    out_ += prefix;
    if (text.empty())
      out_ += ' ';
    else
      out_ += text;
    out_ += kLineEnd;
    if (differencesOnly_ && endsDifference) out_ += kLineEnd;
  }

  bool differencesOnly_;
  std::string out_;
};

std::string ErrorText(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

}  // namespace

std::string BuildDifferenceText(const std::vector<AlignedRow>& rows,
                                const std::vector<std::string_view>& left,
                                const std::vector<std::string_view>& right, bool differencesOnly) {
  DifferenceWriter w(differencesOnly);
  for (const AlignedRow& row : rows) {
    const bool hasLeft = row.Left >= 0;
    const bool hasRight = row.Right >= 0;
    const std::string_view l = RowText(left, row.Left);
    const std::string_view r = RowText(right, row.Right);
    if (hasLeft && hasRight && row.LeftMarked && row.RightMarked) {
      w.Changed(l, r);
      continue;
    }
    if (hasLeft) {
      if (row.LeftMarked)
        w.LeftOnly(l);
      else
        w.Equal(l);
    }
    // An unmarked right line is written only when no unmarked left line was written for this row,
    // so an equal pair appears once and a right line facing padding or a marked left line is not
    // lost.
    if (hasRight) {
      if (row.RightMarked)
        w.RightOnly(r);
      else if (!hasLeft || row.LeftMarked)
        w.Equal(r);  // an unmarked line facing padding or another program's difference
    }
  }
  return w.Take();
}

DifferenceFileResult WriteDifferenceFile(const std::string& path, std::string_view text) {
  DifferenceFileResult result;
  if (path.empty()) {
    result.Error = "No file name given";
    return result;
  }
  // The temporary file sits beside the target so the final rename stays within one folder; mkstemp
  // fills in the six X's.
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    result.Error = ErrorText("Cannot create the file", errno);
    return result;
  }
  // mkstemp creates the file for its owner only; a difference file is an
  // ordinary document.
  const mode_t mask = umask(0);
  // umask(0) above only reads the mask; this puts it back, and the file gets the mode an ordinary
  // create would give.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  const char* p = text.data();
  std::size_t left = text.size();
  int error = 0;
  // Loops until every byte is written, since write may take only part; an interrupted call is
  // retried.
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // fsync before close and rename puts the text on disk before an existing file is replaced.
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  // On any failure the temporary file is removed and a file already at path is left untouched.
  if (error != 0) {
    unlink(temp.c_str());
    result.Error = ErrorText("Cannot write the file", error);
    return result;
  }
  result.Written = true;
  return result;
}

ProposedDifferenceName ProposeDifferenceFileName(std::string_view programName) {
  ProposedDifferenceName proposed;
  const std::size_t slash = programName.find_last_of("\\/");
  std::string_view name = programName;
  if (slash != std::string_view::npos) {
    proposed.Folder = std::string(programName.substr(0, slash + 1));
    name = programName.substr(slash + 1);
  }
  const std::size_t dot = name.rfind('.');
  // dot > 0 keeps a name that only begins with a dot whole, so ".nc" gives ".nc.dif";
  // "C:\progs\part.nc" gives folder "C:\progs\" and "part.dif".
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  proposed.FileName = std::string(name) + ".dif";
  return proposed;
}

}  // namespace corvelle
