#pragma once
// Reading a program file into one text for the preview's readers.
#include <cstddef>
#include <string_view>

#include "platform/mapped_file/mapped_file.h"

namespace corvelle::preview {

// Results of ReadNcFileText.
inline constexpr int kReadOk = 0;
inline constexpr int kReadNoMemory = -1;
inline constexpr int kReadCannotOpen = -2;

// The text of a program file. The file is mapped, not copied: only the pages
// the text rules below change are copied, so a big program costs no new
// memory of its size.
class NcFileText {
 public:
  std::string_view View() const { return {file_.Data(), length_}; }
  // The file shrank while it was read (another program rewrote it): the
  // text is not the program the file holds.
  bool Cut() const { return file_.Cut(); }

 private:
  friend int ReadNcFileText(NcFileText& text, const char* path, bool upperCase);
  platform::MappedFile file_;
  std::size_t length_ = 0;
};

// Reads the whole file `path` as raw bytes into `text`:
// - NUL bytes before the last 10 bytes of the file become '~' (a binary-ish
//   file is still shown); a NUL among the last 10 bytes ends the text there;
// - when the text holds LF CR CR (a file whose breaks were doubled by a
//   transfer), every CR becomes LF;
// - a final CR LF is cut when the file is longer than 3 bytes;
// - with `upperCase` every letter is upper-cased.
// Returns kReadOk, kReadCannotOpen or kReadNoMemory (text then empty).
int ReadNcFileText(NcFileText& text, const char* path, bool upperCase);

}  // namespace corvelle::preview
