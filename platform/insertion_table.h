#pragma once
// The first entries of a list that grows by insertion, built in linear time.
//
// The list starts as `visible` empty texts; every Insert puts a text at a
// position and moves the entries from there on one place up. Only the first
// `visible` entries are ever read, so an insertion at or beyond that point
// changes nothing that is read, and an entry moved past it never comes back.
// Inserting into a vector costs a move of every later entry, which made a
// language file of a million bytes take minutes; here the insertions are only
// recorded, and Take places them from the last to the first: the last one
// keeps its position, and each earlier one takes the free place its position
// counts to among those the later ones left. Plain C++, for every loader.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace corvelle::platform {

class InsertionTable {
 public:
  explicit InsertionTable(std::size_t visible) : slots_(visible) {}

  // The length of the whole list so far: the visible entries plus every insertion.
  std::size_t Size() const { return slots_ + inserted_; }

  // Inserts `text` at `position` (at most Size()).
  void Insert(std::size_t position, std::string text) {
    ++inserted_;
    if (position < slots_) pending_.emplace_back(position, std::move(text));
  }

  // The first `visible` entries after every insertion so far.
  std::vector<std::string> Take() {
    std::vector<std::string> entries(slots_);
    // A Fenwick tree counting the free places.
    std::vector<std::size_t> tree(slots_ + 1, 0);
    for (std::size_t i = 1; i <= slots_; ++i) {
      tree[i] += 1;
      const std::size_t parent = i + (i & (~i + 1));
      if (parent <= slots_) tree[parent] += tree[i];
    }
    std::size_t highBit = 1;
    while (highBit * 2 <= slots_) highBit *= 2;
    std::size_t freePlaces = slots_;
    for (auto it = pending_.rbegin(); it != pending_.rend() && freePlaces > 0; ++it) {
      // The place with exactly it->first free places before it, if any.
      std::size_t rank = it->first + 1;
      if (rank > freePlaces) continue;  // pushed out of view by later entries
      std::size_t at = 0;
      for (std::size_t step = highBit; step > 0; step /= 2) {
        if (at + step <= slots_ && tree[at + step] < rank) {
          at += step;
          rank -= tree[at];
        }
      }
      // at is the 0-based place; take it.
      entries[at] = std::move(it->second);
      for (std::size_t i = at + 1; i <= slots_; i += i & (~i + 1)) tree[i] -= 1;
      --freePlaces;
    }
    pending_.clear();
    inserted_ = 0;
    return entries;
  }

 private:
  std::size_t slots_;
  std::size_t inserted_ = 0;
  std::vector<std::pair<std::size_t, std::string>> pending_;
};

}  // namespace corvelle::platform
