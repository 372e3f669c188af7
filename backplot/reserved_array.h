#pragma once
// A growing array of plain items that never copies what it holds once it is
// large. Small, it lives in the C library's heap; past kMapFromBytes it moves
// once into a stretch of address space reserved for it (kReserveBytes, no
// memory until written) and grows inside it without moving again. Its pages
// are asked to be huge ones: on a virtual machine the first write of fresh
// memory is the dearest part of building a path of millions of points, and a
// huge page takes one fault where 512 small ones take 512.
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace corvelle::backplot {

template <typename T>
class ReservedArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  static constexpr std::size_t kMapFromBytes = std::size_t{2} << 20;
  static constexpr std::size_t kReserveBytes = std::size_t{1} << 30;

  ReservedArray() = default;
  ReservedArray(const ReservedArray& other) { *this = other; }
  ReservedArray(ReservedArray&& other) noexcept { swap(other); }
  ReservedArray& operator=(const ReservedArray& other) {
    if (this == &other) return *this;
    clear();
    reserve(other.size_);
    if (other.size_ != 0) std::memcpy(data_, other.data_, other.size_ * sizeof(T));
    size_ = other.size_;
    return *this;
  }
  ReservedArray& operator=(ReservedArray&& other) noexcept {
    swap(other);
    return *this;
  }
  ~ReservedArray() { release(); }

  void swap(ReservedArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(mappedBytes_, other.mappedBytes_);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  // Keeps the room and the memory written: a rebuild reuses both.
  void clear() { size_ = 0; }
  // Drops the items from `n` on (n <= size()), keeping the room.
  void truncate(std::size_t n) { size_ = std::min(n, size_); }
  // Gives the memory back.
  void release() {
    if (mappedBytes_ != 0)
      munmap(data_, mappedBytes_);
    else
      std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = mappedBytes_ = 0;
  }
  void reserve(std::size_t n) {
    if (n <= capacity_) return;
    if (n > SIZE_MAX / sizeof(T) / 2) throw std::bad_alloc();
    const std::size_t bytes = n * sizeof(T);
    if (mappedBytes_ != 0) {
      GrowMapping(std::max(bytes, 2 * mappedBytes_));
      return;
    }
    if (bytes >= kMapFromBytes && Map(std::max(bytes, kReserveBytes))) return;
    GrowHeap(n);
  }
  void push_back(const T& item) {
    if (size_ == capacity_) reserve(capacity_ < 256 ? 256 : capacity_ * 2);
    data_[size_++] = item;
  }

 private:
  void GrowHeap(std::size_t n) {
    void* grown = std::realloc(data_, n * sizeof(T));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(grown);
    capacity_ = n;
  }
  // Moves the items into a reservation of `bytes`; false when the system
  // gives none (the heap serves then).
  bool Map(std::size_t bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return false;
    // Only a hint: without huge pages the array works the same.
    madvise(p, bytes, MADV_HUGEPAGE);
    if (size_ != 0) std::memcpy(p, data_, size_ * sizeof(T));
    std::free(data_);
    data_ = static_cast<T*>(p);
    mappedBytes_ = bytes;
    capacity_ = bytes / sizeof(T);
    return true;
  }
  void GrowMapping(std::size_t bytes) {
    void* p = mremap(data_, mappedBytes_, bytes, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) throw std::bad_alloc();
    madvise(p, bytes, MADV_HUGEPAGE);
    data_ = static_cast<T*>(p);
    mappedBytes_ = bytes;
    capacity_ = bytes / sizeof(T);
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t mappedBytes_ = 0;  // the reservation's size; 0 while in the heap
};

}  // namespace corvelle::backplot
