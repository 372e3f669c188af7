#pragma once
// Large blocks the program frees stay in its heap for the next block of
// their size. The C library maps a block of more than 128 KB afresh from the
// system and hands it back when it is freed, until freeing such a block
// teaches it to keep blocks of that size (up to 32 MB). The editor makes the
// layout of a long line (some six bytes a character) anew, one character
// longer, at every key typed into it: the first key after a line of
// megabytes was shown paid for all of it in fresh pages, twice the time of
// the keys after it.
namespace corvelle::platform {

// The largest block the heap then keeps: the C library's own ceiling.
inline constexpr int kMostKeptBlock = 32 * 1024 * 1024;

// From now on, blocks up to kMostKeptBlock come from the heap, and up to
// twice that freed at the heap's top stays there: what the library settles
// on by itself once it has freed a block that large. Does nothing where the
// caller set the library's thresholds himself. Calls after the first do
// nothing.
void KeepLargeFreedBlocks();

// Hands the pages of the blocks freed so far back to the system: the heap
// keeps up to twice kMostKeptBlock freed at its top, and whole pages of
// freed blocks amid it, for the blocks the program asks for next. A window
// that held a big program's path calls it once its memory is freed.
void GiveFreedBlocksBack();

}  // namespace corvelle::platform
