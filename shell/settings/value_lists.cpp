/*
 * Parses and writes the comma texts in which RegData keeps its number lists, fonts and change
 * letters. SplitFields cuts a text into a fixed count of fields, and each parser splits first and
 * converts second, so a text with too few commas writes nothing. The strict parsers also convert
 * every number before storing any, which lets a caller retry with a default on false without a
 * half-written result; the lenient parser instead writes 0 for each field that is no number. The
 * join functions build the forms the parsers read back.
 */
#include "shell/settings/value_lists.h"

#include "platform/comma_text.h"
#include "platform/ini_file.h"

namespace corvelle::settings {

using platform::ParseDecimalInt;

bool SplitFields(std::string_view text, size_t n, std::string_view* fields) {
  // Any commas beyond the (n - 1)th stay in the last field: with n = 3, "a,b,c,d" gives "a", "b"
  // and "c,d".
  for (size_t i = 0; i + 1 < n; ++i) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    fields[i] = text.substr(0, comma);
    text.remove_prefix(comma + 1);
  }
  fields[n - 1] = text;
  return true;
}

bool ParseStrictList(std::string_view text, size_t n, int* out) {
  std::string_view fields[16];
  // The 16-entry local array bounds n; a longer list is refused as a whole.
  if (n > 16 || !SplitFields(text, n, fields)) return false;
  int values[16];
  for (size_t i = 0; i < n; ++i) {
    if (!ParseDecimalInt(fields[i], &values[i])) return false;
  }
  for (size_t i = 0; i < n; ++i) out[i] = values[i];
  return true;
}

bool ParseLenientList(std::string_view text, size_t n, int* out) {
  std::string_view fields[16];
  if (n > 16 || !SplitFields(text, n, fields)) return false;
  for (size_t i = 0; i < n; ++i) {
    // Fields are converted straight into out, so a bad field costs only its own value: "1,x,3"
    // with n = 3 gives 1, 0, 3.
    if (!ParseDecimalInt(fields[i], &out[i])) out[i] = 0;
  }
  return true;
}

std::string JoinList(const int* values, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  return out;
}

bool ParseFont(std::string_view text, std::string* name, int* size, int* style) {
  std::string_view fields[3];
  int s = 0, st = 0;
  if (!SplitFields(text, 3, fields) || !ParseDecimalInt(fields[1], &s) ||
      !ParseDecimalInt(fields[2], &st))
    return false;
  name->assign(fields[0]);
  *size = s;
  *style = st;
  return true;
}

std::string JoinFont(const std::string& name, int size, int style) {
  return name + ',' + std::to_string(size) + ',' + std::to_string(style);
}

bool ParseChanges(std::string_view text, char* letters, int* numbers) {
  std::string_view fields[6];
  if (!SplitFields(text, 6, fields)) return false;
  int n[3];
  for (int k = 0; k < 3; ++k) {
    // The three numbers are checked before any letter is written, so a false return leaves letters
    // and numbers as they were.
    if (!ParseDecimalInt(fields[2 * k + 1], &n[k])) return false;
  }
  for (int k = 0; k < 3; ++k) {
    const std::string_view letter = fields[2 * k];
    // Only the first character of a letter field counts; an empty field gives NUL, which
    // JoinChanges writes back as a NUL character, and that character reads as the letter again.
    letters[k] = letter.empty() ? '\0' : letter.front();
    numbers[k] = n[k];
  }
  return true;
}

std::string JoinChanges(const char* letters, const int* numbers) {
  // Built by hand rather than with "%c": a NUL letter must not end the text.
  std::string out;
  for (int k = 0; k < 3; ++k) {
    if (k) out += ',';
    out += letters[k];
    out += ',';
    out += std::to_string(numbers[k]);
  }
  return out;
}

std::vector<std::string> SplitCommaText(std::string_view text) {
  return platform::SplitCommaText(text);
}

std::vector<std::string> SplitEntryText(std::string_view text) {
  return platform::SplitCommaText(text, platform::CommaParts::RunToComma);
}

}  // namespace corvelle::settings
