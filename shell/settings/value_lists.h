#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corvelle::settings {

// The comma lists the settings keep in one text value ("10,10,2,4,0,0,0,0,0").
//
// A list of n fields is cut the way the stored texts have always been read:
// each of the first n - 1 fields runs up to the next comma and the last field
// is all that follows the (n - 1)th comma. Returns false when the text has
// fewer than n - 1 commas.
bool SplitFields(std::string_view text, size_t n, std::string_view* fields);

// Every field a strict decimal integer; false (and `out` untouched) otherwise.
bool ParseStrictList(std::string_view text, size_t n, int* out);
// Fields that are no integer read as 0; false only when commas are missing.
bool ParseLenientList(std::string_view text, size_t n, int* out);
// The numbers in decimal joined by commas.
std::string JoinList(const int* values, size_t n);

// "name,size,style".
bool ParseFont(std::string_view text, std::string* name, int* size, int* style);
std::string JoinFont(const std::string& name, int size, int style);

// "letter,number" three times (tool, feed, speed change). An empty letter
// field gives the NUL character (no letter).
bool ParseChanges(std::string_view text, char* letters, int* numbers);
std::string JoinChanges(const char* letters, const int* numbers);

// A row of flags kept as one number, flag n being bit n.
template <size_t N>
int FlagBits(const std::array<bool, N>& flags) {
  int bits = 0;
  for (size_t i = 0; i < N; ++i) bits |= flags[i] ? 1 << i : 0;
  return bits;
}
template <size_t N>
void SetFlagBits(std::array<bool, N>& flags, int bits) {
  for (size_t i = 0; i < N; ++i) flags[i] = (bits >> i) & 1;
}

// Splits comma text (the form of the Send To entries): blanks and control
// characters around a part are skipped, a part in double quotes may hold
// commas and blanks ("" stands for one quote), any other part ends at a comma
// or a blank, and a comma at the very end adds an empty last part.
std::vector<std::string> SplitCommaText(std::string_view text);

// Splits a Send To entry: as SplitCommaText, except that a part without
// quotes runs up to the next comma (trimmed), so a menu text or tool tip
// typed with blanks and no quotes stays one part.
std::vector<std::string> SplitEntryText(std::string_view text);

}  // namespace corvelle::settings
