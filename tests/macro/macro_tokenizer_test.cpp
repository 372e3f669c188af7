#include "macro/macro_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TokenCase {
  const char* line;
  bool outputSeqNo;
  std::vector<std::string> tokens;
  std::vector<int32_t> kinds;
};

const std::vector<TokenCase> kTokenCases = {
    {"N10G01X#1", false, {"N", "10", "G", "01", "X", "#", "1"}, {11, 4, 9, 4, 9, 2, 4}},
    {"IF[#1GT#2]GOTO100", false, {"IF", "[#1GT#2]", "GOTO", "100"}, {1, 3, 1, 4}},
    {"IF [#1 GT #2] GOTO 100", false, {"IF", "[#1GT#2]", "GOTO", "100"}, {1, 3, 1, 4}},
    {"$1=\"A B\"", false, {"$", "1", "=", "\"A B\""}, {12, 4, 14, 13}},
    {"G01X5(TOOL UP)",
     false,
     {"G", "01", "X", "5", "(", "TOOL", " ", "UP", ")"},
     {9, 4, 9, 4, 8, 8, 8, 8, 8}},
    // "(-" is one token: the comment is not recognised.
    {"G01X5(-TOOL UP)",
     false,
     {"G", "01", "X", "5", "(-", "TOOL", " ", "UP", ")"},
     {9, 4, 9, 4, 9, 9, 9, 9, 9}},
    // With sequence numbers on, N is output with its block unless the line
    // holds a keyword, a comment, or no more than the N and its number.
    {"N10G01X5", true, {"N", "10", "G", "01", "X", "5"}, {9, 4, 9, 4, 9, 4}},
    {"N10", true, {"N", "10"}, {11, 4}},
    {"N10GOTO20", true, {"N", "10", "GOTO", "20"}, {11, 4, 1, 4}},
    {"N10G01X5(CUT)",
     true,
     {"N", "10", "G", "01", "X", "5", "(", "CUT", ")"},
     {11, 4, 9, 4, 9, 4, 8, 8, 8}},
    {"n10g1", false, {"n", "10", "g", "1"}, {11, 4, 9, 4}},
    // Keywords are cut off the start of a run of letters only.
    {"GOTO10", false, {"GOTO", "10"}, {1, 4}},
    {"IFX", false, {"IF", "X"}, {1, 9}},
    {"ENDIF", false, {"END", "IF"}, {1, 1}},
    {"THENG01", false, {"THEN", "G", "01"}, {1, 9, 4}},
    {"XIF", false, {"XIF"}, {9}},
    {"if goto eq", false, {"ifgotoeq"}, {9}},
    {"#1EQ#2", false, {"#", "1", "EQ", "#", "2"}, {2, 4, 6, 2, 4}},
    {"DISPLAY  Value #1", false, {"DISPLAY", "  ", "Value", " ", "#", "1"}, {1, 9, 9, 9, 2, 4}},
    {"ERRORMSG Tool missing", false, {"ERRORMSG", " ", "Tool", " ", "missing"}, {1, 9, 9, 9, 9}},
    // Brackets: nested in one token, back to back in two, unclosed to the end.
    {"X[1+[2*3]]", false, {"X", "[1+[2*3]]"}, {9, 3}},
    {"[1][2]", false, {"[1]", "[2]"}, {3, 3}},
    {"X[1+2", false, {"X", "[1+2"}, {9, 3}},
    {"X]5", false, {"X", "]", "5"}, {9, 9, 4}},
    {"\"A\"\"B\"", false, {"\"A\"", "\"B\""}, {13, 13}},
    {"#1=#2*-3", false, {"#", "1", "=", "#", "2", "*-", "3"}, {2, 4, 7, 2, 4, 9, 4}},
    // "=" is split from a sign that follows it directly, so this assigns -5.
    {"#1=-5", false, {"#", "1", "=", "-", "5"}, {2, 4, 7, 5, 4}},
    {"#1=+[#2]", false, {"#", "1", "=", "+", "[#2]"}, {2, 4, 7, 5, 3}},
    // Numbers always use ".".
    {"X1.5Y.5Z5.", false, {"X", "1.5", "Y", ".5", "Z", "5."}, {9, 4, 9, 4, 9, 4}},
    {"X1.2.3", false, {"X", "1.2.3"}, {9, 9}},
    {"   ", false, {}, {}},
    {"", false, {}, {}},
};

}  // namespace

TEST(MacroTokenizer, TokensAndKinds) {
  const TMacroKeywords keywords = DefaultMacroKeywords();
  for (const TokenCase& c : kTokenCases) {
    SCOPED_TRACE(c.line);
    const std::vector<std::string> tokens = SplitTokens(c.line, keywords);
    EXPECT_EQ(tokens, c.tokens);
    EXPECT_EQ(ClassifyTokens(tokens, keywords, c.outputSeqNo), c.kinds);
  }
}
