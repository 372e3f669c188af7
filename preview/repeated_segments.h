#pragma once
// Drops the line segments that were drawn already since the colour last
// changed. A program that calls one circle thousands of times, or cuts one
// contour at many depths (seen from above), sends the same segments to GL
// over and over; drawn once more in the same colour, with no blending, no
// depth test and (for a stippled style) each strip starting its pattern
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
  // earlier in the batch or in the batches filtered since the last Forget();
  // a strip that loses a segment in its middle goes on as a new strip. With
  // `wholeStripsOnly` (a stippled style, where a segment's dashes depend on
  // where its strip starts) only two-vertex strips that repeat one drawn
  // before are dropped. False, with `out` left alone, when `in` is to be
  // drawn as it stands: after a batch that repeated little, the next few are
  // not searched, as a program without repeats would only pay for the
  // search.
  bool Filter(const LineStrips& in, bool wholeStripsOnly, LineStrips& out);

  // Something of another colour or style was drawn: it may cover segments
  // drawn before, which are then no reason to leave a segment out.
  void Forget();

  // Batches not searched after one that repeated less than a share of
  // 1 / kWorthShare of its segments.
  static constexpr int kSkippedBatches = 7;
  static constexpr std::size_t kWorthShare = 8;
  // Segments kept in mind at the most: past half this, the table starts
  // afresh.
  static constexpr std::size_t kMostSlots = std::size_t{1} << 18;

 private:
  struct Segment {
    float ends[2 * kFloatsPerVertex];
  };
  // True when the segment was drawn before; else notes it.
  bool Seen(const float* ends, std::uint64_t hash);
  // Has the slot a segment of this hash starts its probe at brought in.
  void Prefetch(std::uint64_t hash) const;
  void Place(const Segment& segment, std::uint32_t mark, std::uint64_t hash);
  void Grow();

  // A slot's mark holds the generation of what it notes (0: never used) in
  // its upper half and bits of the segment's hash below; the marks are kept
  // apart from the segments so that a probe mostly reads them alone, and
  // both stay in the processor's nearer caches for as long as they can.
  std::vector<std::uint32_t> marks_;
  std::vector<Segment> segments_;
  std::uint32_t generation_ = 1;  // below 1 << 16
  std::size_t held_ = 0;          // segments noted in this generation
  int skip_ = 0;
};

}  // namespace corvelle::preview
