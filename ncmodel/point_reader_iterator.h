#pragma once
// An input iterator over a path that is read rather than stored: the path
// keeps an arc's numbers, not its inner points, so a point exists only in the
// reader that made it, and the iterator is the reader. Two iterators are
// equal when they read the same point index, which is all that a range-for
// and the standard algorithms over input iterators ask.
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace corvelle {

// Reader: made from (path, first index); Index(), Point() (valid until the
// reader moves) and Next().
template <class Reader>
class PointReaderIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = std::remove_cvref_t<decltype(std::declval<const Reader&>().Point())>;
  using difference_type = std::ptrdiff_t;
  using pointer = const value_type*;
  using reference = const value_type&;

  template <class Path>
  PointReaderIterator(const Path& path, std::size_t at) : reader_(path, at) {}
  reference operator*() const { return reader_.Point(); }
  pointer operator->() const { return &reader_.Point(); }
  PointReaderIterator& operator++() {
    reader_.Next();
    return *this;
  }
  bool operator==(const PointReaderIterator& other) const {
    return reader_.Index() == other.reader_.Index();
  }
  bool operator!=(const PointReaderIterator& other) const { return !(*this == other); }

 private:
  Reader reader_;
};

}  // namespace corvelle
