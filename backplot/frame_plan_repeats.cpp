// The zoom level's segments that a later segment draws again: dropped from
// the arrays of the whole picture.
//
// A segment drawn again later with the same two vertices (to the bit) and
// the same colour, without a stipple, covers the same pixels in the same
// colour after everything drawn between the two, whatever the view: the
// earlier one changes no pixel of the picture and is not drawn. A program
// that goes over the same path again and again (passes repeated at one
// depth, a part drawn many times over) then costs GL what it shows. The
// rapid runs, whose stipple runs on along a strip, stay as they are.
#include <cstring>
#include <vector>

#include "backplot/frame_plan.h"

namespace corvelle::backplot {

namespace {

// Segments looked at before the search is given up on a path that repeats
// too little of itself to pay for it.
constexpr std::size_t kTrialSegments = std::size_t{1} << 20;
// At least one segment in this many found again over the trial.
constexpr std::size_t kTrialShare = 4;
constexpr std::uint32_t kEmpty = UINT32_MAX;

// The segments seen, by the array position of their end point: an open
// table that grows with the segments kept, so that a path of few distinct
// segments is searched in a table that stays in the cache.
class SegmentSet {
 public:
  SegmentSet(const std::vector<float>& vertices, const std::vector<Rgba>& colours)
      : vertices_(vertices), colours_(colours), slots_(kFirstSlots, kEmpty) {}

  // True when an equal segment is in the set; the segment ending at `end`
  // is added otherwise.
  bool FoundOrAdded(std::uint32_t end) {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(end) & mask;; i = (i + 1) & mask) {
      const std::uint32_t at = slots_[i];
      if (at == kEmpty) {
        slots_[i] = end;
        if (++count_ * 2 > slots_.size()) Grow();
        return false;
      }
      if (Equal(at, end)) return true;
    }
  }

 private:
  static constexpr std::size_t kFirstSlots = 1 << 12;

  // The two vertices of a segment lie side by side in the array: six floats.
  const float* Ends(std::uint32_t end) const { return vertices_.data() + 3 * (end - 1); }
  bool Equal(std::uint32_t a, std::uint32_t b) const {
    return std::memcmp(Ends(a), Ends(b), 6 * sizeof(float)) == 0 && colours_[a] == colours_[b];
  }
  std::size_t Hash(std::uint32_t end) const {
    std::uint32_t words[7];
    std::memcpy(words, Ends(end), 6 * sizeof(float));
    std::memcpy(&words[6], &colours_[end], sizeof(Rgba));
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (const std::uint32_t w : words) h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
  void Grow() {
    std::vector<std::uint32_t> old(slots_.size() * 2, kEmpty);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint32_t end : old) {
      if (end == kEmpty) continue;
      std::size_t i = Hash(end) & mask;
      while (slots_[i] != kEmpty) i = (i + 1) & mask;
      slots_[i] = end;
    }
  }

  const std::vector<float>& vertices_;
  const std::vector<Rgba>& colours_;
  std::vector<std::uint32_t> slots_;
  std::size_t count_ = 0;
};

}  // namespace

void FramePlan::DropRepeatedSegments() {
  const std::size_t n = lodIndices_.size();
  if (n < 2) return;
  // From the last segment back: a segment found again is drawn later.
  std::vector<bool> dropped(n, false);
  SegmentSet seen(lodVertices_, lodColours_);
  std::size_t looked = 0, found = 0;
  for (auto run = lodRuns_.rbegin(); run != lodRuns_.rend(); ++run) {
    if (run->Rapid) continue;
    for (int k = run->First + run->Count - 1; k > run->First; --k) {
      if (seen.FoundOrAdded(static_cast<std::uint32_t>(k))) {
        dropped[static_cast<std::size_t>(k)] = true;
        ++found;
      }
      if (++looked == kTrialSegments && found * kTrialShare < looked) return;
    }
  }
  if (found == 0) return;
  // The segments kept, as strips of their own, moved down in place: a
  // point is written at most once and never above where it was read.
  std::vector<Run> runs;
  std::size_t out = 0;
  auto emit = [this, &out](int k) {
    const auto at = static_cast<std::size_t>(k);
    lodIndices_[out] = lodIndices_[at];
    std::memmove(&lodVertices_[3 * out], &lodVertices_[3 * at], 3 * sizeof(float));
    lodColours_[out] = lodColours_[at];
    ++out;
  };
  for (const Run& run : lodRuns_) {
    const int last = run.First + run.Count - 1;
    for (int k = run.First + 1; k <= last; ++k) {
      if (dropped[static_cast<std::size_t>(k)]) continue;
      Run strip{static_cast<int>(out), 0, run.Rapid};
      emit(k - 1);
      for (; k <= last && !dropped[static_cast<std::size_t>(k)]; ++k) emit(k);
      strip.Count = static_cast<int>(out) - strip.First;
      runs.push_back(strip);
    }
  }
  lodIndices_.resize(out);
  lodVertices_.resize(3 * out);
  lodColours_.resize(out);
  lodRuns_ = std::move(runs);
  lodDropsRepeats_ = true;
}

}  // namespace corvelle::backplot
