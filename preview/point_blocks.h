#pragma once
// A list of points held in large blocks: it grows without ever copying what
// it holds (a path of millions of points never holds two copies of itself)
// and without an allocation every few points, as a deque of small nodes
// needs; the allocations of a deque took a third of a large preview's time.
#include <cstddef>
#include <iterator>
#include <vector>

namespace corvelle::preview {

template <typename T>
class PointBlocks {
 public:
  static constexpr std::size_t kBlockItems = 16384;

  template <typename List, typename Item>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Item*;
    using reference = Item&;
    Iterator() = default;
    Iterator(List* list, std::size_t at) : list_(list), at_(at) {}
    reference operator*() const { return (*list_)[at_]; }
    pointer operator->() const { return &(*list_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    List* list_ = nullptr;
    std::size_t at_ = 0;
  };
  using iterator = Iterator<PointBlocks, T>;
  using const_iterator = Iterator<const PointBlocks, const T>;

  void push_back(const T& item) {
    if (size_ % kBlockItems == 0) {
      blocks_.emplace_back();
      blocks_.back().reserve(kBlockItems);
    }
    blocks_.back().push_back(item);
    ++size_;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return blocks_[i / kBlockItems][i % kBlockItems]; }
  const T& operator[](std::size_t i) const { return blocks_[i / kBlockItems][i % kBlockItems]; }
  T& front() { return blocks_.front().front(); }
  const T& front() const { return blocks_.front().front(); }
  T& back() { return blocks_.back().back(); }
  const T& back() const { return blocks_.back().back(); }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  std::vector<std::vector<T>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace corvelle::preview
