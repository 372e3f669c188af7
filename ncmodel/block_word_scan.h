#pragma once
// The tokenizer's walk for callers that convert on demand: it classes the
// bytes of a block 32 at once and works out of every word only its letter,
// offset and flags, leaving text and value to ParsedBlockRecord::Text and
// ::Value.
#include <cstddef>
#include <cstdint>

#include "ncmodel/nc_context.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle::block_words {

// True when this processor and `context` allow the walk below; otherwise the
// caller reads the block with the converting walk.
inline bool CanScanWords(const NcContext& context) { return context.ClassNibbles().Usable; }

// Reads the block from `block` up to its CR, LF, NUL or `textEnd` into `out`,
// whose fields the caller has reset, and marks the texts and values left to
// convert. Returns the number of words.
int ScanWords(const char* block, const char* textEnd, const NcContext& context,
              ParsedBlockRecord& out);

// The tables that class bytes for one context, kept by a caller that
// classes a whole text window by window.
struct alignas(32) ByteClassTables {
  std::uint8_t Bytes[9][32];
};

// What a walk over a whole text keeps from block to block: the classing
// tables, and kCount windows of 64 bytes classed in a row from offset
// FirstAt on (a multiple of 64), one mask array per class, where a block
// starting in any but the last finds its 64 bytes. Classing many windows
// in one loop, apart from the walk over the blocks, keeps the walk free of
// a branch every other block and of reading masks just written.
struct TextWindows {
  static constexpr int kCount = 32;
  ByteClassTables Tables;
  // Whether the words of a block go to their slots pressed together in a
  // few steps (CanCompressWords) rather than one by one.
  bool Compress = false;
  std::size_t FirstAt = 0;
  int Classed = 0;  // windows classed from FirstAt on; none yet
  // Blocks that start before this offset start in a window classed but the
  // last and have 64 bytes of text: one test a block for both.
  std::size_t CommonBefore = 0;
  std::uint64_t Word[kCount];
  std::uint64_t Stop[kCount];
  std::uint64_t End[kCount];
  // The last byte of each line break: the End bytes but the CR of a CR LF
  // pair. The next block starts after it.
  std::uint64_t Last[kCount];
  std::uint64_t Space[kCount];
  std::uint64_t Sequence[kCount];
  std::uint64_t Slash[kCount];
};
void MakeClassTables(const NcContext& context, ByteClassTables& tables);

// True when this processor presses bytes together by a mask (AVX-512 VBMI2).
bool CanCompressWords();

// Where the block after the one that ends at offset `end` of a text of
// `size` bytes starts: after the CR, LF or NUL there, a CR LF pair taken as
// one line break.
inline std::size_t NextBlockStart(const char* text, std::size_t size, std::size_t end) {
  if (end >= size) return size;
  return end + (text[end] == '\r' && end + 1 < size && text[end + 1] == '\n' ? 2 : 1);
}

// ScanWords for the block at offset `start` (< size) of the text of `size`
// bytes at `text`, classing its bytes through `windows`; also resets `out`
// first and empties the slots the block before used, as ParseBlockWords
// does. Returns where the next block starts (NextBlockStart).
using BlockInTextScan = std::size_t (*)(const char* text, std::size_t size, std::size_t start,
                                        TextWindows& windows, ParsedBlockRecord& out);

// The scan for `windows` (as its Compress asks), chosen once for a whole
// text so that each block costs one call.
BlockInTextScan ScanForWindows(const TextWindows& windows);

}  // namespace corvelle::block_words
