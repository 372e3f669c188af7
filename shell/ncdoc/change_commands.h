#pragma once
// Search > Tool / Feed Rate / Spindle Speed Change and Edit > Select Tool
// Range, run on a document's editor with the document's NC context
// (DocumentContext: its file type, comment starters and change words).
#include "ncmodel/nc_context.h"
#include "shell/ncdoc/change_search.h"  // the change-word kinds

class QsciScintilla;

namespace corvelle::ncdoc {

// Results of FindChangeWord besides a line number.
inline constexpr int kChangeNotFound = -1;
inline constexpr int kNoChangeLetter = -99;

// G-code: finds the next (or previous) change block of `kind` from the caret,
// selects its change word and returns its line (1-based); kChangeNotFound
// when there is none anywhere (the caret is left alone), kNoChangeLetter when
// no letter is set for the kind (the editor gets the focus). `wrap` goes on
// once from the top, or when searching backwards from the end of the text.
int FindChangeWord(QsciScintilla* editor, const NcContext& context, int kind, bool backwards,
                   bool wrap = true);

// Conversational programs: the next "TOOL ", " F" or " S" in a change block.
// When none is left the caret goes to the top and the result is the line of
// the last hit that was no change block, or 0; there is no wrap and no
// kChangeNotFound. A kind outside 0..2 gives 0.
int FindConversationalChangeWord(QsciScintilla* editor, const NcContext& context, int kind,
                                 bool backwards);

// The Search menu's next-change commands (tool 0, feed 1, speed 2; backwards
// while Shift is held). G-code and conversational documents only. When there
// is no change block, "Not found" is shown (information icon, no caption) and
// the caret and the view stay where they were.
void GoToNextChange(QsciScintilla* editor, const NcContext& context, int kind, bool backwards);

// Selects the lines between the tool change before the caret and the next
// one (from line 2 when no tool change comes before the caret, up to the line
// before the last when none follows). "Not found" when there is no section.
void SelectToolRange(QsciScintilla* editor, const NcContext& context);

}  // namespace corvelle::ncdoc
