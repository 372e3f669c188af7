#include "shell/ncdoc/line_classes.h"

#include <gtest/gtest.h>

#include <string>

namespace corvelle::ncdoc {
namespace {

LineClassOptions Options(int fileType, const char* letters, const char* comments = "(") {
  LineClassOptions o;
  o.Context = NcContext(comments);
  o.Context.SetFileType(fileType);
  o.HighlightLetters = letters;
  return o;
}

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

TEST(ClassifyLine, ClassStringsOfEachDialect) {
  const std::string major = Repeat(kClassAptMajor, 4);
  const struct {
    const char* name;
    int fileType;
    const char* letters;
    const char* line;
    std::string expected;
  } cases[] = {
      {"G-code words and comment", 0, "NGX", "N10 G1 X-1.5 (CUT X2", "NNN GG XXXXX (((((((*"},
      // A comment in parentheses that words follow ends at its ')': the
      // words after it are coloured as words, as every engine runs them.
      {"G-code words after a closed comment", 0, "GXY", "G1 X20 (FIRST CUT) Y10",
       "GG XXX ((((((((((( YYY*"},
      {"G-code: only blanks after the ')'", 0, "G", "G1 (A) ", "GG ((((*"},
      {"G-code: two comments", 0, "GX", "(A) G1 (B) X1 (C", "((( GG ((( XX ((*"},
      {"G-code words need no blank between them", 0, "XY", "X1.5Y2", "XXXXYY*"},
      {"lower-case letters are coloured", 0, "XY", "x1y2", "XXYY*"},
      {"conversational letter needs a number; last column stays plain", 3, "XYR",
       "L X+10 Y+5 R0 FMAX", "  XXXX YYY RR     *"},
      {"conversational IX takes the colour of X", 3, "X", "IX+5", "XXXX*"},
      {"conversational IX with I highlighted too is plain", 3, "IX", "IX+5", "    *"},
      {"conversational comment", 3, "X", "L X+1 ;X2", "  XXX (((*"},
      {"APT major word, comment applied after the words", 2, "X", "GOTO/1,2,3 $$ end",
       major + "       ((((((*"},
      {"APT minor word", 2, "", "FEDRAT/10", Repeat(kClassAptMinor, 6) + "   *"},
      {"text file: tabs only", 1, "GX", "G1\tX1", std::string("  ") + kClassTab + "  *"},
      {"tab inside G-code", 0, "GX", "G1\tX1", std::string("GG") + kClassTab + "XX*"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyLine(c.line, Options(c.fileType, c.letters)).Classes, c.expected) << c.name;
  }
}

TEST(ClassifyLine, PlainDrawingSwitchLeavesOnlyTabs) {
  LineClassOptions o = Options(0, "GX");
  o.IsTextFile = true;
  o.ToolChangeBackground = true;
  const LineClasses c = ClassifyLine("G1 T1 (X", o);
  EXPECT_EQ(c.Classes, "        *");
  EXPECT_FALSE(c.ToolLine);
}

TEST(ClassifyLine, ToolChangeBackground) {
  LineClassOptions o = Options(0, "TM");
  o.ToolChangeBackground = true;
  EXPECT_TRUE(ClassifyLine("N10 T1 M6", o).ToolLine);
  EXPECT_FALSE(ClassifyLine("N10 M6", o).ToolLine);
  // A T inside a comment changes no tool; the T2 after it does.
  EXPECT_TRUE(ClassifyLine("N10 (T1) T2 M6", o).ToolLine);
  EXPECT_TRUE(ClassifyLine("G0 X1 (CUT) T4 M6", o).ToolLine);
  EXPECT_FALSE(ClassifyLine("G0 X1 (CUT T4 M6", o).ToolLine);
  EXPECT_FALSE(ClassifyLine("N10 (T1)", o).ToolLine);
  // Exact case of the tool letter.
  EXPECT_FALSE(ClassifyLine("n10 t1 m6", o).ToolLine);

  o.Context.SetChangeNumber(0, 5);
  EXPECT_TRUE(ClassifyLine("T5 M6", o).ToolLine);
  EXPECT_FALSE(ClassifyLine("T50 M6", o).ToolLine);

  o.ToolChangeBackground = false;  // same colour as the background: off
  o.Context.SetChangeNumber(0, -1);
  EXPECT_FALSE(ClassifyLine("N10 T1 M6", o).ToolLine);

  LineClassOptions conv = Options(3, "XYZ");
  conv.ToolChangeBackground = true;
  EXPECT_TRUE(ClassifyLine("5 TOOL CALL 3 Z S2000", conv).ToolLine);
  EXPECT_FALSE(ClassifyLine("5 L X+10 FMAX", conv).ToolLine);
}

// Classifying from the resume point of an edit gives what classifying the
// whole line gives, at every place an edit can fall.
TEST(ClassifyLine, ResumingAfterAnEditMatchesTheWholeLine) {
  LineClassOptions gcode = Options(0, "GXYT");
  gcode.ToolChangeBackground = true;
  LineClassOptions text = Options(1, "GX");
  LineClassOptions semicolon = Options(0, "GXY", ";");
  const char* lines[] = {
      "G1 F100 X12.5 Y-3.25 G1 X1.5",
      "G1X12.5Y-3.25X+.5",
      "G1 X1 (CUT X2 Y3) X4",
      "G1 X1 (CUT) Y2 (A",
      "G1 X1 ; CUT (X2) Y3",
      "G1 X1\t(A\tB)\tX4",
      "\t\tG1\tX1.5",
      "N10 T1 M6 X5",
      "1234.5678 G1",
  };
  for (const LineClassOptions& o : {gcode, text, semicolon}) {
    for (std::string_view line : lines) {
      const LineClasses whole = ClassifyLine(line, o);
      for (std::size_t changed = 0; changed <= line.size(); ++changed) {
        const std::size_t from = ClassResumePoint(line, changed, o);
        ASSERT_NE(from, std::string_view::npos) << line;
        EXPECT_LE(from, changed);
        // As the editor resumes: a comment class right before the resume
        // point (tabs have their own) means a comment that runs on; one that
        // may close at a ')' to come has the whole line coloured again.
        std::size_t t = from;
        while (t > 0 && line[t - 1] == '\t') --t;
        const bool commentBefore = t > 0 && whole.Classes[t - 1] == kClassComment;
        if (commentBefore && o.Context.IsCommentStart('(')) continue;
        LineClasses tail;
        ClassifyLineFrom(line, from, commentBefore, o, tail);
        EXPECT_EQ(tail.Classes, whole.Classes.substr(from)) << line << " changed at " << changed;
      }
      EXPECT_EQ(IsToolChangeLine(line, o), whole.ToolLine) << line;
    }
  }
  // A digit typed after a letter takes the letter's colour: the resume
  // point goes back to the letter.
  EXPECT_EQ(ClassResumePoint("G1 X12.5", 7, gcode), 3u);
  // Words of APT and conversational lines carry state: the whole line again.
  EXPECT_EQ(ClassResumePoint("GOTO/1,2", 5, Options(2, "")), std::string_view::npos);
  EXPECT_EQ(ClassResumePoint("L X+1 R0", 5, Options(3, "X")), std::string_view::npos);
}

TEST(ClassifyLine, SelectionAcrossLinesIsInverted) {
  const LineClassOptions o = Options(0, "");
  const LineSelection sel{3, 4, 5, 2};
  const char s = kClassSelected;
  EXPECT_EQ(ClassifyLine("ABCDEF", o, 3, sel).Classes, std::string("   ") + s + s + s + "*");
  EXPECT_EQ(ClassifyLine("ABC", o, 4, sel).Classes, Repeat(s, 3) + "*");
  EXPECT_EQ(ClassifyLine("ABC", o, 5, sel).Classes, std::string(1, s) + "  *");
  EXPECT_EQ(ClassifyLine("ABC", o, 6, sel).Classes, "   *");
  // A line inside the selection loses the tool-change background.
  LineClassOptions tool = Options(0, "");
  tool.ToolChangeBackground = true;
  EXPECT_FALSE(ClassifyLine("T1 M6", tool, 4, sel).ToolLine);
  EXPECT_TRUE(ClassifyLine("T1 M6", tool, 3, sel).ToolLine);
}

}  // namespace
}  // namespace corvelle::ncdoc
