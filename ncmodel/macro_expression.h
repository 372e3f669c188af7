#pragma once
// Where a bracketed expression of a macro statement ends, for the readings
// that decide where a program jumps (the labels Resequence keeps, the calls
// the readers follow into their subprograms).
//
// "[" is among the comment starters a program may be shown with, since some
// controls write comments in brackets. A macro program's "[" opens an
// expression instead, closed by its own "]", and the words after it are run:
//
//   IF [#1 LT 5] GOTO 10     the loop's jump to N10 is read
//   WHILE [#2 LE 3] DO1      the condition is one expression
//   #1=[#2+1]                an expression after "="
//   #[#1+100]=[#2*[#3+1]]    nested brackets close in turn
//   G1 X[#1*2] M97 P300      a word's value; the call after it is read
//
// These readings take every "[" so, whatever the comment starters: a jump
// read behind a bracket that was a comment keeps a label no call needed (the
// block keeps its number), a jump missed sends the control to another block
// or none. What a bracket holds is passed over as a comment's text would be.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace corvelle {

// The index after the "]" that closes the expression whose "[" stands at
// `at` (nested brackets closed first); npos when the block ends before it
// does.
inline std::size_t MacroExpressionEnd(std::string_view block, std::size_t at) {
  int depth = 0;
  for (std::size_t i = at; i < block.size(); ++i) {
    if (block[i] == '[') ++depth;
    if (block[i] == ']' && --depth == 0) return i + 1;
  }
  return std::string_view::npos;
}

// The block as the readings of jumps take it: every bracketed expression
// blanked out, so that a "[" among the comment starters hides no call or
// label after it ("#1=[#2+1] M98 P100" calls O100). A "[" its block never
// closes is blanked alone and the words after it are read. The block itself
// when it holds no "["; else a copy kept in `scratch`.
inline std::string_view WithExpressionsBlanked(std::string_view block, std::string& scratch) {
  if (block.empty() || std::memchr(block.data(), '[', block.size()) == nullptr) return block;
  scratch.assign(block);
  for (std::size_t i = 0; i < scratch.size();) {
    if (scratch[i] != '[') {
      ++i;
      continue;
    }
    const std::size_t end = MacroExpressionEnd(scratch, i);
    const std::size_t stop = end != std::string_view::npos ? end : i + 1;
    scratch.replace(i, stop - i, stop - i, ' ');
    i = stop;
  }
  return scratch;
}

}  // namespace corvelle
