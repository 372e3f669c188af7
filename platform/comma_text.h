#pragma once
// Comma text, the form of stored lists: blanks and control characters around
// a part are skipped, a part in double quotes may hold commas and blanks (""
// stands for one quote), any other part ends at a comma or a blank, and a
// comma at the very end adds an empty last part. Plain C++, so that the
// engines may split stored lists too.
#include <string>
#include <string_view>
#include <vector>

namespace corvelle::platform {

// How an unquoted part ends: at a blank or comma (stored lists), or only at
// the next comma with the blanks before it dropped (entries whose fields are
// texts with blanks in them; what follows a closing quote up to the comma is
// dropped too, and a comma followed only by blanks adds an empty last part).
enum class CommaParts { EndAtBlank, RunToComma };

inline std::vector<std::string> SplitCommaText(std::string_view text,
                                               CommaParts mode = CommaParts::EndAtBlank) {
  const auto isBlank = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
  };
  std::vector<std::string> parts;
  size_t pos = 0;
  const size_t size = text.size();
  while (pos < size && isBlank(text[pos])) ++pos;
  while (pos < size) {
    std::string part;
    if (text[pos] == '"') {
      ++pos;
      while (pos < size) {
        if (text[pos] == '"') {
          if (pos + 1 < size && text[pos + 1] == '"') {
            part += '"';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        part += text[pos++];
      }
      if (mode == CommaParts::RunToComma) {
        while (pos < size && text[pos] != ',') ++pos;
      }
    } else if (mode == CommaParts::RunToComma) {
      const size_t comma = text.find(',', pos);
      const size_t end = comma == std::string_view::npos ? size : comma;
      size_t last = end;
      while (last > pos && isBlank(text[last - 1])) --last;
      part.assign(text.substr(pos, last - pos));
      pos = end;
    } else {
      const size_t start = pos;
      while (pos < size && !isBlank(text[pos]) && text[pos] != ',') ++pos;
      part.assign(text.substr(start, pos - start));
    }
    parts.push_back(std::move(part));
    while (pos < size && isBlank(text[pos])) ++pos;
    if (pos < size && text[pos] == ',') {
      const bool commaLast = pos + 1 == size;
      ++pos;
      while (pos < size && isBlank(text[pos])) ++pos;
      if (mode == CommaParts::EndAtBlank ? commaLast : pos == size) parts.emplace_back();
    }
  }
  return parts;
}

// The text SplitCommaText reads back as `parts`: a part holding a blank, a
// comma or a quote goes in double quotes (a quote inside doubled), and a list
// of one empty part is written "" so that it does not read back as none.
inline std::string JoinCommaText(const std::vector<std::string>& parts) {
  if (parts.size() == 1 && parts[0].empty()) return "\"\"";
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += ',';
    const std::string& part = parts[i];
    bool quote = false;
    for (const char c : part) {
      const auto u = static_cast<unsigned char>(c);
      if ((u >= 1 && u <= 32) || c == ',' || c == '"') quote = true;
    }
    if (!quote) {
      text += part;
      continue;
    }
    text += '"';
    for (const char c : part) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

}  // namespace corvelle::platform
