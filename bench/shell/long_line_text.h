#pragma once
// The long lines the long-line benchmarks type into: programs a CAM system
// wrote without line breaks.
#include <cstddef>
#include <string>

namespace corvelle::bench {

// The kinds of long line a CAM system writes.
enum LineKind : int {
  // Moves with blanks between the words, their values repeating (the line
  // the earlier benchmarks typed into).
  kRepeatingWords = 0,
  // Moves without blanks whose every block differs, as a surface finish
  // writes them: no word comes twice.
  kDistinctBlocks = 1,
  // The same moves with blanks between the words.
  kDistinctWords = 2,
};

// One line of `bytes` of moves of `kind`, no line break.
std::string LongLine(std::size_t bytes, int kind);

// The program around it, as a CAM system writes it: a start, the moves on
// one line (the program's third), an end. The lines around the long one
// share the screen with it.
std::string LongLineProgram(std::size_t bytes, int kind);

}  // namespace corvelle::bench
