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

class GuardedEditorWrite;

// Text goes into a document one way, through the guarded write: a view
// reads and selects, and writes only as it was made to.
class ScintillaFindEditor : public FindEditor {
 public:
  enum class Writes {
    Refused,  // every write returns false, the document untouched
    // Each write is a guarded write of its own: one step for Undo, taken
    // back whole when memory runs out (false then). A read-only document
    // takes none.
    EachGuarded,
  };
  explicit ScintillaFindEditor(QsciScintilla* editor, Writes writes = Writes::Refused)
      : editor_(editor), writes_(writes) {}
  // Writes go into `write`, a guarded write open on `editor` (whose caller
  // decides about a read-only document): each is a part of it, or, made
  // from inside one of its parts, goes straight into the room the part took.
  ScintillaFindEditor(QsciScintilla* editor, GuardedEditorWrite& write)
      : editor_(editor), write_(&write) {}

  int LineCount() const override;
  std::string LineText(int line) const override;
  TextPos Caret() const override;
  TextPos Anchor() const override;
  void SetCaret(TextPos pos) override;
  void Select(TextPos anchor, TextPos caret) override;
  int TopLine() const override;
  bool ReplaceSelection(std::string_view text) override;
  // Replaces without selecting: every selection made on the screen is
  // offered to the other programs as the X selection, a round trip to the
  // display each.
  bool ReplaceRange(std::size_t from, std::size_t to, std::string_view text) override;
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
  Writes writes_ = Writes::Refused;
  GuardedEditorWrite* write_ = nullptr;
};

// FindAddressWord on a document editor (the document window's search for the
// next tool, feed or speed change calls it with wrapping on, comments read).
int FindAddressWord(QsciScintilla* editor, std::string_view searchText, bool up, bool noWrap,
                    bool ignoreComments, int fileType, const NcContext& context);

// Replace All in a document editor. The matches are found first, in the text
// as it stands, then the span from the first to the end of the last goes in
// as one guarded write in pieces of a few megabytes, each built beside the
// text just before it goes in: one step for Undo, and no copy of the whole
// span (progress and Stop through the request's monitor in both: stopped,
// the document is as it was and no undo step is made); a write that runs
// out of memory is taken back whole, and so is a search that does. The
// caret ends in column 1 of the line that was at the top of the view.
struct ReplaceAllRun {
  enum class Outcome { Done, Stopped, OutOfMemory };
  Outcome outcome = Outcome::Done;
  int replaced = 0;
};
ReplaceAllRun ReplaceAllIn(QsciScintilla* editor, const FindRequest& request, bool fromHere);

}  // namespace corvelle
