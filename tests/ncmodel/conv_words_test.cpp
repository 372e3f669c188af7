/*
 * Checks the word-level helpers the conversational reader builds on. They cover splitting a token
 * into letter, value and incremental flag, point-only number parsing, reading a cycle parameter
 * from the last token, and choosing a plane from axis letters. They also cover tokenizing with
 * quotes and commas, preparing a line so addresses join their values, keyword classification and
 * comment stripping. PrepareConversationalLine is checked against fixed examples and against a
 * step-by-step reimplementation run on random lines.
 */
#include "ncmodel/conv_words.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "ncmodel/motion_record.h"

namespace corvelle {
namespace {

TEST(ConversationalWords, SplitConversationalWord) {
  const struct {
    const char* token;
    bool ok;
    char letter;
    double value;
    bool incremental;
  } cases[] = {
      {"X+10", true, 'X', 10, false},
      {"IX-5", true, 'X', -5, true},
      {"IPA+90", true, kPolarAngleMark, 90, true},
      {"PA-30", true, kPolarAngleMark, -30, false},
      {"PR+10", true, kPolarRadiusMark, 10, false},
      {"IPR+3", true, kPolarRadiusMark, 3, true},
      {"DL+0.5", true, 'D', 0.5, false},
      {"X+Q1", true, 'X', 1, false},  // Q parameters are not put into words
      {"q200", true, 'Q', 200, false},
      {"I+5", true, 'I', 5, false},  // a lone I is the letter I
      {"DR+", false, 0, 0, false},
      {"FMAX", false, 0, 0, false},
      {"L", false, 0, 0, false},
      {"-20", false, 0, 0, false},
      {"X+1.2.3", false, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    ConversationalWord w;
    ASSERT_EQ(SplitConversationalWord(c.token, w), c.ok);
    // After a rejected token the word's fields are not looked at.
    if (!c.ok) continue;
    EXPECT_EQ(w.Letter, c.letter);
    EXPECT_EQ(w.Value, c.value);
    EXPECT_EQ(w.Incremental, c.incremental);
  }
}

TEST(ConversationalWords, NumbersAlwaysUseThePoint) {
  double v = -1;
  EXPECT_TRUE(ParseFloatDot("12.5", v));
  EXPECT_EQ(v, 12.5);
  EXPECT_FALSE(ParseFloatDot("12,5", v));
  EXPECT_EQ(v, 12.5);  // untouched on failure
  // A lone sign and an empty string both fail, while a dotted value such as 7.1 parses.
  EXPECT_FALSE(StrToFloatDot("+"));
  EXPECT_FALSE(StrToFloatDot(""));
  EXPECT_TRUE(StrToFloatDot("7.1"));
}

TEST(ConversationalWords, LastTokenValue) {
  // Only the last token counts. It is read either as a bare number or as a name with its value
  // glued on, so F150 gives 150.
  std::vector<std::string_view> t{"CYCL", "DEF", "1.5", "F150"};
  EXPECT_EQ(LastTokenValue(t), 150);
  t.back() = "-20";
  EXPECT_EQ(LastTokenValue(t), -20);
  t.back() = "F";
  EXPECT_TRUE(IsUnset(LastTokenValue(t)));
  t.back() = "DEPTH";
  EXPECT_TRUE(IsUnset(LastTokenValue(t)));
  // Names glued to their values, as post-processors write them.
  t.back() = "DEPTH-24.620";
  EXPECT_EQ(LastTokenValue(t), -24.62);
  t.back() = "DWELL0";
  EXPECT_EQ(LastTokenValue(t), 0);
  // Trailing junk after the glued number makes the whole value unset rather than giving -2.
  t.back() = "DEPTH-2X";
  EXPECT_TRUE(IsUnset(LastTokenValue(t)));
}

TEST(ConversationalWords, PlaneFromAxisLetters) {
  const std::uint32_t x = LetterBits::Of('X'), y = LetterBits::Of('Y'), z = LetterBits::Of('Z');
  EXPECT_EQ(PlaneFromAxisLetters(x | y), 17);
  EXPECT_EQ(PlaneFromAxisLetters(x | z), 18);
  // With all three axes present, XZ (18) wins over XY. Z alone falls back to 17.
  EXPECT_EQ(PlaneFromAxisLetters(x | y | z), 18);
  EXPECT_EQ(PlaneFromAxisLetters(y | z), 19);
  EXPECT_EQ(PlaneFromAxisLetters(z), 17);
}

TEST(ConversationalWords, HasCyclWordTakesTwoSpellingsOnly) {
  EXPECT_TRUE(HasCyclWord("CYCL DEF 1.5 F150"));
  EXPECT_TRUE(HasCyclWord("cycl def"));
  // Only the all-upper and all-lower spellings are accepted; mixed case is rejected.
  EXPECT_FALSE(HasCyclWord("Cycl Def"));
}

std::vector<std::string> Tokens(std::string line) {
  std::vector<std::string_view> views;
  SplitConversationalTokens(line, views);
  // The views point into the local line, which dies on return, so they are copied into strings
  // first.
  return {views.begin(), views.end()};
}

TEST(ConversationalWords, Tokens) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Tokens("  4 L X+10\tY+5 R0 FMAX M3  "),
            (V{"4", "L", "X+10", "Y+5", "R0", "FMAX", "M3"}));
  // Commas separate tokens and the blanks around them are dropped. Two commas in a row, or a
  // trailing comma, yield an empty token.
  EXPECT_EQ(Tokens("A,B , C"), (V{"A", "B", "C"}));
  EXPECT_EQ(Tokens("A,,B"), (V{"A", "", "B"}));
  EXPECT_EQ(Tokens("A,"), (V{"A", ""}));
  // Quotes keep inner blanks and are themselves removed. A doubled quote stands for one quote, and
  // an unclosed quote runs to the end of the line.
  EXPECT_EQ(Tokens("TOOL CALL \"MILL D10\" Z"), (V{"TOOL", "CALL", "MILL D10", "Z"}));
  EXPECT_EQ(Tokens("\"A\"\"B\" C"), (V{"A\"B", "C"}));
  EXPECT_EQ(Tokens("\"open"), (V{"open"}));
  EXPECT_EQ(Tokens(""), V{});
}

TEST(ConversationalWords, TokensTellQuotedNames) {
  std::string line = "LBL \"1042\" 1042,,\"S2\"";
  std::vector<std::string_view> tokens;
  std::vector<std::size_t> quoted;
  SplitConversationalTokens(line, tokens, &quoted);
  EXPECT_EQ(tokens, (std::vector<std::string_view>{"LBL", "1042", "1042", "", "S2"}));
  // The quoted indices, 1 and 4, let a caller tell the named label "1042" from the plain number
  // 1042.
  EXPECT_EQ(quoted, (std::vector<std::size_t>{1, 4}));
  line = "L X+1 Y+2";
  // Both output vectors are refilled on each call, not appended to: three tokens and no quoted
  // index remain.
  SplitConversationalTokens(line, tokens, &quoted);
  EXPECT_EQ(tokens.size(), 3u);
  EXPECT_TRUE(quoted.empty());  // no quoted token
}

std::string Prepared(std::string_view line) {
  std::string out;
  PrepareConversationalLine(line, out);
  return out;
}

TEST(ConversationalWords, PrepareLine) {
  EXPECT_EQ(Prepared("L X +10 Y +5"), "L X+10 Y+5");
  EXPECT_EQ(Prepared("L X Y+3"), "L X Y+3");  // a letter follows: the X stays alone
  EXPECT_EQ(Prepared("LP PR+10 IPA +90"), "LP PR+10 IPA+90");
  // Only the first '=' is padded with blanks.
  EXPECT_EQ(Prepared("Q200=2"), "Q200 = 2");
  EXPECT_EQ(Prepared("Q1=2 Q2=3"), "Q1 = 2 Q2=3");  // the first '=' only
  // The '/' is padded only when REP appears somewhere in the line.
  EXPECT_EQ(Prepared("CALL LBL 2 REP 2/2"), "CALL LBL 2 REP 2 / 2");
  EXPECT_EQ(Prepared("L X+1/2"), "L X+1/2");         // no REP: '/' stays
  EXPECT_EQ(Prepared("L X +1 X +2"), "L X+1 X +2");  // each key once
  EXPECT_EQ(Prepared("TOOL CALL 1 Z S2000"), "TOOL CALL 1 Z S2000");
  // Blanks between an address, its sign and its number.
  EXPECT_EQ(Prepared("APPR LT X+Q11 IZ - 2.5 LEN10"), "APPR LT X+Q11 IZ-2.5 LEN10");
  EXPECT_EQ(Prepared("L Z + Q13"), "L Z+Q13");
  EXPECT_EQ(Prepared("L IX-  .5 Y+  2"), "L IX-.5 Y+2");
  EXPECT_EQ(Prepared("FN 9: IF + 0 EQU + 0"), "FN 9: IF + 0 EQU + 0");  // no address
  EXPECT_EQ(Prepared("L X+ Y+3"), "L X+ Y+3");                          // no number after the sign
}

// The joining rule as it reads: key by key, each key's first occurrence in
// the line as the earlier keys left it.
std::string PreparedStepByStep(std::string line) {
  // The first '=' is padded, mirroring PrepareConversationalLine's first step.
  if (auto at = line.find('='); at != std::string::npos) line.replace(at, 1, " = ");
  std::string upper = line;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // REP is looked for in an upper-case copy, so rep and Rep also allow the '/' split.
  if (upper.find("REP") != std::string::npos)
    if (auto at = line.find('/'); at != std::string::npos) line.replace(at, 1, " / ");
  // Keys are tried in this order, each only at its first occurrence. Because every key starts with
  // a blank, an address at the very start of the line is never matched.
  for (const char* key :
       {" X ", " Y ", " Z ", " S ", " F ", " M ", " IX ", " IY ", " IZ ", " Q ", " PA ", " IPA "}) {
    const std::size_t at = line.find(key);
    if (at == std::string::npos) continue;
    const std::size_t after = at + std::strlen(key);
    // The blank after the key is dropped unless a letter follows or the key ends the line. For "L
    // X +10", " X " is found at 1, position 4 holds '+', so the blank at 3 goes and the line
    // becomes "L X+10".
    if (after >= line.size() || !std::isalpha(static_cast<unsigned char>(line[after])))
      line.erase(after - 1, 1);
  }
  // Then a sign right after one of those addresses takes its number across blanks.
  static const std::regex kSignedWord("( )(X|Y|Z|S|F|M|IX|IY|IZ|Q|PA|IPA)([+-]) +(?=[0-9.Q])");
  return std::regex_replace(line, kSignedWord, "$1$2$3");
}

TEST(ConversationalWords, PrepareLineMatchesTheStepByStepRule) {
  const char* pieces[] = {" ",  "  ", "X", "Y",   "Z", "I", "P",   "A",  "Q", "S", "F",   "M",
                          "+1", "=",  "/", "REP", "L", "x", "IPA", "PA", "-", "+", "2.5", "IF"};
  // The fixed seed makes every run try the same 20000 lines, so a failure can be reproduced.
  std::mt19937 random(99);
  for (int n = 0; n < 20000; ++n) {
    std::string line;
    // Each line has 0 to 13 pieces, the empty line included.
    const int parts = static_cast<int>(random() % 14);
    for (int k = 0; k < parts; ++k) line += pieces[random() % (sizeof pieces / sizeof *pieces)];
    ASSERT_EQ(Prepared(line), PreparedStepByStep(line)) << "line \"" << line << "\"";
  }
}

TEST(ConversationalWords, Keywords) {
  using K = ConversationalKeyword;
  EXPECT_EQ(ClassifyConversationalKeyword("appr"), K::Appr);
  // Matching ignores case, and R+ counts as left compensation just as RL does.
  EXPECT_EQ(ClassifyConversationalKeyword("FMAX"), K::FMax);
  EXPECT_EQ(ClassifyConversationalKeyword("R+"), K::LeftCompensation);
  EXPECT_EQ(ClassifyConversationalKeyword("rr"), K::RightCompensation);
  EXPECT_EQ(ClassifyConversationalKeyword("Ct"), K::CT);
  // The whole token must match a keyword: L+0 and CALLS are not L or CALL.
  EXPECT_EQ(ClassifyConversationalKeyword("L+0"), K::None);
  EXPECT_EQ(ClassifyConversationalKeyword("CALLS"), K::None);
  EXPECT_EQ(ClassifyConversationalKeyword(""), K::None);
}

TEST(ConversationalWords, CommentsAndBlankLines) {
  // The cut starts at ';', so the blank before the comment stays.
  EXPECT_EQ(StripConversationalComment("Q200=2 ;SET-UP CLEARANCE"), "Q200=2 ");
  EXPECT_TRUE(IsBlankLine(" \t "));
  EXPECT_FALSE(IsBlankLine(" L"));
}

}  // namespace
}  // namespace corvelle
