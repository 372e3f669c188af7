#pragma once
// The walk that picks the points a run of segments draws at a zoom level,
// and the arrays it writes them into: the zoom level's decimation of the
// whole path and the replay's chunks walk alike, so that both keep the same
// points to the bit.
#include <sys/mman.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "backplot/coord_val.h"
#include "backplot/frame_plan.h"

namespace corvelle::backplot {

// Asks for huge pages under the room an array has reserved and not yet
// written (a large array's room is fresh memory of its own): a program of
// millions of points writes a hundred megabytes of them, and on a virtual
// machine the first write of a page is dearer than the writing. Only a
// hint; without huge pages nothing changes.
template <typename T>
void AskHugePages(const std::vector<T>& v) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(v.data());
  const std::uintptr_t end = begin + v.capacity() * sizeof(T);
  const std::uintptr_t from = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t to = end & ~(kHugePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// Points kept: their indices, vertices (x, y, z) and colours.
struct LodPoints {
  std::vector<std::uint32_t> Indices;
  std::vector<float> Vertices;
  std::vector<Rgba> Colours;

  void Reserve(std::size_t n) {
    Indices.reserve(n);
    Vertices.reserve(n * 3);
    Colours.reserve(n);
    AskHugePages(Indices);
    AskHugePages(Vertices);
    AskHugePages(Colours);
  }
  void Add(int index, const CoordVal& p, Rgba colour) {
    Indices.push_back(static_cast<std::uint32_t>(index));
    Vertices.push_back(static_cast<float>(p.X));
    Vertices.push_back(static_cast<float>(p.Y));
    Vertices.push_back(static_cast<float>(p.Z));
    Colours.push_back(colour);
  }
  // Forgets the points from the n-th on.
  void Truncate(std::size_t n) {
    Indices.resize(n);
    Vertices.resize(n * 3);
    Colours.resize(n);
  }
  // Points [from, to) of `other`.
  void Append(const LodPoints& other, std::size_t from, std::size_t to) {
    Indices.insert(Indices.end(), other.Indices.begin() + static_cast<std::ptrdiff_t>(from),
                   other.Indices.begin() + static_cast<std::ptrdiff_t>(to));
    Vertices.insert(Vertices.end(), other.Vertices.begin() + static_cast<std::ptrdiff_t>(3 * from),
                    other.Vertices.begin() + static_cast<std::ptrdiff_t>(3 * to));
    Colours.insert(Colours.end(), other.Colours.begin() + static_cast<std::ptrdiff_t>(from),
                   other.Colours.begin() + static_cast<std::ptrdiff_t>(to));
  }
};

// The walk along one run.
class LodWalk {
 public:
  explicit LodWalk(double pixel) : tol_(pixel * 0.5), tol2_(tol_ * tol_) {}
  // Keeps the first point.
  void Start(LodPoints& out, int index, const CoordVal& p, Rgba colour) {
    out.Add(index, p, colour);
    kept_ = p;
    keptColour_ = colour;
    lastKept_ = index;
    pending_ = -1;
    hasDir_ = false;
  }
  // Reads point j; true when that keeps the point before it (LastKept()).
  bool Step(LodPoints& out, int j, const CoordVal& p, Rgba colour) {
    bool fits = false;
    if (pending_ >= 0 && colour == pendingColour_) {
      const double v[3] = {p.X - kept_.X, p.Y - kept_.Y, p.Z - kept_.Z};
      const double len2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
      if (!hasDir_) {
        fits = true;
        if (len2 >= tol2_) Aim(p);
      } else {
        const double t = v[0] * d_[0] + v[1] * d_[1] + v[2] * d_[2];
        if (t >= reach_ && len2 - t * t < tol2_) {
          fits = true;
          reach_ = t;
        }
      }
    }
    bool kept = false;
    if (!fits) {
      if (pending_ >= 0) {
        out.Add(pending_, pendingPoint_, pendingColour_);
        kept_ = pendingPoint_;
        keptColour_ = pendingColour_;
        lastKept_ = pending_;
        kept = true;
      }
      Aim(p);
    }
    pending_ = j;
    pendingPoint_ = p;
    pendingColour_ = colour;
    return kept;
  }
  // Keeps the run's last point: runs have two points at least.
  void Finish(LodPoints& out) const { out.Add(pending_, pendingPoint_, pendingColour_); }
  // Adds the last point kept again: a run walked on into other arrays goes
  // on as a strip from it.
  void Resume(LodPoints& out) const { out.Add(lastKept_, kept_, keptColour_); }
  int LastKept() const { return lastKept_; }

 private:
  void Aim(const CoordVal& p) {
    const double v[3] = {p.X - kept_.X, p.Y - kept_.Y, p.Z - kept_.Z};
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    hasDir_ = len >= tol_;
    if (!hasDir_) return;
    for (int a = 0; a < 3; ++a) d_[a] = v[a] / len;
    reach_ = len;
  }

  double tol_, tol2_;
  CoordVal kept_;  // the last point kept
  Rgba keptColour_;
  int lastKept_ = -1;
  int pending_ = -1;
  CoordVal pendingPoint_;
  Rgba pendingColour_;
  bool hasDir_ = false;
  double d_[3] = {0, 0, 0};
  double reach_ = 0;
};

}  // namespace corvelle::backplot
