#pragma once

#include <string>
#include <string_view>
#include <vector>

// One parameter line of a macro file, as the loader understood it.
struct TMacroParameter {
  char sign = 0;            // '#' numeric, '$' alpha, 0 when no variable decides
  int number = 0;           // the variable's number
  bool valid = true;        // the number lies within its store
  bool gridRow = false;     // the description holds "=": the user edits it
  std::string description;  // the text before the brace part
  std::string value;        // the default value as written
  std::string precision;    // the one character after the comma, or "4"
};

// A macro file cut into its parts.
struct TMacroFile {
  bool empty = true;  // the file holds no line
  std::string title;
  std::vector<std::string> description;
  std::vector<TMacroParameter> parameters;  // in file order
  std::vector<std::string> body;
};

// The lines of a text with any of CR LF, LF or CR as line end.
std::vector<std::string> SplitTextLines(std::string_view text);

// True when the first non-blank character is "(".
bool IsCommentLine(std::string_view line);

// Reads the title, description, parameter lines and body. argLetters is
// the argument-letter table (its 1-based position of a letter is the number
// of the variable it stands for).
TMacroFile ParseMacroFile(const std::vector<std::string>& lines, std::string_view argLetters);
