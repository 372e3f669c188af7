#pragma once
// Walking a program text block by block: every CR ends a block, and the next
// one starts after the CR and its LF.
#include <cstddef>
#include <cstring>
#include <string_view>

namespace corvelle {

// Calls fn(block, lineNumber) for every block, lineNumber counting from 1;
// fn returns false to stop. When `readTail` is set, the text after the last
// CR (possibly empty) is a block too, as if the text ended in CR LF (the way
// the readers take an editor's text); otherwise text after the last CR is
// not read. Returns the number of blocks visited.
template <typename Fn>
std::size_t ForEachBlock(std::string_view text, bool readTail, Fn&& fn) {
  const char* p = text.data();
  const char* const end = p + text.size();
  std::size_t line = 0;
  for (;;) {
    const void* cr = p < end ? std::memchr(p, '\r', static_cast<std::size_t>(end - p)) : nullptr;
    if (cr == nullptr) {
      if (readTail) {
        ++line;
        fn(std::string_view(p, static_cast<std::size_t>(end - p)), line);
      }
      return line;
    }
    const char* blockEnd = static_cast<const char*>(cr);
    ++line;
    if (!fn(std::string_view(p, static_cast<std::size_t>(blockEnd - p)), line)) return line;
    p = blockEnd + 1;
    if (p < end && *p == '\n') ++p;
  }
}

// Offset of a block (a view into `text`) within the text. The tokenizer reads
// a block faster from the whole text than from a view that ends with it.
inline std::size_t OffsetIn(std::string_view text, std::string_view block) {
  return static_cast<std::size_t>(block.data() - text.data());
}

// Number of blocks ForEachBlock would visit.
inline std::size_t CountBlocks(std::string_view text, bool readTail) {
  std::size_t n = 0;
  for (const char* p = text.data(), *end = p + text.size();;) {
    const void* cr = p < end ? std::memchr(p, '\r', static_cast<std::size_t>(end - p)) : nullptr;
    if (cr == nullptr) return readTail ? n + 1 : n;
    ++n;
    p = static_cast<const char*>(cr) + 1;
  }
}

}  // namespace corvelle
