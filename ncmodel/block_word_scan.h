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

// What the bytes of a window of 64 are, bit i for byte i.
struct WindowMasks {
  std::uint64_t Word = 0;    // starts a word
  std::uint64_t Number = 0;  // a number character
  std::uint64_t End = 0;     // CR, LF, NUL
  std::uint64_t Stop = 0;    // ends the words: a block end or a comment start
  std::uint64_t Space = 0;   // TAB, VT, FF
  std::uint64_t Sequence = 0;
  std::uint64_t Slash = 0;
};

// The tables that class bytes for one context, kept by a caller that
// classes a whole text window by window.
struct alignas(32) ByteClassTables {
  std::uint8_t Bytes[9][32];
};

// What a walk over a whole text keeps from block to block: the classing
// tables, and two windows classed in a row from offset ChunkAt on (a
// multiple of 64), where a block starting in the first finds its 64 bytes
// (their Number masks are left empty: only a block's first byte is asked
// whether it is a number character, and that from the byte itself).
struct TextWindows {
  ByteClassTables Tables;
  // Whether the words of a block go to their slots pressed together in a
  // few steps (CanCompressWords) rather than one by one.
  bool Compress = false;
  std::size_t ChunkAt = 1;  // none classed yet
  WindowMasks Chunks[2];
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
