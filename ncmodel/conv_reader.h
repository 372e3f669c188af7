#pragma once
// The conversational reader: turns a conversational program (document type
// 3: BEGIN PGM, TOOL CALL, L, CC, C, CR, CT, RND, CHF, LP/CP, CYCL DEF,
// LBL, CALL LBL ... REP, APPR/DEP) into motion records, one per line read,
// plus the records that cycle calls insert. Like the other readers it only
// appends to the caller's vector, shows no message, and reports the
// problems of a block in that block's Errors bits:
//   SubprogramMaxLevel (label calls nested deeper than 8), SubprogramNotFound,
//   SubprogramCallsItself, InvalidLabelCall (CALL LBL 0 or no number),
//   UnreadableValue (a section repeat while labels are kept), RadiusFullCircle,
//   ZeroRadius and RadiusTooSmall (CR arcs), TangentToZeroLength (CT without a
//   tangent), EmptyDatumShift, CycleParameterMissing (a drilling cycle without
//   Q200, Q204, Q201 or a position), RoundingWithoutCentre (RND), and
//   ExpansionTooLarge (label repeats beyond the bound).
#include <cstddef>
#include <string_view>
#include <vector>

#include "ncmodel/conv_cycles.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/nc_context.h"
#include "ncmodel/reading_account.h"

namespace corvelle {

// What the reader does with labels.
enum class ConversationalLabels : int {
  // Follow label calls and repeats, so the records run along the program's
  // path (backplot, analysis); reading ends at the program's end.
  Expand = 0,
  // Keep every line once; LBL n, LBL 0 and CALL LBL become marker records
  // (O / M99 / M98 with P and L) for the converter.
  KeepAsMarkers = 1,
};

// The flags word of older callers: exactly 1 keeps the labels.
constexpr ConversationalLabels ConversationalLabelsFromFlags(int flags) {
  return flags == 1 ? ConversationalLabels::KeepAsMarkers : ConversationalLabels::Expand;
}

// Lines that label calls and repeats may add to one reading beyond the lines
// of the text, so that nested repeats cannot freeze the program or exhaust
// memory.
inline constexpr std::size_t kDefaultMaxRepeatedLines = 1000000;

struct ConversationalReadOptions {
  ConversationalLabels Labels = ConversationalLabels::Expand;
  // 1-based editor lines that mark their records in BlockFlags; 0 or less
  // for none.
  int CaretLine = 0;
  int SelectionFirstLine = -1;
  int SelectionLastLine = -1;
  std::size_t MaxRepeatedLines = kDefaultMaxRepeatedLines;
  // FN lines (parameter functions) give a record marked UnreadableValue,
  // which a converter writes as not converted; otherwise they give none.
  bool MarkParameterFunctions = false;
  // A line with a word the reading does not follow (an M code it has no
  // bit for, a rotary axis, a tool's delta, a departure, a cycle it does not
  // build, a keyword it does not know) gives a record marked
  // ErrorBits::NotFollowed (its own, or one of no move where it gives none),
  // so that a converter names it. The converter sets it; a drawing goes on
  // as the reading read it.
  bool MarkNotFollowed = false;
  // Told of every such word (the converter's account of the words, tests).
  ReadingAccount* Account = nullptr;
};

enum class ConversationalReadStatus : int {
  Ok = 0,
  // Label calls and repeats asked for more lines than MaxRepeatedLines
  // allows: reading stopped there; the records so far are kept and the last
  // of them carries ErrorBits::ExpansionTooLarge.
  ExpansionLimitReached = 1,
  // Memory ran out: the records appended until then stay (a rounding or
  // chamfer may not have been applied to the last of them).
  OutOfMemory = 2,
};

// Reads the whole program `text` (lines end at CR LF, LF or CR; numbers use
// '.' whatever the locale) and appends its records to `out`, after
// reserving one record per line. Records already in `out` are never touched.
// `context` is the document's context; conversational comments always start
// at ';', so its comment set is not consulted. Throws nothing: running out
// of memory gives ConversationalReadStatus::OutOfMemory.
ConversationalReadStatus ReadConversationalProgram(std::string_view text, const NcContext& context,
                                                   const ConversationalReadOptions& options,
                                                   std::vector<CorvelleExportRecMemory>& out);

}  // namespace corvelle
