#pragma once
// The view of a document editor that the find, replace and insert engines
// work through. The windows adapt their editor control to it; tests and
// other engines use LinesEditor, which keeps the text in memory.
//
// Lines and columns count from 1. Column c stands in front of the c-th
// character of a line, so a line of n characters has columns 1 to n + 1.
// A line ends at CR, LF or CR LF.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editing/engines/text_lines.h"

namespace corvelle {

// What a window gives a long search: progress, and a way to stop it. Both
// are called often (about every hundredth of the way and every few thousand
// candidates), so they must be cheap; the window decides when to show a
// progress bar and maps Esc to the answer of `cancelled`.
struct SearchMonitor {
  ProgressCallback progress;        // the fraction of the way searched
  std::function<bool()> cancelled;  // true stops the search
  // The search is over and its result goes into the document, which can no
  // longer be stopped half-way; progress goes on from 0 for the writing.
  std::function<void()> writing;
};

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

  // The document as bytes: each line followed by its line break as the
  // document holds it. Offsets count bytes from the start of the document.
  virtual std::size_t ByteCount() const = 0;
  // Bytes `from` to `to` (not included) as one piece, read in place: valid
  // until the next change of the document or the next call of Bytes, since
  // an editor that keeps a gap in its buffer may move it, and the bytes read
  // before with it, to make a range one piece. Searches ask for no more than
  // they need, so that the gap moves little.
  virtual std::string_view Bytes(std::size_t from, std::size_t to) const = 0;
  // Offset of a position (clamped into the document as SetCaret does it) and
  // the position of an offset.
  virtual std::size_t OffsetOf(TextPos pos) const = 0;
  virtual TextPos PosAt(std::size_t offset) const = 0;
  // Replaces the selection by `text` (lines joined by CR LF), or inserts it
  // at the caret when nothing is selected; the caret ends behind it. False
  // when the document took nothing (its write was refused or ran out of
  // memory): the document and its selection are then as they were.
  virtual bool ReplaceSelection(std::string_view text) = 0;
  // Replaces bytes `from` to `to` (not included) by `text`. Where the caret
  // ends is the editor's choice (a document editor leaves it alone, since
  // selecting on the screen costs far more than the write): a caller that
  // goes on sets it. False as for ReplaceSelection.
  virtual bool ReplaceRange(std::size_t from, std::size_t to, std::string_view text) {
    Select(PosAt(from), PosAt(to));
    return ReplaceSelection(text);
  }

  bool HasSelection() const { return !(Caret() == Anchor()); }
  TextPos SelectionStart() const { return Caret() < Anchor() ? Caret() : Anchor(); }
  TextPos SelectionEnd() const { return Caret() < Anchor() ? Anchor() : Caret(); }
  // The selected characters, lines joined by CR LF.
  std::string SelectedText() const;
  // Offset of the start of a line and of its end (in front of its break).
  std::size_t LineStartOffset(int line) const { return OffsetOf({line, 1}); }
  std::size_t LineEndOffset(int line) const;
};

// An editor held in memory: the lines of a text cut at CR LF (a lone CR or
// LF also ends a line), kept joined by CR LF.
class LinesEditor : public FindEditor {
 public:
  explicit LinesEditor(std::string_view text = {});

  int LineCount() const override { return static_cast<int>(starts_.size()); }
  std::string LineText(int line) const override;
  TextPos Caret() const override { return caret_; }
  TextPos Anchor() const override { return anchor_; }
  void SetCaret(TextPos pos) override;
  void Select(TextPos anchor, TextPos caret) override;
  int TopLine() const override { return topLine_; }
  bool ReplaceSelection(std::string_view text) override;
  std::size_t ByteCount() const override { return text_.size(); }
  std::string_view Bytes(std::size_t from, std::size_t to) const override;
  std::size_t OffsetOf(TextPos pos) const override;
  TextPos PosAt(std::size_t offset) const override;

  void SetTopLine(int line) { topLine_ = line; }
  // The whole text, lines joined by CR LF.
  const std::string& Text() const { return text_; }

 private:
  TextPos Clamp(TextPos pos) const;
  std::size_t LineLength(std::size_t index) const;

  std::string text_;
  std::vector<std::size_t> starts_;  // offset of each line's first character
  TextPos caret_;
  TextPos anchor_;
  int topLine_ = 1;
};

// An editor over one text kept as it stands: its lines end at CR, LF or
// CR LF, as a document read from a file keeps them; inserted text goes in as
// given. Benchmarks and engines that search a whole program use it.
class BufferEditor : public FindEditor {
 public:
  explicit BufferEditor(std::string text = {});

  int LineCount() const override { return static_cast<int>(starts_.size()); }
  std::string LineText(int line) const override;
  TextPos Caret() const override { return PosAt(caret_); }
  TextPos Anchor() const override { return PosAt(anchor_); }
  void SetCaret(TextPos pos) override { caret_ = anchor_ = OffsetOf(pos); }
  void Select(TextPos anchor, TextPos caret) override;
  int TopLine() const override { return 1; }
  bool ReplaceSelection(std::string_view text) override;
  std::size_t ByteCount() const override { return text_.size(); }
  std::string_view Bytes(std::size_t from, std::size_t to) const override;
  std::size_t OffsetOf(TextPos pos) const override;
  TextPos PosAt(std::size_t offset) const override;

  const std::string& Text() const { return text_; }

 private:
  void IndexLines();

  std::string text_;
  std::vector<std::size_t> starts_;  // offset of each line's first character
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
};

// Upper case of a Windows-1252 character (letters with accents included).
char Cp1252Upper(char c);
std::string Cp1252Upper(std::string_view text);

// Searches the editor for `text`, ignoring letter case, from the caret:
// forward, the first occurrence that starts at or after the caret; backward,
// the last one that ends at or before it. A hit is selected, with the caret at
// its end when searching forward and at its start when searching backward.
// The search does not wrap and does not cross line ends. False, with the
// editor unchanged, when there is no hit (or `text` is empty). The document's
// bytes are searched in place.
bool SearchEditorText(FindEditor& editor, std::string_view text, bool backward);

}  // namespace corvelle
