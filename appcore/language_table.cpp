/*
 * Loads and serves the numbered translated texts. LoadFromText splits the bytes into lines, and
 * ReadLine inserts each text into an InsertionTable of kSize empty entries, whose contents become
 * entries_. The global table from LanguageTexts is filled by TranslatedText(-1) from the .lan file
 * beside the program. TextOr and PrimaryFontName decode its Windows-1252 entries for display.
 */
#include "appcore/language_table.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <charconv>

#include "appcore/window_services.h"
#include "platform/atomic_file_writer.h"
#include "platform/cp1252_codec.h"

namespace corvelle {
namespace {

// Bytes are compared unsigned, so only control characters and space count as blank, and
// Windows-1252 letters above 127 are kept.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankOrControl(s[b])) ++b;
  while (e > b && IsBlankOrControl(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string TrimLeftBlanks(const std::string& s) {
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return s.substr(b);
}

// An optional sign and decimal digits, nothing else.
bool ParseNumber(const std::string& s, int* value) {
  if (s.empty()) return false;
  size_t start = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (start == s.size()) return false;
  for (size_t i = start; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  // from_chars rejects a leading '+', so it is skipped here; a value outside the int range fails
  // with an error code.
  const char* first = s.data() + (s[0] == '+' ? 1 : 0);
  auto [end, ec] = std::from_chars(first, s.data() + s.size(), *value);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

void LanguageTable::ReadLine(std::string line, platform::InsertionTable& table) {
  line = Trim(line);
  if (line.empty() || line[0] == '*') return;
  if (line.compare(0, 11, "PRIMARYFONT") == 0) {
    std::string name = TrimLeftBlanks(line.substr(11));
    if (!name.empty() && name.front() == '"') name.erase(0, 1);
    if (!name.empty() && name.back() == '"') name.pop_back();
    table.Insert(0, std::move(name));
    return;
  }
  const size_t comma = line.find(',');
  if (comma == std::string::npos) return;
  int n = 0;
  // Number 0 is refused here, so entry 0 can only come from a PRIMARYFONT line.
  if (!ParseNumber(line.substr(0, comma), &n) || n == 0) return;
  std::string text = TrimLeftBlanks(line.substr(comma + 1));
  if (!text.empty() && text.front() == '"') text.erase(0, 1);
  // The text ends at the next double quote: 12, "Open" x gives Open. Without quotes the rest of
  // the line is kept.
  if (const size_t quote = text.find('"'); quote != std::string::npos) text.resize(quote);
  // A number below 0 has no place; one beyond the table lands after entry 1499,
  // where nothing asks for it.
  if (n < 0) return;
  if (static_cast<size_t>(n) > table.Size()) return;
  table.Insert(static_cast<size_t>(n), std::move(text));
}

void LanguageTable::LoadFromText(std::string_view bytes) {
  platform::InsertionTable table(kSize);
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    std::string line(bytes.substr(pos, end - pos));
    // An over-long line is cut, processed, and ends the reading.
    if (line.size() > kMaxLine) {
      ReadLine(line.substr(0, kMaxLine), table);
      break;
    }
    ReadLine(line, table);
    // A CRLF pair is consumed as one line end, so no empty line follows each line.
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
        bytes[end + 1] == '\n')
      ++end;
    pos = end + 1;
  }
  entries_ = table.Take();
}

bool LanguageTable::LoadFile(const QString& path) {
  // The table is emptied first, so a missing file also unloads earlier texts.
  entries_.clear();
  if (!QFileInfo(path).isFile()) return false;
  std::string bytes;
  if (!platform::ReadFileBytes(path, &bytes)) return true;  // exists but unreadable: English stays
  LoadFromText(bytes);
  return true;
}

std::string LanguageTable::Text(int n) const {
  if (n < 0 || n >= kSize || static_cast<size_t>(n) >= entries_.size()) return std::string();
  return entries_[static_cast<size_t>(n)];
}

LanguageTable& LanguageTexts() {
  static LanguageTable table;
  return table;
}

QString LanguageFilePath() {
  const QFileInfo program(QCoreApplication::applicationFilePath());
  // completeBaseName drops only the last suffix, so a program at /opt/app/prog.exe gives
  // /opt/app/prog.lan.
  return program.absolutePath() + "/" + program.completeBaseName() + ".lan";
}

std::string TranslatedText(int n) {
  if (n < 0) return LanguageTexts().LoadFile(LanguageFilePath()) ? "OK" : "NO";
  return LanguageTexts().Text(n);
}

bool HasTranslatedText(int n) {
  // While nothing is loaded, every number, negative ones included, answers false without touching
  // the file.
  if (LanguageTexts().IsEmpty()) return false;
  return !TranslatedText(n).empty();
}

bool LoadLanguageFile() { return TranslatedText(-1) == "OK"; }

QString TextOr(int n, const QString& english) {
  return HasTranslatedText(n) ? platform::DecodeCp1252(TranslatedText(n)) : english;
}

void SetTranslatedText(QObject* control, const QString& english, int n) {
  ProgramServices().Translate(control, english, n);
}

QString PrimaryFontName() { return platform::DecodeCp1252(LanguageTexts().Text(0)); }

}  // namespace corvelle
