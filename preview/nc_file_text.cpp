#include "preview/nc_file_text.h"

#include <sys/stat.h>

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

}  // namespace

int ReadNcFileText(std::string& text, const char* path, bool upperCase) {
  text.clear();
  if (path == nullptr) return kReadCannotOpen;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return kReadCannotOpen;
  struct stat info {};
  if (::fstat(::fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode)) return kReadCannotOpen;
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
