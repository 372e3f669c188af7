#pragma once
// Drops the line segments of a batch that the same batch has already drawn.
// A program that calls one circle thousands of times sends the same segments
// to GL over and over; drawn once more in the same colour, with no blending,
// no depth test and (for a stippled style) each strip starting its pattern
// afresh, they change no pixel, yet the software rasteriser spends most of a
// large preview's time on them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvelle::preview {

inline constexpr std::size_t kFloatsPerVertex = 3;

// Strips of one batch: three floats per vertex, each strip `counts[k]`
// vertices from vertex `firsts[k]`.
struct LineStrips {
  std::vector<float> vertices;
  std::vector<std::int32_t> firsts;
  std::vector<std::int32_t> counts;
  void Clear() {
    vertices.clear();
    firsts.clear();
    counts.clear();
  }
};

class RepeatedSegments {
 public:
  // Writes into `out` the strips of `in` without the segments already drawn
  // earlier in the batch; a strip that loses a segment in its middle goes on
  // as a new strip. With `wholeStripsOnly` (a stippled style, where a
  // segment's dashes depend on where its strip starts) only two-vertex strips
  // that repeat one drawn before are dropped. False, with `out` left alone,
  // when `in` is to be drawn as it stands: after a batch that repeated
  // little, the next few are not searched, as a program without repeats
  // would only pay for the search.
  bool Filter(const LineStrips& in, bool wholeStripsOnly, LineStrips& out);

  // Batches not searched after one that repeated less than a share of
  // 1 / kWorthShare of its segments.
  static constexpr int kSkippedBatches = 7;
  static constexpr std::size_t kWorthShare = 8;

 private:
  // A segment noted in the table: where it starts in the batch's vertices,
  // and a mark of the batch and of its hash. The table is probed once for
  // every segment of a large program, each time at a place of its own: kept
  // this small, it stays in the processor's nearer caches.
  struct Slot {
    std::uint32_t mark = 0;  // batch in the upper half, hash bits below
    std::uint32_t vertex = 0;
  };
  // True when the segment from vertex `from` of `vertices` was drawn before
  // in this batch; else notes it.
  bool Seen(const float* vertices, std::uint32_t from);
  // Has the slot a segment of this hash starts its probe at brought in.
  void Prefetch(std::uint64_t hash) const;
  void Start(std::size_t segments);

  std::vector<Slot> slots_;
  std::uint32_t batch_ = 0;  // below 1 << 16
  int skip_ = 0;
};

}  // namespace corvelle::preview
