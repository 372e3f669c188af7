/*
 * Builds long lines by appending numbered move blocks in one of the three LineKind forms, and
 * wraps one such line in a short program with CRLF line ends.
 */
#include "long_line_text.h"

#include <cstdio>

namespace corvelle::bench {

std::string LongLine(std::size_t bytes, int kind) {
  std::string line;
  line.reserve(bytes + 64);
  char block[96];
  for (int n = 0; line.size() < bytes; ++n) {
    if (kind == kDistinctBlocks || kind == kDistinctWords)
      std::snprintf(block, sizeof block,
                    kind == kDistinctBlocks ? "G1X%.4fY%.4fZ-%.4f" : "G1 X%.4f Y%.4f Z-%.4f ",
                    n * 0.0137, 50.0 - n * 0.0071, 1.0 + (n % 97) * 0.0101);
    else
      std::snprintf(block, sizeof block, "G1 F100 X%d.5 Y%d.25 ", n % 1000, n % 777);
    line += block;
  }
  // The last block overshoots and is cut, so the line is exactly bytes long; kind 0 starts "G1
  // F100 X0.5 Y0.25 ".
  line.resize(bytes);
  return line;
}

std::string LongLineProgram(std::size_t bytes, int kind) {
  return "%\r\nO1000 (SURFACE)\r\n" + LongLine(bytes, kind) + "\r\nM30\r\n%\r\n";
}

}  // namespace corvelle::bench
