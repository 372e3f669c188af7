// What Start says about bytes that came before it.
#include "dnc/early_input.h"

#include <gtest/gtest.h>

using namespace corvelle::dnc;

namespace {

TEST(EarlyInput, AProgramEndIsAnEndMarkOrEndWordAfterData) {
  const struct {
    const char* text;
    bool holdsEnd;
  } cases[] = {
      {"N3980 G1 X398. Y398.\r\nM30\r\n%\r\n", true},
      {"N10 G1 X1\r\nN20 M02\r\n", true},
      {"N10 G1 X1 M2\r\n", true},
      {"N10 X1\r\n%", true},
      {"%\r\nO1234\r\nN10 G0 X1\r\n", false},  // a tape's leading "%" opens it
      {"%\r\n", false},
      {"N10 M300 S2\r\nN20 M3 S1000\r\n", false},
      {"N10 (M30 LATER)\r\n", false},
      {"N10 G1 X1 (TOOL CHANGE\r\nM30\r\n", true},  // a comment left open ends with its line
      {"N10 G1 X1\r\nN20 M21\r\n", false},
      // Where a control reads no end: in a comment, inside a word, or a
      // "%" that heads the next tape.
      {"N10 X1\r\n(FINISH PASS - FEED 100%)\r\n", false},
      {"O1111 (STEPOVER 40%)\r\n", false},
      {"N10 X1\r\nN20 PROGRAM30\r\n", false},
      {"N10 X1\r\n%_N_B_MPF\r\n", false},
      {"N10 X1M30\r\n", true},
      {"READY\r\n%\r\n", false},  // no program data before the "%"
      // A ";" comment runs to the end of its line, as the editor reads it.
      {"N10 X1\r\nN20 Y2 ; COOLANT 100%\r\n", false},
      {"N10 X1 ; THEN M30\r\n", false},
      {"N10 X1 ; COOLANT 100%\r\nM30\r\n", true},
      // A stale end word before any program data ends nothing.
      {"M30\r\n", false},
      {"M30 (REWIND)\r\nO1234\r\nN10 X1\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HoldsProgramEnd(c.text), c.holdsEnd);
  }
}

TEST(EarlyInput, TheQuestionNamesTheCountTheLinesAndAnEnd) {
  MEntry m;
  const QByteArray tail = "N3980 G1 X398. Y398.\r\nM30\r\n%\r\n";
  const EarlyInput input = DescribeEarlyInput(tail, m);
  EXPECT_EQ(input.count, tail.size());
  EXPECT_EQ(input.first.toStdString(), "N3980 G1 X398. Y398.");
  EXPECT_EQ(input.last.toStdString(), "%");
  EXPECT_TRUE(input.holdsEnd);
  const std::string question = EarlyInputQuestion(input, "Mill").toStdString();
  const std::string opening = std::to_string(tail.size()) +
                              " characters came from Mill before Start, from \"N3980 G1 X398. "
                              "Y398.\" to \"%\".";
  EXPECT_EQ(question.rfind(opening, 0), 0u) << question;
  EXPECT_NE(question.find("end of a program"), std::string::npos);
  EXPECT_NE(question.find("Do they begin the program to be received?"), std::string::npos);
  // A leader holds no line worth showing.
  EXPECT_TRUE(DescribeEarlyInput(QByteArray(120, '\0') + "\r\n  \r\n", m).first.isEmpty());
  // Bytes that cannot be shown are shown as "?"; the punch's framing
  // around a line is no part of it.
  EXPECT_EQ(DescribeEarlyInput("\x01X1\x03\n", m).first.toStdString(), "?X1?");
  EXPECT_EQ(DescribeEarlyInput("\x12\x7FX1\x14\n", m).first.toStdString(), "X1");
}

TEST(EarlyInput, AWholeProgramIsOfferedAsOneByItsNumber) {
  MEntry m;
  const struct {
    QByteArray text;
    bool whole;
    const char* first;
  } cases[] = {
      {"%\r\nO5678\r\nN10 G0 X1\r\nM30\r\n%\r\n", true, "O5678"},
      {"N10 G0 X1\r\nM30\r\n%\r\n", false, "N10 G0 X1"},  // a tail
      {"%\r\nO5678\r\nN10 G0 X1\r\n", false, "%"},        // a beginning
      {"%\r\n%\r\n", false, "%"},                         // no data
      // Punch codes and blank tape around the marks.
      {"\x12%\r\nO5678\r\nN10 G0 X1\r\nM30\r\n%\x14\r\n", true, "O5678"},
      {QByteArray("\0\0\0%\r\nO5678\r\nN10 G0 X1\r\n%\r\n\0\0", 29), true, "O5678"},
      {"%\r\nO5678 (FEED 100%)\r\nN10 G0 X1\r\n", false, "%"},
      {"%\r\nO5678 ; FEED 100%\r\nN10 G0 X1\r\n", false, "%"},
      // Ended by M30 but not closed: the tail of a program, not a whole one.
      {"%\r\nO5678\r\nN10 G0 X1\r\nM30\r\n", false, "%"},
      // Framing on lines of its own, as a punch puts it out.
      {"\x12\r\n%\r\nO5678\r\nN10 G0 X1\r\nM30\r\n%\r\n\x14", true, "O5678"},
      {"\x12%\r\nO5678\r\nN10 G0 X1\r\nM30\r\n%\r\n\x14\r\n\x7F\x7F", true, "O5678"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.constData());
    const EarlyInput input = DescribeEarlyInput(c.text, m);
    EXPECT_EQ(input.whole, c.whole);
    EXPECT_EQ(input.first.toStdString(), c.first);
    const QString question = EarlyInputQuestion(input, "Mill");
    EXPECT_EQ(question.contains("a whole program"), c.whole) << question.toStdString();
  }
}

}  // namespace

// Bytes that end in a CR may be cut between it and its LF: the lines
// before the one it ends are asked about, whatever their line ends.
TEST(EarlyInput, TheLinesBeforeATrailingCrEndAtTheirOwnLineEnd) {
  const struct {
    const char* bytes;
    qsizetype lines;
  } cases[] = {
      {"N10 G0 X1\r\nN20 G1 X2\r", 11},
      {"N10\nN20\r", 4},
      {"N10\rN20\r", 4},
      {"N10\r\n\r\nN20\r", 7},
      {"N10 G0 X1\r", 0},
      {"\r", 0},
      {"N10 G0 X1\r\n", 0},
      {"N10 G0 X1\r\nN2", 0},
      {"", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LinesBeforeTrailingCr(QByteArray(c.bytes)), c.lines) << c.bytes;
}
