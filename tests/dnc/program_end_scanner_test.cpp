// Where a received program ends and the next begins, in ASCII and EIA.
#include "dnc/program_end_scanner.h"

#include <gtest/gtest.h>

#include "dnc/eia_table.h"

using namespace corvelle::dnc;

namespace {

// The programs a stream is cut into, as stored: each piece's bytes, "|"
// between pieces, "!" after a piece whose end mark came, "?" before a piece
// that follows bytes without program data.
std::string Cut(const QByteArray& sequence, const QByteArray& stream, bool eia = false) {
  ProgramSplitter split;
  split.Reset(sequence, eia);
  std::string out;
  const auto take = [&out](const std::vector<ProgramSplitter::Part>& parts) {
    for (const auto& part : parts) {
      if (part.kind == ProgramSplitter::Part::Kind::Data) out += part.bytes.toStdString();
      if (part.kind == ProgramSplitter::Part::Kind::EndMark) out += '!';
      if (part.kind == ProgramSplitter::Part::Kind::Next) out += part.endedWhole ? "|" : "?|";
    }
  };
  // One byte at a time, as a slow line brings them.
  for (const char c : stream) take(split.Take(QByteArray(1, c)));
  take(split.Quiet());
  return out;
}

// In EIA: the stream and sequence given in ASCII, sent as EIA codes (line
// ends as the end-of-block code), the result read back as ASCII.
std::string CutEia(const QByteArray& sequence, const QByteArray& stream) {
  EiaTable send{}, receive{};
  BuildEiaTable(kEiaSend, send);
  BuildEiaTable(kEiaReceive, receive);
  const auto toEia = [&send](const QByteArray& text) {
    QByteArray out;
    for (const char c : text) {
      if (c == '\r') continue;
      out += c == '\x7F' || c == '\0' ? c : static_cast<char>(send[static_cast<uint8_t>(c)]);
    }
    return out;
  };
  std::string out = Cut(toEia(sequence), toEia(stream), true);
  for (char& c : out) {
    const auto u = static_cast<uint8_t>(c);
    if (c != '!' && c != '|' && c != '?' && c != '\x7F' && c != '\0')
      c = u == kEiaEndOfBlock ? '\n' : static_cast<char>(receive[u]);
  }
  return out;
}

struct CutCase {
  const char* name;
  QByteArray sequence;
  QByteArray stream;
  std::string cut;
};

TEST(ProgramEndScanner, TheEndCountsWhereAControlReadsIt) {
  const CutCase cases[] = {
      {"a tape", "%", "%\r\nO1\r\nM30\r\n%\r\n", "%\r\nO1\r\nM30\r\n%!\r\n"},
      {"two tapes", "%", "%\nO1\n%\n%\nO2\n%\n", "%\nO1\n%!\n|%\nO2\n%!\n"},
      {"a % in a comment", "%", "%\nO1111 (STEPOVER 40%)\nN10 X1\n%\n",
       "%\nO1111 (STEPOVER 40%)\nN10 X1\n%!\n"},
      {"a comment open to the line end", "%", "%\nO1 (FEED 100%\nN10 X1\n%\n",
       "%\nO1 (FEED 100%\nN10 X1\n%!\n"},
      {"M30 in a comment", "M30", "O1 (ENDS WITH M30)\nN10 X1\nM30\n%\n",
       "O1 (ENDS WITH M30)\nN10 X1\nM30!\n%\n"},
      {"M300 is no M30", "M30", "O1\nN10 M300\nN20 M30\n", "O1\nN10 M300\nN20 M30!\n"},
      {"M30 in a longer word", "M30", "O1\nPROGRAM30\nN20 M30\n", "O1\nPROGRAM30\nN20 M30!\n"},
      {"compact blocks", "M30", "O1\nN10M30\n", "O1\nN10M30!\n"},
      {"M30 at the very end", "M30", "O1\nN10 M30", "O1\nN10 M30!"},
      {"the rest of the end line stays", "M30", "O1\nM30 (END)\n%\nO2\n",
       "O1\nM30! (END)\n%\n|O2\n"},
      {"a subprogram after M30 is not cut", "M30", "O1000\nM98 P2000\nM30\nO2000\nX1\nM99\n%\n",
       "O1000\nM98 P2000\nM30!\nO2000\nX1\nM99\n%\n"},
      {"no end sequence: one program", "", "N1\n%\nN2", "N1\n%\nN2"},
      {"noise bytes after the end", "%", QByteArray("\0\0N1%\0 %", 8),
       std::string("\0\0N1%!\0 %", 9)},
      // Tape framing: punch-on, DEL leader and a name header open the next
      // program; punch-off and end of file close the last one.
      {"punch codes", "%", "\x12%\nO1\n%\x14\x12%\nO2\n%\x14",
       "\x12%\nO1\n%!\x14|\x12%\nO2\n%!\x14"},
      {"a DEL leader", "%", "%\nO1\n%\n\x7F\x7F%\nO2\n%\n", "%\nO1\n%!\n|\x7F\x7F%\nO2\n%!\n"},
      {"a name header", "%", "%_N_A_MPF\nN10 X1\nM30\n%_N_B_MPF\nN10 X2\nM30\n",
       "%_N_A_MPF\nN10 X1\nM30\n|%_N_B_MPF\nN10 X2\nM30\n"},
      {"the closing % after M30", "M30", "%\nO1\nM30\n%\n%\nO2\nM30\n%\n",
       "%\nO1\nM30!\n%\n|%\nO2\nM30!\n%\n"},
      {"end of file after the end", "%", "%\nO1\n%\n\x1A", "%\nO1\n%!\n\x1A"},
      // After an end and its "%", blocks made of the end word's letters and
      // digits are a program like any other, and its end is read.
      {"end word bytes after the end", "M30", "O1\nM30\n%\nM30\n", "O1\nM30!\n%\n|M30\n"},
      {"M0 M30 after the end", "M30", "O1\nM30\n%\nM0 M30\n", "O1\nM30!\n%\n|M0 M30!\n"},
      {"M0 M30 after an opened tape's end", "M30", "%\nO1\nM30\n%\nM0 M30\n",
       "%\nO1\nM30!\n%\n|M0 M30!\n"},
      // A stale M30 before any program data ends nothing.
      {"a stale M30 first", "M30", "M30\n%\nO1\nN10 X1\nM30\n%\n", "M30\n%\nO1\nN10 X1\nM30!\n%\n"},
      // Comments are read with the file type's starters: ";" as well.
      {"a % in a ; comment", "%", "%\nO1111 ; STEPOVER 40%\nN10 X1\n%\n",
       "%\nO1111 ; STEPOVER 40%\nN10 X1\n%!\n"},
      {"M30 in a ; comment", "M30", "O1 ; ENDS WITH M30\nN10 X1\nM30\n",
       "O1 ; ENDS WITH M30\nN10 X1\nM30!\n"},
      // End of data M30: where one tape stops and the next begins.
      {"a comment line before the closing %", "M30",
       "%\nO1\nM30\n(END OF PART)\n%\n%\nO2\nM30\n%\n",
       "%\nO1\nM30!\n(END OF PART)\n%\n|%\nO2\nM30!\n%\n"},
      {"a ; comment line before the closing %", "M30",
       "%\nO1\nM30\n; 100% DONE\n%\n%\nO2\nM30\n%\n",
       "%\nO1\nM30!\n; 100% DONE\n%\n|%\nO2\nM30!\n%\n"},
      {"a % in a comment on the end line", "M30", "%\nO1\nN100 M30 (100% DONE)\n%\n%\nO2\nM30\n%\n",
       "%\nO1\nN100 M30! (100% DONE)\n%\n|%\nO2\nM30!\n%\n"},
      {"tapes opened by % and not closed", "M30", "%\nO1\nM30\n%\nO2\nM30\n%\nO3\nM30\n",
       "%\nO1\nM30!\n|%\nO2\nM30!\n|%\nO3\nM30!\n"},
      {"tapes closed by % and not opened", "M30", "O1\nM30\n%\nO2\nM30\n%\n",
       "O1\nM30!\n%\n|O2\nM30!\n%\n"},
      {"a closing % punched off", "M30", "%\nO1\nM30\n%\x14\nO2\nM30\n",
       "%\nO1\nM30!\n%\x14\n|O2\nM30!\n"},
      {"a name header after M30", "M30", "%_N_A_MPF\nN10 X1\nM30\n%_N_B_MPF\nN10 X2\nM30\n",
       "%_N_A_MPF\nN10 X1\nM30!\n|%_N_B_MPF\nN10 X2\nM30!\n"},
      {"a subprogram after a comment line", "M30", "O1000\nM98 P2000\nM30\n(SUB)\nO2000\nM99\n%\n",
       "O1000\nM98 P2000\nM30!\n(SUB)\nO2000\nM99\n%\n"},
      // What comes before a program is no program of its own name.
      {"a noise byte before the tape", "%", "#%\nO1\nN10 X1\n%\n", "#?|%\nO1\nN10 X1\n%!\n"},
      {"a READY line", "%", "READY\r\n%\r\nO1\r\n%\r\n", "READY\r\n?|%\r\nO1\r\n%!\r\n"},
      {"status lines", "%", "STATUS OK\nALARM 1001\n%\nO1\n%\n",
       "STATUS OK\nALARM 1001\n?|%\nO1\n%!\n"},
      {"a punch-on before the tape is its own", "%", "\x12%\nO1\n%\n", "\x12%\nO1\n%!\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cut(c.sequence, c.stream), c.cut) << c.name;
}

TEST(ProgramEndScanner, EiaTapesAreReadThroughTheirTranslation) {
  const CutCase cases[] = {
      {"a tape", "%", "%\nO1\nM30\n%\n", "%\nO1\nM30\n%!\n"},
      {"two tapes", "%", "%\nO1\n%\n%\nO2\n%\n", "%\nO1\n%!\n|%\nO2\n%!\n"},
      {"M300 is no M30", "M30", "O1\nN10 M300\nN20 M30\n", "O1\nN10 M300\nN20 M30!\n"},
      {"a DEL trailer is blank tape", "%", "%\nO1\n%\n\x7F\x7F\x7F", "%\nO1\n%!\n\x7F\x7F\x7F"},
      {"end word bytes after the end", "M30", "O1\nM30\n%\nM30\n", "O1\nM30!\n%\n|M30\n"},
      {"two tapes ending M30", "M30", "%\nO1\nN10 X1\nM30\n%\n%\nO2\nN10 X2\nM30\n%\n",
       "%\nO1\nN10 X1\nM30!\n%\n|%\nO2\nN10 X2\nM30!\n%\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(CutEia(c.sequence, c.stream), c.cut) << c.name;
}

TEST(ProgramEndScanner, KeptBytesEndNothing) {
  // The user keeps a stale tail as the program's beginning: its end mark
  // and the program's own leading "%" end nothing; the program's end does.
  ProgramSplitter split;
  split.Reset("%", false);
  split.Prime("N3980 X1\r\nM30\r\n%\r\n");
  std::string out;
  for (const auto& part : split.Take("%\r\nO5678\r\nN10 X1\r\n%\r\n")) {
    if (part.kind == ProgramSplitter::Part::Kind::Data) out += part.bytes.toStdString();
    if (part.kind != ProgramSplitter::Part::Kind::Data) out += '!';
  }
  EXPECT_EQ(out, "%\r\nO5678\r\nN10 X1\r\n%!");
  EXPECT_EQ(split.Held(), "\r\n");
}

}  // namespace
