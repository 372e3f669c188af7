#include "preview/nc_file_text.h"

#include <cstring>

namespace corvelle::preview {

namespace {

// NUL bytes this close to the end of a file end the text instead of being
// shown as '~'.
constexpr std::size_t kNulTailBytes = 10;

// The bytes of the text that a rule changes; null when the system refuses
// a private copy of them.
char* Changeable(platform::MappedFile& file) {
  return file.MakeWritable() ? file.MutableData() : nullptr;
}

}  // namespace

int ReadNcFileText(NcFileText& text, const char* path, bool upperCase) {
  text.length_ = 0;
  platform::MappedFile& file = text.file_;
  switch (file.Open(path)) {
    case platform::MapResult::Mapped:
      break;
    case platform::MapResult::CannotOpen:
      return kReadCannotOpen;
    case platform::MapResult::NoMemory:
      return kReadNoMemory;
  }
  const std::size_t got = file.Size();
  if (got == 0) return kReadOk;
  const char* bytes = file.Data();
  const auto refuse = [&] {
    file.Close();
    return kReadNoMemory;
  };

  // Each rule first looks for what it changes: a program that needs no
  // change is never copied.
  const std::size_t keepNuls = got > kNulTailBytes ? got - kNulTailBytes : 0;
  if (const void* nul = std::memchr(bytes, '\0', keepNuls); nul != nullptr) {
    char* data = Changeable(file);
    if (data == nullptr) return refuse();
    for (std::size_t i = static_cast<const char*>(nul) - bytes; i < keepNuls; ++i)
      if (data[i] == '\0') data[i] = '~';
  }
  // No NUL is left before the tail: only the tail is searched again.
  std::size_t length = got;
  if (const void* nul = std::memchr(bytes + keepNuls, '\0', got - keepNuls); nul != nullptr)
    length = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes);

  if (length > 0 && ::memmem(bytes, length, "\n\r\r", 3) != nullptr) {
    char* data = Changeable(file);
    if (data == nullptr) return refuse();
    for (std::size_t i = 0; i < length; ++i)
      if (data[i] == '\r') data[i] = '\n';
  }
  if (got > 3 && length >= 2 && bytes[length - 2] == '\r' && bytes[length - 1] == '\n') length -= 2;
  if (upperCase) {
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    std::size_t first = 0;
    while (first < length && !lower(bytes[first])) ++first;
    if (first < length) {
      char* data = Changeable(file);
      if (data == nullptr) return refuse();
      for (std::size_t i = first; i < length; ++i)
        if (lower(data[i])) data[i] = static_cast<char>(data[i] - 'a' + 'A');
    }
  }
  text.length_ = length;
  return kReadOk;
}

}  // namespace corvelle::preview
