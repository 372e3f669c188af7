#include "preview/repeated_segments.h"

#include <cstring>

namespace corvelle::preview {

namespace {

constexpr std::size_t kSegmentBytes = 2 * kFloatsPerVertex * sizeof(float);
// A slot's mark: the batch above these bits, bits of the hash in them.
constexpr int kHashBits = 16;
constexpr std::uint32_t kBatchMarks = std::uint32_t{1} << (32 - kHashBits);
// Segments between asking for a slot and probing it.
constexpr std::size_t kLookAhead = 8;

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

}  // namespace

void RepeatedSegments::Start(std::size_t segments) {
  // At most half full, so that a probe ends soon.
  std::size_t size = 1024;
  while (size < 2 * segments) size *= 2;
  if (slots_.size() < size) {
    slots_.assign(size, Slot{});
    batch_ = 0;
  }
  if (++batch_ == kBatchMarks) {  // the batch marks wrapped: forget every slot
    for (Slot& s : slots_) s.mark = 0;
    batch_ = 1;
  }
}

void RepeatedSegments::Prefetch(std::uint64_t hash) const {
  __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

bool RepeatedSegments::Seen(const float* vertices, std::uint32_t from) {
  const float* ends = vertices + std::size_t{from} * kFloatsPerVertex;
  const std::uint64_t hash = HashOf(ends);
  const std::uint32_t mark = batch_ << kHashBits | static_cast<std::uint32_t>(hash >> 48);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.mark >> kHashBits != batch_) {
      slot.mark = mark;
      slot.vertex = from;
      return false;
    }
    // Bit for bit: a segment that differs in any way is drawn.
    if (slot.mark == mark && std::memcmp(vertices + std::size_t{slot.vertex} * kFloatsPerVertex,
                                         ends, kSegmentBytes) == 0)
      return true;
  }
}

bool RepeatedSegments::Filter(const LineStrips& in, bool wholeStripsOnly, LineStrips& out) {
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  out.Clear();
  std::size_t segments = 0, dropped = 0;
  const std::size_t vertices = in.vertices.size() / kFloatsPerVertex;
  Start(vertices);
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
      // The slot of a segment a few ahead is asked for now, so that it has
      // come from memory by the time it is probed. (A pair of vertices
      // across two strips asks for a slot in vain.)
      if (i + kLookAhead + 1 < vertices) Prefetch(HashOf(v + (i + kLookAhead) * kFloatsPerVertex));
      if (Seen(v, static_cast<std::uint32_t>(i))) {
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
