// Malformed and hostile programs: random mixtures of the words the reader
// knows, nested calls with huge repeat counts, every option bit. The reader
// must finish, keep within its expansion limit and map every record to a
// line of the document.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ncmodel/gcode_reader.h"

namespace corvelle {
namespace {

// Builds 150 random programs from a fixed word list and reads each with random option bits, a
// random axis decimal count and a cap of 5000 expanded lines. Each program has 1 to 120
// CRLF-separated lines of 0 to 7 words, so empty lines, fused words and oversized numbers all
// occur. After each read the test asserts that there is at least one record, that the records
// other than repeated holes stay under a bound, and that every record names a line of the program.
TEST(GCodeReaderRobustness, RandomProgramsFinishWithSaneRecords) {
  // Besides known codes, the list holds lone letters, signs and dots, an unclosed comment, a macro
  // assignment, a tab, a non-ASCII byte and numbers too large for a double or an int, so the
  // parser meets each kind of bad token.
  const char* words[] = {"G0",
                         "G1",
                         "G2",
                         "G3",
                         "G4",
                         "G17",
                         "G18",
                         "G19",
                         "G28",
                         "G50",
                         "G68",
                         "G69",
                         "G73",
                         "G81",
                         "G80",
                         "G90",
                         "G91",
                         "M98",
                         "M97",
                         "M99",
                         "M30",
                         "M2",
                         "P1",
                         "P2",
                         "P-1",
                         "L0",
                         "L3",
                         "L99999",
                         "O1",
                         "O2",
                         "N1",
                         "N2",
                         "R0",
                         "R5",
                         "R-3",
                         "CR=",
                         "X1",
                         "X-20.5",
                         "Y-2",
                         "Z3.",
                         "I1",
                         "J0",
                         "K2",
                         "U1",
                         "W-1.",
                         "C1",
                         "T5",
                         "T",
                         "S100",
                         "F",
                         "(",
                         ";",
                         "#1=2",
                         "\t",
                         "E5",
                         "/",
                         "1e400",
                         "X1e400",
                         "-",
                         ".",
                         "\xAC",
                         "H1",
                         "D2",
                         "P99999999999999999999",
                         "L99999999999999999999",
                         "O99999999999999999999",
                         "G99999999999999999999",
                         "M99999999999999999999",
                         "X.000000000000000000001"};
  // The fixed seed makes every round the same on each run, so a failure can be replayed.
  std::mt19937 rng(7);
  for (int round = 0; round < 150; ++round) {
    std::string text;
    const int lines = 1 + static_cast<int>(rng() % 120);
    for (int l = 0; l < lines; ++l) {
      if (l) text += "\r\n";
      const int n = static_cast<int>(rng() % 8);
      for (int w = 0; w < n; ++w) {
        text += words[rng() % (sizeof words / sizeof *words)];
        // Half the time no space follows, so neighbours fuse into tokens such as P-1L3 or
        // X1e400G2.
        if (rng() % 2) text += ' ';
      }
    }
    GCodeReadRequest request;
    request.Text = text;
    // Only the bits inside the mask survive, so each round tries another combination of reader
    // options.
    request.Options = static_cast<ReaderOptions>(rng()) & 0xF1F77;
    request.DecimalsAxis = static_cast<int>(rng() % 4);
    request.MaxExpandedLines = 5000;
    std::vector<CorvelleExportRecMemory> records;
    BuildMotionRecords(NcContext(), request, records);
    // Even a program of a single empty line must still yield a record.
    ASSERT_FALSE(records.empty());
    // Corners add at most two records per block; the holes of an L count
    // are records of their own.
    const auto repeated = std::count_if(records.begin(), records.end(), [](const auto& r) {
      return (r.ContentFlags & ContentFlagBits::RepeatedHole) != 0;
    });
    // At most 5001 blocks of three records each, 15003 in all, bound what is left once the
    // repeated holes are taken out.
    ASSERT_LE(records.size() - static_cast<std::size_t>(repeated), 3u * 5001u);
    for (const auto& r : records) {
      // Lines count from 1, and a record made while running a called body still names the body's
      // own line in the text.
      ASSERT_GE(r.Line, 1);
      ASSERT_LE(r.Line, lines);
    }
  }
}

}  // namespace
}  // namespace corvelle
