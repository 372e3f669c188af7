#include "backplot/ui/replay_chunks.h"

#include <utility>

namespace corvelle::backplot {

void ReplayChunks::Start(const FramePlan& plan, double pixel, int level) {
  Drop();
  chunker_ = std::make_unique<LodChunker>(plan, pixel);
  level_ = level;
}

void ReplayChunks::Drop() {
  for (const Chunk& c : chunks_)
    for (unsigned b : c.Buffers)
      if (b != 0) unused_.push_back(b);
  std::vector<Chunk>().swap(chunks_);
  chunker_.reset();
  ++generation_;
}

void ReplayChunks::Cover(const PathPoints& path, int lastEnd) {
  if (!chunker_) return;
  // The last point read of an open run is kept or not as the next point
  // read says: a limit on it needs the next chunk.
  auto more = [this, lastEnd] {
    if (chunks_.empty()) return true;
    const LodChunk& last = chunks_.back().Points;
    return last.Reached < lastEnd + (last.Open ? 1 : 0);
  };
  try {
    while (!chunker_->Done() && more()) {
      Chunk chunk;
      chunker_->Next(path, chunkPoints_, chunk.Points);
      chunks_.push_back(std::move(chunk));
    }
  } catch (...) {
    // The walk has gone past the points of the chunk that found no room:
    // the chunks start again, never with a gap.
    Drop();
    throw;
  }
}

}  // namespace corvelle::backplot
