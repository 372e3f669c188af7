#pragma once
// The search for the next (or previous) tool, feed or speed change block,
// run over the whole text of a document held in memory. Positions are byte
// offsets into the text; the editor-facing commands turn them into lines and
// selections.
#include <cstddef>
#include <string_view>

#include "ncmodel/nc_context.h"

namespace corvelle::ncdoc {

// Change-word kinds.
inline constexpr int kToolChange = 0;
inline constexpr int kFeedChange = 1;
inline constexpr int kSpeedChange = 2;

struct ChangeHit {
  bool Found = false;
  // The selection to make: the change word, caret after it when searching
  // forwards and before it when searching backwards, so that a repeated search
  // moves on.
  std::size_t Anchor = 0, Caret = 0;
  // Conversational search only: the last hit that was no change block, or npos.
  std::size_t LastRejected = std::string_view::npos;
};

// G-code: the next block holding the change letter of `kind` (any case) with
// a number (the context's ChangeNumber(kind) when >= 0, else any digit or '.')
// outside a comment. Forwards, a rejected candidate skips the rest of its
// line. With `wrap`, a forward search goes on once from the top and a backward
// search once from the end of the text. The caller checks that a letter is
// set (ChangeLetter(kind) != 0).
ChangeHit FindChangeWordIn(std::string_view text, std::size_t caret, const NcContext& context,
                           int kind, bool backwards, bool wrap);

// Conversational programs: the next "TOOL " / " F" / " S" (any case) whose
// line is a tool, feed or speed change block. No wrap.
ChangeHit FindConversationalChangeWordIn(std::string_view text, std::size_t caret,
                                         const NcContext& context, int kind, bool backwards);

// Lines of `text` as an editor numbers them (1-based), for positions returned
// above.
int LineOfPosition(std::string_view text, std::size_t pos);

}  // namespace corvelle::ncdoc
