#pragma once
// Replacing subprogram calls of a G-code program by the called blocks, so
// that motion records follow the path the control runs: M98/M198 calls of an
// O (or ':') label, M97 calls of an N label, repeat counts (L), nesting up to
// 20 levels, and the end words M99, M30 and M2. Calls that cannot be followed
// leave a marker line that the reader turns into an error bit: among them a
// call of a subprogram that is running already (itself, directly or through
// another, or the main program by its own label), which never returns.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ncmodel/motion_record.h"
#include "ncmodel/nc_context.h"

namespace corvelle {

// Marker lines, each directly after the line of the call it reports. The
// reader knows them by their first 11 characters.
inline constexpr std::string_view kMarkerMaxLevel =
    "(xRecErr001 Subroutine max level (20) exceeded)";
inline constexpr std::string_view kMarkerNotFound = "(xRecErr002 Subroutine not found)";
inline constexpr std::string_view kMarkerCallsItself = "(xRecErr004 Subroutine calls itself)";
inline constexpr std::string_view kMarkerTooLarge = "(xRecErr010 Subroutine expansion too large)";
inline constexpr std::size_t kMarkerPrefixLength = 11;

inline constexpr int kMaxSubprogramLevels = 20;

// Nested calls with repeat counts grow a program exponentially; the expanded
// program stops at this many lines (never fewer than the program's own: a
// program that calls nothing is never cut)... Every line becomes a record of
// 232 bytes that the analysis and the preview keep, so two million lines
// already hold half a gigabyte.
inline constexpr std::size_t kDefaultMaxExpandedLines = 2'000'000;
// ...and at this many bytes kept (never fewer than the program's own), since
// a few long lines repeated can outgrow memory long before the line limit,
// and every byte is read twice more.
inline constexpr std::size_t kDefaultMaxExpandedBytes = std::size_t{256} << 20;

// One call found in the program: the M code (97, 98 or 198) and the value of
// a P word of the same line.
struct SubCallBlock {
  double code = 0.0;
  double number = 0.0;
};

// Call type of a SubCallBlock: 1 for M98/M198, 2 for M97.
inline int CallTypeOf(const SubCallBlock& call) { return call.code == 97.0 ? 2 : 1; }

// A subprogram or M97 target: its label number and the 0-based line of the
// label.
struct SubXBlock {
  std::int32_t number = 0;
  std::int32_t line = 0;
};

// True when `word` occurs in the text outside comments (upper case first,
// then lower case). A plain substring search: "M98" is also found in "M980".
bool ContainsWordOutsideComments(std::string_view text, std::string_view word,
                                 const NcContext& context);

// Index of the first call with exactly this number and call type; -1 if none.
int FindSubprogram(const std::vector<SubCallBlock>& calls, double number, int callType);

// Expands the calls of `text` (lines split at line breaks; a final line break
// adds no empty line) into `out`, every line followed by CR LF, and fills
// `lineMap` with the 1-based source line of every output line. Of the options
// only NWordLabels counts. Returns true when at least one call was expanded,
// or marked as a call of a subprogram that is running already.
// With `implicitFinalBreak` the text is read as if a line break followed it
// (an editor's text: every editor line, an empty last one included, is a
// line), which spares the caller a copy. `subprogramOfLine`, when given,
// receives for every output line the number of the subprogram running it
// (-1 in the main program), repeats and failed calls included. When the
// expanded text would pass `maxLines` lines, or keep more than `maxBytes`
// bytes (its text and the entries of the line maps together), it ends with
// the marker line kMarkerTooLarge after the last line that fitted.
// `stillWanted`, when given, is asked every kExpansionLinesPerQuestion lines
// read or written: false ends the expansion at once (the text then stops
// where it was, without a marker), so that a reading nobody wants any more
// does not first write out millions of called lines.
bool ExpandSubprograms(std::string_view text, std::string& out, std::vector<std::int32_t>& lineMap,
                       ReaderOptions options, const NcContext& context,
                       std::size_t maxLines = kDefaultMaxExpandedLines,
                       bool implicitFinalBreak = false,
                       std::vector<std::int32_t>* subprogramOfLine = nullptr,
                       std::size_t maxBytes = kDefaultMaxExpandedBytes,
                       const std::function<bool()>& stillWanted = {});

// Lines between two questions whether an expansion is still wanted: a few
// milliseconds of work.
inline constexpr std::size_t kExpansionLinesPerQuestion = 4096;

}  // namespace corvelle
