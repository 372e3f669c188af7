#pragma once
// Resequence: renumbers the blocks of a program in a line range, or only
// strips their sequence numbers. G-code blocks carry their number as an N
// word (N0010); conversational programs as a bare leading number (0010).
#include <set>
#include <string>
#include <string_view>

#include "editing/engines/text_lines.h"
#include "editing/engines/workfile.h"
#include "ncmodel/nc_context.h"

namespace corvelle {

// The eleven stored options (settings "ReseqInfo0".."ReseqInfo10" and the
// character list) and the per-run choices of one resequence run.
struct ResequenceOptions {
  int increment = 10;                   // 0
  int startNumber = 10;                 // 1
  int startAtBlock = 2;                 // 2: first line unless the run says otherwise
  int digits = 4;                       // 3: 1..9 in the dialog
  int sequenceEvery = 0;                // 4: number every n-th eligible block (n > 1)
  bool suppressLeadingZeros = false;    // 5
  bool skipComments = false;            // 6 Do Not Sequence Comments
  bool blankAfter = false;              // 7 Insert Blank Space After Seqno
  bool skipEmptyBlocks = false;         // 8 Do Not Sequence Empty Blocks
  bool toolChangesOnly = false;         // 9 Sequence Tool Changes Only
  bool skipBlocksStartingWith = false;  // 10 Do Not Sequence Blocks Starting With
  std::string skipCharacters;           // the characters of option 10
  bool numberBlocks = false;            // numbers without the letter N (conversational)
  bool removeOnly = false;              // strip the old numbers, write no new ones
  bool m98JumpsToNWord = false;         // M98 P may name an N label (as M97 P does)
  // The user was asked and said to go on, though the program jumps to a
  // computed label (see ResequenceText).
  bool computedJumpsConfirmed = false;
  LineRange lines;  // the lines to renumber (ResequenceLineRange)
};

// What a run did. A block whose N word a call of the program names (see
// editing/engines/called_labels.h) keeps its word as it stands, and no block
// is given a number a call names: the calls still reach the blocks they did.
struct ResequenceStats {
  long long numbered = 0;          // blocks given a new number
  std::set<long long> keptLabels;  // the labels kept for the calls that name them
  bool computedJump = false;       // a jump to a computed label was seen ...
  int computedJumpLine = 0;        // ... first on this line
  // The run changed nothing: the program jumps to a computed label and the
  // user has not been asked (ResequenceComputedJumpQuestion).
  bool heldForComputedJump = false;
};

// What the run says afterwards: how many blocks it numbered (or that it
// removed the numbers) and the labels it kept and why.
std::string ResequenceStatisticsText(const ResequenceStats& stats, bool removeOnly);

// The question asked before a run the engine held: the program jumps to a
// computed label, so any block's number may be a jump's target, and no
// renumbering can be known to keep the program running as it did.
std::string ResequenceComputedJumpQuestion(const ResequenceStats& stats, bool removeOnly);

// A selection in the editor, 1-based lines and columns, as the editor reports it.
struct EditorSelection {
  int line1 = 1;
  int col1 = 1;
  int line2 = 1;
  int col2 = 1;
};

// The lines a run renumbers: from Start at Block (1 when below 2) to the end;
// with Start at Cursor from the caret's line; with Selected Blocks Only the
// selected lines (a selection ending in column 1 leaves that line out).
// Selected Blocks Only wins over Start at Cursor, which wins over Start at Block.
LineRange ResequenceLineRange(int startAtBlock, bool startAtCursor, int caretLine,
                              const EditorSelection* selectedOnly);

// The sequence word of `number`: "N0010", "N10", "0010" or "10".
void AppendSequenceWord(std::string& out, long long number, int digits, bool suppressLeadingZeros,
                        bool numberBlocks);

// Appends the renumbered text to `out`. `context` is the document's: its
// comment-start set finds comments, its file type, tool letter and number
// find tool changes. Every line of the result ends with CR LF (a text without
// a final line break gets one). Returns false, with nothing appended, for a
// text of fewer than 2 characters: the document is left alone. So it does
// for a program that jumps to a computed label (GOTO #1, IF [...] GOTO #2,
// M97 P#5) unless `options.computedJumpsConfirmed`: `stats` then says it
// was held, for the window to ask first. (Renumbered whole, such a loop's
// jump could land on the block that sets its counter, and never end.)
bool ResequenceText(std::string_view text, const ResequenceOptions& options,
                    const NcContext& context, std::string& out,
                    const ProgressCallback& progress = ProgressCallback(),
                    ResequenceStats* stats = nullptr);

// The same run through the workfile: the new document text, Unchanged for a
// text of fewer than 2 characters, or the failure to show.
WorkfileResult ResequenceDocument(std::string_view text, const ResequenceOptions& options,
                                  const NcContext& context,
                                  const ProgressCallback& progress = ProgressCallback(),
                                  const std::string& tempFolder = std::string(),
                                  ResequenceStats* stats = nullptr);

}  // namespace corvelle
