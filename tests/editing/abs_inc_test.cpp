/*
 * Checks the absolute/incremental conversion engine through tables of selections, settings and
 * expected text. The Convert helper builds AbsIncSettings from a case and reads the X, Y and Z box
 * text into the settings' start position and box decimals. Only then does it call ConvertAbsInc,
 * so every conversion starts from the boxes. FindStartPosition, PositionBoxText and
 * ReadPositionBoxes are also tested as a round trip: a position found in the text above is written
 * to boxes and must read back unchanged.
 */
#include "editing/engines/abs_inc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle {
namespace {

// The one context that every conversion and start search below is given, so the same characters
// are treated alike in every case.
const NcContext kContext("(%;:@[");

struct ConvertCase {
  std::string name;
  std::string selection;
  bool absToInc;
  std::string boxes[3];
  int assumed;
  bool start;
  bool end;
  std::string expected;
  std::vector<int> warnings;
};

AbsIncResult Convert(const ConvertCase& c) {
  AbsIncSettings settings;
  settings.absToInc = c.absToInc;
  settings.assumedDecimals = c.assumed;
  settings.insertAtStart = c.start;
  settings.insertAtEnd = c.end;
  const std::array<std::string, 3> boxes{c.boxes[0], c.boxes[1], c.boxes[2]};
  // A return of -1 means every box was accepted, as the ReadPositionBoxes table below shows; any
  // other value is the index of a refused box.
  EXPECT_EQ(ReadPositionBoxes(boxes, settings.start, settings.boxDecimals), -1);
  return ConvertAbsInc(c.selection, settings, kContext);
}

// Traced from the first row: from X0, X1.5 stays 1.5, and X3.0 is 3.0 - 1.5 = 1.5 past it, so both
// become X1.500. Inc to abs adds instead: a box of 10.00 plus X1.25 gives X11.25.
TEST(ConvertAbsInc, Table) {
  // clang-format off
  const std::vector<ConvertCase> cases = {
      // name, selection, abs to inc, boxes X Y Z, assumed decimals, G9x at start, at end, output, warnings
      {"abs to inc, box decimals", "N10 G1 X1.5 Y2.25\r\nN20 X3.0", true, {"0.000", "0.000", "0.000"}, 4, false, false, "N10 G1 X1.500 Y2.250\r\nN20 X1.500", {}},
      {"wrapped in G91/G90", "N10 G1 X1.5 Y2.25\r\nN20 X3.0", true, {"0.000", "0.000", "0.000"}, 4, true, true, "G91\r\nN10 G1 X1.500 Y2.250\r\nN20 X1.500\r\nG90", {}},
      {"inc to abs wrapped in G90/G91", "X1.25", false, {"10.00", "", ""}, 4, true, true, "G90\r\nX11.25\r\nG91", {}},
      {"assumed decimals", "X10000\r\nX25000", true, {"", "", ""}, 4, false, false, "X10000\r\nX15000", {}},
      {"inc to abs keeps the word's decimals", "X1.25\r\nX-0.25", false, {"10.00", "", ""}, 4, false, false, "X11.25\r\nX11.00", {}},
      {"circle words copied", "G2 X1. Y1. I0.5 J0.", true, {"", "", ""}, 4, false, false, "G2 X1. Y1. I0.5 J0.", {kAbsIncCircleWarning}},
      {"dwell written as X", "G4 X2.5\r\nX3.5", true, {"1.0", "", ""}, 4, false, false, "G4 X2.5\r\nX2.5", {kAbsIncDwellWarning}},
      {"X in front of the G4 is converted", "X2.5 G4", true, {"1.0", "", ""}, 4, false, false, "X1.5 G4", {kAbsIncDwellWarning}},
      // "X10." keeps its point, or a control with assumed decimals reads 0.001.
      {"point without digits kept", "X10.\r\nX12.", true, {"", "", ""}, 4, false, false, "X10.\r\nX2.", {}},
      {"parameter word copied", "X#101 Y1.0\r\nX2.0", true, {"1.0", "", ""}, 4, false, false, "X#101 Y1.0\r\nX1.0", {kAbsIncParameterWarning}},
      {"comment kept as written", "G1 X2.0 (TO  X5) ", true, {"", "", ""}, 4, false, false, "G1 X2.0 (TO  X5) ", {}},
      {"other words and case kept", "n10 g1 x1.0 z-2.0 f200.", true, {"", "", "-1.0"}, 4, false, false, "n10 g1 x1.0 z-1.0 f200.", {}},
      {"leading number kept", "100 X1.0", true, {"", "", ""}, 4, false, false, "100 X1.0", {}},
      {"zero without a sign", "X1.000\r\nX1.000", true, {"", "", ""}, 4, false, false, "X1.000\r\nX0.000", {}},
      {"decimals cut to nine", "X1.123456789012", false, {"", "", ""}, 4, false, false, "X1.123456789", {}},
      {"no assumed decimals", "X10\r\nX25", true, {"", "", ""}, 0, false, false, "X10\r\nX15", {}},
      {"empty line kept", "X1.0\r\n\r\nX2.0", true, {"", "", ""}, 4, false, false, "X1.0\r\n\r\nX1.0", {}},
      // One format per block: the most precise word decides.
      {"X and Y in one format", "G1 X1.5 Y2.", true, {"0.0000", "0.0000", ""}, 4, false, false, "G1 X1.5000 Y2.0000", {}},
      {"a word without a point joins the others", "X1.5 Y12345", true, {"", "", ""}, 4, false, false, "X1.5000 Y1.2345", {}},
      {"words without a point stay whole numbers", "X10000 Y2500", true, {"", "", ""}, 4, false, false, "X10000 Y2500", {}},
      {"points without digits together", "X10. Y2.", true, {"", "", ""}, 4, false, false, "X10. Y2.", {}},
      {"a dwell time does not count", "G4 X2.123 Y1.5", true, {"", "", ""}, 4, false, false, "G4 X2.123 Y1.5", {kAbsIncDwellWarning}},
      // Only the values change: the blanks of the block stay where they were.
      {"blanks kept as written", "N10  G1 X 1.5   Y2.0 \tZ0.5 (A  B)", true, {"1.0", "1.0", ""}, 0, false, false, "N10  G1 X 0.5   Y1.0 \tZ0.5 (A  B)", {}},
  };
  // clang-format on
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AbsIncResult r = Convert(c);
    EXPECT_EQ(r.code, kAbsIncConverted);
    EXPECT_EQ(r.output, c.expected);
    // Compared as whole vectors, so the count and order of the warnings matter as well as which
    // ones appear.
    EXPECT_EQ(r.warnings, c.warnings);
  }
}

// Numbers without a decimal point are whole, as every other reading of the
// program takes them, until the user says otherwise.
TEST(ConvertAbsInc, NumbersWithoutAPointAreWholeUnlessTheUserSaysOtherwise) {
  // With default settings X10 and X25 are 10 and 25, so the second becomes 25 - 10 = 15. Y4 has no
  // earlier Y and, from a start of 0, stays 4.
  EXPECT_EQ(ConvertAbsInc("X10\r\nX25 Y4", AbsIncSettings{}, kContext).output, "X10\r\nX15 Y4");
  EXPECT_EQ(FindStartPosition("X10\r\n", AbsIncSettings{}.assumedDecimals, kContext).position[0],
            10.0);
}

TEST(ConvertAbsInc, RefusesG90AndG91AnywhereInTheSelection) {
  // Each text carries the mode differently: inside a comment, at the start, with a leading zero,
  // with a blank between G and the number, or in lower case after another word.
  for (const char* text : {"G1 X1.\r\n(G90 HERE)", "G91 X1.", "g090 X1.", "G 91", "X1. g 90"}) {
    SCOPED_TRACE(text);
    const AbsIncResult r = ConvertAbsInc(text, AbsIncSettings{}, kContext);
    EXPECT_EQ(r.code, kAbsIncRefusedG90G91);
    EXPECT_TRUE(r.output.empty());
  }
  // Only 90 and 91 count as the mode: G9 and G00 are not refused.
  EXPECT_FALSE(ContainsAbsIncMode("G9 X0.1 G00"));
}

TEST(ConvertAbsInc, LongBlocksLoseNothing) {
  // More words than the tokenizer keeps, and a comment longer than its text.
  std::string words;
  for (int i = 0; i < 90; ++i) words += "M" + std::to_string(i);
  const std::string comment = "(" + std::string(600, 'C') + ")";
  const AbsIncResult r = ConvertAbsInc(words + comment, AbsIncSettings{}, kContext);
  // No X, Y or Z word appears, so the expected output is the input unchanged; any dropped word or
  // comment character would show as a difference.
  EXPECT_EQ(r.output, words + comment);
}

// Traced from the rows: X1. then G91 X0.5 gives 1 + 0.5 = 1.5. With four assumed decimals, X10000
// is 1.0000 and Y25 is 0.0025. An axis that is never set stays 0.
TEST(FindStartPosition, Table) {
  struct Case {
    std::string name;
    std::string above;
    int assumed;
    std::array<std::string, 3> boxes;
  };
  const std::vector<Case> cases = {
      {"absolute then incremental", "G90 X1. Y1.\r\nG91 X0.5", 4, {"1.5", "1.0", "0"}},
      {"absolute words", "G0 X1.25 Y-2.500 Z10.", 4, {"1.25", "-2.500", "10.0"}},
      {"dwell block skipped", "X1.0\r\nG4 X5.0", 4, {"1.0", "0", "0"}},
      {"no decimal point: assumed decimals", "X10000 Y25", 4, {"1.0000", "0.0025", "0"}},
      {"parameter words leave the axis", "X2.0\r\nX#101", 4, {"2.0", "0", "0"}},
      {"words inside comments are not read", "X2.0 (X9.0)", 4, {"2.0", "0", "0"}},
      {"nothing above", "", 4, {"0", "0", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AbsIncStart start = FindStartPosition(c.above, c.assumed, kContext);
    // Comparing through PositionBoxText checks the decimals that were found as well as the value;
    // for example, Y-2.500 keeps its three places.
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_EQ(PositionBoxText(start.position[axis], start.decimals[axis]), c.boxes[axis])
          << "axis " << axis;
  }
}

// The return is the index of the refused box, or -1. "0" and empty boxes pass. "1" and "2." are
// refused because they lack digits after a point, and "abc" and "1-2" are refused as well.
TEST(ReadPositionBoxes, Table) {
  struct Case {
    std::array<std::string, 3> boxes;
    int bad;
  };
  const std::vector<Case> cases = {
      {{"", "", ""}, -1},           {{"0", "0.0", "-1.5"}, -1}, {{"1", "", ""}, 0},
      {{"1.0", "2.", ""}, 1},       {{"", "", "abc"}, 2},       {{"1.0", "1-2", ""}, 1},
      {{"+0.5", "-.5", ".25"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxes[0] + "|" + c.boxes[1] + "|" + c.boxes[2]);
    std::array<double, 3> values{};
    std::array<int, 3> decimals{};
    EXPECT_EQ(ReadPositionBoxes(c.boxes, values, decimals), c.bad);
  }
}

TEST(PositionBoxes, WhatIsFilledInIsAccepted) {
  // The boxes of every start position the dialog fills in pass Convert's
  // check and read back the position.
  const std::vector<std::string> above = {
      "G0 X0 Y0 Z100.",   "X10000 Y25 Z-3",      "G90 X1. Y1.\r\nG91 X0.5 Y2.",
      "X1.5 Y1e3 Z0.000", "X123456789012. Y-0.", "G91 X0.1\r\nX0.2",
  };
  for (const std::string& text : above) {
    for (const int assumed : {0, 3, 4}) {
      SCOPED_TRACE(text + " / " + std::to_string(assumed));
      const AbsIncStart start = FindStartPosition(text, assumed, kContext);
      std::array<std::string, 3> boxes;
      for (std::size_t axis = 0; axis < 3; ++axis)
        boxes[axis] = PositionBoxText(start.position[axis], start.decimals[axis]);
      std::array<double, 3> values{};
      std::array<int, 3> decimals{};
      // Starts non-empty, so the check below proves that an accepted set of boxes clears the
      // reason rather than leaving it untouched.
      std::string reason = "stale";
      ASSERT_EQ(ReadPositionBoxes(boxes, values, decimals, &reason), -1)
          << boxes[0] << " " << boxes[1] << " " << boxes[2];
      EXPECT_EQ(reason, "");
      for (std::size_t axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(values[axis], start.position[axis], 1e-9) << boxes[axis];
    }
  }
}

// A reason names the axis and then either the Decimal Point Required text, whose example is the
// box value with .0 added (so "2." becomes 2.0), or a quoted "is not a number" message.
TEST(PositionBoxes, RefusalSaysWhy) {
  struct Case {
    std::array<std::string, 3> boxes;
    int bad;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{"", "", "100"},
       2,
       "Z: Decimal Point Required: a position other than 0 needs digits after a decimal point, "
       "such as 100.0."},
      {{"1.0", "2.", ""},
       1,
       "Y: Decimal Point Required: a position other than 0 needs digits after a decimal point, "
       "such as 2.0."},
      {{"1-2", "", ""}, 0, "X: \"1-2\" is not a number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::array<double, 3> values{};
    std::array<int, 3> decimals{};
    std::string reason;
    EXPECT_EQ(ReadPositionBoxes(c.boxes, values, decimals, &reason), c.bad);
    EXPECT_EQ(reason, c.reason);
  }
}

TEST(WholeLinesOfSelection, Table) {
  struct Case {
    TextPos start;
    TextPos end;
    int startLength;
    int first;
    int last;
  };
  const std::vector<Case> cases = {
      {{2, 1}, {4, 1}, 10, 2, 3},   // ends in column 1: last line left out
      {{2, 5}, {4, 3}, 10, 2, 4},   // partial lines widen
      {{2, 11}, {4, 3}, 10, 3, 4},  // starts behind the last character
      {{2, 10}, {4, 3}, 10, 2, 4},  // the last character is selected
      {{2, 1}, {2, 1}, 0, 3, 1},    // nothing left
  };
  for (const Case& c : cases) {
    const LineSpan r = WholeLinesOfSelection(c.start, c.end, c.startLength);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.last, c.last);
  }
  EXPECT_TRUE(WholeLinesOfSelection({2, 1}, {2, 1}, 0).Empty());
}

}  // namespace
}  // namespace corvelle
