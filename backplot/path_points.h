#pragma once
// The path's storage: the points in one contiguous array, and beside them
// the data each block of the program shares among its points (line, step,
// tool, feed, speed, marks) once per block, and U, V, W once per block that
// has them. A point costs its position, its block and its flags.
//
// Both arrays grow with realloc: for a large array the C library moves the
// pages instead of copying them, so growing never holds the old and the new
// array at once, and the room reserved ahead costs address space, not
// memory: a path of millions of points needs no more memory than its points.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "backplot/coord_val.h"

namespace corvelle::backplot {

// A growing array of trivially copyable items, grown with realloc.
template <typename T>
class ReallocArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  ReallocArray() = default;
  ReallocArray(const ReallocArray& other) { *this = other; }
  ReallocArray(ReallocArray&& other) noexcept { swap(other); }
  ReallocArray& operator=(const ReallocArray& other) {
    if (this == &other) return *this;
    clear();
    reserve(other.size_);
    if (other.size_ != 0) std::memcpy(data_, other.data_, other.size_ * sizeof(T));
    size_ = other.size_;
    return *this;
  }
  ReallocArray& operator=(ReallocArray&& other) noexcept {
    swap(other);
    return *this;
  }
  ~ReallocArray() { std::free(data_); }

  void swap(ReallocArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  // Keeps the room: a rebuild reuses it.
  void clear() { size_ = 0; }
  // Gives the memory back.
  void release() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }
  void reserve(std::size_t n) {
    if (n <= capacity_) return;
    void* grown = std::realloc(data_, n * sizeof(T));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(grown);
    capacity_ = n;
  }
  void push_back(const T& item) {
    if (size_ == capacity_) reserve(capacity_ < 1024 ? 1024 : capacity_ * 2);
    data_[size_++] = item;
  }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class PathPoints {
 public:
  using value_type = CoordVal;

  std::size_t size() const { return points_.size(); }
  std::size_t capacity() const { return points_.capacity(); }
  bool empty() const { return points_.empty(); }
  CoordVal* data() { return points_.data(); }
  const CoordVal* data() const { return points_.data(); }
  // The position and flags of a point may change; its block data may not.
  CoordVal& operator[](std::size_t i) { return points_[i]; }
  const CoordVal& operator[](std::size_t i) const { return points_[i]; }
  CoordVal& back() { return points_.back(); }
  const CoordVal& back() const { return points_.back(); }
  CoordVal* begin() { return points_.begin(); }
  CoordVal* end() { return points_.end(); }
  const CoordVal* begin() const { return points_.begin(); }
  const CoordVal* end() const { return points_.end(); }

  // The data the point shares with the other points of its block.
  const PathBlock& BlockOf(const CoordVal& p) const { return blocks_[p.Block]; }
  const PathBlock& BlockAt(std::size_t i) const { return blocks_[points_[i].Block]; }
  // The point's U, V, W (all DBL_MAX where its block has none).
  PathUvw UvwOf(const CoordVal& p) const {
    const auto it = std::lower_bound(
        uvw_.begin(), uvw_.end(), p.Block,
        [](const BlockUvw& entry, std::uint32_t block) { return entry.Block < block; });
    return it != uvw_.end() && it->Block == p.Block ? it->Values : PathUvw{};
  }
  PathUvw UvwAt(std::size_t i) const { return UvwOf(points_[i]); }
  // All of point i in one piece.
  PointValues Values(std::size_t i) const {
    const CoordVal& p = points_[i];
    const PathBlock& b = blocks_[p.Block];
    const PathUvw uvw = UvwOf(p);
    return {p.X,    p.Y,     p.Z,    uvw.U,  uvw.V,   uvw.W,   b.Tool,
            b.Feed, b.Speed, b.Line, b.Step, p.Flags, b.Marks, b.Emphasis};
  }

  // Appends a point; its block data join the last block when they are the
  // same to the bit (a value and its negative zero stay apart).
  void push_back(const PointValues& v) {
    const PathBlock block = v.BlockPart();
    const PathUvw uvw = v.UvwPart();
    if (blocks_.empty() || std::memcmp(&blocks_.back(), &block, sizeof block) != 0 ||
        !SameUvw(LastBlockUvw(), uvw)) {
      if (blocks_.size() > kMaxBlock) throw std::bad_alloc();
      blocks_.push_back(block);
      if (uvw.Any()) uvw_.push_back({static_cast<std::uint32_t>(blocks_.size() - 1), uvw});
    }
    points_.push_back({v.X, v.Y, v.Z, static_cast<std::uint32_t>(blocks_.size() - 1), v.Flags});
  }

  std::size_t BlockCount() const { return blocks_.size(); }
  // The bytes the points, their blocks and their U, V, W take.
  std::size_t Bytes() const {
    return points_.size() * sizeof(CoordVal) + blocks_.size() * sizeof(PathBlock) +
           uvw_.size() * sizeof(BlockUvw);
  }

  // Keeps the room: a rebuild reuses it.
  void clear() {
    points_.clear();
    blocks_.clear();
    uvw_.clear();
  }
  // Gives the memory back.
  void release() {
    points_.release();
    blocks_.release();
    std::vector<BlockUvw>().swap(uvw_);
  }
  void reserve(std::size_t n) { points_.reserve(n); }

 private:
  struct BlockUvw {
    std::uint32_t Block = 0;
    PathUvw Values;
  };
  static constexpr std::size_t kMaxBlock = 0xFFFFFFFEu;
  static bool SameUvw(const PathUvw& a, const PathUvw& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }
  PathUvw LastBlockUvw() const {
    if (uvw_.empty() || uvw_.back().Block != blocks_.size() - 1) return {};
    return uvw_.back().Values;
  }

  ReallocArray<CoordVal> points_;
  ReallocArray<PathBlock> blocks_;
  // Sorted by block: only the blocks that have U, V or W.
  std::vector<BlockUvw> uvw_;
};

}  // namespace corvelle::backplot
