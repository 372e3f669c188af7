/*
 * Checks ParseBlockWords, which splits one NC block into words held in the 1-based slots of a
 * ParsedBlockRecord, with letter, value, text, flags and offset per word, plus record-wide
 * sequence, block-delete and comment flags, the comment text and the block length. Cases lists
 * edge rows, and EdgeCases runs them in both WordWork modes through the Value, Text and Flags
 * accessors into one reused record. Other tests cover numbers with too many digits and the
 * program-wide ParsedBlock filled from a NUL-terminated document. The last test shows that each
 * context keeps its own comment set.
 */
#include "ncmodel/parse_block_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace corvelle {
namespace {

// `letter` is an int because WordLetter holds signed codes, so a high byte such as 0xC4 reads as
// -60.
struct ExpectedWord {
  int letter;
  double value;
  std::string text;
  int flags;
  int offset = -1;  // -1: not checked
};

// Designated initializers must follow this declaration order; a row that gives no block length
// expects the text's size minus `start`.
struct TokenizerCase {
  const char* name;
  std::string text;
  std::size_t start = 0;
  std::string comments = "(";
  std::vector<ExpectedWord> words{};
  bool sequence = false;
  bool blockDelete = false;
  bool comment = false;
  std::string commentText{};
  int blockLength = -1;  // -1: the text's length from start
};

// Short names for the word flag bits keep the expected rows compact.
constexpr int kDP = DecimalPointSeen;
constexpr int kBB = BlankBefore;
constexpr int kNN = NoNumberFollows;
constexpr int kHV = HashValue;
constexpr int kHL = HashLetter;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Row order matters, since EdgeCases reuses one record: "short block after a long one" follows
// "twelve words", and the last row follows the longest blocks, so each of them checks that
// leftover slots were cleared.
std::vector<TokenizerCase> Cases() {
  std::vector<TokenizerCase> cases;
  auto add = [&](TokenizerCase c) { cases.push_back(std::move(c)); };
  add({.name = "typical block",
       .text = "N10 G01 X12.5 Y-3 F200",
       .words = {{'N', 10, "10", 0, 0},
                 {'G', 1, "01", kBB, 4},
                 {'X', 12.5, "12.5", kBB | kDP, 8},
                 {'Y', -3, "-3", kBB, 14},
                 {'F', 200, "200", kBB, 18}},
       .sequence = true});
  add({.name = "words without blanks",
       .text = "G1X10Y5",
       .words = {{'G', 1, "1", 0, 0}, {'X', 10, "10", 0, 2}, {'Y', 5, "5", 0, 5}}});
  add({.name = "words with blanks",
       .text = "G1 X10 Y5",
       .words = {{'G', 1, "1", 0}, {'X', 10, "10", kBB}, {'Y', 5, "5", kBB}}});
  add({.name = "blank between letter and number", .text = "X 12", .words = {{'X', 12, "12", kNN}}});
  // The value stops at the blank, giving 1, but later number characters still join the text,
  // giving "12".
  add({.name = "number characters after a blank join the text, not the value",
       .text = "X1 2",
       .words = {{'X', 1, "12", 0}}});
  // Number characters in the very first column open a word with the LeadingNumberWord letter and
  // value 0, and set the sequence flag; a leading blank, as in the next row, prevents this.
  add({.name = "leading number word",
       .text = "100 X5",
       .words = {{LeadingNumberWord, 0, "100", 0, 0}, {'X', 5, "5", kBB, 4}},
       .sequence = true});
  add({.name = "leading blank: no leading number word",
       .text = " 100 X5",
       .words = {{'X', 5, "5", kBB}}});
  add({.name = "signed leading number",
       .text = "-5 X1",
       .words = {{LeadingNumberWord, 0, "-5", 0}, {'X', 1, "1", kBB}},
       .sequence = true});
  // '/' is a word of its own with no number and sets the block-delete flag, while N still sets the
  // sequence flag.
  add({.name = "block delete",
       .text = "/N20 X1",
       .words = {{'/', 0, "", kNN}, {'N', 20, "20", 0}, {'X', 1, "1", kBB}},
       .sequence = true,
       .blockDelete = true});
  add({.name = "parameter assignment",
       .text = "#101=5.5",
       .words = {{'#', 101, "101", kHL}, {'=', 5.5, "5.5", kDP}}});
  // A '#' right after the letter flags X with HashValue and leaves its value 0; the '#' then
  // becomes the next word, carrying HashLetter and the parameter number.
  add({.name = "parameter as value",
       .text = "X#101",
       .words = {{'X', 0, "", kHV | kNN}, {'#', 101, "101", kHL}}});
  // A comment in parentheses ends at its ')': a control reads the words
  // after it.
  add({.name = "words after a closed comment are read",
       .text = "G0 X1 (MOVE) Y2",
       .comments = "(;",
       .words = {{'G', 0, "0", 0}, {'X', 1, "1", kBB}, {'(', 0, "", 0, 6}, {'Y', 2, "2", kBB, 13}},
       .comment = true,
       .commentText = "MOVE)"});
  // The first comment's text leaves out its start character; each later one is added after a blank
  // with its start kept, giving "MSG, A) (B) ;C".
  add({.name = "two closed comments, then one to the end",
       .text = "N100(MSG, A)G1(B) ;C",
       .comments = "(;",
       .words = {{'N', 100, "100", 0},
                 {'(', 0, "", 0, 4},
                 {'G', 1, "1", 0, 12},
                 {'(', 0, "", 0, 14},
                 {';', 0, "", 0, 18}},
       .sequence = true,
       .comment = true,
       .commentText = "MSG, A) (B) ;C"});
  // Only blanks follow the ')' here, so the comment runs to the block's end and its text keeps
  // them.
  add({.name = "a comment closed at the block's end ends the words",
       .text = "G0 X1 (MOVE)  ",
       .comments = "(;",
       .words = {{'G', 0, "0", 0}, {'X', 1, "1", kBB}, {'(', 0, "", 0, 6}},
       .comment = true,
       .commentText = "MOVE)  "});
  add({.name = "other comment starts run to the block's end",
       .text = "G0 X1 ;MOVE) Y2",
       .comments = "(;",
       .words = {{'G', 0, "0", 0}, {'X', 1, "1", kBB}, {';', 0, "", 0, 6}},
       .comment = true,
       .commentText = "MOVE) Y2"});
  // TAB is not a blank separator: it becomes a word with no number, and X gets no BlankBefore.
  add({.name = "TAB is a word",
       .text = "G1\tX2",
       .words = {{'G', 1, "1", 0}, {'\t', 0, "", kNN}, {'X', 2, "2", 0}}});
  add({.name = "TAB in the comment set",
       .text = "G1\tX2",
       .comments = "(\t",
       .words = {{'G', 1, "1", 0}, {'\t', 0, "", 0}},
       .comment = true,
       .commentText = "X2"});
  add({.name = "twelve words",
       .text = "N1 G1 X1 Y2 Z3 I4 J5 K6 F7 S8 T9 M3",
       .words = {{'N', 1, "1", 0},
                 {'G', 1, "1", kBB},
                 {'X', 1, "1", kBB},
                 {'Y', 2, "2", kBB},
                 {'Z', 3, "3", kBB},
                 {'I', 4, "4", kBB},
                 {'J', 5, "5", kBB},
                 {'K', 6, "6", kBB},
                 {'F', 7, "7", kBB},
                 {'S', 8, "8", kBB},
                 {'T', 9, "9", kBB},
                 {'M', 3, "3", kBB}},
       .sequence = true});
  add({.name = "short block after a long one",
       .text = "G0 X1 Y2",
       .words = {{'G', 0, "0", 0}, {'X', 1, "1", kBB}, {'Y', 2, "2", kBB}}});
  add({.name = "empty line", .text = "", .blockLength = 0});
  add({.name = "E right after a number is a word, not an exponent",
       .text = "X1E5",
       .words = {{'X', 1, "1", 0}, {'E', 5, "5", 0}}});
  // 'x' - 'X' + 'E' is 'e', so lower-case e is a word letter too, with value -3.
  add({.name = "lower-case e likewise",
       .text = "X1.5e-3",
       .words = {{'X', 1.5, "1.5", kDP}, {'x' - 'X' + 'E', -3, "-3", 0}}});
  // After X come 20 characters before the 'E' ("1." plus 18 zeros), so the 'E' falls outside the
  // window where a letter ends the number. The value reads "1.000…E2" as 100, the text keeps its
  // first 19 characters ("1." plus 17 zeros), and E still becomes a word with value 2.
  add({.name = "E twenty characters after the address is an exponent",
       .text = "X1." + std::string(18, '0') + "E2",
       .words = {{'X', 100, "1." + std::string(17, '0'), kDP}, {'E', 2, "2", 0}}});
  // The text stops at 19 characters, while the value is read from all 25 digits.
  add({.name = "long number: text keeps 19, value reads all",
       .text = "X1234567890123456789012345",
       .words = {{'X', 1234567890123456789012345.0, "1234567890123456789", 0}}});
  // Under this context's defaults, the byte 0xAC is dropped, so the digits on either side join
  // into "12".
  add({.name = "NUL substitute is skipped",
       .text = "X1\xAC"
               "2",
       .words = {{'X', 1, "12", 0}}});
  add({.name = "case and high bytes kept as signed codes",
       .text = "x1 \xC4"
               "2",
       .words = {{'x', 1, "1", 0}, {-60, 2, "2", kBB}}});
  // The block ends at the line break; BlockLength counts only the characters before it.
  add({.name = "LF ends the block",
       .text = "X1\nY2",
       .words = {{'X', 1, "1", 0}},
       .blockLength = 2});
  add({.name = "a value never comes from the next line after LF",
       .text = "G1 X\n5",
       .words = {{'G', 1, "1", 0}, {'X', 0, "", kBB | kNN}},
       .blockLength = 4});
  add({.name = "a comment ends at LF",
       .text = "G0 (NOTE\nX5",
       .words = {{'G', 0, "0", 0}, {'(', 0, "", 0, 3}},
       .comment = true,
       .commentText = "NOTE",
       .blockLength = 8});
  // The start offset points into a larger text, so word offsets are relative to the block's start,
  // not the text's.
  add({.name = "block inside an LF document text",
       .text = "G1 X1\nN2 Y2\nG0",
       .start = 6,
       .words = {{'N', 2, "2", 0, 0}, {'Y', 2, "2", kBB, 3}},
       .sequence = true,
       .blockLength = 5});
  add({.name = "block inside a CR document text",
       .text = "G1 X1\rN2 Y2.5\rG0",
       .start = 6,
       .words = {{'N', 2, "2", 0, 0}, {'Y', 2.5, "2.5", kBB | kDP, 3}},
       .sequence = true,
       .blockLength = 7});
  add({.name = "block inside a document text",
       .text = "G1 X1\r\nN2 Y2\r\nG0",
       .start = 7,
       .words = {{'N', 2, "2", 0, 0}, {'Y', 2, "2", kBB, 3}},
       .sequence = true,
       .blockLength = 5});
  add({.name = "a value never comes from the next line",
       .text = "X\r\n5",
       .words = {{'X', 0, "", kNN}},
       .blockLength = 1});
  // The comment text keeps at most 500 characters of a longer comment.
  add({.name = "comment cut at 500 characters",
       .text = "G1 (" + std::string(600, 'A'),
       .words = {{'G', 1, "1", 0}, {'(', 0, "", 0, 3}},
       .comment = true,
       .commentText = std::string(500, 'A')});
  {
    // Parsing stops as soon as the last slot takes its letter, so that word keeps value 1 but gets
    // no text; the 21 extra words are never read.
    TokenizerCase c{.name = "words past the table stop at its last slot",
                    .text = Repeat("X1", kMaxBlockWords + 21)};
    for (int i = 0; i < kMaxBlockWords; ++i)
      c.words.push_back({'X', 1, i + 1 < kMaxBlockWords ? "1" : "", 0});
    add(c);
  }
  {
    // A long block of M codes, a note, then the move: the move is read.
    TokenizerCase c{.name = "79 words, a comment and the words after it",
                    .text = "G1",
                    .comment = true,
                    .commentText = "NOTE)"};
    c.words.push_back({'G', 1, "1", 0});
    for (int m = 100; m <= 177; ++m) {
      c.text += " M" + std::to_string(m);
      c.words.push_back({'M', static_cast<double>(m), std::to_string(m), kBB});
    }
    c.text += " (NOTE) X50 F100";
    c.words.push_back({'(', 0, "", 0});
    c.words.push_back({'X', 50, "50", kBB});
    c.words.push_back({'F', 100, "100", kBB});
    add(c);
  }
  // The table's end: a comment in its last slot runs to the block's end, and
  // a word after a comment in the slot before it is the last one read.
  for (const int before : {kMaxBlockWords - 1, kMaxBlockWords - 2}) {
    TokenizerCase c{.name = before == kMaxBlockWords - 1 ? "a comment in the last slot"
                                                         : "one word after a comment at the end",
                    .text = Repeat("X1", before) + "(C)Y2Z3",
                    .comment = true,
                    .commentText = before == kMaxBlockWords - 1 ? "C)Y2Z3" : "C)"};
    for (int i = 0; i < before; ++i) c.words.push_back({'X', 1, "1", 0});
    c.words.push_back({'(', 0, "", 0});
    if (before == kMaxBlockWords - 2) c.words.push_back({'Y', 2, "", 0});
    add(c);
  }
  add({.name = "short block after the longest one", .text = "Y7", .words = {{'Y', 7, "7", 0}}});
  return cases;
}

// Both levels of work give the same words: converted at once, or on demand
// through Value and Text.
TEST(ParseBlockWords, EdgeCases) {
  // One record for all rows, in order: each row also checks that the slots the
  // previous (longer) row used were reset.
  ParsedBlockRecord pb;
  // Converted reads everything at once; OnDemand converts only when Value, Text or Flags is asked,
  // so both paths must give the same words.
  for (const WordWork work : {WordWork::Converted, WordWork::OnDemand})
    for (const TokenizerCase& c : Cases()) {
      SCOPED_TRACE(std::string(c.name) + (work == WordWork::OnDemand ? " (on demand)" : ""));
      const NcContext context(c.comments);
      ParseBlockWords(c.text, c.start, context, pb, work);
      // ASSERT rather than EXPECT: with a wrong count, the slot loop below would compare against
      // the wrong rows.
      ASSERT_EQ(pb.WordCount, static_cast<int>(c.words.size()));
      const int length =
          c.blockLength >= 0 ? c.blockLength : static_cast<int>(c.text.size() - c.start);
      EXPECT_EQ(pb.BlockLength, length);
      for (int i = 0; i < pb.WordCount; ++i) {
        const ExpectedWord& w = c.words[static_cast<std::size_t>(i)];
        const int slot = i + 1;
        SCOPED_TRACE("word " + std::to_string(slot));
        EXPECT_EQ(pb.WordLetter[slot], w.letter);
        EXPECT_EQ(pb.Value(slot), w.value);
        EXPECT_STREQ(pb.Text(slot), w.text.c_str());
        EXPECT_EQ(pb.Flags(slot), w.flags);
        if (w.offset >= 0) {
          EXPECT_EQ(pb.WordOffset[slot], w.offset);
        }
      }
      // Every slot past the word count, up to kParsedBlockSlots, must be fully cleared: the
      // empty-slot letter, zero offset, value and flags, and empty text.
      for (int slot = pb.WordCount + 1; slot < kParsedBlockSlots; ++slot) {
        ASSERT_EQ(pb.WordLetter[slot], EmptySlotLetter) << "slot " << slot;
        ASSERT_EQ(pb.WordOffset[slot], 0);
        ASSERT_EQ(pb.WordValue[slot], 0.0);
        ASSERT_EQ(pb.WordFlags[slot], 0);
        ASSERT_STREQ(pb.WordText[slot], "");
      }
      EXPECT_EQ(pb.SequenceFlag, c.sequence);
      EXPECT_EQ(pb.BlockDeleteFlag, c.blockDelete);
      EXPECT_EQ(pb.CommentFlag, c.comment);
      EXPECT_STREQ(pb.CommentText, c.commentText.c_str());
    }
}

// A number word of more digits than any control reads is refused: the word
// and the block are flagged, whatever its value reads as (infinity for 310
// digits). The words around it are read as usual.
TEST(ParseBlockWords, NumberWithTooManyDigitsIsFlagged) {
  // The limit counts digits, not magnitude: leading zeros after the point push "0.000…1" over it.
  // "1" followed by 309 zeros is refused even though its value reads as infinity.
  const struct {
    std::string Digits;
    bool Refused;
  } rows[] = {
      {std::string(kMaxNumberDigits, '1'), false},
      {std::string(kMaxNumberDigits + 1, '1'), true},
      {std::string("0.") + std::string(kMaxNumberDigits, '0') + "1", true},
      {std::string("1") + std::string(309, '0') + ".", true},
      {std::string("-") + std::string(20, '2') + "." + std::string(20, '2'), false},
  };
  ParsedBlockRecord pb;
  const NcContext context;
  for (const WordWork work : {WordWork::Converted, WordWork::OnDemand}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(row.Digits);
      const std::string block = std::string("G1 X") + row.Digits + " Y2";
      ParseBlockWords(block, 0, context, pb, work);
      ASSERT_EQ(pb.WordCount, 3);
      EXPECT_EQ((pb.Flags(2) & NumberTooLong) != 0, row.Refused);
      EXPECT_EQ(pb.NumberTooLongFlag, row.Refused);
      EXPECT_EQ(pb.Flags(3) & NumberTooLong, 0);
      EXPECT_EQ(pb.Value(3), 2);
    }
  }
  // The flag belongs to one block: the next one is clear.
  ParseBlockWords("G1 X1", 0, context, pb);
  EXPECT_FALSE(pb.NumberTooLongFlag);
}

// The overload without a record fills the program-wide ParsedBlock. Start 3 skips "%\r\n", and 22
// is the length of "N10 G01 X12.5 Y-3 F200" up to the CRLF.
TEST(ParseBlockWords, ProgramWideRecordFromNulTerminatedDocument) {
  const char document[] = "%\r\nN10 G01 X12.5 Y-3 F200\r\nM30";
  const NcContext context;
  ParseBlockWords(document, 3, context);
  ASSERT_EQ(ParsedBlock.WordCount, 5);
  EXPECT_EQ(ParsedBlock.BlockLength, 22);
  EXPECT_EQ(ParsedBlock.WordLetter[3], 'X');
  EXPECT_EQ(ParsedBlock.WordValue[3], 12.5);
  EXPECT_STREQ(ParsedBlock.WordText[3], "12.5");
  EXPECT_TRUE(ParsedBlock.SequenceFlag);
  // '%' is a comment start of the default set.
  ParseBlockWords(document, 0, context);
  EXPECT_EQ(ParsedBlock.WordCount, 1);
  EXPECT_TRUE(ParsedBlock.CommentFlag);
  EXPECT_EQ(ParsedBlock.WordLetter[2], EmptySlotLetter);
}

// A single-character break puts the block at offset 2, and 25 (2 + 22 + 1) is the start of "M30".
TEST(ParseBlockWords, NulTerminatedDocumentWithLfOrCrBreaks) {
  const NcContext context;
  for (const char* document :
       {"%\nN10 G01 X12.5 Y-3 F200\nM30", "%\rN10 G01 X12.5 Y-3 F200\rM30"}) {
    SCOPED_TRACE(document[1] == '\n' ? "LF" : "CR");
    ParseBlockWords(document, 2, context);
    EXPECT_EQ(ParsedBlock.WordCount, 5);
    EXPECT_EQ(ParsedBlock.BlockLength, 22);
    EXPECT_EQ(ParsedBlock.WordValue[5], 200);
    ParseBlockWords(document, 25, context);
    EXPECT_EQ(ParsedBlock.WordCount, 1);
    EXPECT_EQ(ParsedBlock.WordLetter[1], 'M');
    EXPECT_EQ(ParsedBlock.WordValue[1], 30);
  }
}

// Both contexts parse the same text at the same time: with only '(' as a comment start, ';' is a
// fourth word; with "(;", it starts a comment whose text is "Y2".
TEST(ParseBlockWords, EachDocumentKeepsItsOwnCommentSet) {
  // Two documents open side by side: a ';' note in the one whose set holds
  // only '(' is a word there, a comment in the other.
  const NcContext parenOnly("(");
  const NcContext withSemicolon("(;");
  ParsedBlockRecord a, b;
  ParseBlockWords("G1 X1 ;Y2", 0, parenOnly, a);
  ParseBlockWords("G1 X1 ;Y2", 0, withSemicolon, b);
  EXPECT_EQ(a.WordCount, 4);
  EXPECT_FALSE(a.CommentFlag);
  EXPECT_EQ(b.WordCount, 3);
  EXPECT_TRUE(b.CommentFlag);
  EXPECT_STREQ(b.CommentText, "Y2");
}

}  // namespace
}  // namespace corvelle
