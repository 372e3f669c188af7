#pragma once
// The points the frames of a replay draw while the picture of the whole path
// leaves out the segments a later one draws again: made a chunk at a time,
// from the path's start up to the replay's limit, so that a step reads no
// more of the path than it goes past, and each chunk handed to GL in buffers
// of its own. Going back costs nothing; a jump makes the chunks up to where
// it lands.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "backplot/frame_plan_chunks.h"

namespace corvelle::backplot {

class ReplayChunks {
 public:
  // About this many path points a chunk: one chunk's walk and its hand-over
  // to GL take a few milliseconds on one core.
  static constexpr std::size_t kChunkPoints = std::size_t{1} << 15;

  struct Chunk {
    // Its vertices and colours are freed once GL holds them.
    LodChunk Points;
    // Vertices and colours in GL; none for a chunk that draws no strip.
    unsigned Buffers[2] = {0, 0};
    bool Uploaded = false;
  };

  // Told apart from every other set of chunks: a set made anew (Start,
  // Drop) has a number of its own; chunks added keep it.
  std::uint64_t Generation() const { return generation_; }
  // Chunks are being made, at Level().
  bool Started() const { return chunker_ != nullptr; }
  int Level() const { return level_; }
  // Starts anew from the runs and colours of `plan`, which must stay as
  // they are until Drop, at a zoom level of `pixel` model units a pixel.
  void Start(const FramePlan& plan, double pixel, int level);
  // Forgets the chunks; their GL buffers wait for the next TakeUnused.
  void Drop();
  // Makes the chunks a frame needs that draws the segments ending up to
  // `lastEnd`: up to the chunk that tells which points up to it are kept.
  void Cover(const PathPoints& path, int lastEnd);
  const std::vector<Chunk>& Chunks() const { return chunks_; }
  // The last path point the chunks have read; -1 before the first.
  int Reached() const { return chunks_.empty() ? -1 : chunks_.back().Points.Reached; }
  std::vector<Chunk>& Chunks() { return chunks_; }
  // The GL buffers of chunks dropped, to be freed with the context current.
  std::vector<unsigned> TakeUnused() { return std::move(unused_); }
  // How many path points a chunk reads (tests make them small).
  void SetChunkPoints(std::size_t points) { chunkPoints_ = points; }
  std::size_t ChunkPoints() const { return chunkPoints_; }

 private:
  std::unique_ptr<LodChunker> chunker_;
  std::vector<Chunk> chunks_;
  std::vector<unsigned> unused_;
  int level_ = 0;
  std::uint64_t generation_ = 0;
  std::size_t chunkPoints_ = kChunkPoints;
};

}  // namespace corvelle::backplot
