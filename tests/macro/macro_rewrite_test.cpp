#include "macro/macro_rewrite.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

namespace {

// The passes written out plainly: each pass replaces the first occurrence of
// each word in order, until a pass replaces nothing.
std::string PlainRewrite(std::string s) {
  static const std::pair<std::string, std::string> kWords[] = {
      {"[", "("},   {"]", ")"},   {"EQ", "="},  {"LT", "<"},     {"GT", ">"},
      {"LE", "<="}, {"GE", ">="}, {"NE", "<>"}, {"FUP", "CEIL"}, {"FIX", "FLOOR"},
  };
  for (bool replaced = true; replaced;) {
    replaced = false;
    for (const auto& [from, to] : kWords) {
      const size_t p = s.find(from);
      if (p != std::string::npos) {
        s.replace(p, from.size(), to);
        replaced = true;
      }
    }
  }
  return s;
}

}  // namespace

TEST(MacroRewrite, Examples) {
  const std::pair<const char*, const char*> cases[] = {
      {"[#1GE#2]", "(#1>=#2)"},
      {"[FUP[#1]]", "(CEIL(#1))"},
      {"[FIX[#1]]", "(FLOOR(#1))"},
      {"[#1NE#2]", "(#1<>#2)"},
      {"[$1EQ\"LINE\"]", "($1=\"LI<>\")"},  // quoted words are rewritten too
      {"FUPT", "CEI<"},                     // CEIL followed by T makes LT
      {"LEQ", "L="},                        // EQ comes first in a pass
      {"EQLEQ", "=<=Q"},                    // ... but only its first occurrence
      {"eq", "eq"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(RewriteMacroExpression(in), out) << in;
    EXPECT_EQ(PlainRewrite(in), out) << in;
  }
}

TEST(MacroRewrite, SameAsThePlainPassesOnRandomTexts) {
  std::mt19937 random(12345);
  const std::string alphabet = "EQLTGNFUPIXC[]=A";
  std::uniform_int_distribution<size_t> letter(0, alphabet.size() - 1);
  std::uniform_int_distribution<size_t> length(0, 40);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (size_t n = length(random); n > 0; --n) text.push_back(alphabet[letter(random)]);
    ASSERT_EQ(RewriteMacroExpression(text), PlainRewrite(text)) << text;
  }
}

TEST(MacroRewrite, LongTextsStayFast) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "EQ";
  text += "LT";
  const std::string rewritten = RewriteMacroExpression(text);
  EXPECT_EQ(rewritten, std::string(100000, '=') + "<");
}
