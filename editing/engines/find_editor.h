#pragma once
// The view of a document editor that the find, replace and insert engines
// work through. The windows adapt their editor control to it; tests and
// other engines use LinesEditor, which keeps the lines in memory.
//
// Lines and columns count from 1. Column c stands in front of the c-th
// character of a line, so a line of n characters has columns 1 to n + 1.
#include <string>
#include <string_view>
#include <vector>

namespace corvelle {

struct TextPos {
  int line = 1;
  int column = 1;
  friend bool operator==(const TextPos&, const TextPos&) = default;
};

inline bool operator<(const TextPos& a, const TextPos& b) {
  return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// A run of lines, first to last; empty when last < first.
struct LineSpan {
  int first = 0;
  int last = -1;
  bool Empty() const { return last < first; }
};

class FindEditor {
 public:
  virtual ~FindEditor() = default;

  virtual int LineCount() const = 0;
  // The line's characters without its line break; "" outside 1..LineCount.
  virtual std::string LineText(int line) const = 0;

  virtual TextPos Caret() const = 0;
  // The anchor is the end of the selection that the caret is not at; it
  // equals the caret when nothing is selected.
  virtual TextPos Anchor() const = 0;
  // Moves the caret, dropping any selection.
  virtual void SetCaret(TextPos pos) = 0;
  // Selects from anchor to caret; the caret ends at `caret`.
  virtual void Select(TextPos anchor, TextPos caret) = 0;
  // First line shown in the view.
  virtual int TopLine() const = 0;
  // Replaces the selection by `text` (lines joined by CR LF), or inserts it
  // at the caret when nothing is selected; the caret ends behind it.
  virtual void ReplaceSelection(std::string_view text) = 0;

  bool HasSelection() const { return !(Caret() == Anchor()); }
  TextPos SelectionStart() const { return Caret() < Anchor() ? Caret() : Anchor(); }
  TextPos SelectionEnd() const { return Caret() < Anchor() ? Anchor() : Caret(); }
  // The selected characters, lines joined by CR LF.
  std::string SelectedText() const;
};

// An editor held in memory: the lines of a text cut at CR LF (a lone CR or
// LF also ends a line).
class LinesEditor : public FindEditor {
 public:
  explicit LinesEditor(std::string_view text = {});

  int LineCount() const override { return static_cast<int>(lines_.size()); }
  std::string LineText(int line) const override;
  TextPos Caret() const override { return caret_; }
  TextPos Anchor() const override { return anchor_; }
  void SetCaret(TextPos pos) override;
  void Select(TextPos anchor, TextPos caret) override;
  int TopLine() const override { return topLine_; }
  void ReplaceSelection(std::string_view text) override;

  void SetTopLine(int line) { topLine_ = line; }
  // The whole text, lines joined by CR LF.
  std::string Text() const;
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  TextPos Clamp(TextPos pos) const;

  std::vector<std::string> lines_;
  TextPos caret_;
  TextPos anchor_;
  int topLine_ = 1;
};

// Upper case of a Windows-1252 character (letters with accents included).
char Cp1252Upper(char c);
std::string Cp1252Upper(std::string_view text);

// Searches the editor for `text`, ignoring letter case, from the caret:
// forward, the first occurrence that starts at or after the caret; backward,
// the last one that ends at or before it. A hit is selected, with the caret at
// its end when searching forward and at its start when searching backward.
// The search does not wrap and does not cross line ends. False, with the
// editor unchanged, when there is no hit (or `text` is empty).
bool SearchEditorText(FindEditor& editor, std::string_view text, bool backward);

}  // namespace corvelle
