#include "tokenizer_work.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <utility>

#include "ncmodel/block_word_cursor.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle::bench {
namespace {

constexpr std::size_t kPieceBytes = 256 * 1024;

// Tokenizes the blocks of `text` into `words`, adding to `counts`.
void TokenizeBlocks(std::string_view text, const NcContext& context, ParsedBlockRecord& words,
                    TokenizedCounts& counts) {
  BlockWordCursor blocks(text, context);
  // Counted in locals: the record's byte stores could otherwise alias
  // `counts` and make each block load and store it anew.
  std::size_t blockCount = 0;
  std::size_t wordCount = 0;
  blocks.ReadEveryBlock(words, [&](const ParsedBlockRecord& block, std::size_t) {
    ++blockCount;
    wordCount += static_cast<std::size_t>(block.WordCount);
  });
  counts.Blocks += blockCount;
  counts.Words += wordCount;
}

// Where the blocks of `text` that surely end inside it stop: after its last
// LF, or after its last CR that is not its last byte (a CR at the end may be
// the first half of a CR LF pair). 0 when no block ends inside.
std::size_t CompleteBlocksEnd(std::string_view text) {
  const std::size_t lf = text.rfind('\n');
  if (lf != std::string_view::npos) return lf + 1;
  if (text.size() < 2) return 0;
  const std::size_t cr = text.rfind('\r', text.size() - 2);
  return cr == std::string_view::npos ? 0 : cr + 1;
}

}  // namespace

TokenizedCounts TokenizeEveryBlock(std::string_view text) {
  const NcContext context;
  ParsedBlockRecord words;
  TokenizedCounts counts;
  TokenizeBlocks(text, context, words, counts);
  return counts;
}

TokenizedCounts TokenizeFile(const char* path) {
  TokenizedCounts counts;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    counts.Read = false;
    return counts;
  }
  const NcContext context;
  ParsedBlockRecord words;
  // Left as it comes: filling it first would only write memory that each
  // read writes again.
  std::size_t capacity = kPieceBytes;
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t held = 0;  // bytes of a block begun in the last piece
  for (;;) {
    if (held == capacity) {  // a block longer than a piece
      auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
      std::memcpy(larger.get(), buffer.get(), held);
      buffer = std::move(larger);
      capacity *= 2;
    }
    const ssize_t got = ::read(fd, buffer.get() + held, capacity - held);
    if (got < 0) {
      counts.Read = false;
      break;
    }
    const std::string_view text(buffer.get(), held + static_cast<std::size_t>(got));
    if (got == 0) {
      TokenizeBlocks(text, context, words, counts);
      break;
    }
    const std::size_t complete = CompleteBlocksEnd(text);
    TokenizeBlocks(text.substr(0, complete), context, words, counts);
    held = text.size() - complete;
    std::memmove(buffer.get(), buffer.get() + complete, held);
  }
  ::close(fd);
  return counts;
}

}  // namespace corvelle::bench
