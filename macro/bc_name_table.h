/*
 * Keeps named values in a vector sorted by CompareNamesNoCase, so lookups, insertions and removals
 * all find their place with a binary search. Add inserts at the lower bound without checking for a
 * duplicate, which is why callers test Contains or Find first.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A sorted table of names compared without regard to case. A name keeps the
// letters with which it was first added.
inline int CompareNamesNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Letters are compared in upper case, so "Pi" and "PI" are equal.
    const int ca = std::toupper(static_cast<unsigned char>(a[i]));
    const int cb = std::toupper(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // When one name is a prefix of the other, the shorter sorts first: "AB" comes before "ABC".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

template <typename Value>
class TbcNameTable {
 public:
  struct Entry {
    std::string name;
    Value value;
  };

  Value* Find(std::string_view name) {
    auto it = LowerBound(name);
    if (it == entries_.end() || CompareNamesNoCase(it->name, name) != 0) return nullptr;
    return &it->value;
  }
  const Value* Find(std::string_view name) const {
    // LowerBound only reads the vector, so the cast does not change the table.
    return const_cast<TbcNameTable*>(this)->Find(name);
  }
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }

  // Adds a new name; the caller has checked that it is not present.
  Value& Add(std::string_view name, Value value) {
    auto it = LowerBound(name);
    // Inserting shifts the later entries, so references or pointers to values obtained earlier may
    // no longer be valid.
    it = entries_.insert(it, Entry{std::string(name), std::move(value)});
    return it->value;
  }

  bool Remove(std::string_view name) {
    auto it = LowerBound(name);
    if (it == entries_.end() || CompareNamesNoCase(it->name, name) != 0) return false;
    entries_.erase(it);
    return true;
  }

  void Clear() { entries_.clear(); }
  const std::vector<Entry>& Entries() const { return entries_; }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const Entry& e : entries_) names.push_back(e.name);
    return names;
  }

 private:
  typename std::vector<Entry>::iterator LowerBound(std::string_view name) {
    return std::lower_bound(
        entries_.begin(), entries_.end(), name,
        [](const Entry& e, std::string_view n) { return CompareNamesNoCase(e.name, n) < 0; });
  }

  std::vector<Entry> entries_;
};
