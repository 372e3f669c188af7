#pragma once
// The whole-text walk's step for one block, and a loop of such steps for
// callers that read every block of a text: where the loop and the caller's
// use of each record are compiled together, a block costs no call.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ncmodel/block_word_scan.h"
#include "ncmodel/block_word_steps.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle::block_words {

// Bits below bit k (k from 0 to 64).
inline std::uint64_t Below(int k) {
  return k >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k) - 1;
}
inline int Lowest(std::uint64_t bits) { return __builtin_ctzll(bits); }

// Does `gaps` hold a run of kMaxWordText set bits? A word whose number
// characters may be that many stands in front of such a run of bytes that
// start no word.
inline bool HasLongRun(std::uint64_t gaps) {
  static_assert(kMaxWordText == 19);
  const std::uint64_t two = gaps & (gaps >> 1);
  const std::uint64_t four = two & (two >> 2);
  const std::uint64_t eight = four & (four >> 4);
  const std::uint64_t sixteen = eight & (eight >> 8);
  return (sixteen & (sixteen >> 3)) != 0;
}

constexpr int kWordsAtOnce = 8;

// Classes TextWindows::kCount windows from the one holding offset `at` on,
// the widest way when windows.Compress says so.
void ClassifyWindows(const char* text, std::size_t size, std::size_t at, TextWindows& windows);

// A block other than the common one below: the general walk, over bytes
// classed anew from the block's start (as a BlockInTextScan).
std::size_t ScanBlockGenerally(const char* text, std::size_t size, std::size_t start,
                               TextWindows& windows, ParsedBlockRecord& out);

// One mask of the bytes from offset `at` of the windows on (`at` in any
// window but the last): the 64 bits from there, read at the byte that holds
// bit `at` and shifted by at most 7, of which the top ones read as 0. At
// least 57 bytes of the text are seen: a block that ends within them is
// read from its masks, any other by the general walk (its stop or line
// break is nowhere in the view). Two plain steps a mask, where joining two
// windows' masks would take five.
template <std::uint64_t (TextWindows::*kMask)[TextWindows::kCount]>
inline std::uint64_t MaskFrom(const TextWindows& w, std::size_t at) {
  std::uint64_t bits;
  std::memcpy(&bits, reinterpret_cast<const char*>(w.*kMask) + (at >> 3), sizeof bits);
  return bits >> (at & 7);
}

// What tells a common block, one read without the general walk: its 64
// bytes are all text and its line break is among those its masks show
// (MaskFrom), it opens with no number, has at most `slots`
// words (its comment start included), no white space a number may stand
// after and no run of bytes long enough for a number too long to take (a
// block shorter than such a number has none).
struct CommonBlock {
  bool Common = false;
  bool Comment = false;  // the words end at a comment start
  int Stop = 0;          // where the words end
  int End = 0;           // where the block ends
  int Count = 0;         // its words, the comment start not counted
  std::uint64_t Words = 0;
  std::uint64_t Slots = 0;  // the words and the comment start
  std::size_t At = 0;       // the block's offset from the first window's start
  std::size_t Next = 0;     // where the next block starts
  int Previous = 0;         // the word count of the block read before
};

// Classes the windows around the block at `start` as needed and looks at
// the block there.
[[gnu::target("avx2,bmi,bmi2"), gnu::always_inline]] inline CommonBlock LookAtBlock(
    const char* text, std::size_t size, std::size_t start, TextWindows& windows,
    const ParsedBlockRecord& out, int slots) {
  const char* const block = text + start;
  const char* const textEnd = text + size;
  CommonBlock b;
  if (start >= windows.CommonBefore) [[unlikely]] {
    // The block starts in the last window classed, or its 64 bytes run
    // past the text's end (then it is not common).
    if (((start - windows.FirstAt) >> 6) + 1 >= static_cast<std::size_t>(windows.Classed))
      ClassifyWindows(text, size, start, windows);
    if (textEnd - block <= 64) return b;
  }
  const std::size_t rel = start - windows.FirstAt;
  b.Previous = out.WordCount;
  b.At = rel;
  // Where the next block starts hangs on the line breaks alone (the block's
  // first CR, LF or NUL ends it, a comment or not), so that the next block
  // can be looked at before this one's words are through. A CR LF pair
  // whose LF lies beyond the view leaves no line break in it: not common.
  const std::uint64_t lasts = MaskFrom<&TextWindows::Last>(windows, rel);
  b.Next = start + static_cast<std::size_t>(_tzcnt_u64(lasts)) + 1;
  b.End = static_cast<int>(_tzcnt_u64(MaskFrom<&TextWindows::End>(windows, rel)));
  const std::uint64_t stops = MaskFrom<&TextWindows::Stop>(windows, rel);
  b.Stop = static_cast<int>(_tzcnt_u64(stops));
  const std::uint64_t inBlock = Below(b.Stop);
  b.Words = MaskFrom<&TextWindows::Word>(windows, rel) & inBlock;
  b.Count = __builtin_popcountll(b.Words);
  if (lasts == 0 || b.Count >= slots || (TraitsOf(block[0]) & TraitNumber) ||
      (MaskFrom<&TextWindows::Space>(windows, rel) & (inBlock | (inBlock + 1))) != 0 ||
      // (With no word, the first word's offset reads as 64.)
      (b.Stop - static_cast<int>(_tzcnt_u64(b.Words)) > kMaxNumberDigits &&
       HasLongRun(~b.Words & inBlock & ~Below(Lowest(b.Words)))))
    return b;
  // The words end at the line break, or at a comment start before it.
  b.Comment = b.Stop != b.End;
  b.Slots = b.Words | (b.Comment ? std::uint64_t{1} << b.Stop : 0);
  b.Common = true;
  return b;
}

// Letters and offsets of a common block in slots 1 to kWordsAtOnce, and of
// empty slots after its words; one step per slot, no branch per word: past
// the last word the lowest bit's index is 64, which reads the blank and
// offset 0 of an empty slot.
[[gnu::target("avx2,bmi,bmi2"), gnu::always_inline]] inline void StoreSlotsOneByOne(
    const char* block, std::uint64_t slots, ParsedBlockRecord& out) {
  char letters[72];
  std::memcpy(letters, block, 64);
  letters[64] = static_cast<char>(EmptySlotLetter);
  for (int k = 1; k <= kWordsAtOnce; ++k) {
    const auto pos = static_cast<unsigned>(_tzcnt_u64(slots));
    out.WordLetter[k] = static_cast<signed char>(letters[pos]);
    out.WordOffset[k] = static_cast<std::int32_t>(pos & 63);
    slots &= slots - 1;
  }
}

constexpr int kWordsCompressed = 16;

// The same for slots 1 to kWordsCompressed in a few steps: the bytes of
// the words pressed together, and their offsets, then widened to slots.
[[gnu::target("avx512f,avx512bw,avx512vbmi2"), gnu::always_inline]] inline void
StoreSlotsCompressed(const char* block, std::uint64_t slots, ParsedBlockRecord& out) {
  alignas(64) static constexpr std::uint8_t kOffsets[64] = {
      0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
      22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
      44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
  const __m512i bytes = _mm512_loadu_si512(block);
  const __m512i letters =
      _mm512_mask_compress_epi8(_mm512_set1_epi8(static_cast<char>(EmptySlotLetter)), slots, bytes);
  const __m512i offsets = _mm512_maskz_compress_epi8(slots, _mm512_load_si512(kOffsets));
  static_assert(kWordsCompressed == 16);
  // The zero-masking forms throughout: the plain ones start from an
  // undefined vector, which the compiler takes for an uninitialised one.
  const __mmask16 all = 0xFFFF;
  _mm512_storeu_si512(
      &out.WordLetter[1],
      _mm512_maskz_cvtepi8_epi32(all, _mm512_maskz_extracti32x4_epi32(0xF, letters, 0)));
  _mm512_storeu_si512(
      &out.WordOffset[1],
      _mm512_maskz_cvtepu8_epi32(all, _mm512_maskz_extracti32x4_epi32(0xF, offsets, 0)));
}

// Empties what the blocks read before left in slots that must now read as
// empty: slot 0, the comment start's and those above the words, all but
// `keep` (the new words' slots, whose fields wait to be worked out anyway),
// and the letters and offsets of slots `stored` + 1 to `previous`.
[[gnu::noinline]] void EmptyStaleSlots(ParsedBlockRecord& out, std::uint64_t keep, int stored,
                                       int previous);

// Fields of the record that lie side by side, each group written in one
// store: the common block sets every one of them.
static_assert(offsetof(ParsedBlockRecord, BlockLength) ==
              offsetof(ParsedBlockRecord, WordCount) + sizeof(std::int32_t));
static_assert(offsetof(ParsedBlockRecord, BlockDeleteFlag) ==
                  offsetof(ParsedBlockRecord, SequenceFlag) + 1 &&
              offsetof(ParsedBlockRecord, CommentFlag) ==
                  offsetof(ParsedBlockRecord, SequenceFlag) + 2 &&
              offsetof(ParsedBlockRecord, NumberTooLongFlag) ==
                  offsetof(ParsedBlockRecord, SequenceFlag) + 3 &&
              sizeof(bool) == 1);
static_assert(
    offsetof(ParsedBlockRecord, PendingTextEnd) == offsetof(ParsedBlockRecord, PendingBlock) + 8 &&
    offsetof(ParsedBlockRecord, FlagsPending) == offsetof(ParsedBlockRecord, PendingBlock) + 16 &&
    offsetof(ParsedBlockRecord, ValuesPending) == offsetof(ParsedBlockRecord, PendingBlock) + 32 &&
    offsetof(ParsedBlockRecord, TextsPending) == offsetof(ParsedBlockRecord, PendingBlock) + 48);

inline char* FieldAt(ParsedBlockRecord& out, std::size_t offset) {
  return reinterpret_cast<char*>(&out) + offset;
}

// The rest of a common block's record, once the letters and offsets of
// slots 1 to `stored` are; returns where the next block starts.
[[gnu::target("avx2,bmi,bmi2"), gnu::always_inline]] inline std::size_t FinishCommonBlock(
    const char* text, std::size_t size, std::size_t start, const TextWindows& windows,
    const CommonBlock& b, int stored, ParsedBlockRecord& out) {
  const char* const block = text + start;
  const int count = b.Count + (b.Comment ? 1 : 0);
  const std::uint64_t counts =
      static_cast<std::uint32_t>(count) | std::uint64_t{static_cast<std::uint32_t>(b.End)} << 32;
  std::memcpy(FieldAt(out, offsetof(ParsedBlockRecord, WordCount)), &counts, sizeof counts);
  // Sequence, block delete, comment; no number too long.
  const std::uint32_t flags =
      ((MaskFrom<&TextWindows::Sequence>(windows, b.At) & b.Words) != 0 ? 1u : 0u) |
      ((MaskFrom<&TextWindows::Slash>(windows, b.At) & b.Words) != 0 ? 1u << 8 : 0u) |
      (b.Comment ? 1u << 16 : 0u);
  std::memcpy(FieldAt(out, offsetof(ParsedBlockRecord, SequenceFlag)), &flags, sizeof flags);
  // Every word's flags, value and text are left to work out.
  const std::uint64_t pending = (std::uint64_t{2} << b.Count) - 2;
  const auto word = [](const void* p) {
    return static_cast<long long>(reinterpret_cast<std::uintptr_t>(p));
  };
  char* const pendingAt = FieldAt(out, offsetof(ParsedBlockRecord, PendingBlock));
  const auto bits = static_cast<long long>(pending);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(pendingAt),
                      _mm256_set_epi64x(0, bits, word(text + size), word(block)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(pendingAt + 32),
                      _mm256_set_epi64x(0, bits, 0, bits));
  // Last, the steps that may call out: no vector is live across them.
  if (b.Comment) {
    // The comment start is a word without number (its slot empty but for
    // letter and offset); what follows it is the comment's text.
    const int len = b.End - b.Stop - 1;  // less than kMaxCommentText
    std::memcpy(out.CommentText, block + b.Stop + 1, static_cast<std::size_t>(len));
    out.CommentText[len] = '\0';
  } else {
    out.CommentText[0] = '\0';
  }
  if ((out.FilledSlots[0] & ~pending) != 0 || out.FilledSlots[1] != 0 || b.Previous > stored)
      [[unlikely]]
    EmptyStaleSlots(out, pending, stored, b.Previous);
  return b.Next;
}

// The two walks differ only in how slots are stored, but each must be
// compiled for its own instruction set: the compressing one may not run
// where only AVX2 is.
[[gnu::target("avx2,bmi,bmi2"), gnu::always_inline]] inline std::size_t ReadBlockOneByOne(
    const char* text, std::size_t size, std::size_t start, TextWindows& windows,
    ParsedBlockRecord& out) {
  const CommonBlock b = LookAtBlock(text, size, start, windows, out, kWordsAtOnce);
  if (!b.Common) [[unlikely]]
    return ScanBlockGenerally(text, size, start, windows, out);
  StoreSlotsOneByOne(text + start, b.Slots, out);
  return FinishCommonBlock(text, size, start, windows, b, kWordsAtOnce, out);
}

[[gnu::target("avx2,bmi,bmi2,avx512f,avx512bw,avx512vbmi2"), gnu::always_inline]] inline std::size_t
ReadBlockCompressed(const char* text, std::size_t size, std::size_t start, TextWindows& windows,
                    ParsedBlockRecord& out) {
  const CommonBlock b = LookAtBlock(text, size, start, windows, out, kWordsCompressed);
  if (!b.Common) [[unlikely]]
    return ScanBlockGenerally(text, size, start, windows, out);
  StoreSlotsCompressed(text + start, b.Slots, out);
  return FinishCommonBlock(text, size, start, windows, b, kWordsCompressed, out);
}

// Reads every block from offset `start` (< size) of the text on into `out`,
// handing each to visit(out, blockStart) as it is read; the records are
// those BlockInTextScan gives. Returns the last block's start. One loop per
// way of storing the slots, each compiled for its own instruction set.
template <class Visit>
[[gnu::target("avx2,bmi,bmi2")]] std::size_t ReadEveryBlockOneByOne(
    const char* text, std::size_t size, std::size_t start, TextWindows& windows,
    ParsedBlockRecord& out, Visit& visit) {
  std::size_t last = start;
  while (start < size) {
    const std::size_t next = ReadBlockOneByOne(text, size, start, windows, out);
    visit(static_cast<const ParsedBlockRecord&>(out), start);
    last = start;
    start = next;
  }
  return last;
}

template <class Visit>
[[gnu::target("avx2,bmi,bmi2,avx512f,avx512bw,avx512vbmi2")]] std::size_t ReadEveryBlockCompressed(
    const char* text, std::size_t size, std::size_t start, TextWindows& windows,
    ParsedBlockRecord& out, Visit& visit) {
  std::size_t last = start;
  while (start < size) {
    const std::size_t next = ReadBlockCompressed(text, size, start, windows, out);
    visit(static_cast<const ParsedBlockRecord&>(out), start);
    last = start;
    start = next;
  }
  return last;
}

}  // namespace corvelle::block_words
