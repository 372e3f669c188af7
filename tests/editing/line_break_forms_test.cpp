// Documents keep the line breaks they were read with, so every text engine
// must read a program with LF or lone CR line ends block by block exactly as
// it reads the same program with CR LF.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editing/engines/abs_inc.h"
#include "editing/engines/blanks.h"
#include "editing/engines/delete_column.h"
#include "editing/engines/end_of_block.h"
#include "editing/engines/remove_comments.h"
#include "editing/engines/resequence.h"
#include "editing/engines/text_lines.h"
#include "editing/engines/word_format.h"
#include "ncmodel/line_break_form.h"

namespace corvelle {
namespace {

// Written with CR LF, the form the other runs are compared against. It holds tape markers, a
// program number, a numbered block with a comment, an empty line and a comment-only block, and its
// last line has no break, so each engine meets the kinds of line it treats differently.
constexpr std::string_view kProgram =
    "%\r\nO1234\r\nN5 G0 X1 (MOVE)\r\n\r\nG1 X2.5 Y3\r\n(ONLY A COMMENT)\r\nM30\r\n%";

// One engine under test: the name labels failures, and run maps the input text to the engine's
// output text.
struct EngineCase {
  const char* name;
  std::function<std::string(std::string_view)> run;
};

std::vector<EngineCase> Engines() {
  return {
      {"resequence",
       [](std::string_view t) {
         ResequenceOptions o;
         o.lines.first = 2;
         std::string out;
         ResequenceText(t, o, NcContext("("), out);
         return out;
       }},
      {"remove comments",
       [](std::string_view t) {
         std::string out;
         RemoveCommentsText(t, RemoveCommentsOptions(), out);
         return out;
       }},
      {"remove blanks",
       [](std::string_view t) {
         std::string out;
         WriteBlanksText(t, "(", BlanksMode::Remove, out);
         return out;
       }},
      {"insert blanks",
       [](std::string_view t) {
         std::string out;
         WriteBlanksText(t, "(", BlanksMode::Insert, out);
         return out;
       }},
      {"remove blank lines",
       [](std::string_view t) {
         std::string out;
         WriteBlankLinesText(t, out);
         return out;
       }},
      {"delete columns 1-2",
       [](std::string_view t) {
         DeleteColumnOptions o;
         o.startColumn = 1;
         o.endColumn = 2;
         std::string out;
         DeleteColumns(t, o, out);
         return out;
       }},
      {"word format X Y",
       [](std::string_view t) {
         std::string out;
         WriteWordFormatText(0, t, "XY", WordFormatOptions(), NcContext("("), out);
         return out;
       }},
      {"absolute to incremental",
       [](std::string_view t) {
         // ConvertAbsInc returns its text in a field of its result rather than through an out
         // parameter.
         return ConvertAbsInc(t, AbsIncSettings(), NcContext("(")).output;
       }},
      {"add end of block",
       [](std::string_view t) {
         std::string out;
         RunEndOfBlockCommand(t, ';', EobMode::Add, out);
         return out;
       }},
  };
}

TEST(LineBreakForms, EveryEngineReadsLfAndCrProgramsLineByLine) {
  for (const EngineCase& engine : Engines()) {
    // Every output is rewritten to CR LF before comparing, so an engine may keep the input's
    // breaks or write its own; only the blocks must match.
    const std::string expected = WithLineBreaks(engine.run(kProgram), LineBreakForm::CrLf);
    // The CR LF run must change something, or the comparison proves nothing.
    EXPECT_NE(expected, std::string(kProgram)) << engine.name;
    for (const LineBreakForm form : {LineBreakForm::Lf, LineBreakForm::Cr}) {
      // The same program with every CR LF turned into LF, then into a lone CR.
      const std::string input = WithLineBreaks(kProgram, form);
      EXPECT_EQ(WithLineBreaks(engine.run(input), LineBreakForm::CrLf), expected)
          << engine.name << (form == LineBreakForm::Lf ? " on LF" : " on CR");
    }
  }
}

TEST(LineBreakForms, ForEachLineEndsLinesAtEveryForm) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> contents;
    std::vector<std::string_view> endings;
  };
  // A text ending in a break yields a last, empty line with no ending; LF followed by CR is two
  // breaks, not one, so it leaves an empty line between them; two LFs give three empty lines.
  const Case cases[] = {
      {"A\nB\n", {"A", "B", ""}, {"\n", "\n", ""}},
      {"A\rB", {"A", "B"}, {"\r", ""}},
      {"A\r\nB\n\rC", {"A", "B", "", "C"}, {"\r\n", "\n", "\r", ""}},
      {"\n\n", {"", "", ""}, {"\n", "\n", ""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> contents;
    std::vector<std::string_view> endings;
    ForEachLine(c.text, [&](const TextLine& line) {
      // Each line's content must equal the text found at its offset, which checks that offsets
      // count the endings of the lines before it.
      EXPECT_EQ(c.text.substr(line.offset, line.content.size()), line.content);
      contents.push_back(line.content);
      endings.push_back(line.ending);
      return true;
    });
    EXPECT_EQ(contents, c.contents) << c.text;
    EXPECT_EQ(endings, c.endings) << c.text;
  }
}

}  // namespace
}  // namespace corvelle
