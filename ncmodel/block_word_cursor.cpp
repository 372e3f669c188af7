/*
 * Builds the context's class tables and picks a whole-text scan for the cursor; where the context
 * cannot be scanned, blocks are read one at a time by ParseBlockWords instead.
 */
#include "ncmodel/block_word_cursor.h"

namespace corvelle {

BlockWordCursor::BlockWordCursor(std::string_view text, const NcContext& context, SlotStores stores)
    : text_(text), context_(context) {
  // scan_ then stays null, so Next sends every block through ReadBlockByBlock.
  if (!block_words::CanScanWords(context)) return;
  block_words::MakeClassTables(context, windows_.Tables);
  // Compressed stores need both the Widest choice and a processor that supports them.
  windows_.Compress = stores == SlotStores::Widest && block_words::CanCompressWords();
  scan_ = block_words::ScanForWindows(windows_);
}

void BlockWordCursor::ReadBlockByBlock(ParsedBlockRecord& out) {
  ParseBlockWords(text_, blockStart_, context_, out, WordWork::OnDemand);
  // The next block starts after this block's length and its line break.
  next_ = block_words::NextBlockStart(text_.data(), text_.size(),
                                      blockStart_ + static_cast<std::size_t>(out.BlockLength));
}

}  // namespace corvelle
