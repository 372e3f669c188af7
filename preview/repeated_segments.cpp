#include "preview/repeated_segments.h"

#include <cstring>

namespace corvelle::preview {

namespace {

constexpr std::size_t kSegmentBytes = 2 * kFloatsPerVertex * sizeof(float);

std::uint64_t HashOf(const float* ends) {
  std::uint32_t bits[6];
  std::memcpy(bits, ends, kSegmentBytes);
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (const std::uint32_t b : bits) {
    h ^= b;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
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
  if (++batch_ == 0) {  // the batch numbers wrapped: forget every slot
    for (Slot& s : slots_) s.batch = 0;
    batch_ = 1;
  }
}

bool RepeatedSegments::Seen(const float* from) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = HashOf(from) & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.batch != batch_) {
      std::memcpy(slot.ends, from, kSegmentBytes);
      slot.batch = batch_;
      return false;
    }
    // Bit for bit: a segment that differs in any way is drawn.
    if (std::memcmp(slot.ends, from, kSegmentBytes) == 0) return true;
  }
}

bool RepeatedSegments::Filter(const LineStrips& in, bool wholeStripsOnly, LineStrips& out) {
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  out.Clear();
  std::size_t segments = 0, dropped = 0;
  Start(in.vertices.size() / kFloatsPerVertex);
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
      if (Seen(v + i * kFloatsPerVertex)) {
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
