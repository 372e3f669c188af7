#pragma once
// The find-and-replace engine behind the Find/Replace window: character
// search with comments skipped, the choice between word and character
// search, and Replace / Replace All. It works on any FindEditor; the window
// adds the messages, the busy cursor and the settings.
#include <string>
#include <string_view>
#include <vector>

#include "editing/engines/find_editor.h"
#include "ncmodel/nc_context.h"

namespace corvelle {

// What one find or replace runs on: the search and replacement texts, the
// options of the window and the document's file type and comment set.
struct FindRequest {
  std::string findText;
  std::string replaceText;
  bool up = false;
  bool characterSearch = false;  // "Use Character Search"
  bool ignoreComments = false;
  int fileType = FileTypeGCode;
  NcContext context;
  // Progress and Esc for the word search of Find Next and Replace, then
  // Find; none when null.
  const SearchMonitor* monitor = nullptr;
};

// Outcome of a Find Next or of the search after a replacement.
enum class FindOutcome {
  Nothing,     // empty find text: nothing was searched
  FoundWord,   // word search, one search word: replace may follow
  FoundWords,  // word search, several words: the whole line is selected
  FoundText,   // character search hit
  NotFound,
  Cancelled,  // the monitor stopped the search; the selection is as it was
};

// Character search for the find text (letter case ignored) from the caret.
// With ignoreComments, hits that start inside a comment are passed over.
// When nothing is found and comments were skipped, the caret goes back where
// it was.
bool FindText(FindEditor& editor, const FindRequest& request);

// Find Next: the word search, unless character search is asked for or the
// text is a single character; a text that is no set of NC words is searched
// as characters.
FindOutcome FindNext(FindEditor& editor, const FindRequest& request);

// Do Replace and Replace All treat the find text as one NC word? Only a
// single word with a letter for address and a number after it; every other
// text is replaced as characters (so a multi-word search never replaces a
// whole line).
bool ReplaceUsesWordPath(const FindRequest& request);

// Is the editor's selection still a match of the find text (the user may
// have moved the caret or edited since the search)?
bool SelectionIsMatch(const FindEditor& editor, const FindRequest& request);

// Replace, then Find: when the selection is a match it is replaced and the
// search goes on; otherwise only the search runs, so that nothing the user
// did not find is overwritten. Returns the outcome of the search. A
// replacement the document did not take (memory ran out) ends the step:
// the document is as it was and no search runs.
struct ReplaceStep {
  bool replaced = false;
  bool writeFailed = false;
  FindOutcome outcome = FindOutcome::NotFound;
};
ReplaceStep ReplaceThenFind(FindEditor& editor, const FindRequest& request);

// What Replace All replaces, found in the document as it stands before
// anything is written: the matches in document order, each an offset and a
// length. `cancelled` when the request's monitor stopped the search; the
// document and its selection are then as they were. A search after a
// replacement goes on behind it (in front of it, searching up), so the
// matches are those of the text the user searched; nothing in the editor
// changes while they are found, which keeps the search linear in the
// document.
struct ReplaceMatch {
  std::size_t offset = 0;
  std::size_t length = 0;
};
struct ReplacePlan {
  std::vector<ReplaceMatch> matches;
  bool cancelled = false;
  // Bytes the replacements put in and take out.
  std::size_t Adding(std::string_view replacement) const {
    return matches.size() * replacement.size();
  }
  std::size_t Removing() const;
  // The document's bytes [first match, end of the last): written as one
  // change, however many matches it holds. Empty without matches.
  std::size_t SpanBegin() const { return matches.empty() ? 0 : matches.front().offset; }
  std::size_t SpanEnd() const {
    return matches.empty() ? 0 : matches.back().offset + matches.back().length;
  }
};
// `fromHere`: from the current match (or the caret) in the search
// direction, else from the start of the document, forward.
ReplacePlan PlanReplaceAll(const FindEditor& editor, const FindRequest& request, bool fromHere);

// Writes a plan into the editor, match by match, front to back, reporting
// the fraction written to `progress` when given; the caret then goes to
// column 1 of `topLine` (clamped).
void ApplyReplacePlan(FindEditor& editor, const ReplacePlan& plan, std::string_view replacement,
                      int topLine, const ProgressCallback* progress = nullptr);

// The text a plan makes of `text`, which stands at offset `textStart` of the
// document and holds every match; the fraction built goes to `progress`.
std::string ReplacedText(std::string_view text, const ReplacePlan& plan,
                         std::string_view replacement, std::size_t textStart = 0,
                         const ProgressCallback* progress = nullptr);

// Replace All: the plan found and written at once. The caret ends in column
// 1 of the line that was at the top of the view. Returns the number of
// replacements (0 when the monitor stopped it).
int ReplaceAll(FindEditor& editor, const FindRequest& request, bool fromHere);

}  // namespace corvelle
