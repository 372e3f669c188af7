/*
 * Cuts macro file text into lines and the lines into a TMacroFile. ParseMacroFile takes the first
 * line as the title, then moves between description, parameter and body sections on marker words.
 * Each parameter line goes through ReadParameter, which splits off its brace part and lets
 * DecideVariable find the variable the line sets.
 */
#include "macro/macro_loader.h"

#include "macro/macro_text.h"

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      // CR LF counts as one line end, and a final line end adds no empty line, while "a\n\nb"
      // gives a, an empty line and b.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

bool IsCommentLine(std::string_view line) {
  const size_t p = line.find_first_not_of(' ');
  return p != std::string_view::npos && line[p] == '(';
}

namespace {

// The first character of the description that decides the variable.
void DecideVariable(TMacroParameter& parameter, std::string_view argLetters) {
  const std::string& d = parameter.description;
  // Scanning stops at the first capital found in argLetters with an '=' later in the description,
  // or at the first '#' or '$'. With argLetters "ABC", "B = depth" sets numeric variable 2. When
  // nothing decides, sign stays 0 and valid stays true.
  for (size_t i = 0; i < d.size(); ++i) {
    const char c = d[i];
    if (c >= 'A' && c <= 'Z') {
      const size_t letter = argLetters.find(c);
      if (letter != std::string_view::npos && d.find('=', i + 1) != std::string::npos) {
        parameter.sign = '#';
        parameter.number = static_cast<int>(letter) + 1;
        return;
      }
    } else if (c == '#' || c == '$') {
      const std::string_view digits = macro_text::DigitsAt(d, i + 1);
      int32_t n = 0;
      const bool read = macro_text::ReadInteger(digits, n);
      parameter.sign = c;
      if (c == '#') {
        parameter.number = n;
        // Numeric numbers 1 to 1000 are valid. A '$' without digits means alpha variable 0, and
        // alpha numbers above 100 are not valid.
        parameter.valid = read && n >= 1 && n <= 1000;
      } else {
        parameter.number = digits.empty() ? 0 : n;
        parameter.valid = (digits.empty() || read) && parameter.number <= 100;
      }
      return;
    }
  }
}

// From "Feed {12.5,2}" come value 12.5, precision 2 (one character only) and description "Feed ".
// Blanks inside the braces are dropped, and a missing '}' takes the rest of the line.
TMacroParameter ReadParameter(const std::string& line, std::string_view argLetters) {
  TMacroParameter parameter;
  parameter.precision = "4";
  const size_t brace = line.find('{');
  if (brace != std::string::npos) {
    const size_t close = line.find('}', brace + 1);
    const std::string text = macro_text::RemoveBlanks(std::string_view(line).substr(
        brace + 1, close == std::string::npos ? std::string::npos : close - brace - 1));
    const size_t comma = text.find(',');
    if (comma != std::string::npos) {
      parameter.value = text.substr(0, comma);
      parameter.precision = text.substr(comma + 1, 1);
    } else {
      parameter.value = text;
    }
    parameter.description = line.substr(0, brace);
  } else {
    parameter.description = line;
  }
  DecideVariable(parameter, argLetters);
  parameter.gridRow = parameter.description.find('=') != std::string::npos;
  return parameter;
}

}  // namespace

TMacroFile ParseMacroFile(const std::vector<std::string>& lines, std::string_view argLetters) {
  TMacroFile file;
  if (lines.empty()) return file;
  file.empty = false;
  file.title = lines[0];
  bool inDescription = false, inParameters = false, inBody = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    auto holds = [&line](const char* marker) { return line.find(marker) != std::string::npos; };
    // End markers close their section before the line is stored and start markers open theirs
    // after, so no marker line is stored in the section it ends or begins.
    if (holds("ENDPARMS")) inParameters = false;
    if (holds("ENDMACRO")) inBody = false;
    if (holds("ENDDESC")) inDescription = false;
    if (inParameters) {
      if (line.empty() || IsCommentLine(line)) continue;
      file.parameters.push_back(ReadParameter(line, argLetters));
      // Such a line is not looked at for start markers.
      if (!file.parameters.back().gridRow) continue;  // a preset ends the line's handling
    } else if (inBody) {
      file.body.push_back(line);
    } else if (inDescription) {
      file.description.push_back(line);
    }
    if (holds("STARTPARMS")) {
      inParameters = true;
      inDescription = inBody = false;
    }
    if (holds("STARTMACRO")) {
      inBody = true;
      inDescription = inParameters = false;
    }
    if (holds("STARTDESC")) {
      inDescription = true;
      inParameters = inBody = false;
    }
  }
  return file;
}
