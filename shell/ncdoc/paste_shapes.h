#pragma once
// What a paste puts into a document, once the clipboard's text is read: a
// run of text in place of the selection, or a rectangle the editor copied
// (its lines one below the other, from the caret's column down). Each is
// one write into the document (see NcDocument::Write), one step for Undo.
#include <string_view>

class QMimeData;

namespace corvelle {
class NcDocument;
}

namespace corvelle::ncdoc {

// The clipboard's text came from a rectangular selection (the editor marks
// its copy so).
bool IsRectangleCopy(const QMimeData& data);

// `bytes` (line breaks put in the document's form) in place of the
// selection, the caret behind them; over a rectangle, each line's piece
// goes and the bytes go in on the caret's line.
bool PasteText(NcDocument& document, std::string_view bytes);

// The lines of `bytes` one below the other from the caret's column down
// (the selection taken out first): a line too short for the column is
// filled with blanks up to it, lines past the end of the text are added.
// The caret stands at the rectangle's top left corner.
bool PasteRectangle(NcDocument& document, std::string_view bytes);

}  // namespace corvelle::ncdoc
