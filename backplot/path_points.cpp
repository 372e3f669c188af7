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

PathReader::PathReader(const PathPoints& path, std::size_t at) : path_(&path) {
  index_ = at;
  chord_ = 0;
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
      for (std::uint32_t k = 0; k < chord_; ++k) AdvanceChord(a, state_);
      kept_ = a.First - a.Before;
      Chord();
      return;
    }
    kept_ = at - a.Before - a.Count;
  }
  Kept();
}

bool PathReader::AtEnd() const { return index_ >= path_->size(); }

void PathReader::Chord() {
  double at[3];
  ChordPoint(path_->arcs_[arc_], state_, at);
  const CoordVal& end = path_->kept_[kept_];
  point_ = {at[0], at[1], at[2], end.Block, end.Flags};
}

void PathReader::Kept() { point_ = path_->kept_[kept_]; }

void PathReader::Next() {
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

void PathReader::Seek(std::size_t at) {
  if (at >= index_ && at - index_ <= kReadOnPoints && !AtEnd()) {
    while (index_ < at) Next();
    return;
  }
  *this = PathReader(*path_, at);
}

std::size_t PathPoints::ArcAfter(std::size_t i) const {
  const ArcChords* first = arcs_.data();
  const ArcChords* last = first + arcs_.size();
  return static_cast<std::size_t>(
      std::upper_bound(first, last, i,
                       [](std::size_t at, const ArcChords& a) { return at < a.First; }) -
      first);
}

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
  return it != uvw_.end() && it->Block == p.Block ? it->Values : PathUvw{};
}

PointValues PathPoints::ValuesOf(const CoordVal& p) const {
  const PathBlock& b = blocks_[p.Block];
  const PathUvw uvw = UvwOf(p);
  return {p.X,    p.Y,     p.Z,    uvw.U,  uvw.V,   uvw.W,   b.Tool,
          b.Feed, b.Speed, b.Line, b.Step, p.Flags, b.Marks, b.Emphasis};
}

PathUvw PathPoints::LastBlockUvw() const {
  if (uvw_.empty() || uvw_.back().Block != blocks_.size() - 1) return {};
  return uvw_.back().Values;
}

void PathPoints::push_back(const PointValues& v) {
  const PathBlock block = v.BlockPart();
  const PathUvw uvw = v.UvwPart();
  const PathUvw last = LastBlockUvw();
  if (blocks_.empty() || std::memcmp(&blocks_.back(), &block, sizeof block) != 0 ||
      std::memcmp(&last, &uvw, sizeof uvw) != 0) {
    if (blocks_.size() >= UINT32_MAX) throw std::bad_alloc();
    blocks_.push_back(block);
    if (uvw.Any()) uvw_.push_back({static_cast<std::uint32_t>(blocks_.size() - 1), uvw});
  }
  kept_.push_back({v.X, v.Y, v.Z, static_cast<std::uint32_t>(blocks_.size() - 1), v.Flags});
}

void PathPoints::AddArc(ArcChords arc) {
  if (arc.Count == 0) return;
  arc.First = size();
  arc.Before = inner_;
  arcs_.push_back(arc);
  inner_ += arc.Count;
}

std::size_t PathPoints::Bytes() const {
  return kept_.size() * sizeof(CoordVal) + blocks_.size() * sizeof(PathBlock) +
         arcs_.size() * sizeof(ArcChords) + uvw_.size() * sizeof(BlockUvw);
}

void PathPoints::clear() {
  kept_.clear();
  blocks_.clear();
  arcs_.clear();
  inner_ = 0;
  uvw_.clear();
}

void PathPoints::release() {
  kept_.release();
  blocks_.release();
  arcs_.release();
  inner_ = 0;
  std::vector<BlockUvw>().swap(uvw_);
}

}  // namespace corvelle::backplot
