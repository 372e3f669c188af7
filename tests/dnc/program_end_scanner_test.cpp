// Where a received program ends and the next begins, in ASCII and EIA.
#include "dnc/program_end_scanner.h"

#include <gtest/gtest.h>

#include "dnc/eia_table.h"

using namespace corvelle::dnc;

namespace {

// The programs a stream is cut into, as stored: each piece's bytes, "|"
// between pieces, "!" after a piece whose end mark came, "?" before a piece
// that follows bytes without program data.
std::string Cut(const QByteArray& sequence, const QByteArray& stream, bool eia = false,
                std::string_view starters = kProgramCommentStarters) {
  ProgramSplitter split;
  split.Reset(sequence, eia, starters);
  std::string out;
  const auto take = [&out](const std::vector<ProgramSplitter::Part>& parts) {
    for (const auto& part : parts) {
      if (part.kind == ProgramSplitter::Part::Kind::Data) out += part.bytes.toStdString();
      if (part.kind == ProgramSplitter::Part::Kind::EndMark) out += '!';
      if (part.kind == ProgramSplitter::Part::Kind::Next) {
        // The bytes that begin the next program after all move past the cut.
        const std::string moved = out.substr(out.size() - static_cast<size_t>(part.moved));
        out.resize(out.size() - moved.size());
        out += (part.endedWhole ? "|" : "?|") + moved;
      }
    }
  };
  // One byte at a time, as a slow line brings them.
  for (const char c : stream) take(split.Take(QByteArray(1, c)));
  take(split.Quiet());
  return out;
}

// ASCII text as an EIA control punches it (line ends as the end-of-block
// code; NUL and DEL as they are).
QByteArray ToEia(const QByteArray& text) {
  EiaTable send{};
  BuildEiaTable(kEiaSend, send);
  QByteArray out;
  for (const char c : text) {
    if (c == '\r') continue;
    out += c == '\x7F' || c == '\0' ? c : static_cast<char>(send[static_cast<uint8_t>(c)]);
  }
  return out;
}

// In EIA: the stream given in ASCII, sent as EIA codes, the result read back
// as ASCII; the sequence as EIA codes too, or as the ASCII text typed for
// the machine (`typedInAscii`).
std::string CutEia(const QByteArray& sequence, const QByteArray& stream,
                   bool typedInAscii = false) {
  EiaTable receive{};
  BuildEiaTable(kEiaReceive, receive);
  std::string out = Cut(typedInAscii ? sequence : ToEia(sequence), ToEia(stream), true);
  for (char& c : out) {
    const auto u = static_cast<uint8_t>(c);
    if (c != '!' && c != '|' && c != '?' && c != '\x7F' && c != '\0')
      c = u == kEiaEndOfBlock ? '\n' : static_cast<char>(receive[u]);
  }
  return out;
}

// Two programs punched back to back, "%" only at the ends.
const QByteArray kBackToBack = "%\nO1111\nN10 X1\nM30\nO2222\nN10 X2\nM30\n%\n";
const std::string kBackToBackCut = "%\nO1111\nN10 X1\nM30!\n|O2222\nN10 X2\nM30!\n%\n";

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
      {"programs back to back ending M30", "M30", kBackToBack, kBackToBackCut},
  };
  for (const auto& c : cases) EXPECT_EQ(CutEia(c.sequence, c.stream), c.cut) << c.name;
  // The end of data typed as ASCII text for the EIA machine reads the same:
  // "%" typed is the end of record, not the EIA code 0x25 (the letter V).
  EXPECT_EQ(CutEia("M30", kBackToBack, true), kBackToBackCut);
  EXPECT_EQ(CutEia("%", "%\nO1\nN10 V1\n%\n%\nO2\n%\n", true), "%\nO1\nN10 V1\n%!\n|%\nO2\n%!\n");
}

TEST(EndOfData, AnEiaMachinesSequenceIsReadAsTheUserMeansIt) {
  const QByteArray m30 = ToEia("M30");  // 54 13 20
  const struct {
    const char* name;
    QByteArray sequence;
    bool eia;
    QByteArray line;
  } cases[] = {
      {"ASCII stands as typed", "M30", false, "M30"},
      {"ASCII %", "%", false, "%"},
      {"a typed word", "M30", true, m30},
      {"a typed word, two digits", "M02", true, ToEia("M02")},
      {"typed %: the end of record", "%", true, QByteArray(1, '\x0B')},
      {"given as EIA codes", m30, true, m30},
      {"the end of record given as its code", QByteArray(1, '\x0B'), true, QByteArray(1, '\x0B')},
      {"text EIA cannot carry stands", "m30", true, "m30"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EndOfDataOnTheLine(c.sequence, c.eia).toHex(' '), c.line.toHex(' ')) << c.name;
}

TEST(EndOfData, TheAnswerNeverHoldsAnXonXoffLine) {
  // M30 in EIA codes carries 0x13, the control's XOFF.
  const QByteArray m30 = ToEia("M30");
  ASSERT_TRUE(m30.contains('\x13'));
  const struct {
    const char* name;
    QByteArray sequence;
    bool eia;
    bool xonXoff;
    QByteArray answer;
  } cases[] = {
      {"EIA, Xon/Xoff, typed M30", "M30", true, true, {}},
      {"EIA, Xon/Xoff, M30 as codes", m30, true, true, {}},
      {"EIA, Xon/Xoff, typed %", "%", true, true, QByteArray(1, '\x0B')},
      {"EIA, Xon/Xoff, M2", "M2", true, true, ToEia("M2")},
      {"EIA, no flow control", "M30", true, false, m30},
      {"ASCII, Xon/Xoff", "M30", false, true, "M30"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EndOfDataAnswer(c.sequence, c.eia, c.xonXoff).toHex(' '), c.answer.toHex(' '))
        << c.name;
}

TEST(ProgramEndScanner, AfterAnEndWordABlockIsASubprogramOrTheNextProgram) {
  // A block after M30 continues the program only as its subprogram (it
  // ends with M99); one that ends with the end word again was the next
  // program, from its first line with a word.
  const CutCase cases[] = {
      {"programs back to back", "M30", kBackToBack, kBackToBackCut},
      {"a comment line between them stays with the first", "M30",
       "O1111\nN10 X1\nM30\n(PART 2)\n\nO2222\nN10 X2\nM30\n",
       "O1111\nN10 X1\nM30!\n(PART 2)\n\n|O2222\nN10 X2\nM30!\n"},
      {"M2 as the end of data", "M2", "O1111\nN10 X1\nM2\nO2222\nN10 X2\nM2\n",
       "O1111\nN10 X1\nM2!\n|O2222\nN10 X2\nM2!\n"},
      {"a subprogram, then the next program", "M30",
       "%\nO1111\nM98 P2000\nM30\nO2000\nX1\nM99\nO2222\nX2\nM30\n%\n",
       "%\nO1111\nM98 P2000\nM30!\nO2000\nX1\nM99\n|O2222\nX2\nM30!\n%\n"},
      {"a labelled subprogram and the tape's closing %", "M30",
       "%\nO1000\nM97 P100\nM30\nN100 X1\nM99\n%\n%\nO1001\nX2\nM30\n%\n",
       "%\nO1000\nM97 P100\nM30!\nN100 X1\nM99\n%\n|%\nO1001\nX2\nM30!\n%\n"},
      {"a subprogram after the closing %", "M30",
       "%\nO1000\nM98 P2000\nM30\n%\nO2000\nX1\nM99\n%\nO2222\nX2\nM30\n%\n",
       "%\nO1000\nM98 P2000\nM30!\n%\nO2000\nX1\nM99\n%\n|O2222\nX2\nM30!\n%\n"},
      {"M99 on a line with more words", "M30", "O1\nM30\nO2000\nX1\nM99 P20 (BACK)\n%\n",
       "O1\nM30!\nO2000\nX1\nM99 P20 (BACK)\n%\n"},
      {"M990 is no M99", "M30", "O1\nM30\nO2\nM990\nM30\n", "O1\nM30!\n|O2\nM990\nM30!\n"},
      // Neither before the tape ends: it stays; undecided when the line
      // goes quiet: a program of its own.
      {"a block before the closing %", "M30", "O1\nX1\nM30\nN100 X2\n%\nO3\nX3\nM30\n",
       "O1\nX1\nM30!\nN100 X2\n%\n|O3\nX3\nM30!\n"},
      {"a block the line leaves undecided", "M30", "O1\nX1\nM30\nO2\nX2", "O1\nX1\nM30!\n|O2\nX2"},
      {"a bare M30 after the end", "M30", "O1\nX1\nM30\nM30\n", "O1\nX1\nM30!\n|M30\n"},
      // A subprogram that is a tape of its own ends at its "%".
      {"a subprogram's own tape", "M30", "%\nO2000\nX1\nM99\n%\n%\nO1000\nM98 P2000\nM30\n%\n",
       "%\nO2000\nX1\nM99\n%\n?|%\nO1000\nM98 P2000\nM30!\n%\n"},
      {"a subprogram in the middle of a program", "M30",
       "O2000\nX1\nM99\nO1000\nM98 P2000\nM30\n%\n", "O2000\nX1\nM99\nO1000\nM98 P2000\nM30!\n%\n"},
      // "M30 %" (as some posts write it) closes the tape on the end's line.
      {"M30 % on one line", "M30", "%\nO1111\nX1\nM30 %\nO2222\nX2\nM30 %\n",
       "%\nO1111\nX1\nM30! %\n|O2222\nX2\nM30! %\n"},
      {"M30 % on one line, then a subprogram tape", "M30", "O1\nX1\nM30 %\nO2000\nM99\n%\n",
       "O1\nX1\nM30! %\n|O2000\nM99\n%\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cut(c.sequence, c.stream), c.cut) << c.name;
  // A ":" program number begins the next program where ":" starts no
  // comment; where it does, the line is a comment that stays with the first.
  const QByteArray colon = "O1000\nN10 X1\nM30\n:1001\nG1 X2\nM30\n";
  EXPECT_EQ(Cut("M30", colon, false, "(%;@["), "O1000\nN10 X1\nM30!\n|:1001\nG1 X2\nM30!\n");
  EXPECT_EQ(Cut("M30", colon), "O1000\nN10 X1\nM30!\n:1001\n|G1 X2\nM30!\n");
}

TEST(ProgramEndScanner, ATapesClosingPercentAndTheNextTapesStayApart) {
  const CutCase cases[] = {
      // The closing "%" without its line end, the next tape's right after.
      {"%% after M30", "M30", "%\nO1\nX1\nM30\n%%\nO2\nX2\nM30\n%\n",
       "%\nO1\nX1\nM30!\n%|%\nO2\nX2\nM30!\n%\n"},
      {"%% as the end of data", "%", "%\nO1\nX1\n%%\nO2\nX2\n%\n", "%\nO1\nX1\n%!|%\nO2\nX2\n%!\n"},
      // A comment line between tapes is a piece of its own; the punch-on
      // after it is the next tape's.
      {"a comment line between punched tapes", "%",
       "\x12%\nO1\nX1\n%\n\x14(COMMENT)\n\x12%\nO2\nX2\n%\n\x14",
       "\x12%\nO1\nX1\n%!\n\x14|(COMMENT)\n?|\x12%\nO2\nX2\n%!\n\x14"},
      {"a comment line before a DEL leader", "%", "%\nO1\nX1\n%\n(NOTE)\n\x7F\x7F%\nO2\n%\n",
       "%\nO1\nX1\n%!\n|(NOTE)\n?|\x7F\x7F%\nO2\n%!\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cut(c.sequence, c.stream), c.cut) << c.name;
}

TEST(ProgramEndScanner, APercentAfterABlockIsItsCommentOrEndsTheWholeLine) {
  // With "%" among the comment starters the editor shows "%FEED 100" as a
  // comment: the program goes on. Where "%" starts no comment it ends the
  // program, and the rest of its line stays with it.
  const QByteArray tape = "%\nO1\nN110 G1 X11.077 Y11. F200 %FEED 100\nN120 X2\n%\n";
  EXPECT_EQ(Cut("%", tape), "%\nO1\nN110 G1 X11.077 Y11. F200 %FEED 100\nN120 X2\n%!\n");
  EXPECT_EQ(Cut("%", tape, false, "(;"),
            "%\nO1\nN110 G1 X11.077 Y11. F200 %!FEED 100\n|N120 X2\n%!\n");
  // Nothing after it on the line: a mark either way.
  EXPECT_EQ(Cut("%", "%\nO1\nN110 X1 %\n"), "%\nO1\nN110 X1 %!\n");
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
