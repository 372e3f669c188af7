#include "preview/nc_file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace corvelle::preview {

namespace {

// NUL bytes this close to the end of a file end the text instead of being
// shown as '~'.
constexpr long kNulTailBytes = 10;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Opens `path` for reading only when it names a regular file. The open does
// not wait: a named pipe without a writer would otherwise block the call (and
// every later one behind the library's lock) for ever; a pipe, a folder or a
// device is refused like a file that cannot be opened.
std::FILE* OpenRegularFile(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

int ReadNcFileText(std::string& text, const char* path, bool upperCase) {
  text.clear();
  if (path == nullptr) return kReadCannotOpen;
  std::unique_ptr<std::FILE, FileCloser> file(OpenRegularFile(path));
  if (!file) return kReadCannotOpen;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return kReadCannotOpen;
  const long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return kReadCannotOpen;
  try {
    text.reserve(static_cast<std::size_t>(size) + kNulTailBytes);
    text.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    text = std::string();
    return kReadNoMemory;
  } catch (const std::length_error&) {
    text = std::string();
    return kReadNoMemory;
  }
  const std::size_t got = std::fread(text.data(), 1, text.size(), file.get());
  text.resize(got);

  const std::size_t keepNuls = got > static_cast<std::size_t>(kNulTailBytes)
                                   ? got - static_cast<std::size_t>(kNulTailBytes)
                                   : 0;
  for (std::size_t i = 0; i < keepNuls; ++i)
    if (text[i] == '\0') text[i] = '~';
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);

  if (text.find("\n\r\r") != std::string::npos)
    for (char& c : text)
      if (c == '\r') c = '\n';
  if (got > 3 && text.ends_with("\r\n")) text.resize(text.size() - 2);
  if (upperCase)
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return kReadOk;
}

}  // namespace corvelle::preview
