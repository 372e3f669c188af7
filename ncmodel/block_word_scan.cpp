#include "ncmodel/block_word_scan.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "ncmodel/block_word_steps.h"
#include "ncmodel/block_word_text_walk.h"

namespace corvelle {

namespace block_words {
namespace {

// What a byte is, for the classes that never change: one bit each, set in
// both the low-half and the high-half entry of the bytes of the class.
enum : std::uint8_t {
  FixedDigit = 0x01,        // '0'..'9'
  FixedSignOrPoint = 0x02,  // '+', '-', '.'
  FixedBlank = 0x04,        // ' '
  FixedPoint = 0x08,        // '.'
  FixedEnd = 0x10,          // CR, LF, NUL
  FixedSpace = 0x20,        // TAB, VT, FF: white space a number may stand after
  FixedSequence = 0x40,     // 'N', 'n'
  FixedSlash = 0x80,        // '/'
};
alignas(16) constexpr std::uint8_t kFixedLow[16] = {
    FixedDigit | FixedBlank | FixedEnd,
    FixedDigit,
    FixedDigit,
    FixedDigit,
    FixedDigit,
    FixedDigit,
    FixedDigit,
    FixedDigit,
    FixedDigit,
    FixedDigit | FixedSpace,                        // '9', TAB
    FixedEnd,                                       // LF
    FixedSignOrPoint | FixedSpace,                  // '+', VT
    FixedSpace,                                     // FF
    FixedSignOrPoint | FixedEnd,                    // '-', CR
    FixedSignOrPoint | FixedPoint | FixedSequence,  // '.', 'N', 'n'
    FixedSlash};                                    // '/'
alignas(16) constexpr std::uint8_t kFixedHigh[16] = {
    FixedEnd | FixedSpace,
    0,
    FixedSignOrPoint | FixedBlank | FixedPoint | FixedSlash,
    FixedDigit,
    FixedSequence,
    0,
    FixedSequence,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0};

// What the bytes of a window of 64 are, bit i for byte i.
struct WindowMasks {
  std::uint64_t Word = 0;    // starts a word
  std::uint64_t Number = 0;  // a number character
  std::uint64_t End = 0;     // CR, LF, NUL
  std::uint64_t Stop = 0;    // ends the words: a block end or a comment start
  std::uint64_t Space = 0;   // TAB, VT, FF
  std::uint64_t Sequence = 0;
  std::uint64_t Slash = 0;
  std::uint64_t Cr = 0;  // CR and LF, only where a whole text is classed
  std::uint64_t Lf = 0;
};

// The tables as vectors. Each 16-entry table stands in both halves, since a
// byte shuffle looks up within each half.
struct alignas(32) ClassTables {
  __m256i FixedLow, FixedHigh, Low, High, StopBits, StopOrSkipBits, Nibble, NumberBits, NotWordBits;
};
static_assert(sizeof(ClassTables) == sizeof(ByteClassTables) &&
              alignof(ClassTables) == alignof(ByteClassTables));

[[gnu::target("avx2")]] inline std::uint64_t Bits(__m256i v) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}

template <bool kNumbers, bool kBreaks>
[[gnu::target("avx2")]] inline void Classify32(const char* p, const ClassTables& t, int shift,
                                               WindowMasks& m) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i low = _mm256_and_si256(x, t.Nibble);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(x, 4), t.Nibble);
  const __m256i fixed = _mm256_and_si256(_mm256_shuffle_epi8(t.FixedLow, low),
                                         _mm256_shuffle_epi8(t.FixedHigh, high));
  const __m256i own =
      _mm256_and_si256(_mm256_shuffle_epi8(t.Low, low), _mm256_shuffle_epi8(t.High, high));
  const __m256i zero = _mm256_setzero_si256();
  const std::uint64_t all = 0xFFFFFFFFu;
  if constexpr (kNumbers)
    m.Number |= (~Bits(_mm256_cmpeq_epi8(_mm256_and_si256(fixed, t.NumberBits), zero)) & all)
                << shift;
  if constexpr (kBreaks) {
    m.Cr |= Bits(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('\r'))) << shift;
    m.Lf |= Bits(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('\n'))) << shift;
  }
  // Each fixed bit moved to the top of its byte, where the mask reads it.
  m.End |= Bits(_mm256_slli_epi16(fixed, 3)) << shift;
  m.Space |= Bits(_mm256_slli_epi16(fixed, 2)) << shift;
  m.Sequence |= Bits(_mm256_slli_epi16(fixed, 1)) << shift;
  m.Slash |= Bits(fixed) << shift;
  m.Stop |= (~Bits(_mm256_cmpeq_epi8(_mm256_and_si256(own, t.StopBits), zero)) & all) << shift;
  const __m256i notWord = _mm256_or_si256(_mm256_and_si256(fixed, t.NotWordBits),
                                          _mm256_and_si256(own, t.StopOrSkipBits));
  m.Word |= Bits(_mm256_cmpeq_epi8(notWord, zero)) << shift;
}

// The 64 bytes from p, with NULs for those at or after textEnd (which end
// the block there). Only the first half when it holds a stop and `whole` is
// false: its masks say nothing of the second. Number only with kNumbers,
// Cr and Lf only with kBreaks.
template <bool kNumbers = true, bool kBreaks = false>
[[gnu::target("avx2")]] inline WindowMasks ClassifyAt(const char* p, const char* textEnd,
                                                      const ClassTables& t, bool whole) {
  alignas(32) char tail[64];
  if (textEnd - p < 64) {
    std::memset(tail, 0, sizeof tail);
    if (textEnd > p) std::memcpy(tail, p, static_cast<std::size_t>(textEnd - p));
    p = tail;
  }
  WindowMasks m;
  Classify32<kNumbers, kBreaks>(p, t, 0, m);
  if (whole || m.Stop == 0) Classify32<kNumbers, kBreaks>(p + 32, t, 32, m);
  return m;
}

// Stores letter and offset of the words marked in `words` (at most
// kWordsAtOnce of them) in the slots after `count`, and of empty slots in
// the slots after those, up to kWordsAtOnce slots in all.
[[gnu::target("bmi")]] inline void StoreWords(const char* base, std::ptrdiff_t at,
                                              std::uint64_t words, ParsedBlockRecord& out,
                                              int count) {
  for (int k = 1; k <= kWordsAtOnce; ++k) {
    const int pos = static_cast<int>(_tzcnt_u64(words)) & 63;
    const bool word = words != 0;
    const std::int32_t letter = static_cast<signed char>(base[pos]);
    out.WordLetter[count + k] = word ? letter : EmptySlotLetter;
    out.WordOffset[count + k] = word ? static_cast<std::int32_t>(at + pos) : 0;
    words &= words - 1;
  }
}

// Slots first..last (1 <= first, last < kParsedBlockSlots) as the bits of
// `bits`.
static_assert(kParsedBlockSlots <= 128, "slot bit sets hold 128 slots");
inline void SetSlots(std::uint64_t (&bits)[2], int first, int last) {
  auto upTo = [](int n) {  // bits 0..n-1 of a 128-bit pair, n <= 128
    return n >= 64 ? std::pair{~std::uint64_t{0}, Below(n - 64)}
                   : std::pair{Below(n), std::uint64_t{0}};
  };
  const auto end = upTo(last + 1);
  const auto begin = upTo(first);
  bits[0] = end.first & ~begin.first;
  bits[1] = end.second & ~begin.second;
}

inline bool Pending(const std::uint64_t (&bits)[2], int n) {
  return n >= 0 && n < kParsedBlockSlots && ((bits[n >> 6] >> (n & 63)) & 1) != 0;
}
inline void Clear(std::uint64_t (&bits)[2], int n) {
  bits[n >> 6] &= ~(std::uint64_t{1} << (n & 63));
}

// Where word n's number characters end: at the next word, or the block's end.
inline int SpanEnd(const ParsedBlockRecord& out, int n) {
  return n < out.WordCount ? out.WordOffset[n + 1] : out.BlockLength;
}

// A block whose first word's letter is the byte 1 reads as one opening with
// a number, whose mark that letter is: the text tells them apart.
inline bool IsLeadingWord(const ParsedBlockRecord& out, int n) {
  return n == 1 && out.WordLetter[1] == LeadingNumberWord &&
         out.PendingBlock[out.WordOffset[1]] != static_cast<char>(LeadingNumberWord);
}

// A word's flags worked out from the text, as the converting walk sets them
// (`withPoint` false for the last slot, whose text stays empty).
std::int32_t FlagsFromText(const ParsedBlockRecord& out, int n, bool withPoint) {
  const char* const block = out.PendingBlock;
  const int pos = out.WordOffset[n];
  std::int32_t flags = 0;
  const char* const end = block + SpanEnd(out, n);
  if (IsLeadingWord(out, n)) {
    return std::memchr(block, '.', static_cast<std::size_t>(end - block)) ? DecimalPointSeen : 0;
  }
  // The blank memory: the last blank or number character before the address
  // (letters and NUL substitutes leave it as it was).
  for (const char* q = block + pos; q > block;) {
    const char c = *--q;
    if (c == ' ') {
      flags |= BlankBefore;
      break;
    }
    if (IsNumberChar(c)) break;
  }
  const char letter = block[pos];
  if (letter == '#') flags |= HashLetter;
  const char* const after = block + pos + 1;
  flags |= FlagsOfNext(after < out.PendingTextEnd ? TraitsOf(*after) : 0);
  if (withPoint && after < end && std::memchr(after, '.', static_cast<std::size_t>(end - after)))
    flags |= DecimalPointSeen;
  return flags;
}

[[gnu::target("avx2")]] inline __m256i Broadcast(const std::uint8_t* table) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
}

[[gnu::target("avx2")]] inline ClassTables MakeTables(const NcContext& context) {
  const ByteClassNibbles& own = context.ClassNibbles();
  return ClassTables{Broadcast(kFixedLow),
                     Broadcast(kFixedHigh),
                     Broadcast(own.Low.data()),
                     Broadcast(own.High.data()),
                     _mm256_set1_epi8(static_cast<char>(own.StopBits)),
                     _mm256_set1_epi8(static_cast<char>(own.StopBits | own.SkipBits)),
                     _mm256_set1_epi8(0x0F),
                     _mm256_set1_epi8(FixedDigit | FixedSignOrPoint),
                     _mm256_set1_epi8(FixedDigit | FixedSignOrPoint | FixedBlank)};
}

// __m256i may alias any bytes, so the caller's copy reads as vectors.
inline const ClassTables& AsVectors(const ByteClassTables& tables) {
  return *reinterpret_cast<const ClassTables*>(&tables);
}

// The walk over a block whose first 64 bytes `m` classes.
[[gnu::target("avx2,bmi,bmi2"), gnu::always_inline]] inline int ScanFrom(const char* block,
                                                                         const char* textEnd,
                                                                         const ClassTables& tables,
                                                                         WindowMasks m,
                                                                         ParsedBlockRecord& out) {
  int count = 0;
  bool lastSlotReached = false;
  // Set where some word's number may have more digits than a control takes:
  // then every word's is looked at.
  bool checkNumbers = false;
  for (std::ptrdiff_t at = 0;; at += 64) {
    // Letters are read from the text itself: a window goes on to the next
    // only when no byte of it ends the block, so all of it is text.
    const char* const base = block + at;
    if (at != 0) m = ClassifyAt(base, textEnd, tables, false);
    const int stop = m.Stop != 0 ? Lowest(m.Stop) : 64;
    const std::uint64_t inBlock = Below(stop);
    std::uint64_t words = m.Word & inBlock;
    if (at == 0 && (m.Number & 1) != 0) {
      // A number that opens the block is a word of its own.
      count = 1;
      out.WordLetter[1] = LeadingNumberWord;
      out.WordOffset[1] = 0;
      out.WordValue[1] = 0.0;
      out.SequenceFlag = true;
    }
    if (at != 0 || stop == 64 || (m.Space & (inBlock | (inBlock + 1))) != 0 ||
        (words != 0 && HasLongRun(~words & inBlock & ~Below(Lowest(words)))))
      checkNumbers = true;
    std::uint64_t taken = words;
    // Up to eight words in one step without a branch per word (where the
    // word count varies from block to block, a loop's exit would be
    // mispredicted once a block). The slots after the last word get the
    // empty slot's letter and offset, which they must read as anyway.
    const int known = __builtin_popcountll(words);
    if (known <= kWordsAtOnce && count + kWordsAtOnce < kMaxBlockWords) {
      StoreWords(base, at, words, out, count);
      count += known;
      words = 0;
    }
    for (; words != 0; words &= words - 1) {
      const int pos = Lowest(words);
      const int n = ++count;
      out.WordLetter[n] = static_cast<std::int32_t>(static_cast<signed char>(base[pos]));
      out.WordOffset[n] = static_cast<std::int32_t>(at + pos);
      if (n >= kMaxBlockWords) [[unlikely]] {
        // The walk ends with the last slot: later letters count for nothing.
        taken &= Below(pos + 1);
        lastSlotReached = true;
        break;
      }
    }
    if ((m.Sequence & taken) != 0) out.SequenceFlag = true;
    if ((m.Slash & taken) != 0) out.BlockDeleteFlag = true;
    if (lastSlotReached) [[unlikely]] {
      // The last slot keeps letter, flags and value; its text stays empty.
      const char* const after = block + out.WordOffset[count] + 1;
      out.BlockLength = static_cast<std::int32_t>(FindBlockEnd(after, textEnd) - block);
      out.WordCount = count;
      out.PendingBlock = block;
      out.WordText[count][0] = '\0';
      StoreGeneralValue(out, count, FlagsFromText(out, count, false), after, textEnd);
      break;
    }
    if (stop < 64) {
      if ((m.End >> stop) & 1) {
        out.BlockLength = static_cast<std::int32_t>(at + stop);
      } else {
        const int n = ++count;
        const char c = base[stop];
        out.WordLetter[n] = static_cast<std::int32_t>(static_cast<signed char>(c));
        out.WordOffset[n] = static_cast<std::int32_t>(at + stop);
        out.WordValue[n] = 0.0;
        out.WordFlags[n] = 0;
        out.WordText[n][0] = '\0';
        out.CommentFlag = true;
        const char* const from = block + at + stop + 1;
        const char* const end = FindBlockEnd(from, textEnd);
        std::size_t len = static_cast<std::size_t>(end - from);
        if (len > static_cast<std::size_t>(kMaxCommentText)) len = kMaxCommentText;
        std::memcpy(out.CommentText, from, len);
        out.CommentText[len] = '\0';
        out.BlockLength = static_cast<std::int32_t>(end - block);
      }
      break;
    }
  }
  out.WordCount = count;
  // The words left to work out: all but the comment start and the last slot.
  const int last = lastSlotReached || out.CommentFlag ? count - 1 : count;
  SetSlots(out.FlagsPending, 1, last);
  out.TextsPending[0] = out.ValuesPending[0] = out.FlagsPending[0];
  out.TextsPending[1] = out.ValuesPending[1] = out.FlagsPending[1];
  // The leading number's value is 0.
  if (IsLeadingWord(out, 1)) out.ValuesPending[0] &= ~std::uint64_t{2};
  if (checkNumbers) [[unlikely]] {
    // A number that may be too long is read now: the block's flag must say
    // so before anyone asks. Only a number running past a word text's
    // length, or standing after white space that is a word of its own, can.
    for (int n = IsLeadingWord(out, 1) ? 2 : 1; n <= last; ++n) {
      const int end = SpanEnd(out, n);
      if (end - out.WordOffset[n] - 1 < kMaxWordText &&
          !(block + end < textEnd && IsValueSpace(block[end])))
        continue;
      bool tooLong = false;
      out.WordValue[n] =
          WordValueAfter(block + out.WordOffset[n] + 1, block + out.BlockLength, tooLong);
      Clear(out.ValuesPending, n);
      if (tooLong) {
        out.WordFlags[n] = FlagsFromText(out, n, true) | NumberTooLong;
        Clear(out.FlagsPending, n);
        out.NumberTooLongFlag = true;
      }
    }
  }
  return count;
}

}  // namespace

[[gnu::target("avx2")]] void MakeClassTables(const NcContext& context, ByteClassTables& tables) {
  *reinterpret_cast<ClassTables*>(&tables) = MakeTables(context);
}

[[gnu::target("avx2,bmi,bmi2")]] int ScanWords(const char* block, const char* textEnd,
                                               const NcContext& context, ParsedBlockRecord& out) {
  const ClassTables tables = MakeTables(context);
  return ScanFrom(block, textEnd, tables, ClassifyAt(block, textEnd, tables, false), out);
}

namespace {

// What classing a text's windows keeps aside: the CR and LF masks, which
// tell the line breaks' last bytes once the window after is classed too.
struct WindowBreaks {
  std::uint64_t Cr[TextWindows::kCount];
  std::uint64_t Lf[TextWindows::kCount + 1];
};

inline void StoreWindow(const WindowMasks& m, int i, TextWindows& w, WindowBreaks& breaks) {
  w.Word[i] = m.Word;
  w.Stop[i] = m.Stop;
  w.End[i] = m.End;
  w.Space[i] = m.Space;
  w.Sequence[i] = m.Sequence;
  w.Slash[i] = m.Slash;
  breaks.Cr[i] = m.Cr;
  breaks.Lf[i] = m.Lf;
}

// The line breaks' last bytes of the windows classed from offset `from` on,
// once their masks are stored.
inline void FinishWindows(const char* text, std::size_t size, std::size_t from, TextWindows& w,
                          WindowBreaks& breaks) {
  constexpr int kCount = TextWindows::kCount;
  // No block's 64 bytes reach the last byte of the last window (a block
  // starting in the last window has the windows classed anew): what follows
  // it does not count.
  breaks.Lf[kCount] = 0;
  for (int i = 0; i < kCount; ++i) {
    const std::uint64_t pairs = breaks.Cr[i] & ((breaks.Lf[i] >> 1) | (breaks.Lf[i + 1] << 63));
    w.Last[i] = w.End[i] & ~pairs;
  }
  w.FirstAt = from;
  w.Classed = kCount;
  const std::size_t lastWindow = from + 64 * std::size_t{kCount - 1};
  const std::size_t textBefore = size > 64 ? size - 64 : 0;
  w.CommonBefore = lastWindow < textBefore ? lastWindow : textBefore;
  // The windows after these are asked for once their blocks are read: a
  // text read for the first time then comes from memory meanwhile.
  const std::size_t after = from + 64 * std::size_t{kCount};
  for (std::size_t next = after; next < size && next < after + 64 * std::size_t{kCount}; next += 64)
    __builtin_prefetch(text + next);
}

// Classes kCount windows from the one holding offset `at` on into `w`; from
// the end of the text of `size` bytes on they read as NULs.
[[gnu::target("avx2"), gnu::noinline]] void ClassifyWindowsFrom(const char* text, std::size_t size,
                                                                std::size_t at, TextWindows& w) {
  const ClassTables& t = AsVectors(w.Tables);
  const char* const end = text + size;
  const std::size_t first = at & ~std::size_t{63};
  WindowBreaks breaks;
  for (int i = 0; i < TextWindows::kCount; ++i) {
    const std::size_t from = first + 64 * static_cast<std::size_t>(i);
    StoreWindow(ClassifyAt<false, true>(from < size ? text + from : end, end, t, true), i, w,
                breaks);
  }
  FinishWindows(text, size, first, w, breaks);
}

// The same 64 bytes at once, where the processor has the widest vectors:
// each class's mask comes straight from one test.
[[gnu::target("avx2,avx512f,avx512bw"), gnu::noinline]] void ClassifyWindowsFromWidest(
    const char* text, std::size_t size, std::size_t at, TextWindows& w) {
  const ClassTables& t = AsVectors(w.Tables);
  const __m512i fixedLow = _mm512_maskz_broadcast_i64x4(0xFF, t.FixedLow);
  const __m512i fixedHigh = _mm512_maskz_broadcast_i64x4(0xFF, t.FixedHigh);
  const __m512i ownLow = _mm512_maskz_broadcast_i64x4(0xFF, t.Low);
  const __m512i ownHigh = _mm512_maskz_broadcast_i64x4(0xFF, t.High);
  const __m512i stopBits = _mm512_maskz_broadcast_i64x4(0xFF, t.StopBits);
  const __m512i stopOrSkipBits = _mm512_maskz_broadcast_i64x4(0xFF, t.StopOrSkipBits);
  const __m512i notWordBits = _mm512_maskz_broadcast_i64x4(0xFF, t.NotWordBits);
  const __m512i nibble = _mm512_set1_epi8(0x0F);
  const __m512i endBits = _mm512_set1_epi8(FixedEnd);
  const __m512i spaceBits = _mm512_set1_epi8(FixedSpace);
  const __m512i sequenceBits = _mm512_set1_epi8(FixedSequence);
  const __m512i slashBits = _mm512_set1_epi8(static_cast<char>(FixedSlash));
  const __m512i cr = _mm512_set1_epi8('\r');
  const __m512i lf = _mm512_set1_epi8('\n');
  const std::size_t first = at & ~std::size_t{63};
  WindowBreaks breaks;
  for (int i = 0; i < TextWindows::kCount; ++i) {
    const std::size_t from = first + 64 * static_cast<std::size_t>(i);
    const __m512i x =
        from + 64 <= size ? _mm512_loadu_si512(text + from)
        : from < size ? _mm512_maskz_loadu_epi8(Below(static_cast<int>(size - from)), text + from)
                      : _mm512_setzero_si512();
    const __m512i low = _mm512_and_si512(x, nibble);
    const __m512i high = _mm512_and_si512(_mm512_srli_epi16(x, 4), nibble);
    const __m512i fixed =
        _mm512_and_si512(_mm512_shuffle_epi8(fixedLow, low), _mm512_shuffle_epi8(fixedHigh, high));
    const __m512i own =
        _mm512_and_si512(_mm512_shuffle_epi8(ownLow, low), _mm512_shuffle_epi8(ownHigh, high));
    WindowMasks m;
    m.End = _mm512_test_epi8_mask(fixed, endBits);
    m.Space = _mm512_test_epi8_mask(fixed, spaceBits);
    m.Sequence = _mm512_test_epi8_mask(fixed, sequenceBits);
    m.Slash = _mm512_test_epi8_mask(fixed, slashBits);
    m.Stop = _mm512_test_epi8_mask(own, stopBits);
    m.Word =
        ~(_mm512_test_epi8_mask(fixed, notWordBits) | _mm512_test_epi8_mask(own, stopOrSkipBits));
    m.Cr = _mm512_cmpeq_epi8_mask(x, cr);
    m.Lf = _mm512_cmpeq_epi8_mask(x, lf);
    StoreWindow(m, i, w, breaks);
  }
  FinishWindows(text, size, first, w, breaks);
}

[[gnu::target("avx2,bmi,bmi2")]] std::size_t ScanGenerally(const char* text, std::size_t size,
                                                           std::size_t start,
                                                           const TextWindows& windows,
                                                           ParsedBlockRecord& out) {
  const char* const block = text + start;
  const char* const textEnd = text + size;
  const int previous = BeginBlock(out);
  out.PendingBlock = block;
  out.PendingTextEnd = textEnd;
  const ClassTables& t = AsVectors(windows.Tables);
  out.WordCount = ScanFrom(block, textEnd, t, ClassifyAt(block, textEnd, t, false), out);
  ClearSlotsAbove(out, previous);
  return NextBlockStart(text, size, start + static_cast<std::size_t>(out.BlockLength));
}

// The two walks differ only in how slots are stored, but each must be
// compiled for its own instruction set: the compressing one may not run
// where only AVX2 is.
[[gnu::target("avx2,bmi,bmi2")]] std::size_t ScanBlockOneByOne(const char* text, std::size_t size,
                                                               std::size_t start,
                                                               TextWindows& windows,
                                                               ParsedBlockRecord& out) {
  return ReadBlockOneByOne(text, size, start, windows, out);
}

[[gnu::target("avx2,bmi,bmi2,avx512f,avx512bw,avx512vbmi2")]] std::size_t ScanBlockCompressed(
    const char* text, std::size_t size, std::size_t start, TextWindows& windows,
    ParsedBlockRecord& out) {
  return ReadBlockCompressed(text, size, start, windows, out);
}

}  // namespace

void ClassifyWindows(const char* text, std::size_t size, std::size_t at, TextWindows& windows) {
  if (windows.Compress)
    ClassifyWindowsFromWidest(text, size, at, windows);
  else
    ClassifyWindowsFrom(text, size, at, windows);
}

std::size_t ScanBlockGenerally(const char* text, std::size_t size, std::size_t start,
                               TextWindows& windows, ParsedBlockRecord& out) {
  return ScanGenerally(text, size, start, windows, out);
}

void EmptyStaleSlots(ParsedBlockRecord& out, std::uint64_t keep, int stored, int previous) {
  for (int word = 0; word < 2; ++word) {
    std::uint64_t stale = out.FilledSlots[word] & (word == 0 ? ~keep : ~std::uint64_t{0});
    for (; stale != 0; stale &= stale - 1) {
      const int n = 64 * word + Lowest(stale);
      out.WordValue[n] = 0.0;
      out.WordFlags[n] = 0;
      out.WordText[n][0] = '\0';
    }
  }
  out.FilledSlots[0] &= keep;
  out.FilledSlots[1] = 0;
  for (int n = stored + 1; n <= previous && n < kParsedBlockSlots; ++n) {
    out.WordLetter[n] = EmptySlotLetter;
    out.WordOffset[n] = 0;
  }
}

bool CanCompressWords() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi2");
  }();
  return yes;
}

BlockInTextScan ScanForWindows(const TextWindows& windows) {
  return windows.Compress ? &ScanBlockCompressed : &ScanBlockOneByOne;
}

}  // namespace block_words

std::int32_t ParsedBlockRecord::Flags(int n) const {
  if (block_words::Pending(FlagsPending, n)) {
    block_words::Clear(FlagsPending, n);
    block_words::MarkFilled(*this, n);
    WordFlags[n] = block_words::FlagsFromText(*this, n, true);
  }
  return WordFlags[n];
}

double ParsedBlockRecord::Value(int n) const {
  if (block_words::Pending(ValuesPending, n)) {
    block_words::Clear(ValuesPending, n);
    block_words::MarkFilled(*this, n);
    const char* const after = PendingBlock + WordOffset[n] + 1;
    double value = 0.0;
    char text[kMaxWordText + 1];
    std::int32_t flags = 0;
    if (PendingTextEnd - after < block_words::kPlainNumberReach ||
        block_words::ReadPlainNumber(after, text, value, flags) == 0) {
      bool tooLong = false;
      value = block_words::WordValueAfter(after, PendingBlock + BlockLength, tooLong);
    }
    WordValue[n] = value;
  }
  return WordValue[n];
}

const char* ParsedBlockRecord::Text(int n) const {
  if (block_words::Pending(TextsPending, n)) {
    block_words::Clear(TextsPending, n);
    block_words::MarkFilled(*this, n);
    // Between a word's address and the next word stand only its number
    // characters, blanks and NUL substitutes.
    const char* p = PendingBlock + (block_words::IsLeadingWord(*this, n) ? 0 : WordOffset[n] + 1);
    const char* const end = PendingBlock + block_words::SpanEnd(*this, n);
    int len = 0;
    for (; p < end && len < kMaxWordText; ++p)
      if (IsNumberChar(*p)) WordText[n][len++] = *p;
    WordText[n][len] = '\0';
  }
  return WordText[n];
}

}  // namespace corvelle
