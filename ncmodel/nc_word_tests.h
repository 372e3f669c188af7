#pragma once
// Small yes/no tests on the raw text of one NC block: does it begin with a
// comment, does a comment start in front of a position, is it a tool, feed or
// speed change, does it hold any address word at all. They read only the
// text and the context of the document the block belongs to.
//
// Positions are 1-based character positions in the block, 0 meaning none,
// as a substring search returns them.
#include <cstddef>
#include <string_view>

#include "ncmodel/nc_context.h"

namespace corvelle {

// The comment-start set used when a caller of IsCommentOnlyBlock passes a
// single blank.
inline constexpr std::string_view kCommentOnlyDefaultSet = "(%;:@[";

// Does the block begin with one of `set` (a single blank stands for the
// document's comment-start set)? G-code: letters other than N end the search
// with false, and so do '#', '=', '+', '-', '*', '[', ']'. Conversational:
// only ';' counts. Other document types: false.
bool BlockStartsWithOneOf(const NcContext& context, std::string_view block, std::string_view set);

// Is the first non-blank character of `text` one of `set` (tested before the
// blank check, so a blank in the set matches the first blank)?
bool FirstNonBlankIsOneOf(std::string_view text, std::string_view set);

// Is `c` a comment start of the document: one of its set for G-code, ';' for
// conversational programs, none for other types? Where each comment ends:
// ncmodel/comment_end.h.
bool IsDocumentCommentStart(const NcContext& context, char c);

// The first index at or after `from` of `block` (one line) where `letter`
// stands (in either case when `anyCase`) outside every comment of the
// document; npos when there is none.
std::size_t FindLetterOutsideComments(const NcContext& context, std::string_view block, char letter,
                                      bool anyCase, std::size_t from = 0);

// Does a comment-start character stand at positions 1..pos-1 whose comment
// runs on to `pos`? A comment in parentheses closed by its ')' before `pos`
// does not: the words after it are read, as the tokenizer reads them.
bool CommentStartsBefore(const NcContext& context, std::string_view text, int pos);

// Does a comment of the document that starts on the same line at or before
// `pos` (looking back no further than the last CR or LF) run on to `pos`?
// A comment in parentheses closed before `pos` does not.
bool CommentStartsBeforeOnLine(const NcContext& context, std::string_view text, int pos);

// Is the block a tool change of the document (its tool letter and number for
// G-code; TOOL ... CALL for conversational programs)?
bool IsToolChangeBlock(const NcContext& context, std::string_view block);

// As IsToolChangeBlock, but a conversational block must hold "TOOL CALL"
// written with exactly one blank.
bool IsToolChangeLine(const NcContext& context, std::string_view block);

// Do the digits right after the tool letter at `pos` give the document's tool
// number? (Any number when the context asks for none.)
bool ToolNumberMatches(const NcContext& context, std::string_view text, int pos);

// Conversational feed change: " F" followed by a number, or "F MAX".
bool IsFeedChangeBlock(const NcContext& context, std::string_view block);

// Conversational speed change: " S" followed by a number, standing at
// `caretColumn` - 3 or later (1-based column of the document's caret).
bool IsSpeedChangeBlock(const NcContext& context, std::string_view block, int caretColumn);

// Does the block hold no address word outside comments? `fileType` 0 with the
// given set (a single blank stands for kCommentOnlyDefaultSet), 3 with ';'.
bool IsCommentOnlyBlock(std::string_view block, int fileType, std::string_view set);

}  // namespace corvelle
