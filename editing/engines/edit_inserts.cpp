/*
 * Builds the texts of the small Edit-menu inserts, applies Block Delete to the editor as one
 * replacement, and lists the marks drop-down entries for the component that opened it.
 */
#include "editing/engines/edit_inserts.h"

#include <limits>

namespace corvelle {

std::string DateTimeInsertText(std::string_view date, std::string_view time) {
  std::string text(date);
  text += ' ';
  text += time;
  return text;
}

std::string ApartFromNeighbours(std::string_view text, char before, char after) {
  const auto joins = [](char c) {
    // Only 0, blank, TAB, CR and LF separate; with before '1' and after 0 the result is " "
    // followed by the text.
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
  const std::size_t from = editor.LineStartOffset(lines.first);
  const std::size_t to = editor.OffsetOf({lines.last, std::numeric_limits<int>::max()});
  const std::string_view span = editor.Bytes(from, to);
  // The lines with their breaks as they stand, a '/' in front of each that
  // has none: a line starts at the span's start and behind every CR, LF or
  // CR LF.
  std::string marked;
  marked.reserve(span.size() + span.size() / 16 + 1);
  int inserted = 0;
  bool lineStart = true;
  // The loop runs one past the span, so a line start at its very end (an empty span, or one ending
  // in a break) also gets a '/'; "A\r\n/B" becomes "/A\r\n/B" with 1 inserted.
  for (std::size_t i = 0; i <= span.size(); ++i) {
    if (lineStart && (i == span.size() || span[i] != '/')) {
      marked += '/';
      ++inserted;
    }
    if (i == span.size()) break;
    const char c = span[i];
    marked += c;
    // A CR counts as a break only when no LF follows, so CR LF starts one line, not two.
    lineStart = c == '\n' || (c == '\r' && (i + 1 == span.size() || span[i + 1] != '\n'));
  }
  // Nothing is replaced when every line already has a slash; a refused replacement returns -1.
  if (inserted > 0 && !editor.ReplaceRange(from, to, marked)) return -1;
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
    // Missing marks are left out except for Set, which offers all ten so any mark can be placed.
    if (!marks[static_cast<std::size_t>(n)] && kind != MarkMenuKind::Set) continue;
    entries.push_back({std::string(markCaption) + static_cast<char>('0' + n), n});
  }
  if (kind == MarkMenuKind::Clear) entries.push_back({std::string(allCaption), kAllMarksTag});
  return entries;
}

}  // namespace corvelle
