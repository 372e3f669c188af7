#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/insertion_table.h"

// The texts of the macro dialog's language file ("tessaro.lan"), by number.
//
// One entry a line: "n,text" with the number written directly before the
// first comma; the text may stand in double quotes. Blank and "*" lines are
// comments. The table starts as kSlots empty slots and every entry is
// *inserted* at its number, moving the later slots on by one: existing
// language files are written in ascending order and rely on that. Loading
// takes time linear in the file's length.
class TMacroLanguageTexts {
 public:
  static constexpr int kSlots = 1300;  // numbers 0 to 1299
  static constexpr size_t kMaxLine = 399;

  // Fills the table from the bytes of a language file (8-bit text).
  void LoadFromText(std::string_view bytes);
  void Clear() { slots_.clear(); }
  bool Loaded() const { return !slots_.empty(); }

  // Text n; empty for a number outside 0 to 1299 and while nothing is loaded.
  std::string Text(int n) const;
  bool Has(int n) const { return !Text(n).empty(); }

 private:
  void ReadLine(std::string_view line, corvelle::platform::InsertionTable& table);
  std::vector<std::string> slots_;
};
