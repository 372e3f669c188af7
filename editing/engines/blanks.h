#pragma once
// Blanks and blank lines: inserts a blank in front of every address letter
// that follows a number, removes every blank outside comments, or removes
// empty lines and lines of white space only.
//
// A comment runs from one of the document's comment-start characters to the
// end of its line, or, in parentheses with words after it, to its ')', as
// the engines read it (ncmodel/comment_end.h). Only the character 32 is a
// blank here: TAB stays where it is.
#include <string>
#include <string_view>

#include "editing/engines/text_lines.h"
#include "editing/engines/workfile.h"

namespace corvelle {

enum class BlanksMode {
  Remove = 0,
  Insert = 1,
};

// Appends to `out` the text with blanks removed or inserted. Inserting adds
// a blank even where one is there already ('N120 X2.2' gets two).
void WriteBlanksText(std::string_view text, std::string_view commentStarters, BlanksMode mode,
                     std::string& out, const ProgressCallback& progress = ProgressCallback());

// Appends to `out` the text without its empty lines and lines of white space
// only (blank, TAB, LF, VT, FF, CR), each dropped with its line break. Lines
// end at CR; the last piece is written without a line break.
void WriteBlankLinesText(std::string_view text, std::string& out,
                         const ProgressCallback& progress = ProgressCallback());

// The commands run through the workfile over `region` of the document text
// (the whole text by default, or SelectedBlocksRegion for Selected Blocks
// Only): the new document text, or the failure to show.
WorkfileResult WriteBlanksWorkfile(std::string_view documentText, std::string_view commentStarters,
                                   BlanksMode mode, TextRegion region = TextRegion(),
                                   const ProgressCallback& progress = ProgressCallback(),
                                   const std::string& tempFolder = std::string());
WorkfileResult WriteBlankLinesWorkfile(std::string_view documentText,
                                       TextRegion region = TextRegion(),
                                       const ProgressCallback& progress = ProgressCallback(),
                                       const std::string& tempFolder = std::string());

}  // namespace corvelle
