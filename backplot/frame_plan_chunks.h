#pragma once
// The zoom level's points of every segment, made a chunk at a time in path
// order, for the frames a replay cuts short: the picture of the whole path
// leaves out the segments a later one draws again, and a step must not wait
// for the whole path to be read again. A chunk reads a bounded number of
// path points and lays the points it keeps out as the zoom level's arrays
// are laid out. The walk goes on from one chunk into the next, so the points
// kept are those of one walk over the whole path, to the bit; a run cut at a
// chunk's end goes on in the next chunk as a strip from its last point kept.
// A rapid run is never cut: its dashes would start again with the second
// strip.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backplot/frame_plan.h"
#include "backplot/lod_walk.h"

namespace corvelle::backplot {

struct LodChunk {
  std::vector<std::uint32_t> Indices;
  std::vector<float> Vertices;
  std::vector<Rgba> Colours;
  // Line strips into the arrays above, in path order (Count >= 2).
  std::vector<FramePlan::Run> Runs;
  // The first point the chunk draws from: it draws nothing before it.
  int From = 0;
  // The last path point read.
  int Reached = -1;
  // The chunk ends inside a run, which goes on from OpenKept, its last
  // point kept: whether a point after it, up to Reached, is kept, the next
  // chunk tells.
  bool Open = false;
  bool OpenRapid = false;
  int OpenKept = 0;
};

class LodChunker {
 public:
  // Walks the runs of `plan` (after Colour()) at a pixel of `pixel` model
  // units; the plan's runs and colours must stay as they are meanwhile.
  LodChunker(const FramePlan& plan, double pixel);
  // Every run is read.
  bool Done() const { return run_ >= plan_->runs_.size(); }
  // The next chunk, of about `points` path points read from `path` (a rapid
  // run is read whole); false, with `chunk` as it was, once every run is read.
  bool Next(const PathPoints& path, std::size_t points, LodChunk& chunk);

 private:
  const FramePlan* plan_;
  LodWalk walk_;
  FramePlan::ColourCursor colour_;
  std::size_t run_ = 0;
  // The next point of run_ to read; -1 before its first.
  int next_ = -1;
};

}  // namespace corvelle::backplot
