/*
 * Finds a text in a byte view with Windows-1252 letter case folded away. The constructor
 * upper-cases the needle through a 256-entry fold table, picks as anchor the needle byte rarest in
 * a sample of the hay, and records up to two byte values that fold to it. Next and Prev look for
 * those anchor bytes with memchr or memrchr and check the whole folded needle around each
 * candidate with MatchesAt. FirstIn and LastIn keep, per anchor byte, the stretch last searched
 * and what it held, so calls that move one way reuse earlier scans.
 */
#include "editing/engines/folded_search.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "editing/engines/find_editor.h"

namespace corvelle {

namespace {

const std::array<unsigned char, 256>& UpperTable() {
  // Built once, on the first call, from Cp1252Upper of every byte value.
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b)
      t[static_cast<std::size_t>(b)] =
          static_cast<unsigned char>(Cp1252Upper(static_cast<char>(b)));
    return t;
  }();
  return table;
}

// Bytes looked at to choose the anchor: enough to learn which of the search
// text's bytes are rare in this document, little next to a search.
constexpr std::size_t kSampleBytes = 4096;

}  // namespace

FoldedScanner::FoldedScanner(std::string_view hay, std::string_view needle) : hay_(hay) {
  const auto& upper = UpperTable();
  needle_.resize(needle.size());
  for (std::size_t i = 0; i < needle.size(); ++i)
    needle_[i] = static_cast<char>(upper[static_cast<unsigned char>(needle[i])]);
  if (needle_.empty()) return;

  if (needle_.size() > 1) {
    // Count the folded bytes at both ends of the bytes, where searches start.
    std::array<std::size_t, 256> counts{};
    const auto count = [&](std::string_view part) {
      for (const char c : part) ++counts[upper[static_cast<unsigned char>(c)]];
    };
    // A hay of up to 8192 bytes is counted whole; a longer one only in its first and last 4096
    // bytes.
    if (hay_.size() <= 2 * kSampleBytes) {
      count(hay_);
    } else {
      count(hay_.substr(0, kSampleBytes));
      count(hay_.substr(hay_.size() - kSampleBytes));
    }
    for (std::size_t i = 1; i < needle_.size(); ++i) {
      // Strictly less, so among equally rare bytes the earliest in the needle wins; anchor_ starts
      // at 0.
      if (counts[static_cast<unsigned char>(needle_[i])] <
          counts[static_cast<unsigned char>(needle_[anchor_])])
        anchor_ = i;
    }
  }
  const auto wanted = static_cast<unsigned char>(needle_[anchor_]);
  anchorCount_ = 0;
  // Gathers at most two byte values whose fold is the anchor, in ascending order.
  for (int b = 0; b < 256 && anchorCount_ < 2; ++b) {
    if (upper[static_cast<std::size_t>(b)] == wanted)
      anchorBytes_[anchorCount_++] = static_cast<unsigned char>(b);
  }
}

bool FoldedScanner::MatchesAt(std::size_t start) const {
  const auto& upper = UpperTable();
  const char* p = hay_.data() + start;
  for (std::size_t i = 0; i < needle_.size(); ++i) {
    if (upper[static_cast<unsigned char>(p[i])] != static_cast<unsigned char>(needle_[i]))
      return false;
  }
  return true;
}

const char* FoldedScanner::FirstIn(int k, const char* from, const char* bound) {
  Known& seen = known_[k];
  const char* start = from;
  // The cache only answers when its stretch starts at or before `from`.
  if (seen.known && seen.lo <= from) {
    // An occurrence at or after `from` is still the first one from `from` on.
    if (seen.at != nullptr && seen.at >= from) return seen.at < bound ? seen.at : nullptr;
    // None in [lo, hi): only what lies beyond is still to be looked at.
    if (seen.at == nullptr) {
      if (seen.hi >= bound) return nullptr;
      start = std::max(from, seen.hi);
    }
  }
  const auto* at = static_cast<const char*>(
      std::memchr(start, anchorBytes_[k], static_cast<std::size_t>(bound - start)));
  // When the scan continued past hi, lo stays: all of [lo, start) was already known to be empty.
  seen.lo = start == from ? from : seen.lo;
  seen.hi = bound;
  seen.at = at;
  seen.known = true;
  return at;
}

const char* FoldedScanner::LastIn(int k, const char* bound, const char* from) {
  Known& seen = known_[k];
  const char* end = from;
  if (seen.known && seen.hi >= from) {
    if (seen.at != nullptr && seen.at < from) return seen.at >= bound ? seen.at : nullptr;
    if (seen.at == nullptr) {
      if (seen.lo <= bound) return nullptr;
      end = std::min(from, seen.lo);
    }
  }
  const auto* at = static_cast<const char*>(
      memrchr(bound, anchorBytes_[k], static_cast<std::size_t>(end - bound)));
  // When the scan went on below lo, hi stays: [end, hi) was already known to be empty.
  seen.hi = end == from ? from : seen.hi;
  seen.lo = bound;
  seen.at = at;
  seen.known = true;
  return at;
}

std::size_t FoldedScanner::Next(std::size_t from) {
  const std::size_t n = needle_.size();
  if (n == 0 || n > hay_.size() || from > hay_.size() - n) return npos;
  const char* const begin = hay_.data();
  const char* const end = begin + hay_.size();
  // Anchor bytes at or beyond `last` leave no room for the rest of the text.
  const char* const last = end - (n - anchor_ - 1);
  const char* p = begin + from + anchor_;
  while (p < last) {
    const char* candidate = last;
    for (int k = 0; k < anchorCount_; ++k) {
      // Each later anchor byte is only searched up to the nearest hit found so far.
      if (const char* at = FirstIn(k, p, candidate)) candidate = at;
    }
    if (candidate >= last) return npos;
    const std::size_t start = static_cast<std::size_t>(candidate - begin) - anchor_;
    if (MatchesAt(start)) return start;
    // The next candidate starts one byte after a failed one, so overlapping matches are still
    // found.
    p = candidate + 1;
  }
  return npos;
}

std::size_t FoldedScanner::Prev(std::size_t end) {
  const std::size_t n = needle_.size();
  if (n == 0 || end > hay_.size() || end < n) return npos;
  const char* const begin = hay_.data();
  const char* const first = begin + anchor_;
  // Anchor bytes before `limit` leave room for the rest of the text.
  const char* limit = begin + (end - n) + anchor_ + 1;
  while (limit > first) {
    const char* candidate = nullptr;
    const char* low = first;
    for (int k = 0; k < anchorCount_; ++k) {
      if (const char* at = LastIn(k, low, limit)) {
        candidate = at;
        // The second byte is searched only above the first's hit, keeping the highest candidate.
        low = at + 1;
      }
    }
    if (candidate == nullptr) return npos;
    // Offset from `first` is the candidate minus anchor_, the match start.
    const std::size_t start = static_cast<std::size_t>(candidate - first);
    if (MatchesAt(start)) return start;
    limit = candidate;
  }
  return npos;
}

}  // namespace corvelle
