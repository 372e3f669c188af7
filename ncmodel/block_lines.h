#pragma once
// Walking a program text block by block. A CR, a LF, or a CR LF pair ends a
// block: programs come with any of the three (CAM output on Linux and most
// files handed to the preview have LF only), and each must read the same.
#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvelle {

inline constexpr bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The first CR or LF in [p, end), or end. Sixteen bytes at a time where the
// processor allows: this runs over every byte of every program read.
inline const char* FindLineBreak(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && !IsLineBreak(*p)) ++p;
  return p;
}

// Where the block after the line break at `at` (a CR or LF before `end`)
// starts: a CR LF pair is one break.
inline const char* AfterLineBreak(const char* at, const char* end) {
  const char* next = at + 1;
  if (*at == '\r' && next < end && *next == '\n') ++next;
  return next;
}

// Calls fn(block, lineNumber) for every block, lineNumber counting from 1;
// fn returns false to stop. When `readTail` is set, the text after the last
// line break (possibly empty) is a block too, as if the text ended in a line
// break (the way the readers take an editor's text); otherwise text after the
// last line break is not read. Returns the number of blocks visited.
template <typename Fn>
std::size_t ForEachBlock(std::string_view text, bool readTail, Fn&& fn) {
  const char* p = text.data();
  const char* const end = p + text.size();
  std::size_t line = 0;
  for (;;) {
    const char* const blockEnd = FindLineBreak(p, end);
    if (blockEnd == end) {
      if (readTail) {
        ++line;
        fn(std::string_view(p, static_cast<std::size_t>(end - p)), line);
      }
      return line;
    }
    ++line;
    if (!fn(std::string_view(p, static_cast<std::size_t>(blockEnd - p)), line)) return line;
    p = AfterLineBreak(blockEnd, end);
  }
}

// Offset of a block (a view into `text`) within the text. The tokenizer reads
// a block faster from the whole text than from a view that ends with it.
inline std::size_t OffsetIn(std::string_view text, std::string_view block) {
  return static_cast<std::size_t>(block.data() - text.data());
}

// The block (without its line break) that holds offset `at` of `text`; the
// block `at` ends where `at` is the text's end or a line break.
inline std::string_view BlockAt(std::string_view text, std::size_t at) {
  if (at > text.size()) at = text.size();
  std::size_t start = at;
  while (start > 0 && !IsLineBreak(text[start - 1])) --start;
  const char* const end = FindLineBreak(text.data() + at, text.data() + text.size());
  return text.substr(start, static_cast<std::size_t>(end - text.data()) - start);
}

// Number of blocks ForEachBlock would visit.
inline std::size_t CountBlocks(std::string_view text, bool readTail) {
  std::size_t n = 0;
  for (const char *p = text.data(), *end = p + text.size();;) {
    const char* const at = FindLineBreak(p, end);
    if (at == end) return readTail ? n + 1 : n;
    ++n;
    p = AfterLineBreak(at, end);
  }
}

}  // namespace corvelle
