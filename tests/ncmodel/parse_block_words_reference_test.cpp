// The tokenizer reads common words in one step; this compares it with a plain
// character-by-character reading of the same rules on many random blocks, so
// the quick path can never drift from the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "ncmodel/parse_block_words.h"
#include "parsed_block_compare.h"

namespace corvelle {
namespace {

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The value rule read literally, with strtod on a copy of the rest of the block.
double ReferenceValue(const std::string& block, std::size_t afterAddress) {
  std::string rest = block.substr(afterAddress);
  for (std::size_t i = 0; i < rest.size() && i < 19; ++i) {
    if (IsAlpha(rest[i])) {
      if (rest[i] == 'E' || rest[i] == 'e') rest.resize(i);
      break;
    }
  }
  // strtod would also read hexadecimal, "inf" and "nan"; NC numbers are
  // decimal, so keep only characters a decimal number can use.
  std::size_t k = 0;
  while (k < rest.size() && std::strchr(" \t\n\v\f", rest[k])) ++k;
  std::size_t e = k;
  while (e < rest.size() && (IsNumberChar(rest[e]) || rest[e] == 'E' || rest[e] == 'e')) ++e;
  const std::string number = rest.substr(0, e);
  return std::strtod(number.c_str(), nullptr);
}

void Reference(const std::string& block, const NcContext& ctx, ParsedBlockRecord& out) {
  out = ParsedBlockRecord();
  out.BlockLength = static_cast<int>(block.size());
  bool blank = false;
  int slot = 0;
  std::string comment;
  auto append = [&](int s, char c) {
    const std::size_t len = std::strlen(out.WordText[s]);
    if (len < 19) {
      out.WordText[s][len] = c;
      out.WordText[s][len + 1] = '\0';
    }
  };
  for (std::size_t i = 0; i < block.size(); ++i) {
    const char c = block[i];
    if (c == ' ') {
      blank = true;
      continue;
    }
    if (c == ctx.NullSubstitute()) continue;
    if (ctx.IsCommentStart(static_cast<unsigned char>(c))) {
      const int n = ++out.WordCount;
      out.WordLetter[n] = static_cast<signed char>(c);
      out.WordOffset[n] = static_cast<int>(i);
      out.CommentFlag = true;
      // A comment in parentheses ends at its ')' when more than blanks
      // follow it; every other comment runs to the block's end. A second
      // comment is added to the text after a blank, with its start.
      const std::size_t close = c == '(' ? block.find(')', i) : std::string::npos;
      const bool wordsFollow = close != std::string::npos && n < kMaxBlockWords &&
                               block.find_first_not_of(" \t", close + 1) != std::string::npos;
      comment += comment.empty()
                     ? block.substr(i + 1, wordsFollow ? close - i : std::string::npos)
                     : " " + block.substr(i, wordsFollow ? close + 1 - i : std::string::npos);
      comment.resize(std::min<std::size_t>(comment.size(), 500));
      std::memcpy(out.CommentText, comment.c_str(), comment.size() + 1);
      if (!wordsFollow) return;
      i = close;
      slot = n;
      blank = false;
      continue;
    }
    if (IsNumberChar(c)) {
      append(slot, c);
      if (c == '.') out.WordFlags[slot] |= DecimalPointSeen;
      blank = false;
      if (i == 0) {
        out.WordCount = 1;
        out.WordLetter[1] = LeadingNumberWord;
        out.WordText[1][0] = '\0';
        append(1, c);
        if (c == '.') out.WordFlags[1] |= DecimalPointSeen;
        out.SequenceFlag = true;
        slot = 1;
      }
    } else {
      const int n = ++out.WordCount;
      slot = n;
      out.WordLetter[n] = static_cast<signed char>(c);
      out.WordOffset[n] = static_cast<int>(i);
      const char next = i + 1 < block.size() ? block[i + 1] : '\0';
      int f = 0;
      if (c == '#') f |= HashLetter;
      if (blank) f |= BlankBefore;
      if (!IsNumberChar(next)) f |= NoNumberFollows;
      if (next == '#') f |= HashValue;
      out.WordFlags[n] = f;
      if (c == '/') out.BlockDeleteFlag = true;
      if (c == 'N' || c == 'n') out.SequenceFlag = true;
      out.WordValue[n] = ReferenceValue(block, i + 1);
    }
    if (out.WordCount >= kMaxBlockWords) return;
  }
}

// Reads `document` from `start` on demand and asks every word's text, value
// and flags, in an order of its own (last word first), so that no word's
// conversion leans on another's.
void ReadOnDemand(const std::string& document, std::size_t start, const NcContext& ctx,
                  ParsedBlockRecord& out) {
  ParseBlockWords(document, start, ctx, out, WordWork::OnDemand);
  for (int s = out.WordCount; s >= 1; --s) {
    out.Value(s);
    out.Text(s);
    out.Flags(s);
  }
}

TEST(ParseBlockWords, MatchesCharacterByCharacterReading) {
  std::mt19937 rng(20261214);
  const std::string alphabet = "XYZGNEe.+-0123456789012345678901234567890   (;#/\t\xAC";
  const NcContext contexts[] = {NcContext("(;"), NcContext("-"), NcContext("", '5')};
  ParsedBlockRecord got, want;
  for (int round = 0; round < 30000; ++round) {
    const NcContext& ctx = contexts[round % 3];
    std::string block;
    const int len = static_cast<int>(rng() % 48);
    for (int i = 0; i < len; ++i) block += alphabet[rng() % alphabet.size()];
    const std::string document = "G0\r\n" + block + "\r\nX1";
    ParseBlockWords(document, 4, ctx, got);
    Reference(block, ctx, want);
    SCOPED_TRACE("block '" + block + "'");
    ExpectSameRecord(got, want);
    ReadOnDemand(document, 4, ctx, got);
    ExpectSameRecord(got, want);
  }
}

// Blocks made of word-shaped pieces: numbers of every length around the
// eight digits the tokenizer reads at once, signs, points, a number
// character or an 'E' right after, lone signs and points. Each block is
// read once at the end of the text and once with more text after it behind
// each kind of line break, since the number reading differs where the text
// ends soon.
TEST(ParseBlockWords, WordShapedBlocksMatchCharacterByCharacterReading) {
  std::mt19937 rng(1214);
  const std::string letters = "XYZGNFSEe#";
  const std::string afterNumber[] = {"",  "",  "",  " ",  " ",   "  ", ".",
                                     "-", "+", "E", "e2", "(C)", "\t"};
  auto digits = [&](int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += static_cast<char>('0' + rng() % 10);
    return d;
  };
  const NcContext contexts[] = {NcContext("("), NcContext(""), NcContext("", '5')};
  ParsedBlockRecord got, want;
  for (int round = 0; round < 30000; ++round) {
    const NcContext& ctx = contexts[round % 3];
    std::string block;
    const int words = static_cast<int>(rng() % 8);
    for (int w = 0; w < words; ++w) {
      block += letters[rng() % letters.size()];
      const unsigned sign = rng() % 4;
      if (sign == 1) block += '-';
      if (sign == 2) block += '+';
      block += digits(static_cast<int>(rng() % 11));
      if (rng() % 2) block += '.' + digits(static_cast<int>(rng() % 11));
      block += afterNumber[rng() % std::size(afterNumber)];
    }
    SCOPED_TRACE("block '" + block + "'");
    Reference(block, ctx, want);
    // Each line break ends the block the same way, also right after a number.
    for (const std::string& after :
         {std::string(), std::string("\r\nG1 X1 Y2 Z3 F400"), std::string("\nG1 X1 Y2 Z3 F400"),
          std::string("\rG1 X1 Y2 Z3 F400")}) {
      const std::string document = "G0\r\n" + block + after;
      ParseBlockWords(document, 4, ctx, got);
      ExpectSameRecord(got, want);
      ReadOnDemand(document, 4, ctx, got);
      ExpectSameRecord(got, want);
    }
  }
}

// Blocks of every length up to several hundred characters, long digit runs
// (too long for any control), white space a number may stand after, comment
// starts, NUL substitutes and blocks of more words than a block holds, each
// in the documents' comment sets: reading on demand gives the record a
// converting reading gives, the block's flags included.
TEST(ParseBlockWords, OnDemandMatchesConvertedReading) {
  std::mt19937 rng(67);
  const std::string pieces[] = {"X",  "Y",    "G",  "N",  "n",    "E",    "e",   "#",   "/", "=",
                                "\t", "\v",   "\f", " ",  "   ",  "(",    ";",   ".",   "-", "+",
                                "Z",  "\xAC", "0",  "12", "3.25", "-7.5", "1E5", "X1 2"};
  auto digits = [&](int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += static_cast<char>('0' + rng() % 10);
    return d;
  };
  const NcContext contexts[] = {NcContext(),      NcContext("("),       NcContext(""),
                                NcContext("(\t"), NcContext("(;", 'Z'), NcContext("(", '\t'),
                                NcContext("-")};
  ParsedBlockRecord got, want;
  for (int round = 0; round < 20000; ++round) {
    const NcContext& ctx = contexts[round % std::size(contexts)];
    std::string block;
    if (round % 97 == 0) {
      for (int w = 0; w < 85; ++w) {
        block += 'X';
        block += digits(static_cast<int>(rng() % 3));
      }
    }
    const int parts = static_cast<int>(rng() % 40);
    for (int i = 0; i < parts; ++i) {
      if (rng() % 6 == 0) {
        block += digits(static_cast<int>(rng() % 60));
      } else {
        block += pieces[rng() % std::size(pieces)];
      }
    }
    SCOPED_TRACE("block '" + block + "'");
    for (const std::string& after : {std::string(), std::string("\r\nG1 X1"), std::string("\n")}) {
      const std::string document = "G0\r\n" + block + after;
      ParseBlockWords(document, 4, ctx, want);
      ReadOnDemand(document, 4, ctx, got);
      ExpectSameRecord(got, want);
      ASSERT_EQ(got.NumberTooLongFlag, want.NumberTooLongFlag);
    }
  }
}

// Where the processor and the document allow, an on-demand reading leaves
// the numbers unconverted until they are asked for.
TEST(ParseBlockWords, OnDemandLeavesNumbersUnconverted) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no byte classing on this processor";
  const std::string text = "N10 G1 X12.5 Y-3 F200";
  ParsedBlockRecord pb;
  ParseBlockWords(text, 0, NcContext(), pb, WordWork::OnDemand);
  ASSERT_EQ(pb.WordCount, 5);
  EXPECT_NE(pb.ValuesPending[0], 0u);
  EXPECT_NE(pb.TextsPending[0], 0u);
  EXPECT_NE(pb.FlagsPending[0], 0u);
  EXPECT_EQ(pb.Value(3), 12.5);
  EXPECT_STREQ(pb.Text(3), "12.5");
  EXPECT_EQ(pb.Flags(3), BlankBefore | DecimalPointSeen);
}

}  // namespace
}  // namespace corvelle
