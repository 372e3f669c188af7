#include "editing/engines/compare_pairing.h"

#include <cstddef>
#include <cstdint>

namespace corvelle {

namespace {

// Sums of the padding counts of the right entries, kept up to date as
// entries are cleared.
class PaddingSums {
 public:
  explicit PaddingSums(const std::vector<AlignEntry>& entries) : tree_(entries.size() + 1, 0) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].Count > 0) Add(i, entries[i].Count);
  }
  void Add(std::size_t i, std::int64_t v) {
    for (std::size_t k = i + 1; k < tree_.size(); k += k & (~k + 1)) tree_[k] += v;
  }
  // Sum over the entries [0, i).
  std::int64_t Prefix(std::size_t i) const {
    std::int64_t s = 0;
    for (std::size_t k = i; k > 0; k -= k & (~k + 1)) s += tree_[k];
    return s;
  }

 private:
  std::vector<std::int64_t> tree_;
};

// The next right entry with padding, skipping cleared and unmatched ones.
class NextPadding {
 public:
  explicit NextPadding(const std::vector<AlignEntry>& entries) : parent_(entries.size() + 1) {
    for (std::size_t i = 0; i <= entries.size(); ++i)
      parent_[i] = (i < entries.size() && entries[i].Count < 1) ? i + 1 : i;
  }
  std::size_t Find(std::size_t i) {
    std::size_t root = i;
    while (parent_[root] != root) root = parent_[root];
    while (parent_[i] != root) {
      const std::size_t up = parent_[i];
      parent_[i] = root;
      i = up;
    }
    return root;
  }
  void Remove(std::size_t i) { parent_[i] = i + 1; }

 private:
  std::vector<std::size_t> parent_;
};

}  // namespace

void PairFacingPadding(std::vector<AlignEntry>& left, std::vector<AlignEntry>& right) {
  const std::size_t n = right.size();
  PaddingSums sums(right);
  NextPadding next(right);
  // First entry from j on whose walk step could pair or end the walk: before
  // it every entry only lowers the target by its padding count.
  auto firstUnsafe = [&](std::size_t j, std::int64_t t) {
    const std::int64_t base = sums.Prefix(j);
    std::size_t lo = j;
    std::size_t hi = n;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (t - (sums.Prefix(mid + 1) - base) > right[mid].Line)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  };
  std::int64_t offset = -1;
  bool carry = false;
  for (AlignEntry& e : left) {
    if (e.Count < 1) continue;
    std::int64_t t = e.Line + offset;
    std::size_t j = 0;
    while (j < n && t >= right[j].Line) {
      AlignEntry& f = right[j];
      if (t == f.Line && f.Count >= 1) {
        if (f.Count == e.Count) {
          sums.Add(j, -f.Count);
          next.Remove(j);
          f.Count = 0;
          e.Count = 0;
        }
        ++j;
        continue;
      }
      if (carry) {
        carry = false;
        --t;
        ++j;
        continue;
      }
      const std::size_t safeEnd = firstUnsafe(j, t);
      if (safeEnd > j) {
        t -= sums.Prefix(safeEnd) - sums.Prefix(j);
        j = safeEnd;
        continue;
      }
      if (f.Count >= 2) {
        carry = true;
        t -= f.Count - 1;  // the same entry is looked at again
      } else if (f.Count == 1) {
        --t;
        ++j;
      } else {
        j = next.Find(j + 1);  // nothing between can change the target
      }
    }
    offset += e.Count;
  }
}

void PairFacingPaddingStepwise(std::vector<AlignEntry>& left, std::vector<AlignEntry>& right) {
  int offset = -1;
  bool carry = false;
  for (AlignEntry& e : left) {
    if (e.Count < 1) continue;
    int t = e.Line + offset;
    std::size_t j = 0;
    while (j < right.size() && t >= right[j].Line) {
      AlignEntry& f = right[j];
      if (t == f.Line && f.Count >= 1) {
        if (f.Count == e.Count) {
          f.Count = 0;
          e.Count = 0;
        }
        ++j;
      } else if (carry) {
        carry = false;
        --t;
        ++j;
      } else if (f.Count >= 2) {
        carry = true;
        t -= f.Count - 1;
      } else if (f.Count == 1) {
        --t;
        ++j;
      } else {
        ++j;
      }
    }
    offset += e.Count;
  }
}

}  // namespace corvelle
