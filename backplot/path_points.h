#pragma once
// The path's storage: one contiguous array of points, like a vector, but
// grown with realloc. For a large path the C library moves the pages instead
// of copying them, so growing never holds the old and the new array at once
// and the room reserved ahead costs address space, not memory: a path of
// millions of points needs no more memory than its points.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "backplot/coord_val.h"

namespace corvelle::backplot {

class PathPoints {
 public:
  using value_type = CoordVal;
  PathPoints() = default;
  PathPoints(const PathPoints& other) { *this = other; }
  PathPoints(PathPoints&& other) noexcept { swap(other); }
  PathPoints& operator=(const PathPoints& other) {
    if (this == &other) return *this;
    clear();
    reserve(other.size_);
    if (other.size_ != 0) std::memcpy(data_, other.data_, other.size_ * sizeof(CoordVal));
    size_ = other.size_;
    return *this;
  }
  PathPoints& operator=(PathPoints&& other) noexcept {
    swap(other);
    return *this;
  }
  ~PathPoints() { std::free(data_); }

  void swap(PathPoints& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  CoordVal* data() { return data_; }
  const CoordVal* data() const { return data_; }
  CoordVal& operator[](std::size_t i) { return data_[i]; }
  const CoordVal& operator[](std::size_t i) const { return data_[i]; }
  CoordVal& back() { return data_[size_ - 1]; }
  const CoordVal& back() const { return data_[size_ - 1]; }
  CoordVal* begin() { return data_; }
  CoordVal* end() { return data_ + size_; }
  const CoordVal* begin() const { return data_; }
  const CoordVal* end() const { return data_ + size_; }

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
    void* grown = std::realloc(data_, n * sizeof(CoordVal));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<CoordVal*>(grown);
    capacity_ = n;
  }
  void push_back(const CoordVal& p) {
    if (size_ == capacity_) reserve(capacity_ < 1024 ? 1024 : capacity_ * 2);
    data_[size_++] = p;
  }

 private:
  CoordVal* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace corvelle::backplot
