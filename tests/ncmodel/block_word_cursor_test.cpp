// A whole text read through one cursor gives, block for block, the records
// that ParseBlockWords gives for each block start, on demand and converting
// at once: the same words, flags, values and texts, the same empty slots
// above the words, and the same blocks (where each starts, whatever the
// line breaks).
#include "ncmodel/block_word_cursor.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ncmodel/parse_block_words.h"
#include "parsed_block_compare.h"

namespace corvelle {
namespace {

// Blocks of every kind the cursor's quick path must tell from the rest.
const std::vector<std::string> kBlocks = {
    "%",
    "",
    "   ",
    "O1000 (GENERATED SURFACING)",
    "N10 G01 X12.5 Y-3 F200",
    "n30 g1 x1.5 y-.25 f100",
    "/N20 X1",
    "#101=5.5",
    "X#101 Y[#102+1]",
    "G1\tX1 Y2",
    "G1 X1\t",
    "(comment only)",
    ";semicolon comment",
    "G0 X1 (MOVE) Y2",
    "N15 T1 M6 (TOOL CHANGE)",
    "G1 X1 ; a comment longer than a window of sixty-four bytes, so it ends in the next",
    "100 X5",
    "-5 X1",
    ".5 X1",
    "X1 2",
    "X1E5 Y2e3",
    "G1 X" + std::string(45, '7') + ". Y2",
    "G1 X1.2345678901234567890123 Y2",
    "X 12 Y  -3",
    "N1 G1 X1 Y2 Z3 A4 B5 C6 U7 V8 W9 F10",
    "N2 G1 X1 Y2 Z3 A4 B5 C6 (EIGHT WORDS AND A COMMENT)",
    "N3 G1 X1 Y2 Z3 A4 B5 (SEVEN WORDS AND A COMMENT)",
    "N4 G2 X6.000 Y0.000 I2.5 J0. F200 and a block of more than sixty-four bytes",
    "A1B2C3D4E5F6G7H8I9J1K2L3M4N5O6P7",
    "A1B2C3D4E5F6G7H8I9J1K2L3M4N5O6P7Q8",
    "A1B2C3D4E5F6G7H8I9J1K2L3M4N5O6(16 WORDS AND A COMMENT)",
    "A1B2C3D4E5F6G7H8I9J1K2L3M4N5O(15 WORDS AND A COMMENT)",
    std::string("X1") + '\xAC' + "2 Y" + '\xAC' + "3",
    "M30",
};

const char* const kBreaks[] = {"\r\n", "\n", "\r"};

// Every slot of the two records, with every word's flags, value and text
// asked first, as a caller would.
void ExpectSameSlots(const ParsedBlockRecord& got, const ParsedBlockRecord& want) {
  ASSERT_EQ(got.WordCount, want.WordCount);
  for (int s = 1; s <= want.WordCount; ++s) {
    got.Flags(s), got.Value(s), got.Text(s);
    want.Flags(s), want.Value(s), want.Text(s);
  }
  // The slots above the words too: they must read as empty.
  ExpectSameRecord(got, want, kParsedBlockSlots - 1);
  ASSERT_EQ(got.NumberTooLongFlag, want.NumberTooLongFlag);
}

// How the cursor is driven: a block a call, or the first block so and every
// block left in the cursor's own loop.
enum class Drive { Next, EveryBlock };

// Reads `text` through a cursor and block by block, each into a record of
// its own that serves every block, and compares them block for block. Words
// are asked only on every other block, so that a record also goes on from
// a block whose words were never worked out.
void ExpectCursorMatchesBlockByBlock(const std::string& text, const NcContext& context,
                                     BlockWordCursor::SlotStores stores,
                                     Drive drive = Drive::Next) {
  BlockWordCursor cursor(text, context, stores);
  ParsedBlockRecord viaCursor, perBlock, converted;
  std::size_t start = 0;
  std::size_t lastStart = 0;
  int blocks = 0;
  auto expectSame = [&](const ParsedBlockRecord& got, std::size_t gotStart) {
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_LT(start, text.size()) << "block " << blocks;
    ASSERT_EQ(gotStart, start) << "block " << blocks;
    lastStart = start;
    ParseBlockWords(text, start, context, perBlock, WordWork::OnDemand);
    SCOPED_TRACE("block " + std::to_string(blocks) + " '" +
                 text.substr(start, static_cast<std::size_t>(perBlock.BlockLength)) + "'");
    if (blocks % 2 == 0) {
      ExpectSameSlots(got, perBlock);
      // And the plain character-by-character walk, which converts at once.
      ParseBlockWords(text, start, context, converted, WordWork::Converted);
      ExpectSameSlots(got, converted);
    } else {
      ASSERT_EQ(got.WordCount, perBlock.WordCount);
      ASSERT_EQ(got.BlockLength, perBlock.BlockLength);
    }
    start += static_cast<std::size_t>(perBlock.BlockLength);
    if (start < text.size()) {
      const char end = text[start++];
      if (end == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    ++blocks;
  };
  if (drive == Drive::EveryBlock) {
    if (cursor.Next(viaCursor)) expectSame(viaCursor, cursor.BlockStart());
    cursor.ReadEveryBlock(viaCursor, expectSame);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(start, text.size()) << "blocks left unread after block " << blocks;
  } else {
    while (start < text.size()) {
      ASSERT_TRUE(cursor.Next(viaCursor)) << "block " << blocks;
      expectSame(viaCursor, cursor.BlockStart());
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  // Read through, the cursor names the last block as its own.
  EXPECT_EQ(cursor.BlockStart(), lastStart) << "after " << blocks << " blocks";
  EXPECT_FALSE(cursor.Next(viaCursor));
}

// The documents' comment sets: the usual ones, none, a NUL substitute that is
// a letter, and one where '-' starts a comment (read byte by byte).
const NcContext kContexts[] = {NcContext(), NcContext("("), NcContext(""), NcContext("(;", 'Z'),
                               NcContext("-")};

// Both ways of filling the slots (where the processor has the widest), each
// driven both ways.
struct CursorPath {
  BlockWordCursor::SlotStores Stores;
  Drive How;
};
const CursorPath kCursorPaths[] = {{BlockWordCursor::SlotStores::Widest, Drive::Next},
                                   {BlockWordCursor::SlotStores::OneByOne, Drive::Next},
                                   {BlockWordCursor::SlotStores::Widest, Drive::EveryBlock},
                                   {BlockWordCursor::SlotStores::OneByOne, Drive::EveryBlock}};

TEST(BlockWordCursor, ProgramsOfEveryKindOfBlockMatchBlockByBlockReading) {
  std::mt19937 rng(6704);
  for (int round = 0; round < 100; ++round) {
    std::string text;
    const int blocks = 1 + static_cast<int>(rng() % 120);
    for (int b = 0; b < blocks; ++b) {
      if (b > 0) text += kBreaks[rng() % std::size(kBreaks)];
      text += kBlocks[rng() % kBlocks.size()];
    }
    // With and without a line break after the last block, and once with a
    // NUL that ends a block as a line break does.
    if (round % 3 == 1) text += kBreaks[rng() % std::size(kBreaks)];
    if (round % 7 == 3) text.insert(text.size() / 2, 1, '\0');
    for (const NcContext& context : kContexts) {
      SCOPED_TRACE("round " + std::to_string(round) + ", comments '" + context.CommentStarters() +
                   "'");
      for (const auto path : kCursorPaths) {
        ExpectCursorMatchesBlockByBlock(text, context, path.Stores, path.How);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(BlockWordCursor, RandomTextsMatchBlockByBlockReading) {
  std::mt19937 rng(1215);
  const std::string alphabet =
      "XYZGNnE.+-0123456789012345678901234567890   (;#/\t\r\n\r\n\xAC"
      "abcxyz%=";
  for (int round = 0; round < 800; ++round) {
    std::string text;
    const int len = static_cast<int>(rng() % 400);
    for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
    const NcContext& context = kContexts[round % std::size(kContexts)];
    SCOPED_TRACE("round " + std::to_string(round));
    for (const auto path : kCursorPaths) {
      ExpectCursorMatchesBlockByBlock(text, context, path.Stores, path.How);
      if (HasFatalFailure()) return;
    }
  }
}

// Texts of some kilobytes, whose bytes the cursor classes a few thousand at
// a time: blocks of every length put their CR LF pairs at every offset,
// across every boundary of what is classed at once too, and a pair there is
// still one line break.
TEST(BlockWordCursor, CrLfPairsAtEveryOffsetOfLongTextsAreOneBreak) {
  const NcContext context;
  for (int lead = 0; lead < 64; lead += 3) {
    std::string text(static_cast<std::size_t>(lead), ' ');
    for (int b = 0; b < 300; ++b)
      text += "G1 X" + std::string(static_cast<std::size_t>(b % 41), '1') + "\r\n";
    SCOPED_TRACE("lead " + std::to_string(lead));
    for (const auto path : kCursorPaths) {
      ExpectCursorMatchesBlockByBlock(text, context, path.Stores, path.How);
      if (HasFatalFailure()) return;
    }
  }
}

// A stray control byte 1 (line noise from a serial line) first in a block is
// that block's first word's letter, though a number opening a block is marked
// with the same letter. Read on demand, such a word took the leading number's
// part: no flags, and the value the record's slot held from an earlier block.
TEST(BlockWordCursor, ByteOneFirstInABlockIsAWordOfItsOwn) {
  constexpr char kByteOne = '\x01';
  struct Row {
    std::string Block;
    double FirstValue;
    std::int32_t FirstFlags;
  } const rows[] = {
      {std::string(1, kByteOne) + "5 X3", 5.0, 0},
      {std::string(1, kByteOne) + "G91 X1", 0.0, NoNumberFollows},
      {" " + std::string(1, kByteOne) + "G91 X1", 0.0, BlankBefore | NoNumberFollows},
      {"15 X3", 0.0, 0},  // a leading number's value stays 0: callers read its text
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Block.substr(row.Block.find(kByteOne) + 1));
    // A block before it leaves a value in slot 1 of the shared record.
    const std::string text = "G7 X2\r\n" + row.Block;
    const NcContext context;
    ParsedBlockRecord out;
    ParseBlockWords(text, 0, context, out, WordWork::OnDemand);
    ASSERT_EQ(out.Value(1), 7.0);
    const std::size_t second = text.find('\n') + 1;
    ParseBlockWords(text, second, context, out, WordWork::OnDemand);
    EXPECT_EQ(out.WordLetter[1], LeadingNumberWord);
    EXPECT_EQ(out.Value(1), row.FirstValue);
    EXPECT_EQ(out.Flags(1), row.FirstFlags);
    for (const NcContext& each : kContexts) {
      for (const auto path : kCursorPaths) {
        ExpectCursorMatchesBlockByBlock(text, each, path.Stores, path.How);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// A whole program read at once leaves the cursor on its last block, as
// reading it block by block does: the M30 line, or whatever follows it.
TEST(BlockWordCursor, AWholeProgramReadLeavesTheCursorOnItsLastBlock) {
  const std::string body = "%\r\nO1000\r\nN10 G0 X0 Y0\r\nN20 G1 X10 F100\r\n";
  const struct Row {
    const char* Name;
    std::string Text;
    std::string Last;  // the last block's text, found last in Text
  } rows[] = {
      {"M30 and a line break", body + "M30\r\n", "M30"},
      {"M30 without a line break", body + "M30", "M30"},
      {"LF line breaks", "N10 G0 X0\nN20 G1 X10 F100\nM30\n", "M30"},
      {"a closing %", body + "M30\r\n%\r\n", "%\r\n"},
      {"an empty line after M30", body + "M30\r\n\r\n", "\r\n"},
      {"words after a comment", body + "N30 G0 X1 (MOVE) Y2\r\n", "N30"},
      {"a block longer than 64 bytes",
       body + "N40 G2 X6.000 Y0.000 I2.5 J0. F200 and a block of more than sixty-four bytes",
       "N40"},
  };
  const NcContext context;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::size_t last = row.Text.rfind(row.Last);
    for (const auto stores :
         {BlockWordCursor::SlotStores::Widest, BlockWordCursor::SlotStores::OneByOne}) {
      BlockWordCursor cursor(row.Text, context, stores);
      ParsedBlockRecord out;
      std::size_t visited = 0;
      cursor.ReadEveryBlock(out,
                            [&](const ParsedBlockRecord&, std::size_t start) { visited = start; });
      EXPECT_EQ(visited, last);
      EXPECT_EQ(cursor.BlockStart(), last);
    }
  }
}

TEST(BlockWordCursor, EmptyTextHasNoBlock) {
  ParsedBlockRecord out;
  const NcContext context;
  BlockWordCursor cursor(std::string_view(), context);
  EXPECT_FALSE(cursor.Next(out));
  int visited = 0;
  cursor.ReadEveryBlock(out, [&](const ParsedBlockRecord&, std::size_t) { ++visited; });
  EXPECT_EQ(visited, 0);
  EXPECT_EQ(out.WordCount, 0);
}

}  // namespace
}  // namespace corvelle
