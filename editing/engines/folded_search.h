#pragma once
// Searching a document's bytes for a text with letter case ignored
// (Windows-1252 letters, accented ones included), in place: nothing is copied
// or upper-cased line by line, so a search runs at memory speed.
#include <cstddef>
#include <string>
#include <string_view>

namespace corvelle {

// One search text and the bytes it is searched in. Positions are offsets in
// `hay`. A scanner keeps what it learnt of the bytes between calls, so that
// walking from one hit to the next costs no more than one pass over them; it
// must not outlive `hay`, and it walks one way: calls of Next give growing
// `from` values, calls of Prev falling `end` values.
class FoldedScanner {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  FoldedScanner(std::string_view hay, std::string_view needle);

  // Start of the first occurrence at or after `from`; npos when none.
  std::size_t Next(std::size_t from);
  // Start of the last occurrence that ends at or before `end`; npos when none.
  std::size_t Prev(std::size_t end);

 private:
  bool MatchesAt(std::size_t start) const;

  std::string_view hay_;
  std::string needle_;  // upper case
  // The needle's byte that candidates are looked for by (the rarest in a
  // sample of the bytes) and the one or two bytes that fold to it.
  std::size_t anchor_ = 0;
  unsigned char anchorBytes_[2] = {0, 0};
  int anchorCount_ = 1;
  // Per anchor byte: the occurrence found last, and whether it is known.
  const char* cached_[2] = {nullptr, nullptr};
  bool haveCached_[2] = {false, false};
};

}  // namespace corvelle
