#pragma once
// Which path segment lies under a mouse click: the path's points projected
// with the frame's matrices and the drawn segments tested against a square
// of kPickSquarePixels around the click. Only what the frame draws as path
// can be picked: not the axis symbol or a cycle marker, not a hidden rapid,
// a pen-up gap, a segment before the first drawn point or past the replay
// position. No GL and no Qt.
//
// For speed the path is cut into runs of kPickChunkPoints points, each with
// its bounding box, once per build: a click projects the boxes and tests the
// segments of the few runs whose box reaches the square.
#include <algorithm>
#include <cmath>
#include <vector>

#include "backplot/path_points.h"
#include "backplot/view_math.h"

namespace corvelle::backplot {

inline constexpr double kPickSquarePixels = 5;
inline constexpr int kPickChunkPoints = 256;

struct PickRequest {
  ViewState View;
  int X = 0, Y = 0;   // the click in panel pixels, y downward
  int DrawStart = 0;  // the first point drawn
  int LastEnd = -1;   // segments ending after this point are not drawn
  bool HideRapids = false;
};

struct PickResult {
  int SegmentEnd = -1;  // end point of the first segment hit in path order
  int Hits = 0;         // segments hit (counted in full only when asked)
};

// The boxes of the runs of kPickChunkPoints segments of a path of `points`
// points, widened by the points read in any order: run k holds the segments
// ending at k * kPickChunkPoints + 1 .. (k + 1) * kPickChunkPoints and the
// point they start from. Boxes widened apart (by several threads, each
// holding only the runs of the points it reads) join.
class PickBoxes {
 public:
  struct Box {
    float Min[3], Max[3];  // Min above Max: no point
  };
  explicit PickBoxes(std::size_t points = 0);
  // Only the runs that points first .. last widen.
  PickBoxes(std::size_t points, std::size_t first, std::size_t last);
  void Widen(std::size_t i, const CoordVal& p) {
    // A run before the first one held wraps round to a large number.
    const std::size_t k = i / kPickChunkPoints - base_;
    if (k < runs_.size()) runs_[k].Widen(p);
    if (i % kPickChunkPoints == 0 && k - 1 < runs_.size()) runs_[k - 1].Widen(p);
  }
  // Widens the runs of points first..last by the box from `lo` to `hi`,
  // which holds them all.
  void WidenRange(std::size_t first, std::size_t last, const CoordVal& lo, const CoordVal& hi) {
    for (std::size_t i = first;; i = (i / kPickChunkPoints + 1) * kPickChunkPoints) {
      if (i > last) i = last;
      Widen(i, lo);
      Widen(i, hi);
      if (i == last) break;
    }
  }
  // Widens the runs by those of `other`, which holds the same or fewer.
  void Join(const PickBoxes& other);
  // Widened to float outward, so that rounding never drops a point.
  std::vector<Box> Boxes() const;

 private:
  struct Bounds {
    double Lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double Hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    void Widen(const CoordVal& p) {
      Lo[0] = std::min(Lo[0], p.X);
      Hi[0] = std::max(Hi[0], p.X);
      Lo[1] = std::min(Lo[1], p.Y);
      Hi[1] = std::max(Hi[1], p.Y);
      Lo[2] = std::min(Lo[2], p.Z);
      Hi[2] = std::max(Hi[2], p.Z);
    }
  };
  std::size_t base_ = 0;  // the first run held
  std::vector<Bounds> runs_;
};

class PathPicker {
 public:
  // The run boxes of a path; call after every build.
  void Index(const PathPoints& path);
  // Takes run boxes made while the path was read for the picture: only the
  // points of segments drawn need to be in them.
  void Adopt(const PathPoints& path, const PickBoxes& boxes);
  bool IndexedFor(const PathPoints& path) const {
    return indexedSize_ == path.size() && indexedData_ == path.data();
  }
  // The first drawn segment under the square; `countAll` goes on counting
  // the hits (for the diagnostics of the "-dbgp" switch).
  PickResult Pick(const PathPoints& path, const PickRequest& request, bool countAll = false) const;

 private:
  std::vector<PickBoxes::Box> boxes_;
  std::size_t indexedSize_ = 0;
  const CoordVal* indexedData_ = nullptr;
};

// The last point of the arc that point `point` belongs to: the following
// points of the same source line.
int ArcEndPoint(const PathPoints& path, int point);

}  // namespace corvelle::backplot
