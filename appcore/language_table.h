#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "platform/insertion_table.h"

class QObject;

namespace corvelle {

// The numbered texts that replace the program's built-in English texts.
//
// A language file is read line by line: "*" starts a comment, "PRIMARYFONT"
// names the primary font (entry 0), and "n,text" (the text optionally in double
// quotes) gives text n. Existing language files rely on the loader's insertion
// rule: the table starts as 1500 empty entries and every line *inserts* its
// text at its position, moving the entries from there on one place up; nothing
// is overwritten and nothing is sorted. Files written in ascending order of
// numbers therefore give text n in entry n. (Loading takes time linear in the
// file's length all the same.)
class LanguageTable {
 public:
  static constexpr int kSize = 1500;
  static constexpr size_t kMaxLine = 399;

  // Fills the table from the bytes of a language file (Windows-1252 text).
  void LoadFromText(std::string_view bytes);
  // Returns false when no file of that name exists (the table stays empty).
  // A file that exists but cannot be read leaves the table empty and still
  // returns true.
  bool LoadFile(const QString& path);

  void Clear() { entries_.clear(); }
  bool IsEmpty() const { return entries_.empty(); }
  // Entry n; empty for n outside 0..1499 and while nothing is loaded.
  std::string Text(int n) const;
  bool Has(int n) const { return !Text(n).empty(); }
  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  void ReadLine(std::string line, platform::InsertionTable& table);
  std::vector<std::string> entries_;
};

// The program-wide table, loaded once at start-up.
LanguageTable& LanguageTexts();

// The language file: the program's own path with the extension ".lan"
// (dravon.lan beside the program).
QString LanguageFilePath();

// n < 0 loads the language file and answers "OK", or "NO" when there is no
// such file; n in 0..1499 gives entry n (maybe empty); anything else "".
std::string TranslatedText(int n);
bool HasTranslatedText(int n);
// Loads the language file; true when it exists.
bool LoadLanguageFile();

// The usual lookup: text n when the table has one, else the built-in English
// text; converted for display.
QString TextOr(int n, const QString& english);

// Sets the caption of a control (action, button, label, group box, window...)
// to text n when the table has it, else to the English text.
void SetTranslatedText(QObject* control, const QString& english, int n);

// The primary font named by the language file (entry 0), or "".
QString PrimaryFontName();

}  // namespace corvelle
