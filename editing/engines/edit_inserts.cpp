#include "editing/engines/edit_inserts.h"

namespace corvelle {

std::string DateTimeInsertText(std::string_view date, std::string_view time) {
  std::string text(date);
  text += ' ';
  text += time;
  return text;
}

std::string ApartFromNeighbours(std::string_view text, char before, char after) {
  const auto joins = [](char c) {
    return c != 0 && c != ' ' && c != '\t' && c != '\r' && c != '\n';
  };
  std::string apart;
  if (joins(before)) apart += ' ';
  apart += text;
  if (joins(after)) apart += ' ';
  return apart;
}

std::optional<std::string> FileNameInsertText(std::string_view filePath, bool upperCase) {
  if (filePath.substr(0, 3) == "^~^") return std::nullopt;
  return upperCase ? Cp1252Upper(filePath) : std::string(filePath);
}

LineSpan BlockDeleteLines(const FindEditor& editor) {
  if (!editor.HasSelection()) return {editor.Caret().line, editor.Caret().line};
  const TextPos start = editor.SelectionStart();
  const TextPos end = editor.SelectionEnd();
  LineSpan range{start.line, end.line};
  if (end.column == 1 && end.line > start.line) --range.last;
  return range;
}

int InsertBlockDelete(FindEditor& editor) {
  const TextPos caret = editor.Caret();
  const LineSpan lines = BlockDeleteLines(editor);
  int inserted = 0;
  for (int line = lines.first; line <= lines.last; ++line) {
    editor.SetCaret({line, 1});
    const std::string text = editor.LineText(line);
    if (!text.empty() && text.front() == '/') continue;
    if (!editor.ReplaceSelection("/")) return -1;
    ++inserted;
  }
  editor.SetCaret(caret);
  return inserted;
}

MarkMenuKind MarkMenuKindOf(std::string_view componentName) {
  if (componentName == "mnuSJMark" || componentName == "buttonFindMark") return MarkMenuKind::Jump;
  if (componentName == "mnuESelectToMark") return MarkMenuKind::SelectTo;
  if (componentName == "mnuESetMark") return MarkMenuKind::Set;
  if (componentName == "mnuEClearMark") return MarkMenuKind::Clear;
  return MarkMenuKind::None;
}

std::vector<MarkMenuEntry> MarkMenuEntries(MarkMenuKind kind, const std::array<bool, 10>& marks,
                                           std::string_view markCaption,
                                           std::string_view allCaption) {
  std::vector<MarkMenuEntry> entries;
  for (int n = 0; n < 10; ++n) {
    if (!marks[static_cast<std::size_t>(n)] && kind != MarkMenuKind::Set) continue;
    entries.push_back({std::string(markCaption) + static_cast<char>('0' + n), n});
  }
  if (kind == MarkMenuKind::Clear) entries.push_back({std::string(allCaption), kAllMarksTag});
  return entries;
}

}  // namespace corvelle
