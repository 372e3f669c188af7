#include "editing/engines/workfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "editing/engines/text_lines.h"

namespace corvelle {

namespace {

std::string TemporaryFolder(const std::string& requested) {
  if (!requested.empty()) return requested;
  std::error_code ec;
  const auto folder = std::filesystem::temp_directory_path(ec);
  return ec ? std::string("/tmp") : folder.string();
}

// A private, randomly named file in `folder`, already unlinked; -1 when it
// cannot be created.
int CreateWorkfile(const std::string& folder) {
  std::string name = folder;
  if (name.empty() || name.back() != '/') name += '/';
  name += "edtXXXXXX";
  std::vector<char> path(name.begin(), name.end());
  path.push_back('\0');
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  ::unlink(path.data());
  return fd;
}

bool WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads `size` bytes from the start of the file; false when fewer come back.
bool ReadBack(int fd, std::size_t size, std::string& out) {
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

WorkfileResult RunWorkfileCommand(std::string_view documentText, const TextEngine& engine,
                                  const std::string& tempFolder, TextRegion region) {
  WorkfileResult result;
  const std::size_t begin = std::min(region.begin, documentText.size());
  const std::size_t end = std::max(begin, std::min(region.end, documentText.size()));

  // The workfile is opened before the engine runs, so a missing or read-only
  // temporary folder costs no engine run.
  const int fd = CreateWorkfile(TemporaryFolder(tempFolder));
  if (fd < 0) {
    result.status = WorkfileStatus::CannotOpen;
    return result;
  }
  FileCloser closer{fd};

  std::string written;
  if (!engine(documentText.substr(begin, end - begin), written)) {
    result.status = WorkfileStatus::Unchanged;
    return result;
  }
  if (!WriteAll(fd, written)) {
    result.status = WorkfileStatus::CannotWrite;
    return result;
  }
  const std::size_t size = written.size();
  std::string().swap(written);  // the engine's copy is no longer needed

  // The document gets what the file holds, byte for byte.
  std::string loaded;
  if (!ReadBack(fd, size, loaded)) {
    result.status = WorkfileStatus::CannotWrite;
    return result;
  }
  if (begin == 0 && end == documentText.size()) {
    result.text = std::move(loaded);
  } else {
    result.text.reserve(begin + loaded.size() + (documentText.size() - end));
    result.text.append(documentText.substr(0, begin));
    result.text.append(loaded);
    result.text.append(documentText.substr(end));
  }
  result.status = WorkfileStatus::Replaced;
  return result;
}

void KeepFinalLineOpen(std::string& result) {
  if (result.empty() || (result.back() != '\n' && result.back() != '\r')) return;
  const bool crLf = result.size() >= 2 && result.compare(result.size() - 2, 2, "\r\n") == 0;
  result.resize(result.size() - (crLf ? 2 : 1));
}

LineRange SelectedLineRange(int line1, int col1, int line2, int col2) {
  // The selection's end is the later of its two positions.
  if (line2 < line1 || (line2 == line1 && col2 < col1)) {
    std::swap(line1, line2);
    std::swap(col1, col2);
  }
  LineRange range;
  range.first = line1;
  range.last = line2;
  if (col2 <= 1 && range.last > range.first) --range.last;
  return range;
}

TextRegion SelectedBlocksRegion(std::string_view text, int line1, int col1, int line2, int col2) {
  if (line2 < line1 || (line2 == line1 && col2 < col1)) {
    std::swap(line1, line2);
    std::swap(col1, col2);
  }
  TextRegion region;
  region.begin = text.size();
  region.end = text.size();
  int number = 0;
  ForEachLine(text, [&](const TextLine& line) {
    ++number;
    if (number == line1) region.begin = line.offset;
    if (number == line2) {
      // Ending in column 1: the region stops in front of this line.
      region.end = col2 <= 1 && line2 > line1 ? line.offset : line.offset + line.content.size();
      return false;
    }
    return true;
  });
  if (region.end < region.begin) region.end = region.begin;
  return region;
}

}  // namespace corvelle
