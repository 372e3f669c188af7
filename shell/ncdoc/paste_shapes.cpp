/*
 * Carries out a paste into an NcDocument: text goes in place of the selection or of each line's
 * piece of a rectangle, and a copied rectangle is spliced into consecutive lines at one column.
 * Both paths write through NcDocument::Write with oneUndoStep, so each paste is one Undo step.
 * Rectangle pieces come from Pieces and ChangeLines. PasteRectangle builds the new text of all
 * lines it touches in one string and replaces them in one call.
 */
#include "shell/ncdoc/paste_shapes.h"

#include <Qsci/qsciscintilla.h>

#include <QMimeData>
#include <string>
#include <vector>

#include "appcore/editor_bytes.h"
#include "ncmodel/line_break_form.h"
#include "shell/ncdoc/editor_text.h"
#include "shell/ncdoc/nc_document.h"
#include "shell/ncdoc/rectangle_edits.h"

namespace corvelle::ncdoc {
namespace {

using Sci = QsciScintillaBase;

// The editor component marks the copy of a rectangle with these formats.
constexpr const char* kRectangleFormats[] = {"text/x-qscintilla-rectangular", "MSDEVColumnSelect"};

// The lines of `bytes` without their breaks; a break at the end opens no
// line of its own.
std::vector<std::string_view> LinesOf(std::string_view bytes) {
  // "\r", "\n" and "\r\n" all end a line: "a\r\nb\n" gives "a", "b", and "a\n\nb" gives "a", "",
  // "b".
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(bytes.substr(start, i - start));
    // Skips the "\n" of "\r\n" so the pair counts as one break.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

}  // namespace

bool IsRectangleCopy(const QMimeData& data) {
  for (const char* format : kRectangleFormats)
    if (data.hasFormat(QString::fromLatin1(format))) return true;
  return false;
}

bool PasteText(NcDocument& document, std::string_view bytes) {
  QsciScintilla* e = document.View();
  // A plain selection is simply replaced.
  if (!Rectangular(e)) {
    NcDocument::Write write(document, {.oneUndoStep = true});
    return write.ReplaceSelection(bytes);
  }
  const long caretLine = EditorSend(e, Sci::SCI_LINEFROMPOSITION,
                                    EditorSend(e, Sci::SCI_GETRECTANGULARSELECTIONCARET));
  std::vector<LineChange> changes;
  // Every piece is emptied and only the caret's line gets the bytes: with the caret on the bottom
  // line of three, the top two pieces go and the bottom one becomes the pasted text.
  for (const Piece& piece : Pieces(e))
    changes.push_back(
        {piece.line, piece.begin, piece.end, piece.line == caretLine ? bytes : std::string_view()});
  // The selector ignores the anchor and sets an empty caret behind the bytes on the caret's line.
  return ChangeLines(document, changes, 0, [](QsciScintilla* view, long, long caret) {
    EditorSend(view, Sci::SCI_SETEMPTYSELECTION, caret);
    EditorSend(view, Sci::SCI_SCROLLCARET);
  });
}

bool PasteRectangle(NcDocument& document, std::string_view bytes) {
  QsciScintilla* e = document.View();
  const std::vector<std::string_view> lines = LinesOf(bytes);
  // Empty text changes nothing and counts as success.
  if (lines.empty()) return true;
  NcDocument::Write write(document, {.oneUndoStep = true});
  // The selection goes first; the rectangle's corner is where it began.
  long corner = EditorSend(e, Sci::SCI_GETSELECTIONSTART);
  if (Rectangular(e)) {
    const std::vector<Piece> pieces = Pieces(e);
    // Pieces are removed from the bottom up so the positions of the ones above stay valid; empty
    // pieces cost no write.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
      if (piece->end > piece->begin && !write.Replace(piece->begin, piece->end, {})) return false;
    // Nothing above the top piece was removed, so its begin is still correct and becomes the
    // corner.
    corner = pieces.front().begin;
  } else if (EditorSend(e, Sci::SCI_GETSELECTIONEND) > corner &&
             !write.Replace(corner, EditorSend(e, Sci::SCI_GETSELECTIONEND), {})) {
    return false;
  }
  const long first = EditorSend(e, Sci::SCI_LINEFROMPOSITION, corner);
  // The column is a byte offset from the line start, so a tab counts as one byte.
  const long column = corner - EditorSend(e, Sci::SCI_POSITIONFROMLINE, first);
  const long lastLine = EditorSend(e, Sci::SCI_GETLINECOUNT) - 1;
  // Lines of the paste past the document's end are added below it.
  const long last = std::min(first + static_cast<long>(lines.size()) - 1, lastLine);
  const long from = EditorSend(e, Sci::SCI_POSITIONFROMLINE, first);
  // The replaced range ends before the last existing line's break, which stays untouched.
  const long to = EditorSend(e, Sci::SCI_GETLINEENDPOSITION, last);
  const std::string_view lineBreak = LineBreakText(document.LineBreak());
  std::string made;
  for (long i = 0; i < static_cast<long>(lines.size()); ++i) {
    const std::string_view piece = lines[static_cast<std::size_t>(i)];
    const long line = first + i;
    std::string_view old;
    if (line <= last) {
      old = EditorRangeBytes(e, EditorSend(e, Sci::SCI_POSITIONFROMLINE, line),
                             EditorSend(e, Sci::SCI_GETLINEENDPOSITION, line));
    } else {
      // An added line opens with a break in the document's form, because the range ends without
      // one.
      made += lineBreak;
    }
    const auto at = static_cast<std::size_t>(column);
    made.append(old.substr(0, std::min(at, old.size())));
    // A line too short for the column is filled up to it.
    if (!piece.empty() && old.size() < at) made.append(at - old.size(), ' ');
    made.append(piece);
    // Example: old "G01X5", column 3, piece "AB" gives "G01ABX5".
    if (old.size() > at) made.append(old.substr(at));
    // Each line's own break bytes are copied between existing lines as they were.
    if (line < last)
      made.append(EditorRangeBytes(e, EditorSend(e, Sci::SCI_GETLINEENDPOSITION, line),
                                   EditorSend(e, Sci::SCI_POSITIONFROMLINE, line + 1)));
  }
  return write.ReplaceOwnBytes(from, to, made, nullptr) &&
         write.Within([corner](QsciScintilla* view) {
           EditorSend(view, Sci::SCI_SETEMPTYSELECTION, corner);
           EditorSend(view, Sci::SCI_SCROLLCARET);
         });
}

}  // namespace corvelle::ncdoc
