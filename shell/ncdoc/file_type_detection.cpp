#include "shell/ncdoc/file_type_detection.h"

#include <array>
#include <cctype>
#include <string>

#include "ncmodel/nc_context.h"

namespace corvelle::ncdoc {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool LooksLikeGCode(const std::string& s) {
  const char c = s[0];
  // O and M start the program-number and end blocks that frame a program.
  if ((c == 'N' || c == 'G' || c == 'O' || c == 'M') && IsDigit(s[1])) return true;
  return c == 'X' || c == 'Y' || c == 'Z' || c == '(';
}

bool LooksLikeApt(const std::string& s) {
  static constexpr std::array<std::string_view, 11> kWords = {"FEDRAT", "GOTO",   "CYCLE", "CIRCLE",
                                                              "POINT",  "SPINDL", "TANTO", "PPRINT",
                                                              "LOAD",   "LINE",   "PARTNO"};
  for (std::string_view w : kWords)
    if (s.find(w) != std::string::npos) return true;
  return false;
}

// One line's weight for the conversational test: 1 for any of its words, and
// a bonus of 100 (program start) or 10 (cycle, rapid feed) when the word that
// decided stands near the start of the line.
int ConversationalWeight(const std::string& s, bool callIsConversational) {
  static constexpr std::array<std::string_view, 8> kWords = {
      "TOOL CALL", "CR ", "CC ", "CP ", "DATUM SHIFT", "BLK FORM", "LBL ", "L "};
  for (std::string_view w : kWords)
    if (s.find(w) != std::string::npos) return 1;
  if (callIsConversational && s.find("CALL") != std::string::npos) return 1;
  // Positions are 0-based here: "before position 50" (1-based) is < 49.
  const auto nearStart = [](std::size_t p) { return p != std::string::npos && p < 49; };
  std::size_t p = s.find("BEGIN PGM ");
  if (p != std::string::npos) return 1 + (nearStart(p) ? 100 : 0);
  for (std::string_view w :
       {std::string_view("CYCL DEF "), std::string_view(" FMAX"), std::string_view("F MAX ")}) {
    p = s.find(w);
    if (p != std::string::npos) return 1 + (nearStart(p) ? 10 : 0);
  }
  return 0;
}

}  // namespace

int DetectFileContents(std::string_view text, bool callIsConversational) {
  int n = 0;
  long gcode = 0, apt = 0, conv = 0;
  std::size_t pos = 0;
  std::string line;
  // A text ending in a line break has no further line; an empty text has one
  // empty line, as an editor shows it.
  while (n < kDetectLineLimit) {
    std::size_t end = text.find_first_of("\r\n", pos);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    if (last && pos == text.size() && n > 0) break;
    ++n;
    std::string_view raw = text.substr(pos, end - pos);
    const std::size_t first = raw.find_first_not_of(' ');
    raw = first == std::string_view::npos ? std::string_view() : raw.substr(first);
    if (raw.size() >= 2) {
      line.assign(raw);
      for (char& c : line) c = Upper(c);
      if (LooksLikeGCode(line)) ++gcode;
      if (LooksLikeApt(line)) ++apt;
      conv += ConversationalWeight(line, callIsConversational);
    }
    if (last) break;
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
  if (n == 0) return 1;
  // Whole percent of the lines, so that exactly a third (33 %) is not enough.
  const auto above = [n](long count) { return count * 100 / n > 33; };
  if (above(gcode)) return 0;
  if (above(apt)) return 2;
  if (above(conv)) return 3;
  return 1;
}

int DetermineFileType(bool textMode, const settings::OptionSets* sets, std::string_view extension,
                      std::string_view text) {
  if (textMode) return 1;
  if (sets && sets->UseEBO() && sets->IsActiveFileType(extension)) {
    const int stored = sets->Ini().ReadInteger(extension, "FContents", -1);
    // Only the four known types: a hand-edited value outside them would leave
    // the document with no colouring rule and no entry in the file-type list.
    if (stored >= 0 && stored <= 3) return stored;
  }
  // An empty file holds nothing to guess from: it is a program to be written,
  // as a new document is, unless its name says it is text.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    std::string lower(extension);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "txt" ? FileTypeText : FileTypeGCode;
  }
  return DetectFileContents(text);
}

FileTypeState FileTypeStateFor(int type) { return {type, type == 1}; }

}  // namespace corvelle::ncdoc
