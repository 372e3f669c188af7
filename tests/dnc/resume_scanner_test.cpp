// After a receive went quiet without its end of data: what comes is the rest
// of the program that paused, or the next program.
#include "dnc/resume_scanner.h"

#include <gtest/gtest.h>

#include <string>

#include "dnc/eia_table.h"

using namespace corvelle::dnc;

namespace {

// What the scanner makes of `after`, the program having paused after
// `paused`: the bytes it placed, "~" before the byte that decided the rest,
// "|" before the one that began the next program; bytes still undecided at
// the end follow a "?".
std::string Resume(const QByteArray& paused, const QByteArray& after, bool eia = false,
                   std::string_view starters = kProgramCommentStarters) {
  ResumeScanner scan;
  scan.Reset(eia, starters);
  // The paused program comes in pieces, as its file is read.
  for (qsizetype at = 0; at < paused.size(); at += 3) {
    if (scan.ReadProgram(paused.mid(at, 3))) break;
  }
  scan.Pause(paused.isEmpty() ? std::nullopt : std::optional<char>(paused.back()));
  std::string out, undecided;
  for (qsizetype i = 0; i < after.size(); ++i) {
    const ResumeScanner::Byte b = scan.Feed(after.at(i));
    if (b == ResumeScanner::Byte::Paused) {
      out += after.at(i);
    } else if (b == ResumeScanner::Byte::Undecided) {
      undecided += after.at(i);
    } else {
      const char* cut = b == ResumeScanner::Byte::Rest ? "~" : "|";
      return out + cut + undecided + after.mid(i).toStdString();
    }
  }
  return out + "?" + undecided;
}

const QByteArray kPaused = "%\r\nO1000\r\nN10 G1 X1.\r\n";

TEST(ResumeScanner, TheFirstDataAfterThePauseTellsTheRestFromTheNextProgram) {
  const struct {
    const char* name;
    QByteArray paused;
    QByteArray after;
    std::string want;
  } cases[] = {
      {"a block: the rest", kPaused, "N20 X2.\r\n", "~N20 X2.\r\n"},
      {"the end word: the rest", kPaused, "M30\r\n%\r\n", "~M30\r\n%\r\n"},
      {"the tape's %: the next", kPaused, "%\r\nO1001\r\n", "|%\r\nO1001\r\n"},
      {"a program number: the next", kPaused, "O1001\r\nN10 X1\r\n", "|O1001\r\nN10 X1\r\n"},
      {"an O that is no number: the rest", kPaused, "OX\r\n", "~OX\r\n"},
      {"a punch-on: the next", kPaused, "\x12%\r\n", "|\x12%\r\n"},
      {"a DEL leader: the next", kPaused, "\x7F\x7F%\r\n", "|\x7F\x7F%\r\n"},
      // Blank tape, line ends and comments go with what follows them.
      {"a comment line, then a number", kPaused, "(PART 2)\r\nO1001\r\n", "|(PART 2)\r\nO1001\r\n"},
      {"a comment line, then a block", kPaused, "(RETRACT)\r\nG0 Z5\r\n",
       "~(RETRACT)\r\nG0 Z5\r\n"},
      {"a number after a comment on its line", kPaused, "(PART 2) O1001\r\n",
       "|(PART 2) O1001\r\n"},
      {"blanks and NULs, then the tape", kPaused, QByteArray("\0\0 \r\n%\r\n", 8),
       "|" + std::string("\0\0 \r\n%\r\n", 8)},
      {"nothing but blanks yet", kPaused, "\r\n  ", "?\r\n  "},
      // The pause cut a line: whatever comes is its rest.
      {"a line cut in two", "%\r\nO1000\r\nN10 G1 X1", ".5\r\n", "~.5\r\n"},
      {"a cut line, then %", "%\r\nO1000\r\nN10 F200 ", "%FEED 100\r\n", "~%FEED 100\r\n"},
      {"a cut line, then a number", "%\r\nO1000\r\nN10 X1 ", "O1001\r\n", "~O1001\r\n"},
      // The LF of a CR LF the pause cut is the paused program's.
      {"a CR LF cut, then the tape", "%\r\nO1000\r\nN10 X1\r", "\n%\r\n", "\n|%\r\n"},
      {"a CR LF cut, then a block", "%\r\nO1000\r\nN10 X1\r", "\nN20 X2\r\n", "\n~N20 X2\r\n"},
      // Nothing to be apart from: a leader, a lone "%" line.
      {"a paused % line", "%\r\n", "O1001\r\n", "~O1001\r\n"},
      {"nothing paused", "", "%\r\nO1001\r\n", "~%\r\nO1001\r\n"},
      {"a paused comment", "(SETUP SHEET 4)\r\n", "O1001\r\n", "~O1001\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Resume(c.paused, c.after), c.want) << c.name;
}

TEST(ResumeScanner, AColonNumberOpensAProgramOnlyWhereColonStartsNoComment) {
  EXPECT_EQ(Resume(kPaused, ":1001\r\n", false, "(%;@["), "|:1001\r\n");
  // With the shipped starters ":1001" is a comment line: it waits.
  EXPECT_EQ(Resume(kPaused, ":1001\r\n"), "?:1001\r\n");
  EXPECT_EQ(Resume(kPaused, ":1001\r\nG1 X2\r\n"), "~:1001\r\nG1 X2\r\n");
}

TEST(ResumeScanner, AnEiaTapeIsReadThroughItsTranslation) {
  EiaTable send{};
  BuildEiaTable(kEiaSend, send);
  const auto eia = [&send](const QByteArray& text) {
    QByteArray out;
    for (const char c : text)
      out += c == '\0' ? c : static_cast<char>(send[static_cast<uint8_t>(c)]);
    return out;
  };
  const QByteArray paused = eia("%\nO1000\nN10 X1\n");
  EXPECT_EQ(Resume(paused, eia("%\nO1001\n"), true), "|" + eia("%\nO1001\n").toStdString());
  EXPECT_EQ(Resume(paused, eia("N20 X2\n"), true), "~" + eia("N20 X2\n").toStdString());
  // NUL and DEL are blank tape in EIA, not a leader that opens a tape.
  const QByteArray blank("\0\x7F", 2);
  EXPECT_EQ(Resume(paused, blank + eia("N20 X2\n"), true),
            "~" + (blank + eia("N20 X2\n")).toStdString());
  EXPECT_EQ(Resume(paused, blank + eia("O1001\n"), true),
            "|" + (blank + eia("O1001\n")).toStdString());
}

}  // namespace
