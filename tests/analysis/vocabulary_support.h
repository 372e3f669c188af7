#pragma once
// The vocabulary tables' conversions (a code's blocks through every output)
// and what they look for in the text that comes out.
#include <cctype>
#include <string>
#include <vector>

#include "analysis/word_ledger.h"
#include "check_findings.h"
#include "conversion_test_support.h"

namespace corvelle::analysis::vocabulary {

// A row's blocks on one line, for the messages.
inline std::string RowText(const std::vector<const char*>& blocks) {
  std::string text;
  for (const char* b : blocks) text += std::string(text.empty() ? "" : " / ") + b;
  return text;
}

inline std::string Converted(int fileType, int kind, const std::string& text, WordLedger* ledger) {
  ConversionSettings settings;
  settings.ArcOverride = ArcOverrideRelative;
  ConversionRequest request = testing::Request(fileType, kind, text, settings);
  request.Ledger = ledger;
  const ConversionResult result = RunConversion(request);
  return result.Error.empty() ? result.Text : "(" + result.Error + ")\r\nM30\r\n";
}

// Does `text` hold `word` as a word of its own (G5 is not G5.1, M9 not M98)?
inline bool HoldsWord(const std::string& text, const std::string& word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
    const std::size_t after = at + word.size();
    const bool ends =
        after == text.size() ||
        !(std::isdigit(static_cast<unsigned char>(text[after])) || text[after] == '.');
    if (before && ends) return true;
  }
  return false;
}

// Is `code` in a line that names a block for the user?
inline bool NamedIn(const std::string& text, const std::string& code) {
  for (const std::string& line : testing::SplitCrLf(text))
    if ((line.find("Not converted") != std::string::npos ||
         line.find("Partial conversion") != std::string::npos ||
         line.find("Input block:") != std::string::npos) &&
        HoldsWord(line, code))
      return true;
  return false;
}

// Where a read-back output names a block it could not write, it runs
// without it: no comparison.
inline bool NamesSomething(const std::string& text) {
  return text.find("Not converted") != std::string::npos ||
         text.find("Partial conversion") != std::string::npos ||
         text.find("must be completed manually") != std::string::npos;
}

// A row's outputs through every route: the three G-code kinds, APT CL and
// conversational, and each of those two read back into G-code.
struct RowOutputs {
  const std::string* GCode[3];
  const std::string* Apt;
  const std::string* AptBack;
  const std::string* Conv;
  const std::string* ConvBack;
};

// The check of every conversion of the row names a block that runs
// differently only where a known finding says it does.
inline void ExpectOnlyKnownFindings(testing::FindingTally& findings, const std::string& name,
                                    const std::string& row, const std::string& text,
                                    const RowOutputs& out) {
  const std::pair<int, const std::string*> routes[] = {
      {testing::kGCodeRoute, out.GCode[0]},
      {testing::kGCodeRoute, out.GCode[1]},
      {testing::kGCodeRoute, out.GCode[2]},
      {testing::kAptRoute, out.Apt},
      {testing::kAptBackRoute, out.AptBack},
      {testing::kConversationalRoute, out.Conv},
      {testing::kConversationalBackRoute, out.ConvBack}};
  for (const auto& [route, output] : routes)
    EXPECT_EQ(findings.Unexplained(row, route, *output), std::vector<std::string>{})
        << name << " on route " << route << "\n--- source\n"
        << text << "--- output\n"
        << *output;
}

}  // namespace corvelle::analysis::vocabulary
