#pragma once
// The walk that picks the points a run of segments draws at a zoom level,
// and the arrays it writes them into: the zoom level's decimation of the
// whole path and the replay's chunks walk alike, so that both keep the same
// points to the bit.
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "backplot/arc_chords.h"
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
      double len2 = 0;
      const double t = Along(p, len2);
      if (!hasDir_) {
        fits = true;
        if (len2 >= tol2_) Aim(p);
      } else {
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
  // How many of the `ahead` inner points of `arc` after `p`, the point just
  // read (the pending one, in the colour of those ahead), the walk surely
  // passes over, keeping none: each stays within the tolerance of the line
  // aimed along and moves on along it. `before` is the inner point read
  // before `p`, so that p - before is a chord of the arc. The bound is made
  // from the chord and from how much a chord can turn from the one before
  // (the radius times the square of the angle step), with room for the
  // rounding of every number the walk compares: the points passed over are
  // those Step would pass over, to the bit. 0 when none is sure.
  std::size_t Passable(const CoordVal& before, const CoordVal& p, const ArcChords& arc,
                       std::size_t ahead) const {
    if (pending_ < 0 || !hasDir_ || ahead == 0) return 0;
    double len2 = 0;
    const double t = Along(p, len2);
    const double len = std::sqrt(len2);
    // The rounding of the points (made from the centre, the radius and the
    // offsets) and of the walk's sums, far above what doubles lose.
    double scale = std::abs(arc.Radius) + std::abs(arc.Depth) + len;
    scale += static_cast<double>(arc.Count) * std::abs(arc.DepthStep);
    for (int a = 0; a < 3; ++a) scale += std::abs(arc.Fixture[a]) + std::abs(arc.Shift[a]);
    scale += std::abs(arc.Centre[0]) + std::abs(arc.Centre[1]);
    const double slack = kPassSlack * scale;
    const double c[3] = {p.X - before.X, p.Y - before.Y, p.Z - before.Z};
    const double along = c[0] * d_[0] + c[1] * d_[1] + c[2] * d_[2];
    const double chord2 = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    const double across = std::sqrt(std::max(0.0, chord2 - along * along)) + slack;
    const double off = std::sqrt(std::max(0.0, len2 - t * t)) + slack;
    // How much one chord differs from the one before: the chord turns by the
    // angle step (plus what the angle's wrapping at a full turn adds).
    const double step = std::abs(arc.AngleStep) + kWrapTurn;
    const double turn = std::abs(arc.Radius) * (step * step + 2 * kWrapTurn) + 4 * slack;
    // Points m = 1..n ahead: the m-th chord is within m * turn of c, so the
    // point moves on along d by at least along - m * turn and lies within
    // off + m * across + turn * m (m + 1) / 2 of the line.
    auto fits = [&](double n) {
      const double gain = along - n * turn;
      const double reachEnd = len + n * (std::sqrt(chord2) + n * turn);
      if (gain <= kPassSlack * reachEnd + slack) return false;
      const double dev = off + n * across + turn * n * (n + 1) / 2;
      return dev * dev + kPassSlack * reachEnd * reachEnd < tol2_ * (1 - kPassSlack);
    };
    // The largest n that fits, found by doubling and halving (the bound
    // grows with n).
    std::size_t lo = 0, hi = 1;
    while (hi <= ahead && fits(static_cast<double>(hi))) {
      lo = hi;
      hi *= 2;
    }
    hi = std::min(hi, ahead + 1);
    while (hi - lo > 1) {
      const std::size_t mid = lo + (hi - lo) / 2;
      (fits(static_cast<double>(mid)) ? lo : hi) = mid;
    }
    return lo;
  }
  // Passes over to point j, read as `p`, after Passable() said the points up
  // to it fit: the walk stands as Step would have left it.
  void Pass(int j, const CoordVal& p) {
    double len2 = 0;
    reach_ = Along(p, len2);
    pending_ = j;
    pendingPoint_ = p;
  }
  // Keeps the run's last point: runs have two points at least.
  void Finish(LodPoints& out) const { out.Add(pending_, pendingPoint_, pendingColour_); }
  // Adds the last point kept again: a run walked on into other arrays goes
  // on as a strip from it.
  void Resume(LodPoints& out) const { out.Add(lastKept_, kept_, keptColour_); }
  int LastKept() const { return lastKept_; }
  // How far a point may lie from the line the walk aims along.
  double Tolerance() const { return tol_; }

 private:
  // Far above the rounding of doubles: the room Passable leaves.
  static constexpr double kPassSlack = 1e-9;
  // The angle a chord gains where the walk of an arc wraps at its full turn
  // (360 times the stored degree factor falls short of two pi), above it.
  static constexpr double kWrapTurn = 2e-6;
  // How far `p` lies along the direction aimed at from the point kept, and
  // its squared distance from it: one expression for Step and Pass alike.
  double Along(const CoordVal& p, double& len2) const {
    const double v[3] = {p.X - kept_.X, p.Y - kept_.Y, p.Z - kept_.Z};
    len2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return v[0] * d_[0] + v[1] * d_[1] + v[2] * d_[2];
  }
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
