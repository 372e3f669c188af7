/*
 * Gives the shared FindEditor helpers, two in-memory editors, Windows-1252 upper-casing and a
 * case-blind text search. LinesEditor turns every line break into CR LF when built and keeps a
 * sorted vector of line-start offsets, which ReplaceSelection patches in place. BufferEditor keeps
 * the bytes as given and rebuilds its line index after each change. Both map between 1-based
 * positions and byte offsets through that index with upper_bound. SearchEditorText reads bytes
 * only through the FindEditor interface and scans them with FoldedScanner.
 */
#include "editing/engines/find_editor.h"

#include <algorithm>
#include <limits>

#include "editing/engines/folded_search.h"

namespace corvelle {

std::string FindEditor::SelectedText() const {
  const TextPos from = SelectionStart();
  const TextPos to = SelectionEnd();
  std::string out;
  // Columns are cut to each line's length, and lines are joined by CR LF whatever breaks the
  // document holds: (1,3)..(2,2) over "abcd" and "xyz" gives "cd\r\nx".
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

std::size_t FindEditor::LineEndOffset(int line) const {
  // Both editors clamp an oversized column to the end of the line's characters, which lands in
  // front of its break.
  return OffsetOf({line, std::numeric_limits<int>::max()});
}

LinesEditor::LinesEditor(std::string_view text) {
  // Lone CR or LF grow to two bytes; one per 32 bytes is a guess.
  text_.reserve(text.size() + text.size() / 32 + 1);
  starts_.push_back(0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      text_ += "\r\n";
      starts_.push_back(text_.size());
      // "a\nb\r\nc\r" becomes "a\r\nb\r\nc\r\n" with starts 0, 3, 6, 9, so a closing break opens
      // an empty fourth line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      text_ += c;
    }
  }
}

std::size_t LinesEditor::LineLength(std::size_t index) const {
  // Every line but the last ends in the two bytes CR LF, which the minus 2 leaves out.
  const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] - 2 : text_.size();
  return end - starts_[index];
}

std::string LinesEditor::LineText(int line) const {
  if (line < 1 || line > LineCount()) return {};
  const auto index = static_cast<std::size_t>(line - 1);
  return text_.substr(starts_[index], LineLength(index));
}

TextPos LinesEditor::Clamp(TextPos pos) const {
  pos.line = std::clamp(pos.line, 1, LineCount());
  const int length = static_cast<int>(LineLength(static_cast<std::size_t>(pos.line - 1)));
  pos.column = std::clamp(pos.column, 1, length + 1);
  return pos;
}

std::string_view LinesEditor::Bytes(std::size_t from, std::size_t to) const {
  to = std::min(to, text_.size());
  from = std::min(from, to);
  return std::string_view(text_).substr(from, to - from);
}

std::size_t LinesEditor::OffsetOf(TextPos pos) const {
  const TextPos p = Clamp(pos);
  return starts_[static_cast<std::size_t>(p.line - 1)] + static_cast<std::size_t>(p.column - 1);
}

TextPos LinesEditor::PosAt(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  const auto index = static_cast<std::size_t>(after - starts_.begin()) - 1;
  // An offset inside a line break stands at the end of its line.
  const std::size_t column = std::min(offset - starts_[index], LineLength(index));
  return {static_cast<int>(index) + 1, static_cast<int>(column) + 1};
}

void LinesEditor::SetCaret(TextPos pos) { caret_ = anchor_ = Clamp(pos); }

void LinesEditor::Select(TextPos anchor, TextPos caret) {
  anchor_ = Clamp(anchor);
  caret_ = Clamp(caret);
}

bool LinesEditor::ReplaceSelection(std::string_view text) {
  const TextPos from = SelectionStart();
  const TextPos to = SelectionEnd();
  const std::size_t a = OffsetOf(from);
  const std::size_t b = OffsetOf(to);
  // Building an editor from the new text makes its breaks CR LF and gives its own line starts to
  // splice in below.
  const LinesEditor inserted(text);
  text_.replace(a, b - a, inserted.text_);
  // Lines from.line + 1 .. to.line are gone; the lines behind them moved by
  // the change in length; the inserted line breaks start new lines.
  const auto first = starts_.begin() + from.line;
  const auto kept = starts_.erase(first, starts_.begin() + to.line);
  for (auto it = kept; it != starts_.end(); ++it) *it = *it + inserted.text_.size() - (b - a);
  // "ab\r\ncd" with (1,2)..(2,2) selected and "X\nY" put in: a = 1, b = 5, start 4 is erased, the
  // inserted start 3 becomes 4, giving "aX\r\nYd" with starts 0 and 4.
  std::vector<std::size_t> added;
  for (std::size_t k = 1; k < inserted.starts_.size(); ++k)
    added.push_back(a + inserted.starts_[k]);
  starts_.insert(starts_.begin() + from.line, added.begin(), added.end());
  SetCaret(PosAt(a + inserted.text_.size()));
  return true;
}

BufferEditor::BufferEditor(std::string text) : text_(std::move(text)) { IndexLines(); }

void BufferEditor::IndexLines() {
  starts_.assign(1, 0);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    // A CR that a LF follows is skipped, so CR LF counts as one break and the LF marks its end.
    if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ++i;
    if (text_[i] == '\r' || text_[i] == '\n') starts_.push_back(i + 1);
  }
}

std::string BufferEditor::LineText(int line) const {
  if (line < 1 || line > LineCount()) return {};
  return std::string(Bytes(LineStartOffset(line), LineEndOffset(line)));
}

void BufferEditor::Select(TextPos anchor, TextPos caret) {
  // The selection is held as offsets; Caret and Anchor turn them back into positions on each call.
  anchor_ = OffsetOf(anchor);
  caret_ = OffsetOf(caret);
}

bool BufferEditor::ReplaceSelection(std::string_view text) {
  const std::size_t from = std::min(caret_, anchor_);
  const std::size_t to = std::max(caret_, anchor_);
  text_.replace(from, to - from, text);
  // The whole index is rebuilt, since inserted text may hold breaks of any kind.
  IndexLines();
  caret_ = anchor_ = from + text.size();
  return true;
}

std::string_view BufferEditor::Bytes(std::size_t from, std::size_t to) const {
  to = std::min(to, text_.size());
  from = std::min(from, to);
  return std::string_view(text_).substr(from, to - from);
}

std::size_t BufferEditor::OffsetOf(TextPos pos) const {
  const int line = std::clamp(pos.line, 1, LineCount());
  const std::size_t start = starts_[static_cast<std::size_t>(line - 1)];
  std::size_t end = line < LineCount() ? starts_[static_cast<std::size_t>(line)] : text_.size();
  while (end > start && (text_[end - 1] == '\r' || text_[end - 1] == '\n')) --end;
  return std::min(start + static_cast<std::size_t>(std::max(pos.column, 1) - 1), end);
}

TextPos BufferEditor::PosAt(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  const auto index = static_cast<std::size_t>(after - starts_.begin()) - 1;
  const int line = static_cast<int>(index) + 1;
  // An offset inside a line break stands at the end of its line.
  const std::size_t column = std::min(offset, LineEndOffset(line)) - starts_[index];
  return {line, static_cast<int>(column) + 1};
}

char Cp1252Upper(char c) {
  // Compared as unsigned so that bytes above 127 reach the ranges below.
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

bool SearchEditorText(FindEditor& editor, std::string_view text, bool backward) {
  // A hit never crosses a line end, so a text that holds a line break has none.
  if (text.empty() || text.find_first_of("\r\n") != std::string_view::npos) return false;
  // Forward reads from the caret on, so a hit offset is relative to it and gets the caret added
  // back; backward reads only the bytes in front of the caret and needs no shift.
  const std::size_t caret = editor.OffsetOf(editor.Caret());
  std::size_t start;
  if (!backward) {
    const std::string_view bytes = editor.Bytes(caret, editor.ByteCount());
    start = FoldedScanner(bytes, text).Next(0);
    if (start != FoldedScanner::npos) start += caret;
  } else {
    const std::string_view bytes = editor.Bytes(0, caret);
    start = FoldedScanner(bytes, text).Prev(bytes.size());
  }
  if (start == FoldedScanner::npos) return false;
  const TextPos from = editor.PosAt(start);
  const TextPos to = editor.PosAt(start + text.size());
  // The caret goes to the far side in the search direction, so the same search repeated moves past
  // this hit instead of finding it again.
  if (backward)
    editor.Select(to, from);
  else
    editor.Select(from, to);
  return true;
}

}  // namespace corvelle
