#include "editing/engines/find_editor.h"

#include <algorithm>

namespace corvelle {

std::string FindEditor::SelectedText() const {
  const TextPos from = SelectionStart();
  const TextPos to = SelectionEnd();
  std::string out;
  for (int line = from.line; line <= to.line; ++line) {
    const std::string text = LineText(line);
    const std::size_t begin = line == from.line ? static_cast<std::size_t>(from.column - 1) : 0;
    const std::size_t end = line == to.line ? static_cast<std::size_t>(to.column - 1) : text.size();
    if (begin < text.size() && end > begin)
      out.append(text, begin, std::min(end, text.size()) - begin);
    if (line != to.line) out += "\r\n";
  }
  return out;
}

LinesEditor::LinesEditor(std::string_view text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines_.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  lines_.push_back(line);
}

std::string LinesEditor::LineText(int line) const {
  if (line < 1 || line > LineCount()) return {};
  return lines_[static_cast<std::size_t>(line - 1)];
}

TextPos LinesEditor::Clamp(TextPos pos) const {
  pos.line = std::clamp(pos.line, 1, LineCount());
  const int length = static_cast<int>(lines_[static_cast<std::size_t>(pos.line - 1)].size());
  pos.column = std::clamp(pos.column, 1, length + 1);
  return pos;
}

void LinesEditor::SetCaret(TextPos pos) { caret_ = anchor_ = Clamp(pos); }

void LinesEditor::Select(TextPos anchor, TextPos caret) {
  anchor_ = Clamp(anchor);
  caret_ = Clamp(caret);
}

void LinesEditor::ReplaceSelection(std::string_view text) {
  const TextPos from = SelectionStart();
  const TextPos to = SelectionEnd();
  const std::string head = lines_[static_cast<std::size_t>(from.line - 1)].substr(
      0, static_cast<std::size_t>(from.column - 1));
  const std::string tail =
      lines_[static_cast<std::size_t>(to.line - 1)].substr(static_cast<std::size_t>(to.column - 1));
  const LinesEditor inserted(text);
  std::vector<std::string> middle = inserted.lines_;
  middle.front().insert(0, head);
  const int caretColumn = static_cast<int>(middle.back().size()) + 1;
  middle.back() += tail;
  lines_.erase(lines_.begin() + (from.line - 1), lines_.begin() + to.line);
  lines_.insert(lines_.begin() + (from.line - 1), middle.begin(), middle.end());
  SetCaret({from.line + static_cast<int>(middle.size()) - 1, caretColumn});
}

std::string LinesEditor::Text() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines_[i];
  }
  return out;
}

char Cp1252Upper(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  // Latin letters with accents: U+00E0..U+00FE map 32 below, except the
  // division sign; the three letters the code page keeps elsewhere.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
  if (u == 0x9A || u == 0x9C || u == 0x9E) return static_cast<char>(u - 16);  // š œ ž
  if (u == 0xFF) return static_cast<char>(0x9F);                              // ÿ
  return c;
}

std::string Cp1252Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Cp1252Upper(c);
  return out;
}

namespace {

// Offset of `needle` in `hay` at or after `from` (forward), or of the last
// occurrence ending at or before `limit` (backward); npos when none.
std::size_t FindFolded(const std::string& hay, const std::string& needle, std::size_t from,
                       bool backward, std::size_t limit) {
  if (needle.size() > hay.size()) return std::string::npos;
  if (!backward) {
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i)
      if (hay.compare(i, needle.size(), needle) == 0) return i;
    return std::string::npos;
  }
  if (limit < needle.size()) return std::string::npos;
  for (std::size_t i = std::min(limit, hay.size()) - needle.size() + 1; i-- > 0;)
    if (hay.compare(i, needle.size(), needle) == 0) return i;
  return std::string::npos;
}

}  // namespace

bool SearchEditorText(FindEditor& editor, std::string_view text, bool backward) {
  if (text.empty()) return false;
  const std::string needle = Cp1252Upper(text);
  const TextPos caret = editor.Caret();
  const int count = editor.LineCount();
  const int step = backward ? -1 : 1;
  for (int line = caret.line; line >= 1 && line <= count; line += step) {
    const std::string hay = Cp1252Upper(editor.LineText(line));
    std::size_t at;
    if (!backward) {
      const std::size_t from = line == caret.line ? static_cast<std::size_t>(caret.column - 1) : 0;
      at = FindFolded(hay, needle, from, false, 0);
    } else {
      const std::size_t limit =
          line == caret.line ? static_cast<std::size_t>(caret.column - 1) : hay.size();
      at = FindFolded(hay, needle, 0, true, limit);
    }
    if (at == std::string::npos) continue;
    const TextPos start{line, static_cast<int>(at) + 1};
    const TextPos end{line, static_cast<int>(at + needle.size()) + 1};
    if (backward)
      editor.Select(end, start);
    else
      editor.Select(start, end);
    return true;
  }
  return false;
}

}  // namespace corvelle
