#include "preview/repeated_segments.h"

#include <algorithm>
#include <cstring>

namespace corvelle::preview {

namespace {

constexpr std::size_t kSegmentBytes = 2 * kFloatsPerVertex * sizeof(float);
// A slot's mark: the generation above these bits, bits of the hash in them.
constexpr int kHashBits = 16;
constexpr std::uint32_t kGenerations = std::uint32_t{1} << (32 - kHashBits);
// Segments between asking for a slot and probing it.
constexpr std::size_t kLookAhead = 8;
// The hashes made ahead of their probe: a power of two above kLookAhead.
constexpr std::size_t kHashRing = 16;
static_assert(kHashRing > kLookAhead && (kHashRing & (kHashRing - 1)) == 0);
constexpr std::size_t kFirstSlots = 1024;

std::uint64_t Turned(std::uint64_t v, int bits) { return v << bits | v >> (64 - bits); }

// The three products are independent, so that the processor makes them at
// once; the last steps mix every bit into the low ones the table is indexed
// by and into the high ones a slot keeps.
std::uint64_t HashOf(const float* ends) {
  std::uint64_t words[3];
  std::memcpy(words, ends, kSegmentBytes);
  std::uint64_t h = words[0] * 0x9E3779B97F4A7C15ull ^
                    Turned(words[1] * 0xC2B2AE3D27D4EB4Full, 21) ^
                    Turned(words[2] * 0x165667B19E3779F9ull, 42);
  h ^= h >> 29;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 32;
  return h;
}

std::uint32_t TagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 48); }

}  // namespace

void RepeatedSegments::Forget() {
  held_ = 0;
  if (++generation_ != kGenerations) return;
  // The generations wrapped: every old mark could read as this one.
  std::fill(marks_.begin(), marks_.end(), 0);
  generation_ = 1;
}

void RepeatedSegments::Prefetch(std::uint64_t hash) const {
  const std::size_t at = hash & (marks_.size() - 1);
  __builtin_prefetch(&marks_[at]);
  __builtin_prefetch(&segments_[at]);
}

void RepeatedSegments::Place(const Segment& segment, std::uint32_t mark, std::uint64_t hash) {
  const std::size_t mask = marks_.size() - 1;
  std::size_t at = hash & mask;
  while (marks_[at] >> kHashBits == generation_) at = (at + 1) & mask;
  marks_[at] = mark;
  segments_[at] = segment;
}

void RepeatedSegments::Grow() {
  std::vector<std::uint32_t> marks(std::max(kFirstSlots, 2 * marks_.size()), 0);
  std::vector<Segment> segments(marks.size());
  marks.swap(marks_);
  segments.swap(segments_);
  for (std::size_t k = 0; k < marks.size(); ++k)
    if (marks[k] >> kHashBits == generation_)
      Place(segments[k], marks[k], HashOf(segments[k].ends));
}

bool RepeatedSegments::Seen(const float* ends, std::uint64_t hash) {
  const std::uint32_t mark = generation_ << kHashBits | TagOf(hash);
  const std::size_t mask = marks_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = marks_[at];
    if (slot >> kHashBits != generation_) break;
    // Bit for bit: a segment that differs in any way is drawn.
    if (slot == mark && std::memcmp(segments_[at].ends, ends, kSegmentBytes) == 0) return true;
  }
  // At most half full, so that a probe ends soon; past the most it may
  // hold, the table starts afresh.
  if (2 * (held_ + 1) > marks_.size()) {
    if (marks_.size() < kMostSlots)
      Grow();
    else
      Forget();
  }
  Segment segment;
  std::memcpy(segment.ends, ends, kSegmentBytes);
  Place(segment, mark, hash);
  ++held_;
  return false;
}

bool RepeatedSegments::Filter(const LineStrips& in, bool wholeStripsOnly, LineStrips& out) {
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  out.Clear();
  if (marks_.empty()) Grow();
  std::size_t segments = 0, dropped = 0;
  const std::size_t vertices = in.vertices.size() / kFloatsPerVertex;
  const float* v = in.vertices.data();
  const auto addVertex = [&](std::size_t index) {
    const float* p = v + index * kFloatsPerVertex;
    out.vertices.insert(out.vertices.end(), p, p + kFloatsPerVertex);
    ++out.counts.back();
  };
  const auto startStrip = [&] {
    out.firsts.push_back(static_cast<std::int32_t>(out.vertices.size() / kFloatsPerVertex));
    out.counts.push_back(0);
  };
  // Each vertex pair is hashed once, kLookAhead segments before it is
  // probed: its slot is asked for then, and the hash waits in a ring. (A
  // pair across two strips is hashed and asked for in vain.)
  std::uint64_t hashes[kHashRing];
  std::size_t hashed = 0;  // the vertex pairs from this one on are not hashed yet
  const auto hashAt = [&](std::size_t i) {
    hashed = std::max(hashed, i);
    const std::size_t ahead = std::min(i + kLookAhead + 1, vertices - 1);
    for (; hashed < ahead; ++hashed) {
      const std::uint64_t hash = HashOf(v + hashed * kFloatsPerVertex);
      Prefetch(hash);
      hashes[hashed % kHashRing] = hash;
    }
    return hashes[i % kHashRing];
  };
  for (std::size_t k = 0; k < in.firsts.size(); ++k) {
    const auto first = static_cast<std::size_t>(in.firsts[k]);
    const auto count = static_cast<std::size_t>(in.counts[k]);
    if (count < 2 || (wholeStripsOnly && count != 2)) {
      startStrip();
      for (std::size_t i = 0; i < count; ++i) addVertex(first + i);
      continue;
    }
    bool open = false;  // the last vertex written ends a segment of this strip
    for (std::size_t i = first; i + 1 < first + count; ++i) {
      ++segments;
      if (Seen(v + i * kFloatsPerVertex, hashAt(i))) {
        ++dropped;
        open = false;
        continue;
      }
      if (!open) {
        startStrip();
        addVertex(i);
        open = true;
      }
      addVertex(i + 1);
    }
  }
  if (dropped * kWorthShare < segments) skip_ = kSkippedBatches;
  return true;
}

}  // namespace corvelle::preview
