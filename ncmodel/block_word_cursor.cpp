#include "ncmodel/block_word_cursor.h"

namespace corvelle {

BlockWordCursor::BlockWordCursor(std::string_view text, const NcContext& context, SlotStores stores)
    : text_(text), context_(context), scan_(block_words::CanScanWords(context)) {
  if (scan_) block_words::MakeClassTables(context, windows_.Tables);
  windows_.Compress = stores == SlotStores::Widest && block_words::CanCompressWords();
}

bool BlockWordCursor::Next(ParsedBlockRecord& out) {
  const std::size_t size = text_.size();
  if (next_ >= size) return false;
  blockStart_ = next_;
  if (scan_) {
    next_ = block_words::ScanBlockInText(text_.data(), size, blockStart_, windows_, out);
  } else {
    ParseBlockWords(text_, blockStart_, context_, out, WordWork::OnDemand);
    next_ = block_words::NextBlockStart(text_.data(), size,
                                        blockStart_ + static_cast<std::size_t>(out.BlockLength));
  }
  return true;
}

}  // namespace corvelle
