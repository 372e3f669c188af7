#pragma once
// Whole texts split into words block by block, converting on demand.
//
// A caller that tokenizes every block of a program (a scan over a whole
// file) could call ParseBlockWords for each block start; the cursor gives
// the same records, but classes the bytes of the text once, window by
// window, where block-by-block calls class each block's window anew (a
// block of 40 bytes would have 64 looked at) and set up the classing each
// time.
#include <cstddef>
#include <string_view>

#include "ncmodel/block_word_scan.h"
#include "ncmodel/block_word_text_walk.h"
#include "ncmodel/nc_context.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

class BlockWordCursor {
 public:
  // How a block's letters and offsets go to their slots: the widest way
  // the processor has, or one slot at a time (the tests hold the two
  // against each other). Either gives the same records.
  enum class SlotStores : bool { Widest, OneByOne };

  // `text` and `context` must outlive the cursor and stay as they are.
  BlockWordCursor(std::string_view text, const NcContext& context,
                  SlotStores stores = SlotStores::Widest);

  // Reads the next block into `out` as ParseBlockWords(text, BlockStart(),
  // context, out, WordWork::OnDemand) does; false when no block is left. A
  // block ends at CR, LF, NUL or the end of the text; the next one starts
  // after that byte (after both of a CR LF pair).
  bool Next(ParsedBlockRecord& out) {
    if (next_ >= text_.size()) return false;
    blockStart_ = next_;
    if (scan_ != nullptr) {
      next_ = scan_(text_.data(), text_.size(), blockStart_, windows_, out);
      // Words after a closed comment: read as ParseBlockWords reads them.
      if (block_words::WordsFollowComment(out, text_.data() + blockStart_)) ReadBlockByBlock(out);
    } else {
      ReadBlockByBlock(out);
    }
    return true;
  }

  // Reads every block left into `out`, as Next would one by one, and hands
  // each to visit(const ParsedBlockRecord&, std::size_t blockStart) while
  // `out` holds it. For callers that read a whole text: the walk and
  // `visit` are compiled as one loop, without a call per block.
  template <class Visit>
  void ReadEveryBlock(ParsedBlockRecord& out, Visit&& visit) {
    if (next_ >= text_.size()) return;
    if (scan_ == nullptr) {
      while (Next(out)) visit(static_cast<const ParsedBlockRecord&>(out), blockStart_);
      next_ = text_.size();
      return;
    }
    // A block whose words go on after a closed comment is read again as
    // ParseBlockWords reads it (the whole-text walks stop at a comment).
    auto read = [&](const ParsedBlockRecord& block, std::size_t start) {
      if (block_words::WordsFollowComment(block, text_.data() + start))
        ParseBlockWords(text_, start, context_, out, WordWork::OnDemand);
      visit(static_cast<const ParsedBlockRecord&>(out), start);
    };
    if (windows_.Compress) {
      blockStart_ = block_words::ReadEveryBlockCompressed(text_.data(), text_.size(), next_,
                                                          windows_, out, read);
    } else {
      blockStart_ = block_words::ReadEveryBlockOneByOne(text_.data(), text_.size(), next_, windows_,
                                                        out, read);
    }
    next_ = text_.size();
  }

  // Offset of the block Next or ReadEveryBlock read last.
  std::size_t BlockStart() const { return blockStart_; }

 private:
  // Where the bytes cannot be classed at once: ParseBlockWords.
  void ReadBlockByBlock(ParsedBlockRecord& out);

  std::string_view text_;
  const NcContext& context_;
  block_words::BlockInTextScan scan_ = nullptr;
  std::size_t next_ = 0;
  std::size_t blockStart_ = 0;
  block_words::TextWindows windows_;
};

}  // namespace corvelle
