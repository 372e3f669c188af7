#pragma once
// The sequence numbers a program jumps to by number: a block's N word is its
// label for these calls, and renumbering it would leave the call naming
// nothing (the control stops: "sequence number not found"), or another block.
//
//   M97 P1000        a local subprogram call: runs from N1000 to its M99
//   M98 P1000        with "M98 can jump to N-word": the same (else P names
//                    an O program and no N label)
//   M99 P1000        return to N1000 of the calling program
//   GOTO 1000        a macro jump (also IF [...] GOTO1000)
//
// Words inside comments are no calls; a macro statement's brackets hold an
// expression, not a comment, whatever the comment starters
// (ncmodel/macro_expression.h). A jump whose target is computed
// (GOTO #1, GOTO [#1+10], M97 P#5) names no number it can be held to.
#include <set>
#include <string_view>

#include "ncmodel/nc_context.h"

namespace corvelle {

struct CalledLabels {
  std::set<long long> numbers;
  // A jump to a computed label was found: any label may be its target.
  bool computedJump = false;
  // The 1-based line of the first such jump; 0 for none.
  int computedJumpLine = 0;
};

// The labels that `text`'s calls name; `context` gives its comment starts.
CalledLabels FindCalledLabels(std::string_view text, const NcContext& context,
                              bool m98JumpsToNWord);

}  // namespace corvelle
