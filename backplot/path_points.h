#pragma once
// The path's storage. A point is kept as its position, its block and its
// flags (CoordVal); what the points of a block share (line, step, tool,
// feed, speed, marks) is kept once per run of blocks that differ only in a
// line and a step growing by the same amounts from block to block (a CAM
// program of one move a line keeps one record for thousands of blocks), U,
// V, W once per block that has them, and the inner points of an arc not at
// all: the arc's numbers are kept and its points made again when they are
// read (ArcChords). A program of arcs thus costs a few bytes a point, and a
// program of straight moves little more than the point itself. A feed of its
// own on every block (feed-optimised CAM output) does not break a run: such a
// run keeps a two-byte code a block into a table of the feeds met.
//
// Point i of the path is either a kept point or an inner point of an arc;
// PathReader reads them in order from any point on, the way the view, the
// picking and the replay walk the path.
#include <atomic>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "backplot/arc_chords.h"
#include "backplot/coord_val.h"
#include "backplot/reserved_array.h"
#include "ncmodel/point_reader_iterator.h"

namespace corvelle::backplot {

class PathPoints;

class PathReader {
 public:
  // What a reader makes of each point: all of it, or only its block and
  // flags (the inner points of an arc are then not worked out, and X, Y, Z
  // stay as they were).
  enum class Read { Positions, FlagsOnly };
  explicit PathReader(const PathPoints& path, std::size_t at = 0, Read read = Read::Positions);
  std::size_t Index() const { return index_; }
  bool AtEnd() const;
  // The point read; valid until the reader moves.
  const CoordVal& Point() const { return point_; }
  void Next();
  // Reads point `at` next (reading on to it when it is a few points ahead).
  void Seek(std::size_t at);
  // How many points after the one read carry its block and flags for sure:
  // the rest of an arc's inner points and the arc's end point.
  std::size_t SameAhead() const;
  // A reader of flags only passes over `n` of them (n <= SameAhead()) at
  // once.
  void SkipSame(std::size_t n);
  // The arc whose inner point was read, or null; how many of its inner
  // points follow, and whether the point read before was one of them too.
  const ArcChords* ArcRead() const;
  std::size_t InnerAhead() const;
  bool InnerBefore() const { return chord_ >= 2; }
  // Moves on `n` inner points (n <= InnerAhead()) and reads the last of
  // them alone: the same numbers as reading each in turn.
  void PassInner(std::size_t n);

 private:
  void Chord();
  void Kept();

  const PathPoints* path_;
  std::size_t index_ = 0;
  std::size_t kept_ = 0;     // the kept point read, or the one the arc ends at
  std::size_t arc_ = 0;      // the arc the reader is in, or the next one
  std::uint32_t chord_ = 0;  // 1.. the inner point of arc_ being read; 0 outside arcs
  Read read_ = Read::Positions;
  ChordState state_;
  CoordVal point_;
};

class PathPoints {
 public:
  using value_type = CoordVal;

  using const_iterator = PointReaderIterator<PathReader>;

  std::size_t size() const { return kept_.size() + inner_; }
  bool empty() const { return size() == 0; }
  // Point i (made again when it is an arc's inner point).
  CoordVal operator[](std::size_t i) const { return PathReader(*this, i).Point(); }
  // The last point: every path ends with a kept one.
  CoordVal back() const { return kept_.back(); }
  const_iterator begin() const { return {*this, 0}; }
  const_iterator end() const { return {*this, size()}; }
  // Where the kept points lie: it changes when the path is made anew.
  const CoordVal* data() const { return kept_.data(); }

  // The data the point shares with the other points of its block.
  PathBlock BlockOf(const CoordVal& p) const { return Block(p.Block); }
  PathBlock BlockAt(std::size_t i) const { return Block(kept_[KeptOf(i)].Block); }
  // Block `b` (b < BlockCount()).
  PathBlock Block(std::uint32_t b) const;
  // The marks and emphasis of block `b` alone, looked up from `cursor` on,
  // which is left at the entry found: a reader that keeps a cursor of its
  // own shares nothing with readers in other threads.
  struct Marking {
    std::uint32_t Marks = 0;
    std::uint32_t Emphasis = 0;
  };
  Marking MarkingOf(std::uint32_t b, std::size_t& cursor) const;
  // The point's U, V, W (all DBL_MAX where its block has none).
  PathUvw UvwOf(const CoordVal& p) const;
  // All of a point in one piece.
  PointValues ValuesOf(const CoordVal& p) const;
  PointValues Values(std::size_t i) const { return ValuesOf((*this)[i]); }

  // Appends a point; its block data join the last block when they are the
  // same to the bit (a value and its negative zero stay apart).
  void push_back(const PointValues& v);
  // Appends the inner points of an arc (its First and Before are set here);
  // the arc's end point is to be appended next, with the block and flags
  // that its inner points share.
  void AddArc(ArcChords arc);
  // Moves kept point i (no inner point of an arc) to height z.
  void SetZ(std::size_t i, double z) { kept_[KeptOf(i)].Z = z; }

  std::size_t BlockCount() const { return blockCount_; }
  // The records the blocks are kept in: one per run of blocks.
  std::size_t BlockRunCount() const { return runs_.size(); }
  std::size_t ArcCount() const { return arcs_.size(); }
  // The bytes the points, their blocks, their U, V, W and the arcs take.
  std::size_t Bytes() const;

  // Keeps the room: a rebuild reuses it.
  void clear();
  // Gives the memory back.
  void release();

 private:
  friend class PathReader;
  struct BlockUvw {
    std::uint32_t Block = 0;
    PathUvw Values;
  };
  // Blocks FirstBlock.. up to the next run's first: the first one's tool,
  // feed, speed, line and step, the later ones' line and step grown by
  // LineStep and StepStep a block. Their marks are kept apart (BlockMarks).
  struct BlockRun {
    double Tool = DBL_MAX;
    double Feed = DBL_MAX;
    double Speed = DBL_MAX;
    std::int32_t Line = 0;
    std::int32_t Step = 0;
    std::uint32_t FirstBlock = 0;
    std::int16_t LineStep = 0;
    std::int16_t StepStep = 0;
  };
  static_assert(sizeof(BlockRun) == sizeof(PathBlock));
  // Only the blocks that have marks or emphasis, sorted by block.
  struct BlockMarks {
    std::uint32_t Block = 0;
    std::uint32_t Marks = 0;
    std::uint32_t Emphasis = 0;
  };
  // The entry found last: readers go from block to block, so the next
  // look-up mostly lands on it or the one after it. Atomic so that readers in
  // several threads stay sound.
  struct Cursor {
    mutable std::atomic<std::size_t> At{0};
    Cursor() = default;
    Cursor(const Cursor& other) : At(other.At.load(std::memory_order_relaxed)) {}
    Cursor& operator=(const Cursor& other) {
      At.store(other.At.load(std::memory_order_relaxed), std::memory_order_relaxed);
      return *this;
    }
  };
  // The feeds of a run whose blocks have feeds of their own: block
  // FirstBlock + k has feed feeds_[feedCodes_[CodesAt + k]]. FirstBlock is
  // the run's own.
  struct FeedCodes {
    std::uint32_t FirstBlock = 0;
    std::uint32_t CodesAt = 0;
  };
  using FeedCode = std::uint16_t;
  // The most feeds the table holds; a feed past them starts a run of its own.
  static constexpr std::size_t kMaxFeeds = UINT16_MAX + std::size_t{1};
  std::size_t RunOf(std::uint32_t b) const;
  // Block b's feed, b in `run`.
  double FeedOf(const BlockRun& run, std::uint32_t b) const;
  // The code of `feed` in the table, which takes it when it is new; none
  // when the table is full.
  std::optional<FeedCode> CodeOf(double feed);
  // Appends a block: it joins the last run when its line and step go on as
  // the run's do, the tool and speed are the same to the bit and the feed is
  // too or can be kept as a code.
  void AddBlock(const PathBlock& block);
  // Block `b`, whose line and step go on as the last run's do, joins it
  // with a feed that may differ from the run's: true when it could.
  bool JoinWithFeed(std::uint32_t b, double feed);
  // The last sameCodes_ blocks of the last run, up to `b`, share `feed`:
  // they leave the run's codes for a run of their own.
  void SplitSameFeeds(std::uint32_t b, double feed);
  // The kept point that carries point i's block and flags: the point itself,
  // or the end point of the arc it lies inside.
  std::size_t KeptOf(std::size_t i) const;
  // The first arc whose first inner point comes after point i.
  std::size_t ArcAfter(std::size_t i) const;
  PathUvw LastBlockUvw() const;

  ReservedArray<CoordVal> kept_;
  ReservedArray<BlockRun> runs_;
  std::size_t blockCount_ = 0;
  Cursor runCursor_;
  std::vector<BlockMarks> marks_;
  Cursor marksCursor_;
  ReservedArray<ArcChords> arcs_;
  std::size_t inner_ = 0;  // inner points of all arcs
  // Sorted by block: only the runs whose blocks have feeds of their own.
  std::vector<FeedCodes> feedRuns_;
  Cursor feedRunsCursor_;
  ReservedArray<FeedCode> feedCodes_;
  // How many blocks at the end of the last run's codes share one feed.
  std::uint32_t sameCodes_ = 0;
  std::vector<double> feeds_;
  // The feeds' codes by their bits (a value and its negative zero apart).
  std::unordered_map<std::uint64_t, FeedCode> feedIndex_;
  // Sorted by block: only the blocks that have U, V or W.
  std::vector<BlockUvw> uvw_;
};

// The reader's steps from point to point, inline: the passes over a path of
// millions of points (the picture's, the picking's) take one a point.
inline bool PathReader::AtEnd() const { return index_ >= path_->size(); }

inline void PathReader::Kept() { point_ = path_->kept_[kept_]; }

inline void PathReader::Chord() {
  if (read_ == Read::FlagsOnly) {
    const CoordVal& end = path_->kept_[kept_];
    point_.Block = end.Block;
    point_.Flags = end.Flags;
    return;
  }
  double at[3];
  ChordPoint(path_->arcs_[arc_], state_, at);
  const CoordVal& end = path_->kept_[kept_];
  point_ = {at[0], at[1], at[2], end.Block, end.Flags};
}

inline void PathReader::Next() {
  ++index_;
  if (AtEnd()) return;
  if (chord_ != 0) {
    const ArcChords& a = path_->arcs_[arc_];
    if (chord_ < a.Count) {
      ++chord_;
      AdvanceChord(a, state_);
      Chord();
      return;
    }
    // The arc's end point, kept after its inner points.
    chord_ = 0;
    ++arc_;
    Kept();
    return;
  }
  if (arc_ < path_->arcs_.size() && path_->arcs_[arc_].First == index_) {
    const ArcChords& a = path_->arcs_[arc_];
    chord_ = 1;
    state_ = ChordStart(a);
    AdvanceChord(a, state_);
    kept_ = a.First - a.Before;
    Chord();
    return;
  }
  ++kept_;
  Kept();
}

inline const ArcChords* PathReader::ArcRead() const {
  return chord_ != 0 ? &path_->arcs_[arc_] : nullptr;
}

inline std::size_t PathReader::InnerAhead() const {
  return chord_ != 0 ? path_->arcs_[arc_].Count - chord_ : 0;
}

inline void PathReader::PassInner(std::size_t n) {
  if (n == 0) return;
  const ArcChords& a = path_->arcs_[arc_];
  for (std::size_t k = 0; k < n; ++k) AdvanceChord(a, state_);
  chord_ += static_cast<std::uint32_t>(n);
  index_ += n;
  Chord();
}

}  // namespace corvelle::backplot
