// Where a received program ends and the next begins.
#include "dnc/program_end_scanner.h"

#include <gtest/gtest.h>

using namespace corvelle::dnc;

namespace {

// The scanner's verdict on each byte, one letter a byte: p program, E end
// mark, t trailer, N next program.
std::string Verdicts(const QByteArray& sequence, const QByteArray& stream) {
  ProgramEndScanner scan;
  scan.Reset(sequence, false);
  std::string out;
  for (const char c : stream) {
    switch (scan.Feed(c)) {
      case ProgramEndScanner::Byte::Program:
        out += 'p';
        break;
      case ProgramEndScanner::Byte::EndMark:
        out += 'E';
        break;
      case ProgramEndScanner::Byte::Trailer:
        out += 't';
        break;
      case ProgramEndScanner::Byte::NextProgram:
        out += 'N';
        break;
    }
  }
  return out;
}

TEST(ProgramEndScanner, TheEndCountsAfterDataAndDataAfterItStartsTheNext) {
  // A tape's leading "%" opens it; the last ends it; the next tape's "%"
  // waits with the blanks until its data shows that a new program began.
  EXPECT_EQ(Verdicts("%", "%\nO1\n%\n%\nO2"), "pppppEtttNp");
  EXPECT_EQ(Verdicts("%", QByteArray("\0\0N1%\0 %", 8)), "ppppEttt");
  EXPECT_EQ(Verdicts("M30", "N1 M30\nN2"), "pppppEtNp");
  EXPECT_EQ(Verdicts("", "N1\n%\nN2"), "ppppppp");  // no end sequence: one program
  // Punch codes, an end-of-file Ctrl-Z, a DEL leader and the tape's closing
  // "%" after an end word are no program of their own.
  EXPECT_EQ(Verdicts("%", "\x12%\nO1\n%\x14"), "ppppppEt");
  EXPECT_EQ(Verdicts("%", "%\nO1\n%\n\x1A"), "pppppEtt");
  EXPECT_EQ(Verdicts("%", "%\nO1\n%\x7F\x7F"), "pppppEtt");
  EXPECT_EQ(Verdicts("M30", "N1 M30\r\n%\r\n"), "pppppEttttt");
  // The blanks after the end belong to the program that ended; the next
  // one begins at its own "%".
  ProgramEndScanner scan;
  scan.Reset("%", false);
  EXPECT_EQ(scan.TrailerOfEndedProgram("\r\n\0%\r\n"), 2);
  EXPECT_EQ(scan.TrailerOfEndedProgram(QByteArray("\r\n\0%\r\n", 6)), 3);
  EXPECT_EQ(scan.TrailerOfEndedProgram("\r\n\x14\x12%\r\n"), 4);
}

}  // namespace
