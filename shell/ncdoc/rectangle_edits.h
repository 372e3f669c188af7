#pragma once
// Changes on the lines of a rectangular selection (Alt+Shift with the
// arrows, Alt and a drag): each line holds a piece of it, and a key or a
// paste changes the pieces, not the text from the first corner to the
// last. The changes of one command are one write into the document (see
// NcDocument::Write), one step for Undo.
#include <functional>
#include <string_view>
#include <vector>

class QsciScintilla;

namespace corvelle {
class NcDocument;
}

namespace corvelle::ncdoc {

// The selection is a rectangle (perhaps of no width: carets on several
// lines).
bool Rectangular(QsciScintilla* editor);

// One line's piece of a rectangular selection.
struct Piece {
  long begin = 0;
  long end = 0;
  long line = 0;
};
// The pieces, top to bottom.
std::vector<Piece> Pieces(QsciScintilla* editor);

// What goes in place of bytes [from, to) on line `line`.
struct LineChange {
  long line = 0;
  long from = 0;
  long to = 0;
  std::string_view bytes;
};
// The changes (top to bottom, one a line at most) made as one write, its
// step marked `undoMark`; `select` then gets the places behind the new
// bytes on the rectangle's anchor line and on its caret line (-1 for a
// line without a change), inside the write: memory running out in it takes
// the changes back too. False when memory ran out: the text is as it was.
bool ChangeLines(NcDocument& document, const std::vector<LineChange>& changes, int undoMark,
                 const std::function<void(QsciScintilla*, long anchor, long caret)>& select);

// A rectangle of no width from `anchor` to `caret`, the caret in view.
void SelectThinRectangle(QsciScintilla* editor, long anchor, long caret);

}  // namespace corvelle::ncdoc
