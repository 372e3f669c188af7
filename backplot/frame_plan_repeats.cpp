// The zoom level's points written into the arrays drawn, and the segments
// that a later segment draws again left out of the whole picture.
//
// A segment drawn again later with the same two vertices (to the bit) and
// the same colour, without a stipple, covers the same pixels in the same
// colour after everything drawn between the two, whatever the view: the
// earlier one changes no pixel of the picture and is not drawn. A program
// that goes over the same path again and again (passes repeated at one
// depth, a part drawn many times over) then costs GL what it shows, and its
// arrays hold only the segments drawn. The rapid runs, whose stipple runs on
// along a strip, stay as they are.
//
// The last segments are searched first, as a trial: a path that repeats too
// little of itself there is not searched further. The trial and then the
// rest are each cut into pieces of whole runs, searched side by side by
// threads of their own; a segment drawn only once in its piece is drawn
// again when a later piece, or the trial, has it too. The segments left out
// are the same however many threads search.
#include <algorithm>
#include <array>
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
// A thread searching for segments drawn again is worth starting for this
// many points.
constexpr std::size_t kSearchPointsEach = std::size_t{1} << 18;
// How many segments ahead the search asks for the table's slots.
constexpr std::size_t kLookAhead = 8;

// A segment as GL draws it: its two vertices and its colour.
struct SegmentKey {
  float Ends[6];
  Rgba Colour;
};
static_assert(sizeof(SegmentKey) == 7 * sizeof(float));

// The segments seen: an open table that grows with the segments kept, so
// that a path of few distinct segments is searched in a table that stays in
// the cache.
class SegmentSet {
 public:
  SegmentSet() : slots_(kFirstSlots, kEmpty) {}

  static std::size_t Hash(const SegmentKey& key) {
    std::uint32_t words[7];
    std::memcpy(words, &key, sizeof key);
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (const std::uint32_t w : words) h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
  // Asks the processor for the slot a key of this hash is looked up at
  // first, for a look-up a few keys later.
  void Prefetch(std::size_t hash) const {
    __builtin_prefetch(slots_.data() + (hash & (slots_.size() - 1)));
  }
  // True when an equal segment is in the set; it is added otherwise, with
  // the position of its end point. `hash` is Hash(key).
  bool FoundOrAdded(const SegmentKey& key, std::size_t hash, std::size_t end) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const std::uint32_t at = slots_[i];
      if (at == kEmpty) {
        slots_[i] = static_cast<std::uint32_t>(keys_.size());
        keys_.push_back(key);
        ends_.push_back(end);
        if (keys_.size() * 2 > slots_.size()) Grow();
        return false;
      }
      if (std::memcmp(&keys_[at], &key, sizeof key) == 0) return true;
    }
  }
  bool Contains(const SegmentKey& key) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      const std::uint32_t at = slots_[i];
      if (at == kEmpty) return false;
      if (std::memcmp(&keys_[at], &key, sizeof key) == 0) return true;
    }
  }
  std::size_t size() const { return keys_.size(); }
  const SegmentKey& Key(std::size_t k) const { return keys_[k]; }
  // The end point of the segment added as the k-th.
  std::size_t End(std::size_t k) const { return ends_[k]; }

 private:
  static constexpr std::size_t kFirstSlots = 1 << 12;

  void Grow() {
    std::vector<std::uint32_t>(slots_.size() * 2, kEmpty).swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      std::size_t i = Hash(keys_[k]) & mask;
      while (slots_[i] != kEmpty) i = (i + 1) & mask;
      slots_[i] = static_cast<std::uint32_t>(k);
    }
  }

  std::vector<SegmentKey> keys_;
  std::vector<std::size_t> ends_;
  std::vector<std::uint32_t> slots_;
};

// Where the runs of points begin, counted through all of them, and the
// point count last.
// (Runs: the plan's runs of spans, a type of its own.)
template <typename Run>
std::vector<std::size_t> RunStarts(const std::vector<Run>& runs) {
  std::vector<std::size_t> starts;
  starts.reserve(runs.size() + 1);
  std::size_t at = 0;
  for (const Run& run : runs) {
    starts.push_back(at);
    for (const auto& span : run.Spans) at += span.Count;
  }
  starts.push_back(at);
  return starts;
}

// Calls visit(end, key) for each segment of runs [first, last) that is not
// rapid and ends at a point from `low` up to before `high`, from the last
// segment back.
template <typename Run, typename Visit>
void VisitBack(const std::vector<Run>& runs, const std::vector<std::size_t>& starts,
               std::size_t first, std::size_t last, std::size_t low, std::size_t high,
               Visit visit) {
  for (std::size_t r = last; r-- > first;) {
    const Run& run = runs[r];
    if (run.Rapid) continue;
    std::size_t at = starts[r + 1];  // the position of the point read
    const float* later = nullptr;    // the point after the one read
    Rgba laterColour;
    for (auto span = run.Spans.rbegin(); span != run.Spans.rend() && at >= low; ++span)
      for (std::size_t i = span->Count; i-- > 0 && at >= low;) {
        --at;
        const float* point = span->Vertices + 3 * i;
        if (later != nullptr && at + 1 < high) {
          SegmentKey key;
          std::memcpy(key.Ends, point, 3 * sizeof(float));
          std::memcpy(key.Ends + 3, later, 3 * sizeof(float));
          key.Colour = laterColour;
          visit(at + 1, key);
        }
        later = point;
        laterColour = span->Colours[i];
      }
  }
}

// The run that holds point `at`.
std::size_t RunOf(const std::vector<std::size_t>& starts, std::size_t at) {
  return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), at) -
                                  starts.begin()) -
         1;
}

// The segments of `runs` ending at points low .. high - 1 searched in
// pieces, one a thread (as many as workersFor(points) says, run by
// onWorkers), each piece's segments left in `pieces`: marks in `dropped`
// the ends of those drawn again in the same colour by a later segment of
// theirs or of the sets `later`, and returns how many it marked.
template <typename Run, typename WorkersFor, typename OnWorkers>
std::size_t SearchRepeats(const std::vector<Run>& runs, const std::vector<std::size_t>& starts,
                          std::size_t low, std::size_t high, WorkersFor workersFor,
                          OnWorkers onWorkers, std::vector<SegmentSet>& pieces,
                          const std::vector<SegmentSet>& later,
                          std::vector<std::uint8_t>& dropped) {
  if (low >= high) return 0;
  // Pieces of whole runs of about as many points, clipped to the segments
  // asked for.
  const std::size_t workers = workersFor(high - low);
  std::vector<std::size_t> firsts(workers + 1);
  firsts[0] = RunOf(starts, low);
  firsts[workers] = RunOf(starts, high - 1) + 1;
  for (std::size_t w = 1; w < workers; ++w)
    firsts[w] =
        std::clamp(static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(),
                                                             low + (high - low) / workers * w) -
                                            starts.begin()),
                   firsts[w - 1], firsts[workers]);
  pieces.resize(workers);
  std::vector<std::size_t> dropsOf(workers, 0);
  // Each piece from its last segment back: a segment found again in the
  // piece is drawn later.
  onWorkers(workers, [&](std::size_t w) {
    SegmentSet seen;
    std::size_t drops = 0;
    // Each segment is looked up kLookAhead segments after its slot was
    // asked for: the table of a large program lies mostly outside the
    // cache, and the look-ups waited for it one by one. They come in the
    // same order as the segments.
    struct Waiting {
      SegmentKey Key;
      std::size_t Hash = 0, End = 0;
    };
    std::array<Waiting, kLookAhead> waiting;
    std::size_t seenCount = 0;
    const auto lookUp = [&](const Waiting& s) {
      if (seen.FoundOrAdded(s.Key, s.Hash, s.End)) {
        dropped[s.End] = 1;
        ++drops;
      }
    };
    VisitBack(runs, starts, firsts[w], firsts[w + 1], low, high,
              [&](std::size_t end, const SegmentKey& key) {
                Waiting& next = waiting[seenCount % kLookAhead];
                if (seenCount >= kLookAhead) lookUp(next);
                next = {key, SegmentSet::Hash(key), end};
                seen.Prefetch(next.Hash);
                ++seenCount;
              });
    for (std::size_t k = seenCount > kLookAhead ? seenCount - kLookAhead : 0; k < seenCount; ++k)
      lookUp(waiting[k % kLookAhead]);
    pieces[w] = std::move(seen);
    dropsOf[w] = drops;
  });
  // A segment last drawn in its piece is drawn again when a later piece, or
  // a later search, draws it.
  onWorkers(workers, [&](std::size_t w) {
    const SegmentSet& own = pieces[w];
    std::size_t drops = 0;
    for (std::size_t k = 0; k < own.size(); ++k) {
      const auto drawnIn = [&own, k](const SegmentSet& set) { return set.Contains(own.Key(k)); };
      if (std::any_of(pieces.begin() + static_cast<std::ptrdiff_t>(w) + 1, pieces.end(), drawnIn) ||
          std::any_of(later.begin(), later.end(), drawnIn)) {
        dropped[own.End(k)] = 1;
        ++drops;
      }
    }
    dropsOf[w] += drops;
  });
  std::size_t drops = 0;
  for (const std::size_t d : dropsOf) drops += d;
  return drops;
}

}  // namespace

std::vector<std::uint8_t> FramePlan::RepeatedSegments(const std::vector<LodSpanRun>& runs) const {
  const std::vector<std::size_t> starts = RunStarts(runs);
  const std::size_t total = starts.back();
  // The trial: the last segments (not rapid), which end at `cut` and after.
  const std::size_t trial = repeatTrial_ != 0 ? repeatTrial_ : kTrialSegments;
  std::size_t looked = 0, cut = 0;
  for (std::size_t r = runs.size(); r-- > 0 && looked < trial;) {
    const std::size_t count = starts[r + 1] - starts[r];
    if (runs[r].Rapid || count < 2) continue;
    const std::size_t segments = std::min(count - 1, trial - looked);
    looked += segments;
    cut = starts[r + 1] - segments;
  }
  // A point marked ends a segment left out.
  std::vector<std::uint8_t> dropped(total, 0);
  const auto workersFor = [this](std::size_t points) { return Workers(points, kSearchPointsEach); };
  std::vector<SegmentSet> tail, before;
  std::size_t found = SearchRepeats(runs, starts, looked < trial ? 0 : cut, total, workersFor,
                                    &FramePlan::OnWorkers, tail, {}, dropped);
  if (looked == trial && found * kTrialShare < looked) return {};
  if (looked == trial)
    found += SearchRepeats(runs, starts, 0, cut, workersFor, &FramePlan::OnWorkers, before, tail,
                           dropped);
  if (found == 0) return {};
  return dropped;
}

void FramePlan::WriteLod(const std::vector<LodSpanRun>& runs,
                         const std::vector<std::uint8_t>& dropped) {
  lodIndices_.clear();
  lodVertices_.clear();
  lodColours_.clear();
  lodRuns_.clear();
  lodDropsRepeats_ = !dropped.empty();
  if (dropped.empty()) {
    std::size_t total = 0;
    for (const LodSpanRun& run : runs)
      for (const LodSpan& span : run.Spans) total += span.Count;
    lodIndices_.reserve(total);
    lodVertices_.reserve(3 * total);
    lodColours_.reserve(total);
  }
  auto emit = [this](const LodSpan& span, std::size_t i) {
    lodIndices_.push_back(span.Indices[i]);
    lodVertices_.insert(lodVertices_.end(), span.Vertices + 3 * i, span.Vertices + 3 * i + 3);
    lodColours_.push_back(span.Colours[i]);
  };
  std::size_t at = 0;  // the position of the point read
  for (const LodSpanRun& run : runs) {
    // The segments kept, as strips of their own.
    const LodSpan* before = nullptr;  // the point before the one read
    std::size_t beforeAt = 0;
    Run strip{0, 0, run.Rapid};
    auto close = [&] {
      if (strip.Count >= 2) lodRuns_.push_back(strip);
      strip.Count = 0;
    };
    for (const LodSpan& span : run.Spans)
      for (std::size_t i = 0; i < span.Count; ++i, ++at) {
        if (before != nullptr) {
          if (!dropped.empty() && dropped[at] != 0) {
            close();
          } else {
            if (strip.Count == 0) {
              strip.First = static_cast<int>(lodIndices_.size());
              emit(*before, beforeAt);
              strip.Count = 1;
            }
            emit(span, i);
            ++strip.Count;
          }
        }
        before = &span;
        beforeAt = i;
      }
    close();
  }
}

}  // namespace corvelle::backplot
