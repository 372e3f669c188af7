#include "preview/covered_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "preview/preview_view.h"

namespace corvelle::preview {

namespace {

// Pixels: how far inside (or outside) a boundary a point must lie to be on
// its side for certain, and how far the rasteriser's rounding of a vertex may
// reach at the most for the vertex to count.
constexpr double kMargin = 1.0 / 32.0;
constexpr double kMostRounding = kMargin / 8.0;
// The rasteriser's snapping of a vertex to a 256th of a pixel.
constexpr double kSnap = 1.0 / 512.0;
// The float arithmetic of a vertex's transformation (the matrices' product,
// the four products and sums of each coordinate, the viewport), as a share
// of the sum of the magnitudes it adds up: 16 roundings of 2^-24.
constexpr double kRoundingShare = 1.0 / (1 << 20);
// A segment shorter than this along the axis it is followed on is taken as
// lighting any pixel whose centre is within a pixel of it. (Its line is
// followed half a pixel beyond its ends, where the rounding of the ends
// grows by half a pixel over its length: 3 times at this length, within the
// margin.)
constexpr double kShortest = 0.25;
// A segment whose two axes differ by less could be drawn along either.
constexpr double kLeaning = 4.0 * kMargin;
static_assert((1.0 + 0.5 / kShortest) * (kMostRounding + kSnap) < kMargin);
// A segment certain to light pixels is this much longer than a pixel.
constexpr double kLongEnough = 1.0 + 2.0 * kMargin;

// A segment in the coordinates of its major axis (u) and its other axis (v),
// from the end with the smaller u.
struct Axes {
  double u0, v0, u1, v1;
};

long Floor(double a) { return WholeBelow(a); }
long Ceil(double a) { return -Floor(-a); }

}  // namespace

void CoveredPixels::Start(int width, int height, const double projection[16],
                          const double modelView[16]) {
  width_ = width;
  height_ = height;
  MultiplyMatrix(projection, modelView, toClip_);
  double p[16], m[16];
  for (int k = 0; k < 16; ++k) {
    p[k] = std::fabs(projection[k]);
    m[k] = std::fabs(modelView[k]);
  }
  MultiplyMatrix(p, m, magnitude_);
  // Only a picture without perspective has its window position as the
  // matrices give it; any other draws every segment.
  usable_ = toClip_[3] == 0.0 && toClip_[7] == 0.0 && toClip_[11] == 0.0 && toClip_[15] == 1.0 &&
            width > 0 && height > 0;
  // Depth takes no part in where a vertex lands when the x and y rows of
  // both matrices give depth no weight (a top view): drawn at depth 0, a
  // path that goes over its lines again a level deeper repeats them to the
  // bit.
  flatten_ = usable_ && modelView[8] == 0.0 && modelView[9] == 0.0 && modelView[11] == 0.0 &&
             projection[4] == 0.0 && projection[8] == 0.0 && projection[1] == 0.0 &&
             projection[9] == 0.0 && projection[11] == 0.0 &&
             std::fabs(toClip_[14]) < 1.0 - kMargin;
  // Taken when the first batch is thinned: most pictures of small programs
  // never need it.
  stamp_.clear();
  colour_ = 1;
  dropped_ = 0;
}

void CoveredPixels::Forget() {
  if (++colour_ != 0) return;
  // The stamps wrapped: every old one could read as known.
  std::fill(stamp_.begin(), stamp_.end(), 0);
  colour_ = 1;
}

CoveredPixels::Window CoveredPixels::ToWindow(const float* v) const {
  const double x = v[0], y = v[1], z = v[2];
  const double* m = toClip_;
  const double* a = magnitude_;
  Window w;
  const double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
  const double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
  const double cz = m[2] * x + m[6] * y + m[10] * z + m[14];
  w.x = (cx + 1.0) * 0.5 * width_;
  w.y = (cy + 1.0) * 0.5 * height_;
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  const double roundX = (a[0] * ax + a[4] * ay + a[8] * az + a[12]) * kRoundingShare * 0.5 * width_;
  const double roundY =
      (a[1] * ax + a[5] * ay + a[9] * az + a[13]) * kRoundingShare * 0.5 * height_;
  // Inside the picture and the depth range, a segment is never clipped.
  w.sure = roundX <= kMostRounding && roundY <= kMostRounding && std::fabs(cz) < 1.0 - kMargin &&
           w.x > kMargin && w.x < width_ - kMargin && w.y > kMargin && w.y < height_ - kMargin;
  return w;
}

bool CoveredPixels::Known(long column, long row) const {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return false;
  return stamp_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(column)] == colour_;
}

void CoveredPixels::Note(long column, long row) {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return;
  stamp_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(column)] = colour_;
}

bool CoveredPixels::BandKnown(const Window& a, const Window& b, bool xMajor) const {
  Axes s = xMajor ? Axes{a.x, a.y, b.x, b.y} : Axes{a.y, a.x, b.y, b.x};
  const bool backward = s.u0 > s.u1;
  if (backward) s = {s.u1, s.v1, s.u0, s.v0};
  // The columns of its ends and those between; in each the pixels whose
  // centre lies within half a pixel of the line. They are looked at from
  // b's end: a path that goes on into new pixels has its unknown ones there.
  const double slope = (s.v1 - s.v0) / (s.u1 - s.u0);
  const long first = Floor(s.u0 - kMargin), last = Floor(s.u1 + kMargin);
  const long step = backward ? 1 : -1;
  for (long u = backward ? first : last; u >= first && u <= last; u += step) {
    const double at = s.v0 + (u + 0.5 - s.u0) * slope;
    for (long v = Ceil(at - 1.0 - kMargin); v <= Floor(at + kMargin); ++v)
      if (!(xMajor ? Known(u, v) : Known(v, u))) return false;
  }
  return true;
}

bool CoveredPixels::AllKnown(const Window& a, const Window& b) const {
  const double du = std::fabs(b.x - a.x), dv = std::fabs(b.y - a.y);
  const bool leaning = std::fabs(du - dv) < kLeaning;
  if (std::max(du, dv) < kShortest || (leaning && std::min(du, dv) < kShortest)) {
    // Every pixel whose centre lies within a pixel of the segment's box (a
    // few pixels: the segment is short).
    const long x0 = Floor(std::min(a.x, b.x) - 1.0 - kMargin);
    const long x1 = Floor(std::max(a.x, b.x) + 1.0 + kMargin);
    const long y0 = Floor(std::min(a.y, b.y) - 1.0 - kMargin);
    const long y1 = Floor(std::max(a.y, b.y) + 1.0 + kMargin);
    for (long x = x0; x <= x1; ++x)
      for (long y = y0; y <= y1; ++y)
        if (!Known(x, y)) return false;
    return true;
  }
  // A segment that could be drawn along either axis may light what either
  // way lights.
  if (leaning) return BandKnown(a, b, true) && BandKnown(a, b, false);
  return BandKnown(a, b, du >= dv);
}

void CoveredPixels::NoteLit(const Window& a, const Window& b) {
  const double du = std::fabs(b.x - a.x), dv = std::fabs(b.y - a.y);
  // A segment that could lean either way lights nothing for certain here.
  if (std::fabs(du - dv) < kLeaning) return;
  const bool xMajor = du > dv;
  const auto note = [&](long u, long v) { xMajor ? Note(u, v) : Note(v, u); };
  Axes s = xMajor ? Axes{a.x, a.y, b.x, b.y} : Axes{a.y, a.x, b.y, b.x};
  // Its start inside the diamond of its pixel, off the centre along the
  // major axis, and its end in another column: the line leaves the diamond
  // and the pixel is lit. (An end inside its diamond is where the line
  // stops: that pixel stays unlit.)
  const long startColumn = Floor(s.u0);
  const double offU = s.u0 - static_cast<double>(Floor(s.u0)) - 0.5;
  const double offV = s.v0 - static_cast<double>(Floor(s.v0)) - 0.5;
  if (std::fabs(offU) > kMargin && std::fabs(offU) + std::fabs(offV) < 0.5 - kMargin &&
      (Floor(s.u1 - kMargin) > startColumn || Floor(s.u1 + kMargin) < startColumn))
    note(startColumn, Floor(s.v0));
  // The columns strictly between its ends: the pixel whose centre is well
  // within half a pixel of the line.
  if (s.u0 > s.u1) s = {s.u1, s.v1, s.u0, s.v0};
  const double length = s.u1 - s.u0;
  if (length < kLongEnough) return;
  const double slope = (s.v1 - s.v0) / length;
  for (long u = Floor(s.u0 + kMargin) + 1, last = Floor(s.u1 - kMargin); u < last; ++u) {
    const double at = s.v0 + (u + 0.5 - s.u0) * slope;
    const long v = Floor(at);
    if (std::fabs(v + 0.5 - at) < 0.5 - kMargin) note(u, v);
  }
}

void CoveredPixels::Flatten(LineStrips& strips) const {
  if (!flatten_) return;
  float* v = strips.vertices.data();
  for (std::size_t i = 0; i + kFloatsPerVertex <= strips.vertices.size(); i += kFloatsPerVertex)
    if (ToWindow(v + i).sure) v[i + 2] = 0.0f;
}

void CoveredPixels::Thin(const LineStrips& in, LineStrips& out) {
  out.Clear();
  if (usable_ && stamp_.empty())
    stamp_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  const float* v = in.vertices.data();
  const auto addVertex = [&](std::size_t index, const Window& w) {
    const float* p = v + index * kFloatsPerVertex;
    out.vertices.insert(out.vertices.end(), p, p + kFloatsPerVertex);
    if (flatten_ && w.sure) out.vertices.back() = 0.0f;
    ++out.counts.back();
  };
  for (std::size_t k = 0; k < in.firsts.size(); ++k) {
    const auto first = static_cast<std::size_t>(in.firsts[k]);
    const auto count = static_cast<std::size_t>(in.counts[k]);
    bool open = false;  // the last vertex written ends a kept segment of this strip
    Window from = count > 0 ? ToWindow(v + first * kFloatsPerVertex) : Window{};
    for (std::size_t i = first; i + 1 < first + count; ++i) {
      const float* a = v + i * kFloatsPerVertex;
      const float* b = a + kFloatsPerVertex;
      const Window to = ToWindow(b);
      // Two ends the same to the bit: the rasteriser draws no pixel of it.
      const bool none = std::memcmp(a, b, kFloatsPerVertex * sizeof(float)) == 0;
      const bool sure = usable_ && from.sure && to.sure;
      if (none || (sure && AllKnown(from, to))) {
        ++dropped_;
        open = false;
      } else {
        if (!open) {
          out.firsts.push_back(static_cast<std::int32_t>(out.vertices.size() / kFloatsPerVertex));
          out.counts.push_back(0);
          addVertex(i, from);
          open = true;
        }
        addVertex(i + 1, to);
        if (sure) NoteLit(from, to);
      }
      from = to;
    }
  }
}

}  // namespace corvelle::preview
