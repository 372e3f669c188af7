#pragma once
// Searching a document by NC words: the search text 'X10' is the address X
// with the value 10, and it finds X10, X10.0, x010. and X+10 alike, but not
// X100. The document window's search for the next tool, feed or speed change
// uses the same routine.
#include <string>
#include <string_view>
#include <vector>

#include "editing/engines/find_editor.h"
#include "ncmodel/nc_context.h"

namespace corvelle {

// Results of FindAddressWord besides a line number.
inline constexpr int kFindNotFound = -1;
inline constexpr int kFindNotWords = -2;
inline constexpr int kFindCancelled = -3;

// Does a comment start in front of `column` (1-based) of `line` and run on to
// it? G-code: a comment ends where the engines end it (ncmodel/comment_end.h:
// one in parentheses at the ')' that words follow, any other with the line),
// so `line` is the whole line. Conversational: any ';' in front of the column.
// Other file types: never.
bool InsideCommentAt(std::string_view commentStarters, std::string_view line, int column,
                     int fileType);

// One word of a search text.
struct SearchWord {
  int letter = 0;      // address character as written
  double value = 0.0;  // its number
  std::string text;    // its number characters
};

// The words of a search text, tokenized with the document's context. Empty
// when the text is not a set of NC words: no word at all, a word without
// number characters, or a number in front of the first address.
std::vector<SearchWord> SearchWordsOf(std::string_view searchText, const NcContext& context);

// Searches the editor from the caret for the words of `searchText` on one
// line (letters compared ignoring case, values exactly). One word: that word
// is selected, caret at its end. Several words: the whole line is selected.
// Returns the line number of the match; kFindNotFound when there is none
// (the caret then goes to column 1 of the line that was at the top of the
// view); kFindNotWords when the text is no set of NC words (the caller then
// searches characters). Unless `noWrap`, a search that reaches the end of
// the document (its start, searching up) goes on once from the other end.
// `ignoreComments` skips words inside comments of `fileType`; the comment
// set comes from `context`.
//
// Only lines that hold the first search word's address character are
// tokenized, and the document's bytes are read in place. With a `monitor`,
// progress is reported and the search can be stopped: it then returns
// kFindCancelled with the selection as it was.
//
// Where a line holds several matches of a single word, `choice` decides:
// LastOnLine (the Find command: 'X10 Y1 X10' reached from above selects the
// second X10) or NearestToCaret (Replace All, which must not pass over the
// first one).
enum class MatchChoice { LastOnLine, NearestToCaret };
int FindAddressWord(FindEditor& editor, std::string_view searchText, bool up, bool noWrap,
                    bool ignoreComments, int fileType, const NcContext& context,
                    MatchChoice choice = MatchChoice::LastOnLine,
                    const SearchMonitor* monitor = nullptr);

}  // namespace corvelle
