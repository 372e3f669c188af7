#pragma once
// Reading a program file into one text for the preview's readers.
#include <string>

namespace corvelle::preview {

// Results of ReadNcFileText.
inline constexpr int kReadOk = 0;
inline constexpr int kReadNoMemory = -1;
inline constexpr int kReadCannotOpen = -2;

// Reads the whole file `path` as raw bytes into `text`:
// - NUL bytes before the last 10 bytes of the file become '~' (a binary-ish
//   file is still shown); a NUL among the last 10 bytes ends the text there;
// - when the text holds LF CR CR (a file whose breaks were doubled by a
//   transfer), every CR becomes LF;
// - a final CR LF is cut when the file is longer than 3 bytes;
// - with `upperCase` every letter is upper-cased.
// Returns kReadOk, kReadCannotOpen or kReadNoMemory (text then empty).
int ReadNcFileText(std::string& text, const char* path, bool upperCase);

}  // namespace corvelle::preview
