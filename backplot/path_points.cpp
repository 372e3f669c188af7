/*
 * Stores path points compactly and reads them back. push_back folds each point's block data into
 * runs of blocks, with per-block feeds kept as codes when that is cheaper, and stores U, V, W and
 * marks only for the blocks that have them. AddArc records an arc's inner points by their count
 * alone, and the arc's end point must be pushed right after it. PathReader maps a path index to a
 * kept point or an arc's inner point with one binary search over the arcs, then steps on point by
 * point. Block look-ups go through cursors that remember the last entry found, so walking the
 * blocks in order rarely searches.
 */
#include "backplot/path_points.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace corvelle::backplot {

namespace {

// A reader this few points short of where it is sent reads on instead of
// looking the point up.
constexpr std::size_t kReadOnPoints = 16;

}  // namespace

// Example: an arc with First 10, Count 5, Before 0 makes points 10..14 inner and point 15 kept
// point 10. at = 12 gives chord_ 3 and kept_ 10; at = 15 gives kept_ 15 − 0 − 5 = 10; at = 9 with
// no earlier arc gives kept_ 9.
PathReader::PathReader(const PathPoints& path, std::size_t at, Read read)
    : path_(&path), read_(read) {
  index_ = at;
  chord_ = 0;
  // At the end, point_ stays as default-constructed.
  if (AtEnd()) return;
  const std::size_t after = path_->ArcAfter(at);
  arc_ = after;
  kept_ = at;
  if (after != 0) {
    const ArcChords& a = path_->arcs_[after - 1];
    if (at < a.First + a.Count) {
      arc_ = after - 1;
      chord_ = static_cast<std::uint32_t>(at - a.First + 1);
      state_ = ChordStart(a);
      // The chord state is advanced chord_ times from the arc's start, just as Next would have
      // advanced it on reaching this point.
      for (std::uint32_t k = 0; k < chord_; ++k) AdvanceChord(a, state_);
      // First − Before counts the kept points before the arc, which is the kept index of the arc's
      // end point.
      kept_ = a.First - a.Before;
      Chord();
      return;
    }
    // Past the arc: this arc's inner points and all earlier arcs' inner points come off the index.
    kept_ = at - a.Before - a.Count;
  }
  Kept();
}

std::size_t PathReader::SameAhead() const {
  if (chord_ == 0 || AtEnd()) return 0;
  // The remaining inner points plus the end point: Count 5 and chord_ 3 give 3 (inner points 4 and
  // 5, then the end).
  return path_->arcs_[arc_].Count - chord_ + 1;
}

void PathReader::SkipSame(std::size_t n) {
  const std::size_t same = SameAhead();
  if (n == 0) return;
  // Only a flags reader can move without working out positions; any other reader, or a skip past
  // the arc's end point, goes through Seek.
  if (read_ != Read::FlagsOnly || n > same) {
    Seek(index_ + n);
    return;
  }
  // The block and the flags read stay as they are; only where the reader
  // stands moves.
  index_ += n;
  if (n < same) {
    // Still inside the arc. state_ is left behind because Chord never reads it for a flags-only
    // reader.
    chord_ += static_cast<std::uint32_t>(n);
    return;
  }
  // The reader has landed on the arc's end point, which kept_ already indexes.
  chord_ = 0;
  ++arc_;
  Kept();
}

void PathReader::Seek(std::size_t at) {
  // Forward moves of up to kReadOnPoints step with Next; backward moves and longer jumps rebuild
  // with the constructor's search.
  if (at >= index_ && at - index_ <= kReadOnPoints && !AtEnd()) {
    while (index_ < at) Next();
    return;
  }
  *this = PathReader(*path_, at, read_);
}

// Counts the arcs whose First is at most i. The binary search relies on arcs_ being sorted by
// First, which AddArc keeps because First is the path size when the arc is added.
std::size_t PathPoints::ArcAfter(std::size_t i) const {
  const ArcChords* first = arcs_.data();
  const ArcChords* last = first + arcs_.size();
  return static_cast<std::size_t>(
      std::upper_bound(first, last, i,
                       [](std::size_t at, const ArcChords& a) { return at < a.First; }) -
      first);
}

// The same index mapping as the reader's constructor.
std::size_t PathPoints::KeptOf(std::size_t i) const {
  const std::size_t after = ArcAfter(i);
  if (after == 0) return i;
  const ArcChords& a = arcs_[after - 1];
  if (i < a.First + a.Count) return a.First - a.Before;
  return i - a.Before - a.Count;
}

PathUvw PathPoints::UvwOf(const CoordVal& p) const {
  const auto it = std::lower_bound(
      uvw_.begin(), uvw_.end(), p.Block,
      [](const BlockUvw& entry, std::uint32_t block) { return entry.Block < block; });
  // Only an entry for exactly this block counts; any other block gets a default PathUvw.
  return it != uvw_.end() && it->Block == p.Block ? it->Values : PathUvw{};
}

namespace {

// The last entry of the `count` entries at `data` (sorted by key) whose key
// is at most `b`, or `count` when there is none; `cursor` remembers it.
template <typename T, typename Key>
std::size_t AtOrBefore(const T* data, std::size_t count, std::uint32_t b, Key key,
                       std::size_t& cursor) {
  // Entry i is the answer when its key is at most b and the next key, if any, is above b.
  auto fits = [&](std::size_t i) {
    return i < count && key(data[i]) <= b && (i + 1 == count || key(data[i + 1]) > b);
  };
  std::size_t i = cursor;
  // Tries the cursor, then the entry after it (the usual step as readers go block by block), and
  // only then a binary search.
  if (!fits(i)) {
    if (fits(i + 1)) {
      ++i;
    } else {
      const T* after = std::upper_bound(data, data + count, b,
                                        [&](std::uint32_t at, const T& e) { return at < key(e); });
      // The entry before the first key above b is the answer; there is none when b lies below
      // every key. Example: keys {0, 5, 9}, b 7, cursor 0: key 5 ≤ 7 rules out 0, and 1 fits.
      i = after == data ? count : static_cast<std::size_t>(after - data) - 1;
    }
  }
  // On a miss the cursor is left where it was.
  if (i < count) cursor = i;
  return i;
}

// AtOrBefore with a cursor shared by every reader.
template <typename T, typename Key>
std::size_t AtOrBefore(const T* data, std::size_t count, std::uint32_t b, Key key,
                       std::atomic<std::size_t>& shared) {
  // Relaxed order suffices: a stale or raced cursor only changes the starting guess, because fits
  // checks it and the search is the fallback.
  std::size_t cursor = shared.load(std::memory_order_relaxed);
  const std::size_t i = AtOrBefore(data, count, b, key, cursor);
  if (i < count) shared.store(i, std::memory_order_relaxed);
  return i;
}

constexpr auto kMarksBlock = [](const auto& e) { return e.Block; };

}  // namespace

std::size_t PathPoints::RunOf(std::uint32_t b) const {
  // Runs stay sorted by FirstBlock because each new run starts at the current block count; the
  // last run at or before b holds block b.
  return AtOrBefore(
      runs_.data(), runs_.size(), b, [](const BlockRun& r) { return r.FirstBlock; }, runCursor_.At);
}

PathPoints::Marking PathPoints::MarkingOf(std::uint32_t b, std::size_t& cursor) const {
  const std::size_t m = AtOrBefore(marks_.data(), marks_.size(), b, kMarksBlock, cursor);
  if (m < marks_.size() && marks_[m].Block == b) return {marks_[m].Marks, marks_[m].Emphasis};
  return {};
}

double PathPoints::FeedOf(const BlockRun& run, std::uint32_t b) const {
  if (feedRuns_.empty()) return run.Feed;
  const std::size_t f = AtOrBefore(
      feedRuns_.data(), feedRuns_.size(), b, [](const FeedCodes& f) { return f.FirstBlock; },
      feedRunsCursor_.At);
  // An entry whose FirstBlock is not this run's belongs to an earlier coded run, so this run keeps
  // one feed.
  if (f == feedRuns_.size() || feedRuns_[f].FirstBlock != run.FirstBlock) return run.Feed;
  return feeds_[feedCodes_[std::size_t{feedRuns_[f].CodesAt} + (b - run.FirstBlock)]];
}

PathBlock PathPoints::Block(std::uint32_t b) const {
  const BlockRun& run = runs_[RunOf(b)];
  const std::int64_t k = b - run.FirstBlock;
  PathBlock block{run.Tool,
                  FeedOf(run, b),
                  run.Speed,
                  static_cast<std::int32_t>(run.Line + k * run.LineStep),
                  static_cast<std::int32_t>(run.Step + k * run.StepStep),
                  0,
                  0};
  if (!marks_.empty()) {
    const std::size_t m = AtOrBefore(marks_.data(), marks_.size(), b, kMarksBlock, marksCursor_.At);
    if (m < marks_.size() && marks_[m].Block == b) {
      block.Marks = marks_[m].Marks;
      block.Emphasis = marks_[m].Emphasis;
    }
  }
  return block;
}

std::optional<PathPoints::FeedCode> PathPoints::CodeOf(double feed) {
  std::uint64_t bits;
  // Keyed by bits, so 0.0 and −0.0 get separate codes, as the memcmp comparisons elsewhere in this
  // file demand.
  std::memcpy(&bits, &feed, sizeof bits);
  const auto found = feedIndex_.find(bits);
  if (found != feedIndex_.end()) return found->second;
  // kMaxFeeds is 65536, so every code 0..65535 fits a FeedCode.
  if (feeds_.size() >= kMaxFeeds) return std::nullopt;
  const auto code = static_cast<FeedCode>(feeds_.size());
  feeds_.push_back(feed);
  feedIndex_.emplace(bits, code);
  return code;
}

bool PathPoints::JoinWithFeed(std::uint32_t b, double feed) {
  const BlockRun& run = runs_.back();
  const bool coded = !feedRuns_.empty() && feedRuns_.back().FirstBlock == run.FirstBlock;
  // An uncoded run with bit-identical feed: the block joins with nothing stored.
  if (!coded && std::memcmp(&feed, &run.Feed, sizeof feed) == 0) return true;
  const std::uint32_t before = b - run.FirstBlock;
  // A run of one feed takes codes only while they cost less than the run
  // the block would otherwise start.
  if (!coded && before * sizeof(FeedCode) > sizeof(BlockRun)) return false;
  // CodesAt is 32-bit, so codes beyond its reach are refused.
  if (!coded && feedCodes_.size() > UINT32_MAX - before) return false;
  const std::optional<FeedCode> code = CodeOf(feed);
  const std::optional<FeedCode> runCode = coded ? code : CodeOf(run.Feed);
  // With the feed table full, the block starts a run of its own.
  if (!code || !runCode) return false;
  if (!coded) {
    feedRuns_.push_back({run.FirstBlock, static_cast<std::uint32_t>(feedCodes_.size())});
    // The blocks already in the run get the code of the run's feed.
    for (std::uint32_t k = 0; k < before; ++k) feedCodes_.push_back(*runCode);
    sameCodes_ = *code == *runCode ? before : 0;
  } else {
    // sameCodes_ counts the trailing blocks that share one code; a different code restarts the
    // count.
    sameCodes_ = *code == feedCodes_.back() ? sameCodes_ : 0;
  }
  ++sameCodes_;
  // A long stretch of one feed costs less as a run than as codes.
  if (sameCodes_ * sizeof(FeedCode) > sizeof(BlockRun)) {
    SplitSameFeeds(b, feed);
    return true;
  }
  feedCodes_.push_back(*code);
  return true;
}

void PathPoints::SplitSameFeeds(std::uint32_t b, double feed) {
  const BlockRun coded = runs_.back();
  // With sameCodes_ 21 and b 100: first = 80. The 20 codes of blocks 80..99 are dropped, and block
  // 100 never gets one. The new run has no codes, so later blocks of that feed join it for free.
  const std::uint32_t first = b + 1 - sameCodes_;
  feedCodes_.truncate(feedCodes_.size() - (sameCodes_ - 1));
  const std::int64_t k = first - coded.FirstBlock;
  BlockRun run = coded;
  run.Feed = feed;
  // The line and step at offset k of the coded run; the same steps carry on.
  run.Line = static_cast<std::int32_t>(coded.Line + k * coded.LineStep);
  run.Step = static_cast<std::int32_t>(coded.Step + k * coded.StepStep);
  run.FirstBlock = first;
  sameCodes_ = 0;
  runs_.push_back(run);
}

void PathPoints::AddBlock(const PathBlock& block) {
  // Blocks are numbered in 32 bits, and one more would overflow.
  if (blockCount_ >= UINT32_MAX) throw std::bad_alloc();
  const auto b = static_cast<std::uint32_t>(blockCount_);
  ++blockCount_;
  // marks_ stays sorted because b only grows.
  if (block.Marks != 0 || block.Emphasis != 0) marks_.push_back({b, block.Marks, block.Emphasis});
  if (!runs_.empty()) {
    BlockRun& run = runs_.back();
    const double same[2] = {block.Tool, block.Speed};
    const double runs[2] = {run.Tool, run.Speed};
    // Tool and speed are compared as bits, so 0 against −0 starts a new run.
    if (std::memcmp(same, runs, sizeof same) == 0) {
      const std::int64_t k = b - run.FirstBlock;
      const std::int64_t lineStep = std::int64_t{block.Line} - run.Line;
      const std::int64_t stepStep = std::int64_t{block.Step} - run.Step;
      if (k == 1) {
        // The second block of a run fixes the run's steps, and they must fit 16 bits.
        if (lineStep >= INT16_MIN && lineStep <= INT16_MAX && stepStep >= INT16_MIN &&
            stepStep <= INT16_MAX && JoinWithFeed(b, block.Feed)) {
          run.LineStep = static_cast<std::int16_t>(lineStep);
          run.StepStep = static_cast<std::int16_t>(stepStep);
          return;
        }
      } else if (lineStep == run.LineStep * k && stepStep == run.StepStep * k &&
                 JoinWithFeed(b, block.Feed)) {
        return;
      }
    }
  }
  // Otherwise the block starts a run of its own with zero steps.
  BlockRun run;
  run.Tool = block.Tool;
  run.Feed = block.Feed;
  run.Speed = block.Speed;
  run.Line = block.Line;
  run.Step = block.Step;
  run.FirstBlock = b;
  runs_.push_back(run);
}

PointValues PathPoints::ValuesOf(const CoordVal& p) const {
  const PathBlock b = Block(p.Block);
  const PathUvw uvw = UvwOf(p);
  return {p.X,    p.Y,     p.Z,    uvw.U,  uvw.V,   uvw.W,   b.Tool,
          b.Feed, b.Speed, b.Line, b.Step, p.Flags, b.Marks, b.Emphasis};
}

PathUvw PathPoints::LastBlockUvw() const {
  // uvw_ holds entries only for blocks with U, V or W, so the last block has them only when the
  // last entry is its own.
  if (uvw_.empty() || uvw_.back().Block != blockCount_ - 1) return {};
  return uvw_.back().Values;
}

void PathPoints::push_back(const PointValues& v) {
  const PathBlock block = v.BlockPart();
  const PathUvw uvw = v.UvwPart();
  const PathUvw last = LastBlockUvw();
  // U, V and W are compared first, so Block() is looked up only when they already match; a full
  // match lets the point reuse the last block.
  bool same = blockCount_ != 0 && std::memcmp(&last, &uvw, sizeof uvw) == 0;
  if (same) {
    const PathBlock lastBlock = Block(static_cast<std::uint32_t>(blockCount_ - 1));
    same = std::memcmp(&lastBlock, &block, sizeof block) == 0;
  }
  if (!same) {
    AddBlock(block);
    if (uvw.Any()) uvw_.push_back({static_cast<std::uint32_t>(blockCount_ - 1), uvw});
  }
  // The point always refers to the last block, whether new or reused.
  kept_.push_back({v.X, v.Y, v.Z, static_cast<std::uint32_t>(blockCount_ - 1), v.Flags});
}

void PathPoints::AddArc(ArcChords arc) {
  // An arc without inner points records nothing.
  if (arc.Count == 0) return;
  // The end point pushed next lands at kept index First − Before, which the reader relies on.
  arc.First = size();
  arc.Before = inner_;
  arcs_.push_back(arc);
  inner_ += arc.Count;
}

std::size_t PathPoints::Bytes() const {
  // The hash map's share is an estimate: a pointer per bucket, and a key plus two pointers per
  // entry.
  return kept_.size() * sizeof(CoordVal) + runs_.size() * sizeof(BlockRun) +
         marks_.size() * sizeof(BlockMarks) + arcs_.size() * sizeof(ArcChords) +
         uvw_.size() * sizeof(BlockUvw) + feedRuns_.size() * sizeof(FeedCodes) +
         feedCodes_.size() * sizeof(FeedCode) + feeds_.size() * sizeof(double) +
         feedIndex_.bucket_count() * sizeof(void*) +
         feedIndex_.size() * (sizeof(std::uint64_t) + sizeof(void*) * 2);
}

void PathPoints::clear() {
  // The cursors are left as they are; a stale cursor only costs a search, since AtOrBefore checks
  // its bounds.
  kept_.clear();
  runs_.clear();
  blockCount_ = 0;
  marks_.clear();
  arcs_.clear();
  inner_ = 0;
  uvw_.clear();
  feedRuns_.clear();
  feedCodes_.clear();
  // Reset along with the codes, so that the next JoinWithFeed counts no blocks of the old path.
  sameCodes_ = 0;
  feeds_.clear();
  feedIndex_.clear();
}

void PathPoints::release() {
  kept_.release();
  runs_.release();
  blockCount_ = 0;
  // Swapping with an empty vector frees the memory, where clear would keep the capacity.
  std::vector<BlockMarks>().swap(marks_);
  arcs_.release();
  inner_ = 0;
  std::vector<BlockUvw>().swap(uvw_);
  std::vector<FeedCodes>().swap(feedRuns_);
  feedCodes_.release();
  sameCodes_ = 0;
  std::vector<double>().swap(feeds_);
  std::unordered_map<std::uint64_t, FeedCode>().swap(feedIndex_);
}

}  // namespace corvelle::backplot
