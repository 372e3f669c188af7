/*
 * Reads a rectangular selection as one piece per selection and applies per-line replacements to it
 * as one undoable write. Pieces gives them sorted by position; a caller builds LineChanges from
 * them. ChangeLines computes where the new bytes will end before writing, replaces from the bottom
 * up, then calls the selector inside the write. SelectThinRectangle is such a selector and gives a
 * rectangle of no width.
 */
#include "shell/ncdoc/rectangle_edits.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "shell/ncdoc/editor_text.h"
#include "shell/ncdoc/nc_document.h"

namespace corvelle::ncdoc {
namespace {

using Sci = QsciScintillaBase;

}  // namespace

bool Rectangular(QsciScintilla* editor) {
  const long mode = EditorSend(editor, Sci::SCI_GETSELECTIONMODE);
  // The thin mode counts too: carets of no width on several lines.
  return mode == Sci::SC_SEL_RECTANGLE || mode == Sci::SC_SEL_THIN;
}

std::vector<Piece> Pieces(QsciScintilla* editor) {
  std::vector<Piece> pieces;
  const long count = EditorSend(editor, Sci::SCI_GETSELECTIONS);
  for (long i = 0; i < count; ++i) {
    const long begin = EditorSend(editor, Sci::SCI_GETSELECTIONNSTART, i);
    pieces.push_back({begin, EditorSend(editor, Sci::SCI_GETSELECTIONNEND, i),
                      EditorSend(editor, Sci::SCI_LINEFROMPOSITION, begin)});
  }
  // Sorting by begin gives the pieces top to bottom, whatever order the editor numbers its
  // selections in.
  std::sort(pieces.begin(), pieces.end(),
            [](const Piece& a, const Piece& b) { return a.begin < b.begin; });
  return pieces;
}

bool ChangeLines(NcDocument& document, const std::vector<LineChange>& changes, int undoMark,
                 const std::function<void(QsciScintilla*, long anchor, long caret)>& select) {
  QsciScintilla* e = document.View();
  const long anchorLine = EditorSend(e, Sci::SCI_LINEFROMPOSITION,
                                     EditorSend(e, Sci::SCI_GETRECTANGULARSELECTIONANCHOR));
  const long caretLine = EditorSend(e, Sci::SCI_LINEFROMPOSITION,
                                    EditorSend(e, Sci::SCI_GETRECTANGULARSELECTIONCARET));
  // -1 stays when no change falls on the anchor or caret line.
  long anchor = -1, caret = -1, delta = 0;
  for (const LineChange& change : changes) {
    // Earlier changes shift later positions by `delta`: 10..12 replaced by "ABCD" (delta +2), then
    // 30..30 by "X", puts the ends at 14 and 33.
    const long behind = change.from + delta + static_cast<long>(change.bytes.size());
    if (change.line == anchorLine) anchor = behind;
    if (change.line == caretLine) caret = behind;
    delta += static_cast<long>(change.bytes.size()) - (change.to - change.from);
  }
  NcDocument::Write write(document, {.oneUndoStep = true, .undoMark = undoMark});
  bool ok = true;
  // From the bottom up: the lines above keep their places.
  for (auto change = changes.rbegin(); ok && change != changes.rend(); ++change)
    ok = write.Replace(change->from, change->to, change->bytes);
  // When a Replace failed, `select` is not called.
  return ok && write.Within([&](QsciScintilla* view) { select(view, anchor, caret); });
}

void SelectThinRectangle(QsciScintilla* editor, long anchor, long caret) {
  EditorSend(editor, Sci::SCI_SETRECTANGULARSELECTIONANCHOR, anchor);
  EditorSend(editor, Sci::SCI_SETRECTANGULARSELECTIONCARET, caret);
  EditorSend(editor, Sci::SCI_SCROLLCARET);
}

}  // namespace corvelle::ncdoc
