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
  // The first occurrence of anchor byte `k` in [from, bound) (Next), or the
  // last in [bound, from) (Prev); nullptr when there is none. Each byte is
  // only looked for as far as the nearest occurrence of the other: a byte
  // the bytes never hold costs no pass to their end on every call.
  const char* FirstIn(int k, const char* from, const char* bound);
  const char* LastIn(int k, const char* bound, const char* from);

  // Per anchor byte, what the last look found: in the stretch [lo, hi) the
  // occurrence `at` (first one walking forward, last one walking back) or
  // none (`at` null); `known` once there was a look.
  struct Known {
    const char* lo = nullptr;
    const char* hi = nullptr;
    const char* at = nullptr;
    bool known = false;
  };
  Known known_[2];
};

}  // namespace corvelle
