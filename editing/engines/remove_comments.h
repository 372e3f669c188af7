#pragma once
// Remove Comments: removes whole comment blocks (lines holding nothing but
// comments) and comments embedded in blocks, in a line range.
#include <string>
#include <string_view>

#include "editing/engines/text_lines.h"
#include "editing/engines/workfile.h"

namespace corvelle {

// Engine flags, as the command builds them from its options.
enum RemoveCommentsFlag : int {
  RemoveEmbeddedComments = 1,
  RemoveCommentBlocks = 2,
  TabStartsComment = 4,
  ConversationalProgram = 128,  // the document's file type is 3
};

// The characters that start comments unless the user chose others.
inline constexpr std::string_view kDefaultRemoveCommentChars = "(;:";

struct RemoveCommentsOptions {
  int flags = RemoveEmbeddedComments | RemoveCommentBlocks;
  // Used for G-code only: a comment runs from one of these to where the
  // engines end it (in parentheses up to and including the ')' that words
  // follow, else to the end of the line). Conversational programs always
  // use ';' to the end of the line.
  std::string commentChars = std::string(kDefaultRemoveCommentChars);
  LineRange lines;
};

// Appends to `out` the text without the comments the options select. A
// comment block in the range goes with its line break; an embedded comment
// goes and its line break stays. Every line of the result ends with CR LF.
// Returns false, with nothing appended, for a text of fewer than 2
// characters.
bool RemoveCommentsText(std::string_view text, const RemoveCommentsOptions& options,
                        std::string& out, const ProgressCallback& progress = ProgressCallback());

// The same run through the workfile: the new document text, Unchanged for a
// text of fewer than 2 characters, or the failure to show.
WorkfileResult WriteCommentsWorkfile(std::string_view text, const RemoveCommentsOptions& options,
                                     const ProgressCallback& progress = ProgressCallback(),
                                     const std::string& tempFolder = std::string());

}  // namespace corvelle
