#pragma once
// The editing engines' view of a QScintilla document editor. Text crosses as
// the document's own 8-bit bytes; lines and columns count from 1.
#include <string>
#include <string_view>

#include "editing/engines/find_address_word.h"
#include "editing/engines/find_editor.h"
#include "editing/engines/find_replace.h"

class QsciScintilla;

namespace corvelle {

class ScintillaFindEditor : public FindEditor {
 public:
  explicit ScintillaFindEditor(QsciScintilla* editor) : editor_(editor) {}

  int LineCount() const override;
  std::string LineText(int line) const override;
  TextPos Caret() const override;
  TextPos Anchor() const override;
  void SetCaret(TextPos pos) override;
  void Select(TextPos anchor, TextPos caret) override;
  int TopLine() const override;
  void ReplaceSelection(std::string_view text) override;
  // Replaces without selecting: every selection made on the screen is
  // offered to the other programs as the X selection, a round trip to the
  // display each.
  void ReplaceRange(std::size_t from, std::size_t to, std::string_view text) override;
  // The buffer is read in place (SCI_GETRANGEPOINTER), which moves the
  // editor's gap only when it lies inside the range asked for; the bytes
  // behind the range's start then move, so a range read before may show
  // other bytes.
  std::size_t ByteCount() const override;
  std::string_view Bytes(std::size_t from, std::size_t to) const override;
  std::size_t OffsetOf(TextPos pos) const override {
    return static_cast<std::size_t>(PositionOf(pos));
  }
  TextPos PosAt(std::size_t offset) const override { return PosOf(static_cast<long>(offset)); }

 private:
  long PositionOf(TextPos pos) const;
  TextPos PosOf(long position) const;

  QsciScintilla* editor_;
};

// FindAddressWord on a document editor (the document window's search for the
// next tool, feed or speed change calls it with wrapping on, comments read).
int FindAddressWord(QsciScintilla* editor, std::string_view searchText, bool up, bool noWrap,
                    bool ignoreComments, int fileType, const NcContext& context);

// Replace All in a document editor. The matches are found first, in the text
// as it stands (progress and Stop through the request's monitor: stopped,
// the document is as it was and no undo step is made), then written in one
// guarded write, one step for Undo; a write that runs out of memory is taken
// back whole, and so is a search that does. The caret ends in column 1 of
// the line that was at the top of the view.
struct ReplaceAllRun {
  enum class Outcome { Done, Stopped, OutOfMemory };
  Outcome outcome = Outcome::Done;
  int replaced = 0;
};
ReplaceAllRun ReplaceAllIn(QsciScintilla* editor, const FindRequest& request, bool fromHere);

// Groups the edits of its lifetime into one undo step of the editor.
class UndoStep {
 public:
  explicit UndoStep(QsciScintilla* editor);
  ~UndoStep();
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;

 private:
  QsciScintilla* editor_;
};

}  // namespace corvelle
