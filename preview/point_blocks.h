#pragma once
// A list of points held in large blocks: it grows without ever copying what
// it holds (a path of millions of points never holds two copies of itself)
// and without an allocation every few points, as a deque of small nodes
// needs; the allocations of a deque took a third of a large preview's time.
// Each block is one huge page where the system offers them: a path of
// hundreds of megabytes otherwise spends more time in the page faults of its
// first writes than in making its points.
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace corvelle::preview {

template <typename T>
class PointBlocks {
  // Blocks hold their items as raw bytes, never constructed or destroyed
  // one by one.
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  static constexpr std::size_t kBlockBytes = std::size_t{2} << 20;  // one huge page
  static constexpr std::size_t kBlockItems = kBlockBytes / sizeof(T);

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
    const std::size_t at = size_ % kBlockItems;
    if (at == 0) blocks_.push_back(NewBlock());
    blocks_.back()[at] = item;
    ++size_;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return blocks_[i / kBlockItems][i % kBlockItems]; }
  const T& operator[](std::size_t i) const { return blocks_[i / kBlockItems][i % kBlockItems]; }
  T& front() { return blocks_.front()[0]; }
  const T& front() const { return blocks_.front()[0]; }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  struct FreeBlock {
    void operator()(T* block) const { std::free(block); }
  };
  using Block = std::unique_ptr<T[], FreeBlock>;

  static Block NewBlock() {
    void* bytes = std::aligned_alloc(kBlockBytes, kBlockBytes);
    if (bytes == nullptr) throw std::bad_alloc();
    // Only a hint: without huge pages the block works the same.
    madvise(bytes, kBlockBytes, MADV_HUGEPAGE);
    return Block(static_cast<T*>(bytes));
  }

  std::vector<Block> blocks_;
  std::size_t size_ = 0;
};

}  // namespace corvelle::preview
