#pragma once
// The tokenizer's walk for callers that convert on demand: it classes the
// bytes of a block 32 at once and works out of every word only its letter,
// offset and flags, leaving text and value to ParsedBlockRecord::Text and
// ::Value.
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

}  // namespace corvelle::block_words
