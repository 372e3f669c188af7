#include "ncmodel/block_word_scan.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "ncmodel/block_word_steps.h"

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

// Bits by byte of a window of 64 bytes, bit i for byte i.
struct WindowMasks {
  std::uint64_t Word = 0;    // starts a word
  std::uint64_t Number = 0;  // a number character
  std::uint64_t End = 0;     // CR, LF, NUL
  std::uint64_t Stop = 0;    // ends the words: a block end or a comment start
  std::uint64_t Space = 0;   // TAB, VT, FF
  std::uint64_t Sequence = 0;
  std::uint64_t Slash = 0;
};

struct ClassTables {
  __m256i FixedLow, FixedHigh, Low, High, StopBits, StopOrSkipBits, Nibble, NumberBits, NotWordBits;
};

[[gnu::target("avx2")]] inline std::uint64_t Bits(__m256i v) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}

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
  m.Number |= (~Bits(_mm256_cmpeq_epi8(_mm256_and_si256(fixed, t.NumberBits), zero)) & all)
              << shift;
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

[[gnu::target("avx2")]] inline __m256i Broadcast(const std::uint8_t* table) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
}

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
inline void SetSlots(std::uint64_t (&bits)[2], int first, int last) {
  auto upTo = [](int n) {  // bits 0..n-1 of a 128-bit pair, n <= 80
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

inline bool IsLeadingWord(const ParsedBlockRecord& out, int n) {
  return n == 1 && out.WordLetter[1] == LeadingNumberWord;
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

}  // namespace

[[gnu::target("avx2,bmi")]] int ScanWords(const char* block, const char* textEnd,
                                          const NcContext& context, ParsedBlockRecord& out) {
  const ByteClassNibbles& own = context.ClassNibbles();
  const ClassTables t{Broadcast(kFixedLow),
                      Broadcast(kFixedHigh),
                      Broadcast(own.Low.data()),
                      Broadcast(own.High.data()),
                      _mm256_set1_epi8(static_cast<char>(own.StopBits)),
                      _mm256_set1_epi8(static_cast<char>(own.StopBits | own.SkipBits)),
                      _mm256_set1_epi8(0x0F),
                      _mm256_set1_epi8(FixedDigit | FixedSignOrPoint),
                      _mm256_set1_epi8(FixedDigit | FixedSignOrPoint | FixedBlank)};
  int count = 0;
  bool lastSlotReached = false;
  // Set where some word's number may have more digits than a control takes:
  // then every word's is looked at.
  bool checkNumbers = false;
  alignas(32) char tail[64];
  for (std::ptrdiff_t at = 0;; at += 64) {
    const char* const window = block + at;
    const char* base = window;
    if (textEnd - window < 64) {
      // The end of the text: NULs after it end the block there.
      std::memset(tail, 0, sizeof tail);
      std::memcpy(tail, window, static_cast<std::size_t>(textEnd - window));
      base = tail;
    }
    WindowMasks m;
    Classify32(base, t, 0, m);
    // Most blocks end in the first half (and its masks hold nothing after).
    if (m.Stop == 0) Classify32(base + 32, t, 32, m);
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

}  // namespace block_words

std::int32_t ParsedBlockRecord::Flags(int n) const {
  if (block_words::Pending(FlagsPending, n)) {
    block_words::Clear(FlagsPending, n);
    WordFlags[n] = block_words::FlagsFromText(*this, n, true);
  }
  return WordFlags[n];
}

double ParsedBlockRecord::Value(int n) const {
  if (block_words::Pending(ValuesPending, n)) {
    block_words::Clear(ValuesPending, n);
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
