// The "original blocks as comments" option: every output quotes the source
// lines it converts, each before the block it became.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "conversion_test_support.h"

namespace corvelle::analysis {
namespace {

// How an output kind quotes a source line: the text between a prefix and a
// suffix, or (DXF) on the line after a group code line of its own.
struct QuoteForm {
  int Kind;
  std::string_view Prefix;
  std::string_view Suffix;
  bool OnNextLine;
};

constexpr QuoteForm kQuoteForms[] = {
    {OutputGCodeRelative, "  (INPUT BLOCK: ", " )", false},
    {OutputAptCl, "$$  (INPUT BLOCK: ", " )", false},
    {OutputDxf, " 999", "", true},
};

// The source lines `out` quotes, in order, with the index of the output
// line after each quote.
std::vector<std::pair<std::string, std::size_t>> Quoted(const std::vector<std::string>& out,
                                                        const QuoteForm& form) {
  std::vector<std::pair<std::string, std::size_t>> quoted;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::string_view line = out[i];
    if (form.OnNextLine) {
      if (line == form.Prefix && i + 1 < out.size()) quoted.emplace_back(out[i + 1], i + 2);
    } else if (line.starts_with(form.Prefix) && line.ends_with(form.Suffix)) {
      const std::string_view text = line.substr(form.Prefix.size());
      quoted.emplace_back(text.substr(0, text.size() - form.Suffix.size()), i + 1);
    }
  }
  return quoted;
}

// A conversational program's label call runs the label's body where it is
// called: every output quotes each line it runs once, in the order it runs
// them, before the line's own block.
TEST(SourceEcho, LabelCallsQuoteTheLinesInTheOrderTheyRun) {
  const std::vector<std::string> program = {"L X+0 Y+0 Z+5 R0 FMAX", "CALL LBL 1", "L Z+50 FMAX",
                                            "L X+99 FMAX",           "M30",        "LBL 1",
                                            "L X+10 FMAX",           "LBL 0"};
  const std::vector<std::string> runOrder = {program[0], program[6], program[2], program[3],
                                             program[4]};
  // The G-code block each of them becomes.
  const std::vector<std::string_view> gcodeWords = {"Z5.", "X10.", "Z50.", "X99.", "M30"};
  std::string text;
  for (const std::string& line : program) text += line + "\r\n";
  ConversionSettings settings;
  settings.Comments = true;
  for (const QuoteForm& form : kQuoteForms) {
    SCOPED_TRACE("kind " + std::to_string(form.Kind));
    const std::vector<std::string> out =
        testing::Convert(FileTypeConversational, form.Kind, text, settings);
    const auto quoted = Quoted(out, form);
    std::vector<std::string> lines;
    for (const auto& q : quoted)
      if (!q.first.starts_with(ConversionTexts().ConvertedFrom)) lines.push_back(q.first);
    EXPECT_EQ(lines, runOrder);
    if (form.Kind != OutputGCodeRelative || quoted.size() != gcodeWords.size()) continue;
    for (std::size_t k = 0; k < quoted.size(); ++k) {
      ASSERT_LT(quoted[k].second, out.size());
      EXPECT_NE(out[quoted[k].second].find(gcodeWords[k]), std::string::npos)
          << quoted[k].first << " / " << out[quoted[k].second];
    }
  }
}

}  // namespace
}  // namespace corvelle::analysis
