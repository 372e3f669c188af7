/*
 * Builds the numbered text table of the language file. LoadFromText cuts the bytes into lines at
 * CR, LF or CR LF, and ReadLine makes each "n,text" line an insertion at slot n of a kSlots-slot
 * InsertionTable. The finished table is taken into slots_, which Text reads, giving empty text for
 * a bad number or while nothing is loaded.
 */
#include "macro/macro_language_file.h"

#include "macro/macro_text.h"

void TMacroLanguageTexts::ReadLine(std::string_view raw,
                                   corvelle::platform::InsertionTable& table) {
  const std::string line = macro_text::Trim(raw);
  if (line.empty() || line[0] == '*') return;
  const size_t comma = line.find(',');
  if (comma == std::string::npos) return;
  int32_t n = 0;
  // "10 ,text" has a blank in its number and is no entry.
  if (!macro_text::ReadInteger(std::string_view(line).substr(0, comma), n) || n < 1 || n >= kSlots)
    return;
  size_t start = line.find_first_not_of(' ', comma + 1);
  if (start == std::string::npos) start = line.size();
  // Leading blanks and one opening quote are skipped, and the text ends at the next quote: 12,
  // "Open" gives Open.
  if (start < line.size() && line[start] == '"') ++start;
  const size_t quote = line.find('"', start);
  std::string text =
      line.substr(start, quote == std::string::npos ? std::string::npos : quote - start);
  table.Insert(static_cast<size_t>(n), std::move(text));
}

void TMacroLanguageTexts::LoadFromText(std::string_view bytes) {
  corvelle::platform::InsertionTable table(kSlots);
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    const std::string_view line = bytes.substr(pos, end - pos);
    // An over-long line is cut, read, and ends the file.
    if (line.size() > kMaxLine) {
      ReadLine(line.substr(0, kMaxLine), table);
      break;
    }
    ReadLine(line, table);
    if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++end;
    pos = end + 1;
  }
  slots_ = table.Take();
}

std::string TMacroLanguageTexts::Text(int n) const {
  if (n < 0 || n >= kSlots || static_cast<size_t>(n) >= slots_.size()) return {};
  return slots_[static_cast<size_t>(n)];
}
